#include "app/RulerWidget.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace {

// The values' type size, in pixels: the digits' height stays within the
// rule band above the half marks (Rulers::kRuleThickness × ½ from the
// canvas side).
constexpr int kLabelPixelSize = 9;
// From the rule band's outer edge to the top of the digits.
constexpr double kLabelMargin = 1.5;

Gdk::RGBA themeColour(const Glib::RefPtr<Gtk::StyleContext>& style, const char* name, const Gdk::RGBA& fallback) {
    Gdk::RGBA colour;
    return style->lookup_color(name, colour) ? colour : fallback;
}

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& c, double alpha = 1) {
    cr->set_source_rgba(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha() * alpha);
}

// The window's background and the colour of the edge beside the canvas.
Gdk::RGBA backgroundColour(const Glib::RefPtr<Gtk::StyleContext>& style) {
    return themeColour(style, "theme_bg_color", Gdk::RGBA("#f6f5f4"));
}
Gdk::RGBA edgeColour(const Glib::RefPtr<Gtk::StyleContext>& style) {
    Gdk::RGBA faint = style->get_color();
    faint.set_alpha(faint.get_alpha() * 0.3);
    return themeColour(style, "borders", faint);
}

// The middle of the pixel column or row at a coordinate, for sharp 1-point lines.
double pixelMiddle(double v) { return std::floor(v) + 0.5; }

}  // namespace

RulerWidget::RulerWidget(Rulers& rulers, RulerOrientation orientation, Glib::RefPtr<Gtk::Adjustment> scroll)
    : _rulers(rulers), _orientation(orientation), _scroll(std::move(scroll)) {
    add_css_class("ruler");
    const int thickness = static_cast<int>(std::ceil(Rulers::thickness(orientation)));
    if (orientation == RulerOrientation::Horizontal) {
        set_content_height(thickness);
        set_hexpand(true);
    } else {
        set_content_width(thickness);
        set_vexpand(true);
    }
    _font.set_family("Sans");
    _font.set_absolute_size(kLabelPixelSize * PANGO_SCALE);
    set_draw_func(sigc::mem_fun(*this, &RulerWidget::draw));
    _scroll->signal_value_changed().connect([this] { queue_draw(); });

    _drag = Gtk::GestureDrag::create();
    _drag->set_button(GDK_BUTTON_PRIMARY);
    _drag->signal_drag_begin().connect([this](double x, double y) { pressed(x, y); });
    _drag->signal_drag_update().connect([this](double dx, double dy) { dragged(dx, dy); });
    _drag->signal_drag_end().connect([this](double, double) { released(); });
    // A drag taken away (a grab elsewhere, the window hidden) ends as a release.
    _drag->signal_cancel().connect([this](Gdk::EventSequence*) { released(); });
    add_controller(_drag);
}

double RulerWidget::length() const {
    return _orientation == RulerOrientation::Horizontal ? get_width() : get_height();
}

Glib::RefPtr<Pango::Layout> RulerWidget::layoutFor(std::string_view text) {
    auto layout = create_pango_layout(Glib::ustring(text.data(), text.size()));
    layout->set_font_description(_font);
    return layout;
}

double RulerWidget::labelExtent(std::string_view label) {
    int width = 0, height = 0;
    layoutFor(label)->get_pixel_size(width, height);
    return width;
}

// --- drawing ---------------------------------------------------------------------------------

