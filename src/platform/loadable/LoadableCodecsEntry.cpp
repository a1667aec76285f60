// The one exported function of the codec module (platform/LoadableCodecs.h).

#include "platform/LoadableCodecs.h"

#include <libheif/heif.h>

#include <algorithm>

namespace imagecodec::loadable {

// These declarations must match the definitions in the codec sources exactly; a different
// parameter list would declare another function and fail at link time.
ImageResult decodeHEIC(ByteSpan bytes, bool applyOrientation);
Encoded encodeHEIC(const Image& image, double dpi, int quality);
ImageResult decodeJPEG2000(ByteSpan bytes);
Encoded encodeJPEG2000(const Image& image, double dpi);
Encoded encodeJPEG2000(const CmykBitmap& image, double dpi);
ImageResult decodePDF(ByteSpan bytes);

namespace {

// The size cap also keeps the length within int. A HEIF file that libheif recognises but cannot
// decode counts as no.
bool isHEIF(ByteSpan bytes) {
    // libheif looks at the first megabyte at most.
    return heif_check_filetype(bytes.data(), int(std::min<std::size_t>(bytes.size(), 1 << 20))) ==
           heif_filetype_yes_supported;
}

Encoded encodeJPEG2000Rgb(const Image& image, double dpi) { return encodeJPEG2000(image, dpi); }
Encoded encodeJPEG2000Cmyk(const CmykBitmap& image, double dpi) { return encodeJPEG2000(image, dpi); }

}  // namespace
}  // namespace imagecodec::loadable

// C linkage keeps the symbol name unmangled, so it can be looked up by this plain name, and the
// visibility attribute exports it even if the module hides symbols by default.
extern "C" __attribute__((visibility("default"))) const imagecodec::LoadableCodecTable* stripwise_loadable_codecs() {
    using namespace imagecodec::loadable;
    // Built once, on the first call; the returned pointer stays valid while the module is loaded.
    static const imagecodec::LoadableCodecTable table = [] {
        imagecodec::LoadableCodecTable t;
        t.isHEIF = isHEIF;
        t.decodeHEIC = decodeHEIC;
        t.encodeHEIC = encodeHEIC;
        t.decodeJPEG2000 = decodeJPEG2000;
        t.encodeJPEG2000 = encodeJPEG2000Rgb;
        t.encodeJPEG2000Cmyk = encodeJPEG2000Cmyk;
        t.decodePDF = decodePDF;
        return t;
    }();
    return &table;
}
