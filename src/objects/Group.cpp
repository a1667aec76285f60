/*
 * Handles several drawing objects as one: it turns, moves, scales and outlines them together and
 * converts the group to and from its document form. The members are plain pointers that the group
 * does not own; they point back to it, and adding, removing and clearing keep both sides in step.
 * The box and the angle are stored apart from the members, so an edit changes the members first
 * and then stores the new box or angle. Knob drags are worked out in the group's unturned frame.
 */
#include "objects/Group.h"
#include "objects/TurnedFrame.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/DictionaryValues.h"
#include "objects/ObjectHost.h"
#include "platform/DrawingContext.h"
#include "platform/StringValues.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

RectF outlineBox(const ColorRect& o) {
    std::optional<BezierPath> p = o.getRotatedBounds();
    return p ? p->bounds() : RectF{};
}

const Colour kSeparator = Colour::calibratedWhite(0.75);
const Colour kKnobColour = knobColour();
const Colour kFrameGrey = Colour::calibratedWhite(0.5);

}  // namespace

Group::~Group() {
    // The members lose their pointer to this group first. The registered undo actions capture
    // this, so they must go too, or a later Undo would call into a destroyed group.
    clear();
    if (UndoManager* um = undoManager()) um->removeAllActionsWithTarget(this);
}

UndoManager* Group::undoManager() const { return _rectsView ? _rectsView->undoManager() : nullptr; }

void Group::redraw() {
    if (!_rectsView) return;
    _rectsView->invalidateGraphic(nullptr);
    _rectsView->objectChanged(nullptr, ObjectAspect::Frame);
}

// --- members ---------------------------------------------------------------------

void Group::addObject(ColorRect* object) {
    if (!object || std::find(_objects.begin(), _objects.end(), object) != _objects.end()) return;
    _objects.push_back(object);
    object->setGroup(this);
}

void Group::addObjects(const std::vector<ColorRect*>& objects) {
    // The old members are released before the new ones are taken: an object in both lists loses
    // its pointer here and gets it back below.
    for (ColorRect* o : _objects) o->setGroup(nullptr);
    _objects.clear();
    for (ColorRect* o : objects) {
        if (!o || std::find(_objects.begin(), _objects.end(), o) != _objects.end()) continue;
        _objects.push_back(o);
        o->setGroup(this);
        _bounds = _bounds.unionWith(outlineBox(*o));
    }
}

void Group::removeObject(ColorRect* object) {
    auto it = std::find(_objects.begin(), _objects.end(), object);
    if (it == _objects.end()) return;
    _objects.erase(it);
    // The pointer is cleared only while it still names this group, since the object may have
    // joined another one.
    if (object->getGroup() == this) object->setGroup(nullptr);
}

void Group::clear() {
    for (ColorRect* o : _objects)
        if (o->getGroup() == this) o->setGroup(nullptr);
    _objects.clear();
    _bounds = {};
}

// --- geometry ----------------------------------------------------------------------

RectF Group::frameBounds() const {
    RectF r;
    for (const ColorRect* o : _objects) r = r.unionWith(o->frameBounds());
    return r;
}

RectF Group::frameBoundsRotated() const {
    RectF r;
    for (const ColorRect* o : _objects) r = r.unionWith(o->frameBoundsRotated());
    return r;
}

bool Group::isLocked() const {
    // One locked member locks the group, and one member that cannot be resized stops its resizing.
    // An empty group is unlocked and resizable.
    return std::any_of(_objects.begin(), _objects.end(), [](const ColorRect* o) { return o->isLocked(); });
}

bool Group::isResizable() const {
    return std::all_of(_objects.begin(), _objects.end(), [](const ColorRect* o) { return o->isResizable(); });
}

void Group::setAngle(float a, bool undo) { setAngle(a, _bounds.center(), undo); }

void Group::setAngle(float a, PointF center, bool undo) {
    (void)undo;  // every caller records the step
    // Members turn by the difference and so keep their angles relative to each other: from 30 to
    // 45 a member at 10 goes to 25. _angle changes only at the end, in setAngleUndo.
    const float delta = a - _angle;
    for (ColorRect* o : _objects) {
        o->setAngle(o->angle() + delta, true);
        PointF m = outlineBox(*o).center();
        PointF m2 = rotatedAbout(m, delta, center);
        o->setFrameBounds(o->frameBounds().offsetBy(m2.x - m.x, m2.y - m.y));
    }
    setAngleUndo(a, center);
}

