#pragma once
// What a panel's controls show, kept in one table per panel. The inspector,
// the barcode panel, the two option panes and the preferences all keep their
// controls this way: every control has a ControlState, a field may have a
// formatter, and each change of a state tells the window which control to show
// again (the panel's port), but only when the state really changed. The window
// reads the state and shows it without running the control's action.
//
// A field and the stepper or slider beside it make one control on screen: the
// field gives the text, the stepper its range, step and value, and a stepper
// follows its field's number whenever the field shows a new one.

#include "panels/NumberFormatter.h"
#include "platform/Color.h"
#include "platform/NotificationCenter.h"
#include "platform/StringValues.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One item of a pop-up's menu or one tab: its title and the tag it stands for.
struct ControlItem {
    std::string title;
    int tag;
    friend bool operator==(const ControlItem&, const ControlItem&) = default;
};

// What a control shows. A panel uses the members its kinds of control need.
struct ControlState {
    bool enabled = false;
    bool hidden = false;
    std::string text;              // Field, TextView, SearchField: the text ("" shows nothing); Label: its text
    std::string title;             // a check box whose title changes ("" keeps the caption)
    double value = 0;              // Field: its number (0 when empty); Stepper, Slider: the position
    int state = 0;                 // CheckBox: 1 on, 0 off, −1 mixed; PopUp: the selected tag or
                                   //   index, as the panel says; Segments, Tabs: the index
    std::optional<Colour> colour;  // ColourWell
    double minimum = 0;            // Stepper, Slider: the range; Field: the bounds of
    double maximum = 0;            //   typed numbers
    double step = 0;               // Stepper: one click
    std::vector<ControlItem> items;  // a pop-up whose menu changes: the menu in order; Tabs: the titles
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

// One row of a control table: the control and the field it moves with (the
// control itself for every control but a stepper or slider beside a field).
template <typename Control>
struct ControlLink {
    Control control;
    Control field;
};

// The rows of a panel whose controls are numbered 0 to Control::count − 1,
// each moving with the field its row in the panel's table names
// (`controlInfo(c).field`, declared beside the panel's control enumeration).
template <typename Control>
std::vector<ControlLink<Control>> numberedControlLinks() {
    std::vector<ControlLink<Control>> links;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Control::count); ++i) {
        const auto& info = controlInfo(static_cast<Control>(i));
        links.push_back({info.control, info.field});
    }
    return links;
}

template <typename Control, typename State = ControlState>
class ControlTable {
public:
    // The controls in their order; a control's state is kept at its row.
    // A table whose controls are numbered 0, 1, 2, ... in this order finds a
    // row at once; others are looked up.
    explicit ControlTable(std::vector<ControlLink<Control>> rows)
        : _rows(std::move(rows)), _states(_rows.size()), _formatters(_rows.size()) {}

    // Told of every control whose state changed.
    void setNotify(std::function<void(Control)> notify) { _notify = std::move(notify); }
    // How a stepper or slider shows the number of its field (the default: the same number).
    void setFollow(std::function<double(Control follower, double fieldValue)> follow) { _follow = std::move(follow); }

    const State& operator[](Control c) const { return _states[row(c)]; }
    // A state changed without telling the window: the set-up before the
    // window first shows the table, or what the window shows already.
    State& silent(Control c) { return _states[row(c)]; }
    std::span<const ControlLink<Control>> rows() const { return _rows; }

