#pragma once
// The raw input of the random walk, sent to the X server through XTest at
// once, without running the main loop (Xlib's names stay in this file's
// source: its macros clash with the program's own headers).

#include <gtkmm.h>

namespace walk::input {

// Waits until the X server has handled every request sent so far.
void sync();
void button(unsigned button, bool down);
// A key by its keysym (GDK's key values are X keysyms).
void key(unsigned keysym, bool down);
unsigned keysymNamed(const char* name);
// Gives a window the keyboard, as a click on it would (the test display has
// no window manager to do it).
void focusWindow(Gtk::Window& window);

}  // namespace walk::input
