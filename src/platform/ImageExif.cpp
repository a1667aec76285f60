// The few EXIF fields images need: orientation and resolution. EXIF is a TIFF
// structure (byte-order mark, IFD offsets); every offset is checked against the
// block before it is followed.

#include "platform/ImageCodecs.h"

#include <cstring>

namespace imagecodec {
namespace {

// u16 and u32 index the block without a check of their own, so the caller must first prove the
// range with has(); rational() does this itself.
struct TiffView {
    ByteSpan data;
    bool bigEndian = false;

    // The offset is tested first so that the subtraction cannot wrap, and no sum of offset and
    // length can overflow. In a 20-byte block, offset 16 with length 8 fails because only 4 bytes
    // remain.
    bool has(std::size_t offset, std::size_t length) const {
        return offset <= data.size() && length <= data.size() - offset;
    }
    std::uint16_t u16(std::size_t o) const {
        return bigEndian ? std::uint16_t(data[o] << 8 | data[o + 1]) : std::uint16_t(data[o + 1] << 8 | data[o]);
    }
    std::uint32_t u32(std::size_t o) const {
        return bigEndian ? (std::uint32_t(data[o]) << 24 | std::uint32_t(data[o + 1]) << 16 |
                            std::uint32_t(data[o + 2]) << 8 | data[o + 3])
                         : (std::uint32_t(data[o + 3]) << 24 | std::uint32_t(data[o + 2]) << 16 |
                            std::uint32_t(data[o + 1]) << 8 | data[o]);
    }
    // Gives 0 for an offset outside the block or a zero denominator, which readExif takes as an
    // absent resolution.
    double rational(std::size_t o) const {
        if (!has(o, 8)) return 0;
        const std::uint32_t den = u32(o + 4);
        return den ? double(u32(o)) / den : 0;
    }
};

// High byte first, to agree with the "MM" mark that makeExifResolution writes.
void putU16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
void putU32(Bytes& b, std::uint32_t v) {
    putU16(b, std::uint16_t(v >> 16));
    putU16(b, std::uint16_t(v));
}

}  // namespace

ExifInfo readExif(ByteSpan exif) {
    ExifInfo info;
    // Offsets inside the block count from the TIFF header, so the prefix has to go before any of
    // them is used.
    if (exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0) exif = exif.subspan(6);
    if (exif.size() < 8) return info;
    TiffView t{exif};
    if (exif[0] == 'M' && exif[1] == 'M') t.bigEndian = true;
    else if (!(exif[0] == 'I' && exif[1] == 'I')) return info;
    if (t.u16(2) != 42) return info;
    const std::size_t ifd = t.u32(4);
    if (!t.has(ifd, 2)) return info;
    const unsigned count = t.u16(ifd);
    double resX = 0, resY = 0;
    // Inches apply when the block has no unit tag, as TIFF defines.
    int unit = 2;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + std::size_t(i) * 12;
        // A directory cut short ends the loop, but the fields read so far still count.
        if (!t.has(e, 12)) break;
        const std::uint16_t tag = t.u16(e), type = t.u16(e + 2);
        // A SHORT sits in the first two bytes of the value field in either byte order, so it is
        // read at e + 8 directly. A RATIONAL takes 8 bytes and does not fit there, so the field
        // holds its offset instead.
        if (tag == 0x0112 && type == 3) info.orientation = t.u16(e + 8);
        else if (tag == 0x0128 && type == 3) unit = t.u16(e + 8);
        else if (tag == 0x011A && type == 5) resX = t.rational(t.u32(e + 8));
        else if (tag == 0x011B && type == 5) resY = t.rational(t.u32(e + 8));
    }
    if (info.orientation < 1 || info.orientation > 8) info.orientation = 1;
    if (resX > 0 && resY > 0 && (unit == 2 || unit == 3)) {
        // Unit 3 counts per centimetre: 118.11 becomes about 300 dpi.
        const double f = unit == 3 ? 2.54 : 1.0;
        info.dpiX = resX * f;
        info.dpiY = resY * f;
    }
    return info;
}

Bytes makeExifResolution(double dpi) {
    Bytes b = {'M', 'M', 0, 42};
    putU32(b, 8);  // IFD0 right after the header
    putU16(b, 3);
    // 8 + 2 + 36 + 4 = 50, so X lies at 50 and Y at 58. A change in the number of entries must
    // change this sum too.
    const std::uint32_t rationals = 8 + 2 + 3 * 12 + 4;
    // XResolution, YResolution: RATIONAL, one value at an offset.
    putU16(b, 0x011A), putU16(b, 5), putU32(b, 1), putU32(b, rationals);
    putU16(b, 0x011B), putU16(b, 5), putU32(b, 1), putU32(b, rationals + 8);
    // ResolutionUnit: SHORT 2 = inches, left-justified in the value field.
    putU16(b, 0x0128), putU16(b, 3), putU32(b, 1), putU16(b, 2), putU16(b, 0);
    putU32(b, 0);  // no next IFD
    // Hundredths keep two decimals: 72.5 dpi is stored as 7250/100.
    const auto num = std::uint32_t(std::lround(dpi * 100));
    for (int i = 0; i < 2; ++i) putU32(b, num), putU32(b, 100);
    return b;
}

// Walks the upright result and fetches each pixel from its stored place, so every target pixel is
// written once. Null images and orientations that need no change return the same image, not a
// copy.
ImagePtr applyExifOrientation(ImagePtr image, int orientation) {
    if (!image || orientation <= 1 || orientation > 8) return image;
    const int w = image->pixelsWide(), h = image->pixelsHigh();
    // Orientations 5 to 8 exchange rows and columns, so the size and the two resolutions change
    // places.
    const bool swap = orientation >= 5;
    ImagePtr out = Image::create(swap ? h : w, swap ? w : h);
    if (!out) return nullptr;
    out->setResolution(swap ? image->dpiY() : image->dpiX(), swap ? image->dpiX() : image->dpiY());
    for (int y = 0; y < out->pixelsHigh(); ++y) {
        std::uint32_t* d = out->row(y);
        for (int x = 0; x < out->pixelsWide(); ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y, sy = x; break;
                // For a stored 4 x 3 picture the result is 3 x 4; its top left pixel comes from
                // (0, 2), the stored bottom left.
                case 6: sx = y, sy = h - 1 - x; break;
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;
                case 8: sx = w - 1 - y, sy = x; break;
            }
            d[x] = image->pixel(sx, sy);
        }
    }
    return out;
}

}  // namespace imagecodec
