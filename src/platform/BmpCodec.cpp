// Windows BMP, our own reader and writer (no library on the platform list
// handles it). The reader takes the headers of 12, 40, 52, 56, 108 and 124
// bytes, 1/4/8-bit palettes (with RLE4/RLE8), 16/24/32-bit pixels and bit-field
// masks; every offset and count is checked against the file before use.

#include "platform/ImageCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace imagecodec {
namespace {

// Reads two bytes in little-endian order without a bounds check, so the caller must already know
// that o + 1 lies inside b.
std::uint16_t le16(ByteSpan b, std::size_t o) { return std::uint16_t(b[o] | b[o + 1] << 8); }
std::uint32_t le32(ByteSpan b, std::size_t o) {
    // Each byte is widened to unsigned before its shift. A plain b[o + 3] << 24 would work on a
    // signed int and run into the sign bit for bytes of 0x80 and above.
    return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
           std::uint32_t(b[o + 3]) << 24;
}

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Low half first, then high half, which together with put16 gives little-endian order on a host of
// either byte order.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// One channel described by a bit mask, scaled to 8 bits.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // 0x7C00 gives shift 10 and bits 5. A zero mask must skip this, because countr_zero would
    // return 32 and a shift by 32 is undefined.
    explicit MaskChannel(std::uint32_t m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    // Scales with rounding, so that the largest raw value becomes 255: with five bits, raw 31
    // gives (31 * 255 + 15) / 31 = 255 and raw 16 gives 4095 / 31 = 132.
    std::uint32_t get(std::uint32_t v) const {
        // An absent channel reads as 0, and the return also keeps max from being 0 in the division
        // below.
        if (!mask) return 0;
        const std::uint32_t raw = (v & mask) >> shift;
        // A full 32-bit mask needs its own case, since 1u << 32 is undefined.
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // A mask with gaps can give raw values above `max`: clamp them.
        return std::uint32_t(std::min<std::uint64_t>(255, (std::uint64_t(raw) * 255 + max / 2) / max));
    }
};

enum : std::uint32_t { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Expands RLE8/RLE4 data into one palette index per pixel, rows bottom-up as
// stored. Runs that reach past a row or the picture are cut off.
bool decodeRle(ByteSpan data, int w, int h, bool four, std::vector<std::uint8_t>& indices) {
    // Pixels that the data jumps over or never reaches keep index 0.
    indices.assign(std::size_t(w) * h, 0);
    int x = 0, y = 0;
    std::size_t i = 0;
    // Moves x on even when nothing is stored, so the rest of an overlong run is dropped instead of
    // wrapping into the next row.
    auto put = [&](std::uint8_t v) {
        if (x < w && y < h) indices[std::size_t(y) * w + x] = v;
        ++x;
    };
    // Every code takes two bytes. Data that stops between codes without an end-of-bitmap mark
    // still counts as success, and the remaining pixels stay 0.
    while (i + 1 < data.size() && y < h) {
        const int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            // An RLE4 run alternates the two halves of the value byte, high half first: count 5
            // with value 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k) put(std::uint8_t(four ? ((k & 1) ? value & 15 : value >> 4) : value));
        } else if (value == 0) {
            x = 0, ++y;  // end of line
        } else if (value == 1) {
            return true;  // end of bitmap
        } else if (value == 2) {
            if (i + 1 >= data.size()) return false;
            // A jump right and towards later stored rows. It may land outside the picture: put
            // ignores such an x, and the loop ends on such a y.
            x += data[i], y += data[i + 1];
            i += 2;
        } else {
            const int n = value;  // absolute run of n pixels, padded to 16 bits
            // Two RLE4 pixels share a byte, so n = 5 takes 3 bytes here and 4 once padded.
            const std::size_t bytes = four ? std::size_t(n + 1) / 2 : std::size_t(n);
            if (i + bytes > data.size()) return false;
            for (int k = 0; k < n; ++k)
                put(four ? std::uint8_t((k & 1) ? data[i + k / 2] & 15 : data[i + k / 2] >> 4) : data[i + k]);
            // Only the pixel bytes were checked, not the padding, so i can end one past the data.
            // The loop condition copes with that.
            i += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

}  // namespace

ImageResult decodeBMP(ByteSpan b) {
    // 26 bytes are the 14-byte file header plus the smallest, 12-byte picture header, so the fixed
    // fields of that form can be read without further checks.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return {nullptr, "BMP: not a BMP file"};
    const std::uint32_t dataOffset = le32(b, 10);
    const std::uint32_t headerSize = le32(b, 14);
    // The size test above keeps b.size() - 14 from wrapping. Once this passes, the whole declared
    // header lies in the file, which covers the reads of the 40-byte fields below.
    if (headerSize < 12 || headerSize > b.size() - 14) return {nullptr, "BMP: corrupt header"};
    // 64 bits wide so that a height of -2147483648 can be negated below without overflow.
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = kRGB, colorsUsed = 0;
    double dpiX = kDefaultImageDpi, dpiY = kDefaultImageDpi;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool core = headerSize == 12;
    if (core) {
        width = le16(b, 18);
        height = std::int16_t(le16(b, 20));
        bpp = le16(b, 24);
    } else {
        if (headerSize < 40) return {nullptr, "BMP: corrupt header"};
        width = std::int32_t(le32(b, 18));
        height = std::int32_t(le32(b, 22));
        bpp = le16(b, 28);
        compression = le32(b, 30);
        const auto ppmX = std::int32_t(le32(b, 38)), ppmY = std::int32_t(le32(b, 42));
        // Used only when both values are positive; otherwise both axes keep the default
        // resolution.
        if (ppmX > 0 && ppmY > 0) dpiX = dpiFromPixelsPerMetre(ppmX), dpiY = dpiFromPixelsPerMetre(ppmY);
        colorsUsed = le32(b, 46);
        if (compression == kBitFields || compression == kAlphaBitFields) {
            // Masks follow a 40-byte header, or sit inside a larger one.
            const int count = (compression == kAlphaBitFields || headerSize >= 56) ? 4 : 3;
            // Needs its own check because after a 40-byte header the masks lie beyond the range
            // that headerSize vouched for. Four masks need a file of at least 70 bytes.
            if (54 + std::size_t(count) * 4 > b.size()) return {nullptr, "BMP: corrupt header"};
            for (int i = 0; i < count; ++i) masks[i] = le32(b, 54 + std::size_t(i) * 4);
        }
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Must come before the narrowing to int on the next line.
    if (!imageSizeAllowed(width, height)) return {nullptr, "BMP: image too large"};
    const int w = int(width), h = int(height);

    // Palette for 1/4/8 bits.
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8) return {nullptr, "BMP: unsupported bit depth"};
        const std::size_t entrySize = core ? 3 : 4;
        // A count of 0 means a full table, such as 16 entries for 4 bits. The cap at 256 loses
        // nothing, as no index exceeds 255, and keeps the size sum below small.
        std::size_t count = colorsUsed ? colorsUsed : (std::size_t(1) << bpp);
        count = std::min<std::size_t>(count, 256);
        std::size_t at = 14 + headerSize;
        if (!core && compression == kBitFields && headerSize == 40) at += 12;
        if (at + count * entrySize > b.size()) return {nullptr, "BMP: corrupt colour table"};
        // Entries are stored blue, green, red. The fourth byte of the longer form is skipped and
        // every colour is made opaque.
        for (std::size_t i = 0; i < count; ++i, at += entrySize)
            palette.push_back(0xFF000000u | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 1]) << 8 | b[at]);
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return {nullptr, "BMP: unsupported bit depth"};
    }

