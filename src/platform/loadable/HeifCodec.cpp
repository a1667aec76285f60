// HEIC through libheif: the primary image in, one HEVC-coded image out. HEIF
// has no resolution property of its own; as cameras and other writers do, the
// resolution travels in an EXIF block attached to the image (X/Y resolution in
// inches), and the reader takes it from there.

#include "platform/ImageCodecs.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace imagecodec::loadable {
namespace {

// libheif is a C library whose objects each have their own release call. These deleters tie that
// call to a unique_ptr, so that each early return below frees what was made so far. unique_ptr
// doesn't call its deleter for a null pointer.
struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using HeifImagePtr = std::unique_ptr<heif_image, ImageDeleter>;
using EncoderPtr = std::unique_ptr<heif_encoder, EncoderDeleter>;

// A null or empty message falls back to a fixed text, since building a std::string from a null
// pointer is undefined.
std::string message(const heif_error& e) { return e.message && *e.message ? e.message : "libheif error"; }

// The EXIF block of an image, without libheif's 4-byte offset prefix.
ExifInfo exifOf(heif_image_handle* handle) {
    heif_item_id id = 0;
    // There is room for one ID only, so if an image carries several EXIF blocks one is used; a
    // count below 1 means there is none.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    // At least 4 bytes are needed for the prefix read below, and the 16 MiB cap is checked before
    // a buffer of that size is allocated.
    if (size < 4 || size > (16u << 20)) return {};
    Bytes data(size);
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) return {};
    // The prefix is big-endian and counts from the byte after itself. With 00 00 00 06 the offset
    // is 6, so the block handed to readExif starts at byte 10.
    const std::uint32_t offset = std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 |
                                 std::uint32_t(data[2]) << 8 | data[3];
    // size is at least 4 here, so the subtraction can't wrap. An offset equal to size - 4 passes
    // and gives readExif an empty span.
    if (offset > size - 4) return {};
    return readExif(ByteSpan(data).subspan(4 + offset));
}

// The write callback for heif_context_write. user must be the Bytes given to that call; data is
// appended, so output arriving in several pieces stays in order.
heif_error writeToBytes(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<Bytes*>(user);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

ImageResult decodeHEIC(ByteSpan bytes, bool applyOrientation) {
    ContextPtr ctx(heif_context_alloc());
    if (!ctx) return {nullptr, "HEIC: out of memory"};
    heif_context_set_maximum_image_size_limit(ctx.get(), kMaxImageSide);
    // The context refers to the caller's bytes instead of copying them, so they must stay valid
    // until ctx is destroyed at the end of this function.
    heif_error err = heif_context_read_from_memory_without_copy(ctx.get(), bytes.data(), bytes.size(), nullptr);
    if (err.code != heif_error_Ok) return {nullptr, "HEIC: " + message(err)};
    heif_image_handle* rawHandle = nullptr;
    err = heif_context_get_primary_image_handle(ctx.get(), &rawHandle);
    if (err.code != heif_error_Ok) return {nullptr, "HEIC: " + message(err)};
    HandlePtr handle(rawHandle);
    const int w = heif_image_handle_get_width(handle.get()), h = heif_image_handle_get_height(handle.get());
    // The size is checked from the handle, before any pixels are decoded.
    if (!imageSizeAllowed(w, h)) return {nullptr, "HEIC: image too large"};
    // The decoder's planes and reference pictures (up to 3 bytes a pixel each,
    // two of them), the interleaved RGBA it hands over and the picture made of it.
    const std::string refusal = decodeMemoryRefusal(w, h, 16);
    if (!refusal.empty()) return {nullptr, "HEIC: " + refusal};

    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    if (!options) return {nullptr, "HEIC: out of memory"};
    // HEIF turns images with its own transform properties (irot/imir); the EXIF
    // orientation of a HEIF image is informational only and is not applied again.
    options->ignore_transformations = applyOrientation ? 0 : 1;
    heif_image* rawImage = nullptr;
    // Asking for interleaved RGBA makes libheif convert whatever the file stores, so the loop
    // below handles one layout only.
    err = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            options.get());
    if (err.code != heif_error_Ok) return {nullptr, "HEIC: " + message(err)};
    HeifImagePtr decoded(rawImage);
    // The size is read again from the decoded picture because a transform can change it: a
    // 4000x3000 image turned by 90 degrees comes out as 3000x4000.
    const int dw = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int dh = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // Rows may be padded, so a stride above dw * 4 is fine; a smaller one would make the loop read
    // past its row.
    if (!plane || !imageSizeAllowed(dw, dh) || stride < dw * 4) return {nullptr, "HEIC: unexpected pixel layout"};

    ImagePtr image = Image::create(dw, dh);
    if (!image) return {nullptr, "HEIC: out of memory"};
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get());
    for (int y = 0; y < dh; ++y) {
        const std::uint8_t* p = plane + std::size_t(y) * stride;
        for (int x = 0; x < dw; ++x, p += 4) {
            // Bytes R, G, B, A become one ARGB word: 11 22 33 FF gives 0xFF112233.
            const std::uint32_t argb =
                std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            // The file says whether its colours are already multiplied by alpha; the choice of
            // setter keeps them from being treated as the other kind.
            if (premultiplied) image->setPixel(x, y, argb);
            else image->setStraightPixel(x, y, argb);
        }
    }
    const ExifInfo exif = exifOf(handle.get());
    // Both values must be positive; otherwise the image keeps the resolution it was created with.
    if (exif.dpiX > 0 && exif.dpiY > 0) image->setResolution(plausibleDpi(exif.dpiX), plausibleDpi(exif.dpiY));
    return {image, {}};
}

