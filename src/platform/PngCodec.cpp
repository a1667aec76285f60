// PNG: read through libpng, written here with zlib. libpng reports errors by
// longjmp: every function that calls setjmp keeps its changing state in a
// struct owned by its caller, so no local is left indeterminate after the
// jump. No exception may cross libpng's C frames or skip its clean-up:
// allocations inside a setjmp region and inside callbacks catch
// std::bad_alloc and turn it into png_error.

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

// Whether row y holds the same pixels as the row above it. Symbols are mostly
// rows repeated (a bar's height, a module's side): comparing whole rows is
// many times faster than looking at their pixels one by one.
bool repeatsRowAbove(const PixelRows& pixels, int y) {
    return y > 0 && std::memcmp(pixels.row(y), pixels.row(y - 1), std::size_t(pixels.width) * 4) == 0;
}

PngLayout layoutFor(const PixelRows& pixels, std::vector<std::uint8_t>& repeated) {
    // One pass without branches per pixel (a picture of 300 dpi has hundreds
    // of thousands): each test is or-ed into a mark for the whole picture.
    // Rows that repeat the one above add nothing new.
    std::uint32_t black = 0, white = 0, clear = 0, other = 0, translucent = 0, coloured = 0;
    for (int y = 0; y < pixels.height; ++y) {
        repeated[std::size_t(y)] = repeatsRowAbove(pixels, y);
        if (repeated[std::size_t(y)]) continue;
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

// --- writing
//
// The writer makes the file itself rather than through libpng: symbols are
// mostly rows that repeat the row above, and those rows cost nothing to
// describe. Every row is stored with the Up filter, so a repeated row is its
// filter byte and zeros; a run of such rows becomes one small deflate block
// made here (the zeros copied from the byte before), while zlib compresses the
// other rows. zlib's history is reset before each hand-made block, so it never
// refers to bytes it did not write itself.

// Deflate's fixed Huffman code, bits written least significant first.
class DeflateBits {
public:
    explicit DeflateBits(Bytes& out) : _out(out) {}
    void bits(std::uint32_t value, int count) {
        _buffer |= std::uint64_t(value) << _filled;
        _filled += count;
        while (_filled >= 8) {
            _out.push_back(std::uint8_t(_buffer));
            _buffer >>= 8;
            _filled -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    void symbol(int s) {
        if (s < 144) code(0x30u + std::uint32_t(s), 8);
        else if (s < 256) code(0x190u + std::uint32_t(s - 144), 9);
        else if (s < 280) code(std::uint32_t(s - 256), 7);
        else code(0xC0u + std::uint32_t(s - 280), 8);
    }
    // A copy of `length` (3 to 258) bytes from one byte back.
    void copyPrevious(int length) {
        // Match lengths 3 to 257 by their base and extra bits; 258 has a code of its own.
        static constexpr std::uint16_t kBase[28] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23,
                                                    27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
        static constexpr std::uint8_t kExtra[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                    2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
        if (length == 258) {
            symbol(285);
        } else {
            int i = 27;
            while (kBase[i] > length) --i;
            symbol(257 + i);
            bits(std::uint32_t(length - kBase[i]), kExtra[i]);
        }
        code(0, 5);  // distance 1
    }
    // Pads to a whole byte with an empty stored block, so that the next
    // block may start at a byte boundary.
    void align() {
        bits(0, 3);  // not final, stored
        if (_filled) bits(0, 8 - _filled);
        for (unsigned b : {0x00u, 0x00u, 0xFFu, 0xFFu}) _out.push_back(std::uint8_t(b));
    }

private:
    Bytes& _out;
    std::uint64_t _buffer = 0;
    int _filled = 0;
};

// `count` repeated rows (each its Up filter byte and zeros) as one block of
// fixed codes: each row's filter byte and a first zero as they are, the other
// zeros copied from one byte back.
void writeRepeatedRows(Bytes& out, std::size_t rowBytes, int count) {
    DeflateBits block(out);
    block.bits(0, 1);  // not the final block
    block.bits(1, 2);  // fixed codes
    for (int row = 0; row < count; ++row) {
        block.symbol(2);
        if (rowBytes == 0) continue;
        block.symbol(0);
        std::size_t left = rowBytes - 1;
        for (; left >= 3; left -= std::min<std::size_t>(left, 258)) block.copyPrevious(int(std::min<std::size_t>(left, 258)));
        for (; left > 0; --left) block.symbol(0);
    }
    block.symbol(256);  // end of block
    block.align();
}

void appendBigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// One chunk: its length, type and data, and the CRC of type and data.
void appendChunk(Bytes& out, const char type[5], const std::uint8_t* data, std::size_t length) {
    appendBigEndian(out, std::uint32_t(length));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (length) out.insert(out.end(), data, data + length);
    appendBigEndian(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// The image data's chunks, written as the compressed bytes arrive: a chunk is
// closed when it reaches a size well inside the format's 2 GB limit.
class ImageDataChunks {
public:
    explicit ImageDataChunks(Bytes& out) : _out(out) { open(); }
    Bytes& bytes() { return _out; }
    // Closes the open chunk if it has grown large enough, and opens the next.
    void rollOver() {
        if (_out.size() - _start < (1u << 30)) return;
        close();
        open();
    }
    void close() {
        const std::size_t length = _out.size() - _start - 8;
        for (int i = 0; i < 4; ++i) _out[_start + std::size_t(i)] = std::uint8_t(length >> (24 - 8 * i));
        const auto crc = crc32(0, _out.data() + _start + 4, uInt(length + 4));
        appendBigEndian(_out, std::uint32_t(crc));
    }

private:
    void open() {
        _start = _out.size();
        for (char b : {'\0', '\0', '\0', '\0', 'I', 'D', 'A', 'T'}) _out.push_back(std::uint8_t(b));
    }
    Bytes& _out;
    std::size_t _start = 0;
};

struct DeflateStream {
    z_stream z{};
    bool open = false;
    std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(64 * 1024);
    ~DeflateStream() {
        if (open) deflateEnd(&z);
    }
};

// Runs zlib over `input` (none for a flush alone) into the image data.
bool deflateInto(DeflateStream& stream, ImageDataChunks& chunks, const std::uint8_t* input, std::size_t length,
                 int flush) {
    Bytes& out = chunks.bytes();
    stream.z.next_in = const_cast<Bytef*>(input);
    stream.z.avail_in = uInt(length);
    for (;;) {
        stream.z.next_out = stream.scratch.data();
        stream.z.avail_out = uInt(stream.scratch.size());
        const int status = deflate(&stream.z, flush);
        if (status == Z_STREAM_ERROR) return false;
        out.insert(out.end(), stream.scratch.data(), stream.z.next_out);
        chunks.rollOver();
        if (stream.z.avail_out != 0 && stream.z.avail_in == 0) return true;
        if (status == Z_STREAM_END) return true;
    }
}

std::string writePng(const PixelRows& pixels, double dpi, Bytes& out) {
    const int w = pixels.width, h = pixels.height;
    std::vector<std::uint8_t> repeated(static_cast<std::size_t>(h));
    const PngLayout layout = layoutFor(pixels, repeated);
    const std::size_t rowBytes = packedRowBytes(w, layout);
    // The row being written, the one above it, and the filtered row.
    std::vector<std::uint8_t> row(rowBytes), above(rowBytes), filtered(rowBytes + 1);

    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    std::uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = std::uint8_t(std::uint32_t(w) >> (24 - 8 * i));
        header[4 + i] = std::uint8_t(std::uint32_t(h) >> (24 - 8 * i));
    }
    header[8] = std::uint8_t(layout.bitDepth);
    header[9] = std::uint8_t(pngColourType(layout.kind));
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
    appendChunk(out, "IHDR", header, sizeof header);
    if (layout.kind == PngLayout::Kind::Palette) {
        std::uint8_t palette[9];
        for (int i = 0; i < layout.entryCount; ++i)  // black, white, or clear shown as black
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = std::uint8_t(layout.entries[i]);
        appendChunk(out, "PLTE", palette, std::size_t(layout.entryCount) * 3);
        if (layout.entries[0] == 0) {
            const std::uint8_t clear = 0;
            appendChunk(out, "tRNS", &clear, 1);
        }
    }
    if (dpi > 0) {
        const auto ppm = std::uint32_t(std::lround(dpi / 0.0254));
        std::uint8_t physical[9];
        for (int i = 0; i < 4; ++i) physical[i] = physical[4 + i] = std::uint8_t(ppm >> (24 - 8 * i));
        physical[8] = 1;  // per metre
        appendChunk(out, "pHYs", physical, sizeof physical);
    }

    ImageDataChunks chunks(out);
    // Label pictures are runs of one value: run-length matching at the
    // fastest level compresses them about as well as level 6, several times faster.
    DeflateStream stream;
    if (deflateInit2(&stream.z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return "out of memory";
    stream.open = true;
    out.push_back(0x78);  // zlib header: deflate, 32 KB window, fastest level
    out.push_back(0x01);
    uLong adler = adler32(0, nullptr, 0);
    // The Adler-32 sum of one repeated row, joined to the total per row.
    std::vector<std::uint8_t> zeros(rowBytes + 1, 0);
    zeros[0] = 2;
    const uLong repeatedRowSum = adler32(adler32(0, nullptr, 0), zeros.data(), uInt(rowBytes + 1));
    bool zlibHasInput = false;
    for (int y = 0; y < h;) {
        if (repeated[std::size_t(y)]) {
            int count = 0;
            while (y < h && repeated[std::size_t(y)]) ++count, ++y;
            if (zlibHasInput && !deflateInto(stream, chunks, nullptr, 0, Z_FULL_FLUSH)) return "compression failed";
            zlibHasInput = false;
            writeRepeatedRows(out, rowBytes, count);
            for (int i = 0; i < count; ++i) adler = adler32_combine(adler, repeatedRowSum, z_off_t(rowBytes + 1));
            chunks.rollOver();
            continue;
        }
        packRow(pixels.row(y), w, layout, row.data());
        filtered[0] = 2;  // Up
        for (std::size_t i = 0; i < rowBytes; ++i) filtered[i + 1] = std::uint8_t(row[i] - above[i]);
        adler = adler32(adler, filtered.data(), uInt(rowBytes + 1));
        if (!deflateInto(stream, chunks, filtered.data(), rowBytes + 1, Z_NO_FLUSH)) return "compression failed";
        zlibHasInput = true;
        row.swap(above);
        ++y;
    }
    if (!deflateInto(stream, chunks, nullptr, 0, Z_FINISH)) return "compression failed";
    appendBigEndian(out, std::uint32_t(adler));
    chunks.close();
    appendChunk(out, "IEND", nullptr, 0);
    return {};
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
    Bytes out;
    try {
        // Room for a typical compressed picture, so the output grows in few steps.
        out.reserve(std::size_t(pixels.width) * std::size_t(pixels.height) / 16 + 1024);
        if (std::string error = writePng(pixels, dpi, out); !error.empty()) return {{}, "PNG: " + error};
    } catch (const std::bad_alloc&) {
        return {{}, "PNG: out of memory"};
    }
    return {std::move(out), {}};
}

Encoded encodePNG(const Image& image, double dpi) {
    return encodePNG(PixelRows{image.data(), image.pixelsWide(), image.pixelsHigh(), image.stride()}, dpi);
}

}  // namespace imagecodec
