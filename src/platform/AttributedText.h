#pragma once
// Attributed text: a UTF-8 string with runs of attributes (font, foreground
// colour, kerning, paragraph style), as text boxes keep it, and its layout into
// a rectangle through Pango: one layout per paragraph, stacked from the top.
//
// Indexes and lengths count characters (Unicode code points), the unit of the
// GTK text widgets that edit the text; a range never splits a character.
// Attributes that a run does not carry are absent (not defaulted): readers
// answer their own defaults, drawing uses Helvetica 12, black, no kerning and a
// left-aligned paragraph.

#include "platform/Archive.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DrawingContext;

// The platform's values: 0 left, 1 right, 2 centre, 3 justified, 4 natural
// (left for the scripts written left to right).
enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    double lineSpacing = 0;       // points added between the lines (and after the paragraph)
    double paragraphSpacing = 0;  // points added after the paragraph
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextAttributes {
    // The widest kerning a text keeps, either way (points): a larger one is
    // taken as this one when set or read, so that every text saved opens again.
    static constexpr double kKerningLimit = 10000;

    std::optional<Font> font{};
    std::optional<Colour> colour{};
    std::optional<double> kerning{};  // points added between characters (measured widths also after the last)
    std::optional<ParagraphStyle> paragraphStyle{};

    bool empty() const { return !font && !colour && !kerning && !paragraphStyle; }
    // Every attribute `other` carries replaces this one's.
    void merge(const TextAttributes& other);
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct TextRange {
    static constexpr std::size_t notFound = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

class AttributedText {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
    };

    AttributedText() = default;
    explicit AttributedText(std::string_view text, const TextAttributes& attributes = {});

    const std::string& string() const { return _text; }
    std::size_t length() const { return _length; }
    bool empty() const { return _length == 0; }

    // The attributes at a character; `effectiveRange` receives the whole run
    // that carries exactly them. Past the end: no attributes, range {length, 0}.
    TextAttributes attributesAt(std::size_t index, TextRange* effectiveRange = nullptr) const;
    std::vector<Run> runs() const;

    // Replace the attributes of a range (clamped to the text) entirely.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Set the attributes `attributes` carries over a range, keeping the others.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void setFont(const Font& f, TextRange r) { addAttributes({.font = f}, r); }
    void setColour(const Colour& c, TextRange r) { addAttributes({.colour = c}, r); }
    // Within ±TextAttributes::kKerningLimit.
    void setKerning(double k, TextRange r);
    void setParagraphStyle(const ParagraphStyle& p, TextRange r) { addAttributes({.paragraphStyle = p}, r); }
    void removeKerning(TextRange range);

    // Editing. Inserted text takes the attributes of the character before the
    // range (of the first character when the range starts the text) unless
    // given its own.
    void replaceCharacters(TextRange range, std::string_view text);
    void replaceCharacters(TextRange range, const AttributedText& text);
    void append(std::string_view text, const TextAttributes& attributes);
    void append(const AttributedText& text);
    void setString(std::string_view text);  // whole text, attributes of the first character kept
    AttributedText substring(TextRange range) const;
    std::string substringText(TextRange range) const;

    // The range of whole paragraphs (ending after their line break) that the
    // range touches.
    TextRange paragraphRange(TextRange range) const;
    // Byte offset of a character index (clamped).
    std::size_t byteOffset(std::size_t index) const;

    friend bool operator==(const AttributedText& a, const AttributedText& b) {
        return a._text == b._text && a._runs == b._runs;
    }

private:
    friend struct ArchiveCodec<AttributedText>;
    struct StoredRun {
        std::size_t length = 0;
        TextAttributes attributes;
        friend bool operator==(const StoredRun&, const StoredRun&) = default;
    };
    void normalize();
    void splitAt(std::size_t index);  // a run boundary at the index
    static std::size_t countCharacters(std::string_view s);

    std::string _text;
    std::size_t _length = 0;
    std::vector<StoredRun> _runs;
};

// Archived as "AttributedText": the string and its runs, each a "TextRun"
// with its length in characters and the attributes it carries (nested "Font",
// "Color" and "ParagraphStyle" values, a kerning number).
template <>
struct ArchiveCodec<ParagraphStyle> {
    static constexpr std::string_view typeName = "ParagraphStyle";
    static void encode(const ParagraphStyle& p, ArchiveWriter& w);
    static std::optional<ParagraphStyle> decode(ArchiveReader& r);
};
template <>
struct ArchiveCodec<AttributedText::Run> {
    static constexpr std::string_view typeName = "TextRun";
    static void encode(const AttributedText::Run& run, ArchiveWriter& w);
    static std::optional<AttributedText::Run> decode(ArchiveReader& r);
};
template <>
struct ArchiveCodec<AttributedText> {
    static constexpr std::string_view typeName = "AttributedText";
    static void encode(const AttributedText& t, ArchiveWriter& w);
    static std::optional<AttributedText> decode(ArchiveReader& r);
};

// A laid-out line, in the coordinates of the layout (origin at the top-left
// corner of its container).
struct TextLine {
    RectF rect;           // logical extent of the line's ink box
    double baseline = 0;  // y of the baseline
    TextRange range;      // characters of the line
};

// The layout of an attributed text in a container of a given width, one
// Pango layout per paragraph. Baselines lie a font's line height (with its
// leading) apart, the first one ascender below the top; line spacing is
// added between every two lines and the paragraph spacing after every
// paragraph but the last.
class TextLayout {
public:
    // width ≤ 0: no wrapping; alignment is then relative to the widest line.
    // `lineFragmentPadding` keeps the lines that far from both sides of the
    // container, as the platform's text views do (5 points there).
    TextLayout(const AttributedText& text, double width, double lineFragmentPadding = 0);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The size of the laid-out text (the widest line, the height of all lines).
    SizeF size() const { return _size; }
    const std::vector<TextLine>& lines() const { return _lines; }
    // True when at least one glyph is laid out.
    bool hasGlyphs() const { return _hasGlyphs; }
    // Draws with the top-left corner of the container at `origin`, with the
    // context's current shadow.
    void draw(DrawingContext& ctx, PointF origin) const;
    // The outlines of all glyphs as one path (top-left at `origin`).
    BezierPath path(PointF origin) const;

private:
    struct Paragraph;
    std::vector<std::unique_ptr<Paragraph>> _paragraphs;
    std::vector<TextLine> _lines;
    SizeF _size{};
    double _width = 0;
    double _padding = 0;
    bool _hasGlyphs = false;
};

// Lays the text out in the width of `box` and draws it from the box's top-left
// corner (the caller clips when it must).
void drawText(DrawingContext& ctx, const AttributedText& text, const RectF& box);
// One line of plain text with its baseline starting at `baseline`.
void drawString(DrawingContext& ctx, std::string_view utf8, const Font& font, PointF baseline, const Colour& colour,
                double kerning = 0);
// A text in one font and colour, in `box`, with an alignment.
void drawString(DrawingContext& ctx, std::string_view utf8, const Font& font, const Colour& colour, const RectF& box,
                TextAlignment alignment);
