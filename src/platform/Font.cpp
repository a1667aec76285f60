/*
 * Turns a font's family, size, weight and slant into Pango and Cairo measurements, drawings and
 * outlines, and stores fonts in archives. A Font is a plain value; the work starts when it is
 * measured or drawn: the family is resolved to an installed one, a Pango description is built from
 * it, and the text is shaped as a one-line layout. Those layouts share one process-wide Pango
 * context, so the methods that use it hold one recursive mutex. Resolved families and metrics are
 * cached under the same lock.
 */
#include "platform/Font.h"

#include "platform/PangoSupport.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// --- shared Pango context

std::recursive_mutex& sharedPangoMutex() {
    // Recursive because locked methods call each other: widthOfString with spacing holds the lock
    // while advancesOfString takes it again, and resolvedFamily takes it once more further down. A
    // plain mutex would deadlock there.
    static std::recursive_mutex mutex;
    return mutex;
}

// Built on the first call and kept for the life of the process. This function does not take the
// lock itself, so a caller holds sharedPangoMutex before using the context or a layout made from
// it.
PangoContext* sharedPangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        // At 72 dots per inch one point is one device unit, so a Pango length divided by
        // PANGO_SCALE is a length in points in all the code below.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        PangoContext* ctx = pango_font_map_create_context(map);
        g_object_unref(map);  // the context keeps it
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinting would fit shapes and advances to the pixel grid. With it off, and with glyph
        // positions left unrounded below, widths follow the font size instead of jumping by whole
        // pixels.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(ctx, 72);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        // A fixed language keeps shaping and the choice of fallback fonts from following the
        // user's locale.
        pango_context_set_language(ctx, pango_language_from_string("en"));
        return ctx;
    }();
    return context;
}

// Coordinates pass through unchanged, so y grows downward as in Cairo. A failed copy gives an
// empty path.
BezierPath pathFromCairo(cairo_t* cr) {
    BezierPath path;
    cairo_path_t* cp = cairo_copy_path(cr);
    if (!cp) return path;
    // A move that nothing is drawn from (the pen placed before the glyphs) is dropped.
    std::optional<PointF> pendingMove;
    // Writes the held move just before the first segment that needs it, then forgets it so that it
    // is written once. A later move overwrites an unused one, and the move Cairo puts after each
    // closed contour is dropped in the same way when nothing follows it.
    auto flush = [&] {
        if (pendingMove) path.moveTo(*pendingMove);
        pendingMove.reset();
    };
    if (cp->status == CAIRO_STATUS_SUCCESS) {
        // Each element is a header followed by its points, and the length counts both: 2 entries
        // for a line, 4 for a curve. The points therefore start at d[1].
        for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
            const cairo_path_data_t* d = &cp->data[i];
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO: pendingMove = PointF{d[1].point.x, d[1].point.y}; break;
            case CAIRO_PATH_LINE_TO:
                flush();
                path.lineTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CURVE_TO:
                flush();
                // Cairo stores the two control points first and the end point last, while curveTo
                // takes the end point first.
                path.curveTo({d[3].point.x, d[3].point.y}, {d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                flush();
                path.closePath();
                break;
            }
        }
    }
    cairo_path_destroy(cp);
    return path;
}

GObjectPtr<PangoLayout> newSharedLayout() { return GObjectPtr<PangoLayout>(pango_layout_new(sharedPangoContext())); }

