// Knobs, hit testing and pointer editing of a drawing object.
//
// Knob positions lie on the knob box B: the frame bounds, inset by handleWidth
// for an object in text mode. Handle sizes are divided by the canvas zoom so
// that a handle keeps its size on screen.

#include "objects/ColorRect.h"
#include "objects/TurnedFrame.h"

#include "objects/DrawingOptions.h"
#include "objects/ObjectHost.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"

#include <cmath>

namespace {

// The knob's id is its bit number, so knob 1 is tested with 0x2 and knob 8 with 0x100; bit 0
// belongs to no handle.
bool maskHas(std::uint32_t mask, TKnob id) { return (mask & (1u << id)) != 0; }

// Colours of the handle squares.
const Colour kHandleShadow = Colour::calibratedWhite(0.2);
const Colour kKnobColour = knobColour();
const Colour kLockedKnob = Colour::calibratedRGB(1, 0, 0);
const Colour kFixedKnob = Colour::calibratedRGB(0, 1, 0);

}  // namespace

// An object without a canvas counts as unzoomed, so hit testing still works with handles at their
// nominal size.
float ColorRect::zoom() const {
    return _mainView ? _mainView->drawingOptions().handleZoom() : 1.0f;
}

// --- handles ---------------------------------------------------------------------

void ColorRect::drawHandleAtPoint(DrawingContext& ctx, PointF p, const DrawingOptions& drawing) const {
    // Without a canvas the handle rectangle is empty: nothing is drawn.
    if (!drawing.onCanvas) return;
    // One screen unit in canvas units: at zoom 2 it is 0.5, so the handle is half as large on the
    // canvas and looks the same on screen.
    double u = 1.0 / drawing.handleZoom();
    double s = kHandleWidth * u, hs = kHandleHalfWidth * u;
    // Shadow and face are each one unit smaller than the handle and lie one unit apart on the
    // diagonal. Together they span the square that knobUnderPoint tests.
    RectF r(p.x - hs + u, p.y - hs + u, s - u, s - u);
    ctx.fillRect(r, kHandleShadow);
    r = r.offsetBy(-u, -u);
    // Locked wins over the other states: red for a locked object whether or not it can be resized,
    // green for an unlocked one of fixed size.
    ctx.fillRect(r, _locked ? kLockedKnob : isResizable() ? kKnobColour : kFixedKnob);
}

void ColorRect::drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const {
    if (drawing.printing) return;
    double z = drawing.handleZoom();
    BezierPath outline = bezierPath();
    // A shape whose own stroke would not show gets a thin dashed outline, so that it can be seen
    // among its handles. The stroke colour is tested here because it is dereferenced below.
    if (!outline.isEmpty() && canStroke() && (_lineWidth == 0 || !drawsStroke()) && _color_stroke) {
        ctx.save();
        outline.setLineDash({2 / z, 2 / z}, 0);
        outline.setLineWidth(0.2 / z);
        ctx.stroke(outline, *_color_stroke);
        ctx.restore();
    }
    RectF b = _frameBounds.insetBy(kHandleWidth, kHandleWidth);
    std::uint32_t mask = knobMask();
    for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id)
        if (maskHas(mask, id)) drawHandleAtPoint(ctx, knobPosition(id, b), drawing);
}

// --- hit testing -----------------------------------------------------------------

TKnob ColorRect::knobUnderPoint(PointF p) const {
    RectF b = knobBox();
    double z = zoom();
    double s = kHandleWidth / z, hs = kHandleHalfWidth / z;
    // The point is turned back instead of turning each handle, so all tests below, including those
    // for the rotation spots, use the upright box.
    if (_angle != 0) p = rotatedAbout(p, -_angle, _frameBounds.center());
    std::uint32_t mask = knobMask();
    TKnob found = KnobNone;
    // On a small box the handles overlap and the later id wins. With a box of no size all of them
    // lie on one point and the bottom right one, if the mask has it, is taken.
    for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id) {
        if (!maskHas(mask, id)) continue;
        PointF k = knobPosition(id, b);
        if (RectF(k.x - hs, k.y - hs, s, s).contains(p)) {
            if (id == KnobBottomRight) return id;
            found = id;
        }
    }
    if (found != KnobNone) return found;
    return rotateKnobUnderPoint(RectF(-hs, -hs, s, s), p);
}

