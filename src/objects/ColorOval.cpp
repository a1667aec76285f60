/*
 * Draws an ellipse and handles its knobs, with the frame always treated as having a handle margin.
 * The base class applies that margin only while _isedit is on, so the knob methods and the handle
 * drawing switch the flag on around the base call and then put the old value back. drawFrame
 * paints from back to front, namely fill, image, stroke and selection marks, inside one saved
 * context that carries the flip and the rotation. The dictionary methods add two values to those
 * of the base class.
 */
#include "objects/ColorOval.h"

#include "objects/CDashArray.h"
#include "objects/DictionaryValues.h"
#include "objects/DrawingOptions.h"
#include "objects/Gradient.h"
#include "platform/DrawingContext.h"

#include <algorithm>
#include <cstdint>

BezierPath ColorOval::bezierPath() const {
    // The second inset puts the outer edge of the stroke, not its middle, on the margin box: a
    // stroke of 4 moves the path in by 2 more.
    RectF r = _frameBounds.insetBy(kHandleWidth, kHandleWidth).insetBy(_lineWidth / 2.0, _lineWidth / 2.0);
    BezierPath path = BezierPath::oval(r);
    path.setLineWidth(_lineWidth);
    return path;
}

TKnob ColorOval::knobUnderPoint(PointF p) const {
    // The knobs lie on the margin box whatever the text-mode flag says.
    ColorOval& self = const_cast<ColorOval&>(*this);
    // The flag is written directly and put back before returning, so a hit test leaves the object
    // as it was.
    bool saved = self._isedit;
    self._isedit = true;
    TKnob k = ColorRect::knobUnderPoint(p);
    self._isedit = saved;
    return k;
}

TKnob ColorOval::resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event) {
    bool saved = _isedit;
    _isedit = true;
    TKnob k = ColorRect::resizeByMovingKnob(knob, p, event);
    _isedit = saved;
    return k;
}

// --- drawing ------------------------------------------------------------------------


void ColorOval::drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected) {
    (void)aRect;
    const double z = drawing.handleZoom();
    const bool printing = drawing.printing;
    // Shadow offsets and blurs keep their size on screen.
    auto shadow = [&] {
        return Shadow::atAngle(_shadowDistance * z, _shadowAngle, _shadowBlur * z,
                               _shadowColor.value_or(Colour::clear()));
    };

    // This save pairs with the last restore. Flip and rotation hold for everything in between, the
    // selection cross and handles included.
    ctx.save();
    flipFrame(ctx);
    rotateFrame(ctx, _angle);
    const BezierPath p = bezierPath();

    // Remembers that the fill has already cast the shadow, so that the stroke does not cast a
    // second one.
    bool filled = false;
    if (canFill() && drawsFill()) {
        filled = true;
        ctx.save();
        if (_shadow) ctx.setShadow(shadow());
        const Colour from = _color_fill.value_or(Colour::clear());
        if (_fillType == FillSolid) {
            ctx.fill(p, from);
        } else {
            // The shadow of the ellipse, cast by a white fill that only shows outside it.
            ctx.save();
            // Clipping to the outside keeps the white from showing through a translucent gradient.
            ctx.clipOutside(p);
            ctx.fill(p, changeColorIfCMYK(Colour::white(), drawing.cmyk));
            ctx.restore();
            // The restore brings back the state in which the shadow was set, so it has to be
            // cleared here or the gradient would cast it again.
            ctx.clearShadow();
            ctx.clip(p);
            const Colour to = _fillColor2.value_or(Colour::clear());
            if (_fillType == FillRadialGradient) ctx.fillRadialGradient(p, from, to, PointF{0, 0});
            else if (_fillType == FillAxialGradient) ctx.fillLinearGradient(p, from, to, _fillAngle);
        }
        ctx.restore();
    }

    if (canDrawsImage() && drawsImage()) {
        ctx.save();
        ctx.clip(p);
        drawImage(ctx, drawing);
        ctx.restore();
    }

    if (canStroke() && drawsStroke() && _lineWidth > 0) {
        ctx.save();
        if (_shadow && !filled) ctx.setShadow(shadow());
        BezierPath stroke = p;
        stroke.setLineWidth(_lineWidth);
        // Pattern 2 ("3 2") at width 2 gives dashes of 6 and gaps of 4.
        if (_linePattern > 0) stroke.setLineDash(CDashArray::dashLengths(_linePattern, _lineWidth), 0);
        ctx.stroke(stroke, _color_stroke.value_or(Colour::clear()));
        ctx.restore();
    }

    if (selected) {
        ctx.save();
        PointF c = p.bounds().center();
        BezierPath cross;
        cross.moveTo({c.x, c.y - 15});
        cross.lineTo({c.x, c.y + 15});
        cross.moveTo({c.x - 15, c.y});
        cross.lineTo({c.x + 15, c.y});
        cross.setLineWidth(0.2);
        ctx.stroke(cross, changeColorIfCMYK(Colour::black(), drawing.cmyk));
        ctx.restore();
        bool saved = _isedit;
        _isedit = true;
        drawHandlesInView(ctx, drawing);
        _isedit = saved;
    } else if (!printing && (!canStroke() || _lineWidth <= 0) && drawsStroke()) {
        // With the stroke switched on but no width to draw, an unselected oval still gets a thin
        // outline on screen; it is left out in print.
        BezierPath hairline = p;
        hairline.setLineWidth(0.2);
        ctx.stroke(hairline, _color_stroke.value_or(Colour::clear()));
    }
    ctx.restore();
}

// --- document dictionary ----------------------------------------------------------

PropertyList ColorOval::propertyListRepresentation() const {
    PropertyList d = ColorRect::propertyListRepresentation();
    // Zero is the default of both fields, so it is not written.
    if (_textAngle != 0) d.set("TextAngle", measureString(_textAngle));
    if (_textFlip != 0) d.set("TextFlip", wholeString(_textFlip));
    return d;
}

void ColorOval::loadPropertyListRepresentation(const PropertyList& dict) {
    ColorRect::loadPropertyListRepresentation(dict);
    // Missing keys leave the fields alone. The whole number is read with 64 bits and limited
    // before it is narrowed: 5000000000 becomes 2147483647 instead of wrapping round.
    if (auto v = measureValue(dict, "TextAngle")) _textAngle = static_cast<float>(*v);
    if (auto v = wholeValue(dict, "TextFlip"))
        _textFlip = static_cast<std::int32_t>(std::clamp<std::int64_t>(*v, INT32_MIN, INT32_MAX));
}
