#include "app/MixedCheckMenuItem.h"

MixedCheckMenuItem::MixedCheckMenuItem(const std::string& title, const std::string& action, const std::string& accel)
    : _action(action), _title(title) {
    // Laid out as the menu's own items: flat, title at the left, the
    // shortcut dimmed at the right.
    add_css_class("flat");
    add_css_class("mixed-menu-item");
    set_child(_row);
    _row.set_spacing(8);
    _check.set_inconsistent(true);
    // The mark only shows the state; the whole row is the control.
    _check.set_can_target(false);
    _check.set_can_focus(false);
    _check.set_focusable(false);
    _row.append(_check);
    _title.set_xalign(0);
    _title.set_hexpand(true);
    _row.append(_title);
    if (!accel.empty()) {
        guint key = 0;
        Gdk::ModifierType modifiers{};
        if (Gtk::Accelerator::parse(accel, key, modifiers)) {
            _accel.set_text(Gtk::Accelerator::get_label(key, modifiers));
            _accel.add_css_class("dim-label");
            _accel.set_margin_start(24);
            _row.append(_accel);
        }
    }
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, title.c_str(), -1);
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_CHECKED, GTK_ACCESSIBLE_TRISTATE_MIXED, -1);
    signal_clicked().connect([this] { chosen(); });
}

void MixedCheckMenuItem::chosen() {
    // The menu closes as after any item; the action runs once the click is
    // over, since it may rebuild the menu that holds this widget.
    if (auto* popover = dynamic_cast<Gtk::Popover*>(get_ancestor(GTK_TYPE_POPOVER))) popover->popdown();
    auto* root = dynamic_cast<Gtk::Widget*>(get_root());
    if (!root) return;
    const std::string action = _action;
    Glib::signal_idle().connect_once(sigc::track_obj([root, action] { root->activate_action(action); }, *root));
}
