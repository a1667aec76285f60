#pragma once
// The picture of the visible part of the canvas that the window keeps between
// draws, at the screen's scale (device pixels per point). A change of the
// canvas invalidates a canvas rectangle; only the device pixels it covers are
// drawn again, the rest of the picture stays. A scroll, a zoom or a new size
// draws everything.
//
// Toolkit-free: the window hands over the viewport and paints surface().

#include "platform/Geometry.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
class RectsView;

class CanvasBackingStore {
public:
    CanvasBackingStore();
    ~CanvasBackingStore();
    CanvasBackingStore(const CanvasBackingStore&) = delete;
    CanvasBackingStore& operator=(const CanvasBackingStore&) = delete;

    // The visible area: its size in screen points, the screen's scale, the
    // canvas point at its top-left corner and the screen points per canvas
    // point. Anything that differs from before invalidates the whole picture.
    void setViewport(SizeF points, int scale, PointF canvasOrigin, double pointsPerCanvasPoint);

    void invalidate(const RectF& canvasRect);
    void invalidateAll();
    bool needsDisplay() const { return _all || !_dirty.empty(); }
    // The dirty device-pixel rectangles (whole pixels), for tests.
    const std::vector<RectF>& dirtyPixels() const { return _dirty; }

    // Draws the dirty parts with the canvas (OutputMode::Screen); the rest is kept.
    void update(RectsView& view);

    // The picture: ARGB32, pixelSize() large; null before the first update.
    cairo_surface_t* surface() const { return _surface.get(); }
    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }
    int scale() const { return _scale; }

    // Between the viewport's points and canvas points.
    PointF canvasPoint(PointF viewportPoint) const;
    RectF viewportRect(const RectF& canvasRect) const;

private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const;
    };
    void render(RectsView& view, const RectF& pixels);

    std::unique_ptr<cairo_surface_t, SurfaceDeleter> _surface;
    SizeF _points{};
    int _scale = 1;
    PointF _origin{};
    double _zoom = 1;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    bool _all = true;
    std::vector<RectF> _dirty;  // device pixels
};
