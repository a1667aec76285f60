#include "app/panels/ControlBinder.h"

#include "app/panels/UnitSpinButton.h"
#include "panels/NumberFormatter.h"

#include <algorithm>

void showCheckState(Gtk::CheckButton& check, int state) {
    if (check.get_inconsistent() != (state < 0)) check.set_inconsistent(state < 0);
    if (check.get_active() != (state > 0)) check.set_active(state > 0);
}

void showSelectedTag(Gtk::DropDown& dropDown, const std::vector<ControlItem>& items, int tag) {
    const auto it = std::find_if(items.begin(), items.end(), [tag](const ControlItem& item) { return item.tag == tag; });
    const guint position = it == items.end() ? GTK_INVALID_LIST_POSITION : static_cast<guint>(it - items.begin());
    if (dropDown.get_selected() != position) dropDown.set_selected(position);
}

void showFieldAndStepper(UnitSpinButton& spin, const NumberFormatter* formatter, const std::string& text, double value,
                    const ControlState* stepper) {
    if (formatter) spin.setFormatter(*formatter);
    if (stepper && stepper->maximum > stepper->minimum)
        spin.setStepperRange(stepper->minimum, stepper->maximum, stepper->step);
    spin.showValue(text, value);
}

void showEnabledAndShown(Gtk::Widget& widget, const ControlState& state) {
    setPaneSensitive(widget, state.enabled);
    setPaneVisible(widget, !state.hidden);
}
