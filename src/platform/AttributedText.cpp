/*
 * Stores a UTF-8 string beside a list of attribute runs, lays it out with Pango, draws it or turns
 * it into an outline, and archives it. Ranges count characters (code points) while the string is
 * cut by bytes, so edits and searches convert through byteOffset and countCharacters. Edits keep
 * the run lengths adding up to the character count: they clamp the range, split runs at its ends,
 * change what lies inside and merge equal neighbours again. A layout handles each paragraph as its
 * own Pango layout, stacked by a running y, and its constructor, draw and path hold one shared
 * Pango mutex. The archive stores run lengths without positions, so decoding checks that they
 * cover the text exactly.
 */
#include "platform/AttributedText.h"

#include "platform/DrawingContext.h"
#include "platform/PangoSupport.h"

#include <algorithm>
#include <cmath>

// Lays the set fields of o over this one's; a field unset in o leaves the present value alone.
// Merging can therefore never clear an attribute, which is why removeKerning resets the field
// itself.
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.colour) colour = o.colour;
    if (o.kerning) kerning = o.kerning;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
}

namespace {

// The one place where the limit is applied: used when kerning is set, when it is read from an
// archive, and again at layout, since attributes passed in whole do not go through setKerning.
double kerningWithinLimit(double k) {
    return std::clamp(k, -TextAttributes::kKerningLimit, TextAttributes::kKerningLimit);
}

}  // namespace

// NaN has to be caught before clamping: it compares false with both limits, so std::clamp would
// hand it back unchanged. Infinities end up at the limit.
void AttributedText::setKerning(double k, TextRange r) {
    addAttributes({.kerning = std::isnan(k) ? 0.0 : kerningWithinLimit(k)}, r);
}

// Counts the bytes that start a character, skipping UTF-8 continuation bytes (10xxxxxx): "é" is
// two bytes and counts as 1. These are code points, as in g_utf8_strlen, so a letter followed by a
// combining accent counts as 2.
std::size_t AttributedText::countCharacters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

AttributedText::AttributedText(std::string_view text, const TextAttributes& attributes) {
    // Invalid UTF-8 is replaced so that character counts and Pango agree.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    _text = valid;
    g_free(valid);
    _length = countCharacters(_text);
    // An empty text has no run at all, so its attributes are dropped here; no stored run has
    // length zero.
    if (_length) _runs.push_back({_length, attributes});
}

// Walks the string from the front, so the cost grows with the text. An index at or past the end
// gives the byte size, which lets callers pass the end of a range: in "éa", index 1 gives 2 and
// index 2 gives 3.
std::size_t AttributedText::byteOffset(std::size_t index) const {
    if (index >= _length) return _text.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if ((static_cast<unsigned char>(_text[i]) & 0xC0) != 0x80) {
            if (n == index) return i;
            ++n;
        }
    }
    return _text.size();
}

// An index at or past the end yields empty attributes and an empty effective range at the end of
// the text, so callers may ask about an empty text.
TextAttributes AttributedText::attributesAt(std::size_t index, TextRange* effective) const {
    std::size_t start = 0;
    for (const auto& r : _runs) {
        if (index < start + r.length) {
            if (effective) *effective = {start, r.length};
            return r.attributes;
        }
        start += r.length;
    }
    if (effective) *effective = {_length, 0};
    return {};
}

// Adds the start positions that the stored runs lack, by summing the lengths before each one. The
// result is a copy and does not follow later edits.
std::vector<AttributedText::Run> AttributedText::runs() const {
    std::vector<Run> out;
    std::size_t start = 0;
    for (const auto& r : _runs) {
        out.push_back({{start, r.length}, r.attributes});
        start += r.length;
    }
    return out;
}

