/*
 * Paints a miniature label sheet and turns primary-button clicks on it into edits of the canvas's
 * enable flags. Drawing and clicking both read paper size, label and flags afresh from the canvas,
 * which must outlive this widget, and give testPreview the same bounds. Redraws are queued here
 * only after a click that altered the flags or a theme change.
 */
#include "app/SheetPreviewArea.h"

#include "app/Appearance.h"
#include "app/CanvasControllers.h"
#include "canvas/RectsView.h"
#include "platform/DrawingContext.h"
#include "print/testPreview.h"

#include <algorithm>

SheetPreviewArea::SheetPreviewArea(RectsView& canvas) : _canvas(canvas) {
    set_content_height(kHeight);
    set_margin(6);
    set_draw_func(sigc::mem_fun(*this, &SheetPreviewArea::draw));
    _click = Gtk::GestureClick::create();
    _click->set_button(GDK_BUTTON_PRIMARY);
    _click->signal_pressed().connect(sigc::mem_fun(*this, &SheetPreviewArea::pressed));
    add_controller(_click);
    // The page's colours follow the light or dark appearance.
    if (auto settings = Gtk::Settings::get_default()) {
        _appearance.push_back(
            settings->property_gtk_application_prefer_dark_theme().signal_changed().connect([this] { queue_draw(); }));
        _appearance.push_back(settings->property_gtk_theme_name().signal_changed().connect([this] { queue_draw(); }));
    }
}

SheetPreviewArea::~SheetPreviewArea() {
    // The handlers capture a bare this and the settings object is shared, so a theme change after
    // destruction would otherwise call into a dead widget.
    for (sigc::connection& c : _appearance) c.disconnect();
}

SizeF SheetPreviewArea::previewBounds() const {
    // Clamped so a widget under 4 points gives zero, not a negative size; a height of 200 gives
    // 196.
    return {std::max(0.0, get_width() - 2 * kInset), std::max(0.0, get_height() - 2 * kInset)};
}

void SheetPreviewArea::draw(const Cairo::RefPtr<Cairo::Context>& cr, int, int) {
    const SizeF bounds = previewBounds();
    // pressed() subtracts this same inset from the pointer position; change both together.
    cr->translate(kInset, kInset);
    std::unique_ptr<DrawingContext> ctx = DrawingContext::wrapping(cr->cobj(), bounds);
    if (!ctx) return;
    const std::vector<std::uint8_t>& flags = _canvas.getEnableLabelFlags();
    testPreview::drawRect(*ctx, bounds, _canvas.pageSetup().paperSize(), _canvas.getLabel(),
                          flags.empty() ? nullptr : &flags, isDarkAppearance());
}

void SheetPreviewArea::pressed(int, double x, double y) {
    std::vector<std::uint8_t>& flags = _canvas.getEnableLabelFlags();
    if (flags.empty()) return;
    // mouseDown edits the canvas's own vector through the pointer, so only a copy can show whether
    // anything changed.
    const std::vector<std::uint8_t> before = flags;
    const unsigned modifiers = CanvasControllers::modifiersOf(_click->get_current_event_state());
    testPreview::mouseDown(previewBounds(), _canvas.pageSetup().paperSize(), _canvas.getLabel(), &flags,
                           {x - kInset, y - kInset}, modifiers);
    if (flags == before) return;
    // The skip flags are saved with the document: closing must ask.
    _canvas.wasChanged();
    queue_draw();
}
