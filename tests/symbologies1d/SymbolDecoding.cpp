/*
 * Turns an engine symbol into the grey buffer the decoders read: the symbol is rendered at the
 * given dpi, then each 32-bit pixel is weighted down to one byte.
 */
#include "SymbolDecoding.h"

#include "symbologies1d/SymbolImage.h"

GreyImage renderGrey(const TBarInfo& record, double dpi) {
    PlainBarcodeHost host;
    GreyImage image;
    auto context = renderEngineSymbolImage(record, &host, dpi);
    // Without a context the caller gets a 0 by 0 image with no pixels.
    if (!context) return image;
    image.width = context->pixelWidth();
    image.height = context->pixelHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    const unsigned char* data = context->pixels();
    const int stride = context->stride();
    for (int y = 0; y < image.height; ++y) {
        // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];  // opaque on the white background
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 1000: white stays 255, pure red gives 299 * 255 / 1000 = 76.
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    return image;
}

