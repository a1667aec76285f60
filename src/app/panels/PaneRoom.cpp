#include "app/panels/PaneRoom.h"

#include <algorithm>

namespace {

bool horizontal(Gtk::Orientation side) { return side == Gtk::Orientation::HORIZONTAL; }
int axis(Gtk::Orientation side) { return horizontal(side) ? 0 : 1; }

}  // namespace

PaneRoom::PaneRoom(Gtk::Window& window, Gtk::Widget& canvas) : _window(window), _canvas(canvas) {}

void PaneRoom::watch(Gtk::Revealer& revealer, Gtk::Orientation side, Gtk::ScrolledWindow& scroller) {
    auto pane = std::make_unique<Pane>();
    pane->revealer = &revealer;
    pane->side = side;
    pane->scroller = &scroller;
    Pane* p = pane.get();
    _panes.push_back(std::move(pane));
    // Room is made before the pane slides open, and given back once it has
    // slid shut, so the canvas never shrinks and grows again on the way.
    revealer.property_reveal_child().signal_changed().connect([this, p] {
        if (p->revealer->get_reveal_child()) opening(*p);
    });
    revealer.property_child_revealed().signal_changed().connect([this, p] {
        if (!p->revealer->get_child_revealed() && !p->revealer->get_reveal_child()) closed(*p);
    });
}

int PaneRoom::grow(Pane& pane, Gtk::Orientation side, int wanted) {
    const int size = windowSize(side);
    const int grown = std::clamp(wanted, 0, std::max(0, monitorSize(side) - size));
    if (grown > 0) {
        setWindowSize(side, size + grown);
        pane.grown[axis(side)] = grown;
        pane.expected[axis(side)] = size + grown;
    }
    return grown;
}

void PaneRoom::opening(Pane& pane) {
    // Opened again while still sliding shut: it keeps the room it holds.
    if (pane.grown[0] > 0 || pane.grown[1] > 0) return;
    pane.scroller->set_max_content_width(-1);
    Gtk::Widget* child = pane.revealer->get_child();
    if (!child || !_window.get_realized() || _window.is_maximized() || _window.is_fullscreen()) return;
    int minimum = 0, natural = 0, baseline = 0, naturalBaseline = 0;
    child->measure(pane.side, -1, minimum, natural, baseline, naturalBaseline);
    const int grown = grow(pane, pane.side, natural);
    if (!horizontal(pane.side)) {
        // Below the canvas: as wide as the canvas, or the window widens too.
        int acrossMinimum = 0, acrossNatural = 0;
        child->measure(Gtk::Orientation::HORIZONTAL, -1, acrossMinimum, acrossNatural, baseline, naturalBaseline);
        grow(pane, Gtk::Orientation::HORIZONTAL, acrossNatural - _canvas.get_width());
        return;
    }
    // Short of room: the canvas keeps its minimum width and the pane scrolls.
    const int canvasAfter = _canvas.get_width() + grown - natural;
    if (canvasAfter < kCanvasMinimumWidth) {
        const int paneWidth = std::max(kPaneMinimumWidth, natural - (kCanvasMinimumWidth - canvasAfter));
        // The frame around the scroller (its edge line) is part of the natural width.
        int scrollerMinimum = 0, scrollerNatural = 0;
        pane.scroller->measure(pane.side, -1, scrollerMinimum, scrollerNatural, baseline, naturalBaseline);
        pane.scroller->set_max_content_width(std::max(1, paneWidth - (natural - scrollerNatural)));
    }
}

void PaneRoom::closed(Pane& pane) {
    pane.scroller->set_max_content_width(-1);
    for (Gtk::Orientation side : {Gtk::Orientation::HORIZONTAL, Gtk::Orientation::VERTICAL}) {
        const int grown = pane.grown[axis(side)];
        const int expected = pane.expected[axis(side)];
        pane.grown[axis(side)] = 0;
        pane.expected[axis(side)] = 0;
        // A window the person resized meanwhile keeps the size they chose.
        if (grown > 0 && windowSize(side) == expected && !_window.is_maximized()) setWindowSize(side, expected - grown);
    }
}

int PaneRoom::taken(Gtk::Orientation side) const {
    int room = 0;
    for (const auto& pane : _panes)
        if (pane->grown[axis(side)] > 0 && windowSize(side) == pane->expected[axis(side)])
            room += pane->grown[axis(side)];
    return room;
}

int PaneRoom::windowSize(Gtk::Orientation side) const {
    int width = 0, height = 0;
    _window.get_default_size(width, height);
    if (width <= 0) width = _window.get_width();
    if (height <= 0) height = _window.get_height();
    return horizontal(side) ? width : height;
}

int PaneRoom::monitorSize(Gtk::Orientation side) const {
    auto surface = _window.get_surface();
    auto display = _window.get_display();
    Glib::RefPtr<Gdk::Monitor> monitor;
    if (surface && display) monitor = display->get_monitor_at_surface(surface);
    if (!monitor) return windowSize(side);  // unknown: no growth
    Gdk::Rectangle geometry;
    monitor->get_geometry(geometry);
    return horizontal(side) ? geometry.get_width() : geometry.get_height();
}

void PaneRoom::setWindowSize(Gtk::Orientation side, int size) {
    int width = 0, height = 0;
    _window.get_default_size(width, height);
    if (width <= 0) width = _window.get_width();
    if (height <= 0) height = _window.get_height();
    if (horizontal(side)) width = size;
    else height = size;
    _window.set_default_size(width, height);
}
