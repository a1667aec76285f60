#include "platform/Image.h"

// Placeholder loaders; the decoders follow.
ImageFileFormat detectImageFormat(std::span<const std::uint8_t>) { return ImageFileFormat::Unknown; }
ImageResult loadImage(std::span<const std::uint8_t>, const ImageLoadOptions&) { return {nullptr, "not implemented"}; }
ImageResult loadImageFile(const std::string&, const ImageLoadOptions&) { return {nullptr, "not implemented"}; }
std::vector<std::uint8_t> encodeTIFFLZW(const Image&) { return {}; }
ImageResult decodeTIFF(std::span<const std::uint8_t> bytes) { return loadImage(bytes); }
