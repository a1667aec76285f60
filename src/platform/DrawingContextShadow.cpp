// Shadows and transparency layers. Cairo has no shadows: an operation with a
// shadow is drawn once more into an alpha mask in base space, which is blurred
// and painted in the shadow colour at the offset, under the operation itself.

#include "platform/DrawingContext.h"
#include "platform/DrawingContextInternal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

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

}  // namespace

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
