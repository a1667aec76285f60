#pragma once
// The window's menus close while one of its panes or side-panel sections
// slides. GTK places an open popover (a context menu, a field's text menu, a
// drop-down list) at the place it points to again on every frame; a slide
// carries that place along with the widget under it, past the window's edge
// and off the screen, where GTK finds no monitor to place the menu on (a GDK
// critical, and a menu allocated at a negative size). The menu bar's menus
// stay: the menu bar never moves. A menu can be opened again once the slide
// is over.
//
// Scrolling carries a menu the same way: a click in a scroll bar's trough
// scrolls the side panel smoothly over several frames, and a field's menu
// opened meanwhile rides with the field past the window's edge.
//
// The window hands over each revealer that slides (watch); from a slide's
// start to the frame after its end, every frame closes the menus before GTK
// lays the window out. It hands over each scrolled window whose content may
// scroll while a menu in it is open (watchScrolling): the menus inside close
// when what they point to would scroll out of its sight.

#include <gtkmm.h>

#include <vector>

class SlidingPanes {
public:
    explicit SlidingPanes(Gtk::Window& window);
    ~SlidingPanes();
    SlidingPanes(const SlidingPanes&) = delete;
    SlidingPanes& operator=(const SlidingPanes&) = delete;

    // Watches a revealer of the window (once; watching it again does nothing).
    void watch(Gtk::Revealer& revealer);
    void watchScrolling(Gtk::ScrolledWindow& scroller);
    // A watched revealer is between its start and its end.
    bool sliding() const;

private:
    void slideStarted();
    bool frame();
    void closeMenus();
    static void closeMenusIn(Gtk::Widget& widget);
    static void scrolled(Gtk::ScrolledWindow& scroller);

    Gtk::Window& _window;
    std::vector<Gtk::Revealer*> _revealers;
    std::vector<sigc::connection> _connections;
    guint _tick = 0;
    int _quietFrames = 0;
};