namespace {

// Makes the key by which names are compared: "Times-Roman", "times roman" and "Times_Roman" all
// become "timesroman". The cast to unsigned char matters because std::tolower is undefined for a
// negative char, which a UTF-8 byte can be.
std::string lowerNoSpace(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Installed families, keyed by their name in lower case without spaces.
const std::map<std::string, std::string>& installedFamilies() {
    // The list is read once, so a family installed while the program runs is not found until it
    // starts again. Callers hold the Pango lock.
    static const std::map<std::string, std::string> families = [] {
        std::map<std::string, std::string> m;
        PangoFontFamily** list = nullptr;
        int n = 0;
        pango_font_map_list_families(pango_context_get_font_map(sharedPangoContext()), &list, &n);
        for (int i = 0; i < n; ++i) {
            std::string name = pango_font_family_get_name(list[i]);
            // When two families reduce to the same key, emplace keeps the first.
            m.emplace(lowerNoSpace(name), name);
        }
        // Only the array is freed; the families in it belong to the font map.
        g_free(list);
        return m;
    }();
    return families;
}

// Gives the family in the system's own spelling, or an empty string when it is not installed,
// which callers use as the signal to try the next choice.
std::string installedName(std::string_view family) {
    auto it = installedFamilies().find(lowerNoSpace(family));
    return it == installedFamilies().end() ? std::string() : it->second;
}

// Families that documents name but this machine rarely has, with the
// metric-compatible face that stands in for them.
struct Substitute {
    const char* family;
    const char* standIn;
};
constexpr Substitute kSubstitutes[] = {
    // family               stand-in
    {"Helvetica", "Liberation Sans"},
    {"Helvetica Neue", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Lucida Grande", "Liberation Sans"},
    {"Geneva", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"},
    {"Times Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Monaco", "Liberation Mono"},
    {"Menlo", "DejaVu Sans Mono"},
    {"OCR-B", "DejaVu Sans Mono"},
};

// PostScript base names of the standard faces.
struct StandardFace {
    // The table is read both ways: withName goes from a face name to family and style,
    // postScriptName from family and style to a face name. Both index the four names as regular,
    // bold, italic, bold italic, so bit 0 means bold and bit 1 means italic.
    const char* family;
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
};
constexpr StandardFace kStandardFaces[] = {
    // family        regular        bold              italic               bold italic
    {"Helvetica", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Courier", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
    {"Arial", "ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"},
    {"Times New Roman", "TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT",
     "TimesNewRomanPS-BoldItalicMT"},
    {"Courier New", "CourierNewPSMT", "CourierNewPS-BoldMT", "CourierNewPS-ItalicMT", "CourierNewPS-BoldItalicMT"},
};

// The order of the tests matters: "ExtraBold" and "SemiBold" both contain "bold", so they are
// tested before it, or they would come out as 700 instead of 800 and 600. An empty or unknown
// style gives 400.
int weightFromStyle(std::string_view style) {
    std::string s = lowerNoSpace(style);
    if (s.find("black") != std::string::npos || s.find("heavy") != std::string::npos) return 900;
    if (s.find("extrabold") != std::string::npos || s.find("ultrabold") != std::string::npos) return 800;
    if (s.find("semibold") != std::string::npos || s.find("demi") != std::string::npos) return 600;
    if (s.find("bold") != std::string::npos) return 700;
    if (s.find("medium") != std::string::npos) return 500;
    if (s.find("light") != std::string::npos || s.find("thin") != std::string::npos) return 300;
    return 400;
}

bool italicFromStyle(std::string_view style) {
    std::string s = lowerNoSpace(style);
    return s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos;
}

// "HelveticaNeue" → "Helvetica Neue".
std::string splitCamel(std::string_view s) {
    // A space goes in only where a capital follows a small letter, so a run of capitals such as
    // "OCRB" stays whole.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(s[i - 1])))
            out += ' ';
        out += c;
    }
    return out;
}

// The family here is the resolved one, so two fonts that fall back to the same installed family
// share an entry. The size is never NaN, because Font replaces such sizes; a NaN would break the
// ordering the map relies on.
struct FontKey {
    std::string family;
    double size;
    int weight;
    bool italic;
    bool operator<(const FontKey& o) const {
        return std::tie(family, size, weight, italic) < std::tie(o.family, o.size, o.weight, o.italic);
    }
};

// All in points. The descender is negative, since it lies below the baseline.
struct Metrics {
    double ascender = 0, descender = 0, lineHeight = 0, capHeight = 0, xHeight = 0;
};

GObjectPtr<PangoLayout> lineLayout(const Font& font, std::string_view text, bool noLigatures) {
    auto layout = newSharedLayout();
    FontDescriptionPtr desc(font.newPangoDescription());
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    if (noLigatures) {
        // Spaced text keeps one glyph per character.
        AttrListPtr attrs(pango_attr_list_new());
        // The list takes over the new attribute, and the layout keeps its own reference to the
        // list, so only the list is released here.
        pango_attr_list_insert(attrs.get(), pango_attr_font_features_new("liga=0, clig=0, dlig=0"));
        pango_layout_set_attributes(layout.get(), attrs.get());
    }
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

// Top of the ink of `text` above the baseline, in points.
double inkHeight(const Font& font, const char* text) {
    auto layout = lineLayout(font, text, false);
    PangoRectangle ink;
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    // Both the baseline and the ink top are measured down from the top of the layout: a baseline
    // at 10 points and ink starting at 3 give a height of 7. The baseline is a double, so the
    // division below keeps the fraction.
    double baseline = pango_layout_get_baseline(layout.get());
    return (baseline - ink.y) / PANGO_SCALE;
}

const Metrics& metricsOf(const Font& font) {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    static std::map<FontKey, Metrics> cache;
    FontKey key{font.resolvedFamily(), font.size(), font.weight(), font.isItalic()};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Metrics m;
    FontDescriptionPtr desc(font.newPangoDescription());
    PangoFontMetrics* fm = pango_context_get_metrics(sharedPangoContext(), desc.get(), nullptr);
    m.ascender = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
    // Pango reports the descent as a positive number; it is stored negated. With an ascent of 11
    // and a descent of 3 the descender is -3, and the fallback line height is 11 - (-3) = 14.
    m.descender = -pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
    double height = pango_font_metrics_get_height(fm) / double(PANGO_SCALE);
    m.lineHeight = height > 0 ? height : m.ascender - m.descender;
    pango_font_metrics_unref(fm);
    // Pango's font metrics have no cap height or x-height, so both are measured from the ink of a
    // letter.
    m.capHeight = inkHeight(font, "H");
    m.xHeight = inkHeight(font, "x");
    if (cache.size() > 512) cache.clear();
    return cache.emplace(key, m).first->second;
}

// Counts the bytes that do not have the form 10xxxxxx, since those only continue a UTF-8
// character: "é" is two bytes and counts once.
std::size_t codePointCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

Font::Font() : _family("Helvetica") {}

Font::Font(std::string family, double size, int weight, bool italic)
    : _family(std::move(family)), _size(size), _weight(std::clamp(weight, 100, 1000)), _italic(italic) {
    // Written as !(size > 0) so that NaN, for which every comparison is false, is caught along
    // with zero and negative sizes. Such a size becomes 12, and an infinite one does too.
    if (!(_size > 0) || !std::isfinite(_size)) _size = 12;
    if (_family.empty()) _family = "Helvetica";
}

// Tries the fixed table first, then the installed fonts, and last takes the name apart. The name
// asked for is kept in the result in each case, so postScriptName gives it back even when the face
// is not installed.
Font Font::withName(std::string_view name, double size) {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    // The standard faces by their exact names.
    for (const auto& f : kStandardFaces) {
        const char* names[4] = {f.regular, f.bold, f.italic, f.boldItalic};
        for (int i = 0; i < 4; ++i)
            if (name == names[i]) {
                // Index 3, for example, has bit 0 set and is at least 2, so it gives weight 700
                // and italic.
                Font font(f.family, size, (i & 1) ? 700 : 400, i >= 2);
                font._postScriptName = std::string(name);
                return font;
            }
    }
    // An installed face with that PostScript name.
    std::string psName(name);
    if (FcPattern* pat = FcPatternCreate()) {
        FcPatternAddString(pat, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(psName.c_str()));
        // Only the properties listed here are present in the returned patterns; of several
        // matching fonts the first is used.
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pat, os);
        std::optional<Font> found;
        if (set && set->nfont > 0) {
            FcChar8* fam = nullptr;
            // These values stand when the pattern holds no plain integer for the property.
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &fam);
            FcPatternGetInteger(set->fonts[0], FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(set->fonts[0], FC_SLANT, 0, &slant);
            if (fam) {
                // The family string belongs to the font set, so it is copied into the Font before
                // the set is destroyed below. Fontconfig has its own weight scale, on which bold
                // is 200; the conversion turns that into 700. Oblique counts as italic.
                found = Font(reinterpret_cast<const char*>(fam), size,
                             static_cast<int>(FcWeightToOpenType(weight)), slant != FC_SLANT_ROMAN);
                found->_postScriptName = psName;
            }
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        if (found) return *found;
    }
    // "Family-Style" with the usual vendor suffixes.
    std::string_view base = name, style;
    if (auto dash = name.find('-'); dash != std::string_view::npos) {
        base = name.substr(0, dash);
        style = name.substr(dash + 1);
    }
    std::string b(base);
    // "PSMT" comes before "MT", which it ends with: "TimesNewRomanPSMT" loses the whole suffix,
    // where "MT" first would leave "TimesNewRomanPS". The length test keeps a name that is nothing
    // but a suffix from becoming empty.
    for (const char* suffix : {"PSMT", "MT", "PS"})
        if (b.size() > std::strlen(suffix) && b.ends_with(suffix)) {
            b.resize(b.size() - std::strlen(suffix));
            break;
        }
    std::string family = installedName(b);
    // The split name is a guess at the spelling; since later lookups ignore spaces, a space too
    // many does no harm there.
    if (family.empty()) family = splitCamel(b);
    Font font(family, size, weightFromStyle(style), italicFromStyle(style));
    font._postScriptName = psName;
    return font;
}

Font Font::userFont(double size) { return Font("Helvetica", size); }
Font Font::systemFont(double size) { return Font("Helvetica", size); }

// A name kept by withName or decode wins. Otherwise it is derived from the style: bold italic is
// index 3, which gives "Helvetica-BoldOblique" from the table, or "DejaVuSans-BoldItalic" for a
// family outside it.
std::string Font::postScriptName() const {
    if (!_postScriptName.empty()) return _postScriptName;
    int index = (isBold() ? 1 : 0) + (_italic ? 2 : 0);
    for (const auto& f : kStandardFaces)
        if (lowerNoSpace(f.family) == lowerNoSpace(_family)) {
            const char* names[4] = {f.regular, f.bold, f.italic, f.boldItalic};
            return names[index];
        }
    std::string base;
    for (char c : _family)
        if (c != ' ') base += c;
    static const char* styles[4] = {"", "-Bold", "-Italic", "-BoldItalic"};
    return base + styles[index];
}

Font Font::withSize(double size) const {
    Font f = *this;
    // An unusable size leaves the old one in place. The copy keeps the stored PostScript name,
    // since another size is still the same face.
    f._size = size > 0 && std::isfinite(size) ? size : _size;
    return f;
}

Font Font::withFamily(std::string family) const {
    // Built through the constructor so that the stored PostScript name is left behind; it would
    // name the old face. withWeight and withItalic do the same.
    Font f(std::move(family), _size, _weight, _italic);
    return f;
}

Font Font::withWeight(int weight) const {
    Font f(_family, _size, weight, _italic);
    return f;
}

Font Font::withItalic(bool italic) const {
    Font f(_family, _size, _weight, italic);
    return f;
}

std::string Font::resolvedFamily() const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    static std::map<std::string, std::string> cache;
    auto it = cache.find(_family);
    if (it != cache.end()) return it->second;
    std::string resolved = installedName(_family);
    if (resolved.empty()) {
        for (const auto& s : kSubstitutes)
            if (lowerNoSpace(s.family) == lowerNoSpace(_family)) {
                resolved = installedName(s.standIn);
                break;
            }
    }
    if (resolved.empty()) resolved = installedName("DejaVu Sans");
    if (resolved.empty()) resolved = _family;  // let fontconfig choose
    cache.emplace(_family, resolved);
    return resolved;
}

// The caller owns the description and frees it.
PangoFontDescription* Font::newPangoDescription() const {
    PangoFontDescription* d = pango_font_description_new();
    std::string family = resolvedFamily();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(_weight));
    pango_font_description_set_style(d, _italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units and is not scaled by the resolution: 12 points are
    // passed as 12 * 1024 = 12288.
    pango_font_description_set_absolute_size(d, _size * PANGO_SCALE);
    return d;
}

double Font::ascender() const { return metricsOf(*this).ascender; }
double Font::descender() const { return metricsOf(*this).descender; }
double Font::lineHeight() const { return metricsOf(*this).lineHeight; }
double Font::capHeight() const { return metricsOf(*this).capHeight; }
double Font::xHeight() const { return metricsOf(*this).xHeight; }

// Gives one advance per code point, in text order even where runs are laid out in another order,
// because each width is filed by its character's byte offset.
std::vector<double> Font::advancesOfString(std::string_view text, double spacing) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    std::size_t count = codePointCount(text);
    std::vector<double> advances(count, 0.0);
    if (text.empty()) return advances;
    auto layout = lineLayout(*this, text, spacing != 0);
    // Byte offset of each character → its index.
    std::vector<int> indexOfByte(text.size() + 1, -1);
    // For "aéb" the table reads 0, 1, 1, 2 and then -1 for the extra end slot: both bytes of "é"
    // lead to the same index.
    int idx = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++idx;
        indexOfByte[i] = idx;
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    const char* base = pango_layout_get_text(layout.get());
    for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        int chars = run->item->num_chars;
        std::vector<int> widths(static_cast<std::size_t>(chars));
        pango_glyph_item_get_logical_widths(run, base, widths.data());
        const char* p = base + run->item->offset;
        for (int c = 0; c < chars; ++c) {
            std::size_t byte = static_cast<std::size_t>(p - base);
            // The range checks leave out a character whose offset does not fit the original text,
            // rather than write outside the vector.
            int i = byte < text.size() ? indexOfByte[byte] : -1;
            if (i >= 0 && static_cast<std::size_t>(i) < count) advances[static_cast<std::size_t>(i)] += widths[static_cast<std::size_t>(c)] / double(PANGO_SCALE);
            p = g_utf8_next_char(p);
        }
    }
    // The last character gets the spacing too, so three characters at a spacing of 2 are 6 points
    // wider in widthOfString.
    for (double& a : advances) a += spacing;
    return advances;
}

double Font::widthOfString(std::string_view text, double spacing) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    if (text.empty()) return 0;
    if (spacing == 0) {
        auto layout = lineLayout(*this, text, false);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return logical.width / double(PANGO_SCALE);
    }
    double w = 0;
    for (double a : advancesOfString(text, spacing)) w += a;
    return w;
}

// Paints with the source already set on cr. Empty text or a null cr draws nothing.
void Font::showString(cairo_t* cr, std::string_view text, PointF baseline) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    if (text.empty() || !cr) return;
    auto layout = lineLayout(*this, text, false);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line) return;
    // A line is shown with the left end of its baseline at the current point.
    cairo_move_to(cr, baseline.x, baseline.y);
    pango_cairo_show_layout_line(cr, line);
}