    // Lets `apply` change a control's state; tells when it differs afterwards.
    template <typename Change>
    void change(Control c, Change&& apply) {
        State& s = _states[row(c)];
        const State before = s;
        apply(s);
        if (!(s == before) && _notify) _notify(c);
    }
    void setEnabled(Control c, bool enabled) {
        change(c, [&](State& s) { s.enabled = enabled; });
    }
    void setHidden(Control c, bool hidden) {
        change(c, [&](State& s) { s.hidden = hidden; });
    }
    void setState(Control c, int state) {
        change(c, [&](State& s) { s.state = state; });
    }
    void setValue(Control c, double value) {
        change(c, [&](State& s) { s.value = value; });
    }
    void setText(Control c, const std::string& text) {
        change(c, [&](State& s) { s.text = text; });
    }
    void setColour(Control c, std::optional<Colour> colour) {
        change(c, [&](State& s) { s.colour = std::move(colour); });
    }
    void setRange(Control c, double minimum, double maximum, double step) {
        change(c, [&](State& s) {
            s.minimum = minimum;
            s.maximum = maximum;
            s.step = step;
        });
    }

    // The formatter of a field (null for other controls).
    const NumberFormatter* formatter(Control field) const {
        const std::optional<NumberFormatter>& f = _formatters[row(field)];
        return f ? &*f : nullptr;
    }
    // The formatter itself, to change its bounds (the caller shows them).
    NumberFormatter* editFormatter(Control field) {
        std::optional<NumberFormatter>& f = _formatters[row(field)];
        return f ? &*f : nullptr;
    }
    // A field's formatter; the field's bounds become the formatter's
    // (±infinity: none) unless `bounds` says otherwise.
    void setFormatter(Control field, NumberFormatter formatter,
                      std::optional<std::pair<double, double>> bounds = std::nullopt) {
        constexpr double none = std::numeric_limits<double>::infinity();
        const double minimum = bounds ? bounds->first : formatter.minimum().value_or(-none);
        const double maximum = bounds ? bounds->second : formatter.maximum().value_or(none);
        _formatters[row(field)] = std::move(formatter);
        change(field, [&](State& s) {
            s.minimum = minimum;
            s.maximum = maximum;
        });
    }
    // The steppers and sliders that move with a field, each with `apply`.
    template <typename Apply>
    void forFollowers(Control field, Apply&& apply) {
        for (const ControlLink<Control>& link : _rows)
            if (link.field == field && link.control != field) apply(link.control);
    }

    // A field shows a text through its formatter ("" stays empty); the
    // steppers and sliders beside it take its number.
    void showField(Control field, const std::string& text) {
        const NumberFormatter* f = formatter(field);
        change(field, [&](State& s) {
            if (text.empty()) {
                s.text.clear();
                s.value = 0;
            } else {
                s.value = stringDoubleValue(text);
                s.text = f ? f->format(s.value) : text;
            }
        });
        followField(field);
    }
    // A field shows a number itself through its formatter, so that the
    // field's own precision and its stepper work from the exact value;
    // nothing shows it empty.
    void showNumber(Control field, std::optional<double> value) {
        const NumberFormatter* f = formatter(field);
        change(field, [&](State& s) {
            s.value = value.value_or(0);
            s.text = value ? (f ? f->format(*value) : std::to_string(*value)) : std::string();
        });
        followField(field);
    }
    void followField(Control field) {
        const double v = (*this)[field].value;
        forFollowers(field, [&](Control c) { setValue(c, _follow ? _follow(c, v) : v); });
    }

private:
    std::size_t row(Control c) const {
        const auto n = static_cast<std::size_t>(c);
        if (n < _rows.size() && _rows[n].control == c) return n;
        for (std::size_t i = 0; i < _rows.size(); ++i)
            if (_rows[i].control == c) return i;
        return 0;
    }

    std::vector<ControlLink<Control>> _rows;
    std::vector<State> _states;
    std::vector<std::optional<NumberFormatter>> _formatters;
    std::function<void(Control)> _notify;
    std::function<double(Control, double)> _follow;
};

// Runs `reload` after every undo and every redo of one undo manager, for as
// long as it lives: the panels show again what undo put back.
class UndoRedoObserver {
public:
    UndoRedoObserver(const void* undoManager, std::function<void()> reload);

private:
    ObserverToken _undo;
    ObserverToken _redo;
};
