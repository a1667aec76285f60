#include "app/panels/UnitSpinButton.h"

#include <gtkmm/eventcontrollerlegacy.h>  // not part of <gtkmm.h> in 4.8

#include <cmath>

UnitSpinButton::UnitSpinButton() {
    set_numeric(false);  // any text may be typed: the owner judges it
    set_update_policy(Gtk::SpinButton::UpdatePolicy::ALWAYS);
    set_width_chars(9);
    get_adjustment()->configure(0, -1e9, 1e9, 1, 10, 0);

    signal_input().connect(sigc::mem_fun(*this, &UnitSpinButton::onInput), false);
    signal_output().connect(sigc::mem_fun(*this, &UnitSpinButton::onOutput), false);
    signal_value_changed().connect(sigc::mem_fun(*this, &UnitSpinButton::onValueChanged));

    // The owner hears of a press before GTK steps, so that a step it changes
    // for Ctrl applies to this very click. The legacy controller sees the
    // press on the arrow buttons inside and lets it go on.
    auto press = Gtk::EventControllerLegacy::create();
    press->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            switch (event->get_event_type()) {
            case Gdk::Event::Type::BUTTON_PRESS:
                _pressed = true;
                _stepsOfPress = 0;
                if (_onPress)
                    _onPress((event->get_modifier_state() & Gdk::ModifierType::CONTROL_MASK) ==
                             Gdk::ModifierType::CONTROL_MASK);
                break;
            case Gdk::Event::Type::BUTTON_RELEASE:
            case Gdk::Event::Type::GRAB_BROKEN:
                _pressed = false;
                break;
            default:
                break;
            }
            return false;
        },
        false);
    add_controller(press);

    // Tab after typing applies the text before the keyboard moves on; when
    // the owner then gives the keyboard elsewhere (the canvas), the Tab has
    // done its work and goes no further.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (get_text().raw() == _text) return false;
            // Escape takes back what was typed.
            if (keyval == GDK_KEY_Escape) {
                set_text(_text);
                set_position(-1);
                return true;
            }
            if (keyval != GDK_KEY_Tab && keyval != GDK_KEY_ISO_Left_Tab && keyval != GDK_KEY_KP_Tab) return false;
            update();
            return (get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) != Gtk::StateFlags::FOCUS_WITHIN;
        },
        false);
    add_controller(keys);
    letWheelScrollPanel(*this);
}

UnitSpinButton::~UnitSpinButton() = default;

void UnitSpinButton::showValue(const std::string& text, double value) {
    ++_showing;
    _text = text;
    if (std::isfinite(value)) setValueShown(value);
    _steppedFrom = get_value();
    displayText();
    --_showing;
}

void UnitSpinButton::setValueShown(double value) {
    // GTK's adjustment announces no change while it is announcing one: a
    // value set from inside a step (the owner showing its answer to it) is
    // announced again after the step's handlers return, when nothing here is
    // showing any more. That announcement is this widget's own, and is let
    // pass; taken for the person's, an owner that answers a step with
    // another value (a clamped one, say) would step again, for ever.
    ++_showing;
    const double before = get_value();
    set_value(value);
    if (_announcing > 0 && get_value() != before) _ownAnnouncement = get_value();
    --_showing;
}

void UnitSpinButton::setStepperRange(double minimum, double maximum, double step) {
    ++_showing;
    auto adjustment = get_adjustment();
    const double value = adjustment->get_value();
    adjustment->configure(value, minimum, maximum, step, step * 10, 0);
    // A range that no longer holds the value moves it: announced as above.
    if (_announcing > 0 && adjustment->get_value() != value) _ownAnnouncement = adjustment->get_value();
    displayText();
    --_showing;
}

void UnitSpinButton::displayText() {
    // Setting an equal text would still move the cursor of someone typing.
    if (get_text().raw() != _text) set_text(_text);
}

int UnitSpinButton::onInput(double& value) {
    value = get_value();
    const std::string typed = get_text().raw();
    if (_showing > 0 || _committing || typed == _text) return true;
    _committing = true;
    if (_onText) {
        _onText(typed);
    } else if (std::optional<double> number = _formatter.parse(typed)) {
        _text = _formatter.format(*number);
        set_value(*number);
    }
    _committing = false;
    // GTK then shows this value through onOutput: the owner's text, or the
    // text shown before when the typed one was refused.
    value = get_value();
    return true;
}

bool UnitSpinButton::onOutput() {
    displayText();
    return true;
}

bool UnitSpinButton::pointerButtonDown() const {
    const Gtk::Native* native = get_native();
    auto surface = native ? native->get_surface() : Glib::RefPtr<Gdk::Surface>();
    auto seat = get_display()->get_default_seat();
    auto pointer = seat ? seat->get_pointer() : Glib::RefPtr<Gdk::Device>();
    if (!surface || !pointer) return true;
    double x = 0, y = 0;
    Gdk::ModifierType state{};
    surface->get_device_position(pointer, x, y, state);
    const auto buttons = Gdk::ModifierType::BUTTON1_MASK | Gdk::ModifierType::BUTTON2_MASK;
    return (state & buttons) != Gdk::ModifierType{};
}

void UnitSpinButton::onValueChanged() {
    if (_ownAnnouncement) {
        const bool own = *_ownAnnouncement == get_value();
        _ownAnnouncement.reset();
        if (own) return;
    }
    if (_showing > 0 || _committing) return;
    ++_announcing;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{_announcing};
    // GTK repeats a step while an arrow is held, from a timer. When the main
    // loop was too busy to see the release in time, the timer comes first:
    // a quick click must still step once, so a repeat with the button already
    // up is taken back.
    if (_pressed && _stepsOfPress++ > 0 && !pointerButtonDown()) {
        setValueShown(_steppedFrom);
        return;
    }
    // The arrows or the keys: the new value shows through the formatter until
    // the owner shows its own text.
    _text = _formatter.format(get_value());
    displayText();
    if (_onStep) _onStep(get_value());
    _steppedFrom = get_value();
}

void letWheelScrollPanel(Gtk::Widget& widget) {
    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL);
    scroll->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    scroll->signal_scroll().connect(
        [&widget](double, double dy) {
            if ((widget.get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) == Gtk::StateFlags::FOCUS_WITHIN)
                return false;  // the widget has the keyboard: the wheel is its own
            for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent()) {
                if (auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(w)) {
                    auto adjustment = scrolled->get_vadjustment();
                    // GTK's own step for one notch of the wheel.
                    const double step = std::pow(adjustment->get_page_size(), 2.0 / 3.0);
                    adjustment->set_value(adjustment->get_value() + dy * step);
                    break;
                }
            }
            return true;
        },
        false);
    widget.add_controller(scroll);
}
