#include "app/CanvasControllers.h"

#include "app/CanvasWidget.h"
#include "canvas/KeyCommand.h"
#include "canvas/RectsView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Screen points scrolled per notch of a wheel without smooth deltas.
constexpr double kWheelStep = 40;

}  // namespace

unsigned CanvasControllers::modifiersOf(Gdk::ModifierType state) {
    unsigned m = ModifierNone;
    if ((state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK) m |= ModifierShift;
    if ((state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK) m |= ModifierCtrl;
    if ((state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK) m |= ModifierAlt;
    return m;
}

CanvasControllers::CanvasControllers(CanvasWidget& canvas) : _canvas(canvas) {
    Gtk::DrawingArea& area = canvas.drawingArea();

    _drag = Gtk::GestureDrag::create();
    _drag->set_button(GDK_BUTTON_PRIMARY);
    _drag->signal_drag_begin().connect([this](double x, double y) { pressed(x, y); });
    _drag->signal_drag_update().connect([this](double dx, double dy) { dragged(dx, dy); });
    _drag->signal_drag_end().connect([this](double, double) { released(false); });
    _drag->signal_cancel().connect([this](Gdk::EventSequence*) { released(true); });
    // Other buttons give the canvas nothing to track; the primary one alone drags.
    area.add_controller(_drag);

    _secondary = Gtk::GestureClick::create();
    _secondary->set_button(GDK_BUTTON_SECONDARY);
    _secondary->signal_pressed().connect([this](int, double x, double y) {
        // The context menu acts on the selection as it is.
        _canvas.showContextMenu(x, y);
    });
    area.add_controller(_secondary);

    _motion = Gtk::EventControllerMotion::create();
    _motion->signal_motion().connect([this](double x, double y) {
        if (_tracking) return;
        // GTK repeats the pointer's position after every change of the
        // window's layout, moved or not, so that hover states follow. The
        // hover rules answer the pointer moving over the label: a repeat at
        // the same label point would put back the arrow that a held Alt
        // turned into the open hand.
        const PointerEvent e = event(PointerPhase::Move, x, y);
        if (_hover && *_hover == e.location) return;
        _hover = e.location;
        _canvas.rectsView().mouseMoved(e);
    });
    _motion->signal_leave().connect([this] { _hover.reset(); });
    area.add_controller(_motion);

    _scroll = Gtk::EventControllerScroll::create();
    _scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    _scroll->signal_scroll().connect(
        [this](double dx, double dy) {
            wheel(dx, dy, _scroll->get_unit());
            return true;
        },
        false);
    area.add_controller(_scroll);

    _zoom = Gtk::GestureZoom::create();
    _zoom->signal_begin().connect([this](Gdk::EventSequence*) { _lastScale = 1; });
    _zoom->signal_scale_changed().connect([this](double scale) {
        const double change = scale - _lastScale;
        _lastScale = scale;
        _canvas.rectsView().magnifyWithEvent(change);
        _canvas.afterEvent();
    });
    area.add_controller(_zoom);

    _rotate = Gtk::GestureRotate::create();
    // One gesture, one undo step.
    _rotate->signal_begin().connect([this](Gdk::EventSequence*) {
        _lastAngle = 0;
        _canvas.rectsView().beginGestureWithEvent();
    });
    _rotate->signal_end().connect([this](Gdk::EventSequence*) {
        _canvas.rectsView().endGestureWithEvent();
        _canvas.afterEvent();
    });
    _rotate->signal_angle_changed().connect([this](double, double delta) {
        // GTK's angles grow clockwise on screen; the canvas takes turns
        // counter-clockwise positive and turns the objects the other way.
        const double step = (delta - _lastAngle) * 180.0 / std::numbers::pi;
        _lastAngle = delta;
        const bool shift = (modifiersOf(_rotate->get_current_event_state()) & ModifierShift) != 0;
        _canvas.rectsView().rotateWithEvent(static_cast<float>(-step), shift);
        _canvas.afterEvent();
    });
    area.add_controller(_rotate);

    _key = Gtk::EventControllerKey::create();
    _key->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            // The canvas's own keys; Ctrl and Alt combinations belong to the menus.
            struct Binding {
                guint keyval;
                CanvasKey key;
            };
            static const Binding kKeys[] = {
                {GDK_KEY_Left, CanvasKey::Left},       {GDK_KEY_KP_Left, CanvasKey::Left},
                {GDK_KEY_Right, CanvasKey::Right},     {GDK_KEY_KP_Right, CanvasKey::Right},
                {GDK_KEY_Up, CanvasKey::Up},           {GDK_KEY_KP_Up, CanvasKey::Up},
                {GDK_KEY_Down, CanvasKey::Down},       {GDK_KEY_KP_Down, CanvasKey::Down},
                {GDK_KEY_BackSpace, CanvasKey::BackSpace}, {GDK_KEY_Delete, CanvasKey::Delete},
                {GDK_KEY_KP_Delete, CanvasKey::Delete},
            };
            for (const Binding& b : kKeys) {
                if (b.keyval != keyval) continue;
                const std::optional<KeyCommand> command = keyCommandForKey(b.key, modifiersOf(state));
                if (!command) return false;
                _canvas.rectsView().keyCommand(*command);
                _canvas.afterEvent();
                return true;
            }
            return false;
        },
        false);
    // Alt (the platform's Control) held or let go. The modifiers signal and a
    // key event's state give the modifiers as they were before the event (on
    // X11 pressing Alt reports no Alt, letting it go reports Alt), so the
    // modifier keys themselves are followed: Alt counts as held from its
    // press to its release. The handlers let every key go on (menus' mnemonics).
    _key->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            modifierKey(keyval, state, true);
            return false;
        },
        false);
    _key->signal_key_released().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { modifierKey(keyval, state, false); }, false);
    area.add_controller(_key);

    _drop = Gtk::DropTarget::create(G_TYPE_INVALID, Gdk::DragAction::COPY);
    _drop->set_gtypes({GDK_TYPE_FILE_LIST, GDK_TYPE_RGBA});
    _drop->signal_drop().connect(
        [this](const Glib::ValueBase& value, double x, double y) {
            const PointF at = _canvas.canvasPointAt(x, y);
            const GValue* v = value.gobj();
            if (G_VALUE_HOLDS(v, GDK_TYPE_FILE_LIST)) {
                // gtkmm wraps no file list: the files come from the value itself.
                std::vector<std::string> paths;
                auto* list = static_cast<GdkFileList*>(g_value_get_boxed(v));
                GSList* files = list ? gdk_file_list_get_files(list) : nullptr;
                for (GSList* f = files; f; f = f->next) {
                    char* path = g_file_get_path(G_FILE(f->data));
                    if (path) paths.emplace_back(path);
                    g_free(path);
                }
                g_slist_free(files);
                if (paths.empty()) return false;
                _canvas.dropFiles(paths, at);
                return true;
            }
            if (G_VALUE_HOLDS(v, GDK_TYPE_RGBA)) {
                const auto* rgba = static_cast<const GdkRGBA*>(g_value_get_boxed(v));
                if (!rgba) return false;
                _canvas.dropColour(Colour::deviceRGB(rgba->red, rgba->green, rgba->blue, rgba->alpha), at);
                return true;
            }
            return false;
        },
        false);
    area.add_controller(_drop);
}

