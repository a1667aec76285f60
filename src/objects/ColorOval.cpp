#include "objects/ColorOval.h"

#include "objects/DictionaryValues.h"

#include <algorithm>
#include <cstdint>

BezierPath ColorOval::bezierPath() const {
    RectF r = _frameBounds.insetBy(kHandleWidth, kHandleWidth).insetBy(_lineWidth / 2.0, _lineWidth / 2.0);
    BezierPath path = BezierPath::oval(r);
    path.setLineWidth(_lineWidth);
    return path;
}

TKnob ColorOval::knobUnderPoint(PointF p) const {
    // The knobs lie on the margin box whatever the text-mode flag says.
    ColorOval& self = const_cast<ColorOval&>(*this);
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

// --- document dictionary ----------------------------------------------------------

PropertyList ColorOval::propertyListRepresentation() const {
    PropertyList d = ColorRect::propertyListRepresentation();
    if (_textAngle != 0) d.set("TextAngle", measureString(_textAngle));
    if (_textFlip != 0) d.set("TextFlip", wholeString(_textFlip));
    return d;
}

void ColorOval::loadPropertyListRepresentation(const PropertyList& dict) {
    ColorRect::loadPropertyListRepresentation(dict);
    if (auto v = measureValue(dict, "TextAngle")) _textAngle = static_cast<float>(*v);
    if (auto v = wholeValue(dict, "TextFlip"))
        _textFlip = static_cast<std::int32_t>(std::clamp<std::int64_t>(*v, INT32_MIN, INT32_MAX));
}
