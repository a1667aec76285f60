#pragma once
// TGrid: the alignment guides of the canvas. While the selection is dragged,
// its edges and centre snap to the edges and centres of the other objects and
// groups within the snap distance (5 points), and a dashed line shows each
// alignment: one vertical guide (constant x) and one horizontal guide
// (constant y) at most. RectsView::processGrid applies it to the moving
// selection; snapToGuides switches it on and off.
//
// An object's outline here is its turned frame (frameBoundsRotated) inset by
// the 4-point handle margin, except for lines, which have no margin; a group's
// outline is its turned frame.

#include "platform/Color.h"
#include "platform/Geometry.h"

class ColorRect;
class DrawingContext;
class RectsView;

class TGrid {
public:
    TGrid();

    // The canvas whose objects are the snap targets (not owned).
    void setRectsView(RectsView* view) { rectsView = view; }

    bool isConstraining() const { return _isConstraining; }
    void setConstraining(bool on) { _isConstraining = on; }
    float spacing() const { return _spacing; }
    bool isUsable() const { return _spacing > 0; }
    // The vertical guide (constant x), the horizontal guide (constant y).
    bool isDraw() const { return _draw; }
    bool isDrawY() const { return _drawY; }
    bool isEmpty() const { return !_draw && !_drawY; }
    PointF startPt() const { return _startPt; }
    PointF endPt() const { return _endPt; }
    PointF startPtY() const { return _startPtY; }
    PointF endPtY() const { return _endPtY; }
    // Drops both guides and redraws the canvas, when a guide was set.
    void clear();

    // p snapped to the rectangle: on each axis, when the coordinate lies
    // closer than the spacing to the low edge it takes it; then, to the high
    // edge; then, to the middle. Each test sees the value the one before left.
    PointF constrainedRect(PointF p, const RectF& target) const;
    // p snapped to the canvas's unselected objects (group members included)
    // and then its unselected groups. The first guide found on an axis is
    // kept, and that axis of p no longer changes until clear().
    PointF constrainedPoint(PointF p);
    // The set guides, dashed, at a width and dash that keep their size on
    // screen at any zoom (only while constraining).
    void drawRect(DrawingContext& ctx) const;

    // The snapping outline of an object.
    static RectF outline(const ColorRect& object);

private:
    // Applies one target: guides and p as the snap to `target` says.
    void snapTo(PointF& p, const RectF& target, const RectF& selection);

    RectsView* rectsView = nullptr;
    Colour _color;
    float _spacing = 5.0f;
    bool _isConstraining = true;
    bool _draw = false;
    bool _drawY = false;
    PointF _startPt{}, _endPt{};
    PointF _startPtY{}, _endPtY{};
};
