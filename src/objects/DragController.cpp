/*
 * Turns a press, its drags and its release into edits of drawing objects and tells the view about
 * each step. A factory stores the target and calls begin; drag then runs one step per event, and
 * release runs a last step before finish. The steps share the knob, which each resize hands on to
 * the next, and the last pointer position, from which a rotation measures its turn. Objects, group
 * and view are plain pointers and must outlive the drag. Without a view the objects still change,
 * but nothing is reported and no undo group opens.
 */
#include "objects/DragController.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/ObjectHost.h"
#include "platform/AffineTransform.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The minus on dy allows for the y-down canvas. For (-1, 1) atan2 gives -135, which is below -90
// and becomes 225; for (0, 1) it gives -90, which stays.
float angleOfVector(float dx, float dy) {
    if (dx == 0 && dy == 0) return 0;
    float a = static_cast<float>(std::atan2(-dy, dx) * 180 / std::numbers::pi);
    if (a < -90) a += 360;
    return a;
}

DragController::DragController(Kind kind, ObjectHost* view) : _kind(kind), _view(view) {}

DragController::~DragController() {
    if (_active) finish();
}

void DragController::begin() {
    _active = true;
    if (!_view) return;
    _view->dragChanged(DragPhase::Began, {});
    if (UndoManager* um = _view->undoManager()) {
        um->beginUndoGrouping();
        _groupOpen = true;
    }
}

void DragController::finish() {
    _active = false;
    if (!_view) return;
    // The reverse of begin: the undo group closes before Ended is reported. The flag makes sure
    // that a group is closed only if begin opened one.
    if (_groupOpen) {
        if (UndoManager* um = _view->undoManager()) um->endUndoGrouping();
        _groupOpen = false;
    }
    _view->dragChanged(DragPhase::Ended, {});
}

void DragController::echo(const RectF& rect) {
    if (_view) _view->dragChanged(DragPhase::Echo, rect);
}

RectF DragController::echoRect() const {
    // A group's box is inset by the group's own handle width, an object's frame by the fixed one;
    // a line and an object being created echo their whole frame.
    if (_group) {
        double hw = _group->handleWidth();
        return _group->bounds().insetBy(hw, hw);
    }
    const ColorRect& o = *_objects.front();
    if (_kind == Kind::Create || o.className() == "ColorLine") return o.frameBounds();
    return o.frameBounds().insetBy(ColorRect::kHandleWidth, ColorRect::kHandleWidth);
}

// --- resize ------------------------------------------------------------------------

std::unique_ptr<DragController> DragController::resize(ColorRect& object, TKnob knob, ObjectHost* view,
                                                       const PointerEvent& press) {
    (void)press;
    std::unique_ptr<DragController> c(new DragController(Kind::Resize, view));
    c->_objects = {&object};
    c->_knob = knob;
    c->begin();
    c->echo(c->echoRect());
    return c;
}

void DragController::resizeStep(const PointerEvent& event) {
    ColorRect& o = *_objects.front();
    if (_view) _view->invalidateGraphic(&o);
    _knob = o.resizeByMovingKnob(_knob, event.location, event);
    if (!_view) return;
    _view->objectChanged(&o, ObjectAspect::Attributes);
    _view->invalidateGraphic(nullptr);
    _view->objectChanged(&o, ObjectAspect::DraggedFrame);
    echo(echoRect());
}

// --- create ------------------------------------------------------------------------

std::unique_ptr<DragController> DragController::create(ColorRect& object, ObjectHost* view,
                                                       const PointerEvent& press) {
    std::unique_ptr<DragController> c(new DragController(Kind::Create, view));
    c->_objects = {&object};
    c->_knob = KnobBottomRight;
    c->begin();
    // When isEdit holds, the frame starts one handle width up and left of the press, otherwise at
    // the press itself.
    double m = object.isEdit() ? ColorRect::kHandleWidth : 0;
    object.setFrameBounds({press.location.x - m, press.location.y - m, 0, 0});
    c->echo(object.frameBounds());
    return c;
}

void DragController::createStep(const PointerEvent& event) {
    ColorRect& o = *_objects.front();
    // The area is marked with the bounds before and after the resize, so that what the object no
    // longer covers is repainted too.
    if (_view) _view->setNeedsDisplayInRect(o.drawnBounds(_view->drawingOptions()));
    _knob = o.resizeByMovingKnob(_knob, event.location, event);
    if (!_view) return;
    _view->setNeedsDisplayInRect(o.drawnBounds(_view->drawingOptions()));
    echo(o.frameBounds());
}

// --- rotate ------------------------------------------------------------------------

std::unique_ptr<DragController> DragController::rotate(std::vector<ColorRect*> objects, PointF centre,
                                                       ObjectHost* view, const PointerEvent& press) {
    std::unique_ptr<DragController> c(new DragController(Kind::Rotate, view));
    c->_objects = std::move(objects);
    c->_centre = centre;
    c->_last = press.location;
    c->begin();  // a rotation does not echo on the rulers
    return c;
}

