#pragma once
// An image button that shows a grey veil (grey 0.6 at half opacity) while it
// is selected (pressed, or on when it has no mixed state) and while it is
// insensitive. Selected, the veil lies behind the image, which shows its
// alternate form when it has one; insensitive, a veil lies over the image too.
// A title, when given, stands right of the image.

#include <gtkmm.h>

#include <string>

class BaseColoredButton : public Gtk::ToggleButton {
public:
    static constexpr double kVeilGrey = 0.6;
    static constexpr double kVeilAlpha = 0.5;

    // The image's size, in points.
    explicit BaseColoredButton(int imageSize);

    Gtk::Picture& image() { return _image; }
    Gtk::Label& title() { return _title; }
    void setImages(Glib::RefPtr<Gdk::Paintable> image, Glib::RefPtr<Gdk::Paintable> alternate = {});
    // A button that may show a mixed state is never selected by being on.
    void setAllowsMixedState(bool allows);

    // Pressed, or on without a mixed state.
    bool isSelected() const;
    // The veils shown now: behind the image (selected) and over it (insensitive).
    bool showsSelectionVeil() const { return _under.get_visible(); }
    bool showsDisabledVeil() const { return _over.get_visible(); }

private:
    void update();

    Gtk::Box _content{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Overlay _frame;
    Gtk::DrawingArea _under;
    Gtk::DrawingArea _over;
    Gtk::Picture _image;
    Gtk::Label _title;
    Glib::RefPtr<Gdk::Paintable> _normal;
    Glib::RefPtr<Gdk::Paintable> _alternate;
    bool _allowsMixed = false;
};
