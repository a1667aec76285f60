#pragma once
// The room the option panes take from the window. A pane that slides open
// makes room for itself: the window grows by the pane's size along the side
// it opens on (the barcode pane to the right: width; the graphic-options pane
// below the canvas: height), and across it as far as the pane is wider than
// the canvas it opens below, as far as the monitor allows. When the monitor
// stops the growth short, the canvas keeps kCanvasMinimumWidth and the pane
// gets what is left, scrolling its controls. Once the pane has slid shut the
// window gives the room back, unless the person resized the window meanwhile:
// then the size they chose stays.
//
// The window's saved size is the person's, without the room the open panes
// hold (taken()), so the next start does not open at the grown size.

#include <gtkmm.h>

#include <vector>

class PaneRoom {
public:
    // The canvas is not squeezed below this width to make room for a pane.
    static constexpr int kCanvasMinimumWidth = 320;
    // A pane short of room keeps at least this much of its width, and scrolls.
    static constexpr int kPaneMinimumWidth = 160;

    PaneRoom(Gtk::Window& window, Gtk::Widget& canvas);
    PaneRoom(const PaneRoom&) = delete;
    PaneRoom& operator=(const PaneRoom&) = delete;

    // Watches a pane that opens along `side` (HORIZONTAL: it widens the
    // window, VERTICAL: it heightens it); `scroller` holds its controls.
    void watch(Gtk::Revealer& pane, Gtk::Orientation side, Gtk::ScrolledWindow& scroller);

    // The width and height the window holds now for open panes (zero on a
    // side the person resized since the pane opened).
    int takenWidth() const { return taken(Gtk::Orientation::HORIZONTAL); }
    int takenHeight() const { return taken(Gtk::Orientation::VERTICAL); }

private:
    struct Pane {
        Gtk::Revealer* revealer = nullptr;
        Gtk::Orientation side = Gtk::Orientation::HORIZONTAL;
        Gtk::ScrolledWindow* scroller = nullptr;
        // By axis (0 width, 1 height): what the window grew by for this
        // pane, and the window's size after growing.
        int grown[2] = {0, 0};
        int expected[2] = {0, 0};
    };

    void opening(Pane& pane);
    void closed(Pane& pane);
    int taken(Gtk::Orientation side) const;
    // The window's size on a side (its default size, which follows the
    // person's resizing), and the monitor's.
    int windowSize(Gtk::Orientation side) const;
    int monitorSize(Gtk::Orientation side) const;
    void setWindowSize(Gtk::Orientation side, int size);
    // Grows the window by up to `wanted` on a side; what it grew by.
    int grow(Pane& pane, Gtk::Orientation side, int wanted);

    Gtk::Window& _window;
    Gtk::Widget& _canvas;
    std::vector<std::unique_ptr<Pane>> _panes;
};
