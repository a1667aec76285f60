#pragma once
// The canvas's two rulers as the window shows them: the rulers' model
// plugged into the canvas as its ruler port, a ruler widget in each of the
// canvas widget's ruler slots and a plain corner where they meet. The canvas's
// start-up makes them through its two ruler hooks (the horizontal ruler
// first, the vertical one after the unit and the markers are set); View ▸
// Rulers hides and shows all three.
//
// The window makes one after the canvas widget and destroys it before the
// canvas, which the model unplugs itself from.

#include "app/RulerWidget.h"
#include "canvas/Rulers.h"

#include <gtkmm.h>

#include <functional>
#include <memory>

class CanvasWidget;

class CanvasRulers : public RulerDisplay {
public:
    // Fills the canvas's createHorizontalRuler and createVerticalRuler hooks.
    // `afterDrag` runs when a marker drag ends.
    CanvasRulers(CanvasWidget& canvas, std::function<void()> afterDrag);
    ~CanvasRulers() override;
    CanvasRulers(const CanvasRulers&) = delete;
    CanvasRulers& operator=(const CanvasRulers&) = delete;

    // The model and the widgets, once the hooks made them (else null).
    Rulers* model() const { return _model.get(); }
    RulerWidget* horizontalRuler() const { return _horizontal.get(); }
    RulerWidget* verticalRuler() const { return _vertical.get(); }
    RulerWidget* ruler(RulerOrientation orientation) const {
        return orientation == RulerOrientation::Horizontal ? horizontalRuler() : verticalRuler();
    }

    // --- RulerDisplay
    void rulerNeedsDisplay(RulerOrientation orientation) override;
    void rulersVisibilityChanged(bool visible) override;

private:
    void createHorizontalRuler();
    void createVerticalRuler();
    void showAll(bool visible);

    CanvasWidget& _canvas;
    std::function<void()> _afterDrag;
    std::unique_ptr<Rulers> _model;
    std::unique_ptr<RulerWidget> _horizontal;
    std::unique_ptr<RulerWidget> _vertical;
    std::unique_ptr<Gtk::DrawingArea> _corner;
};
