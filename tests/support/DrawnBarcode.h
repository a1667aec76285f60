/*
 * Draws a barcode into an image in memory, copies one byte per pixel into a tightly packed grey
 * buffer and passes that to zxing-cpp. The second overload only fills in the hints, for QR codes
 * unless told otherwise.
 */
#pragma once
// A barcode read back by zxing-cpp from the grey picture the canvas would draw
// of it (200 dpi, white ground): the judge of what a panel's edit did.

#include "objects/DrawingOptions.h"
#include "barcode/ColorBarcode.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <vector>

inline ZXing::Result readDrawnBarcode(ColorBarcode& b, const ZXing::DecodeHints& hints) {
    const RectF frame = b.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    // The image starts at 0, 0, so the frame's offset is part of its size, and 20 points of white
    // are added at the right and bottom.
    auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + 20, frame.y + frame.height + 20}, 200, &white);
    b.drawFrame(*ctx, DrawingOptions::standalone(), frame, false);
    const int width = ctx->pixelWidth(), height = ctx->pixelHeight();
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may be more than width x 4, so each row's start is
        // computed anew.
        const auto* row = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + static_cast<std::ptrdiff_t>(y) * ctx->stride());
        for (int x = 0; x < width; ++x)
            grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(row[x] & 0xFF);
    }
    return ZXing::ReadBarcode(ZXing::ImageView(grey.data(), width, height, ZXing::ImageFormat::Lum), hints);
}

inline ZXing::Result readDrawnBarcode(ColorBarcode& b, ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    return readDrawnBarcode(b, hints);
}
