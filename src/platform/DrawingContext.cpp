#include "platform/DrawingContext.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <unistd.h>

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Sets a two-colour gradient as the source: `from` at the start, `to` at the end.
void setGradientSource(cairo_t* cr, cairo_pattern_t* pattern, const Colour& from, const Colour& to, bool extend) {
    RGBA a = from.rgba(), b = to.rgba();
    cairo_pattern_add_color_stop_rgba(pattern, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, b.r, b.g, b.b, b.a);
    cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr, pattern);
}

cairo_fill_rule_t cairoFillRule(WindingRule rule) {
    return rule == WindingRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Cairo keeps coordinates in 24.8 fixed point; beyond that, or with NaN, a
// path from a damaged document is not drawn at all.
bool drawable(const BezierPath& path) {
    for (const auto& e : path.elements())
        for (int i = 0; i < e.pointCount(); ++i) {
            const PointF& p = e.points[static_cast<std::size_t>(i)];
            if (!(std::fabs(p.x) < 8e6) || !(std::fabs(p.y) < 8e6)) return false;
        }
    return true;
}

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Three box blurs approximate a Gaussian; the platform's blur radius is about
// two standard deviations.
void blurAlpha(unsigned char* data, int width, int height, int stride, double sigma) {
    if (sigma < 0.25 || width <= 0 || height <= 0) return;
    // Box width for three passes (Kovesi).
    double wIdeal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int r = std::max(1, static_cast<int>(std::floor(wIdeal)) / 2);
    std::vector<unsigned char> tmp(static_cast<std::size_t>(std::max(width, height)));
    auto pass = [&](unsigned char* line, int n, int step) {
        // Running sum over a window of 2r+1, edges read as transparent.
        int window = 2 * r + 1;
        int sum = 0;
        for (int i = 0; i < n; ++i) tmp[static_cast<std::size_t>(i)] = line[i * step];
        for (int i = 0; i <= r && i < n; ++i) sum += tmp[static_cast<std::size_t>(i)];
        for (int i = 0; i < n; ++i) {
            line[i * step] = static_cast<unsigned char>((sum + window / 2) / window);
            int add = i + r + 1, sub = i - r;
            if (add < n) sum += tmp[static_cast<std::size_t>(add)];
            if (sub >= 0) sum -= tmp[static_cast<std::size_t>(sub)];
        }
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < height; ++y) pass(data + y * stride, width, 1);
        for (int x = 0; x < width; ++x) pass(data + x, height, stride);
    }
}

// PNG physical-size chunk (pixels per metre) put right after IHDR.
std::vector<std::uint8_t> withResolution(std::vector<std::uint8_t> png, double dpi) {
    const std::size_t afterIHDR = 8 + 25;
    if (png.size() < afterIHDR || dpi <= 0) return png;
    auto ppm = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    std::uint8_t chunk[21] = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
    for (int i = 0; i < 2; ++i) {
        chunk[8 + i * 4] = static_cast<std::uint8_t>(ppm >> 24);
        chunk[9 + i * 4] = static_cast<std::uint8_t>(ppm >> 16);
        chunk[10 + i * 4] = static_cast<std::uint8_t>(ppm >> 8);
        chunk[11 + i * 4] = static_cast<std::uint8_t>(ppm);
    }
    chunk[16] = 1;  // unit: metre
    uLong crc = crc32(0, chunk + 4, 13);
    chunk[17] = static_cast<std::uint8_t>(crc >> 24);
    chunk[18] = static_cast<std::uint8_t>(crc >> 16);
    chunk[19] = static_cast<std::uint8_t>(crc >> 8);
    chunk[20] = static_cast<std::uint8_t>(crc);
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(afterIHDR), chunk, chunk + 21);
    return png;
}

cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Where a vector surface's bytes go: a caller's function or a temporary file
// beside the target that replaces it on success. EPS output is buffered so its
// bounding box can be set to the page.
struct DrawingContext::Sink {
    WriteFunction out;
    std::string path, tempPath;
    std::FILE* file = nullptr;
    bool failed = false;
    bool eps = false;
    SizeF page{};
    std::string buffer;

    ~Sink() {
        if (file) {
            std::fclose(file);
            std::remove(tempPath.c_str());
        }
    }

    bool open(const std::string& target) {
        path = target;
        tempPath = target + ".tmp-" + std::to_string(::getpid());
        file = std::fopen(tempPath.c_str(), "wb");
        return file != nullptr;
    }

