// The output side of the drawing context: vector files and streams (PDF,
// PostScript, EPS), pages, and the pixels and PNG bytes of image surfaces.

#include "platform/DrawingContext.h"
#include "platform/DrawingContextInternal.h"
#include "platform/ImageCodecs.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <charconv>
#include <cmath>
#include <cstring>

// Cairo gives EPS files the bounding box of the ink; placed figures need the
// whole page, margins included. The DSC comments that carry it are rewritten
// line by line as the file streams through: "%%BoundingBox:" and
// "%%PageBoundingBox:" get the page rounded up to whole points, and a
// "%%HiResBoundingBox:" with the exact page is put in the header (or replaces
// the one there). A line is held only until its end; a line longer than any
// such comment streams through as it is.
struct DrawingContext::Sink::EpsFilter {
    // Checked only when a chunk ends in mid-line. A longer line that arrives together with its
    // newline is still handled whole by finishLine().
    static constexpr std::size_t kLongestComment = 256;
    Sink& sink;
    std::string line;
    bool passing = false;     // inside a line too long to be a comment we rewrite
    bool inHeader = true;     // before "%%EndComments"
    // Set only by a box line that carries values. A header that defers its box with "(atend)"
    // leaves this false and gets no exact box inserted.
    bool headerHasBox = false;
    bool headerHasHiRes = false;

    explicit EpsFilter(Sink& owner) : sink(owner) {}

    static std::string fixed6(double v) {
        // A decimal point whatever the locale says.
        char text[48];
        // The buffer is ample for page sizes: 595.276 becomes "595.276000". A number too long for
        // it makes to_chars report an error, and "0" is written.
        const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
        return error == std::errc() ? std::string(text, end) : std::string("0");
    }
    std::string box() const {
        // Taking off 1e-9 before rounding up keeps floating-point noise from adding a point:
        // 595.276 gives 596, while 612.0000000001 stays 612.
        return "0 0 " + std::to_string(static_cast<int>(std::ceil(sink.page.width - 1e-9))) + " " +
               std::to_string(static_cast<int>(std::ceil(sink.page.height - 1e-9)));
    }
    std::string hiResBox() const { return "0 0 " + fixed6(sink.page.width) + " " + fixed6(sink.page.height); }

    bool put(std::string_view text) {
        return sink.emit(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }

    // One whole line, its end of line included when it had one.
    bool finishLine() {
        // text, body and eol are views into line, so line must stay unchanged until out has been
        // built. That is why it is cleared only just before put().
        std::string_view text(line);
        // feed() splits at '\n' alone, so a '\r' before it is still here. Stopping at either
        // character keeps a "\r\n" ending intact in the rewritten line. A last line without an
        // ending gets "\n" if it is rewritten.
        std::size_t bodyEnd = text.find_first_of("\r\n");
        std::string_view body = text.substr(0, bodyEnd);
        std::string_view eol = bodyEnd == std::string_view::npos ? std::string_view("\n") : text.substr(bodyEnd);
        auto rewritten = [&](std::string_view key, const std::string& value) {
            return std::string(key) + " " + value + std::string(eol);
        };
        std::string out;
        // "(atend)" says that the value follows in the trailer. Such a line passes unchanged, and
        // the trailer's own line is rewritten when it comes, because the box tests below do not
        // depend on inHeader.
        bool replace = body.find("(atend)") == std::string_view::npos;
        if (body.starts_with("%%BoundingBox:") && replace) {
            out = rewritten("%%BoundingBox:", box());
            if (inHeader) headerHasBox = true;
        } else if (body.starts_with("%%HiResBoundingBox:") && replace) {
            out = rewritten("%%HiResBoundingBox:", hiResBox());
            if (inHeader) headerHasHiRes = true;
        } else if (body.starts_with("%%PageBoundingBox:") && replace) {
            out = rewritten("%%PageBoundingBox:", box());
        } else if (inHeader && body.starts_with("%%EndComments")) {
            // Closing the header here makes the insertion happen at most once, even if a later
            // "%%EndComments" streams through. The added line goes out ahead of this one, so it
            // still belongs to the header.
            inHeader = false;
            // The exact page size, for pages of fractional points.
            if (headerHasBox && !headerHasHiRes) out = "%%HiResBoundingBox: " + hiResBox() + std::string(eol);
            out += line;
        } else {
            out = line;
        }
        line.clear();
        return put(out);
    }

    // Chunks may break anywhere, so line and passing carry the state from one call to the next. A
    // comment split over two calls is joined before it is examined.
    bool feed(const unsigned char* data, std::size_t length) {
        const char* p = reinterpret_cast<const char*>(data);
        std::size_t i = 0;
        while (i < length) {
            const void* newline = std::memchr(p + i, '\n', length - i);
            // end lies one past the newline, so the ending stays with its line: "ab\ncd" is taken
            // as bytes 0 to 3, then 3 to 5, and "cd" waits for the next call.
            const std::size_t end = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - p) + 1 : length;
            if (passing) {
                if (!put(std::string_view(p + i, end - i))) return false;
                if (newline) passing = false;
            } else {
                line.append(p + i, end - i);
                if (newline) {
                    if (!finishLine()) return false;
                } else if (line.size() > kLongestComment) {
                    // What was held so far goes out first. The rest of the line then passes
                    // straight through until its newline, which keeps the bytes in order.
                    if (!put(line)) return false;
                    line.clear();
                    passing = true;
                }
            }
            i = end;
        }
        return true;
    }

