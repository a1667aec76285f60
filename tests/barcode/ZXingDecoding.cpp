// zxing-cpp and zbar headers cannot share a translation unit (zbar's C++
// headers use a name that zxing defines as a macro), so each decoder has its own.
#include "SymbolDecoding.h"

#ifdef HAVE_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

DecodedSymbol decodeWithZXing([[maybe_unused]] const GreyImage& image, [[maybe_unused]] bool code39FullASCII) {
    DecodedSymbol out;
#ifdef HAVE_ZXING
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
#endif
    return out;
}

