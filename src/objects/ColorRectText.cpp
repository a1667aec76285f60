// Text attributes of a drawing object.

#include "objects/ColorRect.h"

#include "platform/FontPanel.h"

Font ColorRect::textSize() const {
    if (_text.empty()) return FontPanel::shared().selectedFont();
    TextAttributes a = _text.attributesAt(_text.length() - 1);
    return a.font ? *a.font : Font();
}

void ColorRect::setTextSize(const Font& font) { _text.setFont(font, {0, _text.length()}); }

Colour ColorRect::textColor() const {
    TextAttributes a = _text.attributesAt(0);
    return a.colour ? *a.colour : Colour::black();
}

void ColorRect::setTextColor(const Colour& colour) { _text.setColour(colour, {0, _text.length()}); }

float ColorRect::characterSpacing() const {
    TextAttributes a = _text.attributesAt(0);
    return a.kerning ? static_cast<float>(*a.kerning) : 0;
}

void ColorRect::setCharacterSpacing(float kerning) { _text.setKerning(kerning, {0, _text.length()}); }

float ColorRect::lineSpacing() const {
    TextAttributes a = _text.attributesAt(0);
    return a.paragraphStyle ? static_cast<float>(a.paragraphStyle->lineSpacing) : 0;
}

void ColorRect::setLineSpacing(float spacing) {
    ParagraphStyle p;
    p.lineSpacing = spacing;
    _text.setParagraphStyle(p, {0, _text.length()});
}

std::int32_t ColorRect::textAlign() const {
    TextAttributes a = _text.attributesAt(0);
    if (!a.paragraphStyle) return 0;
    switch (a.paragraphStyle->alignment) {
        case TextAlignment::Center: return 1;
        case TextAlignment::Right: return 2;
        case TextAlignment::Justified: return 3;
        default: return 0;
    }
}

void ColorRect::setTextAlign(std::int32_t align) {
    switch (align) {
        case 1: alignCenter(); break;
        case 2: alignRight(); break;
        case 3: alignJustified(); break;
        default: alignLeft(); break;
    }
}