// Expects `t` as a handle square around the origin and `p` already turned back into the upright
// frame. The four spots are not told apart: each gives KnobRotate.
TKnob ColorRect::rotateKnobUnderPoint(const RectF& t, PointF p) const {
    if (!(knobMask() & KnobRotateMask)) return KnobNone;
    RectF b = knobBox();
    // Each spot lies one handle width outside its corner in both directions, so its square meets
    // the corner's resize handle at one point and does not cover it.
    double d = kHandleWidth / zoom();
    const PointF centres[4] = {
        {b.maxX() + d, b.minY() - d}, {b.minX() - d, b.minY() - d},
        {b.minX() - d, b.maxY() + d}, {b.maxX() + d, b.maxY() + d}};
    for (PointF c : centres)
        if (t.offsetBy(c.x, c.y).contains(p)) return KnobRotate;
    return KnobNone;
}

// The handles of a selected object are tried first because they reach beyond its outline, and the
// rotation spots lie wholly outside the knob box.
bool ColorRect::hitTest(PointF p, bool isSelected) const {
    if (isSelected && knobUnderPoint(p) != KnobNone) return true;
    if (std::optional<BezierPath> path = getRotatedBounds()) return path->contains(p);
    return _textFrame.contains(p);
}

// An upright frame is grown by half a handle, to take in handles centred on its edges. A turned
// one uses the box around its turned outline.
RectF ColorRect::drawingBounds() const {
    if (_angle != 0)
        if (std::optional<BezierPath> path = getRotatedBounds()) return path->bounds();
    return _frameBounds.insetBy(-kHandleHalfWidth, -kHandleHalfWidth);
}

BezierPath ColorRect::drawingPath() const {
    if (_angle != 0)
        if (std::optional<BezierPath> path = getRotatedBounds()) return *path;
    return BezierPath::rect(_frameBounds.insetBy(-3, -3));
}

// Serves the four middle knobs; for another knob it returns a default point and leaves `knob`
// alone. On a turned object it picks the corner lying furthest in the asked direction and rewrites
// `knob` to that corner, so callers must read it afterwards. For a 100 by 100 box at the origin
// turned by 45 degrees, the top knob becomes the corner at about (50, -20.7).
PointF ColorRect::knobLocation(TKnob& knob) const {
    if (knob != KnobTopMiddle && knob != KnobLeftMiddle && knob != KnobRightMiddle && knob != KnobBottomMiddle)
        return {};
    if (_angle == 0) return knobPosition(knob, knobBox());
    const RectF& r = _frameBounds;
    PointF c = r.center();
    const PointF corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    int best = 0;
    PointF bestPoint = rotatedAbout(corners[0], _angle, c);
    for (int i = 1; i < 4; ++i) {
        PointF q = rotatedAbout(corners[i], _angle, c);
        bool better = knob == KnobTopMiddle      ? q.y < bestPoint.y
                      : knob == KnobBottomMiddle ? q.y > bestPoint.y
                      : knob == KnobLeftMiddle   ? q.x < bestPoint.x
                                                 : q.x > bestPoint.x;
        // The comparisons are strict, so of two equally far corners the one earlier in the array
        // is kept.
        if (better) best = i, bestPoint = q;
    }
    knob = indexToKnob(best);
    return bestPoint;
}

// The order has to match the `corners` array in knobLocation: clockwise from the top left.
TKnob ColorRect::indexToKnob(int index) {
    switch (index) {
        case 0: return KnobTopLeft;
        case 1: return KnobTopRight;
        case 2: return KnobBottomRight;
        case 3: return KnobBottomLeft;
        default: return KnobNone;
    }
}

