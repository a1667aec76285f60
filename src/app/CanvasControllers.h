#pragma once
// The event controllers of the canvas's drawing area. Each event reaches the
// canvas as a plain record in canvas points:
//   button 1        press, drags and release (a cancelled drag ends as a
//                   release at the last point), with the click count
//   button 3        the context menu; the selection stays as it is
//   motion          hover, for the pointer shapes
//   wheel           scrolling, sideways with Shift; with Ctrl the zoom,
//                   smooth deltas summed to whole steps, d = −(dx + dy)
//   pinch, rotate   zoom by the scale's change; turns in degrees, clockwise
//                   on screen turning clockwise
//   keys            arrows, Shift+arrows, BackSpace and Delete; Alt (the
//                   platform's Control) pressed and released
//   drops           files (GDK_TYPE_FILE_LIST) and colours (GdkRGBA)

#include "objects/PointerEvent.h"
#include "platform/Color.h"

#include <gtkmm.h>

#include <optional>

class CanvasWidget;

class CanvasControllers {
public:
    explicit CanvasControllers(CanvasWidget& canvas);
    // The controllers leave the drawing area, which may outlive them: while
    // the window is taken apart it is unmapped after them, and the pointer
    // leaving it then would reach them.
    ~CanvasControllers();
    CanvasControllers(const CanvasControllers&) = delete;
    CanvasControllers& operator=(const CanvasControllers&) = delete;

    static unsigned modifiersOf(Gdk::ModifierType state);
    // The drop target of the drawing area (tests hand it drops).
    const Glib::RefPtr<Gtk::DropTarget>& dropTarget() const { return _drop; }

private:
    void pressed(double x, double y);
    void dragged(double dx, double dy);
    void released(bool cancelled);
    void wheel(double dx, double dy, Gdk::ScrollUnit unit);
    // A modifier key pressed or let go: the canvas learns the modifiers now held.
    void modifierKey(guint keyval, Gdk::ModifierType state, bool pressed);
    PointerEvent event(PointerPhase phase, double x, double y) const;
    int clickCount(double x, double y);

    CanvasWidget& _canvas;
    Glib::RefPtr<Gtk::GestureDrag> _drag;
    Glib::RefPtr<Gtk::GestureClick> _secondary;
    Glib::RefPtr<Gtk::EventControllerMotion> _motion;
    Glib::RefPtr<Gtk::EventControllerScroll> _scroll;
    Glib::RefPtr<Gtk::GestureZoom> _zoom;
    Glib::RefPtr<Gtk::GestureRotate> _rotate;
    Glib::RefPtr<Gtk::EventControllerKey> _key;
    Glib::RefPtr<Gtk::DropTarget> _drop;

    bool _tracking = false;
    double _startX = 0, _startY = 0, _lastX = 0, _lastY = 0;
    int _clicks = 1;
    // The previous press, for the click count.
    std::uint32_t _lastPressTime = 0;
    double _lastPressX = -1e9, _lastPressY = -1e9;
    int _lastClicks = 0;
    double _wheelSum = 0;
    std::optional<PointF> _hover;  // the label point of the last motion handed on
    double _lastScale = 1;
    double _lastAngle = 0;
};
