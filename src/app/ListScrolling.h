#pragma once
// A list whose rows change while its scroll bar is still gliding (after a
// click in the trough, say) stops the glide where it stands. GTK 4.8 would
// glide on by the old rows' heights, towards a place the new rows may not
// reach, and warns that it cannot scroll there.

#include <gtkmm.h>

void endScrollingOnNewRows(Gtk::ListView& list);
// The list of a drop-down's popup, which its search narrows as a name is typed.
void endScrollingOnNewRows(Gtk::DropDown& dropDown);