TKnob ColorRect::flipKnob(TKnob knob, bool horizontal) {
    // Columns: knob 1 to 8.
    static constexpr TKnob kLeftRight[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    // Knobs on the mirror axis map to themselves. Top left (1) becomes top right (3) when flipped
    // horizontally and bottom left (6) when flipped vertically.
    static constexpr TKnob kTopBottom[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    if (knob < 0 || knob > 8) return KnobNone;
    return horizontal ? kLeftRight[knob] : kTopBottom[knob];
}

// --- resizing --------------------------------------------------------------------

TKnob ColorRect::resizeByMovingKnob(TKnob k, PointF p, const PointerEvent& event) {
    const RectF entry = _frameBounds;
    const double x0 = entry.x, y0 = entry.y, w0 = entry.width, h0 = entry.height;
    double x = x0, y = y0, w = w0, h = h0;
    // In text mode the knobs lie this far inside the frame, so a frame edge is the pointer
    // position moved outwards by the margin.
    const double m = _isedit ? kHandleWidth : 0;
    const float a = _angle;
    const PointF cp = entry.center();
    const bool S = event.shift();
    const bool Sym = event.symmetric();

    if (a != 0) p = rotatedAbout(p, -a, cp);

    // Horizontal edge.
    if (k == KnobTopLeft || k == KnobLeftMiddle || k == KnobBottomLeft) {
        // The right edge stays put. With x0 = 100, w0 = 50 and no margin, a pointer at 90 gives x
        // = 90 and w = 60; the symmetric case adds the same 10 on the right, giving 90 to 160
        // around the old centre 125.
        x = p.x - m;
        w = w0 + x0 - p.x + m;
        if (Sym && !S) w += x0 - x;
    } else if (k == KnobTopRight || k == KnobRightMiddle || k == KnobBottomRight) {
        w = m + p.x - x0;
        if (Sym && !S) {
            double d = w - w0;
            w += d;
            x = x0 - d;
        }
    }
    // Turned inside out left to right. With the handle margin the visible box
    // (inside the margin) is normalised, so that its edges are the pointer and
    // the old fixed edge and the margin stays outside them.
    if (w < 0) {
        k = flipKnob(k, true);
        flipHorizontally();
        // With a margin of 6 and a frame from 100 to 150, dragging the left knob to 160 gives x =
        // 154 and w = -4. The visible box becomes 144 to 160, and the frame 138 to 166.
        double vx = x + m, vw = w - 2 * m;
        vx += vw;
        vw = -vw;
        x = vx - m;
        w = vw + 2 * m;
    }

    // Vertical edge, with the knob as it now stands.
    if (k == KnobTopLeft || k == KnobTopMiddle || k == KnobTopRight) {
        y = p.y - m;
        h = h0 + y0 - p.y + m;
        if (Sym && !S) h += y0 - y;
    } else if (k == KnobBottomLeft || k == KnobBottomMiddle || k == KnobBottomRight) {
        h = m + p.y - y0;
        if (Sym && !S) {
            double d = h - h0;
            h += d;
            y = y0 - d;
        }
    }
    if (h < 0) {
        // Both flips can happen in one call: a top left knob dragged past the opposite corner
        // becomes top right and then bottom right.
        k = flipKnob(k, false);
        flipVertically();
        double vy = y + m, vh = h - 2 * m;
        vy += vh;
        vh = -vh;
        y = vy - m;
        h = vh + 2 * m;
    }

    // Aspect ratio.
    const bool fresh = w0 == 0 && h0 == 0;
    // Symmetric dragging alone leaves the ratio free, even for an object with a fixed ratio; shift
    // brings it back. Shift and symmetric together on a box that started with no size ask for a
    // square instead, as there is no ratio to take over.
    const bool keepRatio = ((fixRatio() || S) && !Sym) || (S && Sym && !fresh);
    const bool square = S && Sym && fresh;
    // Symmetric growth was skipped above while shift is held, so the last argument passes that
    // case on. The knob given is the one after any flips.
    constrainKnobResize(x, y, w, h, k, y0, w0, h0, cp, keepRatio, square, S && Sym);

    // A turned object: bring the box back into the turned frame so that its
    // fixed side stays where it is on the canvas.
    if (a != 0) {
        // The pointer was turned about the old centre, but the resized box turns about its own new
        // one; only the origin is corrected, not the size.
        PointF o = originInTurnedFrame(x, y, w, h, a, cp);
        x = o.x;
        y = o.y;
    }

    setFrameBounds({x, y, w, h});
    // The drag must go on with this knob. Using the old one after a flip would turn the box inside
    // out and mirror the object again at the next move.
    return k;
}

// Wraps by one turn at most, so `delta` must stay within a full turn: 350 + 20 gives 10, and 5 -
// 15 gives 350. Exactly 360 is kept as it is.
void ColorRect::rotateByMovingKnob(float delta) {
    float a = _angle + delta;
    if (a > 360) a -= 360;
    if (a < 0) a += 360;
    setAngle(a, false);
}

// A knob drag that turns the box inside out mirrors the object. The inverse is
// recorded without a name of its own, so that undoing the drag's step (named by
// its frame change) also takes the mirroring back.
void ColorRect::flipHorizontally() {
    // Mirroring left to right toggles _flipV, and top to bottom toggles _flipH. Each is its own
    // inverse, so the undo simply calls the same method.
    _flipV = !_flipV;
    registerUndo([this] { flipHorizontally(); }, {});
}

void ColorRect::flipVertically() {
    _flipH = !_flipH;
    registerUndo([this] { flipVertically(); }, {});
}

void ColorRect::moveBy(PointF d) { setFrameBounds(_frameBounds.offsetBy(d.x, d.y)); }

void ColorRect::moveImageBy(PointF d) {
    // The offsets are held in inches while the drag comes in points: 72 points add 1. The fields
    // are written directly, so the redraw and the notice to the canvas follow here, and no undo
    // step is registered.
    _ximg_offset += Length::fromPoints(d.x).inchesF();
    _yimg_offset += Length::fromPoints(d.y).inchesF();
    if (_mainView) {
        _mainView->invalidateGraphic(this);
        _mainView->objectChanged(this, ObjectAspect::Frame);
    }
}

// --- text alignment and menu validation --------------------------------------------

namespace {

void applyAlignment(AttributedText& text, TextAlignment alignment, TextRange range) {
    if (text.empty()) return;
    // Alignment belongs to whole paragraphs, so a bare insertion point still aligns the paragraph
    // it stands in.
    range = text.paragraphRange(range);
    if (range.length == 0) return;
    // Every run keeps its other paragraph settings.
    for (const AttributedText::Run& run : text.runs()) {
        // Only the overlap of run and range is changed: for a range from 5 to 15, a run from 0 to
        // 8 is restyled from 5 to 8.
        std::size_t from = std::max(run.range.location, range.location);
        std::size_t to = std::min(run.range.end(), range.end());
        if (from >= to) continue;
        ParagraphStyle style = run.attributes.paragraphStyle.value_or(ParagraphStyle{});
        style.alignment = alignment;
        text.setParagraphStyle(style, {from, to - from});
    }
}

}  // namespace

// While the text is edited only the paragraphs of the selection change; otherwise the whole text
// does and the selection goes back to the start. No undo is recorded here: setTextAlign does that
// before it calls the align methods.
static void alignObject(ColorRect& object, TextAlignment alignment, ObjectHost* view) {
    if (object.isEditable()) {
        applyAlignment(object.textStorage(), alignment, object.selectedRange());
        return;
    }
    applyAlignment(object.textStorage(), alignment, {0, object.textStorage().length()});
    object.setSelectedRange({0, 0});
    if (view) view->invalidateGraphic(&object);
}

void ColorRect::alignLeft() { alignObject(*this, TextAlignment::Left, _mainView); }
void ColorRect::alignRight() { alignObject(*this, TextAlignment::Right, _mainView); }
void ColorRect::alignCenter() { alignObject(*this, TextAlignment::Center, _mainView); }
void ColorRect::alignJustified() { alignObject(*this, TextAlignment::Justified, _mainView); }

// The text commands are enabled only during editing. Other items are left to the canvas, and
// without one they are disabled.
bool ColorRect::validateMenuItem(const MenuItem& item) {
    const std::string& a = item.action;
    if (a == "alignLeft" || a == "alignRight" || a == "alignCenter" || a == "alignJustified" || a == "showTextFont")
        return isEditable();
    return _mainView ? _mainView->validateMenuItem(item) : false;
}
