#include "app/SlidingPanes.h"

#include "app/WidgetTree.h"

#include <algorithm>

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

void SlidingPanes::watchScrolling(Gtk::ScrolledWindow& scroller) {
    for (const Glib::RefPtr<Gtk::Adjustment>& adjustment : {scroller.get_hadjustment(), scroller.get_vadjustment()})
        _connections.push_back(adjustment->signal_value_changed().connect([&scroller] { scrolled(scroller); }));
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

void SlidingPanes::closeMenus() { closeMenusIn(_window); }

void SlidingPanes::closeMenusIn(Gtk::Widget& widget) {
    std::vector<GtkWidget*> shown;
    collectShownPopovers(GTK_WIDGET(widget.gobj()), shown, false);
    for (GtkWidget* popover : shown) gtk_popover_popdown(GTK_POPOVER(popover));
}

void SlidingPanes::scrolled(Gtk::ScrolledWindow& scroller) {
    std::vector<GtkWidget*> shown;
    collectShownPopovers(GTK_WIDGET(scroller.gobj()), shown, false);
    if (shown.empty()) return;
    // The content is where the last layout put it: a viewport places it at
    // minus the scroll values of then. The next layout moves it by the
    // difference to the values of now.
    GtkWidget* viewport = gtk_scrolled_window_get_child(scroller.gobj());
    GtkWidget* content = viewport && GTK_IS_VIEWPORT(viewport) ? gtk_viewport_get_child(GTK_VIEWPORT(viewport)) : nullptr;
    const graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
    graphene_point_t laidOut{};
    const bool known = content && gtk_widget_compute_point(content, viewport, &origin, &laidOut);
    const double shiftX = scroller.get_hadjustment()->get_value() + laidOut.x;
    const double shiftY = scroller.get_vadjustment()->get_value() + laidOut.y;
    for (GtkWidget* popover : shown) {
        // The menu stays while what it points to stays in sight (a field the
        // panel scrolls into sight when it takes the keyboard); it closes
        // before it would be carried out of sight.
        GtkWidget* parent = gtk_widget_get_parent(popover);
        GdkRectangle to{};
        graphene_point_t at = GRAPHENE_POINT_INIT(gtk_widget_get_width(parent) / 2.0f, gtk_widget_get_height(parent) / 2.0f);
        if (gtk_popover_get_pointing_to(GTK_POPOVER(popover), &to))
            at = GRAPHENE_POINT_INIT(to.x + to.width / 2.0f, to.y + to.height / 2.0f);
        graphene_point_t inScroller{};
        bool inSight = known && gtk_widget_compute_point(parent, GTK_WIDGET(scroller.gobj()), &at, &inScroller);
        if (inSight) {
            const double x = inScroller.x - shiftX, y = inScroller.y - shiftY;
            inSight = x >= 0 && y >= 0 && x < scroller.get_width() && y < scroller.get_height();
        }
        if (!inSight) gtk_popover_popdown(GTK_POPOVER(popover));
    }
}