    // Delivers a last line that had no newline. After an overlong line nothing is held, so there
    // is nothing to do.
    bool end() { return line.empty() || finishLine(); }
};

// Constructor and destructor are defined here because the header only declares EpsFilter, and
// unique_ptr needs the complete type to delete it.
DrawingContext::Sink::Sink() = default;
DrawingContext::Sink::~Sink() = default;

bool DrawingContext::Sink::open(const std::string& target) {
    // Exports of a sequence write many files: no flush to disk for each.
    return file.open(target, FileReplaceOptions{.flush = false});
}

bool DrawingContext::Sink::emit(const unsigned char* data, std::size_t length) {
    // A failure sticks: after one refused write no more bytes are passed on, so the output never
    // continues after a gap.
    if (failed) return false;
    // An open file takes precedence over the function. With neither, the bytes are dropped and the
    // call counts as a success.
    if (file.isOpen()) failed = !file.write(std::span<const std::uint8_t>(data, length));
    else if (out) failed = !out(data, length);
    return !failed;
}

// The error status returned here puts the Cairo surface into an error state, which finish() sees
// when it checks the surface.
cairo_status_t DrawingContext::Sink::write(void* closure, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<Sink*>(closure);
    if (s->eps) {
        if (!s->epsFilter) s->epsFilter = std::make_unique<EpsFilter>(*s);
        return s->epsFilter->feed(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }
    return s->emit(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool DrawingContext::Sink::close() {
    // The filter's last line has to go out before the file is committed, or it would be missing.
    // After a failure it is dropped along with the rest.
    if (epsFilter && !failed) failed = !epsFilter->end();
    epsFilter.reset();
    if (file.isOpen()) {
        if (failed) file.discard();
        else failed = !file.commit();
    }
    return !failed;
}

std::unique_ptr<DrawingContext> DrawingContext::forVector(SurfaceKind kind, std::unique_ptr<Sink> sink, SizeF page) {
    // Set before the surface exists, because write() looks at eps to decide whether bytes go
    // through the filter, and the filter takes its boxes from page.
    sink->eps = kind == SurfaceKind::EPS;
    sink->page = page;
    // Cairo refuses pages without area; such a request from a damaged format gets a point.
    double w = std::isfinite(page.width) && page.width > 0 ? page.width : 1;
    // Each side is replaced on its own, so 0 by 200 becomes 1 by 200. Only the surface gets the
    // substitute; _pageSize and the sink keep the size as requested.
    double h = std::isfinite(page.height) && page.height > 0 ? page.height : 1;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = kind;
    ctx->_pageSize = page;
    ctx->_outputMode = OutputMode::Vector;
    // Cairo keeps the raw Sink pointer. It stays valid when sink is moved into the context below,
    // since only the ownership moves, but the sink must live as long as the surface can still
    // write.
    ctx->_surface = kind == SurfaceKind::PDF ? cairo_pdf_surface_create_for_stream(&Sink::write, sink.get(), w, h)
                                             : cairo_ps_surface_create_for_stream(&Sink::write, sink.get(), w, h);
    // EPS is a PostScript surface with a flag, which has to be set before anything is drawn on the
    // page.
    if (kind == SurfaceKind::EPS) cairo_ps_surface_set_eps(ctx->_surface, 1);
    ctx->_sink = std::move(sink);
    ctx->_cr = cairo_create(ctx->_surface);
    return ctx->ok() ? std::move(ctx) : nullptr;
}

std::unique_ptr<DrawingContext> DrawingContext::forPDF(const std::string& path, SizeF page) {
    auto sink = std::make_unique<Sink>();
    if (!sink->open(path)) return nullptr;
    return forVector(SurfaceKind::PDF, std::move(sink), page);
}

std::unique_ptr<DrawingContext> DrawingContext::forPDF(WriteFunction out, SizeF page) {
    auto sink = std::make_unique<Sink>();
    sink->out = std::move(out);
    return forVector(SurfaceKind::PDF, std::move(sink), page);
}

std::unique_ptr<DrawingContext> DrawingContext::forPostScript(const std::string& path, SizeF page, bool eps) {
    auto sink = std::make_unique<Sink>();
    if (!sink->open(path)) return nullptr;
    return forVector(eps ? SurfaceKind::EPS : SurfaceKind::PostScript, std::move(sink), page);
}

std::unique_ptr<DrawingContext> DrawingContext::forPostScript(WriteFunction out, SizeF page, bool eps) {
    auto sink = std::make_unique<Sink>();
    sink->out = std::move(out);
    return forVector(eps ? SurfaceKind::EPS : SurfaceKind::PostScript, std::move(sink), page);
}

bool DrawingContext::showPage() {
    if (!ok()) return false;
    // Other kinds have no pages, so for them the call only reports the context's state.
    if (_kind == SurfaceKind::PDF || _kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS)
        cairo_show_page(_cr);
    return ok();
}

// Call it after showPage() and before drawing on the new page, as Cairo expects the size before
// the page has content. Image and external contexts ignore it.
void DrawingContext::setNextPageSize(SizeF size) {
    if (_kind == SurfaceKind::PDF) cairo_pdf_surface_set_size(_surface, size.width, size.height);
    else if (_kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS)
        cairo_ps_surface_set_size(_surface, size.width, size.height);
    else return;
    _pageSize = size;
    // Bounding-box lines filtered from now on use this size.
    if (_sink) _sink->page = size;
}

void DrawingContext::setDocumentInfo(const std::string& title, const std::string& creator, const std::string& author) {
    // DSC comments are single lines of printable text.
    auto oneLine = [](std::string v) {
        for (char& c : v)
            if (c == '\n' || c == '\r') c = ' ';
        // DSC lines may hold at most 255 characters. 200 bytes plus the 9 of "%%Title: " make 209,
        // which leaves room.
        if (v.size() > 200) v.resize(200);
        return v;
    };
    if (_kind == SurfaceKind::PDF) {
        if (!title.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        if (!creator.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
        if (!author.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_AUTHOR, author.c_str());
    } else if (_kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS) {
        if (!title.empty()) cairo_ps_surface_dsc_comment(_surface, ("%%Title: " + oneLine(title)).c_str());
        // The creator goes into "%%For:"; the author is written only to PDF.
        if (!creator.empty()) cairo_ps_surface_dsc_comment(_surface, ("%%For: " + oneLine(creator)).c_str());
    }
}

bool DrawingContext::finish() {
    // Only the first call closes anything. Later calls, and contexts that do not own their
    // cairo_t, just report the current state.
    if (_finished || !_ownsContext) return ok();
    _finished = true;
    bool good = ok();
    if (_surface) {
        // Finishing makes Cairo send its remaining bytes through Sink::write, so the sink may be
        // closed only afterwards. The status is read again because those last writes can fail too.
        cairo_surface_finish(_surface);
        good = good && cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS;
    }
    if (_sink) {
        // A surface that failed leaves no file behind: the old one stays intact.
        if (!good) _sink->failed = true;
        // close() stands first so that it runs even when good is already false. The other way
        // round, a failed file would be neither committed nor discarded here.
        good = _sink->close() && good;
    }
    return good;
}

std::vector<std::uint8_t> DrawingContext::pngData() {
    // The encoder reads the surface's pixels where they lie, the same encoder
    // exports use.
    const unsigned char* data = pixels();
    if (!data) return {};
    imagecodec::Encoded png =
        imagecodec::encodePNG(imagecodec::PixelRows{data, pixelWidth(), pixelHeight(), stride()}, _dpi);
    return png.ok() ? std::move(png.bytes) : std::vector<std::uint8_t>{};
}

bool DrawingContext::writePNG(const std::string& path) {
    auto data = pngData();
    // Empty data means there were no pixels or the encoder failed. Returning here leaves an
    // existing file at path untouched.
    if (data.empty()) return false;
    return writeFileAtomically(path, std::span<const std::uint8_t>(data), nullptr, FileReplaceOptions{.flush = false});
}

int DrawingContext::pixelWidth() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_width(_surface) : 0; }
int DrawingContext::pixelHeight() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_height(_surface) : 0; }
int DrawingContext::stride() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_stride(_surface) : 0; }

const unsigned char* DrawingContext::pixels() {
    if (_kind != SurfaceKind::Image) return nullptr;
    // Cairo may still hold pending drawing, and the flush brings it into memory. Call pixels()
    // again after further drawing instead of keeping the pointer.
    cairo_surface_flush(_surface);
    return cairo_image_surface_get_data(_surface);
}

ImagePtr DrawingContext::makeImage() {
    const unsigned char* data = pixels();
    if (!data) return nullptr;
    ImagePtr image = Image::create(pixelWidth(), pixelHeight(), _dpi);
    if (!image) return nullptr;
    // Four bytes per pixel. Rows are copied one by one because the two strides may differ, and the
    // padding at the row ends is left out.
    std::size_t rowBytes = static_cast<std::size_t>(pixelWidth()) * 4;
    for (int y = 0; y < pixelHeight(); ++y)
        std::memcpy(image->data() + static_cast<std::size_t>(y) * image->stride(), data + static_cast<std::size_t>(y) * stride(), rowBytes);
    return image;
}

std::vector<std::uint8_t> DrawingContext::greyscalePixels() {
    const unsigned char* data = pixels();
    if (!data) return {};
    int w = pixelWidth(), h = pixelHeight(), s = stride();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Each pixel is a native-endian 32-bit word with alpha in the top byte, then red, green
        // and blue.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * s);
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = row[x];
            // Premultiplied colour over white adds (255 − alpha) to each channel.
            int white = 255 - static_cast<int>(v >> 24);
            int r = static_cast<int>((v >> 16) & 0xff) + white, g = static_cast<int>((v >> 8) & 0xff) + white,
                b = static_cast<int>(v & 0xff) + white;
            // The weights add up to 1000, and the 500 rounds to nearest. Opaque red gives (299 *
            // 255 + 500) / 1000 = 76; black at alpha 128 becomes 127 in each channel and so 127. A
            // premultiplied channel is at most alpha, so the sum stays within 255.
            out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
        }
    }
    return out;
}

std::array<std::uint8_t, 4> DrawingContext::pixelAt(int x, int y) {
    const unsigned char* data = pixels();
    // A point outside the image, or a context without pixels, reads as transparent black, which
    // callers cannot tell from a fully transparent pixel.
    if (!data || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {0, 0, 0, 0};
    std::uint32_t v;
    std::memcpy(&v, data + y * stride() + x * 4, 4);
    std::uint8_t a = static_cast<std::uint8_t>(v >> 24);
    auto un = [&](std::uint32_t c) -> std::uint8_t {
        if (a == 0) return 0;
        // Undoes the premultiplication, rounded to nearest: channel 64 at alpha 128 gives (64 *
        // 255 + 64) / 128 = 128. The cap holds a channel larger than its alpha at 255, and alpha 0
        // is handled above to avoid dividing by zero.
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}
