// Commands on the selection as a whole: turning it to one angle, aligning
// its units to a common edge or centre line, giving them a common size.
//
// A unit of the selection is a group with selected members (counted once) or
// a selected object in no group. Locked units are left where they are and as
// they are by all three commands: a lock means "do not move this".

#include "panels/ObjectInfo.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/TurnedFrame.h"

#include <algorithm>

namespace {

// The box around an object's turned outline; the zero rectangle when it has none.
RectF outlineBounds(const ColorRect& o) {
    std::optional<BezierPath> path = o.getRotatedBounds();
    return path ? path->bounds() : RectF{};
}

}  // namespace

// --- turning ----------------------------------------------------------------------------

void ObjectInfo::setObjectAngle(float degrees) {
    ReloadBatch batch(*this);
    const std::vector<GraphicPtr>& selected = selection();
    if (selected.empty()) return;
    const PointF centre = _view.boundsForObjects().center();

    // Each group turns about its own centre, once.
    std::vector<ColorRect*> rest;
    for (const GraphicPtr& o : selected) rest.push_back(o.get());
    std::vector<const Group*> handled;
    bool groupTurned = false, objectTurned = false;
    for (const GraphicPtr& o : selected) {
        Group* g = o->getGroup();
        if (!g || !g->canSetAngle() || std::find(handled.begin(), handled.end(), g) != handled.end()) continue;
        handled.push_back(g);
        for (const ColorRect* member : g->getObjects()) std::erase(rest, member);
        if (g->isLocked()) continue;
        g->setAngle(degrees, true);
        groupTurned = true;
    }

    // The other objects turn by one common step: what takes the first of them
    // to the new angle. Several of them also swing about the centre of the
    // selection, so that they turn as one picture.
    if (!rest.empty()) {
        const float step = degrees - rest.front()->angle();
        const bool swing = rest.size() > 1;
        for (ColorRect* o : rest) {
            if (o->isLocked()) continue;
            float a = o->angle() + step;
            if (a > 360) a -= 360;
            if (a < 0) a += 360;
            o->setAngle(a, true);
            if (swing) {
                const PointF p = outlineBounds(*o).center();
                const PointF q = rotatedAbout(p, step, centre);
                o->moveBy({q.x - p.x, q.y - p.y});
            }
            objectTurned = true;
        }
    }

    redrawAll();
    updateObjectValues();
    if (groupTurned || objectTurned) {
        // One step under the name of what turned; the swings' moves named it
        // after themselves on the way.
        nameStep(objectTurned ? "Change Object Angle" : "Change Group Angle");
        changed();
    }
}

// --- alignment ------------------------------------------------------------------------------

RectF ObjectInfo::alignObjectRect(int code, const RectF& first, const RectF& current) {
    RectF r = current;
    switch (code) {
        case 1: r.x = first.x; break;
        case 2: r.x = first.x + first.width / 2 - current.width / 2; break;
        case 3: r.x = first.x + first.width - current.width; break;
        case 4: r.y = first.y; break;
        case 5: r.y = first.y + first.height / 2 - current.height / 2; break;
        case 6: r.y = first.y + first.height - current.height; break;
        default: break;
    }
    return r;
}

void ObjectInfo::alignObjectEdges(int code) {
    if (code < 1 || code > 6) return;
    ReloadBatch batch(*this);
    std::vector<Group*> groups;
    std::vector<ColorRect*> loose;
    splitSelection(groups, loose);

    // The reference is the box around the whole selection.
    RectF reference;
    for (const GraphicPtr& o : selection()) reference = reference.unionWith(outlineBounds(*o));

    for (Group* g : groups) {
        if (g->isLocked()) continue;
        const RectF current = g->frameBoundsRotated();
        const RectF target = alignObjectRect(code, reference, current);
        const float dx = static_cast<float>(target.x - current.x), dy = static_cast<float>(target.y - current.y);
        if (dx != 0 || dy != 0) g->moveBy(dx, dy);
    }
    for (ColorRect* o : loose) {
        if (o->isLocked()) continue;
        const RectF current = o->frameBoundsRotated();
        const RectF target = alignObjectRect(code, reference, current);
        o->moveBy({target.x - current.x, target.y - current.y});
    }
    redrawAll();
    // The objects moved: closing must ask.
    changed();
}

// --- same size --------------------------------------------------------------------------------

RectF ObjectInfo::setObjectRect(int code, const RectF& first, const RectF& current) {
    RectF r = current;
    if (code == 1 || code == 3) r.width = first.width;
    if (code == 2 || code == 3) r.height = first.height;
    return r;
}

void ObjectInfo::setObjectSize(int code) {
    if (code < 1 || code > 3) return;
    ColorRect* reference = first();
    if (!reference) return;
    ReloadBatch batch(*this);
    std::vector<Group*> groups;
    std::vector<ColorRect*> loose;
    splitSelection(groups, loose);

    // The size the width and height fields show for the first unit: its
    // group's box, else the object's visible box, both unturned.
    Group* referenceGroup = reference->getGroup();
    const RectF size = referenceGroup ? referenceGroup->bounds()
                                      : RectF{0, 0, reference->width(), reference->height()};

    for (Group* g : groups) {
        if (g == referenceGroup || !g->isResizable() || g->isLocked()) continue;
        const RectF target = setObjectRect(code, size, g->bounds());
        if (code != 2) g->setWidth(static_cast<float>(target.width));
        if (code != 1) g->setHeight(static_cast<float>(target.height));
    }
    // Each object takes the size on its unturned box, keeping its origin and
    // its angle; never below its smallest size.
    for (ColorRect* o : loose) {
        if (!o->isResizable() || o->isLocked()) continue;
        const double margin = o->isEdit() ? 2 * ColorRect::kHandleWidth : 0;
        const SizeF smallest = o->minSize();
        RectF frame = o->frameBounds();
        const RectF visible = setObjectRect(code, size, {0, 0, o->width(), o->height()});
        frame.width = std::max(visible.width, smallest.width) + margin;
        frame.height = std::max(visible.height, smallest.height) + margin;
        if (code == 2) frame.width = o->frameBounds().width;
        if (code == 1) frame.height = o->frameBounds().height;
        o->setFrameBounds(frame);
    }
    redrawAll();
    changed();
}
