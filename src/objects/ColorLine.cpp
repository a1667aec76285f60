/*
 * Draws, hits and resizes a line that is stored as a box plus one flag, _startsAtLowerLeft, which
 * picks the diagonal. Ends, path, knobs and hit outline are derived from these two, so a resize
 * has to update both: when a dragged end passes the other one, the box is normalised to a positive
 * size and the flag is toggled. Corner drags are worked out in resizeByMovingKnob, which hands
 * other knobs to moveMiddleKnob; both finish in setFrameBounds, which registers the undo step for
 * the box, while flag changes register their own.
 */
#include "objects/ColorLine.h"
#include "objects/TurnedFrame.h"

#include "objects/DictionaryValues.h"
#include "objects/DrawingOptions.h"
#include "objects/ObjectHost.h"
#include "platform/UndoManager.h"

#include <cmath>

ColorLine::ColorLine(const RectF& frame) : ColorRect(frame) { _stroke = true; }

PointF ColorLine::startPoint() const {
    const RectF& r = _frameBounds;
    return _startsAtLowerLeft ? PointF{r.minX(), r.maxY()} : PointF{r.minX(), r.minY()};
}

PointF ColorLine::endPoint() const {
    const RectF& r = _frameBounds;
    return _startsAtLowerLeft ? PointF{r.maxX(), r.minY()} : PointF{r.maxX(), r.maxY()};
}

BezierPath ColorLine::bezierPath() const {
    BezierPath path = BezierPath::line(startPoint(), endPoint());
    path.setLineWidth(_lineWidth);
    return path;
}

BezierPath ColorLine::bezierBoundsPath() const {
    const RectF& r = _frameBounds;
    double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    // The corners form a thin parallelogram whose long diagonal is the line itself. The 3 point
    // shift goes against the slope of the line, so its signs depend on the flag; with one fixed
    // shift the outline could collapse onto a line running the same way. A horizontal line, whose
    // box has height 0, still gets an area that can be hit.
    std::vector<PointF> corners =
        _startsAtLowerLeft ? std::vector<PointF>{{x0 - 3, y1 - 3}, {x0, y1}, {x1 + 3, y0 + 3}, {x1, y0}}
                           : std::vector<PointF>{{x0 + 3, y0 - 3}, {x0, y0}, {x1 - 3, y1 + 3}, {x1, y1}};
    BezierPath path;
    path.appendPoints(corners, true);
    return path;
}

std::uint32_t ColorLine::knobMask() const {
    // One bit for each end of the diagonal in use, plus the rotate bits; the other two corners
    // have no knob.
    return _startsAtLowerLeft ? (1u << KnobBottomLeft) | (1u << KnobTopRight) | KnobRotateMask
                              : (1u << KnobTopLeft) | (1u << KnobBottomRight) | KnobRotateMask;
}

RectF ColorLine::drawingBounds() const {
    // The outset is more than the half width a stroke reaches to either side, and at least 3:
    // width 10 gives 8.5, width 2 gives 2.5 and so 3.
    float e = 0.75f * _lineWidth + 1;
    double outset = drawsStroke() && e > 3 ? e : 3;
    return _frameBounds.insetBy(-outset, -outset);
}

std::optional<BezierPath> ColorLine::getRotatedBounds() const { return BezierPath::rect(drawingBounds()); }

RectF ColorLine::rulerBounds() const {
    // Unlike the base class, this takes no handle margin off the frame, because the ends of the
    // line lie on the frame itself.
    if (_angle != 0)
        if (std::optional<BezierPath> p = getRotatedBoundsPath(BezierPath::rect(_frameBounds))) return p->bounds();
    return _frameBounds;
}

bool ColorLine::hitTest(PointF p, bool isSelected) const {
    // The knobs count only while the line is selected, and are tried before the outline because
    // they can reach beyond it.
    if (isSelected && knobUnderPoint(p) != KnobNone) return true;
    return bezierBoundsPath().contains(p);
}

