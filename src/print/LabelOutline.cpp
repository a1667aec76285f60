/*
 * Builds the paths of one label and its print guides, and strokes the guides. A label's size and
 * corner radius are turned from inches into points, and its shape number picks a rectangle, an
 * oval or a rounded path, optionally enlarged by a bleed and moved back so that the label's own
 * corner stays at the origin. Crop marks come from the bounding box of such a path, trim marks
 * from the path itself. The rulers are made from a rectangle and a unit, whose measures come from
 * one scale table shared by both directions. Each drawing function only strokes what a path
 * function or its caller supplies.
 */
#include "print/LabelOutline.h"

#include "labelstock/TLabel.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"

namespace {

constexpr int kShapeRounded = 2;
constexpr int kShapeOval = 3;

// The rounded outline is an open path starting on the left edge. Its corners
// are not alike: the handles lie 9/16 of the radius out at the two bottom
// corners, 7/16 at the top-left and one of each at the top-right. The figures
// are kept exactly so that outlines, clips and trim marks stay where saved
// files and earlier prints put them.
BezierPath roundedOutline(float w, float h, float r) {
    // Distances of the curve handles from the corner, not from the tangent point: for a radius of
    // 16 points a is 7 and b is 9, so a handle at b leaves a slightly flatter corner than one at
    // a.
    const float a = 7.0f * r / 16.0f;
    const float b = 9.0f * r / 16.0f;
    BezierPath path;
    path.moveTo({0, r});
    path.lineTo({0, h - r});
    path.curveTo({r, h}, {0, h - b}, {b, h});
    path.lineTo({w - r, h});
    path.curveTo({w, h - r}, {w - b, h}, {w, h - b});
    path.lineTo({w, r});
    path.curveTo({w - r, 0}, {w, a}, {w - b, 0});
    path.lineTo({r, 0});
    path.curveTo({0, r}, {a, 0}, {0, a});
    return path;
}

// Both public overloads come through here, so a plain outline and a bled one share the same choice
// of shape. The radius is read from the label and does not depend on w and h, which is why a bleed
// leaves it unchanged.
BezierPath outlineOfSize(const TLabel& label, float w, float h) {
    switch (label.getshape()) {
    case kShapeOval:
        return BezierPath::oval({0, 0, w, h});
    case kShapeRounded:
        return roundedOutline(w, h, Length::fromInches(label.getround_param()).pointsF());
    default:
        return BezierPath::rect({0, 0, w, h});
    }
}

}  // namespace

BezierPath getLabelBoundPath(const TLabel& label) {
    return outlineOfSize(label, Length::fromInches(label.getwidth()).pointsF(), Length::fromInches(label.getheight()).pointsF());
}

BezierPath getLabelBoundPath(const TLabel& label, bool bleeds, float bleed) {
    if (!bleeds) return getLabelBoundPath(label);
    const float b = bleed;
    // The bleed counts twice in each size because it is added on two opposite sides. A 2 by 1 inch
    // label with a bleed of 9 is built as 162 by 90 points, then shifted to run from -9 to 153
    // across and -9 to 81 down.
    BezierPath path = outlineOfSize(label, Length::fromInches(label.getwidth()).pointsF() + 2 * b,
                                    Length::fromInches(label.getheight()).pointsF() + 2 * b);
    path.transform(AffineTransform::translation(-b, -b));
    return path;
}

namespace {

constexpr double kCropGap = 5;      // from the corner to the mark
constexpr double kCropLength = 10;  // of each mark
constexpr double kRulerLineWidth = 0.5;

struct RulerScale {
    double half;        // L: half the base line
    double major;       // S: spacing of the 9-point ticks (8 on the vertical ruler)
    int minorPerSide;   // n / 2: minor ticks on each side of the centre
    bool halfCentimetres;
};

// In inches the minor step is 36 / 8 = 4.5 points, a sixteenth of an inch. In centimetres half /
// 1.5 is 1 cm and half / 15 is 1 mm. Keep the three figures in step, as the tick loops divide one
// by another.
RulerScale rulerScale(bool centimeters) {
    if (!centimeters) return {36, 36, 8, false};
    const double half = Length::fromCentimetres(1.5).points();
    return {half, half / 1.5, 15, true};
}

}  // namespace

