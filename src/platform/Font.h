#pragma once
// A font value: family, PostScript name, size in points and the weight/slant
// traits. It resolves on this machine through fontconfig and Pango; families
// that are not installed fall back to a metric-compatible face where one exists
// (Helvetica and Arial → Liberation Sans, Times → Liberation Serif, Courier →
// Liberation Mono) and to DejaVu Sans otherwise.
//
// Metrics follow the platform convention: the ascender is positive above the
// baseline, the descender negative below it; all values are points.
// Text is shaped unhinted and with unrounded glyph positions, so widths and
// outlines scale exactly with the size and match between screen and print.

#include "platform/Archive.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

enum class FontWeight : int { Light = 300, Regular = 400, Medium = 500, Bold = 700, Black = 900 };

class Font;
// Archived as "Font": family, PostScript name, size, weight and italic.
template <>
struct ArchiveCodec<Font> {
    static constexpr std::string_view typeName = "Font";
    static void encode(const Font& f, ArchiveWriter& w);
    static std::optional<Font> decode(ArchiveReader& r);
};

class Font {
public:
    // Helvetica 12.
    Font();
    Font(std::string family, double size, int weight = 400, bool italic = false);
    // From a PostScript name such as "Helvetica-BoldOblique" or "TimesNewRomanPS-ItalicMT";
    // a name that names no known face is taken as a family name.
    static Font withName(std::string_view postScriptName, double size);
    // The platform's user font (for text boxes) and system font (for labels).
    static Font userFont(double size = 12);
    static Font systemFont(double size = 13);

    const std::string& family() const { return _family; }
    // The PostScript name of the face as written to documents ("Helvetica-Bold").
    std::string postScriptName() const;
    double size() const { return _size; }
    int weight() const { return _weight; }
    bool isBold() const { return _weight >= 600; }
    bool isItalic() const { return _italic; }

    Font withSize(double size) const;
    Font withFamily(std::string family) const;
    Font withWeight(int weight) const;
    Font withItalic(bool italic) const;
    Font withBold(bool bold) const { return withWeight(bold ? 700 : 400); }

    // The installed family that draws this font.
    std::string resolvedFamily() const;
    // Pango description of the resolved face, absolute size in points (the
    // caller frees it with pango_font_description_free).
    PangoFontDescription* newPangoDescription() const;

    // --- metrics (points)
    double ascender() const;
    double descender() const;     // negative
    double lineHeight() const;    // ascender − descender + leading
    double capHeight() const;
    double xHeight() const;

    // Width of a line of text with `characterSpacing` points added after every
    // character (the last one included, as text attributes apply it).
    double widthOfString(std::string_view utf8, double characterSpacing = 0) const;
    // Advance of every character (Unicode code point) of the text, spacing included.
    std::vector<double> advancesOfString(std::string_view utf8, double characterSpacing = 0) const;
    // The outline of the shaped text as one path, the left end of the
    // baseline at `baseline` (y down: glyphs extend to smaller y). Fill it with
    // the non-zero rule.
    BezierPath pathForString(std::string_view utf8, PointF baseline, double characterSpacing = 0) const;
    // The same text shown as text (glyphs of an embedded font, the way vector
    // files keep text small and searchable) with the current source of `cr`,
    // shaped and placed as pathForString places its outline.
    void showString(cairo_t* cr, std::string_view utf8, PointF baseline) const;
    // A string shaped once for showing many times: its glyphs, placed from the
    // left end of the baseline at (0, 0) as showString places them, all of
    // one face. No face when the string needs several (a fallback font) or a
    // glyph the face lacks: such a string is shown through showString.
    struct ShapedGlyph {
        unsigned long index = 0;
        double x = 0, y = 0;
    };
    struct ShapedString {
        std::shared_ptr<cairo_scaled_font_t> face;
        std::vector<ShapedGlyph> glyphs;
    };
    ShapedString shapeString(std::string_view utf8) const;
    // The outline of the first glyph of the text alone, its origin at (0, 0)
    // and y growing upward as font outlines come: callers turn it over (scale
    // 1, −1) where they place it on the y-down canvas. Empty for empty text and
    // for glyphs without ink (a space).
    BezierPath firstGlyphOutline(std::string_view utf8) const;

    friend bool operator==(const Font& a, const Font& b) {
        return a._family == b._family && a._size == b._size && a._weight == b._weight && a._italic == b._italic;
    }

private:
    friend struct ArchiveCodec<Font>;
    std::string _family;
    std::string _postScriptName;  // as given by withName; empty: derived from the family and traits
    double _size = 12;
    int _weight = 400;
    bool _italic = false;
};
