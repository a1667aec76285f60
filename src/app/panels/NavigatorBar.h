#pragma once
// The record navigator over the canvas's top-right corner: first, previous,
// the caption "Label n of m", next and last. It shows the canvas's
// NavigatorState (shown, each button enabled, the caption) and sends the
// buttons' tags (1 previous, 2 next, 3 first, 4 last) to RectsView::navigate.
// Each button shows its image "_off" at rest and "_on" while held down.

#include "canvas/CanvasPorts.h"

#include <gtkmm.h>

#include <array>

class RectsView;

class NavigatorBar : public Gtk::Box {
public:
    explicit NavigatorBar(RectsView& view);
    ~NavigatorBar() override;
    NavigatorBar(const NavigatorBar&) = delete;
    NavigatorBar& operator=(const NavigatorBar&) = delete;

    void showState(const NavigatorState& state);
    void updateAppearance(bool dark);
    // The button of a tag (1 to 4).
    Gtk::Button& button(int tag);
    Gtk::Label& caption() { return _caption; }

private:
    struct Item {
        int tag;
        const char* image;
        Gtk::Button button;
        Gtk::Picture picture;
    };
    void showImage(Item& item);

    RectsView& _view;
    // In their order on screen: first, previous, next, last.
    std::array<Item, 4> _items{{{3, "btn_top", {}, {}}, {1, "btn_step_up", {}, {}}, {2, "btn_step_dn", {}, {}},
                                {4, "btn_bottom", {}, {}}}};
    Gtk::Label _caption;
    bool _dark = false;
};