// Makes index a run boundary by cutting the run that contains it into two with equal attributes: a
// run of 5 split at 2 becomes 2 and 3. An index already on a boundary, or at either end of the
// text, changes nothing. Neighbours may be equal afterwards, so callers finish with normalize().
void AttributedText::splitAt(std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < _runs.size(); ++i) {
        std::size_t end = start + _runs[i].length;
        if (index > start && index < end) {
            StoredRun tail{end - index, _runs[i].attributes};
            _runs[i].length = index - start;
            _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            // At most one run can contain the index, and the insertion has shifted the elements
            // after it, so the loop must not go on.
            return;
        }
        start = end;
    }
}

// Restores the compact form after an edit: empty runs go and adjacent runs with equal attributes
// become one, so lengths 2, 3, 5 with the first two alike become 5, 5. The sum of the lengths
// stays the same.
void AttributedText::normalize() {
    std::vector<StoredRun> out;
    for (auto& r : _runs) {
        if (r.length == 0) continue;
        if (!out.empty() && out.back().attributes == r.attributes) out.back().length += r.length;
        else out.push_back(std::move(r));
    }
    _runs = std::move(out);
}

// Cuts a range to the text without adding location and length, which could overflow for a "to the
// end" length. With 10 characters, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
static TextRange clampRange(TextRange r, std::size_t length) {
    std::size_t loc = std::min(r.location, length);
    std::size_t len = std::min(r.length, length - loc);
    return {loc, len};
}

// Replaces the attributes of the range outright, so fields unset in the argument become unset in
// the text; addAttributes keeps them instead.
void AttributedText::setAttributes(const TextAttributes& attributes, TextRange range) {
    range = clampRange(range, _length);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    std::size_t start = 0;
    for (auto& r : _runs) {
        // After the two splits each run lies wholly inside or wholly outside the range, so this
        // test misses no partly covered run. Range {2, 3} in a single run of 10 gives runs 2, 3,
        // 5, and just the middle one passes.
        if (start >= range.location && start + r.length <= range.end()) r.attributes = attributes;
        start += r.length;
    }
    normalize();
}

void AttributedText::addAttributes(const TextAttributes& attributes, TextRange range) {
    range = clampRange(range, _length);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    std::size_t start = 0;
    for (auto& r : _runs) {
        if (start >= range.location && start + r.length <= range.end()) r.attributes.merge(attributes);
        start += r.length;
    }
    normalize();
}

// Leaves kerning unset rather than zero; the two differ in comparisons between runs and in the
// archive, where an unset field is not written.
void AttributedText::removeKerning(TextRange range) {
    range = clampRange(range, _length);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    std::size_t start = 0;
    for (auto& r : _runs) {
        if (start >= range.location && start + r.length <= range.end()) r.attributes.kerning.reset();
        start += r.length;
    }
    normalize();
}

AttributedText AttributedText::substring(TextRange range) const {
    range = clampRange(range, _length);
    AttributedText out;
    std::size_t b0 = byteOffset(range.location), b1 = byteOffset(range.end());
    out._text = _text.substr(b0, b1 - b0);
    out._length = range.length;
    std::size_t start = 0;
    for (const auto& r : _runs) {
        // The overlap of this run with the range, empty when e <= s. For range {2, 4} over runs of
        // 3 and 5, the first gives 2 to 3 (length 1) and the second 3 to 6 (length 3), together
        // the 4 characters asked for.
        std::size_t s = std::max(start, range.location), e = std::min(start + r.length, range.end());
        if (e > s) out._runs.push_back({e - s, r.attributes});
        start += r.length;
    }
    out.normalize();
    return out;
}

std::string AttributedText::substringText(TextRange range) const {
    range = clampRange(range, _length);
    std::size_t b0 = byteOffset(range.location), b1 = byteOffset(range.end());
    return _text.substr(b0, b1 - b0);
}

