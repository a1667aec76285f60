#pragma once
// Renders engine symbols into grey images and reads them back with the
// independent decoders (zxing-cpp, zbar) when they are present.

#include "barcodeengine/LinearEngine.h"

#include <cstdint>
#include <string>
#include <vector>

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 8-bit grey, row by row, no padding
};

GreyImage renderGrey(const TBarInfo& record, double dpi = 300);

struct DecodedSymbol {
    std::string format;  // the decoder's own name of the symbology
    std::string text;
};

// zxing-cpp: one symbol (the library's single-result ReadBarcode); add-ons
// read. Empty text when nothing was found.
DecodedSymbol decodeWithZXing(const GreyImage& image, bool code39FullASCII = false);
// zbar: every symbol found (EAN-2 and EAN-5 add-ons enabled; they come back
// as symbols of their own).
std::vector<DecodedSymbol> decodeWithZBar(const GreyImage& image);
