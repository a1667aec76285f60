#pragma once
// Reads 2-D symbols back with zxing-cpp: a module grid becomes a small grey
// bitmap with a light quiet zone, which the reader decodes as a photo would be.

#include "symbologies2d/MatrixGenerator.h"

#include <optional>
#include <string>
#include <vector>

// The reader's texts as UTF-8 std::string, as every test program here uses them.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

struct DecodedSymbol {
    std::string bytes;                 // the raw content
    std::string ecLevel;               // as the reader reports it ("L", "M", ... or "3" for PDF417)
    std::string symbologyIdentifier;   // "]Q1", "]Q3", "]z0", "]L2"
};

// `modulePixels` pixels per module; `quietModules` light modules on every side.
inline std::vector<unsigned char> greyBitmap(const ModuleGrid& grid, int modulePixels, int quietModules, int& width,
                                             int& height) {
    width = (grid.columns + 2 * quietModules) * modulePixels;
    height = (grid.rows + 2 * quietModules) * modulePixels;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 255);
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column)
            if (grid.isDark(row, column))
                for (int y = 0; y < modulePixels; ++y)
                    for (int x = 0; x < modulePixels; ++x)
                        pixels[static_cast<std::size_t>((row + quietModules) * modulePixels + y) * width +
                               (column + quietModules) * modulePixels + x] = 0;
    return pixels;
}

inline std::optional<DecodedSymbol> decodeGrey(const unsigned char* pixels, int width, int height, int rowStride,
                                               ZXing::BarcodeFormat format) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(pixels, width, height, ZXing::ImageFormat::Lum, rowStride), hints);
    if (!result.isValid()) return std::nullopt;
    DecodedSymbol decoded;
    decoded.bytes.assign(result.bytes().begin(), result.bytes().end());
    decoded.ecLevel = result.ecLevel();
    decoded.symbologyIdentifier = result.symbologyIdentifier();
    return decoded;
}

inline std::optional<DecodedSymbol> decodeGrid(const ModuleGrid& grid, ZXing::BarcodeFormat format,
                                               int modulePixels = 3) {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels = greyBitmap(grid, modulePixels, 4, width, height);
    return decodeGrey(pixels.data(), width, height, width, format);
}
