// JPEG 2000 through openjpeg. openjpeg neither reads nor writes the JP2
// resolution boxes, so this file walks the JP2 boxes itself for that: the
// capture and display resolution boxes ('resc' and 'resd', inside 'res '
// inside the header box 'jp2h').
// Files are written lossless (reversible 5/3 wavelet): label pictures are
// sharp-edged and exports must not blur them.

#include "platform/ImageCodecs.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace imagecodec::loadable {
namespace {

// This is a complete 12-byte box whose first four bytes hold its own length. decodeJPEG2000
// compares all 12 bytes and treats any other start as a bare codestream.
constexpr std::uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

// Joins four bytes with the most significant first. It checks no bounds, so the caller must know
// that p[0] to p[3] exist.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

// All offsets count from the start of the file, also for nested boxes, so a box found at one level
// can be passed straight to boxes() for the next. A listed box has start < content <= end. The
// fifth byte of `type` stays zero and ends the string.
struct Box {
    std::size_t start = 0;    // offset of the box header
    std::size_t content = 0;  // offset of the contents
    std::size_t end = 0;      // offset after the box
    char type[5] = {};
};

// The boxes between `from` and `to`; stops at the first malformed one.
std::vector<Box> boxes(ByteSpan data, std::size_t from, std::size_t to) {
    std::vector<Box> list;
    std::size_t at = from;
    // A box needs at least 8 bytes, 4 for the length and 4 for the type; a shorter remainder is
    // ignored.
    while (at + 8 <= to) {
        Box box;
        box.start = at;
        std::uint64_t length = be32(&data[at]);
        std::memcpy(box.type, &data[at + 4], 4);
        box.content = at + 8;
        // Length 1 means that the real length follows the type as a 64-bit number, which makes the
        // header 16 bytes long. Length 0 means that the box runs to the end of the enclosing
        // range.
        if (length == 1) {
            if (at + 16 > to) break;
            length = std::uint64_t(be32(&data[at + 8])) << 32 | be32(&data[at + 12]);
            box.content = at + 16;
        } else if (length == 0) {
            length = to - at;
        }
        // The length counts the box's own header, so a value of 5 with an 8-byte header is
        // malformed. Requiring at least the header also moves `at` forward on each round, so the
        // loop ends. Comparing with `to - at` avoids adding a huge 64-bit length to `at`, which
        // could overflow.
        if (length < box.content - at || length > to - at) break;
        box.end = at + std::size_t(length);
        list.push_back(box);
        at = box.end;
    }
    return list;
}

// Returns the first match at this level, without looking inside boxes. The pointer refers into
// `list`, so the list must outlive it; a temporary list would leave it dangling.
const Box* find(const std::vector<Box>& list, const char* type) {
    for (const Box& b : list)
        if (std::memcmp(b.type, type, 4) == 0) return &b;
    return nullptr;
}

// Resolution of a JP2 file from its resolution box, in dpi; 0 when absent.
// The box stores grid points per metre as (N / D) x 10^E for each axis.
void readResolutionBox(ByteSpan data, double& dpiX, double& dpiY) {
    // Walks down one level at a time: the file, then 'jp2h', then 'res '. Every early return
    // leaves dpiX and dpiY as they were, so the caller has to preset them to 0.
    const auto top = boxes(data, 0, data.size());
    const Box* header = find(top, "jp2h");
    if (!header) return;
    const auto inHeader = boxes(data, header->content, header->end);
    const Box* res = find(inHeader, "res ");
    if (!res) return;
    const auto inRes = boxes(data, res->content, res->end);
    const Box* r = find(inRes, "resc");
    // The display resolution is used when there is no capture resolution box. A capture box that
    // is present but too short gives no resolution at all.
    if (!r) r = find(inRes, "resd");
    // The contents take 10 bytes: four 16-bit numbers and two exponent bytes.
    if (!r || r->end - r->content < 10) return;
    const std::uint8_t* p = &data[r->content];
    // A zero denominator gives 0 instead of a division by zero, and the check for positive values
    // below then drops the resolution.
    auto value = [](int n, int d, int e) { return d ? double(n) / d * std::pow(10.0, e) : 0.0; };
    // The vertical axis comes first in the box. The exponent is a signed byte, so 0xFE means -2.
    // For 300 dpi as written by resolutionBox, 30000 / 254 x 10^2 gives about 11811 points per
    // metre.
    const double vertical = value(p[0] << 8 | p[1], p[2] << 8 | p[3], std::int8_t(p[8]));
    const double horizontal = value(p[4] << 8 | p[5], p[6] << 8 | p[7], std::int8_t(p[9]));
    // Both axes must be positive, so the caller gets either two values or none.
    if (vertical > 0 && horizontal > 0) {
        dpiX = dpiFromPixelsPerMetre(horizontal);
        dpiY = dpiFromPixelsPerMetre(vertical);
    }
}

// A 'res ' box holding `dpi` on both axes twice: as the capture resolution
// ('resc', the picture's own grid) and as the display resolution ('resd', the
// size it is meant to be shown and printed at). Readers differ in which one
// they show, and for an exported label both are the chosen resolution.
// Points per metre = dpi x 10^4 / 254 = (dpi x 10^(4-E) / 254) x 10^E, with E
// chosen so that the numerator fits in 16 bits.
Bytes resolutionBox(double dpi) {
    int exponent = 2;
    // With exponent 2 the numerator is dpi x 100, so 300 dpi gives 30000. For 1200 dpi the value
    // 120000 is too large for 16 bits and becomes 12000 with exponent 3.
    double numerator = dpi * 100;
    while (numerator > 65535 && exponent < 8) ++exponent, numerator /= 10;
    // The loop stops at exponent 8 even if the numerator is still too large, so the limit keeps
    // the conversion to 16 bits from wrapping.
    const auto n = std::uint16_t(std::lround(std::min(65535.0, numerator)));
    // An inner box has an 8-byte header and 10 bytes of contents. The outer box is therefore 8 + 2
    // x 18 = 44 bytes.
    constexpr std::size_t kInnerSize = 18;
    Bytes box(8 + 2 * kInnerSize, 0);
    putBe32(&box[0], std::uint32_t(box.size()));
    std::memcpy(&box[4], "res ", 4);
    for (const char* type : {"resc", "resd"}) {
        // The fourth letter of the type selects the place: 'resc' starts at offset 8 and 'resd'
        // right after it at offset 26.
        std::uint8_t* inner = &box[type[3] == 'c' ? 8 : 8 + kInnerSize];
        putBe32(inner, kInnerSize);
        std::memcpy(inner + 4, type, 4);
        for (int axis = 0; axis < 2; ++axis) {  // vertical, then horizontal
            inner[8 + axis * 4] = std::uint8_t(n >> 8), inner[9 + axis * 4] = std::uint8_t(n);
            // The denominator 254 fits in the low byte, so the high byte is 0.
            inner[10 + axis * 4] = 0, inner[11 + axis * 4] = 254;
        }
        inner[16] = inner[17] = std::uint8_t(exponent);
    }
    return box;
}

// Adds the resolution box to the header box of a JP2 file written by openjpeg;
// for CMYK also states the enumerated colour space 12 (CMYK) in the 'colr' box.
bool finishJp2(Bytes& file, double dpi, bool cmyk) {
    // The lists hold offsets into `file`, which stay right until bytes are inserted. The colour
    // space is therefore patched first, in place, and the insertion comes last.
    const auto top = boxes(file, 0, file.size());
    const Box* header = find(top, "jp2h");
    // The new length is written into the 32-bit field at the start of the box, so a header box
    // with the 64-bit length form is refused.
    if (!header || header->content != header->start + 8) return false;
    if (cmyk) {
        const auto inHeader = boxes(file, header->content, header->end);
        const Box* colr = find(inHeader, "colr");
        // The contents start with a method byte, a precedence byte and an approximation byte,
        // followed by the 4-byte enumerated colour space, 7 bytes in all. Method 1 says that the
        // enumerated number is present; with another method those bytes would mean something else.
        if (!colr || colr->end - colr->content < 7 || file[colr->content] != 1) return false;
        putBe32(&file[colr->content + 3], 12);
    }
    // A dpi of 0 or less writes no resolution box, and the file is still accepted.
    if (dpi > 0) {
        const Bytes res = resolutionBox(dpi);
        const std::size_t headerStart = header->start, headerEnd = header->end;
        // Inserting at the end of the header box makes 'res ' its last child. Later boxes move
        // back by 44 bytes, which does not upset them because boxes state lengths, not positions.
        file.insert(file.begin() + long(headerEnd), res.begin(), res.end());
        // The header box has to count its new child, or a reader would take 'res ' for a top-level
        // box. A header of 45 bytes becomes one of 89.
        putBe32(&file[headerStart], std::uint32_t(headerEnd - headerStart + res.size()));
    }
    return true;
}

// Refers to the caller's bytes without owning them. The read, skip and seek callbacks keep pos <=
// data.size(), so `data.size() - pos` cannot wrap below zero.
struct ReadStream {
    ByteSpan data;
    std::size_t pos = 0;
};

OPJ_SIZE_T streamRead(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<ReadStream*>(user);
    const std::size_t count = std::min<std::size_t>(n, s->data.size() - s->pos);
    // openjpeg takes -1, not 0, as the end of the stream.
    if (count == 0) return OPJ_SIZE_T(-1);
    std::memcpy(buffer, s->data.data() + s->pos, count);
    s->pos += count;
    return count;
}

// Moves by up to n bytes in either direction, stops at the ends of the data and returns the
// distance really moved. With 30 bytes left, a skip of 100 moves 30 and returns 30.
OPJ_OFF_T streamSkipRead(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<ReadStream*>(user);
    if (n < 0) {
        const std::size_t back = std::min<std::size_t>(std::size_t(-n), s->pos);
        s->pos -= back;
        return -OPJ_OFF_T(back);
    }
    const std::size_t fwd = std::min<std::size_t>(std::size_t(n), s->data.size() - s->pos);
    s->pos += fwd;
    return OPJ_OFF_T(fwd);
}

// A position equal to the size is allowed and means the end; a position outside the data is
// refused and leaves `pos` unchanged.
OPJ_BOOL streamSeekRead(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<ReadStream*>(user);
    if (n < 0 || std::size_t(n) > s->data.size()) return OPJ_FALSE;
    s->pos = std::size_t(n);
    return OPJ_TRUE;
}

// `pos` can lie before the end of `out`, because openjpeg goes back to fill in box lengths once it
// knows them. The callbacks grow the buffer but do not shorten it.
struct WriteStream {
    Bytes out;
    std::size_t pos = 0;
};

OPJ_SIZE_T streamWrite(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<WriteStream*>(user);
    // Grows only when the write passes the end, so overwriting earlier bytes keeps everything
    // after them.
    if (s->pos + n > s->out.size()) s->out.resize(s->pos + n);
    std::memcpy(s->out.data() + s->pos, buffer, n);
    s->pos += n;
    return n;
}

OPJ_OFF_T streamSkipWrite(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<WriteStream*>(user);
    // A skip back past the start fails and leaves the position alone. Without this check the
    // unsigned position would wrap to a huge value.
    if (n < 0 && std::size_t(-n) > s->pos) return -1;
    s->pos = std::size_t(OPJ_OFF_T(s->pos) + n);
    if (s->pos > s->out.size()) s->out.resize(s->pos);
    return n;
}

OPJ_BOOL streamSeekWrite(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<WriteStream*>(user);
    if (n < 0) return OPJ_FALSE;
    s->pos = std::size_t(n);
    // A seek beyond the end grows the buffer at once, so `pos` stays within `out`.
    if (s->pos > s->out.size()) s->out.resize(s->pos);
    return OPJ_TRUE;
}

// Keeps the first error, since later ones tend to be consequences of it. Trailing line ends and
// spaces are cut because the text is appended to a message. `user` must point to a string that
// lives as long as the codec may report.
void keepMessage(const char* msg, void* user) {
    auto* s = static_cast<std::string*>(user);
    if (s->empty() && msg) {
        *s = msg;
        while (!s->empty() && (s->back() == '\n' || s->back() == ' ')) s->pop_back();
    }
}
void ignoreMessage(const char*, void*) {}

// These deleters let the many early returns below release the openjpeg objects without clean-up
// code of their own.
struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using OpjImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// One component sample at image pixel (x, y), scaled to 8 bits.
int sample(const opj_image_comp_t& c, std::uint32_t x, std::uint32_t y) {
    // A component may be stored at a lower resolution: with dx = 2, pixel 5 reads column 2. The
    // upper limit repeats the last column where the division would run past it. The width and
    // height must not be 0, or `c.w - 1` would wrap; decodeJPEG2000 checks that beforehand.
    const std::uint32_t cx = std::min(c.w - 1, x / std::max(1u, c.dx));
    const std::uint32_t cy = std::min(c.h - 1, y / std::max(1u, c.dy));
    int v = c.data[std::size_t(cy) * c.w + cx];
    // Signed samples are centred on zero; adding half the range moves 8-bit values from -128..127
    // to 0..255.
    if (c.sgnd) v += 1 << (c.prec - 1);
    const int max = (1 << c.prec) - 1;
    v = std::clamp(v, 0, max);
    // Scales with rounding to the nearest value: a 12-bit 2048 gives (2048 x 255 + 2047) / 4095 =
    // 128. At 16 bits, the largest precision accepted, the product still fits in an int.
    return c.prec == 8 ? v : (v * 255 + max / 2) / max;
}

}  // namespace

