#pragma once
// A number field and its stepper arrows in one widget, for the inspector
// panels: the field shows the text its owner (a panel model) gives, typed
// text goes back to the owner when editing ends, and the arrows step the
// value by the owner's step.
//
// Showing never fires anything: showValue and setStepperRange change what the
// widget shows without calling a handler. Only the person's own actions do:
//   - editing ends (Enter, Tab, the keyboard leaving the field, a press on the
//     arrows) with a text other than the one shown: the text handler gets the
//     text as typed and answers whether it took it; a refused text gives way
//     to the one shown before. Leaving an untouched field calls nothing. When
//     the handler gives the keyboard to another widget, a Tab that ended the
//     editing leaves it there. Escape takes the typed text back.
//   - the arrows, the Up/Down and Page keys move the value: the step handler
//     gets the new value. An arrow held down repeats its step; a quick click
//     steps once even when the program was too busy to see the release at
//     once.
// GTK reads and writes the field's text through the spin button's input and
// output signals, both answered here from the formatter and the owner's text.
//
// The wheel over a field that does not have the keyboard scrolls the panel
// around it instead of changing the number (see letWheelScrollPanel).

#include "panels/NumberFormatter.h"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

class UnitSpinButton : public Gtk::SpinButton {
public:
    UnitSpinButton();
    ~UnitSpinButton() override;
    UnitSpinButton(const UnitSpinButton&) = delete;
    UnitSpinButton& operator=(const UnitSpinButton&) = delete;

    // Reads typed text when there is no text handler, and shows a stepped
    // value until the owner shows its own text.
    void setFormatter(const NumberFormatter& formatter) { _formatter = formatter; }
    const NumberFormatter& formatter() const { return _formatter; }

    // Shows the owner's text (empty: a blank field) and its number.
    void showValue(const std::string& text, double value);
    // The arrows' range and the step of one click.
    void setStepperRange(double minimum, double maximum, double step);
    // The text the field shows when nobody is typing in it.
    const std::string& shownText() const { return _text; }

    // The text typed when editing ended; true: taken (the owner shows what it
    // made of it), false: refused (the field shows its text again). Without a
    // handler the formatter decides and a number it reads is shown formatted.
    void setTextHandler(std::function<bool(const std::string& text)> handler) { _onText = std::move(handler); }
    // The value the arrows or the keys moved to.
    void setStepHandler(std::function<void(double value)> handler) { _onStep = std::move(handler); }
    // A press on the widget, before the arrows step, with whether Ctrl is
    // held: the owner may change the step (ten times while Ctrl is down).
    void setPressHandler(std::function<void(bool ctrl)> handler) { _onPress = std::move(handler); }

private:
    int onInput(double& value);
    bool onOutput();
    void onValueChanged();
    void displayText();
    // Sets the number as showing does, without a handler hearing of it.
    void setValueShown(double value);
    // Whether the pointer's button is down now, as the display says (not as
    // the events handled so far say).
    bool pointerButtonDown() const;

    NumberFormatter _formatter;
    std::string _text;
    std::function<bool(const std::string&)> _onText;
    std::function<void(double)> _onStep;
    std::function<void(bool)> _onPress;
    // Set while the widget changes itself: GTK's own signals then call no handler.
    int _showing = 0;
    bool _committing = false;
    // A press on the widget is down, and the steps it has made.
    bool _pressed = false;
    int _stepsOfPress = 0;
    // The value shown before the last step, which a stale repeat goes back to.
    double _steppedFrom = 0;
    // Inside the handler of a change of the value, and the value this widget
    // set meanwhile, whose change GTK announces once the handler returns.
    int _announcing = 0;
    std::optional<double> _ownAnnouncement;
};

// Makes the wheel over a widget scroll the scrolled window around it while
// the widget does not have the keyboard, so that scrolling a panel never
// changes the field or slider that passes under the pointer.
void letWheelScrollPanel(Gtk::Widget& widget);
