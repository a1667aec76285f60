/*
 * Paints two-colour fills into a rectangle through the drawing context and supplies small colour
 * helpers; a rectangle without positive width and height is left unpainted.
 */
#include "objects/Gradient.h"

#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <cmath>

void drawLinearGradientInRect(DrawingContext& ctx, const Colour& c1, const Colour& c2, double a, const RectF& rect) {
    float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    // A rectangle without area has nothing to paint (and no axis length).
    if (!(w > 0) || !(h > 0) || !std::isfinite(a)) return;
    // The rectangle's extent along the axis: 100 by 50 gives 100 at angle 0 and 50 at a quarter
    // turn.
    double length = std::fabs(std::cos(a)) * w + std::fabs(std::sin(a)) * h;
    PointF c = rect.center();
    PointF d{std::cos(a) * length / 2, std::sin(a) * length / 2};
    ctx.paintLinearGradient(c1, c2, {c.x - d.x, c.y - d.y}, {c.x + d.x, c.y + d.y}, false);
}

void drawRadialGradientInRect(DrawingContext& ctx, const Colour& c1, const Colour& c2, const RectF& rect) {
    float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    // Scaling by a zero side would leave the context unusable.
    if (!(w > 0) || !(h > 0)) return;
    ctx.save();
    ctx.translate(rect.x, rect.y);
    // In the unit square one circle serves every rectangle, as the scale stretches its radius to
    // 0.7 of each side. A corner lies about 0.707 from the middle, just outside.
    ctx.scale(w, h);
    ctx.clipToRect({0, 0, 1, 1});
    ctx.paintRadialGradient(c1, c2, {0.5, 0.5}, 0, {0.5, 0.5}, 0.7f, false);
    ctx.restore();
}

float gradientEvaluate(float first, float second, float t) { return first + (second - first) * t; }

Colour changeColorIfCMYK(const Colour& colour) {
    return changeColorIfCMYK(colour, Settings::standard().boolForKey("useCMYK"));
}

std::optional<Colour> createCGColorFromNSColor(const std::optional<Colour>& colour) { return colour; }
