#pragma once
// Where the barcode object takes the settings a symbol is measured and drawn
// with: the quiet zone the preferences set and the user defaults the encoders
// read, copied into one BarcodeSettings value for each measure or draw.

#include "barcodeengine/BarcodeSettings.h"

// Quiet zone left free around every symbol on all four sides, inches. The
// preferences set it from the user default "spaceAroundBarcode"; it changes
// only on the main thread, between drawings.
extern double gSpaceAroundBarcode;

// gSpaceAroundBarcode and the integer defaults (kBarcodeIntegerDefaultKeys)
// present in the program's settings now.
BarcodeSettings currentBarcodeSettings();
