// Recognising and loading image files. The format is told by the content,
// never by the file name: a PNG named "photo.jpg" loads as the PNG it is.

#include "platform/Image.h"

#include "platform/FileUtil.h"
#include "platform/ImageCodecs.h"

#include <cstring>

namespace {

bool startsWith(std::span<const std::uint8_t> b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// Image files are read whole; anything larger than this is not an image this
// system can hold (the pixel cap is reached long before).
constexpr std::size_t kMaxImageFileBytes = std::size_t(512) << 20;

}  // namespace

ImageFileFormat detectImageFormat(std::span<const std::uint8_t> b) {
    if (startsWith(b, "\x89PNG\r\n\x1a\n", 8)) return ImageFileFormat::PNG;
    if (startsWith(b, "\xFF\xD8\xFF", 3)) return ImageFileFormat::JPEG;
    if (startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4) || startsWith(b, "II+\0", 4) ||
        startsWith(b, "MM\0+", 4))
        return ImageFileFormat::TIFF;
    if (startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6)) return ImageFileFormat::GIF;
    if (startsWith(b, "\0\0\0\x0CjP  \r\n\x87\n", 12) || startsWith(b, "\xFF\x4F\xFF\x51", 4))
        return ImageFileFormat::JPEG2000;
    if (b.size() >= 18 && b[0] == 'B' && b[1] == 'M') {
        const std::uint32_t header = std::uint32_t(b[14]) | std::uint32_t(b[15]) << 8 | std::uint32_t(b[16]) << 16 |
                                     std::uint32_t(b[17]) << 24;
        if (header == 12 || header == 40 || header == 52 || header == 56 || header == 108 || header == 124)
            return ImageFileFormat::BMP;
    }
    if (b.size() >= 12 && std::memcmp(b.data() + 4, "ftyp", 4) == 0 && imagecodec::isHEIF(b))
        return ImageFileFormat::HEIC;
    // PDF allows a little junk before the header.
    const std::size_t scan = std::min<std::size_t>(b.size(), 1024);
    for (std::size_t i = 0; i + 5 <= scan; ++i)
        if (std::memcmp(b.data() + i, "%PDF-", 5) == 0) return ImageFileFormat::PDF;
    return ImageFileFormat::Unknown;
}

ImageResult loadImage(std::span<const std::uint8_t> bytes, const ImageLoadOptions& options) {
    using namespace imagecodec;
    switch (detectImageFormat(bytes)) {
        case ImageFileFormat::PNG: return decodePNG(bytes);
        case ImageFileFormat::JPEG: return decodeJPEG(bytes, options.applyOrientation);
        case ImageFileFormat::TIFF: return imagecodec::decodeTIFF(bytes, options.applyOrientation);
        case ImageFileFormat::GIF: return decodeGIF(bytes);
        case ImageFileFormat::BMP: return decodeBMP(bytes);
        case ImageFileFormat::JPEG2000: return decodeJPEG2000(bytes);
        case ImageFileFormat::HEIC: return decodeHEIC(bytes, options.applyOrientation);
        case ImageFileFormat::PDF: return decodePDF(bytes);
        case ImageFileFormat::Unknown: break;
    }
    return {nullptr, "unknown image format"};
}

ImageResult loadImageFile(const std::string& path, const ImageLoadOptions& options) {
    std::string error;
    auto bytes = readFileBytes(path, kMaxImageFileBytes, &error);
    if (!bytes) return {nullptr, error};
    return loadImage(*bytes, options);
}

std::vector<std::uint8_t> encodeTIFFLZW(const Image& image) {
    // Archived images keep their own resolution.
    imagecodec::Encoded e = imagecodec::encodeTIFF(image, image.dpiX(), image.dpiY());
    return e.ok() ? std::move(e.bytes) : std::vector<std::uint8_t>{};
}

ImageResult decodeTIFF(std::span<const std::uint8_t> bytes) { return loadImage(bytes); }
