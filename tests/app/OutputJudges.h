#pragma once
// Judging what the window wrote: the independent readers of the output tests
// (libpng, poppler) and zxing-cpp reading a barcode in part of a page.

#include "canvas/OutputReaders.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace outputjudges {

using namespace outputtest;

// The text of the first barcode zxing-cpp finds in the rectangle (pixels) of
// a grey picture; "" when it finds none.
inline std::string readBarcodeIn(const GreyImage& picture, double x, double y, double width, double height) {
    const int left = std::clamp(static_cast<int>(std::lround(x)), 0, picture.width);
    const int top = std::clamp(static_cast<int>(std::lround(y)), 0, picture.height);
    const int right = std::clamp(static_cast<int>(std::lround(x + width)), left, picture.width);
    const int bottom = std::clamp(static_cast<int>(std::lround(y + height)), top, picture.height);
    if (right - left < 8 || bottom - top < 8) return {};
    const ZXing::ImageView view(picture.grey.data() + static_cast<std::size_t>(top) * picture.width + left,
                                right - left, bottom - top, ZXing::ImageFormat::Lum, picture.width);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

}  // namespace outputjudges
