/*
 * Stacks an image between two veils and keeps what shows in step with the toggle button's state.
 * The constructor builds the stack once; after that update() alone decides which veils and which
 * image appear. It runs from both setters and from the toggled and state-flag signals, so a press,
 * a toggle or a change of sensitivity needs no call from outside.
 */
#include "app/BaseColoredButton.h"

namespace {

void drawVeil(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    cr->set_source_rgba(BaseColoredButton::kVeilGrey, BaseColoredButton::kVeilGrey, BaseColoredButton::kVeilGrey,
                        BaseColoredButton::kVeilAlpha);
    cr->rectangle(0, 0, width, height);
    cr->fill();
}

}  // namespace

BaseColoredButton::BaseColoredButton(int imageSize) {
    for (Gtk::DrawingArea* veil : {&_under, &_over}) {
        veil->set_size_request(imageSize, imageSize);
        veil->set_draw_func(&drawVeil);
        // Presses fall through the veil to the button itself.
        veil->set_can_target(false);
        veil->set_visible(false);
    }
    _image.set_size_request(imageSize, imageSize);
    _image.set_can_shrink(false);
    _image.set_can_target(false);
    // The frame is the image's: the veil behind, the image, the veil over it.
    auto* base = Gtk::make_managed<Gtk::Box>();
    // By default an overlay is measured by its main child alone, so this empty box gives the frame
    // its size.
    base->set_size_request(imageSize, imageSize);
    _frame.set_child(*base);
    _frame.add_overlay(_under);
    _frame.add_overlay(_image);
    _frame.add_overlay(_over);
    _frame.set_valign(Gtk::Align::CENTER);
    _title.set_xalign(0);
    _content.append(_frame);
    _content.append(_title);
    set_child(_content);

    signal_toggled().connect([this] { update(); });
    signal_state_flags_changed().connect([this](Gtk::StateFlags) { update(); });
    update();
}

void BaseColoredButton::setImages(Glib::RefPtr<Gdk::Paintable> image, Glib::RefPtr<Gdk::Paintable> alternate) {
    _normal = std::move(image);
    _alternate = std::move(alternate);
    update();
}

void BaseColoredButton::setAllowsMixedState(bool allows) {
    _allowsMixed = allows;
    update();
}

bool BaseColoredButton::isSelected() const {
    // GTK sets ACTIVE while the button is held down; being on is separate and read with
    // get_active(). A button that is on, not pressed and allows the mixed state gives false.
    const bool pressed = (get_state_flags() & Gtk::StateFlags::ACTIVE) == Gtk::StateFlags::ACTIVE;
    return pressed || (!_allowsMixed && get_active());
}

void BaseColoredButton::update() {
    const bool selected = isSelected();
    const bool insensitive = !is_sensitive();
    if (_under.get_visible() != selected) _under.set_visible(selected);
    if (_over.get_visible() != insensitive) _over.set_visible(insensitive);
    const Glib::RefPtr<Gdk::Paintable> shown = selected && _alternate ? _alternate : _normal;
    if (_image.get_paintable() != shown) _image.set_paintable(shown);
}