ImageResult decodeJPEG2000(ByteSpan bytes) {
    const bool jp2 = bytes.size() >= 12 && std::memcmp(bytes.data(), kJp2Signature, 12) == 0;
    CodecPtr codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec) return {nullptr, "JPEG 2000: out of memory"};
    std::string error;
    opj_set_error_handler(codec.get(), keepMessage, &error);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(codec.get(), &params)) return {nullptr, "JPEG 2000: decoder set-up failed"};

    // Declared before the stream so that it outlives it; the stream keeps a pointer to it.
    ReadStream input{bytes};
    StreamPtr stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream) return {nullptr, "JPEG 2000: out of memory"};
    opj_stream_set_user_data(stream.get(), &input, nullptr);
    // openjpeg works out from this total how many bytes are left to read.
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_stream_set_read_function(stream.get(), streamRead);
    opj_stream_set_skip_function(stream.get(), streamSkipRead);
    opj_stream_set_seek_function(stream.get(), streamSeekRead);

    opj_image_t* raw = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &raw)) {
        // A failed header read can leave an image behind, and no smart pointer owns it yet.
        opj_image_destroy(raw);
        return {nullptr, "JPEG 2000: " + (error.empty() ? std::string("corrupt header") : error)};
    }
    // From here `header` owns the image and `raw` is just a shorter way to reach it.
    OpjImagePtr header(raw);
    // The corners lie on a reference grid that need not start at 0: x0 = 10 and x1 = 110 give a
    // width of 100. Widening to 64 bits first makes reversed corners give a negative size instead
    // of a huge unsigned one.
    const std::int64_t w = std::int64_t(raw->x1) - raw->x0, h = std::int64_t(raw->y1) - raw->y0;
    if (!imageSizeAllowed(w, h)) return {nullptr, "JPEG 2000: image too large"};
    if (raw->numcomps < 1 || raw->numcomps > 4) return {nullptr, "JPEG 2000: unsupported component count"};
    {
        // The decoder keeps every sample as a 32-bit number; with more than one
        // tile it decodes each into buffers of its own before copying it over
        // (a single tile's buffers become the picture's). The picture made of
        // the samples comes on top.
        std::uint64_t samples = 0;
        // The header already gives each component's size, so the need is known before opj_decode
        // allocates. Subsampled components count with their smaller size.
        for (OPJ_UINT32 i = 0; i < raw->numcomps; ++i) samples += std::uint64_t(raw->comps[i].w) * raw->comps[i].h;
        std::uint64_t tileSamples = 0;
        if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec.get())) {
            // The nominal tile size can exceed the picture, so the extra amount is capped at the
            // picture's own sample count.
            if (std::uint64_t(info->tw) * info->th > 1)
                tileSamples = std::min<std::uint64_t>(samples, std::uint64_t(info->tdx) * info->tdy * raw->numcomps);
            opj_destroy_cstr_info(&info);
        }
        // Four bytes for each 32-bit sample: 4000 x 3000 pixels in RGB with a single tile need 36
        // million samples, or 144 million bytes.
        const std::string refusal = decodeMemoryRefusal(w, h, 4, (samples + tileSamples) * 4);
        if (!refusal.empty()) return {nullptr, "JPEG 2000: " + refusal};
    }
    if (!opj_decode(codec.get(), stream.get(), raw) || !opj_end_decompress(codec.get(), stream.get()))
        return {nullptr, "JPEG 2000: " + (error.empty() ? std::string("corrupt data") : error)};
    // These checks establish what sample() relies on: data present, no zero size, and a precision
    // between 1 and 16 bits.
    for (OPJ_UINT32 i = 0; i < raw->numcomps; ++i) {
        const opj_image_comp_t& c = raw->comps[i];
        if (!c.data || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 16)
            return {nullptr, "JPEG 2000: unsupported component layout"};
    }

    ImagePtr image = Image::create(int(w), int(h));
    if (!image) return {nullptr, "JPEG 2000: out of memory"};
    if (jp2) {
        double dx = 0, dy = 0;
        readResolutionBox(bytes, dx, dy);
        // Both values are set together or not at all, so testing one is enough.
        if (dx > 0) image->setResolution(dx, dy);
    }
    const int n = int(raw->numcomps);
    const bool cmyk = raw->color_space == OPJ_CLRSPC_CMYK && n == 4;
    const bool sycc = raw->color_space == OPJ_CLRSPC_SYCC && n >= 3;
    int alphaIndex = -1;
    for (int i = 0; i < n; ++i)
        if (raw->comps[i].alpha) alphaIndex = i;
    // Without an alpha mark in the file, a second or fourth component is taken as alpha, except in
    // CMYK where the fourth is an ink. If several components are marked, the last one wins.
    if (alphaIndex < 0 && !cmyk && (n == 2 || n == 4)) alphaIndex = n - 1;
    const opj_image_comp_t* c = raw->comps;
    for (std::uint32_t y = 0; y < std::uint32_t(h); ++y) {
        for (std::uint32_t x = 0; x < std::uint32_t(w); ++x) {
            int r, g, b, a = 255;
            if (cmyk) {
                std::uint8_t ink[4];
                for (int i = 0; i < 4; ++i) ink[i] = std::uint8_t(sample(c[i], x, y));
                std::uint8_t rr, gg, bb;
                cmykToRgb8(ink, rr, gg, bb);
                r = rr, g = gg, b = bb;
            } else if (n >= 3) {
                r = sample(c[0], x, y), g = sample(c[1], x, y), b = sample(c[2], x, y);
                if (sycc) {
                    // ITU-R BT.601 full-range YCbCr, as JPEG 2000's sYCC defines.
                    const double Y = r, cb = g - 128.0, cr = b - 128.0;
                    // Y, cb and cr were copied out first because r, g and b are overwritten here.
                    // The limits matter for strong colours: Y = 128 with cr = 100 gives 268 for
                    // red, which becomes 255.
                    r = std::clamp(int(std::lround(Y + 1.402 * cr)), 0, 255);
                    g = std::clamp(int(std::lround(Y - 0.344136 * cb - 0.714136 * cr)), 0, 255);
                    b = std::clamp(int(std::lround(Y + 1.772 * cb)), 0, 255);
                }
            } else {
                r = g = b = sample(c[0], x, y);
            }
            if (alphaIndex >= 0) a = sample(c[alphaIndex], x, y);
            // The colour is passed with straight alpha, packed with alpha in the top byte, then
            // red, green and blue.
            image->setStraightPixel(int(x), int(y), std::uint32_t(a) << 24 | std::uint32_t(r) << 16 |
                                                        std::uint32_t(g) << 8 | std::uint32_t(b));
        }
    }
    return {image, {}};
}

