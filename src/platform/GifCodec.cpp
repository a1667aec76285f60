// GIF through giflib (first frame in, one frame out). GIF records no
// resolution: images read from it are 72 dpi and the writer ignores the dpi.

#include "platform/ImageCodecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace imagecodec {
namespace {

// A read cursor over bytes that the caller of decodeGIF owns. pos never passes data.size(),
// because gifRead clamps each step; decodeGIF also reads pos to learn how much of the file giflib
// has consumed.
struct GifInput {
    ByteSpan data;
    std::size_t pos = 0;
};

// Copies what is left, up to n bytes, and returns the number copied. A short count is how giflib
// learns that the data has ended: with 10 bytes, pos 8 and n 5 it copies 2, moves pos to 10 and
// returns 2. The subtraction cannot wrap while pos stays within the data.
int gifRead(GifFileType* gif, GifByteType* buf, int n) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (n < 0) return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(n), in->data.size() - in->pos);
    std::memcpy(buf, in->data.data() + in->pos, count);
    in->pos += count;
    return int(count);
}

// Returns n because giflib takes a smaller count as a failed write.
int gifWrite(GifFileType* gif, const GifByteType* buf, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), buf, buf + n);
    return n;
}

// Closes the decoder on every return path of decodeGIF. It is declared after the GifInput there,
// so it is destroyed first, while the input that UserData points to still exists. Colour tables
// reached through gif end with it.
struct GifReader {
    GifFileType* gif = nullptr;
    ~GifReader() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// GifErrorString gives null for a code it does not know, and a std::string must not be built from
// null.
std::string gifMessage(int code) {
    const char* m = GifErrorString(code);
    return m ? m : "corrupt GIF data";
}

}  // namespace