TKnob ColorLine::rotateKnobUnderPoint(const RectF& t, PointF p) const {
    if (!(knobMask() & KnobRotateMask)) return KnobNone;
    const RectF& r = _frameBounds;
    // Dividing by the zoom keeps the rotate spots at the same distance on screen. They sit
    // diagonally outside the two ends, where they do not cover the end knobs.
    double d = kHandleWidth / zoom();
    double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    PointF a = _startsAtLowerLeft ? PointF{x1 + d, y0 - d} : PointF{x0 - d, y0 - d};
    PointF b = _startsAtLowerLeft ? PointF{x0 - d, y1 + d} : PointF{x1 + d, y1 + d};
    if (t.offsetBy(a.x, a.y).contains(p) || t.offsetBy(b.x, b.y).contains(p)) return KnobRotate;
    return KnobNone;
}

void ColorLine::drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const {
    if (drawing.printing) return;
    const RectF& r = _frameBounds;
    std::uint32_t mask = knobMask();
    const std::pair<TKnob, PointF> ends[] = {{KnobTopLeft, {r.minX(), r.minY()}},
                                             {KnobTopRight, {r.maxX(), r.minY()}},
                                             {KnobBottomLeft, {r.minX(), r.maxY()}},
                                             {KnobBottomRight, {r.maxX(), r.maxY()}}};
    // The table lists all four corners, and the mask leaves the two at the ends of the line.
    for (const auto& [knob, point] : ends)
        if (mask & (1u << knob)) drawHandleAtPoint(ctx, point, drawing);
}

TKnob ColorLine::resizeByMovingKnob(TKnob k, PointF p, const PointerEvent& event) {
    const RectF& r = _frameBounds;
    const double m = _isedit ? kHandleWidth : 0;
    const float a = _angle;
    const PointF cp = r.center();
    // The pointer is turned back about the centre, so that everything up to the rotation step
    // below can work with an upright box.
    if (a != 0) p = rotatedAbout(p, -a, cp);

    // The corner opposite the knob stays where it is; the new box spans from it to the pointer.
    PointF fixed;
    switch (k) {
        case KnobTopLeft: fixed = {r.maxX(), r.maxY()}; break;
        case KnobTopRight: fixed = {r.minX(), r.maxY()}; break;
        case KnobBottomLeft: fixed = {r.maxX(), r.minY()}; break;
        case KnobBottomRight: fixed = {r.minX(), r.minY()}; break;
        default: return moveMiddleKnob(k, p);
    }

    // Shift snaps the line to vertical, horizontal or 45 degrees. Seen from the fixed corner, a
    // pointer at (10, 30) is more than twice as far down as across and becomes (0, 30), while (10,
    // 15) becomes (15, 15).
    if (event.shift()) {
        double dx = p.x - fixed.x, dy = p.y - fixed.y;
        if (std::fabs(dy) > 2 * std::fabs(dx)) {
            p.x = fixed.x;
        } else if (std::fabs(dx) > 2 * std::fabs(dy)) {
            p.y = fixed.y;
        } else {
            double len = std::max(std::fabs(dx), std::fabs(dy));
            p = {fixed.x + (dx > 0 ? len : -len), fixed.y + (dy > 0 ? len : -len)};
        }
    }

    double x = std::min(fixed.x, p.x), y = std::min(fixed.y, p.y);
    double w = std::fabs(fixed.x - p.x), h = std::fabs(fixed.y - p.y);

    // A knob dragged past the fixed corner becomes the knob of the other side, and the line
    // changes to the other diagonal. The caller has to go on with the returned knob. Passing in
    // both directions toggles the flag twice, which is right: the line then has its old slope
    // again.
    if (((k == KnobTopLeft || k == KnobBottomLeft) && p.x > fixed.x) ||
        ((k == KnobTopRight || k == KnobBottomRight) && p.x < fixed.x)) {
        k = flipKnob(k, true);
        flipHorizontally();
    }
    if (((k == KnobTopLeft || k == KnobTopRight) && p.y > fixed.y) ||
        ((k == KnobBottomLeft || k == KnobBottomRight) && p.y < fixed.y)) {
        k = flipKnob(k, false);
        flipVertically();
    }

    x -= m;
    y -= m;
    w += 2 * m;
    h += 2 * m;
    if (a != 0) {
        // The frame turns about its own centre, and a resize moves that centre. So the corners are
        // placed with the old centre, their midpoint becomes the new centre, and the first corner
        // is turned back about it; without this the fixed end would drift. At 180 degrees, a 10 by
        // 10 box at (0, 0) widened to 20 by 10 gets its origin at (-10, 0), and its fixed corner
        // still shows at (10, 10).
        PointF q1 = rotatedAbout({x, y}, a, cp);
        PointF q2 = rotatedAbout({x + w, y + h}, a, cp);
        PointF cq{(q1.x + q2.x) / 2, (q1.y + q2.y) / 2};
        PointF o = rotatedAbout(q1, -a, cq);
        x = o.x;
        y = o.y;
    }
    setFrameBounds({x, y, w, h});
    return k;
}

