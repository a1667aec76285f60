#pragma once
// ColorOval: an ellipse inscribed in its box. Its frame keeps the handle
// margin: the ellipse lies in the frame bounds inset by handleWidth, and its
// knob hit tests and resizes run with the margin switched on.

#include "objects/ColorRect.h"

class ColorOval : public ColorRect {
public:
    explicit ColorOval(const RectF& frame = {}) : ColorRect(frame) {}

    std::string className() const override { return "ColorOval"; }
    std::unique_ptr<ColorRect> makeEmpty() const override { return std::make_unique<ColorOval>(); }

    // Carried by documents; nothing draws with them. Plain accessors, no undo.
    float textAngle() const { return _textAngle; }
    void setTextAngle(float a) { _textAngle = a; }
    std::int32_t textFlip() const { return _textFlip; }
    void setTextFlip(std::int32_t f) { _textFlip = f; }

    // The ellipse in the frame inset by handleWidth and half the stroke width.
    BezierPath bezierPath() const override;
    TKnob knobUnderPoint(PointF p) const override;
    TKnob resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event) override;
    // The resize always keeps the handle margin.
    RectF resizeBox() const override { return _frameBounds.insetBy(kHandleWidth, kHandleWidth); }
    // Draws the oval: the fill (and a gradient clipped to the ellipse, its
    // shadow falling outside it), the image clipped to the ellipse, the stroke,
    // and, when selected, a centre cross and the handles.
    void drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected) override;

    PropertyList propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const PropertyList& dict) override;

private:
    float _textAngle = 0;
    std::int32_t _textFlip = 0;
};
