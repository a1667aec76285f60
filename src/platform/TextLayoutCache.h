#pragma once
// The layout of the text an object drew last, kept for its next drawing.
// A layout depends on nothing but the attributed text (string, fonts,
// colours, kerning, paragraph styles), the container width and the line
// padding, so the cache compares exactly those with the ones asked for and
// lays the text out anew when any differs: no outside notice can be missed.
// A copy of the owner starts empty, so that copies drawn on other threads
// share nothing.

#include "platform/AttributedText.h"

#include <memory>

class TextLayoutCache {
public:
    TextLayoutCache() = default;
    TextLayoutCache(const TextLayoutCache&) {}
    TextLayoutCache& operator=(const TextLayoutCache&) {
        clear();
        return *this;
    }

    // The layout of `text` in `width` with `lineFragmentPadding`, reused when
    // the last one was made from equal values. Valid until the next call.
    const TextLayout& layout(const AttributedText& text, double width, double lineFragmentPadding);
    void clear() { _layout.reset(); }

private:
    AttributedText _text;
    double _width = 0;
    double _padding = 0;
    std::unique_ptr<TextLayout> _layout;
};
