// PNG through libpng. libpng reports errors by longjmp: every function that
// calls setjmp keeps its changing state in a struct owned by its caller, so no
// local is left indeterminate after the jump. No exception may cross libpng's
// C frames or skip its clean-up: allocations inside a setjmp region and inside
// callbacks catch std::bad_alloc and turn it into png_error.

#include "platform/ImageCodecs.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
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
    std::vector<std::uint8_t> row;  // one packed row, reused for every row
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

// The smallest colour type that holds the picture exactly. Barcodes drawn on
// white are bilevel: a palette of one or two bits per pixel is an eighth of
// the grey data to filter and compress. Exported barcodes have no background,
// so the palette may hold a fully transparent entry beside black and white.
struct PngLayout {
    enum class Kind { Palette, Grey, GreyAlpha, RGB, RGBA } kind = Kind::RGBA;
    int bitDepth = 8;
    // Palette: the premultiplied pixel of each entry, transparent first so
    // that the transparency chunk needs one byte.
    std::uint32_t entries[3] = {};
    int entryCount = 0;
};

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

PngLayout layoutFor(const PixelRows& pixels) {
    // One pass without branches per pixel (a picture of 300 dpi has hundreds
    // of thousands): each test is or-ed into a mark for the whole picture.
    std::uint32_t black = 0, white = 0, clear = 0, other = 0, translucent = 0, coloured = 0;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t isBlack = p == kOpaqueBlack, isWhite = p == kOpaqueWhite, isClear = (p >> 24) == 0;
            black |= isBlack;
            white |= isWhite;
            clear |= isClear;
            other |= !(isBlack | isWhite | isClear);
            translucent |= (p >> 24) ^ 255u;
            coloured |= (((p >> 16) ^ p) | ((p >> 8) ^ p)) & 255u;
        }
    }
    PngLayout layout;
    if (!other) {
        layout.kind = PngLayout::Kind::Palette;
        if (clear) layout.entries[layout.entryCount++] = 0;
        if (black) layout.entries[layout.entryCount++] = kOpaqueBlack;
        if (white || layout.entryCount == 0) layout.entries[layout.entryCount++] = kOpaqueWhite;
        layout.bitDepth = layout.entryCount <= 2 ? 1 : 2;
        return layout;
    }
    const bool opaque = translucent == 0, grey = coloured == 0;
    layout.kind = grey ? (opaque ? PngLayout::Kind::Grey : PngLayout::Kind::GreyAlpha)
                       : (opaque ? PngLayout::Kind::RGB : PngLayout::Kind::RGBA);
    return layout;
}

int pngColourType(PngLayout::Kind kind) {
    switch (kind) {
    case PngLayout::Kind::Palette: return PNG_COLOR_TYPE_PALETTE;
    case PngLayout::Kind::Grey: return PNG_COLOR_TYPE_GRAY;
    case PngLayout::Kind::GreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngLayout::Kind::RGB: return PNG_COLOR_TYPE_RGB;
    case PngLayout::Kind::RGBA: break;
    }
    return PNG_COLOR_TYPE_RGB_ALPHA;
}

std::uint32_t unpremultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

