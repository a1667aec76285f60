/*
 * Draws paths, gradients and images through Cairo onto an image, a recording or a context lent by
 * the caller. The factories fix a base transform, and drawing coordinates are measured against it
 * from then on. Painting methods reject unusable input, settle their colours and hand a drawing
 * function to paintWithShadow(), which supplies the Cairo context to draw on. When recording is on
 * they also append an operation whose geometry is already mapped to base coordinates, so the list
 * can be read without the graphics state. Cairo's saved states and the _state stack must move in
 * step.
 */
#include "platform/DrawingContext.h"
#include "platform/DrawingContextInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace {

// Sets a two-colour gradient as the source: `from` at the start, `to` at the end.
void setGradientSource(cairo_t* cr, cairo_pattern_t* pattern, const Colour& from, const Colour& to, bool extend) {
    // With extend, the end colours continue past both ends; without it, nothing is painted there.
    // Cairo takes its own reference to the pattern, so the caller may release its pointer
    // afterwards.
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
    // The limit of 8e6 lies just under 2^23 = 8388608, the range of 24 integer bits. It is tested
    // on the path's own coordinates, before any matrix. Writing the test as "not less than" makes
    // NaN fail too.
    for (const auto& e : path.elements())
        for (int i = 0; i < e.pointCount(); ++i) {
            const PointF& p = e.points[static_cast<std::size_t>(i)];
            if (!(std::fabs(p.x) < 8e6) || !(std::fabs(p.y) < 8e6)) return false;
        }
    return true;
}

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The user-to-device matrix of `cr` when it keeps upright rectangles upright
// (scaling, mirroring, quarter turns), with the terms a quarter turn leaves
// as rounding noise (cos 90° is 6e-17, not 0) set to zero.
std::optional<cairo_matrix_t> uprightMatrix(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The tolerance follows the largest term, so it suits any scale: a quarter turn at 4× leaves
    // about 2.4e-16, far below 4e-9.
    const double tiny = 1e-9 * std::max({std::fabs(m.xx), std::fabs(m.yx), std::fabs(m.xy), std::fabs(m.yy)});
    // Exact zeros matter to snappedRectangles(), which compares corners with ==. With the cross
    // terms gone, two points sharing an x before the mapping share it afterwards as well.
    if (std::fabs(m.xy) <= tiny && std::fabs(m.yx) <= tiny) m.xy = m.yx = 0;
    else if (std::fabs(m.xx) <= tiny && std::fabs(m.yy) <= tiny) m.xx = m.yy = 0;
    else return std::nullopt;
    return m;
}

