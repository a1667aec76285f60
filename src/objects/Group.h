#pragma once
// Group: drawing objects that the user selects, moves, resizes, rotates and
// inspects as one. The members are owned by the canvas's object array; each
// member refers back to its group (ColorRect::setGroup) without owning it.
//
// A group changes its members only through their own operations, so every
// member change carries its own undo step; the group adds steps for its own
// box and angle and names the action. Its box (bounds) is the unrotated box
// the knobs, the selection frame, the inspector and the document use; the
// group turns by its angle about the centre of that box.

#include "objects/Knob.h"
#include "objects/PointerEvent.h"
#include "platform/Geometry.h"
#include "platform/PropertyList.h"

#include <optional>
#include <string_view>
#include <vector>

class ColorRect;
class DrawingContext;
struct DrawingOptions;
class ObjectHost;
class UndoManager;

class Group {
public:
    Group() = default;
    // Clears the members' group links.
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    void setRectsView(ObjectHost* view) { _rectsView = view; }
    ObjectHost* rectsView() const { return _rectsView; }
    UndoManager* undoManager() const;

    // --- members
    // Appends an object (once) and makes this its group.
    void addObject(ColorRect* object);
    // Replaces the members; the bounds grow to hold every new member's turned outline.
    void addObjects(const std::vector<ColorRect*>& objects);
    const std::vector<ColorRect*>& getObjects() const { return _objects; }
    // Takes one member out (a member that goes away calls it).
    void removeObject(ColorRect* object);
    // Unlinks every member and empties the box.
    void clear();

    bool isSelected() const { return _selected; }
    void setSelected(bool on) { _selected = on; }

    // --- geometry
    const RectF& bounds() const { return _bounds; }
    void setBounds(const RectF& rect) { _bounds = rect; }
    RectF frameBounds() const;
    RectF frameBoundsRotated() const;
    float angle() const { return _angle; }
    // Turns the members about the centre of the bounds ("Change Group Angle").
    void setAngle(float a, bool undo);
    // Turns every member by (a − angle) about the centre: each member's angle,
    // and its centre carried round.
    void setAngle(float a, PointF center, bool undo);
    void setAngleUndo(float a, PointF center);
    void rotate(float delta) { _angle += delta; }
    float originX() const { return static_cast<float>(_bounds.x); }
    float originY() const { return static_cast<float>(_bounds.y); }
    void setOriginX(float x);
    void setOriginY(float y);
    // Scale the whole group about its origin, keeping its proportions.
    void setWidth(float w);
    void setHeight(float h);
    // The box with its own undo step, named by the localised text of `message`.
    void setFrameBounds(const RectF& rect, std::string_view message);
    // Moves every member ("Move Group") and the box.
    void moveBy(float dx, float dy);

    bool fixRatio() const { return true; }
    bool canSetAngle() const { return true; }
    bool isLocked() const;
    bool isResizable() const;

    // --- knobs (on the bounds, in canvas points whatever the zoom)
    float handleWidth() const;
    float handleHalfWidth() const { return handleWidth() / 2; }
    float getZoom() const;
    TKnob knobUnderPoint(PointF p) const;
    TKnob rotateKnobUnderPoint(const RectF& hitTemplate, PointF p) const;
    PointF knobLocation(TKnob knob) const;
    // The box a knob drag resizes (before the turn): the union of the
    // members' turned outlines, which may differ from bounds().
    RectF resizeBox() const;
    // One step of a knob drag: every member resized and placed in one undo
    // group ("Resize group"); the result is the knob of the next step.
    TKnob resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event);

    // --- drawing: the selection frame and handles
    void drawSelect(DrawingContext& ctx, const DrawingOptions& drawing) const;
    void drawHandleAtPoint(DrawingContext& ctx, PointF p, const DrawingOptions& drawing) const;

    // --- document form
    // "GroupContents" (members' positions in `objects`), "GroupAngle",
    // "GroupBounds". Nothing for a group that would have fewer than two members
    // in `objects`: such a group would read back empty.
    std::optional<PropertyList> propertyListRepresentation(const std::vector<ColorRect*>& objects) const;
    // Members from "GroupContents" (positions outside `objects`, repeated
    // positions and objects of other groups skipped), angle and bounds. False
    // when fewer than two members result: the caller drops the group.
    bool loadPropertyListRepresentation(const PropertyList& dict, const std::vector<ColorRect*>& objects);

private:
    void redraw();

    ObjectHost* _rectsView = nullptr;
    std::vector<ColorRect*> _objects;
    float _angle = 0;
    bool _selected = false;
    RectF _bounds;
};
