#pragma once
// Helpers of the GUI tests that drive dialogs: typing into a field, choosing
// from a drop-down, finding the toolkit's own dialogs.
//
// GTK 4.8 on X11 without a window manager (the test display) drops the first
// click after a popover (a drop-down's list, a menu) has closed: that click
// only ends the popover's grab. chooseFromDropDown ends it with a click on a
// harmless widget of the caller's choosing, as a person clicks again.

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dialogtest {

// The visible toplevel of a toolkit type ("GtkPrintUnixDialog",
// "GtkFileChooserDialog", ...), or null.
inline Gtk::Window* toplevelOfType(std::string_view type) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (std::string_view(G_OBJECT_TYPE_NAME(w->gobj())) == type && w->get_mapped()) return w;
    return nullptr;
}

// Replaces what a text field holds, as a person selecting it all and typing.
inline void typeInto(GuiSession& s, Gtk::Widget& field, const std::string& text) {
    s.click(field, PointF{12, field.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
}

// Opens the drop-down, clicks the item of that text in its list, then clicks
// `harmless` to end the list's grab.
inline void chooseFromDropDown(GuiSession& s, Gtk::DropDown& dropDown, const std::string& item,
                               Gtk::Widget& harmless) {
    Gtk::Label* found = nullptr;
    auto listed = [&] {
        for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(dropDown))
            if (l->get_text().raw() == item && l->get_mapped() && l->get_ancestor(GTK_TYPE_POPOVER)) found = l;
        return found != nullptr;
    };
    // The list may need a second click when a popover closed just before.
    for (int attempt = 0; attempt < 2 && !found; ++attempt) {
        s.click(dropDown);
        s.waitUntil(listed, 1000);
    }
    ASSERT_NE(found, nullptr) << "no item " << item;
    s.click(*found);
    s.click(harmless);
}

// The label of that text inside a widget (for a harmless click), or null.
inline Gtk::Label* labelWithText(Gtk::Widget& root, const std::string& text) {
    for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(root))
        if (l->get_text().raw() == text && l->get_mapped()) return l;
    return nullptr;
}

}  // namespace dialogtest