// The path's rectangles in device space with every edge on the nearest pixel
// boundary, each corner kept in its place in the outline so that a hole traced
// the other way round stays a hole. Rectangles without area are left out, as
// they paint nothing. None when the path holds anything but rectangles with
// upright sides.
std::optional<std::vector<std::array<PointF, 4>>> snappedRectangles(const BezierPath& path, const cairo_matrix_t& m) {
    std::vector<std::array<PointF, 4>> rectangles;
    // Room for four corners and one repeat of the starting point.
    std::array<PointF, 5> corners{};
    int count = 0;
    // Ends the current outline: true when it was a rectangle (or nothing).
    auto finish = [&]() {
        if (count == 5 && corners[4] == corners[0]) count = 4;  // closed by a line back to the start
        // A lone point paints nothing, and after ClosePath no points are left; neither spoils the
        // rest of the path.
        if (count <= 1) {
            count = 0;
            return true;
        }
        // One outline of another shape rejects the whole path, so a single fill never mixes
        // snapped and exact outlines.
        if (count != 4) return false;
        count = 0;
        double xs[2] = {corners[0].x, corners[0].x}, ys[2] = {corners[0].y, corners[0].y};
        for (int i = 0; i < 4; ++i) {
            const PointF& a = corners[static_cast<std::size_t>(i)];
            const PointF& b = corners[static_cast<std::size_t>((i + 1) % 4)];
            if (a.x != b.x && a.y != b.y) return false;  // a slanted side
            xs[0] = std::min(xs[0], a.x), xs[1] = std::max(xs[1], a.x);
            ys[0] = std::min(ys[0], a.y), ys[1] = std::max(ys[1], a.y);
        }
        // A flat outline is skipped before snapping, which would otherwise widen it to a full
        // pixel.
        if (xs[0] == xs[1] || ys[0] == ys[1]) return true;
        auto snap = [](double (&edges)[2]) {
            // Edges go to the nearest boundary, halves upwards: 10.3 to 12.6 becomes 10 to 13.
            // Rectangles that share an edge round it alike, so no seam opens between them.
            double low = std::floor(edges[0] + 0.5), high = std::floor(edges[1] + 0.5);
            // A narrow bar must not vanish. Edges 10.6 and 11.2 both round to 11; their middle,
            // 10.9, lies in pixel 10, so the bar becomes 10 to 11.
            if (low == high) {
                low = std::floor((edges[0] + edges[1]) / 2);
                high = low + 1;
            }
            return std::array<double, 2>{low, high};
        };
        const std::array<double, 2> x = snap(xs), y = snap(ys);
        std::array<PointF, 4> snapped;
        // The == test is exact because xs and ys hold copies of corner values. Mapping corner by
        // corner keeps the direction of the outline, on which the winding rule depends.
        for (std::size_t i = 0; i < 4; ++i)
            snapped[i] = {corners[i].x == xs[0] ? x[0] : x[1], corners[i].y == ys[0] ? y[0] : y[1]};
        rectangles.push_back(snapped);
        return true;
    };
    for (const auto& e : path.elements()) {
        switch (e.type) {
        case PathElementType::MoveTo:
            // A new outline ends the one before it. An open outline is accepted, since filling
            // closes it anyway.
            if (!finish()) return std::nullopt;
            [[fallthrough]];
        case PathElementType::LineTo: {
            // A sixth point cannot belong to a rectangle, and it would overrun the array.
            if (count == 5) return std::nullopt;
            const PointF& p = e.points[0];
            corners[static_cast<std::size_t>(count++)] = {m.xx * p.x + m.xy * p.y + m.x0, m.yx * p.x + m.yy * p.y + m.y0};
            break;
        }
        case PathElementType::CurveTo: return std::nullopt;
        case PathElementType::ClosePath:
            if (!finish()) return std::nullopt;
            break;
        }
    }
    // The last outline may lack a ClosePath, so it is checked here.
    if (!finish()) return std::nullopt;
    return rectangles;
}

}  // namespace

std::unique_ptr<DrawingContext> DrawingContext::forImage(SizeF size, double dpi, const Colour* background) {
    // A zero, negative, NaN or infinite resolution falls back to 72, that is one pixel per point.
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 72;
    double s = dpi / 72.0;
    // Sizes round up so that a partly covered pixel is included: 10 points at 300 dpi are 41.67
    // pixels, so 42. The small subtraction keeps a rounding error such as 300.0000000001 from
    // giving 301. A NaN size counts as 0, because std::max returns its first argument when the
    // comparison fails.
    double wpx = std::ceil(std::max(0.0, size.width) * s - 1e-9), hpx = std::ceil(std::max(0.0, size.height) * s - 1e-9);
    // Cairo's image limit; larger requests are refused rather than wrapped.
    if (!(wpx <= 32767 && hpx <= 32767)) return nullptr;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::Image;
    ctx->_pageSize = size;
    ctx->_dpi = dpi;
    ctx->_outputMode = OutputMode::Bitmap;
    // An empty size still gets one pixel, so there is always a surface to draw on.
    ctx->_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::max(1.0, wpx)),
                                               static_cast<int>(std::max(1.0, hpx)));
    ctx->_cr = cairo_create(ctx->_surface);
    if (!ctx->ok()) return nullptr;
    cairo_scale(ctx->_cr, s, s);
    // Callers work in points. Remembering the inverse of the pixel scale lets currentTransform()
    // take it out again.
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
    // The two axes are scaled separately, as an image may have different resolutions across and
    // down; _dpi above holds only the horizontal one.
    double sx = target->dpiX() / 72.0, sy = target->dpiY() / 72.0;
    cairo_scale(ctx->_cr, sx, sy);
    ctx->_baseInverse = AffineTransform::scaling(sx, sy).inverted();
    return ctx;
}

std::unique_ptr<DrawingContext> DrawingContext::forRecording(SizeF page) {
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::Recording;
    ctx->_pageSize = page;
    ctx->_recording = true;
    // Null extents make the recording unbounded, so drawing outside the page is kept as well. No
    // scale is set: one unit is one point.
    ctx->_surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    ctx->_cr = cairo_create(ctx->_surface);
    return ctx->ok() ? std::move(ctx) : nullptr;
}

