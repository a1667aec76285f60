#pragma once
// Finding widgets inside a widget GTK built (a drop-down's popup, say).

#include <gtkmm.h>

// The first widget of type W below `root`, depth first; null when none.
template <class W>
W* firstDescendant(Gtk::Widget& root) {
    for (Gtk::Widget* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* match = dynamic_cast<W*>(child)) return match;
        if (W* match = firstDescendant<W>(*child)) return match;
    }
    return nullptr;
}
