/*
 * Keeps a label preview's position and draws it with its rulers. setPreview stores the picture and
 * outline and fixes a starting offset; drags, arrow keys and the offset setters then change the
 * current offset relative to that start, and each change asks for a redraw. drawRect turns this
 * state into a picture and also updates the band width, which the rulers and the next setPreview
 * use. The bounds should be set before setPreview, because a later change of size does not centre
 * the label again.
 */
#include "print/CalibrationView.h"

#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"
#include "print/LabelOutline.h"

#include <algorithm>
#include <cmath>

namespace {

// Both bands are in points: 36 is half an inch, and 1.5 cm is about 42.5.
constexpr double kInchBand = 36;
constexpr double kCentimetreBand = Length::fromCentimetres(1.5).points();

// std::clamp lets NaN through, so values that are not finite become 0 before they are limited.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

double clampMove(double v) { return std::clamp(finiteOr0(v), -CalibrationView::kMaxMove, CalibrationView::kMaxMove); }

BezierPath line(PointF a, PointF b, double width) {
    BezierPath path = BezierPath::line(a, b);
    path.setLineWidth(width);
    return path;
}

}  // namespace

// Without an outline the size is zero, which lets the rulers work before a label is set and after
// clear().
SizeF CalibrationView::labelSize() const {
    if (_outline.isEmpty()) return {};
    const RectF b = _outline.bounds();
    return {b.width, b.height};
}

void CalibrationView::setPreview(const ImagePtr& picture, const TLabel& label) {
    _image = picture;
    _label = label;
    _outline = getLabelBoundPath(label);
    // The band width is the smallest offset; centring below can only increase it.
    _offset = {_bandWidth, _bandWidth};
    // isCurved
    const double radius = label.getround_param();
    const bool oval = label.getshape() == kLabelShapeOval;
    const bool rounded = label.getshape() == kLabelShapeRounded;
    // With a width of 100 points, a corner radius above 25 counts as curved.
    _curvedH = oval || (rounded && radius > label.getwidth() / 4);
    _curvedV = oval || (rounded && radius > label.getheight() / 4);
    // centerImage
    const SizeF size = labelSize();
    // In a view 300 points wide, a label of 100 starts at 100. A label of 280 would start at 10,
    // so the 36-point inch band applies instead.
    _offset.x = std::max(_offset.x, (_bounds.width - size.width) / 2);
    _offset.y = std::max(_offset.y, (_bounds.height - size.height) / 2);
    // Saved after centring, so the moved distance is 0 for a new picture.
    _offsetOriginal = _offset;
    redraw();
}

// The offsets are kept, so offsetX and offsetY still report the old move until the next
// setPreview.
void CalibrationView::clear() {
    _image.reset();
    _label.reset();
    _outline = BezierPath();
    redraw();
}

// Sets the total distance from the start, not a further step. onMove is not called, so a listener
// that writes its value back here starts no loop.
void CalibrationView::setOffsetX(double points) {
    _offset.x = _offsetOriginal.x + clampMove(points);
    redraw();
}

void CalibrationView::setOffsetY(double points) {
    _offset.y = _offsetOriginal.y + clampMove(points);
    redraw();
}

// Stores the press position with y turned upward, the form that mouseDragged compares with.
void CalibrationView::mouseDown(PointF widgetPoint) { _point = {widgetPoint.x, _bounds.height - widgetPoint.y}; }

void CalibrationView::mouseDragged(PointF widgetPoint) {
    const PointF p{widgetPoint.x, _bounds.height - widgetPoint.y};
    // One point per axis and event, however far the pointer went; up is
    // toward a smaller oy.
    const double dx = p.x > _point.x ? 1 : p.x < _point.x ? -1 : 0;
    // Both points have y growing upward while the offset counts downward, so moving the pointer up
    // gives -1.
    const double dy = p.y > _point.y ? -1 : p.y < _point.y ? 1 : 0;
    _point = p;
    moveBy(dx, dy);
}