std::unique_ptr<DrawingContext> DrawingContext::wrapping(cairo_t* cr, SizeF page) {
    if (!cr) return nullptr;
    std::unique_ptr<DrawingContext> ctx(new DrawingContext);
    ctx->_kind = SurfaceKind::External;
    ctx->_pageSize = page;
    // The context remains the caller's, so the destructor leaves it alone. _surface stays unset
    // too, which is why surface() asks Cairo for the target.
    ctx->_ownsContext = false;
    ctx->_cr = cr;
    cairo_matrix_t m;
    // Whatever matrix the caller has set by now becomes the base, so positions are reported
    // relative to it.
    cairo_get_matrix(cr, &m);
    ctx->_baseInverse = fromCairo(m).inverted();
    return ctx;
}

DrawingContext::~DrawingContext() {
    if (!_ownsContext) return;
    // Runs while the context and the surface still exist; both are released afterwards.
    finish();
    if (_cr) cairo_destroy(_cr);
    if (_surface) cairo_surface_destroy(_surface);
}

cairo_surface_t* DrawingContext::surface() const { return _surface ? _surface : cairo_get_target(_cr); }

// Cairo's errors are sticky: after one failure later calls do nothing, so a single check after a
// series of calls is enough.
bool DrawingContext::ok() const {
    return _cr && cairo_status(_cr) == CAIRO_STATUS_SUCCESS &&
           (!_surface || cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS);
}

std::string DrawingContext::statusText() const {
    if (!_cr) return cairo_status_to_string(CAIRO_STATUS_NULL_POINTER);
    // A context error is reported first; the surface is consulted only when the context itself is
    // fine.
    const cairo_status_t status = cairo_status(_cr);
    if (status != CAIRO_STATUS_SUCCESS || !_surface) return cairo_status_to_string(status);
    return cairo_status_to_string(cairo_surface_status(_surface));
}

// --- graphics state

void DrawingContext::save() {
    cairo_save(_cr);
    // The copy lets changes inside the new level be dropped by restore(). The stack needs its base
    // entry for back() to be valid.
    _state.push_back(_state.back());
}

void DrawingContext::restore() {
    // Without this guard Cairo would enter its error state and later drawing would be lost.
    if (_state.size() <= 1) return;  // unbalanced restore: keep the base state
    cairo_restore(_cr);
    _state.pop_back();
}

void DrawingContext::concat(const AffineTransform& t) {
    // Cairo puts the whole context into an error state for a singular or
    // non-finite matrix; such a transform (from a damaged document) is ignored.
    if (!t.isInvertible() || !std::isfinite(t.a + t.b + t.c + t.d + t.tx + t.ty)) return;
    // The new transform acts on coordinates first, followed by the matrix already in place, so
    // nested calls build up from outer to inner.
    cairo_matrix_t m = toCairo(t);
    cairo_transform(_cr, &m);
}

void DrawingContext::translate(double dx, double dy) {
    if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(_cr, dx, dy);
}
void DrawingContext::scale(double sx, double sy) {
    // A zero factor would make the matrix singular, so the call is ignored and the old scale
    // stays.
    if (sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy)) cairo_scale(_cr, sx, sy);
}
void DrawingContext::rotate(double degrees) {
    if (std::isfinite(degrees)) concat(AffineTransform::rotation(degrees));
}

AffineTransform DrawingContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    // Maps user to device and then device to base. At 144 dpi, after translate(10, 0), the Cairo
    // matrix holds an offset of 20 pixels; the base inverse halves it back to 10.
    return fromCairo(m).concat(_baseInverse);
}

void DrawingContext::setTransform(const AffineTransform& userToBase) {
    if (!userToBase.isInvertible()) return;
    // The reverse of currentTransform(): passing its result back restores the same matrix. The
    // matrix is replaced, not combined with the present one, and existing clips stay where they
    // are.
    cairo_matrix_t m = toCairo(userToBase.concat(_baseInverse.inverted()));
    cairo_set_matrix(_cr, &m);
}

