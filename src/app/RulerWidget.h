#pragma once
// One ruler beside the canvas: it draws what the rulers' model gives for its
// orientation (the window's background, the marks and their values, the edge
// markers and the temporary lines) at the canvas's scroll position, and
// forwards a drag that starts on an edge marker to the model. A press
// anywhere else on the ruler does nothing.
//
// Across the ruler the marker band lies at the outer edge and the rule band
// beside the canvas; the widget asks for exactly the model's thickness, which
// the canvas subtracts from the area it fits the label into.

#include "canvas/Rulers.h"

#include <gtkmm.h>

#include <functional>

class RulerWidget : public Gtk::DrawingArea {
public:
    // `scroll` is the canvas's adjustment along this ruler (its value is the
    // ruler coordinate at the widget's start).
    RulerWidget(Rulers& rulers, RulerOrientation orientation, Glib::RefPtr<Gtk::Adjustment> scroll);

    RulerOrientation orientation() const { return _orientation; }
    double scroll() const { return _scroll->get_value(); }
    // The widget's length along the ruler.
    double length() const;
    // Called after a marker drag ends (the window validates its commands).
    void setAfterDrag(std::function<void()> callback) { _afterDrag = std::move(callback); }

    // The labels' extent along the ruler, measured in the ruler's font.
    double labelExtent(std::string_view label);

    // The corner where the two rulers meet, drawn into `corner`: the
    // window's background with the edges beside the canvas.
    static void drawCorner(Gtk::Widget& corner, const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void drawLabel(const Cairo::RefPtr<Cairo::Context>& cr, const RulerPicture::Label& label, double markerBand);
    void pressed(double x, double y);
    void dragged(double dx, double dy);
    void released();
    double along(double x, double y) const { return _orientation == RulerOrientation::Horizontal ? x : y; }
    Glib::RefPtr<Pango::Layout> layoutFor(std::string_view text);

    Rulers& _rulers;
    RulerOrientation _orientation;
    Glib::RefPtr<Gtk::Adjustment> _scroll;
    Glib::RefPtr<Gtk::GestureDrag> _drag;
    Pango::FontDescription _font;
    bool _dragging = false;
    double _startAlong = 0;
    std::function<void()> _afterDrag;
};
