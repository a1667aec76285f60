/*
 * Puts model state into GTK widgets and tells a person's slider moves from the panel's own.
 * onSliderMoved and showSliderValue share one record per slider: the first counts its running
 * handlers, the second notes a value it set during one, and the first then drops the announcement
 * that brings that value back.
 */
#include "app/panels/ControlBinder.h"

#include "app/panels/UnitSpinButton.h"
#include "panels/NumberFormatter.h"

#include <algorithm>
#include <optional>

namespace {

// A slider's announcements: inside its handler, and the value the panel set
// meanwhile, which GTK announces after the handler returns.
struct SliderAnnouncements {
    int depth = 0;
    std::optional<double> own;
};

// Made on first use and tied to the GObject, which deletes it along with the slider.
SliderAnnouncements& announcementsOf(Gtk::Range& slider) {
    constexpr const char* kKey = "stripwise-slider-announcements";
    auto* announcements = static_cast<SliderAnnouncements*>(g_object_get_data(G_OBJECT(slider.gobj()), kKey));
    if (!announcements) {
        announcements = new SliderAnnouncements;
        g_object_set_data_full(G_OBJECT(slider.gobj()), kKey, announcements,
                               [](gpointer p) { delete static_cast<SliderAnnouncements*>(p); });
    }
    return *announcements;
}

}  // namespace

void onSliderMoved(Gtk::Range& slider, std::function<void()> moved) {
    slider.signal_value_changed().connect([&slider, moved = std::move(moved)] {
        SliderAnnouncements& announcements = announcementsOf(slider);
        if (announcements.own) {
            const bool own = *announcements.own == slider.get_value();
            // Cleared whether it matched or not, so that one note answers for one announcement.
            announcements.own.reset();
            if (own) return;
        }
        ++announcements.depth;
        struct Done {
            int& depth;
            ~Done() { --depth; }
        } done{announcements.depth};
        moved();
    });
}

void showSliderValue(Gtk::Range& slider, double value, double minimum, double maximum) {
    SliderAnnouncements& announcements = announcementsOf(slider);
    const double before = slider.get_value();
    // The range goes first because set_value clamps: with 0 to 10 still in force, 12 would end as
    // 10 even if the new range reaches 20.
    if (maximum > minimum) slider.set_range(minimum, maximum);
    if (slider.get_value() != value) slider.set_value(value);
    // If a move to 2.3 is answered with 2.5, 2.5 is noted here and its late announcement is
    // dropped. The value is read back because the slider may have clamped it; an unchanged one
    // brings no announcement, so it leaves no note.
    if (announcements.depth > 0 && slider.get_value() != before) announcements.own = slider.get_value();
}

void showCheckState(Gtk::CheckButton& check, int state) {
    if (check.get_inconsistent() != (state < 0)) check.set_inconsistent(state < 0);
    if (check.get_active() != (state > 0)) check.set_active(state > 0);
}

void showSelectedTag(Gtk::DropDown& dropDown, const std::vector<ControlItem>& items, int tag) {
    const auto it = std::find_if(items.begin(), items.end(), [tag](const ControlItem& item) { return item.tag == tag; });
    // The position is the item's index, so the drop-down's rows must be in the order of `items`.
    const guint position = it == items.end() ? GTK_INVALID_LIST_POSITION : static_cast<guint>(it - items.begin());
    if (dropDown.get_selected() != position) dropDown.set_selected(position);
}

void showFieldAndStepper(UnitSpinButton& spin, const NumberFormatter* formatter, const std::string& text, double value,
                    const ControlState* stepper) {
    if (formatter) spin.setFormatter(*formatter);
    // Without a usable range the stepper's step is ignored too.
    if (stepper && stepper->maximum > stepper->minimum)
        spin.setStepperRange(stepper->minimum, stepper->maximum, stepper->step);
    spin.showValue(text, value);
}

void showEnabledAndShown(Gtk::Widget& widget, const ControlState& state) {
    setPaneSensitive(widget, state.enabled);
    setPaneVisible(widget, !state.hidden);
}