// Walks the records in file order until the first image descriptor, remembering the transparent
// index of a graphics control extension met on the way. Size, colour table, data length and memory
// are all checked before the picture is allocated. A read error at any point, even in the last
// row, returns a message and no picture.
ImageResult decodeGIF(ByteSpan bytes) {
    GifInput input{bytes};
    int err = 0;
    GifReader reader;
    reader.gif = DGifOpen(&input, gifRead, &err);
    GifFileType* gif = reader.gif;
    if (!gif) return {nullptr, "GIF: " + gifMessage(err)};

    // NO_TRANSPARENT_COLOR is -1, which no pixel index from 0 to 255 can equal, so without a
    // control extension no index is treated as transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return {nullptr, "GIF: " + gifMessage(gif->Error)};
        if (type == TERMINATE_RECORD_TYPE) return {nullptr, "GIF: no image in file"};
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return {nullptr, "GIF: " + gifMessage(gif->Error)};
            // ext[0] holds the length of the sub-block and its payload starts at ext + 1; a
            // control block needs four payload bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
            }
            // The remaining sub-blocks must be read up to the terminator, where giflib sets ext to
            // null; otherwise the next record type would be read from the middle of this
            // extension.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return {nullptr, "GIF: " + gifMessage(gif->Error)};
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return {nullptr, "GIF: " + gifMessage(gif->Error)};
        const GifImageDesc& d = gif->Image;
        if (!imageSizeAllowed(d.Width, d.Height) || d.Left < 0 || d.Top < 0)
            return {nullptr, "GIF: image too large"};
        // The picture is the logical screen; a first frame that lies outside it
        // (a broken screen size) widens it.
        const long sw = std::max<long>(gif->SWidth, long(d.Left) + d.Width);
        // For example, a 100 x 50 screen with an 80 x 40 frame at left 10, top 20 stays 100 wide
        // but becomes 60 high.
        const long sh = std::max<long>(gif->SHeight, long(d.Top) + d.Height);
        // The frame passed this check above, but its offset or a larger screen can still push the
        // whole picture over the limits.
        if (!imageSizeAllowed(sw, sh)) return {nullptr, "GIF: image too large"};
        // A colour table of the frame's own takes precedence over the one shared by the file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) return {nullptr, "GIF: no colour table"};
        // LZW codes are at least 3 bits and stand for at most 4096 pixels each:
        // a frame needs one byte of data for every 10923 of its pixels. A file
        // too short for its frame is refused before its picture is made.
        constexpr std::uint64_t kMostPixelsPerByte = 4096 * 8 / 3;
        // giflib has already read the headers and colour tables through gifRead, so only the bytes
        // after them count as pixel data.
        const std::uint64_t dataLeft = bytes.size() - std::min(bytes.size(), input.pos);
        // The constant is 10922 after integer division. A frame of 1000 x 1000 pixels therefore
        // needs 92 bytes left: 91 x 10922 is 993,902, which is too few.
        if (std::uint64_t(d.Width) * std::uint64_t(d.Height) > dataLeft * kMostPixelsPerByte)
            return {nullptr, "GIF: the file is too short for a picture of " + std::to_string(d.Width) + " x " +
                                 std::to_string(d.Height) + " pixels"};
        // The picture, and one line of indexes.
        const std::string refusal = decodeMemoryRefusal(sw, sh, 4, std::uint64_t(d.Width));
        if (!refusal.empty()) return {nullptr, "GIF: " + refusal};

        ImagePtr image = Image::create(int(sw), int(sh));
        if (!image) return {nullptr, "GIF: out of memory"};
        std::vector<GifPixelType> line(std::size_t(d.Width));
        // order[i] is the picture row for the i-th line in the file, so the decoding loop is the
        // same for interlaced and plain frames.
        std::vector<int> order(std::size_t(d.Height));
        if (d.Interlace) {
            // The four passes of interlaced GIF: rows 0, 4, 2, 1 apart by 8, 8, 4, 2.
            static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            // The passes visit each row exactly once, so order is filled completely. With a height
            // of 10 they give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            std::size_t i = 0;
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < d.Height; y += step[pass]) order[i++] = y;
        } else {
            for (int y = 0; y < d.Height; ++y) order[std::size_t(y)] = y;
        }
        for (int i = 0; i < d.Height; ++i) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                return {nullptr, "GIF: " + gifMessage(gif->Error)};
            // The offsets stay inside the bitmap because sw and sh were widened to contain the
            // frame.
            std::uint32_t* out = image->row(d.Top + order[std::size_t(i)]) + d.Left;
            for (int x = 0; x < d.Width; ++x) {
                const int index = line[std::size_t(x)];
                // An index beyond the colour table has no colour to look up, so it is skipped like
                // the transparent one and keeps the zero the bitmap was created with.
                if (index == transparent || index >= map->ColorCount) continue;  // stays transparent
                const GifColorType& c = map->Colors[index];
                // With alpha 255 the premultiplied and straight forms are equal, so the colour is
                // stored directly.
                out[x] = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
            }
        }
        return {image, {}};
    }
}

namespace {

// A palette of at most `limit` colours for the opaque pixels. Pictures with few
// colours (barcodes, labels) keep them exactly; others go through median cut
// on a 5-5-5 histogram.
struct Palette {
    std::vector<std::uint32_t> colours;  // 0xRRGGBB
    // Consulted only while binToIndex is empty. After an overflow it still holds the first colours
    // met, whose indexes no longer match colours.
    std::unordered_map<std::uint32_t, int> exact;
    std::vector<int> binToIndex;         // median-cut lookup, 32768 bins, -1 = not yet mapped