void CalibrationView::moveBy(double dx, double dy) {
    // The limit applies to the total distance: at 72 a further step right stays at 72, and onMove
    // is still told.
    _offset.x = _offsetOriginal.x + clampMove(offsetX() + dx);
    _offset.y = _offsetOriginal.y + clampMove(offsetY() + dy);
    if (onMove) onMove(offsetX(), offsetY());
    redraw();
}

BezierPath CalibrationView::horizontalRuler(bool centimeters) const {
    const double g = _bandWidth, bh = _bounds.height;
    const SizeF size = labelSize();
    const double x0 = _offsetOriginal.x;
    // The ruler keeps its x position but follows the label vertically: a label moved 10 points
    // down lowers it by 10. For a curved label too tall for the view it stays at mid-height.
    const double y = (size.height > bh - 2 * g && _curvedV) ? bh / 2 : bh / 2 - (_offset.y - _offsetOriginal.y);
    // The longest ticks stand one unit apart. In centimetres the band is 1.5 units, so g / 1.5 is
    // 1 cm; in inches they are half an inch apart. `centimeters` must agree with the unit of the
    // last drawing, which set the band width.
    const double s = centimeters ? g / 1.5 : g;
    BezierPath path;
    path.setLineWidth(0.5);
    path.moveTo({x0 - g, y});
    path.lineTo({x0 + g, y});
    for (int i = -1; i <= 1; ++i) {
        path.moveTo({x0 + i * s, y});
        path.lineTo({x0 + i * s, y + 9});
    }
    // Medium ticks stand every half centimetre, from -1.5 to 1.5 cm.
    if (centimeters)
        for (int k = -3; k <= 3; ++k) {
            path.moveTo({x0 + k * g / 3, y});
            path.lineTo({x0 + k * g / 3, y + 6});
        }
    // The band is divided into 15 millimetres or into 8 sixteenths of an inch (36 / 8 = 4.5
    // points).
    const int minor = centimeters ? 15 : 8;
    // The tick at +minor is left out because a longer one already stands at the end of the band.
    for (int k = -minor; k < minor; ++k) {
        path.moveTo({x0 + k * g / minor, y});
        path.lineTo({x0 + k * g / minor, y + 3});
    }
    return path;
}

BezierPath CalibrationView::verticalRuler(bool centimeters) const {
    const double g = _bandWidth, bw = _bounds.width, bh = _bounds.height;
    const SizeF size = labelSize();
    // The label's top edge at the start, measured upward from the bottom of the view.
    const double y0 = bh - _offsetOriginal.y;
    // Follows the label sideways as the horizontal ruler follows it vertically; the sign is plus
    // because x grows to the right in both systems.
    const double x = (size.width > bw - 2 * g && _curvedH) ? bw / 2 : bw / 2 + (_offset.x - _offsetOriginal.x);
    const double s = centimeters ? g / 1.5 : g;
    BezierPath path;
    path.setLineWidth(0.5);
    path.moveTo({x, y0 - g});
    path.lineTo({x, y0 + g});
    for (int i = -1; i <= 1; ++i) {
        path.moveTo({x, y0 + i * s});
        path.lineTo({x + 8, y0 + i * s});
    }
    if (centimeters)
        for (int k = -3; k <= 3; ++k) {
            path.moveTo({x, y0 + k * g / 3});
            path.lineTo({x + 6, y0 + k * g / 3});
        }
    const int minor = centimeters ? 15 : 8;
    for (int k = -minor; k < minor; ++k) {
        path.moveTo({x, y0 + k * g / minor});
        path.lineTo({x + 3, y0 + k * g / minor});
    }
    return path;
}

