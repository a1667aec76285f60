#pragma once
// A checked menu item in its mixed state (the selection is partly on, partly
// off): GTK's menus draw a check item only on or off, so the menus put this
// widget in the item's place while the state is mixed. It shows a check box
// with the mixed mark, the item's title and its shortcut, takes the focus
// like the other items (arrow keys, Return, Space) and, when chosen, closes
// its menu and runs the item's action, as the item itself would.

#include <gtkmm.h>

#include <string>

class MixedCheckMenuItem : public Gtk::Button {
public:
    // `action` is the detailed action name ("win.lock"); `accel` a GTK
    // accelerator text ("<Control>l"), "" for none.
    MixedCheckMenuItem(const std::string& title, const std::string& action, const std::string& accel);

    // The id a menu model's item carries in its "custom" attribute to be
    // shown as this widget.
    static std::string customId(const std::string& actionName) { return "mixed-" + actionName; }

private:
    void chosen();

    std::string _action;
    Gtk::Box _row{Gtk::Orientation::HORIZONTAL};
    Gtk::CheckButton _check;
    Gtk::Label _title;
    Gtk::Label _accel;
};