PointerEvent CanvasControllers::event(PointerPhase phase, double x, double y) const {
    PointerEvent e;
    e.phase = phase;
    e.location = _canvas.canvasPointAt(x, y);
    e.button = 1;
    Gdk::ModifierType state = phase == PointerPhase::Move ? _motion->get_current_event_state()
                                                          : _drag->get_current_event_state();
    e.modifiers = modifiersOf(state);
    e.clickCount = _clicks;
    return e;
}

int CanvasControllers::clickCount(double x, double y) {
    auto settings = Gtk::Settings::get_default();
    const int interval = settings ? settings->property_gtk_double_click_time().get_value() : 400;
    const int distance = settings ? settings->property_gtk_double_click_distance().get_value() : 5;
    const std::uint32_t time = _drag->get_current_event_time();
    const bool again = _lastClicks > 0 && time - _lastPressTime <= static_cast<std::uint32_t>(interval) &&
                       std::abs(x - _lastPressX) <= distance && std::abs(y - _lastPressY) <= distance;
    _lastClicks = again ? _lastClicks + 1 : 1;
    _lastPressTime = time;
    _lastPressX = x;
    _lastPressY = y;
    return _lastClicks;
}

CanvasControllers::~CanvasControllers() {
    Gtk::DrawingArea& area = _canvas.drawingArea();
    const Glib::RefPtr<Gtk::EventController> controllers[] = {_drag, _secondary, _motion, _scroll,
                                                              _zoom, _rotate,    _key,    _drop};
    for (const Glib::RefPtr<Gtk::EventController>& controller : controllers) area.remove_controller(controller);
}