    MaskChannel red, green, blue, alpha;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bpp != 16 && bpp != 32) return {nullptr, "BMP: unsupported compression"};
        red = MaskChannel(masks[0]), green = MaskChannel(masks[1]), blue = MaskChannel(masks[2]);
        alpha = MaskChannel(masks[3]);
    } else if (bpp == 16) {
        // Without masks, 16-bit pixels hold five bits per channel and the top bit is ignored.
        red = MaskChannel(0x7C00), green = MaskChannel(0x03E0), blue = MaskChannel(0x001F);
    } else if (compression == kRGB) {
        // These match the byte order blue, green, red of 24- and 32-bit pixels. The alpha mask
        // stays 0, so the fourth byte of a 32-bit pixel has no effect.
        red = MaskChannel(0xFF0000), green = MaskChannel(0xFF00), blue = MaskChannel(0xFF);
    } else if (!((compression == kRLE8 && bpp == 8) || (compression == kRLE4 && bpp == 4))) {
        return {nullptr, "BMP: unsupported compression"};
    }

    // The picture, and the run-length decoder's index per pixel.
    const bool runLength = compression == kRLE8 || compression == kRLE4;
    // Asked before anything of the picture's size is allocated: four bytes per pixel for the
    // image, and one more for the index array that decodeRle fills.
    const std::string refusal = decodeMemoryRefusal(w, h, runLength ? 5 : 4);
    if (!refusal.empty()) return {nullptr, "BMP: " + refusal};
    // subspan requires an offset within the file, so this has to come first.
    if (dataOffset >= b.size()) return {nullptr, "BMP: no pixel data"};
    const ByteSpan pixels = b.subspan(dataOffset);
    ImagePtr image = Image::create(w, h);
    if (!image) return {nullptr, "BMP: out of memory"};
    image->setResolution(dpiX, dpiY);

    // A short colour table is allowed; indices past its end show as opaque black.
    auto paletteColour = [&](std::size_t index) { return index < palette.size() ? palette[index] : 0xFF000000u; };

    if (compression == kRLE8 || compression == kRLE4) {
        std::vector<std::uint8_t> indices;
        if (!decodeRle(pixels, w, h, compression == kRLE4, indices)) return {nullptr, "BMP: corrupt RLE data"};
        for (int y = 0; y < h; ++y) {
            // Stored row 0 is the bottom row of the picture unless the height was negative.
            std::uint32_t* out = image->row(topDown ? y : h - 1 - y);
            for (int x = 0; x < w; ++x) out[x] = paletteColour(indices[std::size_t(y) * w + x]);
        }
        return {image, {}};
    }

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const std::size_t rowBytes = ((std::size_t(w) * bpp + 31) / 32) * 4;
    // This one check covers every pixel read in the loops below. The last row must have its
    // padding too.
    if (rowBytes * std::size_t(h) > pixels.size()) return {nullptr, "BMP: pixel data cut short"};
    for (int y = 0; y < h; ++y) {
        const std::size_t base = rowBytes * std::size_t(y);
        std::uint32_t* out = image->row(topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            if (bpp <= 8) {
                const std::size_t bit = std::size_t(x) * bpp;
                const int byte = pixels[base + bit / 8];
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts the byte
                // by 4 and x = 1 by 0; the mask then keeps the low four bits.
                const int index = (byte >> (8 - bpp - int(bit % 8))) & ((1 << bpp) - 1);
                out[x] = paletteColour(std::size_t(index));
                continue;
            }
            std::uint32_t v;
            if (bpp == 16) v = le16(pixels, base + std::size_t(x) * 2);
            else if (bpp == 24) {
                const std::size_t o = base + std::size_t(x) * 3;
                v = std::uint32_t(pixels[o]) | std::uint32_t(pixels[o + 1]) << 8 | std::uint32_t(pixels[o + 2]) << 16;
            } else v = le32(pixels, base + std::size_t(x) * 4);
            // Without an alpha mask the pixel is opaque, not transparent as get() would make it.
            const std::uint32_t a = alpha.mask ? alpha.get(v) : 255;
            image->setStraightPixel(x, topDown ? y : h - 1 - y,
                                    a << 24 | red.get(v) << 16 | green.get(v) << 8 | blue.get(v));
        }
    }
    return {image, {}};
}