namespace {

// `fill` gives the components of one pixel (as many as `components`).
template <typename Fill>
Encoded writeJp2(int w, int h, int components, OPJ_COLOR_SPACE space, bool alpha, double dpi, Fill fill) {
    std::vector<opj_image_cmptparm_t> parms(static_cast<std::size_t>(components));
    for (auto& p : parms) {
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(w);
        p.h = OPJ_UINT32(h);
        p.prec = 8;
        p.sgnd = 0;
    }
    OpjImagePtr image(opj_image_create(OPJ_UINT32(components), parms.data(), space));
    if (!image) return {{}, "JPEG 2000: out of memory"};
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(w);
    image->y1 = OPJ_UINT32(h);
    // Alpha is expected as the last component, so `fill` has to deliver it there.
    if (alpha) image->comps[components - 1].alpha = 1;
    // Four entries limit `components` to 4. The RGB fill writes all four even when three are used,
    // so the array must not shrink with the count.
    int px[4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            fill(x, y, px);
            for (int i = 0; i < components; ++i) image->comps[i].data[std::size_t(y) * w + x] = px[i];
        }

    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;  // lossless
    params.cp_disto_alloc = 1;
    params.irreversible = 0;
    // The multiple component transform mixes the first three components, which helps RGB to
    // compress. CMYK inks are stored separately, and alpha is left out of the mix.
    params.tcp_mct = (components >= 3 && space == OPJ_CLRSPC_SRGB) ? 1 : 0;
    // Each resolution level halves the picture; a small picture allows fewer.
    int levels = 1;
    while (levels < 6 && (std::min(w, h) >> levels) >= 1) ++levels;
    // The count includes full size, so 1 means no halving. A shorter side of 20 pixels gives 5
    // (20, 10, 5, 2, 1), and 32 or more gives the maximum of 6.
    params.numresolution = levels;

    // The JP2 container is required here because finishJp2 looks for its header box.
    CodecPtr codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) return {{}, "JPEG 2000: out of memory"};
    std::string error;
    opj_set_error_handler(codec.get(), keepMessage, &error);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    if (!opj_setup_encoder(codec.get(), &params, image.get()))
        return {{}, "JPEG 2000: " + (error.empty() ? std::string("encoder set-up failed") : error)};

