#pragma once
// The barcode record and engine live in barcodeengine/.
// This path is kept for code that includes it from here.
#include "barcodeengine/SymbolText.h"
