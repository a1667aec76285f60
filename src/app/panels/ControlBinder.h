#pragma once
// From a panel's control table (src/panels/ControlTable.h) to its widgets.
// Every panel of the window shows its model's ControlStates the same way:
// a control's widget is bound to it once; when the model says a control
// changed, the binder shows it, and while it shows one the widgets' handlers
// hear nothing, so that showing a value never fires an edit. The updates of
// one widget that every panel makes alike are the functions below; what a
// panel shows its own way (a disclosure, the text alignment's segments) stays
// in its view's show function, which the binder runs.
//
// Controls greyed or hidden in answer to a selection change hand the keyboard
// on first (setPaneSensitive, setPaneVisible): a GTK text view whose cursor
// blinks after it lost its sensitivity aborts the program.

#include "app/panels/PaneWidgets.h"
#include "panels/ControlTable.h"

#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

class NumberFormatter;
class UnitSpinButton;

template <typename Control>
class ControlBinder {
public:
    // `show` puts one control's state into its widget.
    explicit ControlBinder(std::function<void(Control)> show) : _show(std::move(show)) {}

    void bind(Control c, Gtk::Widget& widget) { _widgets[c] = &widget; }
    // The widget bound to a control, or null.
    Gtk::Widget* widget(Control c) const {
        const auto it = _widgets.find(c);
        return it == _widgets.end() ? nullptr : it->second;
    }
    template <typename Widget>
    Widget& as(Control c) const {
        return *static_cast<Widget*>(widget(c));
    }

    // Shows one control, with its widgets' handlers quiet meanwhile.
    void show(Control c) {
        Showing quiet(*this);
        _show(c);
    }
    template <typename Controls>
    void showAll(const Controls& controls) {
        for (Control c : controls) show(c);
    }
    // Runs `build`, which binds widgets (a page built after the others), then
    // shows the controls it bound; the others are left as they are, so that a
    // field being typed in keeps its text.
    void buildAndShow(const std::function<void()>& build) {
        std::vector<Control> before;
        for (const auto& bound : _widgets) before.push_back(bound.first);
        build();
        std::vector<Control> added;
        for (const auto& bound : _widgets)
            if (!std::binary_search(before.begin(), before.end(), bound.first)) added.push_back(bound.first);
        showAll(added);
    }
    // A control is being shown: the handlers of the person's edits do nothing.
    bool showing() const { return _showing > 0; }

    // Keeps the handlers quiet for as long as it lives.
    class Showing {
    public:
        explicit Showing(ControlBinder& binder) : _binder(binder) { ++_binder._showing; }
        ~Showing() { --_binder._showing; }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        ControlBinder& _binder;
    };

private:
    std::function<void(Control)> _show;
    std::map<Control, Gtk::Widget*> _widgets;
    int _showing = 0;
};

// --- the updates every panel makes alike -------------------------------------------------

// A slider the person moves: `moved` hears the person's moves only. GTK
// announces a change of a slider's value made while it announces one (the
// panel showing the model's answer to the move from inside `moved`) once the
// handlers return, when the binder no longer shows anything; that change is
// the panel's own, and `moved` does not hear it. Taken for the person's, a
// model that answers a move with another value would be moved again, for ever.
void onSliderMoved(Gtk::Range& slider, std::function<void()> moved);
// Shows a value (and, when `maximum` > `minimum`, a range) in a slider that
// onSliderMoved connected.
void showSliderValue(Gtk::Range& slider, double value, double minimum = 0, double maximum = 0);

// A check box's state: 1 on, 0 off, −1 mixed (shown as inconsistent).
void showCheckState(Gtk::CheckButton& check, int state);
// A drop-down over these items selects the one with this tag; none carries it: none.
void showSelectedTag(Gtk::DropDown& dropDown, const std::vector<ControlItem>& items, int tag);
// A field and its arrows as one spin button: the field's formatter (when it
// has one) and text, the arrows' range (a stepper without a range keeps the
// spin button's) and step, and the number the arrows start from.
void showFieldAndStepper(UnitSpinButton& spin, const NumberFormatter* formatter, const std::string& text, double value,
                    const ControlState* stepper);
// Enabled and in sight as the state says; see setPaneSensitive and setPaneVisible.
void showEnabledAndShown(Gtk::Widget& widget, const ControlState& state);
