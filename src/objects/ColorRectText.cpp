// Text attributes of a drawing object: font, colour, kerning, line spacing and
// alignment of its text, each change undoable, and the font panel kept in step
// with the text while the user edits it in place.
//
// While the box is being edited an operation works on the selection and a
// reading is taken at the selection; otherwise it works on the whole text and
// reads the first character. An undo gives the characters an operation
// changed back exactly the attributes they had.

#include "objects/ColorRect.h"

#include "objects/Gradient.h"
#include "objects/ObjectHost.h"
#include "platform/FontPanel.h"
#include "platform/UndoManager.h"

namespace {

constexpr std::size_t kNotFound = TextRange::notFound;

}  // namespace

// --- undo ------------------------------------------------------------------------------

void ColorRect::recordTextAttributes(TextRange range, std::string_view actionKey, ObjectAspect aspect) {
    if (!undoManager()) return;
    const std::size_t length = _text.length();
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    registerUndo([this, range, saved = _text.substring(range), key = std::string(actionKey),
                  aspect] { restoreTextAttributes(range, saved, key, aspect); },
                 actionKey);
}

void ColorRect::restoreTextAttributes(TextRange range, const AttributedText& saved, const std::string& actionKey,
                                      ObjectAspect aspect) {
    recordTextAttributes(range, actionKey, aspect);
    for (const AttributedText::Run& run : saved.runs())
        _text.setAttributes(run.attributes, {range.location + run.range.location, run.range.length});
    if (_mainView) {
        _mainView->objectChanged(this, aspect);
        _mainView->invalidateGraphic(this);
    }
    if (_editable) updateFontPanel();
}

// --- font ------------------------------------------------------------------------------

Font ColorRect::textSize() const {
    const Font& panelFont = FontPanel::shared().selectedFont();
    if (_editable) return panelFont;
    std::size_t i = _selectedRange.location;
    std::size_t length = _text.length();
    if (length == 0) return panelFont;
    if (i == length) i = length - 1;
    if (i == kNotFound || i >= length) return panelFont;
    // A run without a font draws in the text's default font.
    return _text.attributesAt(i).font.value_or(Font());
}

TextRange ColorRect::setTextSizeInRange(const Font& font, TextRange range) {
    TextRange run;
    _text.attributesAt(range.location, &run);
    // The run is cut to the range asked for: runs of equal attributes merge,
    // and an undo must give each stored run back exactly its old font.
    if (run.length > 0 && range.length > 0) {
        std::size_t end = std::min(run.end(), range.end());
        run = {range.location, end > range.location ? end - range.location : 0};
    }
    recordTextAttributes(run, "Change Text Size", ObjectAspect::Font);
    _text.setFont(font, run);
    TextRange rest{range.location + run.length, range.length > run.length ? range.length - run.length : 0};
    if (run.length == 0) rest = {kNotFound, 0};  // past the end: nothing left to walk
    if (_mainView) {
        _mainView->objectChanged(this, ObjectAspect::Font);
        _mainView->invalidateGraphic(this);
    }
    return rest;
}

void ColorRect::setTextSize(const Font& font) {
    if (!_editable) {
        UndoManager* um = undoManager();
        if (um) um->beginUndoGrouping();
        TextRange range{0, _text.length()};
        while (range.location < _text.length() && range.location != kNotFound)
            range = setTextSizeInRange(font, range);
        if (um) um->endUndoGrouping();
        return;
    }
    TextRange sel = _selectedRange;
    if (sel.location == kNotFound) return;
    if (sel.length == 0) {
        // An insertion point: the next typed characters take the font, and the
        // panel keeps showing it until the insertion point moves.
        FontPanel::shared().setSelectedFont(font, false);
        update = false;
        _typingAttributes = TextAttributes{.font = font};
        position = static_cast<std::int64_t>(sel.location);
        return;
    }
    if (sel.location < _text.length()) recordTextAttributes(sel, "Change Text Size", ObjectAspect::Font);
    _text.setFont(font, sel);
    FontPanel::shared().setSelectedFont(font, false);
}

// --- colour ----------------------------------------------------------------------------

void ColorRect::setTextColor(const Colour& colour) {
    TextRange range = _editable ? _selectedRange : TextRange{0, _text.length()};
    if (range.location == kNotFound) return;
    if (range.location < _text.length()) recordTextAttributes(range, "Change Text Color", ObjectAspect::Font);
    _text.setColour(colour, range);
    if (_mainView) {
        _mainView->objectChanged(this, ObjectAspect::Font);
        _mainView->invalidateGraphic(this);
    }
}