// Gives glyph numbers and positions for text that one face can show, with x starting at 0 and y at
// the baseline. If a fallback font is needed for part of the text, or a glyph is missing, the
// result is empty rather than partial.
Font::ShapedString Font::shapeString(std::string_view text) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    ShapedString shaped;
    if (text.empty()) return shaped;
    auto layout = lineLayout(*this, text, false);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line) return shaped;
    cairo_scaled_font_t* face = nullptr;
    double x = 0;
    for (GSList* r = line->runs; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        cairo_scaled_font_t* runFace = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
        if (!runFace || (face && runFace != face)) return {};
        face = runFace;
        for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[g];
            if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return {};
            // An empty glyph draws nothing but still moves the pen by its width below.
            if (info.glyph != PANGO_GLYPH_EMPTY)
                shaped.glyphs.push_back({info.glyph, x + info.geometry.x_offset / double(PANGO_SCALE),
                                         info.geometry.y_offset / double(PANGO_SCALE)});
            x += info.geometry.width / double(PANGO_SCALE);
        }
    }
    if (!face) return {};
    // The face is borrowed from Pango's font, so the result takes its own reference, released when
    // the last copy goes.
    shaped.face = std::shared_ptr<cairo_scaled_font_t>(cairo_scaled_font_reference(face), &cairo_scaled_font_destroy);
    return shaped;
}

