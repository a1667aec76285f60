#pragma once
// ColorLine: a straight line along one diagonal of its frame bounds. It is
// never filled and holds no image; its two end knobs move its ends. With
// startsAtLowerLeft off the line runs from the top-left to the bottom-right
// corner of the box (y grows downward), with it on from the bottom-left to the
// top-right corner. A horizontal or vertical line has a box of height or width 0.

#include "objects/ColorRect.h"

class ColorLine : public ColorRect {
public:
    explicit ColorLine(const RectF& frame = {});

    std::string className() const override { return "ColorLine"; }
    std::unique_ptr<ColorRect> makeEmpty() const override { return std::make_unique<ColorLine>(); }

    bool startsAtLowerLeft() const { return _startsAtLowerLeft; }
    // Stores a changed value only; no undo, no redraw.
    void setStartsAtLowerLeft(bool on) {
        if (on != _startsAtLowerLeft) _startsAtLowerLeft = on;
    }
    // The two ends, start first.
    PointF startPoint() const;
    PointF endPoint() const;

    BezierPath bezierPath() const override;
    // The closed outline that hits the line: 3 points to either side of it.
    BezierPath bezierBoundsPath() const;
    std::uint32_t knobMask() const override;
    RectF drawingBounds() const override;
    std::optional<BezierPath> getRotatedBounds() const override;
    RectF rulerBounds() const override;
    bool hitTest(PointF p, bool isSelected) const override;
    TKnob rotateKnobUnderPoint(const RectF& hitTemplate, PointF p) const override;
    void drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const override;
    TKnob resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event) override;
    // The ends lie on the frame bounds: a middle knob moves one end there.
    RectF resizeBox() const override { return _frameBounds; }
    void flipHorizontally() override;
    void flipVertically() override;

    bool drawsFill() const override { return false; }
    bool canFill() const override { return false; }
    bool canDrawsImage() const override { return false; }
    bool canFixRatio() const override { return false; }
    float getMaxLineWidth() const override { return 150; }

    PropertyList propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const PropertyList& dict) override;

private:
    TKnob moveMiddleKnob(TKnob knob, PointF p);
    bool _startsAtLowerLeft = false;
};
