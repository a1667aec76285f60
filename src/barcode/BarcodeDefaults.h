#pragma once
// Where the barcode object takes the settings a symbol is measured and drawn
// with: the quiet zone its drawing value carries (DrawingOptions, the canvas's)
// and the user defaults the encoders read, copied into one BarcodeSettings
// value for each measure or draw.

#include "barcodeengine/BarcodeSettings.h"

// The quiet zone given, inches, and the integer defaults
// (kBarcodeIntegerDefaultKeys) present in the program's settings now.
BarcodeSettings currentBarcodeSettings(double spaceAroundBarcode = kDefaultSpaceAroundBarcode);