BezierPath Font::pathForString(std::string_view text, PointF baseline, double spacing) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    BezierPath path;
    if (text.empty()) return path;
    auto layout = lineLayout(*this, text, spacing != 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line) return path;
    // Nothing is painted on this surface; it exists because a Cairo context, which collects the
    // outlines, needs a target.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    const char* base = pango_layout_get_text(layout.get());
    double x = baseline.x;
    for (GSList* r = line->runs; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        // The line is read-only and shared with the layout, so the widths are changed on a copy.
        PangoGlyphString* glyphs = pango_glyph_string_copy(run->glyphs);
        if (spacing != 0) {
            // Spacing after every character: added to the last glyph of each
            // cluster, once per character in the cluster.
            int n = glyphs->num_glyphs;
            for (int g = 0; g < n; ++g) {
                bool lastOfCluster = g + 1 == n || glyphs->glyphs[g + 1].attr.is_cluster_start;
                if (!lastOfCluster) continue;
                int start = glyphs->log_clusters[g];
                int end = run->item->length;
                for (int k = g + 1; k < n; ++k)
                    if (glyphs->log_clusters[k] != start) {
                        end = std::max(start, glyphs->log_clusters[k]);
                        break;
                    }
                // Right-to-left runs list clusters backwards; count the chars of this one.
                if (end <= start) end = run->item->length;
                const char* s = base + run->item->offset + start;
                long chars = g_utf8_strlen(s, end - start);
                // Rounded once per cluster to whole Pango units: a spacing of 1.5 for two
                // characters adds 1.5 * 2 * 1024 = 3072.
                glyphs->glyphs[g].geometry.width += static_cast<int>(std::lround(spacing * chars * PANGO_SCALE));
            }
        }
        cairo_move_to(cr.get(), x, baseline.y);
        pango_cairo_glyph_string_path(cr.get(), run->item->analysis.font, glyphs);
        PangoRectangle logical;
        // Measured after the widths were changed, so the next run starts beyond the added spacing
        // as well.
        pango_glyph_string_extents(glyphs, run->item->analysis.font, nullptr, &logical);
        x += logical.width / double(PANGO_SCALE);
        pango_glyph_string_free(glyphs);
    }
    return pathFromCairo(cr.get());
}