// The edit on which the other text-changing methods rest: the text is rebuilt from the part before
// the range, the new text with its own attributes, and the part after. An empty range inserts and
// an empty text deletes.
void AttributedText::replaceCharacters(TextRange range, const AttributedText& text) {
    range = clampRange(range, _length);
    AttributedText head = substring({0, range.location});
    AttributedText tail = substring({range.end(), _length - range.end()});
    _text = head._text + text._text + tail._text;
    _length = head._length + text._length + tail._length;
    _runs = std::move(head._runs);
    _runs.insert(_runs.end(), text._runs.begin(), text._runs.end());
    _runs.insert(_runs.end(), tail._runs.begin(), tail._runs.end());
    // The joints may bring equal runs together, for instance when typed text takes the attributes
    // of the character before it.
    normalize();
}

void AttributedText::replaceCharacters(TextRange range, std::string_view text) {
    range = clampRange(range, _length);
    // The platform's rule: the first replaced character's attributes; for an
    // insertion those of the character before, else of the one after.
    TextAttributes attrs;
    if (range.length > 0) attrs = attributesAt(range.location);
    else if (range.location > 0) attrs = attributesAt(range.location - 1);
    else attrs = attributesAt(0);
    replaceCharacters(range, AttributedText(text, attrs));
}

void AttributedText::append(std::string_view text, const TextAttributes& attributes) {
    replaceCharacters({_length, 0}, AttributedText(text, attributes));
}

void AttributedText::append(const AttributedText& text) { replaceCharacters({_length, 0}, text); }

// Goes through the plain-string replacement, so the new text takes the attributes of the old first
// character, or none if the text was empty.
void AttributedText::setString(std::string_view text) { replaceCharacters({0, _length}, text); }

// Widens a range to whole paragraphs, each with its closing line break. In "ab\ncd", {1, 1} gives
// {0, 3} and {3, 0} gives {3, 2}.
TextRange AttributedText::paragraphRange(TextRange range) const {
    range = clampRange(range, _length);
    std::size_t b0 = byteOffset(range.location);
    // Searches from the last character inside the range, not from its end. In "ab\ncd" the range
    // {1, 2} ends with the line break itself, and starting one further on would pull in the second
    // paragraph.
    std::size_t b1 = byteOffset(range.length ? range.end() - 1 : range.location);
    // Start: after the line break before the range.
    std::size_t start = b0 == 0 ? 0 : _text.rfind('\n', b0 - 1);
    // At byte 0 there is nothing before the range, and b0 - 1 would wrap round to a search of the
    // whole string, hence the separate test.
    start = (start == std::string::npos || b0 == 0) ? 0 : start + 1;
    // End: after the line break that ends the last touched paragraph.
    std::size_t end = _text.find('\n', b1);
    end = end == std::string::npos ? _text.size() : end + 1;
    std::size_t first = countCharacters(std::string_view(_text).substr(0, start));
    std::size_t last = countCharacters(std::string_view(_text).substr(0, end));
    return {first, last - first};
}

// --- layout

namespace {

const Font& defaultFont() {
    static const Font font("Helvetica", 12);
    return font;
}

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

}  // namespace

// One paragraph as laid out. The text lacks its line break and must stay what the Pango layout was
// given, because line indices are byte offsets into it. y is the paragraph's top measured from the
// top of the whole layout, and colour is that of its first character, passed on when a drawing is
// recorded.
struct TextLayout::Paragraph {
    GObjectPtr<PangoLayout> layout;
    std::string text;
    double y = 0;
    Colour colour;
};