    // Returns the index in colours for an opaque pixel. In exact mode an unknown colour makes at()
    // throw, so callers may pass only colours that buildPalette counted.
    int indexOf(std::uint32_t rgb) {
        if (binToIndex.empty()) return exact.at(rgb);
        // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, hence bin 31 x
        // 1024 + 16 x 32 + 8 = 32264.
        const int bin = int(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
        int& slot = binToIndex[std::size_t(bin)];
        // The first colour that falls in a bin picks the nearest palette entry for the whole bin,
        // so the palette is searched at most once per bin. On equal distance the lower index wins.
        if (slot < 0) {
            const int r = int((rgb >> 16) & 255), g = int((rgb >> 8) & 255), b = int(rgb & 255);
            long best = -1;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const int dr = r - int((colours[i] >> 16) & 255), dg = g - int((colours[i] >> 8) & 255),
                          db = b - int(colours[i] & 255);
                const long dist = long(dr) * dr + long(dg) * dg + long(db) * db;
                if (best < 0 || dist < best) best = dist, slot = int(i);
            }
        }
        return slot;
    }
};

// A group of histogram bins that will become one palette colour; count is the sum of the pixels in
// those bins and must be kept in step when a box is split.
struct Box {
    std::vector<int> bins;
    long count = 0;
};

// Collects exact colours and the histogram in a single pass, and uses the histogram only if more
// than limit distinct colours turn up. With no opaque pixel the palette comes back empty.
Palette buildPalette(const Image& image, int limit) {
    Palette p;
    bool overflow = false;
    std::vector<long> histogram(32768, 0);
    for (int y = 0; y < image.pixelsHigh(); ++y)
        for (int x = 0; x < image.pixelsWide(); ++x) {
            const std::uint32_t s = image.straightPixel(x, y);
            // encodeGIF applies the same threshold when it writes, which is what keeps exact
            // lookups from missing.
            if ((s >> 24) < 128) continue;
            const std::uint32_t rgb = s & 0xFFFFFF;
            ++histogram[std::size_t(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31))];
            if (!overflow && !p.exact.count(rgb)) {
                // Only the first colour beyond the limit sets this; the histogram goes on
                // counting, since median cut needs all the opaque pixels.
                if (int(p.exact.size()) >= limit) overflow = true;
                else {
                    p.exact.emplace(rgb, int(p.colours.size()));
                    p.colours.push_back(rgb);
                }
            }
        }
    if (!overflow) return p;

    auto channel = [](int bin, int c) { return c == 0 ? (bin >> 10) & 31 : c == 1 ? (bin >> 5) & 31 : bin & 31; };
    std::vector<Box> boxes(1);
    for (int bin = 0; bin < 32768; ++bin)
        if (histogram[std::size_t(bin)]) boxes[0].bins.push_back(bin), boxes[0].count += histogram[std::size_t(bin)];
    while (int(boxes.size()) < limit) {
        // Split the most populous box that still holds more than one bin,
        // along its widest channel, at the median pixel.
        int pick = -1;
        for (int i = 0; i < int(boxes.size()); ++i)
            if (boxes[std::size_t(i)].bins.size() > 1 && (pick < 0 || boxes[std::size_t(i)].count > boxes[std::size_t(pick)].count))
                pick = i;
        // Every box is down to one bin, so the palette ends up smaller than limit: 300 colours
        // sharing 40 bins give 40 entries.
        if (pick < 0) break;
        Box& box = boxes[std::size_t(pick)];
        // Starting at -1 makes red the first choice; on a tie the earlier channel stays.
        int widest = 0, widestRange = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 31, hi = 0;
            for (int bin : box.bins) lo = std::min(lo, channel(bin, c)), hi = std::max(hi, channel(bin, c));
            if (hi - lo > widestRange) widestRange = hi - lo, widest = c;
        }
        std::sort(box.bins.begin(), box.bins.end(),
                  [&](int a, int b) { return channel(a, widest) < channel(b, widest); });
        long seen = 0;
        // The cut lies between 1 and size - 1, so neither half is empty, and seen is the pixel
        // count of the first cut bins. Bin counts 2, 3, 4, 1 stop at seen = 5 of 10 and split two
        // and two.
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.bins.size(); ++i) {
            seen += histogram[std::size_t(box.bins[i])];
            cut = i + 1;
            if (seen * 2 >= box.count) break;
        }
        Box other;
        other.bins.assign(box.bins.begin() + long(cut), box.bins.end());
        box.bins.resize(cut);
        other.count = box.count - seen;
        // The counts must be settled before the push_back, which may move the vector's storage and
        // leave box dangling.
        box.count = seen;
        boxes.push_back(std::move(other));
    }
    p.colours.clear();
    for (const Box& box : boxes) {
        // The colour is the pixel-weighted mean of the bin centres, which run from 4 to 252. Three
        // pixels in red bin 10 and one in bin 11 give (3 x 84 + 92) / 4 = 86.
        double r = 0, g = 0, b = 0;
        for (int bin : box.bins) {
            const double n = double(histogram[std::size_t(bin)]);
            r += n * (channel(bin, 0) * 8 + 4), g += n * (channel(bin, 1) * 8 + 4), b += n * (channel(bin, 2) * 8 + 4);
        }
        const double n = std::max<double>(1, double(box.count));
        p.colours.push_back(std::uint32_t(std::lround(r / n)) << 16 | std::uint32_t(std::lround(g / n)) << 8 |
                            std::uint32_t(std::lround(b / n)));
    }
    // A filled table is what switches indexOf from exact lookup to nearest colour.
    p.binToIndex.assign(32768, -1);
    return p;
}

}  // namespace

