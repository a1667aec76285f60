// Apple icon files (ICNS): a container of icon elements, each a four-letter
// type and a length. Icons of 256 pixels and more are PNG files inside the
// container; 16, 48 and 128 use the classic form, 24-bit colour compressed
// channel by channel with the icon run-length scheme plus an 8-bit mask.

#include "platform/ImageCodecs.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"

#include <algorithm>
#include <cstring>

namespace imagecodec {
namespace {

void putType(Bytes& b, const char* type) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(type[i]));
}
void putBe32(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v >> 24)), b.push_back(std::uint8_t(v >> 16)), b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}

// The icon run-length scheme: a byte below 0x80 is followed by that many plus
// one literal bytes; a byte of 0x80 or more repeats the next byte (that value
// minus 0x80 plus 3) times.
void packChannel(const std::vector<std::uint8_t>& in, Bytes& out) {
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t run = 1;
        while (i + run < in.size() && run < 130 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out.push_back(std::uint8_t(0x80 + run - 3));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next run of three or 128 bytes.
        std::size_t start = i, n = 0;
        while (i < in.size() && n < 128) {
            if (i + 2 < in.size() && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
            ++i, ++n;
        }
        out.push_back(std::uint8_t(n - 1));
        out.insert(out.end(), in.begin() + long(start), in.begin() + long(start + n));
    }
}

struct IconKind {
    int edge;
    const char* colour;  // PNG payload when mask is null
    const char* mask;
};

// edge, colour element, mask element
constexpr IconKind kIconKinds[] = {
    {16, "is32", "s8mk"},  {48, "ih32", "h8mk"},  {128, "it32", "t8mk"},
    {256, "ic08", nullptr}, {512, "ic09", nullptr}, {1024, "ic10", nullptr},
};

// The container of one square icon.
Encoded encodeIcon(const Image& icon) {
    const int e = icon.pixelsWide();
    if (icon.pixelsHigh() != e) return {{}, "ICNS: icon is not square"};
    const IconKind* kind = nullptr;
    for (const IconKind& k : kIconKinds)
        if (k.edge == e) kind = &k;
    if (!kind) return {{}, "ICNS: no icon element for an edge of " + std::to_string(e)};

    Bytes elements;
    if (!kind->mask) {
        Encoded png = encodePNG(icon, 72);
        if (!png.ok()) return {{}, "ICNS: " + png.error};
        putType(elements, kind->colour);
        putBe32(elements, std::uint32_t(8 + png.bytes.size()));
        elements.insert(elements.end(), png.bytes.begin(), png.bytes.end());
    } else {
        std::vector<std::uint8_t> channel[3], alpha;
        for (int y = 0; y < e; ++y)
            for (int x = 0; x < e; ++x) {
                const std::uint32_t p = icon.straightPixel(x, y);
                channel[0].push_back(std::uint8_t(p >> 16));
                channel[1].push_back(std::uint8_t(p >> 8));
                channel[2].push_back(std::uint8_t(p));
                alpha.push_back(std::uint8_t(p >> 24));
            }
        Bytes packed;
        // The 128-pixel element starts with four zero bytes.
        if (e == 128) packed.insert(packed.end(), 4, 0);
        for (const auto& c : channel) packChannel(c, packed);
        putType(elements, kind->colour);
        putBe32(elements, std::uint32_t(8 + packed.size()));
        elements.insert(elements.end(), packed.begin(), packed.end());
        putType(elements, kind->mask);
        putBe32(elements, std::uint32_t(8 + alpha.size()));
        elements.insert(elements.end(), alpha.begin(), alpha.end());
    }
    Bytes file;
    putType(file, "icns");
    putBe32(file, std::uint32_t(8 + elements.size()));
    file.insert(file.end(), elements.begin(), elements.end());
    return {std::move(file), {}};
}

}  // namespace

Encoded encodeICNS(const Image& picture, double /*dpi*/) {
    const int edge = getIconSize(kTypeICNS, std::min(picture.pixelsWide(), picture.pixelsHigh()));
    ImagePtr icon = scaleImage(picture, edge);
    if (!icon) return {{}, "ICNS: the image cannot be scaled"};
    return encodeIcon(*icon);
}

}  // namespace imagecodec
