/*
 * Lays out four picture buttons around a caption and keeps them in step with two inputs: a
 * NavigatorState, which sets sensitivity and text, and the appearance, which picks the images. A
 * click only passes the tag to the canvas, and nothing here changes until showState is called
 * again. The handlers hold references to elements of _items, which stay valid because the array is
 * a member and the bar can't be copied.
 */
#include "app/panels/NavigatorBar.h"

#include "app/Artwork.h"
#include "canvas/RectsView.h"

NavigatorBar::NavigatorBar(RectsView& view) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 2), _view(view) {
    add_css_class("toolbar");
    add_css_class("background");
    add_css_class("frame");
    set_margin_start(2);
    _caption.set_margin_start(6);
    _caption.set_margin_end(6);
    // The caption keeps its width while the numbers change.
    _caption.set_width_chars(14);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        item.picture.set_can_shrink(false);
        item.button.set_child(item.picture);
        item.button.set_has_frame(false);
        item.button.set_focusable(false);
        item.button.signal_clicked().connect([this, &item] { _view.navigate(item.tag); });
        // The held image while the button is pressed.
        item.button.signal_state_flags_changed().connect([this, &item](Gtk::StateFlags) { showImage(item); });
        // Placed before the third item, the caption stands between previous and next.
        if (i == 2) append(_caption);
        append(item.button);
    }
    updateAppearance(false);
}

NavigatorBar::~NavigatorBar() = default;

Gtk::Button& NavigatorBar::button(int tag) {
    for (Item& item : _items)
        if (item.tag == tag) return item.button;
    // An unknown tag gets the first item's button, as a reference has to be returned.
    return _items.front().button;
}

void NavigatorBar::showImage(Item& item) {
    const bool held = (item.button.get_state_flags() & Gtk::StateFlags::ACTIVE) == Gtk::StateFlags::ACTIVE;
    setArtwork(item.picture, std::string(item.image) + (held ? "_on" : "_off"), _dark, get_scale_factor());
}

void NavigatorBar::updateAppearance(bool dark) {
    _dark = dark;
    for (Item& item : _items) showImage(item);
}

void NavigatorBar::showState(const NavigatorState& state) {
    button(1).set_sensitive(state.previous);
    button(2).set_sensitive(state.next);
    button(3).set_sensitive(state.first);
    button(4).set_sensitive(state.last);
    _caption.set_text(state.caption);
}
