#include "app/ListScrolling.h"

#include "app/WidgetTree.h"

#include <memory>

void endScrollingOnNewRows(Gtk::ListView& list) {
    // The list's model may be replaced (a drop-down does so when its items
    // change): the watch moves to the new one.
    auto watched = std::make_shared<sigc::connection>();
    auto follow = [&list, watched] {
        watched->disconnect();
        auto rows = std::dynamic_pointer_cast<Gio::ListModel>(list.get_model());
        if (!rows) return;
        *watched = rows->signal_items_changed().connect(sigc::track_object(
            [&list](guint, guint, guint) {
                // A value set without animation ends the glide; the same
                // value changes nothing else.
                if (auto adjustment = list.get_vadjustment()) adjustment->set_value(adjustment->get_value());
            },
            list));
    };
    follow();
    list.property_model().signal_changed().connect(follow);
}

void endScrollingOnNewRows(Gtk::DropDown& dropDown) {
    if (Gtk::ListView* list = firstDescendant<Gtk::ListView>(dropDown)) endScrollingOnNewRows(*list);
}
