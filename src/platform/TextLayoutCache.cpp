#include "platform/TextLayoutCache.h"

const TextLayout& TextLayoutCache::layout(const AttributedText& text, double width, double lineFragmentPadding) {
    // Widths compare bit for bit: a NaN never matches, so it is laid out anew.
    if (!_layout || _width != width || _padding != lineFragmentPadding || !(_text == text)) {
        _layout = std::make_unique<TextLayout>(text, width, lineFragmentPadding);
        _text = text;
        _width = width;
        _padding = lineFragmentPadding;
    }
    return *_layout;
}
