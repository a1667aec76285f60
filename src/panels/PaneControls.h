#pragma once
// The controls of the two option panes beside the canvas (the graphic-options
// pane and the barcode pane) as the toolkit side sees them: every control has
// the tag the pane's tag table gives it, a kind and a caption; what it shows
// at any moment is a ControlState in the control table the pane's model keeps, which the
// window reads after each change it is told of, showing it without running
// the control's action.
//
// A field and the stepper or slider beside it make one control on screen:
// the field gives the text, the stepper its range, step and value.

#include "panels/ControlTable.h"

#include <cstdint>
#include <span>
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

using PaneMenuItem = ControlItem;
// What a control shows: a field its text, a label its text, a stepper or
// slider its range and position, a check box or switch its state, a pop-up
// its menu (items) and the selected tag, the tabs their titles and index.
using PaneControlState = ControlState;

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

// A pane's control table rows from its tag table.
template <typename Control>
std::vector<ControlLink<Control>> paneControlLinks(std::span<const PaneControlInfo> rows) {
    std::vector<ControlLink<Control>> links;
    for (const PaneControlInfo& info : rows) links.push_back({static_cast<Control>(info.tag), static_cast<Control>(info.field)});
    return links;
}
