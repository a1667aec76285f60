/*
 * Sends made-up button and key events and a focus change over GDK's own X connection, looked up
 * anew for each request; without an X11 display the request is silently dropped. These requests
 * are only flushed, so a caller that needs the server to have handled them calls sync()
 * afterwards.
 */
#include "RandomWalkInput.h"

#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace walk::input {

namespace {

Display* xDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

}  // namespace

void sync() {
    if (Display* d = xDisplay()) XSync(d, False);
}

void button(unsigned button, bool down) {
    if (Display* d = xDisplay()) {
        XTestFakeButtonEvent(d, button, down, CurrentTime);
        XFlush(d);
    }
}

void key(unsigned keysym, bool down) {
    Display* d = xDisplay();
    if (!d) return;
    const KeyCode code = XKeysymToKeycode(d, keysym);
    // Zero means the keyboard map has no key for this keysym, so nothing is sent.
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, down, CurrentTime);
    XFlush(d);
}

unsigned keysymNamed(const char* name) { return static_cast<unsigned>(XStringToKeysym(name)); }

void focusWindow(Gtk::Window& window) {
    Display* d = xDisplay();
    auto surface = window.get_surface();
    if (!d || !surface || !GDK_IS_X11_SURFACE(surface->gobj())) return;
    XSetInputFocus(d, gdk_x11_surface_get_xid(surface->gobj()), RevertToParent, CurrentTime);
    XFlush(d);
}

}  // namespace walk::input