// The outline sits at the origin with the baseline at y = 0. Text without a visible first glyph,
// such as a space, gives an empty path.
BezierPath Font::firstGlyphOutline(std::string_view text) const {
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    if (text.empty()) return {};
    auto layout = lineLayout(*this, text, false);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line || !line->runs) return {};
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    if (!run->glyphs || run->glyphs->num_glyphs == 0) return {};
    // The first glyph in logical order (a right-to-left run lists it last).
    int index = run->item->analysis.level % 2 ? run->glyphs->num_glyphs - 1 : 0;
    PangoGlyphString* one = pango_glyph_string_new();
    pango_glyph_string_set_size(one, 1);
    one->glyphs[0] = run->glyphs->glyphs[index];
    // Shaping may have shifted the glyph sideways; clearing that puts the outline at its own
    // origin.
    one->glyphs[0].geometry.x_offset = 0;
    one->log_clusters[0] = 0;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    cairo_move_to(cr.get(), 0, 0);
    pango_cairo_glyph_string_path(cr.get(), run->item->analysis.font, one);
    pango_glyph_string_free(one);
    // Turned over: font outlines have y growing upward.
    BezierPath path = pathFromCairo(cr.get()).transformed(AffineTransform::scaling(1, -1));
    // A lone move (a glyph without ink) is no outline.
    bool inked = false;
    for (const auto& e : path.elements())
        if (e.type == PathElementType::LineTo || e.type == PathElementType::CurveTo) inked = true;
    return inked ? path : BezierPath();
}

