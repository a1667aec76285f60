/*
 * Keeps a Cairo picture of the visible canvas and redraws only its stale pixels. Viewport changes
 * and canvas edits merely collect damage, either as the _all flag or as a short list of
 * device-pixel rectangles; update() then sizes the surface, turns the damage into rectangles and
 * has render() repaint each one. The viewport must be set before canvas rectangles are
 * invalidated, since they are converted to pixels at once with the current origin, zoom and scale.
 */
#include "canvas/CanvasBackingStore.h"

#include "canvas/RectsView.h"
#include "platform/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many separate rectangles they are drawn as one.
constexpr std::size_t kMaximumDirtyRects = 8;

}  // namespace

void CanvasBackingStore::SurfaceDeleter::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

CanvasBackingStore::CanvasBackingStore() = default;
CanvasBackingStore::~CanvasBackingStore() = default;

void CanvasBackingStore::setViewport(SizeF points, int scale, PointF canvasOrigin, double pointsPerCanvasPoint) {
    scale = std::max(1, scale);
    // Zero, negative, NaN and infinite zooms become 1, because canvasPoint() and render() divide
    // by _zoom.
    if (!(pointsPerCanvasPoint > 0) || !std::isfinite(pointsPerCanvasPoint)) pointsPerCanvasPoint = 1;
    if (points.width == _points.width && points.height == _points.height && scale == _scale &&
        canvasOrigin.x == _origin.x && canvasOrigin.y == _origin.y && pointsPerCanvasPoint == _zoom)
        return;
    _points = points;
    _scale = scale;
    _origin = canvasOrigin;
    _zoom = pointsPerCanvasPoint;
    invalidateAll();
}

// Single rectangles are pointless once everything is stale, so the list is emptied and
// invalidate() adds nothing until update() clears the flag.
void CanvasBackingStore::invalidateAll() {
    _all = true;
    _dirty.clear();
}

void CanvasBackingStore::invalidate(const RectF& canvasRect) {
    if (_all || !(canvasRect.width > 0) || !(canvasRect.height > 0)) return;
    // Whole device pixels, one more on each side for antialiased edges.
    const double f = _zoom * _scale;
    // With zoom 1.5 and scale 2, f is 3: for an origin at x 10, a rectangle from x 20.5 to 25.5
    // covers pixels 31.5 to 46.5, which widens to 30 to 48.
    const double x0 = std::floor((canvasRect.x - _origin.x) * f) - 1;
    const double y0 = std::floor((canvasRect.y - _origin.y) * f) - 1;
    const double x1 = std::ceil((canvasRect.maxX() - _origin.x) * f) + 1;
    const double y1 = std::ceil((canvasRect.maxY() - _origin.y) * f) + 1;
    const double w = std::ceil(_points.width * _scale), h = std::ceil(_points.height * _scale);
    // Clipped to the picture; a rectangle wholly outside ends up with no positive width or height
    // and is dropped below.
    RectF pixels{std::max(0.0, x0), std::max(0.0, y0), 0, 0};
    pixels.width = std::min(w, x1) - pixels.x;
    pixels.height = std::min(h, y1) - pixels.y;
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    _dirty.push_back(pixels);
    // The ninth rectangle folds the list into one bounding box, trading some extra painting for
    // fewer canvas passes.
    if (_dirty.size() > kMaximumDirtyRects) {
        RectF all = _dirty.front();
        for (const RectF& r : _dirty) all = all.unionWith(r);
        _dirty.assign(1, all);
    }
}

PointF CanvasBackingStore::canvasPoint(PointF p) const { return {_origin.x + p.x / _zoom, _origin.y + p.y / _zoom}; }

RectF CanvasBackingStore::viewportRect(const RectF& r) const {
    return {(r.x - _origin.x) * _zoom, (r.y - _origin.y) * _zoom, r.width * _zoom, r.height * _zoom};
}

void CanvasBackingStore::update(RectsView& view) {
    const int w = static_cast<int>(std::ceil(_points.width * _scale));
    const int h = static_cast<int>(std::ceil(_points.height * _scale));
    // An empty viewport has nothing to draw, so the damage can be forgotten: getting a real size
    // again takes a setViewport() change, which marks everything stale.
    if (w <= 0 || h <= 0) {
        _dirty.clear();
        _all = false;
        return;
    }
    if (!_surface || w != _pixelWidth || h != _pixelHeight) {
        _surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        _pixelWidth = w;
        _pixelHeight = h;
        // A new surface holds none of the old picture, so partial damage is not enough.
        _all = true;
    }
    if (_all) {
        _dirty.assign(1, RectF{0, 0, static_cast<double>(w), static_cast<double>(h)});
        _all = false;
    }
    std::vector<RectF> dirty;
    // The list is taken over before drawing, so damage reported while the canvas draws waits for
    // the next update instead of changing the list being walked.
    dirty.swap(_dirty);
    for (const RectF& pixels : dirty) render(view, pixels);
    cairo_surface_flush(_surface.get());
}

void CanvasBackingStore::render(RectsView& view, const RectF& pixels) {
    cairo_t* cr = cairo_create(_surface.get());
    cairo_rectangle(cr, pixels.x, pixels.y, pixels.width, pixels.height);
    // The clip also bounds the clearing below, which keeps the pixels outside this rectangle.
    cairo_clip(cr);
    // What the canvas leaves unpainted shows the window's background.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Base space is screen points, so the paper's shadow keeps its screen size.
    cairo_scale(cr, _scale, _scale);
    {
        // The inner block lets go of the wrapping context before cr is destroyed.
        auto ctx = DrawingContext::wrapping(cr, _points);
        ctx->setOutputMode(OutputMode::Screen);
        // Scaling comes before translating so that the origin is subtracted in canvas points: a
        // point p lands at (p - origin) × zoom, as in viewportRect().
        ctx->scale(_zoom, _zoom);
        ctx->translate(-_origin.x, -_origin.y);
        const double f = _zoom * _scale;
        const RectF canvasDirty{_origin.x + pixels.x / f, _origin.y + pixels.y / f, pixels.width / f,
                                pixels.height / f};
        view.drawRect(*ctx, canvasDirty);
    }
    cairo_destroy(cr);
}
