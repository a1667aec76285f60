/*
 * Pulls a point onto the edges and middles of nearby outlines and remembers, for each axis, the
 * line along which it did so. constrainedPoint() offers the point to one target after another
 * through snapTo(), and the first target to move an axis claims it. The claim lasts until clear(),
 * so a caller must clear the guides before an axis can snap anew. drawRect() only strokes what is
 * stored.
 */
#include "canvas/TGrid.h"

#include "canvas/RectsView.h"
#include "objects/ColorLine.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The guides' dash (6 on, 3 off) and width, in screen points.
constexpr double kDashOn = 6;
constexpr double kDashOff = 3;
constexpr double kGuideWidth = 0.9;

// Snaps one coordinate to the low edge, then the high edge, then the middle;
// each test sees what the test before left, and all are strict.
double snapAxis(double v, double lo, double hi, double mid, double s) {
    // With edges 100 and 106, middle 103 and distance 5, 102 goes to 100, stays there as 106 is 6
    // away, then ends at 103.
    if (std::fabs(v - lo) < s) v = lo;
    if (std::fabs(v - hi) < s) v = hi;
    if (std::fabs(v - mid) < s) v = mid;
    return v;
}

}  // namespace

TGrid::TGrid() : _color(Colour::calibratedRGB(0, 0, 1)) {}

RectF TGrid::outline(const ColorRect& object) {
    const RectF turned = object.frameBoundsRotated();
    if (dynamic_cast<const ColorLine*>(&object)) return turned;
    const double inset = object.handleWidth();
    return turned.insetBy(inset, inset);
}

void TGrid::clear() {
    if (isEmpty()) return;
    _draw = _drawY = false;
    _startPt = _endPt = _startPtY = _endPtY = PointF{};
    if (rectsView) rectsView->setNeedsDisplay(true);
}

PointF TGrid::constrainedRect(PointF p, const RectF& t) const {
    const double s = _spacing;
    return {snapAxis(p.x, t.x, t.x + t.width, t.x + t.width / 2, s),
            snapAxis(p.y, t.y, t.y + t.height, t.y + t.height / 2, s)};
}

void TGrid::snapTo(PointF& p, const RectF& t, const RectF& s) {
    const PointF q = constrainedRect(p, t);
    // A coordinate already on the line is unchanged by the snap, so it sets no guide and leaves
    // the axis open to later targets. The guide spans both rectangles: y 10 to 30 and 50 to 80
    // give a line from 10 to 80.
    if (q.x != p.x && !_draw) {
        _startPt = {q.x, std::min(s.y, t.y)};
        _endPt = {q.x, std::max(t.y + t.height, s.y + s.height)};
        _draw = true;
        p.x = q.x;
    }
    if (q.y != p.y && !_drawY) {
        _startPtY = {std::min(s.x, t.x), q.y};
        _endPtY = {std::max(t.x + t.width, s.x + s.width), q.y};
        _drawY = true;
        p.y = q.y;
    }
}

PointF TGrid::constrainedPoint(PointF p) {
    if (!rectsView || !isUsable() || !_isConstraining || rectsView->getRects().empty()) return p;
    RectF selection;
    for (const GraphicPtr& o : rectsView->orderedSelectedGraphics()) selection = selection.unionWith(outline(*o));

    // Objects, group members included, then the groups as wholes.
    std::vector<const Group*> seen;
    for (const GraphicPtr& o : rectsView->getRects()) {
        // A group is noted before its member's selection is tested, and once however many members
        // it has. Coming after the objects, it can claim only an axis they left open.
        if (const Group* g = o->getGroup(); g && std::find(seen.begin(), seen.end(), g) == seen.end())
            seen.push_back(g);
        if (rectsView->isSelected(o.get())) continue;
        snapTo(p, outline(*o), selection);
    }
    for (const Group* g : seen)
        if (!rectsView->isSelectedGroup(*g)) snapTo(p, g->frameBoundsRotated(), selection);
    return p;
}

void TGrid::drawRect(DrawingContext& ctx) const {
    if (!_isConstraining || isEmpty()) return;
    float z = rectsView ? rectsView->getZoom() : 1.0f;
    // Also catches NaN, which would fail a plain test for z <= 0.
    if (!(z > 0)) z = 1;
    ctx.save();
    auto guide = [&](PointF from, PointF to) {
        BezierPath line = BezierPath::line(from, to);
        // At zoom 2 the dash is 3 on and 1.5 off in canvas units, which shows as 6 and 3.
        line.setLineDash({kDashOn / z, kDashOff / z}, 0);
        line.setLineWidth(kGuideWidth / z);
        ctx.stroke(line, _color);
    };
    if (_draw) guide(_startPt, _endPt);
    if (_drawY) guide(_startPtY, _endPtY);
    ctx.restore();
}
