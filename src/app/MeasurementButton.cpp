/*
 * Sets the button's texts and, after each change of title or language, fits the label's width to
 * the longest unit title.
 */
#include "app/MeasurementButton.h"

#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"

#include <algorithm>

MeasurementButton::MeasurementButton() {
    add_css_class("measure-button");
    set_focus_on_click(false);
    set_valign(Gtk::Align::CENTER);
    set_tooltip_text(localizedText("Change Measurement Units"));
}

void MeasurementButton::setTitle(const std::string& title) {
    set_label(title);
    fitTitles();
}

void MeasurementButton::setToolTips() {
    set_tooltip_text(localizedText("Change Measurement Units"));
    fitTitles();
}

void MeasurementButton::fitTitles() {
    // Until set_label() has made the child label there is nothing to size.
    auto* label = dynamic_cast<Gtk::Label*>(get_child());
    if (!label) return;
    int widest = 0;
    // Glib::ustring counts characters, not UTF-8 bytes: "inch", "cm", "pt" and "pc" give 4.
    for (UnitKind kind : {UnitKind::Inches, UnitKind::Centimeters, UnitKind::Points, UnitKind::Picas})
        widest = std::max(widest, static_cast<int>(Glib::ustring(MeasurementUnit::buttonTitle(kind)).size()));
    label->set_width_chars(widest);
}