    bool emit(const unsigned char* data, std::size_t length) {
        if (failed) return false;
        if (file) failed = std::fwrite(data, 1, length, file) != length;
        else if (out) failed = !out(data, length);
        return !failed;
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* s = static_cast<Sink*>(closure);
        if (s->eps) {
            s->buffer.append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        }
        return s->emit(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    // Called after the surface has finished writing.
    bool close() {
        if (eps) {
            patchBoundingBox();
            emit(reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
            buffer.clear();
        }
        if (file) {
            bool ok = std::fflush(file) == 0 && !failed;
            ok = std::fclose(file) == 0 && ok;
            file = nullptr;
            if (ok) ok = std::rename(tempPath.c_str(), path.c_str()) == 0;
            if (!ok) std::remove(tempPath.c_str());
            failed = failed || !ok;
        }
        return !failed;
    }

    // Cairo gives EPS files the bounding box of the ink; placed figures need
    // the whole page, margins included.
    void patchBoundingBox() {
        char box[96], hires[128];
        std::snprintf(box, sizeof box, "0 0 %d %d", static_cast<int>(std::ceil(page.width - 1e-9)),
                      static_cast<int>(std::ceil(page.height - 1e-9)));
        // A decimal point whatever the locale says.
        auto fixed6 = [](double v) {
            char text[48];
            const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
            return error == std::errc() ? std::string(text, end) : std::string("0");
        };
        std::snprintf(hires, sizeof hires, "0 0 %s %s", fixed6(page.width).c_str(), fixed6(page.height).c_str());
        auto replace = [&](const std::string& key, const char* value) {
            std::size_t at = 0;
            while ((at = buffer.find(key, at)) != std::string::npos) {
                std::size_t from = at + key.size();
                std::size_t eol = buffer.find_first_of("\r\n", from);
                if (eol == std::string::npos) eol = buffer.size();
                std::string rest = buffer.substr(from, eol - from);
                if (rest.find("(atend)") == std::string::npos) buffer.replace(from, eol - from, std::string(" ") + value);
                at = from;
            }
        };
        replace("%%BoundingBox:", box);
        if (buffer.find("%%HiResBoundingBox:") == std::string::npos) {
            // The exact page size, for pages of fractional points.
            std::size_t at = buffer.find("%%BoundingBox:");
            if (at != std::string::npos) {
                std::size_t eol = buffer.find('\n', at);
                if (eol != std::string::npos)
                    buffer.insert(eol + 1, std::string("%%HiResBoundingBox: ") + hires + "\n");
            }
        }
        replace("%%HiResBoundingBox:", hires);
        replace("%%PageBoundingBox:", box);
    }
};

Shadow Shadow::atAngle(double distance, double angleDegrees, double blurRadius, const Colour& colour) {
    double a = angleDegrees * std::numbers::pi / 180;
    Shadow s;
    s.offset = {distance * std::cos(a), distance * std::sin(a)};
    if (std::fabs(s.offset.width) < 1e-12) s.offset.width = 0;
    if (std::fabs(s.offset.height) < 1e-12) s.offset.height = 0;
    s.blurRadius = std::max(0.0, blurRadius);
    s.colour = colour;
    return s;
}

struct DrawingContext::Layer {
    Shadow shadow;
    double opacity = 1;
};

std::unique_ptr<DrawingContext> DrawingContext::forImage(SizeF size, double dpi, const Colour* background) {
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 72;
    double s = dpi / 72.0;
    double wpx = std::ceil(std::max(0.0, size.width) * s - 1e-9), hpx = std::ceil(std::max(0.0, size.height) * s - 1e-9);
    // Cairo's image limit; larger requests are refused rather than wrapped.
    if (!(wpx <= 32767 && hpx <= 32767)) return nullptr;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::Image;
    ctx->_pageSize = size;
    ctx->_dpi = dpi;
    ctx->_outputMode = OutputMode::Bitmap;
    ctx->_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::max(1.0, wpx)),
                                               static_cast<int>(std::max(1.0, hpx)));
    ctx->_cr = cairo_create(ctx->_surface);
    if (!ctx->ok()) return nullptr;
    cairo_scale(ctx->_cr, s, s);
    ctx->_baseInverse = AffineTransform::scaling(s, s).inverted();
    // The background covers every pixel, the last partly covered row and
    // column included.
    if (background)
        ctx->fillRect({0, 0, std::max(1.0, wpx) / s, std::max(1.0, hpx) / s}, *background);
    return ctx;
}

std::unique_ptr<DrawingContext> DrawingContext::forImage(const ImagePtr& target) {
    if (!target) return nullptr;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::Image;
    ctx->_pageSize = target->size();
    ctx->_dpi = target->dpiX();
    ctx->_outputMode = OutputMode::Bitmap;
    ctx->_targetImage = target;
    ctx->_surface = target->newCairoSurface();
    ctx->_cr = cairo_create(ctx->_surface);
    if (!ctx->ok()) return nullptr;
    double sx = target->dpiX() / 72.0, sy = target->dpiY() / 72.0;
    cairo_scale(ctx->_cr, sx, sy);
    ctx->_baseInverse = AffineTransform::scaling(sx, sy).inverted();
    return ctx;
}

std::unique_ptr<DrawingContext> DrawingContext::forVector(SurfaceKind kind, std::unique_ptr<Sink> sink, SizeF page) {
    sink->eps = kind == SurfaceKind::EPS;
    sink->page = page;
    // Cairo refuses pages without area; such a request from a damaged format gets a point.
    double w = std::isfinite(page.width) && page.width > 0 ? page.width : 1;
    double h = std::isfinite(page.height) && page.height > 0 ? page.height : 1;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = kind;
    ctx->_pageSize = page;
    ctx->_outputMode = OutputMode::Vector;
    ctx->_surface = kind == SurfaceKind::PDF ? cairo_pdf_surface_create_for_stream(&Sink::write, sink.get(), w, h)
                                             : cairo_ps_surface_create_for_stream(&Sink::write, sink.get(), w, h);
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

std::unique_ptr<DrawingContext> DrawingContext::forRecording(SizeF page) {
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::Recording;
    ctx->_pageSize = page;
    ctx->_recording = true;
    ctx->_surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    ctx->_cr = cairo_create(ctx->_surface);
    return ctx->ok() ? std::move(ctx) : nullptr;
}

std::unique_ptr<DrawingContext> DrawingContext::wrapping(cairo_t* cr, SizeF page) {
    if (!cr) return nullptr;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::External;
    ctx->_pageSize = page;
    ctx->_ownsContext = false;
    ctx->_cr = cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    ctx->_baseInverse = fromCairo(m).inverted();
    return ctx;
}

DrawingContext::~DrawingContext() {
    if (!_ownsContext) return;
    finish();
    if (_cr) cairo_destroy(_cr);
    if (_surface) cairo_surface_destroy(_surface);
}

cairo_surface_t* DrawingContext::surface() const { return _surface ? _surface : cairo_get_target(_cr); }

bool DrawingContext::ok() const {
    return _cr && cairo_status(_cr) == CAIRO_STATUS_SUCCESS &&
           (!_surface || cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS);
}

// --- graphics state

void DrawingContext::save() {
    cairo_save(_cr);
    _state.push_back(_state.back());
}

void DrawingContext::restore() {
    if (_state.size() <= 1) return;  // unbalanced restore: keep the base state
    cairo_restore(_cr);
    _state.pop_back();
}

void DrawingContext::concat(const AffineTransform& t) {
    // Cairo puts the whole context into an error state for a singular or
    // non-finite matrix; such a transform (from a damaged document) is ignored.
    if (!t.isInvertible() || !std::isfinite(t.a + t.b + t.c + t.d + t.tx + t.ty)) return;
    cairo_matrix_t m = toCairo(t);
    cairo_transform(_cr, &m);
}

void DrawingContext::translate(double dx, double dy) {
    if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(_cr, dx, dy);
}
void DrawingContext::scale(double sx, double sy) {
    if (sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy)) cairo_scale(_cr, sx, sy);
}
void DrawingContext::rotate(double degrees) {
    if (std::isfinite(degrees)) concat(AffineTransform::rotation(degrees));
}

AffineTransform DrawingContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    return fromCairo(m).concat(_baseInverse);
}

