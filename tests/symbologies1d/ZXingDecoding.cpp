// zxing-cpp and zbar headers cannot share a translation unit (zbar's C++
// headers use a name that zxing defines as a macro), so each decoder has its own.
#include "SymbolDecoding.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

DecodedSymbol decodeWithZXing(const GreyImage& image, bool code39FullASCII) {
    DecodedSymbol out;
    ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setTryCode39ExtendedMode(code39FullASCII);
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (result.isValid()) {
        out.format = ZXing::ToString(result.format());
        out.text = result.text();
    }
    return out;
}