Encoded encodeHEIC(const Image& image, double dpi, int quality) {
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return {{}, "HEIC: this system's libheif has no HEVC encoder"};
    ContextPtr ctx(heif_context_alloc());
    if (!ctx) return {{}, "HEIC: out of memory"};
    heif_encoder* rawEncoder = nullptr;
    heif_error err = heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &rawEncoder);
    if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    EncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    heif_encoder_set_logging_level(encoder.get(), 0);

    const int w = image.pixelsWide(), h = image.pixelsHigh();
    // Opaque images are handed over as RGB, three bytes a pixel, without an alpha channel.
    const bool alpha = !image.isOpaque();
    heif_image* rawImage = nullptr;
    err = heif_image_create(w, h, heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            &rawImage);
    if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    HeifImagePtr picture(rawImage);
    // The one interleaved plane holds all channels, so its width is given in pixels and 8 is the
    // bits of each channel.
    err = heif_image_add_plane(picture.get(), heif_channel_interleaved, w, h, 8);
    if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
    if (!plane) return {{}, "HEIC: out of memory"};
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        // Rows start a stride apart, as libheif laid them out, which may be more than w *
        // channels. The cast makes the product std::size_t, beyond the range of int.
        std::uint8_t* d = plane + std::size_t(y) * stride;
        for (int x = 0; x < w; ++x, d += channels) {
            const std::uint32_t p = image.straightPixel(x, y);
            d[0] = std::uint8_t(p >> 16), d[1] = std::uint8_t(p >> 8), d[2] = std::uint8_t(p);
            if (alpha) d[3] = std::uint8_t(p >> 24);
        }
    }
    heif_image_handle* rawHandle = nullptr;
    // The handle returned here is what the EXIF block is attached to, so encoding comes before the
    // metadata, and both before heif_context_write.
    err = heif_context_encode_image(ctx.get(), picture.get(), encoder.get(), nullptr, &rawHandle);
    if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    HandlePtr handle(rawHandle);
    // A dpi of zero or less means no resolution is known, and no EXIF block is written.
    if (dpi > 0) {
        const Bytes exif = makeExifResolution(dpi);
        // libheif adds the 4-byte offset prefix itself, the one exifOf skips on reading, so the
        // block is passed without it.
        err = heif_context_add_exif_metadata(ctx.get(), handle.get(), exif.data(), int(exif.size()));
        if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    }
    Bytes out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = writeToBytes;
    // &out reaches writeToBytes as its user pointer.
    err = heif_context_write(ctx.get(), &writer, &out);
    if (err.code != heif_error_Ok) return {{}, "HEIC: " + message(err)};
    return {std::move(out), {}};
}

}  // namespace imagecodec::loadable