void Group::setAngleUndo(float a, PointF center) {
    if (UndoManager* um = undoManager()) {
        // The centre is kept with the old angle, so that undoing turns the members back about the
        // same point even if the box has changed since.
        float old = _angle;
        um->registerUndo(this, [this, old, center] { setAngle(old, center, true); });
        um->setActionName(localizedText("Change Group Angle"));
    }
    _angle = a;
    redraw();
}

// Sets the box and nothing else; callers place the members themselves. The message is copied into
// a string because the undo action outlives this call.
void Group::setFrameBounds(const RectF& rect, std::string_view message) {
    if (UndoManager* um = undoManager()) {
        RectF old = _bounds;
        std::string key(message);
        um->registerUndo(this, [this, old, key] { setFrameBounds(old, key); });
        um->setActionName(localizedText(message));
    }
    _bounds = rect;
    redraw();
}

void Group::setOriginX(float x) {
    // The shift is measured from the old box, so _bounds must not change before the loop ends: box
    // at 10, x = 25 and a member at 12 give 27.
    for (ColorRect* o : _objects) o->setOriginX(static_cast<float>(o->originX() + x - _bounds.x));
    RectF r = _bounds;
    r.x = x;
    setFrameBounds(r, "Set Origin X");
}

void Group::setOriginY(float y) {
    UndoManager* um = undoManager();
    if (um) um->beginUndoGrouping();
    for (ColorRect* o : _objects) o->setOriginY(static_cast<float>(o->originY() + y - _bounds.y));
    RectF r = _bounds;
    r.y = y;
    setFrameBounds(r, "Set Origin Y");
    if (um) um->endUndoGrouping();
}

namespace {

// Every member's frame scaled by (sx, sy) about `from`'s origin and placed in `to`.
void mapMembers(const std::vector<ColorRect*>& members, PointF fromOrigin, PointF toOrigin, double sx, double sy) {
    // Works on centres: with both origins at 10 and sx = 2, a frame at 20 of width 4 has its
    // middle at 22, which goes to 34; with width 8 it then starts at 30.
    for (ColorRect* o : members) {
        RectF f = o->frameBounds();
        SizeF size{f.width * sx, f.height * sy};
        PointF c{toOrigin.x + (f.midX() - fromOrigin.x) * sx, toOrigin.y + (f.midY() - fromOrigin.y) * sy};
        o->setFrameBounds({c.x - size.width / 2, c.y - size.height / 2, size.width, size.height});
    }
}

}  // namespace

void Group::setWidth(float w) {
    // A group without width has no scale to apply.
    if (!(_bounds.width > 0) || !(w > 0)) return;
    // One scale serves both sides: a 100 by 40 box set to width 150 gets s = 1.5 and height 60.
    double s = w / _bounds.width;
    RectF r{_bounds.x, _bounds.y, w, _bounds.height * s};
    mapMembers(_objects, _bounds.origin(), _bounds.origin(), s, s);
    setFrameBounds(r, "Set Width");
}

void Group::setHeight(float h) {
    if (!(_bounds.height > 0) || !(h > 0)) return;
    double s = h / _bounds.height;
    RectF r{_bounds.x, _bounds.y, _bounds.width * s, h};
    mapMembers(_objects, _bounds.origin(), _bounds.origin(), s, s);
    setFrameBounds(r, "Set Height");
}

void Group::moveBy(float dx, float dy) {
    UndoManager* um = undoManager();
    if (um) um->beginUndoGrouping();
    for (ColorRect* o : _objects) o->moveBy({dx, dy});
    if (_rectsView) _rectsView->invalidateGraphic(nullptr);
    if (um) um->setActionName(localizedText("Move Group"));
    _bounds = _bounds.offsetBy(dx, dy);
    if (um) um->endUndoGrouping();
}

// --- knobs -------------------------------------------------------------------------

float Group::handleWidth() const { return _objects.empty() ? ColorRect::kHandleWidth : _objects.front()->handleWidth(); }

float Group::getZoom() const { return _rectsView ? _rectsView->drawingOptions().zoomCoeff : 1.0f; }