void DragController::rotateStep(const PointerEvent& event) {
    PointF p = event.location;
    if (p == _last) return;
    const PointF z = _centre;
    // Both vectors run from the pointer to the centre, so a clockwise move gives a positive d:
    // from right of the centre (180) to below it (90) is 90.
    float d = angleOfVector(static_cast<float>(z.x - _last.x), static_cast<float>(z.y - _last.y)) -
              angleOfVector(static_cast<float>(z.x - p.x), static_cast<float>(z.y - p.y));
    float step = d;
    // With Shift one event turns by 15 degrees or not at all: d = 40 gives 15, d = -20 gives -15,
    // d = 10 gives 0.
    if (event.shift()) step = d > 15 ? 15 : d < -15 ? -15 : 0;
    if (step != 0 && !_objects.empty()) {
        // The common centre is taken before anything turns, so that the whole step uses one point.
        RectF all;
        for (const ColorRect* o : _objects) all = all.unionWith(o->frameBoundsRotated());
        const PointF v = all.center();
        // Grouped objects turn with their group, once per group; the rest one by one.
        std::vector<ColorRect*> single = _objects;
        std::vector<Group*> turned;
        for (ColorRect* o : _objects) {
            Group* g = o->getGroup();
            if (!g || !g->canSetAngle() || std::find(turned.begin(), turned.end(), g) != turned.end()) continue;
            turned.push_back(g);
            // Members leave the list of single objects so that they are not turned again below.
            // The loop runs over _objects, which the erasing does not touch. Objects of a group
            // whose canSetAngle is false stay in the list and turn singly.
            for (ColorRect* member : g->getObjects()) std::erase(single, member);
            if (event.shift()) g->setAngle(g->angle() + step, v, true);
            else g->setAngle(g->angle() + step, true);
        }
        for (ColorRect* o : single) {
            float a = o->angle() + step;
            if (event.shift()) {
                // An object at 37 degrees gets 37 + 15 = 52, cut to 45.
                a = std::trunc(a / 15) * 15;  // whole degrees, then a multiple of 15 toward 0
            } else {
                if (a > 360) a -= 360;
                if (a < 0) a += 360;
            }
            o->setAngle(a, true);
            // A lone object turns in place. With more, u is the object's centre after its own turn
            // and u2 the place it belongs about v; the difference is the move.
            if (single.size() >= 2) {
                std::optional<BezierPath> outline = o->getRotatedBounds();
                PointF u = outline ? outline->bounds().center() : o->frameBoundsRotated().center();
                PointF u2 = AffineTransform::rotation(step, v).apply(u);
                o->moveBy({u2.x - u.x, u2.y - u.y});
            }
        }
        if (_view) {
            _view->invalidateGraphic(nullptr);
            _view->objectChanged(nullptr, ObjectAspect::Frame);
            _view->objectChanged(nullptr, ObjectAspect::DraggedFrame);
        }
    }
    _last = p;
}

// --- group resize -------------------------------------------------------------------

std::unique_ptr<DragController> DragController::groupResize(Group& group, TKnob knob, ObjectHost* view,
                                                            const PointerEvent& press) {
    (void)press;
    std::unique_ptr<DragController> c(new DragController(Kind::GroupResize, view));
    c->_group = &group;
    c->_knob = knob;
    c->begin();
    c->echo(c->echoRect());
    return c;
}

void DragController::groupStep(const PointerEvent& event) {
    _knob = _group->resizeByMovingKnob(_knob, event.location, event);
    if (!_view) return;
    _view->invalidateGraphic(nullptr);
    _view->objectChanged(nullptr, ObjectAspect::DraggedFrame);
    echo(echoRect());
}

// --- events ------------------------------------------------------------------------

void DragController::drag(const PointerEvent& event) {
    if (!_active) return;
    if (_kind == Kind::GroupResize) {
        groupStep(event);
        return;
    }
    if (_objects.empty()) return;
    switch (_kind) {
        case Kind::Resize: resizeStep(event); break;
        case Kind::Create: createStep(event); break;
        case Kind::Rotate: rotateStep(event); break;
        case Kind::GroupResize: break;
    }
}

bool DragController::release(const PointerEvent& event) {
    if (!_active) return false;
    bool result = true;
    // The release point counts as a last step, taken while the undo group is still open.
    if (_kind == Kind::GroupResize) groupStep(event);
    if (!_objects.empty()) {
        switch (_kind) {
            case Kind::Resize: resizeStep(event); break;
            case Kind::Create: {
                createStep(event);
                const RectF& r = _objects.front()->frameBounds();
                // One side is enough, so a level or upright line is kept as well.
                result = r.width > 0 || r.height > 0;
                break;
            }
            case Kind::Rotate: rotateStep(event); break;
            case Kind::GroupResize: break;
        }
    }
    finish();
    // The rotation steps report frames only; the attributes follow once, after the drag has ended.
    if (_kind == Kind::Rotate && _view) _view->objectChanged(nullptr, ObjectAspect::Attributes);
    return result;
}
