#include "app/SlidingPanes.h"

#include <algorithm>

namespace {

// The popovers shown under the widget, those of menu bars left out.
void collectMovablePopovers(GtkWidget* widget, std::vector<GtkWidget*>& shown) {
    if (!gtk_widget_get_visible(widget) || GTK_IS_POPOVER_MENU_BAR(widget)) return;
    if (GTK_IS_POPOVER(widget)) shown.push_back(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collectMovablePopovers(child, shown);
}

}  // namespace

SlidingPanes::SlidingPanes(Gtk::Window& window) : _window(window) {}

SlidingPanes::~SlidingPanes() {
    for (sigc::connection& c : _connections) c.disconnect();
    if (_tick) gtk_widget_remove_tick_callback(GTK_WIDGET(_window.gobj()), _tick);
}

void SlidingPanes::watch(Gtk::Revealer& revealer) {
    if (std::find(_revealers.begin(), _revealers.end(), &revealer) != _revealers.end()) return;
    _revealers.push_back(&revealer);
    _connections.push_back(revealer.property_reveal_child().signal_changed().connect([this] { slideStarted(); }));
}

bool SlidingPanes::sliding() const {
    return std::any_of(_revealers.begin(), _revealers.end(), [](Gtk::Revealer* r) {
        return r->get_mapped() && r->get_reveal_child() != r->get_child_revealed();
    });
}

void SlidingPanes::slideStarted() {
    closeMenus();
    _quietFrames = 0;
    if (_tick || !_window.get_mapped()) return;
    _tick = gtk_widget_add_tick_callback(
        GTK_WIDGET(_window.gobj()),
        [](GtkWidget*, GdkFrameClock*, gpointer self) -> gboolean {
            return static_cast<SlidingPanes*>(self)->frame() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        this, nullptr);
}

bool SlidingPanes::frame() {
    // Tick callbacks run before the frame's layout, which moves what slides:
    // a menu opened since the last frame is closed before it moves. One
    // frame more after the slides end, which may have moved things once more.
    closeMenus();
    if (sliding()) {
        _quietFrames = 0;
        return true;
    }
    if (++_quietFrames < 2) return true;
    _tick = 0;
    return false;
}

void SlidingPanes::closeMenus() {
    std::vector<GtkWidget*> shown;
    collectMovablePopovers(GTK_WIDGET(_window.gobj()), shown);
    for (GtkWidget* popover : shown) gtk_popover_popdown(GTK_POPOVER(popover));
}