void DrawingContext::applyPath(const BezierPath& path) {
    // Drops any path left over, so shapes do not pile up. Points are mapped by the matrix in force
    // now; a later change of matrix does not move them.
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
    // A negative, NaN or infinite width becomes 0, with which Cairo strokes nothing.
    cairo_set_line_width(_cr, std::isfinite(width) && width > 0 ? width : 0);
    cairo_set_line_cap(_cr, path.lineCap() == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : path.lineCap() == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, path.lineJoin() == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : path.lineJoin() == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
    double miter = path.miterLimit();
    // The fallback of 10 is Cairo's own default.
    cairo_set_miter_limit(_cr, std::isfinite(miter) && miter >= 1 ? miter : 10);
    const auto& dash = path.dashPattern();
    // The call is needed for an empty pattern too: a count of 0 switches off dashes left by an
    // earlier stroke.
    cairo_set_dash(_cr, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()), path.dashPhase());
}

void DrawingContext::clip(const BezierPath& path) {
    if (!drawable(path)) {
        // Nothing can be inside a damaged clip path.
        cairo_new_path(_cr);
        // The empty rectangle hides everything drawn afterwards, until restore() or resetClip().
        cairo_rectangle(_cr, 0, 0, 0, 0);
        cairo_clip(_cr);
        return;
    }
    applyPath(path);
    cairo_set_fill_rule(_cr, cairoFillRule(path.windingRule()));
    // Cairo intersects this with the current clip, so clips can only shrink; wrap the call in
    // save() and restore() to get the wider one back.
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
    // Joining the path's bounds guarantees that the frame encloses it, and the extra unit keeps
    // their edges from coinciding. A point between frame and path crosses one outline, which is
    // odd and kept; one inside the path crosses two and is cut out.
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
    // Must be even-odd whatever rule the path carries, because the hole depends on counting
    // crossings.
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(_cr);
}

// Removes every clip in force, including one that a wrapped context came with, and not just the
// latest.
void DrawingContext::resetClip() { cairo_reset_clip(_cr); }

void DrawingContext::setCompositeOperation(CompositeOperation op) {
    // Recorded in the top state as well as in Cairo, so both copies return to the earlier value on
    // restore().
    _state.back().operation = op;
    cairo_operator_t o = CAIRO_OPERATOR_OVER;
    switch (op) {
    case CompositeOperation::SourceOver: o = CAIRO_OPERATOR_OVER; break;
    case CompositeOperation::SourceAtop: o = CAIRO_OPERATOR_ATOP; break;
    // In Cairo this operator also clears what lies outside the painted shape, as far as the clip
    // reaches; clip first to limit it.
    case CompositeOperation::SourceIn: o = CAIRO_OPERATOR_IN; break;
    case CompositeOperation::DestinationOut: o = CAIRO_OPERATOR_DEST_OUT; break;
    case CompositeOperation::Copy: o = CAIRO_OPERATOR_SOURCE; break;
    case CompositeOperation::Clear: o = CAIRO_OPERATOR_CLEAR; break;
    }
    cairo_set_operator(_cr, o);
}

// The callback has to draw on the context it is given, which need not be this object's own.
void DrawingContext::paintWith(const std::function<void(cairo_t*)>& paint) { paintWithShadow(paint); }

void DrawingContext::setAntialias(bool on) { cairo_set_antialias(_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE); }

// --- painting

void DrawingContext::record(RecordedOperation op) { _ops.push_back(std::move(op)); }

void DrawingContext::recordFill(const BezierPath& path, const Colour& c, WindingRule rule) {
    if (!_recording) return;
    RecordedOperation op;
    op.kind = RecordedOperation::Kind::Fill;
    // Recorded in base coordinates, so the operation keeps its place when the transform changes
    // later.
    op.path = path.transformed(currentTransform());
    op.colour = c;
    op.rule = rule;
    record(std::move(op));
}

void DrawingContext::fill(const BezierPath& path, const Colour& colour) { fill(path, colour, path.windingRule()); }

void DrawingContext::fill(const BezierPath& path, const Colour& colour, WindingRule rule) {
    fillPath(path, colour, rule, false);
}

void DrawingContext::fillRect(const RectF& r, const Colour& colour) { fill(BezierPath::rect(r), colour); }

void DrawingContext::fillModules(const BezierPath& path, const Colour& colour, WindingRule rule) {
    // Snapping is asked for only on images. Elsewhere the outline stays exact, since a vector page
    // has no pixel grid of its own.
    fillPath(path, colour, rule, _kind == SurfaceKind::Image);
}