// One row of the picture in the file's sample layout.
void packRow(const std::uint32_t* in, int width, const PngLayout& layout, std::uint8_t* d) {
    switch (layout.kind) {
    case PngLayout::Kind::Palette: {
        const int bits = layout.bitDepth, perByte = 8 / bits;
        int clearIndex = 0, blackIndex = 0, whiteIndex = 0;
        for (int i = 0; i < layout.entryCount; ++i) {
            if (layout.entries[i] == 0) clearIndex = i;
            else if (layout.entries[i] == kOpaqueBlack) blackIndex = i;
            else whiteIndex = i;
        }
        std::uint8_t byte = 0;
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            const int index = p == kOpaqueBlack ? blackIndex : (p >> 24) == 0 ? clearIndex : whiteIndex;
            byte = std::uint8_t(byte << bits | index);
            if (++filled == perByte) {
                *d++ = byte;
                byte = 0;
                filled = 0;
            }
        }
        if (filled) *d = std::uint8_t(byte << (bits * (perByte - filled)));
        return;
    }
    case PngLayout::Kind::Grey:
        for (int x = 0; x < width; ++x) *d++ = std::uint8_t(in[x]);
        return;
    case PngLayout::Kind::GreyAlpha:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = unpremultiplied(in[x]);
            *d++ = std::uint8_t(p);
            *d++ = std::uint8_t(p >> 24);
        }
        return;
    case PngLayout::Kind::RGB:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            *d++ = std::uint8_t(p >> 16);
            *d++ = std::uint8_t(p >> 8);
            *d++ = std::uint8_t(p);
        }
        return;
    case PngLayout::Kind::RGBA:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = unpremultiplied(in[x]);
            *d++ = std::uint8_t(p >> 16);
            *d++ = std::uint8_t(p >> 8);
            *d++ = std::uint8_t(p);
            *d++ = std::uint8_t(p >> 24);
        }
        return;
    }
}

std::size_t packedRowBytes(int width, const PngLayout& layout) {
    switch (layout.kind) {
    case PngLayout::Kind::Palette: return (std::size_t(width) * layout.bitDepth + 7) / 8;
    case PngLayout::Kind::Grey: return std::size_t(width);
    case PngLayout::Kind::GreyAlpha: return std::size_t(width) * 2;
    case PngLayout::Kind::RGB: return std::size_t(width) * 3;
    case PngLayout::Kind::RGBA: break;
    }
    return std::size_t(width) * 4;
}

bool writePng(const PixelRows& pixels, double dpi, PngWriteState& st) {
    const int w = pixels.width, h = pixels.height;
    const PngLayout layout = layoutFor(pixels);
    st.row.resize(packedRowBytes(w, layout));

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
    // Sequence exports write thousands of files, and compression is most of
    // the time spent on each. Label pictures are runs of one value whose rows
    // mostly repeat the row above: the Up filter turns a repeated row into
    // zeros, and run-length matching at the fastest level compresses runs
    // about as well as level 6 does, several times faster.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), layout.bitDepth, pngColourType(layout.kind),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.kind == PngLayout::Kind::Palette) {
        png_color palette[3];
        for (int i = 0; i < layout.entryCount; ++i) {
            const std::uint8_t v = std::uint8_t(layout.entries[i]);  // black, white, or clear shown as black
            palette[i] = {v, v, v};
        }
        png_set_PLTE(png, info, palette, layout.entryCount);
        if (layout.entries[0] == 0) {
            png_byte clear = 0;
            png_set_tRNS(png, info, &clear, 1, nullptr);
        }
    }
    if (dpi > 0) {
        const auto ppm = png_uint_32(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        packRow(pixels.row(y), w, layout, st.row.data());
        png_write_row(png, st.row.data());
    }
    png_write_end(png, info);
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

Encoded encodePNG(const PixelRows& pixels, double dpi) {
    if (!pixels.data || !imageSizeAllowed(pixels.width, pixels.height)) return {{}, "PNG: no picture to write"};
    PngWriteState st;
    try {
        // Room for a typical compressed picture, so the output grows in few steps.
        st.out.reserve(std::size_t(pixels.width) * std::size_t(pixels.height) / 16 + 1024);
        if (!writePng(pixels, dpi, st)) return {{}, "PNG: " + st.error};
    } catch (const std::bad_alloc&) {
        // Only the buffers, made before libpng starts, can throw here.
        return {{}, "PNG: out of memory"};
    }
    return {std::move(st.out), {}};
}

Encoded encodePNG(const Image& image, double dpi) {
    return encodePNG(PixelRows{image.data(), image.pixelsWide(), image.pixelsHigh(), image.stride()}, dpi);
}

}  // namespace imagecodec
