#pragma once
// The GS1 identifier table lives in barcodeengine/, below both encoder families.
// This path is kept for code that includes it from here.
#include "barcodeengine/AppIdentifier.h"