// Decides on transparency first, because that sets how many colours the palette may hold, then
// writes screen, control extension, image descriptor and rows in the order the format requires.
Encoded encodeGIF(const Image& image, double /*dpi*/) {
    const int w = image.pixelsWide(), h = image.pixelsHigh();
    if (w > 65535 || h > 65535) return {{}, "GIF: image too large"};
    // GIF has one transparent index and no partial transparency: pixels at
    // least half covered are drawn, the others are transparent.
    bool hasTransparent = false;
    for (int y = 0; y < h && !hasTransparent; ++y)
        for (int x = 0; x < w; ++x)
            if ((image.pixel(x, y) >> 24) < 128) {
                hasTransparent = true;
                break;
            }
    // One of the 256 indexes a byte can hold is kept back for transparent pixels; it becomes the
    // entry right after the last colour.
    Palette palette = buildPalette(image, hasTransparent ? 255 : 256);
    const int transparentIndex = hasTransparent ? int(palette.colours.size()) : NO_TRANSPARENT_COLOR;
    const int used = int(palette.colours.size()) + (hasTransparent ? 1 : 0);
    // Colour tables have a power-of-two size. Five colours plus transparency make 6 used entries,
    // so 3 bits and a table of 8.
    const int bits = std::max(1, GifBitSize(std::max(used, 2)));

    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &err);
    if (!gif) return {{}, "GIF: " + gifMessage(err)};
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        EGifCloseFile(gif, &err);
        return {{}, "GIF: out of memory"};
    }
    for (int i = 0; i < map->ColorCount; ++i) {
        // Padding entries and the transparent one are black.
        const std::uint32_t c = i < int(palette.colours.size()) ? palette.colours[std::size_t(i)] : 0;
        map->Colors[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    // The message is taken before the close, which frees g. The map is freed here as well because
    // giflib works on its own copy.
    auto fail = [&](GifFileType* g) {
        const std::string message = "GIF: " + gifMessage(g->Error);
        GifFreeMapObject(map);
        EGifCloseFile(g, &err);
        return Encoded{{}, message};
    };
    // Selects GIF89a, the version that has the graphics control extension. It must come before the
    // screen descriptor, since that call writes the version header.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_ERROR) return fail(gif);
    // The extension applies to the image that follows it, so it has to precede the image
    // descriptor.
    if (hasTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_ERROR) return fail(gif);
    }
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) return fail(gif);
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = image.straightPixel(x, y);
            line[std::size_t(x)] =
                GifPixelType((s >> 24) < 128 ? transparentIndex : palette.indexOf(s & 0xFFFFFF));
        }
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) return fail(gif);
    }
    GifFreeMapObject(map);
    // Closing writes the end of the file through gifWrite, so out is complete only after this
    // succeeds.
    if (EGifCloseFile(gif, &err) == GIF_ERROR) return {{}, "GIF: " + gifMessage(err)};
    return {std::move(out), {}};
}

}  // namespace imagecodec
