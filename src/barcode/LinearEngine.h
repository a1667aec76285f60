#pragma once
// The engine's shared part lives in barcodeengine/, its dispatch in symbologies1d/.
// This path is kept for code that includes it from here.
#include "barcodeengine/LinearEngine.h"
#include "symbologies1d/LinearDispatch.h"