// The corners are those of the bounding box, so for an oval or rounded outline the marks stand off
// the box and not off the curve. For bounds of 144 by 72 at the origin, the first mark runs from x
// = -5 to x = -15 at y = 0.
std::vector<BezierPath> cropMarkSegments(const BezierPath& outline) {
    const RectF b = outline.bounds();
    const double x = b.x, y = b.y, right = b.x + b.width, bottom = b.y + b.height;
    const double near = kCropGap, far = kCropGap + kCropLength;
    return {
        BezierPath::line({x - near, y}, {x - far, y}),
        BezierPath::line({x, y - near}, {x, y - far}),
        BezierPath::line({right, y - near}, {right, y - far}),
        BezierPath::line({right + near, y}, {right + far, y}),
        BezierPath::line({right + near, bottom}, {right + far, bottom}),
        BezierPath::line({right, bottom + near}, {right, bottom + far}),
        BezierPath::line({x, bottom + near}, {x, bottom + far}),
        BezierPath::line({x - near, bottom}, {x - far, bottom}),
    };
}

void drawCropMarks(DrawingContext& ctx, const BezierPath& outline) {
    ctx.save();
    // Each mark is taken by value, since setting its line width changes the path.
    for (BezierPath mark : cropMarkSegments(outline)) {
        mark.setLineWidth(0.2);
        ctx.stroke(mark, Colour::calibratedWhite(0.5));
    }
    ctx.restore();
}

void drawTrimMarks(DrawingContext& ctx, const BezierPath& outline) {
    BezierPath dashed = outline;
    dashed.setLineDash({2, 3}, 0);
    dashed.setLineWidth(0.5);
    ctx.stroke(dashed, Colour::black());
}

BezierPath horizontalCalibrationRuler(const RectF& rect, bool centimeters) {
    const RulerScale s = rulerScale(centimeters);
    const double x = rect.x, yc = rect.y + rect.height / 2;
    BezierPath path;
    path.setLineWidth(kRulerLineWidth);
    path.moveTo({x - s.half, yc});
    path.lineTo({x + s.half, yc});
    for (int i = -1; i <= 1; ++i) {
        path.moveTo({x + i * s.major, yc});
        path.lineTo({x + i * s.major, yc - 9});
    }
    // Half-centimetre ticks fall at thirds of the half length, out to both ends. The centimetre
    // ticks stop at ±1 cm, so this loop is what closes the base line at ±1.5 cm.
    if (s.halfCentimetres)
        for (int i = -3; i <= 3; ++i) {
            path.moveTo({x + i * s.half / 3, yc});
            path.lineTo({x + i * s.half / 3, yc - 6});
        }
    // The loop stops before the right end, where a longer tick already stands: the major one in
    // inches, the half-centimetre one in centimetres.
    for (int j = -s.minorPerSide; j < s.minorPerSide; ++j) {
        // j is multiplied by the double first, so the division is not an integer one; in inches j
        // = -8 gives x - 36 and j = 1 gives x + 4.5.
        const double at = x + j * s.half / s.minorPerSide;
        path.moveTo({at, yc});
        path.lineTo({at, yc - 3});
    }
    return path;
}

BezierPath verticalCalibrationRuler(const RectF& rect, bool centimeters) {
    const RulerScale s = rulerScale(centimeters);
    const double xc = rect.x + rect.width / 2, y = rect.y;
    BezierPath path;
    path.setLineWidth(kRulerLineWidth);
    path.moveTo({xc, y - s.half});
    path.lineTo({xc, y + s.half});
    for (int i = -1; i <= 1; ++i) {
        path.moveTo({xc, y + i * s.major});
        path.lineTo({xc + 8, y + i * s.major});
    }
    if (s.halfCentimetres)
        for (int i = -3; i <= 3; ++i) {
            path.moveTo({xc, y + i * s.half / 3});
            path.lineTo({xc + 6, y + i * s.half / 3});
        }
    // Runs from the top end and leaves out the lower one, which again carries a longer tick.
    for (int j = -s.minorPerSide; j < s.minorPerSide; ++j) {
        const double at = y + j * s.half / s.minorPerSide;
        path.moveTo({xc, at});
        path.lineTo({xc + 3, at});
    }
    return path;
}

BezierPath calibrationRulers(const RectF& rect, bool centimeters) {
    BezierPath path = horizontalCalibrationRuler(rect, centimeters);
    path.appendPath(verticalCalibrationRuler(rect, centimeters));
    return path;
}

void drawCalibrationRulers(DrawingContext& ctx, const RectF& rect, bool centimeters) {
    ctx.stroke(calibrationRulers(rect, centimeters), Colour::black());
}