Encoded encodeBMP(const Image& image, double dpi) {
    const int w = image.pixelsWide(), h = image.pixelsHigh();
    const bool opaque = image.isOpaque();
    // Opaque pictures: the classic 24-bit file every reader knows. Pictures with
    // transparency: 32 bits with an alpha mask in a version 5 header.
    const int bpp = opaque ? 24 : 32;
    const std::uint32_t headerSize = opaque ? 40 : 124;
    const std::size_t rowBytes = ((std::size_t(w) * bpp + 31) / 32) * 4;
    const std::size_t imageBytes = rowBytes * std::size_t(h);
    const std::size_t offset = 14 + headerSize;
    // The file size and pixel offset go into 32-bit fields, so the total has to fit.
    if (offset + imageBytes > 0xFFFFFFFFu) return {{}, "BMP: image too large"};
    // Dots per inch to pixels per metre, rounded: 72 dpi gives 2835.
    const auto ppm = std::uint32_t(std::lround((dpi > 0 ? dpi : kDefaultImageDpi) / 0.0254));

    Bytes b;
    b.reserve(offset + imageBytes);
    b.push_back('B'), b.push_back('M');
    put32(b, std::uint32_t(offset + imageBytes));
    put32(b, 0);
    // Must equal the number of bytes written before the pixel loop: 54 for the short header, 138
    // for the long one. Adding or dropping a field below breaks this.
    put32(b, std::uint32_t(offset));
    put32(b, headerSize);
    put32(b, std::uint32_t(w));
    put32(b, std::uint32_t(h));  // positive: rows bottom-up
    put16(b, 1);
    put16(b, std::uint32_t(bpp));
    put32(b, opaque ? kRGB : kBitFields);
    put32(b, std::uint32_t(imageBytes));
    put32(b, ppm);
    put32(b, ppm);
    put32(b, 0);
    put32(b, 0);
    if (!opaque) {
        // Red, green, blue, alpha, at file offset 54, where decodeBMP looks for them. With the
        // fields after them they make up the 84 bytes beyond the first 40.
        put32(b, 0x00FF0000), put32(b, 0x0000FF00), put32(b, 0x000000FF), put32(b, 0xFF000000);
        put32(b, 0x73524742);                          // colour space 'sRGB'
        for (int i = 0; i < 9; ++i) put32(b, 0);       // endpoints (unused with sRGB)
        for (int i = 0; i < 3; ++i) put32(b, 0);       // gamma
        put32(b, 4);                                   // intent: LCS_GM_IMAGES
        put32(b, 0), put32(b, 0), put32(b, 0);         // profile data, size, reserved
    }
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            // With transparency the file gets straight colours, the counterpart of
            // setStraightPixel in the reader.
            const std::uint32_t p = opaque ? image.pixel(x, y) : image.straightPixel(x, y);
            b.push_back(std::uint8_t(p));
            b.push_back(std::uint8_t(p >> 8));
            b.push_back(std::uint8_t(p >> 16));
            if (!opaque) b.push_back(std::uint8_t(p >> 24));
        }
        // Zero padding up to the row size: 5 opaque pixels write 15 bytes and get one more. 32-bit
        // rows need none.
        b.resize(start + rowBytes, 0);
    }
    return {std::move(b), {}};
}

}  // namespace imagecodec
