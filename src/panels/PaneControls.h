#pragma once
// The controls of the two option panes beside the canvas (the graphic-options
// pane and the barcode pane) as the toolkit side sees them: every control has
// the tag the pane's tag table gives it, a kind and a caption; what it shows
// at any moment is a PaneControlState that the pane's model keeps and the
// window reads after each change it is told of, showing it without running
// the control's action.
//
// A field and the stepper or slider beside it make one control on screen:
// the field gives the text, the stepper its range, step and value.

#include <cstdint>
#include <string>
#include <vector>

enum class PaneControlKind : std::uint8_t {
    Field,     // typed text
    Stepper,   // the arrows beside a field
    Slider,
    CheckBox,  // states 1 on, 0 off, −1 mixed
    Switch,    // 1 on, 0 off
    PopUp,     // one item selected by its tag
    Label,     // a caption that changes with the state (its text)
    Tabs,      // one tab selected by its index
    Button,
};

struct PaneMenuItem {
    std::string title;
    int tag;
    friend bool operator==(const PaneMenuItem&, const PaneMenuItem&) = default;
};

struct PaneControlState {
    bool enabled = false;
    bool hidden = false;
    std::string text;       // Field: the text ("" shows nothing); Label: its text
    double value = 0;       // Stepper, Slider: the position
    int state = 0;          // CheckBox, Switch: 1, 0, −1; PopUp: the selected tag; Tabs: the index
    double minimum = 0;     // Stepper, Slider: the range and one click
    double maximum = 0;
    double step = 0;
    std::vector<PaneMenuItem> items;  // PopUp: the menu in order; Tabs: the tab titles
    friend bool operator==(const PaneControlState&, const PaneControlState&) = default;
};

// One row of a pane's control table.
struct PaneControlInfo {
    int tag;
    PaneControlKind kind;
    // The English caption (a key of the string tables); empty for a control
    // beside a captioned field.
    const char* caption;
    // The field a stepper or slider moves with; the control's own tag otherwise.
    int field;
};