void RulerWidget::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    const bool horizontal = _orientation == RulerOrientation::Horizontal;
    const RulerPicture picture = _rulers.picture(_orientation, scroll(), length(),
                                                 [this](std::string_view label) { return labelExtent(label); });
    auto style = get_style_context();
    const Gdk::RGBA ink = style->get_color();

    // The window's background over the whole ruler.
    setSource(cr, backgroundColour(style));
    cr->paint();

    // The edge beside the canvas.
    setSource(cr, edgeColour(style));
    cr->set_line_width(1);
    if (horizontal) {
        cr->move_to(0, height - 0.5);
        cr->line_to(width, height - 0.5);
    } else {
        cr->move_to(width - 0.5, 0);
        cr->line_to(width - 0.5, height);
    }
    cr->stroke();

    // The marks grow from the canvas side.
    setSource(cr, ink, 0.85);
    for (const RulerPicture::Tick& t : picture.ticks) {
        const double at = pixelMiddle(t.along);
        if (horizontal) {
            cr->move_to(at, height);
            cr->line_to(at, height - t.length);
        } else {
            cr->move_to(width, at);
            cr->line_to(width - t.length, at);
        }
    }
    cr->stroke();

    setSource(cr, ink);
    for (const RulerPicture::Label& l : picture.labels) drawLabel(cr, l, picture.markerBand);

    // The edge markers, drawn at the screen's scale from their images.
    const int scale = get_scale_factor();
    for (const RulerPicture::Marker& m : picture.markers) {
        ImagePtr image = _rulers.markerImage(m.imageName, scale);
        if (!image || image->pixelsWide() < 1 || image->pixelsHigh() < 1) continue;
        cairo_surface_t* surface = image->newCairoSurface();
        if (!surface) continue;
        cairo_t* c = cr->cobj();
        cairo_save(c);
        cairo_translate(c, m.rect.x, m.rect.y);
        cairo_scale(c, m.rect.width / image->pixelsWide(), m.rect.height / image->pixelsHigh());
        cairo_set_source_surface(c, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
        cairo_surface_destroy(surface);
    }

    // The temporary lines across the whole ruler.
    setSource(cr, ink);
    for (double line : picture.lines) {
        const double at = pixelMiddle(line);
        if (horizontal) {
            cr->move_to(at, 0);
            cr->line_to(at, height);
        } else {
            cr->move_to(0, at);
            cr->line_to(width, at);
        }
    }
    cr->stroke();
}

void RulerWidget::drawCorner(Gtk::Widget& corner, const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    auto style = corner.get_style_context();
    setSource(cr, backgroundColour(style));
    cr->paint();
    setSource(cr, edgeColour(style));
    cr->set_line_width(1);
    cr->move_to(0, height - 0.5);
    cr->line_to(width - 0.5, height - 0.5);
    cr->line_to(width - 0.5, 0);
    cr->stroke();
}

// A value in the rule band, starting at `along`, its digits' tops near the
// band's outer edge. On the vertical ruler the text is turned a quarter
// clockwise, so it reads downward with the digits' tops toward the canvas.
void RulerWidget::drawLabel(const Cairo::RefPtr<Cairo::Context>& cr, const RulerPicture::Label& label,
                            double markerBand) {
    auto layout = layoutFor(label.text);
    Pango::Rectangle ink, logical;
    layout->get_pixel_extents(ink, logical);
    cr->save();
    if (_orientation == RulerOrientation::Horizontal) {
        cr->move_to(label.along - logical.get_x(), markerBand + kLabelMargin - ink.get_y());
    } else {
        // Turned, the layout's y runs toward smaller x: the digits' bottoms
        // lie at the band's outer edge plus the margin.
        const double bottom = markerBand + kLabelMargin;
        cr->translate(bottom + ink.get_y() + ink.get_height(), label.along);
        cr->rotate(std::numbers::pi / 2);
        cr->move_to(-logical.get_x(), 0);
    }
    layout->show_in_cairo_context(cr);
    cr->restore();
}

// --- marker drags ------------------------------------------------------------------------------

void RulerWidget::pressed(double x, double y) {
    const std::optional<std::size_t> marker = _rulers.markerAt(_orientation, {x, y}, scroll());
    // Only a marker the canvas lets move starts a drag; elsewhere a press does nothing.
    if (!marker || !_rulers.pressMarker(_orientation, *marker, along(x, y), scroll())) {
        _drag->set_state(Gtk::EventSequenceState::DENIED);
        return;
    }
    _drag->set_state(Gtk::EventSequenceState::CLAIMED);
    _dragging = true;
    _startAlong = along(x, y);
}

void RulerWidget::dragged(double dx, double dy) {
    if (!_dragging) return;
    _rulers.dragMarker(_startAlong + along(dx, dy), scroll());
}

void RulerWidget::released() {
    if (!_dragging) return;
    _dragging = false;
    _rulers.releaseMarker();
    if (_afterDrag) _afterDrag();
}