void DrawingContext::setTransform(const AffineTransform& userToBase) {
    if (!userToBase.isInvertible()) return;
    cairo_matrix_t m = toCairo(userToBase.concat(_baseInverse.inverted()));
    cairo_set_matrix(_cr, &m);
}

void DrawingContext::applyPath(const BezierPath& path) {
    cairo_new_path(_cr);
    for (const auto& e : path.elements()) {
        const auto& p = e.points;
        switch (e.type) {
        case PathElementType::MoveTo: cairo_move_to(_cr, p[0].x, p[0].y); break;
        case PathElementType::LineTo: cairo_line_to(_cr, p[0].x, p[0].y); break;
        case PathElementType::CurveTo: cairo_curve_to(_cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
        case PathElementType::ClosePath: cairo_close_path(_cr); break;
        }
    }
}

void DrawingContext::applyStroke(const BezierPath& path) {
    double width = path.lineWidth();
    cairo_set_line_width(_cr, std::isfinite(width) && width > 0 ? width : 0);
    cairo_set_line_cap(_cr, path.lineCap() == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : path.lineCap() == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, path.lineJoin() == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : path.lineJoin() == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
    double miter = path.miterLimit();
    cairo_set_miter_limit(_cr, std::isfinite(miter) && miter >= 1 ? miter : 10);
    const auto& dash = path.dashPattern();
    cairo_set_dash(_cr, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()), path.dashPhase());
}

void DrawingContext::clip(const BezierPath& path) {
    if (!drawable(path)) {
        // Nothing can be inside a damaged clip path.
        cairo_new_path(_cr);
        cairo_rectangle(_cr, 0, 0, 0, 0);
        cairo_clip(_cr);
        return;
    }
    applyPath(path);
    cairo_set_fill_rule(_cr, cairoFillRule(path.windingRule()));
    cairo_clip(_cr);
}

void DrawingContext::clipToRect(const RectF& r) { clip(BezierPath::rect(r)); }

void DrawingContext::clipOutside(const BezierPath& path) {
    if (!drawable(path)) return;  // keeps everything: there is no inside to cut out
    // The current clip's extents (in user space) framed around the path and
    // filled even-odd: the path's inside becomes a hole. A path that overlaps
    // itself keeps the overlaps as holes of its own, as the even-odd rule does.
    double x0, y0, x1, y1;
    cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
    RectF pb = path.controlPointBounds();
    RectF frame = RectF{x0, y0, x1 - x0, y1 - y0}.unionWith(pb).insetBy(-1, -1);
    cairo_new_path(_cr);
    cairo_rectangle(_cr, frame.x, frame.y, frame.width, frame.height);
    BezierPath p = path;
    for (const auto& e : p.elements()) {
        const auto& q = e.points;
        switch (e.type) {
        case PathElementType::MoveTo: cairo_move_to(_cr, q[0].x, q[0].y); break;
        case PathElementType::LineTo: cairo_line_to(_cr, q[0].x, q[0].y); break;
        case PathElementType::CurveTo: cairo_curve_to(_cr, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y); break;
        case PathElementType::ClosePath: cairo_close_path(_cr); break;
        }
    }
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(_cr);
}

void DrawingContext::resetClip() { cairo_reset_clip(_cr); }

void DrawingContext::setCompositeOperation(CompositeOperation op) {
    _state.back().operation = op;
    cairo_operator_t o = CAIRO_OPERATOR_OVER;
    switch (op) {
    case CompositeOperation::SourceOver: o = CAIRO_OPERATOR_OVER; break;
    case CompositeOperation::SourceAtop: o = CAIRO_OPERATOR_ATOP; break;
    case CompositeOperation::SourceIn: o = CAIRO_OPERATOR_IN; break;
    case CompositeOperation::DestinationOut: o = CAIRO_OPERATOR_DEST_OUT; break;
    case CompositeOperation::Copy: o = CAIRO_OPERATOR_SOURCE; break;
    case CompositeOperation::Clear: o = CAIRO_OPERATOR_CLEAR; break;
    }
    cairo_set_operator(_cr, o);
}

void DrawingContext::paintWith(const std::function<void(cairo_t*)>& paint) { paintWithShadow(paint); }

void DrawingContext::setAntialias(bool on) { cairo_set_antialias(_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE); }

void DrawingContext::beginTransparencyLayer(double opacity) {
    auto layer = std::make_unique<Layer>();
    layer->shadow = shadow();
    layer->opacity = std::clamp(opacity, 0.0, 1.0);
    _layers.push_back(std::move(layer));
    save();
    clearShadow();
    cairo_push_group(_cr);
}

void DrawingContext::endTransparencyLayer() {
    if (_layers.empty()) return;
    std::unique_ptr<Layer> layer = std::move(_layers.back());
    _layers.pop_back();
    PatternPtr group(cairo_pop_group(_cr));
    restore();
    Shadow saved = shadow();
    setShadow(layer->shadow);
    double opacity = layer->opacity;
    paintWithShadow([&](cairo_t* cr) {
        cairo_set_source(cr, group.get());
        cairo_paint_with_alpha(cr, opacity);
    });
    setShadow(saved);
}

// --- painting

void DrawingContext::record(RecordedOperation op) { _ops.push_back(std::move(op)); }

void DrawingContext::paintWithShadow(const std::function<void(cairo_t*)>& paint) {
    const Shadow& sh = shadow();
    if (sh.isVisible() && std::isfinite(sh.offset.width) && std::isfinite(sh.offset.height) &&
        std::isfinite(sh.blurRadius) && std::fabs(sh.offset.width) < 1e5 && std::fabs(sh.offset.height) < 1e5 &&
        sh.blurRadius < 1e4) {
        // Cairo has no shadows: draw the operation once more into an alpha
        // mask in base space, blur it, and paint the shadow colour through it
        // at the offset, under the operation itself.
        AffineTransform userToBase = currentTransform();
        SurfacePtr rec(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        {
            ContextPtr rc(cairo_create(rec.get()));
            // The shadow can only show inside the current clip: bound the
            // mask by it (a paint over the whole clip would be unbounded).
            double cx0, cy0, cx1, cy1;
            cairo_clip_extents(_cr, &cx0, &cy0, &cx1, &cy1);
            RectF clipBase = userToBase.apply(RectF{cx0, cy0, cx1 - cx0, cy1 - cy0});
            RectF offsetClip = clipBase.offsetBy(-sh.offset.width, -sh.offset.height);
            double pad = std::max(0.0, sh.blurRadius) * 1.5 + 1;
            offsetClip = offsetClip.insetBy(-pad, -pad);
            cairo_rectangle(rc.get(), offsetClip.x, offsetClip.y, offsetClip.width, offsetClip.height);
            cairo_clip(rc.get());
            cairo_matrix_t m = toCairo(userToBase);
            cairo_set_matrix(rc.get(), &m);
            paint(rc.get());
        }
        double ix, iy, iw, ih;
        cairo_recording_surface_ink_extents(rec.get(), &ix, &iy, &iw, &ih);
        if (iw > 0 && ih > 0) {
            // Mask resolution: the device's, at least 2 pixels per point for vector output.
            AffineTransform baseToDevice = _baseInverse.inverted();
            double devScale = std::sqrt(std::fabs(baseToDevice.determinant()));
            if (_kind == SurfaceKind::External) {
                // High-resolution screens scale the surface, not the matrix.
                double sx = 1, sy = 1;
                cairo_surface_get_device_scale(cairo_get_target(_cr), &sx, &sy);
                devScale *= std::max(sx, sy);
            }
            double s = std::clamp(_kind == SurfaceKind::Image || _kind == SurfaceKind::External ? devScale : 2.0, 0.5, 8.0);
            double margin = std::ceil(std::max(0.0, sh.blurRadius) * 1.5 + 1);
            double mx = std::floor(ix - margin), my = std::floor(iy - margin);
            int w = static_cast<int>(std::ceil((iw + 2 * margin + 1) * s));
            int h = static_cast<int>(std::ceil((ih + 2 * margin + 1) * s));
            if (w > 0 && h > 0 && static_cast<double>(w) * h < 64e6) {
                SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
                {
                    ContextPtr mc(cairo_create(mask.get()));
                    cairo_scale(mc.get(), s, s);
                    cairo_translate(mc.get(), -mx, -my);
                    cairo_set_source_surface(mc.get(), rec.get(), 0, 0);
                    cairo_paint(mc.get());
                }
                cairo_surface_flush(mask.get());
                blurAlpha(cairo_image_surface_get_data(mask.get()), w, h, cairo_image_surface_get_stride(mask.get()),
                          sh.blurRadius / 2 * s);
                cairo_surface_mark_dirty(mask.get());
                cairo_save(_cr);
                cairo_matrix_t bm = toCairo(baseToDevice);
                cairo_set_matrix(_cr, &bm);
                RGBA c = drawingColour(sh.colour).rgba();
                cairo_set_source_rgba(_cr, c.r, c.g, c.b, c.a);
                PatternPtr mp(cairo_pattern_create_for_surface(mask.get()));
                cairo_matrix_t pm;
                cairo_matrix_init_scale(&pm, s, s);
                cairo_matrix_translate(&pm, -(mx + sh.offset.width), -(my + sh.offset.height));
                cairo_pattern_set_matrix(mp.get(), &pm);
                cairo_mask(_cr, mp.get());
                cairo_restore(_cr);
                if (_recording) {
                    RecordedOperation op;
                    op.kind = RecordedOperation::Kind::Shadow;
                    op.colour = drawingColour(sh.colour);
                    op.bounds = RectF{ix, iy, iw, ih}.offsetBy(sh.offset.width, sh.offset.height);
                    op.start = {sh.offset.width, sh.offset.height};
                    op.startRadius = sh.blurRadius;
                    record(std::move(op));
                }
            }
        }
    }
    paint(_cr);
}

void DrawingContext::fill(const BezierPath& path, const Colour& colour) { fill(path, colour, path.windingRule()); }

void DrawingContext::fill(const BezierPath& path, const Colour& colour, WindingRule rule) {
    if (path.isEmpty() || !drawable(path)) return;
    Colour c = drawingColour(colour);
    paintWithShadow([&](cairo_t* cr) {
        cairo_t* saved = _cr;
        _cr = cr;
        applyPath(path);
        _cr = saved;
        RGBA v = c.rgba();
        cairo_set_source_rgba(cr, v.r, v.g, v.b, v.a);
        cairo_set_fill_rule(cr, cairoFillRule(rule));
        cairo_fill(cr);
    });
    if (_recording) {
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Fill;
        op.path = path.transformed(currentTransform());
        op.colour = c;
        op.rule = rule;
        record(std::move(op));
    }
}

void DrawingContext::fillRect(const RectF& r, const Colour& colour) { fill(BezierPath::rect(r), colour); }

void DrawingContext::stroke(const BezierPath& path, const Colour& colour) {
    if (path.isEmpty() || !drawable(path)) return;
    Colour c = drawingColour(colour);
    paintWithShadow([&](cairo_t* cr) {
        cairo_t* saved = _cr;
        _cr = cr;
        applyPath(path);
        applyStroke(path);
        _cr = saved;
        RGBA v = c.rgba();
        cairo_set_source_rgba(cr, v.r, v.g, v.b, v.a);
        cairo_stroke(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        double k = std::sqrt(std::fabs(t.determinant()));
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Stroke;
        op.path = path.transformed(t);
        op.path.setLineWidth(path.lineWidth() * k);
        std::vector<double> dash = path.dashPattern();
        for (double& d : dash) d *= k;
        op.path.setLineDash(dash, path.dashPhase() * k);
        op.colour = c;
        record(std::move(op));
    }
}

void DrawingContext::fillLinearGradient(const BezierPath& path, const Colour& from, const Colour& to, PointF start,
                                        PointF end) {
    if (path.isEmpty() || !drawable(path) || !finite(start) || !finite(end)) return;
    Colour c0 = drawingColour(from), c1 = drawingColour(to);
    paintWithShadow([&](cairo_t* cr) {
        cairo_t* saved = _cr;
        _cr = cr;
        applyPath(path);
        _cr = saved;
        PatternPtr pat(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
        setGradientSource(cr, pat.get(), c0, c1, true);
        cairo_set_fill_rule(cr, cairoFillRule(path.windingRule()));
        cairo_fill(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::LinearGradient;
        op.path = path.transformed(t);
        op.colour = c0;
        op.endColour = c1;
        op.start = t.apply(start);
        op.end = t.apply(end);
        record(std::move(op));
    }
}

void DrawingContext::fillLinearGradient(const BezierPath& path, const Colour& from, const Colour& to,
                                        double angleDegrees) {
    RectF b = path.bounds();
    double rad = angleDegrees * std::numbers::pi / 180;
    double ux = std::cos(rad), uy = std::sin(rad);
    if (std::fabs(ux) < 1e-12) ux = 0;
    if (std::fabs(uy) < 1e-12) uy = 0;
    // The axis through the centre, from the first corner the gradient reaches
    // to the last, so both end colours touch the bounds.
    double hw = b.width / 2, hh = b.height / 2;
    double reach = std::fabs(ux) * hw + std::fabs(uy) * hh;
    PointF c = b.center();
    fillLinearGradient(path, from, to, {c.x - ux * reach, c.y - uy * reach}, {c.x + ux * reach, c.y + uy * reach});
}

void DrawingContext::fillRadialGradient(const BezierPath& path, const Colour& from, const Colour& to, PointF c0,
                                        double r0, PointF c1, double r1) {
    if (path.isEmpty() || !drawable(path) || !finite(c0) || !finite(c1) || !std::isfinite(r0) || !std::isfinite(r1))
        return;
    Colour k0 = drawingColour(from), k1 = drawingColour(to);
    paintWithShadow([&](cairo_t* cr) {
        cairo_t* saved = _cr;
        _cr = cr;
        applyPath(path);
        _cr = saved;
        PatternPtr pat(cairo_pattern_create_radial(c0.x, c0.y, std::max(0.0, r0), c1.x, c1.y, std::max(0.0, r1)));
        setGradientSource(cr, pat.get(), k0, k1, true);
        cairo_set_fill_rule(cr, cairoFillRule(path.windingRule()));
        cairo_fill(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        double k = std::sqrt(std::fabs(t.determinant()));
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::RadialGradient;
        op.path = path.transformed(t);
        op.colour = k0;
        op.endColour = k1;
        op.start = t.apply(c0);
        op.end = t.apply(c1);
        op.startRadius = r0 * k;
        op.endRadius = r1 * k;
        record(std::move(op));
    }
}

void DrawingContext::fillRadialGradient(const BezierPath& path, const Colour& from, const Colour& to,
                                        PointF relativeCentre) {
    RectF b = path.bounds();
    PointF c{b.midX() + std::clamp(relativeCentre.x, -1.0, 1.0) * b.width / 2,
             b.midY() + std::clamp(relativeCentre.y, -1.0, 1.0) * b.height / 2};
    double r = 0;
    for (PointF q : {PointF{b.minX(), b.minY()}, PointF{b.maxX(), b.minY()}, PointF{b.minX(), b.maxY()},
                     PointF{b.maxX(), b.maxY()}})
        r = std::max(r, std::hypot(q.x - c.x, q.y - c.y));
    fillRadialGradient(path, from, to, c, 0, c, r);
}

void DrawingContext::paintLinearGradient(const Colour& from, const Colour& to, PointF start, PointF end, bool extend) {
    if (!finite(start) || !finite(end)) return;
    Colour c0 = drawingColour(from), c1 = drawingColour(to);
    paintWithShadow([&](cairo_t* cr) {
        PatternPtr pat(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
        setGradientSource(cr, pat.get(), c0, c1, extend);
        cairo_paint(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        double x0, y0, x1, y1;
        cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::LinearGradient;
        op.path = BezierPath::rect({x0, y0, x1 - x0, y1 - y0}).transformed(t);
        op.colour = c0;
        op.endColour = c1;
        op.start = t.apply(start);
        op.end = t.apply(end);
        record(std::move(op));
    }
}

void DrawingContext::paintRadialGradient(const Colour& from, const Colour& to, PointF c0, double r0, PointF c1,
                                         double r1, bool extend) {
    if (!finite(c0) || !finite(c1) || !std::isfinite(r0) || !std::isfinite(r1)) return;
    Colour k0 = drawingColour(from), k1 = drawingColour(to);
    paintWithShadow([&](cairo_t* cr) {
        PatternPtr pat(cairo_pattern_create_radial(c0.x, c0.y, std::max(0.0, r0), c1.x, c1.y, std::max(0.0, r1)));
        setGradientSource(cr, pat.get(), k0, k1, extend);
        cairo_paint(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        double k = std::sqrt(std::fabs(t.determinant()));
        double x0, y0, x1, y1;
        cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::RadialGradient;
        op.path = BezierPath::rect({x0, y0, x1 - x0, y1 - y0}).transformed(t);
        op.colour = k0;
        op.endColour = k1;
        op.start = t.apply(c0);
        op.end = t.apply(c1);
        op.startRadius = r0 * k;
        op.endRadius = r1 * k;
        record(std::move(op));
    }
}

namespace {

// Paints `source` (image points, y down) of the image into `dest` (user space).
void paintImagePart(cairo_t* cr, cairo_surface_t* surface, const Image& image, const RectF& source,
                    const RectF& dest, double opacity, bool smooth) {
    PatternPtr pat(cairo_pattern_create_for_surface(surface));
    // User point → image pixel.
    double sx = source.width / dest.width * image.dpiX() / 72.0;
    double sy = source.height / dest.height * image.dpiY() / 72.0;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    cairo_matrix_translate(&m, -dest.x + source.x * dest.width / source.width,
                           -dest.y + source.y * dest.height / source.height);
    cairo_pattern_set_matrix(pat.get(), &m);
    cairo_pattern_set_filter(pat.get(), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_PAD);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
    cairo_clip(cr);
    cairo_set_source(cr, pat.get());
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
    cairo_restore(cr);
}

}  // namespace

void DrawingContext::drawImage(const ImagePtr& image, const RectF& dest, double opacity, bool smooth) {
    if (!image) return;
    SizeF size = image->size();
    drawImage(image, RectF{0, 0, size.width, size.height}, dest, opacity, smooth);
}

void DrawingContext::drawImage(const ImagePtr& image, const RectF& source, const RectF& destIn, double opacity,
                               bool smooth) {
    RectF dest = destIn.standardized();
    if (!image || dest.isEmpty() || source.isEmpty() || opacity <= 0) return;
    SurfacePtr surface(image->newCairoSurface());
    if (!surface) return;
    paintWithShadow([&](cairo_t* cr) { paintImagePart(cr, surface.get(), *image, source, dest, opacity, smooth); });
    if (_recording) {
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Image;
        op.bounds = currentTransform().apply(dest);
        op.path = BezierPath::rect(dest).transformed(currentTransform());
        op.opacity = opacity;
        record(std::move(op));
    }
}

void DrawingContext::drawImageMasked(const ImagePtr& image, const ImagePtr& mask, const RectF& destIn, double opacity) {
    if (!mask) return drawImage(image, destIn, opacity);
    RectF dest = destIn.standardized();
    if (!image || dest.isEmpty() || opacity <= 0) return;
    // Coverage from the mask's grey over white: black shows, white hides.
    int mw = mask->pixelsWide(), mh = mask->pixelsHigh();
    SurfacePtr coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh));
    if (cairo_surface_status(coverage.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(coverage.get());
    unsigned char* cov = cairo_image_surface_get_data(coverage.get());
    int covStride = cairo_image_surface_get_stride(coverage.get());
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            std::uint32_t v = mask->pixel(x, y);  // premultiplied: over white adds (255 − a)
            double a = (v >> 24) & 0xff;
            double r = ((v >> 16) & 0xff) + 255 - a, g = ((v >> 8) & 0xff) + 255 - a, b = (v & 0xff) + 255 - a;
            double grey = 0.299 * r + 0.587 * g + 0.114 * b;
            cov[y * covStride + x] = static_cast<unsigned char>(std::clamp(255.0 - grey, 0.0, 255.0) + 0.5);
        }
    cairo_surface_mark_dirty(coverage.get());
    SurfacePtr surface(image->newCairoSurface());
    if (!surface) return;
    SizeF size = image->size();
    paintWithShadow([&](cairo_t* cr) {
        cairo_save(cr);
        cairo_push_group(cr);
        paintImagePart(cr, surface.get(), *image, {0, 0, size.width, size.height}, dest, 1, true);
        PatternPtr content(cairo_pop_group(cr));
        cairo_set_source(cr, content.get());
        PatternPtr maskPattern(cairo_pattern_create_for_surface(coverage.get()));
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, mw / dest.width, mh / dest.height);
        cairo_matrix_translate(&m, -dest.x, -dest.y);
        cairo_pattern_set_matrix(maskPattern.get(), &m);
        cairo_pattern_set_extend(maskPattern.get(), CAIRO_EXTEND_PAD);
        if (opacity < 1) {
            cairo_push_group(cr);
            cairo_mask(cr, maskPattern.get());
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        } else {
            cairo_mask(cr, maskPattern.get());
        }
        cairo_restore(cr);
    });
    if (_recording) {
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Image;
        op.bounds = currentTransform().apply(dest);
        op.path = BezierPath::rect(dest).transformed(currentTransform());
        op.opacity = opacity;
        record(std::move(op));
    }
}

void DrawingContext::drawImageTiled(const ImagePtr& image, const RectF& destIn, double tiles, double opacity) {
    RectF dest = destIn.standardized();
    if (!image || dest.isEmpty() || !(tiles > 0) || opacity <= 0) return;
    if (tiles == 1) return drawImage(image, dest, opacity);
    int n = static_cast<int>(std::ceil(std::min(tiles, 1000.0)));
    double w = dest.width / tiles, h = dest.height / tiles;
    SurfacePtr surface(image->newCairoSurface());
    if (!surface) return;
    SizeF size = image->size();
    paintWithShadow([&](cairo_t* cr) {
        cairo_save(cr);
        cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
        cairo_clip(cr);
        // One group so overlapping edges do not double the opacity.
        cairo_push_group(cr);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k) {
                RectF cell{dest.x + k * w, dest.maxY() - (r + 1) * h, w, h};
                paintImagePart(cr, surface.get(), *image, {0, 0, size.width, size.height}, cell, 1, true);
            }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
        cairo_restore(cr);
    });
    if (_recording) {
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Image;
        op.bounds = currentTransform().apply(dest);
        op.path = BezierPath::rect(dest).transformed(currentTransform());
        op.opacity = opacity;
        record(std::move(op));
    }
}

ImagePtr DrawingContext::tintedImage(const ImagePtr& image, const Colour& colour) {
    if (!image) return nullptr;
    ImagePtr copy = image->copy();
    if (!copy) return nullptr;
    {
        auto ctx = forImage(copy);
        if (!ctx) return nullptr;
        ctx->setCompositeOperation(CompositeOperation::SourceAtop);
        SizeF size = copy->size();
        ctx->fillRect({0, 0, size.width, size.height}, colour);
    }
    return copy;
}

void DrawingContext::noteText(const std::string& text, const RectF& userBounds, const Colour& colour) {
    if (!_recording) return;
    RecordedOperation op;
    op.kind = RecordedOperation::Kind::Text;
    op.text = text;
    op.bounds = currentTransform().apply(userBounds);
    op.colour = drawingColour(colour);
    record(std::move(op));
}

// --- output

void DrawingContext::showPage() {
    if (_kind == SurfaceKind::PDF || _kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS)
        cairo_show_page(_cr);
}

void DrawingContext::setNextPageSize(SizeF size) {
    if (_kind == SurfaceKind::PDF) cairo_pdf_surface_set_size(_surface, size.width, size.height);
    else if (_kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS)
        cairo_ps_surface_set_size(_surface, size.width, size.height);
    else return;
    _pageSize = size;
    if (_sink) _sink->page = size;
}

void DrawingContext::setDocumentInfo(const std::string& title, const std::string& creator, const std::string& author) {
    // DSC comments are single lines of printable text.
    auto oneLine = [](std::string v) {
        for (char& c : v)
            if (c == '\n' || c == '\r') c = ' ';
        if (v.size() > 200) v.resize(200);
        return v;
    };
    if (_kind == SurfaceKind::PDF) {
        if (!title.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        if (!creator.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
        if (!author.empty()) cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_AUTHOR, author.c_str());
    } else if (_kind == SurfaceKind::PostScript || _kind == SurfaceKind::EPS) {
        if (!title.empty()) cairo_ps_surface_dsc_comment(_surface, ("%%Title: " + oneLine(title)).c_str());
        if (!creator.empty()) cairo_ps_surface_dsc_comment(_surface, ("%%For: " + oneLine(creator)).c_str());
    }
}

bool DrawingContext::finish() {
    if (_finished || !_ownsContext) return ok();
    _finished = true;
    bool good = ok();
    if (_surface) {
        cairo_surface_finish(_surface);
        good = good && cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS;
    }
    if (_sink) {
        // A surface that failed leaves no file behind: the old one stays intact.
        if (!good) _sink->failed = true;
        good = _sink->close() && good;
    }
    return good;
}

std::vector<std::uint8_t> DrawingContext::pngData() {
    std::vector<std::uint8_t> out;
    if (_kind != SurfaceKind::Image) return out;
    cairo_surface_flush(_surface);
    if (cairo_surface_write_to_png_stream(_surface, &appendToVector, &out) != CAIRO_STATUS_SUCCESS) return {};
    return withResolution(std::move(out), _dpi);
}

bool DrawingContext::writePNG(const std::string& path) {
    auto data = pngData();
    if (data.empty()) return false;
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool good = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    good = std::fclose(f) == 0 && good;
    if (good) good = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!good) std::remove(temp.c_str());
    return good;
}

int DrawingContext::pixelWidth() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_width(_surface) : 0; }
int DrawingContext::pixelHeight() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_height(_surface) : 0; }
int DrawingContext::stride() const { return _kind == SurfaceKind::Image ? cairo_image_surface_get_stride(_surface) : 0; }

const unsigned char* DrawingContext::pixels() {
    if (_kind != SurfaceKind::Image) return nullptr;
    cairo_surface_flush(_surface);
    return cairo_image_surface_get_data(_surface);
}

ImagePtr DrawingContext::makeImage() {
    const unsigned char* data = pixels();
    if (!data) return nullptr;
    ImagePtr image = Image::create(pixelWidth(), pixelHeight(), _dpi);
    if (!image) return nullptr;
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
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * s);
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = row[x];
            // Premultiplied colour over white adds (255 − alpha) to each channel.
            int white = 255 - static_cast<int>(v >> 24);
            int r = static_cast<int>((v >> 16) & 0xff) + white, g = static_cast<int>((v >> 8) & 0xff) + white,
                b = static_cast<int>(v & 0xff) + white;
            out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
        }
    }
    return out;
}

std::array<std::uint8_t, 4> DrawingContext::pixelAt(int x, int y) {
    const unsigned char* data = pixels();
    if (!data || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {0, 0, 0, 0};
    std::uint32_t v;
    std::memcpy(&v, data + y * stride() + x * 4, 4);
    std::uint8_t a = static_cast<std::uint8_t>(v >> 24);
    auto un = [&](std::uint32_t c) -> std::uint8_t {
        if (a == 0) return 0;
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}
