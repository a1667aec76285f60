// PNG through libpng. libpng reports errors by longjmp: every function that
// calls setjmp keeps its changing state in a struct owned by its caller, so no
// local is left indeterminate after the jump. No exception may cross libpng's
// C frames or skip its clean-up: allocations inside a setjmp region and inside
// callbacks catch std::bad_alloc and turn it into png_error.

#include "platform/ImageCodecs.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>

namespace imagecodec {
namespace {

struct PngReadState {
    ByteSpan in;
    std::size_t pos = 0;
    ImagePtr image;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    std::string error;
};

void pngReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (length > st->in.size() - st->pos) png_error(png, "unexpected end of PNG data");
    std::memcpy(out, st->in.data() + st->pos, length);
    st->pos += length;
}

void pngError(png_structp png, png_const_charp message) {
    auto* msg = static_cast<std::string*>(png_get_error_ptr(png));
    if (msg && msg->empty()) *msg = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

bool readPng(PngReadState& st) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st.error, pngError, pngWarning);
    if (!png) {
        st.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        st.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        st.image.reset();
        if (st.error.empty()) st.error = "corrupt PNG data";
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 64u << 20);
    png_set_read_fn(png, &st, pngReadFromMemory);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!imageSizeAllowed(w, h)) {
        st.error = "image too large";
        png_error(png, "image too large");
    }
    // The rows as libpng hands them over and the picture made of them.
    st.error = decodeMemoryRefusal(w, h, 8, std::uint64_t(h) * sizeof(png_bytep));
    if (!st.error.empty()) png_error(png, "too large for the memory budget");
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected PNG row layout");

    double dpiX = kDefaultImageDpi, dpiY = kDefaultImageDpi;
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0 && resY > 0) {
        dpiX = dpiFromPixelsPerMetre(resX);
        dpiY = dpiFromPixelsPerMetre(resY);
    }

    bool allocated = true;
    try {
        st.rgba.resize(std::size_t(w) * h * 4);
        st.rows.resize(h);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) {
        st.error = "out of memory";
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < h; ++y) st.rows[y] = st.rgba.data() + std::size_t(y) * w * 4;
    png_read_image(png, st.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    st.image = Image::create(int(w), int(h));
    if (!st.image) {
        st.error = "out of memory";
        return false;
    }
    st.image->setResolution(dpiX, dpiY);
    for (png_uint_32 y = 0; y < h; ++y) {
        const std::uint8_t* p = st.rows[y];
        for (png_uint_32 x = 0; x < w; ++x, p += 4)
            st.image->setStraightPixel(int(x), int(y),
                                       (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                           (std::uint32_t(p[1]) << 8) | p[2]);
    }
    return true;
}

struct PngWriteState {
    Bytes out;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    int colourType = 0;
    std::string error;
};

void pngWriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        st->out.insert(st->out.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        st->error = "out of memory";
        png_error(png, "out of memory");
    }
}

void pngFlush(png_structp) {}

bool writePng(const Image& image, double dpi, PngWriteState& st) {
    const int w = image.pixelsWide(), h = image.pixelsHigh();
    // The smallest colour type that holds the picture exactly: barcodes and
    // most labels are grey and opaque, a third of the RGB data to compress.
    bool opaque = true, grey = true;
    for (int y = 0; y < h && (opaque || grey); ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            if ((p >> 24) != 255) opaque = false;
            if (((p >> 16) & 255) != (p & 255) || ((p >> 8) & 255) != (p & 255)) grey = false;
        }
    }
    const int channels = (grey ? 1 : 3) + (opaque ? 0 : 1);
    st.colourType = grey ? (opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA)
                                : (opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
    st.rgba.resize(std::size_t(w) * h * channels);
    st.rows.resize(h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* d = st.rgba.data() + std::size_t(y) * w * channels;
        st.rows[y] = d;
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = opaque ? row[x] : image.straightPixel(x, y);
            if (grey) {
                *d++ = std::uint8_t(p);
            } else {
                *d++ = std::uint8_t(p >> 16);
                *d++ = std::uint8_t(p >> 8);
                *d++ = std::uint8_t(p);
            }
            if (!opaque) *d++ = std::uint8_t(p >> 24);
        }
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st.error, pngError, pngWarning);
    if (!png) {
        st.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        st.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (st.error.empty()) st.error = "PNG encoding failed";
        return false;
    }
    png_set_write_fn(png, &st, pngWriteToMemory, pngFlush);
    // Sequence exports write thousands of files: one filter instead of the
    // adaptive choice among five halves the time on label pictures, whose rows
    // mostly repeat the row above, at about the same size.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, st.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        const auto ppm = png_uint_32(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    }
    png_set_rows(png, info, st.rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

ImageResult decodePNG(ByteSpan bytes) {
    PngReadState st;
    st.in = bytes;
    if (!readPng(st)) return {nullptr, "PNG: " + st.error};
    return {st.image, {}};
}

Encoded encodePNG(const Image& image, double dpi) {
    PngWriteState st;
    try {
        if (!writePng(image, dpi, st)) return {{}, "PNG: " + st.error};
    } catch (const std::bad_alloc&) {
        // Only the sample rows, made before libpng starts, can throw here.
        return {{}, "PNG: out of memory"};
    }
    return {std::move(st.out), {}};
}

}  // namespace imagecodec