TKnob Group::knobUnderPoint(PointF p) const {
    // The point is turned back by the group's angle, so that it can be tested against the upright
    // box.
    if (_angle != 0) p = rotatedAbout(p, -_angle, _bounds.center());
    const double s = handleWidth(), hs = handleHalfWidth();
    // The search goes on after a hit, so where handles overlap in a small box the knob tested last
    // wins.
    TKnob found = KnobNone;
    for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id) {
        PointF k = knobPosition(id, _bounds);
        if (RectF(k.x - hs, k.y - hs, s, s).contains(p)) found = id;
    }
    if (found != KnobNone) return found;
    return rotateKnobUnderPoint(RectF(-hs, -hs, s, s), p);
}

TKnob Group::rotateKnobUnderPoint(const RectF& t, PointF p) const {
    const RectF& b = _bounds;
    const double d = handleWidth();
    // Each spot lies one handle width out from its corner in both directions: corner (100, 0) with
    // d = 6 gives (106, -6). The point must already be in the unturned frame.
    const PointF centres[4] = {
        {b.maxX() + d, b.minY() - d}, {b.minX() - d, b.minY() - d},
        {b.minX() - d, b.maxY() + d}, {b.maxX() + d, b.maxY() + d}};
    for (PointF c : centres)
        if (t.offsetBy(c.x, c.y).contains(p)) return KnobRotate;
    return KnobNone;
}

PointF Group::knobLocation(TKnob knob) const { return isResizeKnob(knob) ? knobPosition(knob, _bounds) : PointF{}; }

RectF Group::resizeBox() const {
    RectF g;
    for (const ColorRect* o : _objects) g = g.unionWith(outlineBox(*o));
    return g;
}

TKnob Group::resizeByMovingKnob(TKnob k, PointF p, const PointerEvent& event) {
    if (_objects.empty()) return k;
    const RectF g = resizeBox();
    const double x0 = g.x, y0 = g.y, w0 = g.width, h0 = g.height;
    double x = x0, y = y0, w = w0, h = h0;
    const PointF cp = g.center();
    const bool S = event.shift();
    const bool Sym = event.symmetric();
    if (_angle != 0) p = rotatedAbout(p, -_angle, cp);

    // A knob moves its own side and leaves the other fixed. With symmetric() and no Shift the far
    // side moves out equally: for a box from 0 to 100, a left knob at -10 gives w = 110 + 10 =
    // 120.
    if (k == KnobTopLeft || k == KnobLeftMiddle || k == KnobBottomLeft) {
        x = p.x;
        w = x0 + w0 - p.x;
        if (Sym && !S) w += x0 - x;
    } else if (k == KnobTopRight || k == KnobRightMiddle || k == KnobBottomRight) {
        w = p.x - x0;
        if (Sym && !S) {
            double d = w - w0;
            w += d;
            x = x0 - d;
        }
    }
    const bool flipX = w < 0;
    // Pulled past the opposite side: a right knob at -20 on a box starting at 0 gives w = -20,
    // turned into x = -20 and w = 20, with the mirrored knob.
    if (flipX) {
        k = ColorRect::flipKnob(k, true);
        x += w;
        w = -w;
    }

    if (k == KnobTopLeft || k == KnobTopMiddle || k == KnobTopRight) {
        y = p.y;
        h = y0 + h0 - p.y;
        if (Sym && !S) h += y0 - p.y;
    } else if (k == KnobBottomLeft || k == KnobBottomMiddle || k == KnobBottomRight) {
        h = p.y - y0;
        if (Sym && !S) {
            double d = h - h0;
            h += d;
            y = y0 - d;
        }
    }
    const bool flipY = h < 0;
    if (flipY) {
        k = ColorRect::flipKnob(k, false);
        y += h;
        h = -h;
    }

    // A box without extent has no proportions to keep. keepRatio holds whenever symmetric() is
    // off, and otherwise only with Shift on a box that has some extent.
    const bool fresh = w0 == 0 && h0 == 0;
    const bool keepRatio = !Sym || (S && !fresh);
    constrainKnobResize(x, y, w, h, k, y0, w0, h0, cp, keepRatio, !keepRatio && S && fresh, S && Sym);

    // The new box was found in the unturned frame about the old centre, but its own centre may
    // have moved, so its origin is converted.
    if (_angle != 0) {
        PointF o = originInTurnedFrame(x, y, w, h, _angle, cp);
        x = o.x;
        y = o.y;
    }

    UndoManager* um = undoManager();
    if (um) um->beginUndoGrouping();
    for (ColorRect* o : _objects) {
        if (flipX) o->flipHorizontally();
        if (flipY) o->flipVertically();
    }
    // A side of no extent has no scale: the members keep that size and only move.
    double sx = w0 > 0 ? w / w0 : 1, sy = h0 > 0 ? h / h0 : 1;
    mapMembers(_objects, {x0, y0}, {x, y}, sx, sy);
    // The group's box last, so that its name is the step's name.
    setFrameBounds({x, y, w, h}, "Resize group");
    if (um) um->endUndoGrouping();
    return k;
}