void CanvasControllers::pressed(double x, double y) {
    _canvas.drawingArea().grab_focus();
    _tracking = true;
    _startX = _lastX = x;
    _startY = _lastY = y;
    _clicks = clickCount(x, y);
    _canvas.rectsView().mouseDown(event(PointerPhase::Press, x, y));
    _canvas.afterEvent();
}

void CanvasControllers::dragged(double dx, double dy) {
    if (!_tracking) return;
    _lastX = _startX + dx;
    _lastY = _startY + dy;
    _canvas.rectsView().mouseDragged(event(PointerPhase::Drag, _lastX, _lastY));
}

void CanvasControllers::released(bool cancelled) {
    if (!_tracking) return;
    _tracking = false;
    (void)cancelled;  // a cancelled drag ends where it was last seen
    _canvas.rectsView().mouseUp(event(PointerPhase::Release, _lastX, _lastY));
    _canvas.afterEvent();
}

void CanvasControllers::modifierKey(guint keyval, Gdk::ModifierType state, bool pressed) {
    // Shift+Alt is Meta on the usual keymaps: both name the Alt keys.
    static constexpr guint kAltKeys[] = {GDK_KEY_Alt_L, GDK_KEY_Alt_R, GDK_KEY_Meta_L, GDK_KEY_Meta_R};
    static constexpr guint kOtherModifierKeys[] = {GDK_KEY_Shift_L,   GDK_KEY_Shift_R, GDK_KEY_Control_L,
                                                   GDK_KEY_Control_R, GDK_KEY_Super_L, GDK_KEY_Super_R};
    const bool isAlt = std::find(std::begin(kAltKeys), std::end(kAltKeys), keyval) != std::end(kAltKeys);
    if (!isAlt && std::find(std::begin(kOtherModifierKeys), std::end(kOtherModifierKeys), keyval) ==
                      std::end(kOtherModifierKeys))
        return;
    unsigned mods = modifiersOf(state) & ~static_cast<unsigned>(ModifierAlt);
    // Another modifier key: the state before it tells whether Alt is held.
    const bool altDown = isAlt ? pressed : (modifiersOf(state) & ModifierAlt) != 0;
    if (altDown) mods |= ModifierAlt;
    _canvas.rectsView().flagsChanged(mods);
}

void CanvasControllers::wheel(double dx, double dy, Gdk::ScrollUnit unit) {
    const unsigned mods = modifiersOf(_scroll->get_current_event_state());
    if (mods & ModifierCtrl) {
        // Upward (negative GTK deltas) zooms in; fractions of a notch add up.
        _wheelSum += -(dx + dy);
        while (std::abs(_wheelSum) >= 1) {
            const double step = _wheelSum > 0 ? 1 : -1;
            _wheelSum -= step;
            _canvas.rectsView().scrollWheel(0, step, 0, mods);
        }
        _canvas.afterEvent();
        return;
    }
    const double factor = unit == Gdk::ScrollUnit::SURFACE ? 1.0 : kWheelStep;
    // With Shift a wheel that turns up and down scrolls sideways, as
    // everywhere on the desktop; a sideways turn stays sideways.
    if ((mods & ModifierShift) && dx == 0) std::swap(dx, dy);
    _canvas.scrollBy(dx * factor, dy * factor);
}