    WriteStream output;
    StreamPtr stream(opj_stream_create(64 * 1024, OPJ_FALSE));
    if (!stream) return {{}, "JPEG 2000: out of memory"};
    opj_stream_set_user_data(stream.get(), &output, nullptr);
    opj_stream_set_write_function(stream.get(), streamWrite);
    opj_stream_set_skip_function(stream.get(), streamSkipWrite);
    opj_stream_set_seek_function(stream.get(), streamSeekWrite);
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()))
        return {{}, "JPEG 2000: " + (error.empty() ? std::string("encoding failed") : error)};
    // Once the stream is gone no callback can write to `output`, whose bytes are now shifted and
    // moved out.
    stream.reset();
    if (!finishJp2(output.out, dpi, space == OPJ_CLRSPC_CMYK)) return {{}, "JPEG 2000: unexpected file layout"};
    return {std::move(output.out), {}};
}

}  // namespace

Encoded encodeJPEG2000(const Image& image, double dpi) {
    // An opaque image is written with three components, so no alpha channel is stored for it.
    const bool alpha = !image.isOpaque();
    return writeJp2(image.pixelsWide(), image.pixelsHigh(), alpha ? 4 : 3, OPJ_CLRSPC_SRGB, alpha, dpi,
                    [&](int x, int y, int* px) {
                        const std::uint32_t p = image.straightPixel(x, y);
                        px[0] = int((p >> 16) & 255), px[1] = int((p >> 8) & 255), px[2] = int(p & 255);
                        px[3] = int(p >> 24);
                    });
}

// Passing the CMYK colour space also switches off the component transform and makes finishJp2
// state the colour space. The four inks are copied unchanged, with no alpha.
Encoded encodeJPEG2000(const CmykBitmap& image, double dpi) {
    return writeJp2(image.pixelsWide(), image.pixelsHigh(), 4, OPJ_CLRSPC_CMYK, false, dpi,
                    [&](int x, int y, int* px) {
                        const std::uint8_t* p = image.row(y) + 4 * x;
                        for (int i = 0; i < 4; ++i) px[i] = p[i];
                    });
}

}  // namespace imagecodec::loadable
