// Where the windows and popups stand on the screen, written beside a message
// about a popup that found no monitor: the walk's replays do not meet such a
// fault again, so the state is taken when it happens.

#include "RandomWalkScreen.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Xlib's macros clash with other headers: it comes last.
#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>

namespace walk {

namespace {

// Cuts the text at 511 characters, so the long lines below are put together from several calls.
// The pattern must fit the values: it is passed on as a variable.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// Gives a fragment without a newline, which the callers add. A null surface, as a widget that is
// not realized has, is reported in words, so callers need not test for it.
std::string rootPosition(GdkSurface* surface) {
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return "no X window";
    GdkDisplay* display = gdk_surface_get_display(surface);
    Display* x = gdk_x11_display_get_xdisplay(display);
    ::Window child = 0;
    int rx = 0, ry = 0;
    // Translating the surface's own corner (0, 0) to the root window gives its place on the
    // screen. The position is in device pixels but GDK's size is in application pixels: at scale 2
    // a window shown as 100 wide covers 200.
    XTranslateCoordinates(x, gdk_x11_surface_get_xid(surface), DefaultRootWindow(x), 0, 0, &rx, &ry, &child);
    return format("root (%d, %d) size %d x %d mapped %d", rx, ry, gdk_surface_get_width(surface),
                  gdk_surface_get_height(surface), gdk_surface_get_mapped(surface) ? 1 : 0);
}

// Goes depth first through the whole widget tree and writes a line for each popover set visible.
// The test is on visible, not mapped, so that a popover that was asked to show but never reached
// the screen is listed too.
void describePopovers(GtkWidget* widget, std::string& out) {
    if (GTK_IS_POPOVER(widget) && gtk_widget_get_visible(widget)) {
        GtkWidget* parent = gtk_widget_get_parent(widget);
        GdkRectangle to{};
        // False when no rectangle was set on the popover, and the part is then left out. The
        // rectangle is in the parent's coordinates, not the screen's.
        const bool pointing = gtk_popover_get_pointing_to(GTK_POPOVER(widget), &to);
        out += format("   popover %s parent %s", G_OBJECT_TYPE_NAME(widget), parent ? G_OBJECT_TYPE_NAME(parent) : "none");
        if (pointing) out += format(" pointing to (%d, %d %d x %d)", to.x, to.y, to.width, to.height);
        if (parent) {
            GtkNative* native = gtk_widget_get_native(parent);
            graphene_rect_t bounds;
            // The bounds are relative to the native's widget, so the native's root position
            // printed after them is needed to place the parent on the screen. They are read only
            // when the call succeeds.
            if (native && gtk_widget_compute_bounds(parent, GTK_WIDGET(native), &bounds))
                out += format(" parent in %s at (%.1f, %.1f %.1f x %.1f) mapped %d", G_OBJECT_TYPE_NAME(native),
                              bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height,
                              gtk_widget_get_mapped(parent) ? 1 : 0);
            else
                out += " parent has no bounds in its native";
            if (native) out += "; parent's native " + rootPosition(gtk_native_get_surface(native));
        }
        // A popover is a native with a surface of its own, so its position can be compared with
        // that of its parent's native.
        out += "; own " + rootPosition(gtk_native_get_surface(GTK_NATIVE(widget))) + "\n";
    }
    // Popovers are ordinary children in the tree, and the search goes on below a popover as well,
    // which finds nested ones such as submenus.
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) describePopovers(c, out);
}

}  // namespace

std::string screenState() {
    std::string out;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return "   no display\n";
    GListModel* monitors = gdk_display_get_monitors(display);
    const guint count = g_list_model_get_n_items(monitors);
    out += format("   %u monitor(s)\n", count);
    for (guint i = 0; i < count; ++i) {
        // The list hands out a new reference with each item, so each one is released at the end of
        // its turn.
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
        GdkRectangle r{};
        gdk_monitor_get_geometry(monitor, &r);
        out += format("   monitor %u: (%d, %d %d x %d) valid %d\n", i, r.x, r.y, r.width, r.height,
                      gdk_monitor_is_valid(monitor) ? 1 : 0);
        g_object_unref(monitor);
    }
    if (GDK_IS_X11_DISPLAY(display)) {
        Display* x = gdk_x11_display_get_xdisplay(display);
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        // The root coordinates are on the same scale as the positions from rootPosition(), so
        // pointer and windows can be compared directly. The other results are required by the call
        // but not used.
        XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask);
        out += format("   pointer at (%d, %d)\n", rx, ry);
    }
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        out += format("   window %s visible %d: ", G_OBJECT_TYPE_NAME(window), gtk_widget_get_visible(window) ? 1 : 0) +
               rootPosition(gtk_native_get_surface(GTK_NATIVE(window))) + "\n";
        describePopovers(window, out);
        g_object_unref(window);
    }
    return out;
}

