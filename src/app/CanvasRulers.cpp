#include "app/CanvasRulers.h"

#include "app/CanvasWidget.h"
#include "canvas/RectsView.h"

#include <cmath>

CanvasRulers::CanvasRulers(CanvasWidget& canvas, std::function<void()> afterDrag)
    : _canvas(canvas), _afterDrag(std::move(afterDrag)) {
    WindowHooks& hooks = _canvas.rectsView().windowHooks();
    hooks.createHorizontalRuler = [this] { createHorizontalRuler(); };
    hooks.createVerticalRuler = [this] { createVerticalRuler(); };
}

CanvasRulers::~CanvasRulers() {
    WindowHooks& hooks = _canvas.rectsView().windowHooks();
    hooks.createHorizontalRuler = nullptr;
    hooks.createVerticalRuler = nullptr;
    // The model goes first: ending a drag still under way redraws through
    // the display, which must not reach the widgets as they go.
    if (_model) _model->setDisplay(nullptr);
    _model.reset();
    for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(_horizontal.get()), static_cast<Gtk::Widget*>(_vertical.get()),
                           static_cast<Gtk::Widget*>(_corner.get())})
        if (auto* slot = w ? dynamic_cast<Gtk::Box*>(w->get_parent()) : nullptr) slot->remove(*w);
}

void CanvasRulers::createHorizontalRuler() {
    if (_model) return;
    RectsView& view = _canvas.rectsView();
    _model = std::make_unique<Rulers>(view);
    view.setRulerPort(_model.get());
    _model->setDisplay(this);

    _horizontal = std::make_unique<RulerWidget>(*_model, RulerOrientation::Horizontal,
                                                _canvas.horizontalScrollbar().get_adjustment());
    _horizontal->setAfterDrag(_afterDrag);
    _canvas.horizontalRulerSlot().append(*_horizontal);

    // Where the rulers meet: the window's background with the canvas's edges.
    _corner = std::make_unique<Gtk::DrawingArea>();
    _corner->add_css_class("ruler");
    _corner->set_content_width(static_cast<int>(std::ceil(Rulers::thickness(RulerOrientation::Vertical))));
    _corner->set_content_height(static_cast<int>(std::ceil(Rulers::thickness(RulerOrientation::Horizontal))));
    _corner->set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
        RulerWidget::drawCorner(*_corner, cr, width, height);
    });
    _canvas.rulerCornerSlot().append(*_corner);
    showAll(_model->rulersVisible());
}

void CanvasRulers::createVerticalRuler() {
    if (!_model || _vertical) return;
    _vertical = std::make_unique<RulerWidget>(*_model, RulerOrientation::Vertical,
                                              _canvas.verticalScrollbar().get_adjustment());
    _vertical->setAfterDrag(_afterDrag);
    _canvas.verticalRulerSlot().append(*_vertical);
    showAll(_model->rulersVisible());
}

void CanvasRulers::rulerNeedsDisplay(RulerOrientation orientation) {
    if (RulerWidget* w = ruler(orientation)) w->queue_draw();
}

void CanvasRulers::rulersVisibilityChanged(bool visible) { showAll(visible); }

// The widgets hide, not their slots: an empty slot takes no room, so the
// canvas's clip frame (its area and the slots) stays right after the change.
void CanvasRulers::showAll(bool visible) {
    if (_horizontal) _horizontal->set_visible(visible);
    if (_vertical) _vertical->set_visible(visible);
    if (_corner) _corner->set_visible(visible);
}