void ArchiveCodec<Font>::encode(const Font& f, ArchiveWriter& w) {
    w.set("family", f.family());
    w.set("postScriptName", f.postScriptName());
    w.set("size", f.size());
    w.set("weight", static_cast<std::int64_t>(f.weight()));
    w.set("italic", f.isItalic());
}

// Family and size are read without a default, the other fields with one. The range checks come
// before the weight is narrowed to int and before the constructor, which would quietly replace a
// bad size by 12 instead of refusing it.
std::optional<Font> ArchiveCodec<Font>::decode(ArchiveReader& r) {
    std::string family = r.string("family");
    std::string psName = r.string("postScriptName", "");
    double size = r.real("size");
    std::int64_t weight = r.integer("weight", 400);
    bool italic = r.boolean("italic", false);
    if (!r.ok()) return std::nullopt;
    // Sizes beyond a sheet of paper are no font a document can mean.
    if (!(size > 0) || !(size <= 10000)) return r.fail("Font size out of range");
    // Weights from 1 to 99 are accepted here and then raised to 100 by the constructor.
    if (weight < 1 || weight > 1000) return r.fail("Font weight out of range");
    if (family.empty() || family.size() > 256 || psName.size() > 256) return r.fail("Font name out of range");
    Font f(family, size, static_cast<int>(weight), italic);
    // At this point f has no stored name, so postScriptName gives the derived one. Encode writes
    // that name even when nothing was stored; if the two agree, the field stays empty, as it was
    // before encoding. Only a name that differs is kept.
    f._postScriptName = psName == f.postScriptName() ? std::string() : psName;
    return f;
}
