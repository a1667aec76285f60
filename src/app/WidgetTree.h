#pragma once
// Finding widgets inside a widget tree: one GTK built (a drop-down's popup,
// say), or the popovers shown under a window's parts.

#include <gtkmm.h>

#include <vector>

// The first widget of type W below `root`, depth first; null when none.
template <class W>
W* firstDescendant(Gtk::Widget& root) {
    for (Gtk::Widget* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* match = dynamic_cast<W*>(child)) return match;
        if (W* match = firstDescendant<W>(*child)) return match;
    }
    return nullptr;
}

// Appends the popovers shown under `widget` (the widget itself included) to
// `shown`. With `menuBarsToo` false, the menus of menu bars are left out.
inline void collectShownPopovers(GtkWidget* widget, std::vector<GtkWidget*>& shown, bool menuBarsToo = true) {
    if (!gtk_widget_get_visible(widget) || (!menuBarsToo && GTK_IS_POPOVER_MENU_BAR(widget))) return;
    if (GTK_IS_POPOVER(widget)) shown.push_back(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collectShownPopovers(child, shown, menuBarsToo);
}

// Appends every popover under `widget` (the widget itself included), shown or
// not, to `found`.
inline void collectPopovers(GtkWidget* widget, std::vector<GtkWidget*>& found) {
    if (GTK_IS_POPOVER(widget)) found.push_back(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collectPopovers(child, found);
}