TextLayout::TextLayout(const AttributedText& text, double containerWidth, double lineFragmentPadding)
    : _width(containerWidth), _padding(std::isfinite(lineFragmentPadding) ? std::max(0.0, lineFragmentPadding) : 0) {
    // Held for the whole constructor, since the Pango layouts come from a shared source. The mutex
    // is recursive, so code called from here may lock it again on the same thread.
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    // Lines are laid out between the paddings; a container narrower than
    // them still gets a sliver so that every character finds a line.
    const double width = containerWidth > 0 ? std::max(1.0, containerWidth - 2 * _padding) : containerWidth;
    // Two positions advance together: byte for cutting the string and charIndex for matching runs,
    // which count characters.
    const std::string& s = text.string();
    std::size_t charIndex = 0, byte = 0;
    double y = 0;
    double maxWidth = 0;
    std::vector<double> gapsAfter;
    // The loop ends after a paragraph without a line break, so it runs at least once: an empty
    // text gives one empty paragraph, and "a\n" gives a second, empty one.
    while (true) {
        std::size_t nl = s.find('\n', byte);
        std::size_t endByte = nl == std::string::npos ? s.size() : nl;
        std::string para = s.substr(byte, endByte - byte);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::size_t paraChars = g_utf8_strlen(para.c_str(), static_cast<gssize>(para.size()));

        // The paragraph's style and base font come from its first character
        // (an empty paragraph: its line break, else the character before).
        std::size_t styleIndex = charIndex < text.length() ? charIndex : (charIndex > 0 ? charIndex - 1 : 0);
        TextAttributes first = text.attributesAt(styleIndex);
        ParagraphStyle style = first.paragraphStyle.value_or(ParagraphStyle{});
        // Refers into the local copy "first" or to the static default font, so it stays valid
        // through this pass of the loop.
        const Font& baseFont = first.font ? *first.font : defaultFont();

        auto p = std::make_unique<Paragraph>();
        p->layout = newSharedLayout();
        p->text = para;
        p->colour = first.colour.value_or(Colour::black());
        PangoLayout* layout = p->layout.get();
        FontDescriptionPtr baseDesc(baseFont.newPangoDescription());
        pango_layout_set_font_description(layout, baseDesc.get());
        pango_layout_set_text(layout, para.data(), static_cast<int>(para.size()));

        AttrListPtr attrs(pango_attr_list_new());
        // A word broken at the box's edge goes on without a hyphen: only the
        // characters of the text are drawn. Measuring, the screen and every
        // output share this layout, so they break alike.
        pango_attr_list_insert(attrs.get(), pango_attr_insert_hyphens_new(FALSE));
        for (const auto& run : text.runs()) {
            // Cuts the run to this paragraph, then counts from the paragraph's start. A run {3, 4}
            // in a paragraph starting at 5 with 6 characters gives s0 = 5 and s1 = 7, that is its
            // local characters 0 to 2.
            std::size_t s0 = std::max(run.range.location, charIndex);
            std::size_t s1 = std::min(run.range.end(), charIndex + paraChars);
            if (s1 <= s0) continue;
            // Byte offsets inside the paragraph.
            const char* base = para.c_str();
            auto start = static_cast<guint>(g_utf8_offset_to_pointer(base, static_cast<glong>(s0 - charIndex)) - base);
            auto end = static_cast<guint>(g_utf8_offset_to_pointer(base, static_cast<glong>(s1 - charIndex)) - base);
            // Pango takes byte positions, not characters, and the list becomes the owner of the
            // attribute, so nothing here frees it.
            auto add = [&](PangoAttribute* a) {
                a->start_index = start;
                a->end_index = end;
                pango_attr_list_insert(attrs.get(), a);
            };
            if (run.attributes.font) {
                FontDescriptionPtr d(run.attributes.font->newPangoDescription());
                add(pango_attr_font_desc_new(d.get()));
            }
            if (run.attributes.colour) {
                RGBA c = run.attributes.colour->rgba();
                add(pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)));
                // Pango reads an alpha of 0 as "not set" and would draw the text opaque, so fully
                // transparent text gets the smallest value above it.
                add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a))));
            }
            if (run.attributes.kerning && *run.attributes.kerning != 0)
                add(pango_attr_letter_spacing_new(
                    static_cast<int>(std::lround(kerningWithinLimit(*run.attributes.kerning) * PANGO_SCALE))));
        }
        pango_layout_set_attributes(layout, attrs.get());

        if (width > 0) {
            // Pango measures in units of 1/PANGO_SCALE, so lengths are multiplied on the way in
            // and divided on the way out. Without a positive width no wrapping is set, and lines
            // end just at line breaks.
            pango_layout_set_width(layout, static_cast<int>(std::lround(width * PANGO_SCALE)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        switch (style.alignment) {
        case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
        case TextAlignment::Left:
        case TextAlignment::Natural: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        }
        // Lines are a font's default line height apart (ascender, descender
        // and its leading, the leading below the line as the platform places
        // it) plus the paragraph's line spacing. Pango sets lines
        // ascender + descender apart, so the leading joins the spacing.
        const double leading = std::max(0.0, baseFont.lineHeight() - (baseFont.ascender() - baseFont.descender()));
        // Negative spacing, which the archive accepts, counts as zero here. With line height 14,
        // ascender 9 and descender -3 the leading is 14 - 12 = 2, and a line spacing of 1 makes 3
        // between lines.
        const double lineSpacing = std::max(0.0, style.lineSpacing);
        pango_layout_set_spacing(layout, static_cast<int>(std::lround((lineSpacing + leading) * PANGO_SCALE)));

        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        p->y = y;
        // Pango puts the spacing between lines but not after the last one, so the last line's
        // leading is added by hand.
        y += logical.height / double(PANGO_SCALE) + leading;
        maxWidth = std::max(maxWidth, logical.width / double(PANGO_SCALE));
        gapsAfter.push_back(lineSpacing + std::max(0.0, style.paragraphSpacing));
        if (!para.empty()) _hasGlyphs = true;
        _paragraphs.push_back(std::move(p));

        if (nl == std::string::npos) break;
        // The gap is added just when another paragraph follows, so the total height does not
        // include spacing below the last one.
        y += gapsAfter.back();
        // Skips the paragraph, its line break and a carriage return removed above: for "ab\r\ncd"
        // the next paragraph starts at 2 + 1 + 1 = 4. The first test keeps an empty paragraph from
        // looking at the byte before its own start.
        charIndex += paraChars + 1 + (endByte > byte && s[endByte - 1] == '\r' ? 1 : 0);
        byte = nl + 1;
    }

    // Without a container width, align against the widest line.
    if (width <= 0)
        for (auto& p : _paragraphs)
            if (pango_layout_get_alignment(p->layout.get()) != PANGO_ALIGN_LEFT || pango_layout_get_justify(p->layout.get()))
                pango_layout_set_width(p->layout.get(), static_cast<int>(std::lround(maxWidth * PANGO_SCALE)));

    // Lines.
    std::size_t paraStart = 0;
    for (auto& p : _paragraphs) {
        PangoLayoutIter* it = pango_layout_get_iter(p->layout.get());
        // A Pango layout has at least one line even without text, so empty paragraphs also get a
        // TextLine, with a height where a caret can stand.
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            TextLine tl;
            // Pango gives line positions relative to the paragraph's layout; adding the padding
            // and p->y makes them relative to the container.
            tl.rect = {_padding + logical.x / double(PANGO_SCALE), p->y + logical.y / double(PANGO_SCALE),
                       logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
            tl.baseline = p->y + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
            const char* base = p->text.c_str();
            // Line indices are bytes within the paragraph and are turned into character offsets
            // here.
            std::size_t c0 = g_utf8_pointer_to_offset(base, base + line->start_index);
            std::size_t c1 = g_utf8_pointer_to_offset(base, base + line->start_index + line->length);
            tl.range = {paraStart + c0, c1 - c0};
            _lines.push_back(tl);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        paraStart += g_utf8_strlen(p->text.c_str(), static_cast<gssize>(p->text.size())) + 1;
    }
    _size = {maxWidth + 2 * _padding, y};
}

TextLayout::~TextLayout() = default;

void TextLayout::draw(DrawingContext& ctx, PointF origin) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    if (!_hasGlyphs) return;
    ctx.paintWith([&](cairo_t* cr) {
        for (const auto& p : _paragraphs) {
            if (p->text.empty()) continue;
            // The source colour applies to text without a colour of its own; runs that have one
            // carry it as a Pango attribute, which takes precedence.
            RGBA c = ctx.drawingColour(Colour::black()).rgba();
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_move_to(cr, origin.x + _padding, origin.y + p->y);
            pango_cairo_show_layout(cr, p->layout.get());
        }
    });
    // A recording context is also told the text and box of each paragraph that has characters.
    // Just one colour goes with it, that of the first character, even when later runs differ.
    if (ctx.isRecording())
        for (const auto& p : _paragraphs) {
            if (p->text.empty()) continue;
            PangoRectangle logical;
            pango_layout_get_extents(p->layout.get(), nullptr, &logical);
            RectF r{origin.x + _padding + logical.x / double(PANGO_SCALE), origin.y + p->y + logical.y / double(PANGO_SCALE),
                    logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
            ctx.noteText(p->text, r, p->colour);
        }
}

// Collects the glyph outlines in a Cairo context that paints nothing; its unbounded recording
// surface is there because a context needs a target. Each paragraph adds to the same current path,
// which is read once at the end. Colours play no part.
BezierPath TextLayout::path(PointF origin) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    for (const auto& p : _paragraphs) {
        if (p->text.empty()) continue;
        cairo_move_to(cr.get(), origin.x + _padding, origin.y + p->y);
        pango_cairo_layout_path(cr.get(), p->layout.get());
    }
    return pathFromCairo(cr.get());
}

// Takes the width and origin from the box but not its height, so longer text runs on below the
// bottom edge.
void drawText(DrawingContext& ctx, const AttributedText& text, const RectF& box) {
    TextLayout layout(text, box.width);
    layout.draw(ctx, box.origin());
}

void drawString(DrawingContext& ctx, std::string_view utf8, const Font& font, PointF baseline, const Colour& colour,
                double kerning) {
    TextAttributes attrs{.font = font, .colour = colour};
    if (kerning != 0) attrs.kerning = kerning;
    AttributedText text(utf8, attrs);
    // Width 0 means no wrapping, so the string breaks just at its own line breaks.
    TextLayout layout(text, 0);
    if (layout.lines().empty()) return;
    // Drawing starts from the top of the layout, so the first line's baseline is subtracted: for a
    // baseline at y = 100 and a first line whose baseline is 9 below the top, the origin is 91.
    layout.draw(ctx, {baseline.x, baseline.y - layout.lines().front().baseline});
}

void drawString(DrawingContext& ctx, std::string_view utf8, const Font& font, const Colour& colour, const RectF& box,
                TextAlignment alignment) {
    ParagraphStyle style;
    style.alignment = alignment;
    AttributedText text(utf8, {.font = font, .colour = colour, .paragraphStyle = style});
    drawText(ctx, text, box);
}

// --- archiving

void ArchiveCodec<ParagraphStyle>::encode(const ParagraphStyle& p, ArchiveWriter& w) {
    // Stored as the enumerator's number, which makes the order of TextAlignment part of the file
    // format.
    w.set("alignment", static_cast<std::int64_t>(p.alignment));
    w.set("lineSpacing", p.lineSpacing);
    w.set("paragraphSpacing", p.paragraphSpacing);
}

std::optional<ParagraphStyle> ArchiveCodec<ParagraphStyle>::decode(ArchiveReader& r) {
    std::int64_t alignment = r.integer("alignment", 4);
    double lineSpacing = r.real("lineSpacing", 0);
    double paragraphSpacing = r.real("paragraphSpacing", 0);
    if (!r.ok()) return std::nullopt;
    // Checked before the cast, so that no number outside the five accepted values becomes a
    // TextAlignment.
    if (alignment < 0 || alignment > 4) return r.fail("Text alignment out of range");
    // The finiteness test is needed for NaN, which would pass the comparison with 10000.
    if (!std::isfinite(lineSpacing) || !std::isfinite(paragraphSpacing) || std::fabs(lineSpacing) > 10000 ||
        std::fabs(paragraphSpacing) > 10000)
        return r.fail("Paragraph spacing out of range");
    return ParagraphStyle{static_cast<TextAlignment>(alignment), lineSpacing, paragraphSpacing};
}

// Writes the length but not the location, which follows from the order of the runs. Unset
// attributes are left out, so that reading can tell "not set" from a value such as kerning 0.
void ArchiveCodec<AttributedText::Run>::encode(const AttributedText::Run& run, ArchiveWriter& w) {
    w.set("length", static_cast<std::int64_t>(run.range.length));
    const TextAttributes& a = run.attributes;
    if (a.font) w.setObject("font", *a.font);
    if (a.colour) w.setObject("color", *a.colour);
    if (a.kerning) w.set("kerning", *a.kerning);
    if (a.paragraphStyle) w.setObject("paragraphStyle", *a.paragraphStyle);
}

std::optional<AttributedText::Run> ArchiveCodec<AttributedText::Run>::decode(ArchiveReader& r) {
    AttributedText::Run run;
    std::int64_t length = r.integer("length");
    // Asking has() first makes the field optional. A nested value that is present but unreadable
    // leaves the attribute unset and records an error, which the ok() check below turns into
    // failure.
    if (r.has("font")) run.attributes.font = r.object<Font>("font");
    if (r.has("color")) run.attributes.colour = r.object<Colour>("color");
    if (r.has("kerning")) run.attributes.kerning = r.real("kerning");
    if (r.has("paragraphStyle")) run.attributes.paragraphStyle = r.object<ParagraphStyle>("paragraphStyle");
    if (!r.ok()) return std::nullopt;
    if (length <= 0) return r.fail("Text run without characters");
    if (run.attributes.kerning) {
        if (std::isnan(*run.attributes.kerning)) return r.fail("Kerning out of range");
        // Earlier versions kept any spacing typed (the stepper reaches 2^63):
        // the text opens with the widest one kept now.
        run.attributes.kerning = kerningWithinLimit(*run.attributes.kerning);
    }
    // The location is a placeholder: a run cannot know its place, and the text's decoder uses the
    // length alone.
    run.range = {0, static_cast<std::size_t>(length)};
    return run;
}

void ArchiveCodec<AttributedText>::encode(const AttributedText& t, ArchiveWriter& w) {
    w.set("string", t.string());
    PlistArray runs;
    for (const auto& run : t.runs()) runs.push_back(ArchiveWriter::encode(run));
    w.set("runs", PropertyList(std::move(runs)));
}

std::optional<AttributedText> ArchiveCodec<AttributedText>::decode(ArchiveReader& r) {
    std::string text = r.string("string");
    const PlistArray& runs = r.array("runs");
    if (!r.ok()) return std::nullopt;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return r.fail("Archived text is not UTF-8");
    AttributedText out(text);
    // The constructor made one run over the whole text; it has to go before the archived runs are
    // added.
    out._runs.clear();
    std::size_t total = 0;
    for (const auto& item : runs) {
        auto run = r.decode<AttributedText::Run>(item);
        if (!run) return std::nullopt;
        // total never exceeds _length, so the subtraction cannot wrap, whereas adding a huge
        // archived length could. For 5 characters, runs of 3 and 3 fail here because 3 > 5 - 3.
        if (run->range.length > out._length - total) return r.fail("Text runs longer than the text");
        total += run->range.length;
        out._runs.push_back({run->range.length, run->attributes});
    }
    // Catches runs that stop short, such as a single run of 3 for 5 characters. An empty text with
    // an empty list passes.
    if (total != out._length) return r.fail("Text runs do not cover the text");
    out.normalize();
    return out;
}