// A middle knob (the rulers send them for a single line) moves one coordinate
// of the end on that side: the left or right end's x, the upper or lower end's y.
TKnob ColorLine::moveMiddleKnob(TKnob k, PointF p) {
    if (k != KnobTopMiddle && k != KnobBottomMiddle && k != KnobLeftMiddle && k != KnobRightMiddle) return k;
    PointF s = startPoint(), e = endPoint();  // s is the left end
    // On a horizontal line the top knob takes the start and the bottom knob the end, so the two
    // never move the same end.
    PointF* moved;
    if (k == KnobLeftMiddle) moved = &s, s.x = p.x;
    else if (k == KnobRightMiddle) moved = &e, e.x = p.x;
    else if (k == KnobTopMiddle) moved = s.y <= e.y ? &s : &e, moved->y = p.y;
    else moved = s.y > e.y ? &s : &e, moved->y = p.y;
    const PointF& other = moved == &s ? e : s;

    // The moved end may have passed the other, so left and right are worked out again. With a line
    // from (0, 0) to (10, 10), pulling the right knob to x = -5 gives a box from (-5, 0) to (0,
    // 10), the flag on, and the left knob as the result.
    PointF left = s.x <= e.x ? s : e, right = s.x <= e.x ? e : s;
    bool lowerLeft = left.y > right.y;
    if (lowerLeft != _startsAtLowerLeft) {
        bool old = _startsAtLowerLeft;
        _startsAtLowerLeft = lowerLeft;
        registerUndo([this, old] { _startsAtLowerLeft = old; }, {});
    }
    if (k == KnobLeftMiddle || k == KnobRightMiddle) k = moved->x < other.x ? KnobLeftMiddle : KnobRightMiddle;
    else k = moved->y < other.y ? KnobTopMiddle : KnobBottomMiddle;
    setFrameBounds({std::min(s.x, e.x), std::min(s.y, e.y), std::fabs(s.x - e.x), std::fabs(s.y - e.y)});
    return k;
}

// Mirroring a diagonal in either direction gives the other diagonal, so both flips toggle the same
// flag. A flip is its own inverse: undo calls it again, which also registers the step for redo.
void ColorLine::flipHorizontally() {
    _startsAtLowerLeft = !_startsAtLowerLeft;
    registerUndo([this] { flipHorizontally(); }, {});
}

void ColorLine::flipVertically() {
    _startsAtLowerLeft = !_startsAtLowerLeft;
    registerUndo([this] { flipVertically(); }, {});
}

// --- document dictionary ----------------------------------------------------------

PropertyList ColorLine::propertyListRepresentation() const {
    PropertyList d = ColorRect::propertyListRepresentation();
    d.set("startAtLine", flagString(_startsAtLowerLeft));
    return d;
}

void ColorLine::loadPropertyListRepresentation(const PropertyList& dict) {
    ColorRect::loadPropertyListRepresentation(dict);
    // A dictionary without the key leaves the flag as it is.
    if (dict.contains("startAtLine")) setStartsAtLowerLeft(isYes(dict, "startAtLine"));
}