void CalibrationView::drawRect(DrawingContext& ctx, const Appearance& look) {
    const double bw = _bounds.width, bh = _bounds.height;
    // A view without area returns before the band width is updated, so the earlier value stays.
    if (!(bw > 0) || !(bh > 0)) return;
    _bandWidth = look.centimeters ? kCentimetreBand : kInchBand;
    const double g = _bandWidth;
    const SizeF size = labelSize();
    const double w = size.width, h = size.height;
    const double ox = _offset.x, oy = _offset.y;
    // Label-space paths (y down from the label's top-left corner) are placed
    // in the y-up view by this translation, which puts the label's top edge
    // at bh − oy and its left edge at ox.
    const AffineTransform place = AffineTransform::translation(ox, bh - h - oy);

    // Turns the y-down context into the view's y-up space, where a point at height y lands at bh -
    // y. The last restore undoes it.
    ctx.save();
    ctx.translate(0, bh);
    ctx.scale(1, -1);

    BezierPath frame = BezierPath::rect({0, 0, bw, bh});
    frame.setLineWidth(1);
    ctx.stroke(frame, Colour::calibratedWhite(0.5));
    if (look.dark) ctx.fill(frame, Colour::calibratedWhite(2.0 / 3));

    if (_image && look.crop) {
        // The marks surround the label's bounding rectangle, not its outline. Each is copied
        // because it is transformed here.
        for (BezierPath mark : cropMarkSegments(BezierPath::rect({0, 0, w, h}))) {
            mark.transform(place);
            mark.setLineWidth(0.2);
            ctx.stroke(mark, Colour::black());
        }
    }

    if (_image && _label) {
        // The bleed is limited to 36 points, the margin that the picture has around the label.
        const float bleed = std::clamp(std::isfinite(look.bleed) ? look.bleed : 0.0f, 0.0f, 36.0f);
        BezierPath clip = getLabelBoundPath(*_label, true, bleed);
        clip.transform(place);
        // The clip path is in y-up coordinates, so it has to be applied before the flip below. The
        // inner save ends the clip before the outline is drawn.
        ctx.save();
        ctx.clip(clip);
        ctx.fill(clip, Colour::white());
        // Back to the widget's y-down space for the picture, which draws
        // upright there: its top-left corner lies one margin above and left
        // of the label's.
        ctx.scale(1, -1);
        // This scale and translation are the exact inverse of the ones at the start, in reverse
        // order.
        ctx.translate(0, -bh);
        const SizeF picture = _image->size();
        ctx.drawImage(_image, {ox - kPictureMargin, oy - kPictureMargin, picture.width, picture.height}, 0.5);
        ctx.restore();
    }

    if (!_outline.isEmpty()) {
        BezierPath outline = _outline.transformed(place);
        if (look.trim) {
            outline.setLineWidth(0.5);
            outline.setLineDash({2, 3}, 0);
            ctx.stroke(outline, Colour::calibratedRGB(0, 0, 1));
        } else {
            outline.setLineWidth(0.3);
            ctx.stroke(outline, Colour::calibratedWhite(0.5));
        }
    }
    // A label too large for the view with curved corners shows its edges as
    // dashed guides.
    if (w > bw - 2 * g && _curvedH) {
        // Marks the label's top edge across the view, leaving a band free at each end.
        BezierPath guide = line({g, bh - oy}, {bw - g, bh - oy}, 0.5);
        guide.setLineDash({6, 3}, 0);
        ctx.stroke(guide, Colour::black());
    }
    if (h > bh - 2 * g && _curvedV) {
        // Marks the label's left edge in the same way.
        BezierPath guide = line({ox, g}, {ox, bh - g}, 0.5);
        guide.setLineDash({6, 3}, 0);
        ctx.stroke(guide, Colour::black());
    }

    // Drawn last so that the picture and outline do not cover the rulers, and with the unit that
    // set the band width above.
    ctx.stroke(horizontalRuler(look.centimeters), Colour::black());
    ctx.stroke(verticalRuler(look.centimeters), Colour::black());
    ctx.restore();
}
