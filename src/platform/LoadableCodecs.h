#pragma once
// The image codecs few runs need (HEIC through libheif, JPEG 2000 through
// OpenJPEG, PDF pages through poppler) live in a module of their own,
// libstripwise-codecs.so beside the programs, loaded on first use: those
// libraries and the dozens they pull in (HEVC, AV1, NSS, ...) are then never
// mapped by a program that draws a barcode and writes a PNG. The functions of
// ImageCodecs.h for these formats call through the table below and report an
// error when the module cannot be loaded.
//
// The module is built from this source tree with the programs that load it,
// so the table passes C++ types as they are; its version and size are checked
// before it is used.

#include "platform/ImageCodecs.h"

namespace imagecodec {

struct LoadableCodecTable {
    static constexpr int kVersion = 1;
    int version = kVersion;
    std::size_t size = sizeof(LoadableCodecTable);
    // Whether the bytes (starting with an ISO media "ftyp" box) are a HEIF
    // file libheif reads.
    bool (*isHEIF)(ByteSpan bytes) = nullptr;
    ImageResult (*decodeHEIC)(ByteSpan bytes, bool applyOrientation) = nullptr;
    Encoded (*encodeHEIC)(const Image& image, double dpi, int quality) = nullptr;
    ImageResult (*decodeJPEG2000)(ByteSpan bytes) = nullptr;
    Encoded (*encodeJPEG2000)(const Image& image, double dpi) = nullptr;
    Encoded (*encodeJPEG2000Cmyk)(const CmykBitmap& image, double dpi) = nullptr;
    ImageResult (*decodePDF)(ByteSpan bytes) = nullptr;
};

// The module's table, loaded once; null when the module cannot be loaded
// (`loadableCodecsError()` then says why).
const LoadableCodecTable* loadableCodecs();
const std::string& loadableCodecsError();

// The name of the module's one exported function, which returns its table.
inline constexpr const char* kLoadableCodecsEntry = "stripwise_loadable_codecs";

}  // namespace imagecodec