std::optional<Colour> ColorRect::textColor() const {
    std::size_t i = _editable ? _selectedRange.location : 0;
    if (_text.empty() || i == kNotFound || i >= _text.length()) return std::nullopt;
    if (std::optional<Colour> c = _text.attributesAt(i).colour) return c;
    return changeColorIfCMYK(Colour::black());
}

// --- kerning and line spacing ------------------------------------------------------------

namespace {

// Where a reading of kerning or line spacing is taken: the selection (the last
// character when it lies at the end) while editing, the first character otherwise.
std::size_t readingLocation(const AttributedText& text, bool editing, TextRange selection) {
    if (!editing) return 0;
    std::size_t i = selection.location;
    if (i == text.length() && i > 0) --i;
    return i;
}

}  // namespace

void ColorRect::setCharacterSpacing(float kerning) {
    TextRange range = _editable ? _selectedRange : TextRange{0, _text.length()};
    if (range.location == kNotFound) return;
    if (range.location < _text.length()) recordTextAttributes(range, "Change Kerning", ObjectAspect::Font);
    _text.setKerning(kerning, range);
}

float ColorRect::characterSpacing() const {
    std::size_t i = readingLocation(_text, _editable, _selectedRange);
    if (_text.empty() || i == kNotFound || i >= _text.length()) return 0;
    return static_cast<float>(_text.attributesAt(i).kerning.value_or(0));
}

void ColorRect::setLineSpacing(float spacing) {
    TextRange range = _editable ? _selectedRange : TextRange{0, _text.length()};
    if (range.location == kNotFound) return;
    range = _text.paragraphRange(range);
    TextAttributes first = _text.attributesAt(range.location);
    // Text without a paragraph style keeps its spacing.
    if (!first.paragraphStyle) return;
    recordTextAttributes(range, "Change Line Spacing", ObjectAspect::Font);
    first.paragraphStyle->lineSpacing = spacing;
    // The first character's other attributes go over the paragraphs too.
    _text.addAttributes(first, range);
}

float ColorRect::lineSpacing() const {
    std::size_t i = readingLocation(_text, _editable, _selectedRange);
    if (_text.empty() || i == kNotFound || i >= _text.length()) return 0;
    std::optional<ParagraphStyle> style = _text.attributesAt(i).paragraphStyle;
    return style ? static_cast<float>(style->lineSpacing) : 0;
}

// --- alignment ---------------------------------------------------------------------------

std::int32_t ColorRect::textAlign() const {
    std::size_t i = _editable ? _selectedRange.location : 0;
    if (i >= _text.length()) i = _text.length() > 0 ? _text.length() - 1 : 0;
    std::optional<ParagraphStyle> style = _text.attributesAt(i).paragraphStyle;
    if (!style) return 0;
    int a = static_cast<int>(style->alignment);
    return a >= 0 && a <= 3 ? a : 0;  // natural reads as left
}

void ColorRect::setTextAlign(std::int32_t align) {
    TextRange range = _editable ? _selectedRange : TextRange{0, _text.length()};
    range = _text.empty() ? TextRange{} : _text.paragraphRange(range);
    recordTextAttributes(range, "Set Text Align", ObjectAspect::Alignment);
    switch (align) {
        case 0: alignLeft(); break;
        case 1: alignRight(); break;
        case 2: alignCenter(); break;
        case 3: alignJustified(); break;
        default: break;  // other values change nothing but keep the undo step
    }
    if (_mainView) _mainView->objectChanged(this, ObjectAspect::Alignment);
}

// --- the font panel while editing ----------------------------------------------------------

void ColorRect::updateFontPanel() {
    if (!update) return;
    // The platform text view shows the font at the selection, marked multiple
    // when the selection spans several fonts.
    std::size_t length = _text.length();
    if (length == 0) return;
    std::size_t i = std::min(_selectedRange.location, length - 1);
    TextRange run;
    Font f = _text.attributesAt(i, &run).font.value_or(Font());
    bool multiple = false;
    for (std::size_t k = run.end(); k < std::min(_selectedRange.end(), length); k = run.end()) {
        std::optional<Font> next = _text.attributesAt(k, &run).font;
        if (next.value_or(Font()) != f) multiple = true;
        if (run.length == 0) break;
    }
    FontPanel::shared().setSelectedFont(f, multiple);
}

void ColorRect::textEventHandled() {
    if (static_cast<std::int64_t>(_selectedRange.location) != position) {
        update = true;
        position = notFound;
        updateFontPanel();
    }
    if (_editable && _mainView) _mainView->objectChanged(this, ObjectAspect::EditedText);
}