void DrawingContext::fillPath(const BezierPath& path, const Colour& colour, WindingRule rule, bool onWholePixels) {
    // Such a path is neither painted nor recorded, so the list matches what is visible.
    if (path.isEmpty() || !drawable(path)) return;
    // Worked out once, so that the painting and the recorded operation use the same colour.
    Colour c = drawingColour(colour);
    paintWithShadow([&](cairo_t* cr) {
        // The shadow's mask is drawn in points, not pixels: exactly.
        std::optional<std::vector<std::array<PointF, 4>>> rectangles;
        if (onWholePixels && cairo_surface_get_type(cairo_get_group_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
            if (const std::optional<cairo_matrix_t> m = uprightMatrix(cr)) rectangles = snappedRectangles(path, *m);
        if (rectangles) {
            // Whole-pixel boxes take Cairo's fast path for pixel-aligned fills.
            cairo_new_path(cr);
            // The rectangles are already in device pixels, so they are traced under the identity
            // matrix. Cairo's path is not part of the saved state and therefore survives the
            // restore. An empty list leaves an empty path, and the fill paints nothing.
            cairo_save(cr);
            cairo_identity_matrix(cr);
            for (const auto& r : *rectangles) {
                cairo_move_to(cr, r[0].x, r[0].y);
                for (std::size_t i = 1; i < 4; ++i) cairo_line_to(cr, r[i].x, r[i].y);
                cairo_close_path(cr);
            }
            cairo_restore(cr);
        } else {
            // applyPath() writes to _cr, which may differ from the context supplied here; the
            // member is swapped for the call and put back at once. The other painting methods do
            // the same.
            cairo_t* saved = _cr;
            _cr = cr;
            applyPath(path);
            _cr = saved;
        }
        RGBA v = c.rgba();
        cairo_set_source_rgba(cr, v.r, v.g, v.b, v.a);
        cairo_set_fill_rule(cr, cairoFillRule(rule));
        cairo_fill(cr);
    });
    // The record gets the exact outline, not the snapped one.
    recordFill(path, c, rule);
}

void DrawingContext::stroke(const BezierPath& path, const Colour& colour) {
    if (path.isEmpty() || !drawable(path)) return;
    Colour c = drawingColour(colour);
    paintWithShadow([&](cairo_t* cr) {
        cairo_t* saved = _cr;
        _cr = cr;
        applyPath(path);
        // The pen is subject to the current matrix as well, so uneven scaling makes a line thicker
        // in one direction.
        applyStroke(path);
        _cr = saved;
        RGBA v = c.rgba();
        cairo_set_source_rgba(cr, v.r, v.g, v.b, v.a);
        cairo_stroke(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        // A recorded line has one width, so the scale is averaged over both axes: scaling by 2 and
        // 8 has determinant 16, k is 4, and a line of width 1 is recorded as 4.
        double k = std::sqrt(std::fabs(t.determinant()));
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Stroke;
        op.path = path.transformed(t);
        op.path.setLineWidth(path.lineWidth() * k);
        std::vector<double> dash = path.dashPattern();
        // Dash lengths and phase grow by the same factor as the width, which keeps the pattern in
        // proportion.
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
        // Extending fills the parts of the path beyond the two end points with the end colours.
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
        // The end points go through the same transform as the path, so the gradient keeps its
        // position relative to the shape.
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
    // The cosine of 90° comes out near 6e-17; clearing it makes the axis exactly vertical.
    if (std::fabs(ux) < 1e-12) ux = 0;
    if (std::fabs(uy) < 1e-12) uy = 0;
    // The axis through the centre, from the first corner the gradient reaches
    // to the last, so both end colours touch the bounds.
    double hw = b.width / 2, hh = b.height / 2;
    // Half the extent of the bounds measured along the axis. For 100 × 50 it is 50 at 0°, 25 at
    // 90° and about 53 at 45°, where the axis runs from 37.5 left of and below the centre in
    // coordinates to 37.5 beyond it on both.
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
        // A negative radius is treated as 0, a gradient that starts or ends in a point.
        PatternPtr pat(cairo_pattern_create_radial(c0.x, c0.y, std::max(0.0, r0), c1.x, c1.y, std::max(0.0, r1)));
        setGradientSource(cr, pat.get(), k0, k1, true);
        cairo_set_fill_rule(cr, cairoFillRule(path.windingRule()));
        cairo_fill(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        // Uneven scaling turns circles into ellipses. The record can hold only a radius, so it
        // stores one scaled by the mean factor.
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
    // The relative centre runs from −1 to 1 on each axis: (0, 0) is the middle and (1, 0) the
    // middle of the edge at the largest x. Values beyond are held at the edge.
    PointF c{b.midX() + std::clamp(relativeCentre.x, -1.0, 1.0) * b.width / 2,
             b.midY() + std::clamp(relativeCentre.y, -1.0, 1.0) * b.height / 2};
    double r = 0;
    // The farthest corner sets the radius, so the end colour is reached just there. Bounds of 60 ×
    // 80 give 50 from the middle, and 100 when the centre sits in a corner.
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
        // There is no path: the gradient covers the whole clip, so callers limit it by clipping
        // first.
        cairo_paint(cr);
    });
    if (_recording) {
        AffineTransform t = currentTransform();
        double x0, y0, x1, y1;
        // Without a path, the clip's bounding box stands for the painted area. For a clip that is
        // not a rectangle, the recorded area is larger than the visible one.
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
        // As with the linear form, only the clip bounds this. Without extend, the area outside the
        // circles' gradient stays untouched.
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

// Whether the context draws into a vector file (PDF, PostScript, SVG): a
// file this context writes, or a printer's surface it wraps.
bool vectorTarget(cairo_t* cr) {
    // cairo_get_target() names the final surface even while a group is open, so drawing inside a
    // group does not hide a vector file.
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG: return true;
        default: return false;
    }
}

// Paints `source` (image points, y down) of the image into `dest` (user space).
// On pixels the image's edge is padded, so that smoothing does not fade it
// into the background. A vector file gets the image as it is: its viewer
// draws no faded edge, and Cairo's vector surfaces would carry out the
// padding by copying the image (its drawn part) for every time it is drawn,
// keeping every copy to the end of the page: a picture on each label of a
// sheet would cost a copy a label.
void paintImagePart(cairo_t* cr, cairo_surface_t* surface, const Image& image, const RectF& source,
                    const RectF& dest, double opacity, bool smooth, bool vector) {
    // Source and destination must have an area, since both are divided by below. With 36 points of
    // a 144 dpi image shown 72 wide, sx is 36 / 72 × 2 = 1 pixel per unit.
    PatternPtr pat(cairo_pattern_create_for_surface(surface));
    // User point → image pixel.
    double sx = source.width / dest.width * image.dpiX() / 72.0;
    double sy = source.height / dest.height * image.dpiY() / 72.0;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    // The shift applies before the scale, so it is in user units. With source x 18 in that
    // example, the left edge of the destination maps to 18 × 72 / 36 = 36 pixels, which is 18
    // points at 144 dpi.
    cairo_matrix_translate(&m, -dest.x + source.x * dest.width / source.width,
                           -dest.y + source.y * dest.height / source.height);
    // Cairo's pattern matrix leads from user space to the pattern, the opposite of placing the
    // image.
    cairo_pattern_set_matrix(pat.get(), &m);
    cairo_pattern_set_filter(pat.get(), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pat.get(), vector ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
    cairo_save(cr);
    cairo_new_path(cr);
    // The clip is what ends the image: padding alone would smear its edge pixels over the whole
    // surface. It also hides the parts of the image outside the source.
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
    // Empty rectangles have to leave here, as paintImagePart() divides by their sizes.
    if (!image || dest.isEmpty() || source.isEmpty() || opacity <= 0) return;
    SurfacePtr surface(_sink ? _sink->surfaceOf(image) : image->newCairoSurface());
    if (!surface) return;
    paintWithShadow([&](cairo_t* cr) {
        // The question is put to _cr, not to the context passed in, because the latter may be
        // drawing something other than the final output.
        paintImagePart(cr, surface.get(), *image, source, dest, opacity, smooth, vectorTarget(_cr));
    });
    if (_recording) {
        RecordedOperation op;
        op.kind = RecordedOperation::Kind::Image;
        op.bounds = currentTransform().apply(dest);
        // The path keeps the true corners under a rotation, which the upright bounds cannot show.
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
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards so
    // that it does not use older contents.
    cairo_surface_flush(coverage.get());
    unsigned char* cov = cairo_image_surface_get_data(coverage.get());
    // Rows may be padded for alignment, so the step between them can exceed the width.
    int covStride = cairo_image_surface_get_stride(coverage.get());
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            std::uint32_t v = mask->pixel(x, y);  // premultiplied: over white adds (255 − a)
            double a = (v >> 24) & 0xff;
            // For half-transparent black, a is 128 and each channel becomes 0 + 127, so the grey
            // is 127 and the coverage 128. A fully transparent pixel counts as white and hides the
            // image.
            double r = ((v >> 16) & 0xff) + 255 - a, g = ((v >> 8) & 0xff) + 255 - a, b = (v & 0xff) + 255 - a;
            double grey = 0.299 * r + 0.587 * g + 0.114 * b;
            // Adding 0.5 after clamping rounds to the nearest value; the largest, 255.5, still
            // truncates to 255.
            cov[y * covStride + x] = static_cast<unsigned char>(std::clamp(255.0 - grey, 0.0, 255.0) + 0.5);
        }
    cairo_surface_mark_dirty(coverage.get());
    SurfacePtr surface(_sink ? _sink->surfaceOf(image) : image->newCairoSurface());
    if (!surface) return;
    SizeF size = image->size();
    paintWithShadow([&](cairo_t* cr) {
        cairo_save(cr);
        // Cairo paints one source through one mask. The image is therefore first drawn into a
        // group, already placed and cut to the destination, and that group becomes the source.
        cairo_push_group(cr);
        paintImagePart(cr, surface.get(), *image, {0, 0, size.width, size.height}, dest, 1, true, vectorTarget(_cr));
        PatternPtr content(cairo_pop_group(cr));
        cairo_set_source(cr, content.get());
        PatternPtr maskPattern(cairo_pattern_create_for_surface(coverage.get()));
        cairo_matrix_t m;
        // The mask is stretched over the destination by its own pixel count, so its resolution may
        // differ from the image's.
        cairo_matrix_init_scale(&m, mw / dest.width, mh / dest.height);
        cairo_matrix_translate(&m, -dest.x, -dest.y);
        cairo_pattern_set_matrix(maskPattern.get(), &m);
        // Padding keeps the mask from fading at its border. It shows nothing beyond the
        // destination, as the group is transparent there.
        cairo_pattern_set_extend(maskPattern.get(), CAIRO_EXTEND_PAD);
        if (opacity < 1) {
            // cairo_mask() takes no opacity, so the masked result goes into a second group that is
            // then painted with it.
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
    // A fractional count rounds up, so 2.5 gives three rows and columns. Limiting the value before
    // the cast keeps a huge count from overflowing the integer and bounds the work.
    int n = static_cast<int>(std::ceil(std::min(tiles, 1000.0)));
    double w = dest.width / tiles, h = dest.height / tiles;
    SurfacePtr surface(_sink ? _sink->surfaceOf(image) : image->newCairoSurface());
    if (!surface) return;
    SizeF size = image->size();
    paintWithShadow([&](cairo_t* cr) {
        cairo_save(cr);
        // Cuts the tiles that stick out: at 2.5 tiles over 100 units, cells are 40 wide and only
        // 20 of the third remain.
        cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
        cairo_clip(cr);
        // One group so overlapping edges do not double the opacity.
        cairo_push_group(cr);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k) {
                // Rows are counted from the largest y downwards, so a cut row falls at the
                // smallest y, while a cut column falls at the largest x.
                RectF cell{dest.x + k * w, dest.maxY() - (r + 1) * h, w, h};
                paintImagePart(cr, surface.get(), *image, {0, 0, size.width, size.height}, cell, 1, true,
                               vectorTarget(_cr));
            }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
        cairo_restore(cr);
    });
    // The tiled area is recorded as one image operation, not as one for each tile.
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
    // The tint goes onto a copy, so others who use the original see no change.
    ImagePtr copy = image->copy();
    if (!copy) return nullptr;
    {
        // The inner block ends the context before the copy is returned, so its destructor has
        // finished the drawing by then.
        auto ctx = forImage(copy);
        if (!ctx) return nullptr;
        // This operator keeps the image's own alpha: transparent parts stay transparent, an opaque
        // colour replaces the picture's colours, and a translucent one blends with them.
        ctx->setCompositeOperation(CompositeOperation::SourceAtop);
        SizeF size = copy->size();
        ctx->fillRect({0, 0, size.width, size.height}, colour);
    }
    return copy;
}

void DrawingContext::noteText(const std::string& text, const RectF& userBounds, const Colour& colour) {
    // Paints nothing in any case; the text itself has to be drawn separately. Without recording,
    // the call has no effect.
    if (!_recording) return;
    RecordedOperation op;
    op.kind = RecordedOperation::Kind::Text;
    op.text = text;
    op.bounds = currentTransform().apply(userBounds);
    op.colour = drawingColour(colour);
    record(std::move(op));
}