// --- drawing -----------------------------------------------------------------------

void Group::drawHandleAtPoint(DrawingContext& ctx, PointF p, const DrawingOptions& drawing) const {
    // Lengths are divided by the zoom to keep their screen size: at zoom 2, u is 0.5. The
    // separator square lies one u right and down of the knob square and shows as its edge.
    const double z = drawing.handleZoom();
    double u = 1 / z, s = ColorRect::kHandleWidth * u, hs = ColorRect::kHandleHalfWidth * u;
    RectF r(p.x - hs + u, p.y - hs + u, s - u, s - u);
    ctx.fillRect(r, kSeparator);
    ctx.fillRect(r.offsetBy(-u, -u), kKnobColour);
}

void Group::drawSelect(DrawingContext& ctx, const DrawingOptions& drawing) const {
    if (drawing.printing) return;
    const double z = drawing.handleZoom();
    ctx.save();
    // Turned about the same centre as in knobUnderPoint, so that the handles are drawn where they
    // are hit.
    if (_angle != 0) ctx.concat(AffineTransform::rotation(_angle, _bounds.center()));
    BezierPath frame = BezierPath::rect(_bounds);
    frame.setLineWidth(0.2 / z);
    ctx.stroke(frame, kFrameGrey);
    for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id) drawHandleAtPoint(ctx, knobPosition(id, _bounds), drawing);
    ctx.restore();
}

// --- document form -----------------------------------------------------------------

std::optional<PropertyList> Group::propertyListRepresentation(const std::vector<ColorRect*>& objects) const {
    // Members are written as positions in objects, such as "0,2,5", so loading needs a list in the
    // same order. Members not in the list are left out, and fewer than two give no group.
    std::string contents;
    int found = 0;
    for (const ColorRect* member : _objects) {
        auto it = std::find(objects.begin(), objects.end(), member);
        if (it == objects.end()) continue;
        if (!contents.empty()) contents += ",";
        contents += std::to_string(it - objects.begin());
        ++found;
    }
    if (found < 2) return std::nullopt;
    PropertyList d = PropertyList::makeDictionary();
    d.set("GroupContents", contents);
    d.set("GroupAngle", _angle);
    d.set("GroupBounds", stringFromRect(_bounds));
    return d;
}

bool Group::loadPropertyListRepresentation(const PropertyList& dict, const std::vector<ColorRect*>& objects) {
    if (const PropertyList* contents = dict.get("GroupContents"); contents && contents->isString()) {
        std::string_view text = contents->asString();
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
            std::int64_t i = stringIntegerValue(part);
            // Positions outside the list are skipped, and so are objects of another group: the
            // group loaded first keeps them.
            if (i >= 0 && static_cast<std::uint64_t>(i) < objects.size()) {
                ColorRect* o = objects[static_cast<std::size_t>(i)];
                if (o && (!o->getGroup() || o->getGroup() == this)) addObject(o);
            }
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    if (const PropertyList* a = dict.get("GroupAngle"))
    {
        double v = a->isString() ? stringDoubleValue(a->asString()) : a->asReal();
        // Limited to the float range before the cast, which would be undefined for a larger
        // double.
        _angle = static_cast<float>(storableMeasure(v));
    }
    if (const PropertyList* b = dict.get("GroupBounds"); b && b->isString()) _bounds = rectFromString(b->asString());
    // On false the members found stay attached until the group is cleared or destroyed.
    return _objects.size() >= 2;
}
