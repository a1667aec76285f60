#pragma once
// The gradient fills of drawing objects and the colour helpers the drawing
// code shares.

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <optional>

class DrawingContext;

// Paints `rect` with an axial gradient from c1 to c2 along `angleRadians`
// (0: left to right; positive turns clockwise on the y-down canvas). The colour
// axis runs through the rectangle's centre and is exactly as long as the
// rectangle's extent in that direction, so c1 lies on one side and c2 on the
// opposite one. Nothing is painted beyond the axis ends.
void drawLinearGradientInRect(DrawingContext& ctx, const Colour& c1, const Colour& c2, double angleRadians,
                              const RectF& rect);

// Paints `rect` with a radial gradient: c1 at the centre, c2 on the ellipse
// with semi-axes 0.7 × width and 0.7 × height about it. The corners beyond
// that ellipse are left unpainted, as the format has always drawn them.
void drawRadialGradientInRect(DrawingContext& ctx, const Colour& c1, const Colour& c2, const RectF& rect);

// One component of the gradient between two colours at t in [0, 1]:
// first + (second − first) × t, in single precision.
float gradientEvaluate(float first, float second, float t);

// The colour in the generic CMYK space while the setting "useCMYK" is on,
// else the colour unchanged: read at the moment of asking, for what is shown
// outside a drawing pass (the text colour the inspector shows).
Colour changeColorIfCMYK(const Colour& colour);
// The same for a drawing pass, in the colour model it was given
// (DrawingOptions::cmyk): drawing reads no settings.
inline Colour changeColorIfCMYK(const Colour& colour, bool cmyk) { return cmyk ? colour.convertedToGenericCMYK() : colour; }

// The device colour of a shadow: the colour itself for the grey, RGB and CMYK
// models; nothing for a missing colour (no shadow is then drawn).
std::optional<Colour> createCGColorFromNSColor(const std::optional<Colour>& colour);
