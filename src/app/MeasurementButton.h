#pragma once
// The toolbar's measurement button: it shows the title of the unit in effect
// ("inch", "cm", "pt", "pc" in the interface language) and a click moves on
// to the next unit. It keeps one width for all four titles, so the toolbar
// does not shift as the unit changes. In a linked box of its own (the
// toolbar's measurement slot) it keeps the frame of a button among the
// toolbar's flat items.

#include <gtkmm.h>

#include <string>

class MeasurementButton : public Gtk::Button {
public:
    MeasurementButton();

    void setTitle(const std::string& title);
    // The tool tip and the width again, for the interface language.
    void setToolTips();

private:
    void fitTitles();
};
