#pragma once
// Pointer drags on drawing objects, driven by events instead of a modal loop:
// the canvas makes a controller at the press, hands it every drag event and
// the release, and drops it afterwards.
//
// From the press to the release (DragPhase::Began to Ended) the canvas holds
// its pointer-tracking flag and the controller one undo group open, so that
// the whole drag is one step of Undo. A controller dropped before its release
// closes both. Each step reports the rectangle the rulers echo (not for a
// rotation) and what the inspector should follow; the canvas tells them.
//
//   resize  a knob drag of one object (the knob carries over from step to
//           step, mirrored when the box turns inside out)
//   create  a new object dragged open from the press point with knob 8
//   rotate  a rotate-tool drag of objects about a centre (Shift: 15° steps)
//   group   a knob drag of a group: every member resized and placed

#include "objects/Knob.h"
#include "objects/PointerEvent.h"
#include "platform/Geometry.h"

#include <memory>
#include <vector>

class ColorRect;
class Group;
class ObjectHost;

// Direction of a vector in degrees, in [−90, 270): atan2(−dy, dx), values below
// −90 raised by 360; 0 for the zero vector. For the vector from the pointer to a
// centre, a clockwise movement on screen makes the value fall.
float angleOfVector(float dx, float dy);

class DragController {
public:
    enum class Kind { Resize, Create, Rotate, GroupResize };

    static std::unique_ptr<DragController> resize(ColorRect& object, TKnob knob, ObjectHost* view,
                                                  const PointerEvent& press);
    static std::unique_ptr<DragController> create(ColorRect& object, ObjectHost* view,
                                                  const PointerEvent& press);
    // Turns the objects about `centre`; with two or more objects each one's
    // centre is carried about the centre of their common bounds as well.
    // Grouped objects turn with their group (with Shift about the centre of
    // the common bounds, else about the group's own centre).
    static std::unique_ptr<DragController> rotate(std::vector<ColorRect*> objects, PointF centre,
                                                  ObjectHost* view, const PointerEvent& press);

    // The first resize step comes with the first event after the press.
    static std::unique_ptr<DragController> groupResize(Group& group, TKnob knob, ObjectHost* view,
                                                       const PointerEvent& press);

    ~DragController();
    DragController(const DragController&) = delete;
    DragController& operator=(const DragController&) = delete;

    void drag(const PointerEvent& event);
    // Ends the drag. For a creation: whether the new object has a size (the
    // canvas keeps it only then); otherwise true.
    bool release(const PointerEvent& event);

    // The rotation's centre for the next events: a canvas that turns about
    // the middle of the selection as it now stands gives it afresh each time.
    void setCentre(PointF centre) { _centre = centre; }

    Kind kind() const { return _kind; }
    bool isActive() const { return _active; }
    // The knob that carries the next resize step.
    TKnob knob() const { return _knob; }

private:
    DragController(Kind kind, ObjectHost* view);
    void begin();
    void finish();
    void resizeStep(const PointerEvent& event);
    void createStep(const PointerEvent& event);
    void rotateStep(const PointerEvent& event);
    void groupStep(const PointerEvent& event);
    RectF echoRect() const;
    // The rectangle the rulers mark for this step.
    void echo(const RectF& rect);

    Kind _kind;
    ObjectHost* _view;
    std::vector<ColorRect*> _objects;
    Group* _group = nullptr;
    TKnob _knob = KnobNone;
    bool _active = false;
    bool _groupOpen = false;
    PointF _centre{};
    PointF _last{};
};
