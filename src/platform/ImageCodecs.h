#pragma once
// The per-format decoders and encoders behind Image.h and ImageWriter.h. Each
// codec works on bytes in memory; files are read and written in one place
// (ImageLoader.cpp, ImageWriter.cpp). Decoders bound every size they read from
// the file before they allocate and report corrupt data as an error message.

#include "platform/Image.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace imagecodec {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The outcome of an encoder: the file's bytes, or an error message.
struct Encoded {
    Bytes bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};

ImageResult decodePNG(ByteSpan bytes);
ImageResult decodeJPEG(ByteSpan bytes, bool applyOrientation);
ImageResult decodeTIFF(ByteSpan bytes, bool applyOrientation);
ImageResult decodeGIF(ByteSpan bytes);
ImageResult decodeBMP(ByteSpan bytes);
ImageResult decodeJPEG2000(ByteSpan bytes);
ImageResult decodeHEIC(ByteSpan bytes, bool applyOrientation);
// Whether bytes that start with an ISO media "ftyp" box are HEIF that libheif reads.
bool isHEIF(ByteSpan bytes);
ImageResult decodePDF(ByteSpan bytes);

// Premultiplied ARGB32 rows as Cairo's image surfaces and `Image` hold them,
// read where they lie.
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    }
};

// PNG in the smallest colour type that holds the pixels exactly: a 1- or 2-bit
// palette when every pixel is opaque black, opaque white or fully transparent
// (the transparent entry first), grey where all pixels are grey, RGB where all
// are opaque, else RGBA; `dpi` in the physical-size chunk.
Encoded encodePNG(const PixelRows& pixels, double dpi);

// RGB encoders record `dpi` as each format allows. Formats without alpha get
// the picture composited over white. Each has the writer's form
// `Encoded (const Image&, double dpi)` that the export format table
// (ImageFormats.h) names.
Encoded encodePNG(const Image& image, double dpi);
Encoded encodeJPEG(const Image& image, double dpi);  // quality 90
// LZW, straight alpha when not opaque; `dpiY` 0 means the same as `dpiX`.
Encoded encodeTIFF(const Image& image, double dpiX, double dpiY);
inline Encoded encodeTIFF(const Image& image, double dpi) { return encodeTIFF(image, dpi, 0); }
// No resolution: GIF has no field for one (its logical screen holds a size in
// pixels and an aspect ratio only), so `dpi` is not recorded and readers take
// the file at their own default, mostly 72 or 96 dpi.
Encoded encodeGIF(const Image& image, double dpi);
Encoded encodeBMP(const Image& image, double dpi);
Encoded encodeJPEG2000(const Image& image, double dpi);
Encoded encodeHEIC(const Image& image, double dpi);  // quality 90
// One icon of the picture: its edge is getIconSize() of the picture's smaller
// pixel side, made by scaleImage() (ImageWriter.h); `dpi` is not recorded.
Encoded encodeICNS(const Image& picture, double dpi);

// CMYK encoders (ink values as the bitmap holds them), of the form
// `Encoded (const CmykBitmap&, double dpi)`.
Encoded encodeJPEG(const CmykBitmap& image, double dpi);      // Adobe marker, inverted as Adobe writes; quality 90
Encoded encodeTIFF(const CmykBitmap& image, double dpi);      // separated, LZW
Encoded encodeJPEG2000(const CmykBitmap& image, double dpi);  // four components

// Helpers shared by the codecs.

// The size caps count pixels, not what a decoder holds while it works (the
// library's buffers, a second copy of the pixels, coefficients). Each decoder
// estimates that working memory from the header, before it decodes, as the
// picture's pixels times its bytes per pixel plus any buffer of its own, and
// refuses a picture above the reader memory budget (platform/MemoryBudget.h).
// The refusal message ("the picture would need ...") when it does not fit;
// empty when it does.
std::string decodeMemoryRefusal(std::int64_t width, std::int64_t height, double bytesPerPixel,
                                std::uint64_t extraBytes = 0);

// Device CMYK <-> RGB for 8-bit samples (ink 0 = none, 255 = full), the same
// conversion the drawing layer uses for colours.
void cmykToRgb8(const std::uint8_t* cmyk, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);
void rgbToCmyk8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* cmyk);

// Turns an image stored with EXIF orientation 1..8 upright; other values keep it.
ImagePtr applyExifOrientation(ImagePtr image, int orientation);

// Reads orientation (tag 0x0112) and X resolution (0x011A, with unit 0x0128)
// from an EXIF block (starting at the TIFF header, or at "Exif\0\0").
struct ExifInfo {
    int orientation = 1;
    double dpiX = 0;  // 0 when absent
    double dpiY = 0;
};
ExifInfo readExif(ByteSpan exif);
// A minimal EXIF block (TIFF header, IFD0 with X/Y resolution in inches),
// starting at the TIFF header.
Bytes makeExifResolution(double dpi);

// One opaque 0xFFRRGGBB of an image pixel composited over white.
inline std::uint32_t overWhite(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    const std::uint32_t w = 255 - a;
    return 0xFF000000u | ((((premultiplied >> 16) & 255) + w) << 16) | ((((premultiplied >> 8) & 255) + w) << 8) |
           ((premultiplied & 255) + w);
}

// A resolution read from a file is kept only when it is plausible.
inline double plausibleDpi(double dpi) { return (dpi >= 1 && dpi <= 100000) ? dpi : kDefaultImageDpi; }

// Formats that count pixels per metre in whole numbers cannot hold 300 dpi
// exactly (11811 per metre is 299.9994 dpi): a value within half a step of a
// whole number of dpi is taken as that number.
inline double dpiFromPixelsPerMetre(double ppm) {
    const double dpi = ppm * 0.0254;
    const double whole = std::round(dpi);
    return plausibleDpi(std::fabs(dpi - whole) <= 0.0128 ? whole : dpi);
}

}  // namespace imagecodec