namespace {

// The address is only compared, never read through, so one that belongs to no widget in the tree
// simply gives null.
GtkWidget* findWidget(GtkWidget* root, const void* address) {
    if (root == address) return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child; child = gtk_widget_get_next_sibling(child))
        if (GtkWidget* found = findWidget(child, address)) return found;
    return nullptr;
}

// One count is shared by the whole recursion through the reference, so the search ends once that
// many labels are found, wherever they are in the tree.
void collectLabels(GtkWidget* widget, std::string& out, int& left) {
    if (left <= 0) return;
    if (GTK_IS_LABEL(widget)) {
        out += std::string(out.empty() ? "" : ", ") + "\"" + gtk_label_get_text(GTK_LABEL(widget)) + "\"";
        --left;
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collectLabels(child, out, left);
}

}  // namespace

std::string namedWidget(const std::string& message) {
    const std::size_t at = message.find(" 0x");
    if (at == std::string::npos) return {};
    // Skips the space and reads hexadecimal digits up to the first other character. In "GtkBox
    // 0x55d1 is" the match is at 6 and reading starts at 7, giving 0x55d1. Only the first address
    // in the message is tried.
    const void* address = reinterpret_cast<const void*>(std::strtoull(message.c_str() + at + 1, nullptr, 16));
    GtkWidget* widget = nullptr;
    GListModel* toplevels = gtk_window_get_toplevels();
    // Stops at the first window that contains the address. The widget found is a borrowed pointer,
    // used only within this call.
    for (guint i = 0; i < g_list_model_get_n_items(toplevels) && !widget; ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        widget = findWidget(window, address);
        g_object_unref(window);
    }
    if (!widget) return {};
    std::string out = "   its children:";
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        out += format(" %s%s (visible %d mapped %d)", G_OBJECT_TYPE_NAME(child), GTK_IS_NATIVE(child) ? " [native]" : "",
                      gtk_widget_get_visible(child) ? 1 : 0, gtk_widget_get_mapped(child) ? 1 : 0);
    out += "\n";
    // From the widget up to its window. Each level gets a fresh limit of three labels, taken from
    // its whole subtree, so an outer line may show labels from quite another part of the window.
    // Visible 1 with child-visible 0 marks a widget that its parent keeps hidden.
    for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
        std::string labels;
        int left = 3;
        collectLabels(w, labels, left);
        out += format("   %s (%s) visible %d child-visible %d mapped %d, %d x %d", G_OBJECT_TYPE_NAME(w),
                      gtk_widget_get_css_name(w), gtk_widget_get_visible(w) ? 1 : 0,
                      gtk_widget_get_child_visible(w) ? 1 : 0, gtk_widget_get_mapped(w) ? 1 : 0,
                      gtk_widget_get_width(w), gtk_widget_get_height(w));
        out += (labels.empty() ? "" : ": " + labels) + "\n";
    }
    return out;
}

// Puts the X server's view of the focus beside GTK's own, so that a disagreement between the two
// shows up.
std::string focusState() {
    std::string out;
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        ::Window focus = 0;
        int revert = 0;
        // The result need not be a window: 0 stands for no focus and 1 for the focus following the
        // pointer's root window.
        XGetInputFocus(gdk_x11_display_get_xdisplay(display), &focus, &revert);
        out += format("   input focus: X window 0x%lx\n", static_cast<unsigned long>(focus));
    }
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
        // Stays 0 for a window that has no X surface yet.
        const unsigned long xid =
            surface && GDK_IS_X11_SURFACE(surface) ? static_cast<unsigned long>(gdk_x11_surface_get_xid(surface)) : 0;
        // A window remembers its focus widget while it is inactive, so several windows can name
        // one. "has focus" below is 1 only for a widget that really holds the keyboard as GTK sees
        // it.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        out += format("   window %s (X 0x%lx) visible %d active %d, focus %s", G_OBJECT_TYPE_NAME(window), xid,
                      gtk_widget_get_visible(window) ? 1 : 0, gtk_window_is_active(GTK_WINDOW(window)) ? 1 : 0,
                      focus ? G_OBJECT_TYPE_NAME(focus) : "none");
        if (focus)
            out += format(" (has focus %d, mapped %d, in %s)", gtk_widget_has_focus(focus) ? 1 : 0,
                          gtk_widget_get_mapped(focus) ? 1 : 0,
                          gtk_widget_get_parent(focus) ? G_OBJECT_TYPE_NAME(gtk_widget_get_parent(focus)) : "nothing");
        out += "\n";
        g_object_unref(window);
    }
    return out;
}

}  // namespace walk
