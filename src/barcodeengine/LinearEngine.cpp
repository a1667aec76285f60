#include "barcodeengine/LinearEngine.h"

#include "barcodeengine/BarcodeTypes.h"
#include "platform/DrawingContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// --- glyph cache
// The text operations ask for the outline and advance of one character at a
// time, many times per symbol; shaping each through Pango again would dominate
// the cost of drawing a barcode. Outlines are kept per font and character.
struct GlyphInfo {
    BezierPath outline;  // origin on the baseline at (0, 0), y down
    RectF bounds;        // of the outline
    double advance = 0;
    bool hasGlyph = false;
    Font::ShapedString shaped;  // for vector files, which show text as text
};

using GlyphRef = std::shared_ptr<const GlyphInfo>;

struct FontGlyphs {
    Font font;
    std::unordered_map<std::string, GlyphRef> glyphs;
};

// The one cache every drawing shares, on any thread: all access holds its
// lock, and an entry handed out stays alive with its holder even when the
// cache drops it.
class GlyphCache {
public:
    GlyphRef find(const Font& font, std::string_view character) {
        const std::lock_guard<std::mutex> lock(_mutex);
        FontGlyphs& glyphs = forFont(font);
        const std::string key(character);
        if (auto it = glyphs.glyphs.find(key); it != glyphs.glyphs.end()) return it->second;
        auto info = std::make_shared<GlyphInfo>();
        // Control characters have no visible glyph; Pango would draw a hex box.
        const auto first = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
        info->hasGlyph = !character.empty() && first >= 32 && first != 127;
        if (info->hasGlyph) {
            info->outline = font.pathForString(character, {0, 0});
            info->outline.setLineWidth(0);
            info->bounds = info->outline.bounds();
            info->advance = font.widthOfString(character);
            info->shaped = font.shapeString(character);
        }
        return glyphs.glyphs.emplace(key, std::move(info)).first->second;
    }

private:
    FontGlyphs& forFont(const Font& font) {
        if (_last && _last->font == font) return *_last;
        _last = nullptr;
        for (auto& entry : _fonts)
            if (entry->font == font) _last = entry.get();
        if (!_last) {
            if (_fonts.size() >= 32) _fonts.clear();  // fonts come and go; keep the cache bounded
            _fonts.push_back(std::make_unique<FontGlyphs>(FontGlyphs{font, {}}));
            _last = _fonts.back().get();
        }
        return *_last;
    }

    std::mutex _mutex;
    std::vector<std::unique_ptr<FontGlyphs>> _fonts;
    FontGlyphs* _last = nullptr;  // the font asked for last, most often asked again
};

GlyphCache gGlyphCache;

GlyphRef glyphInfo(const Font& font, std::string_view character) { return gGlyphCache.find(font, character); }

// Splits UTF-8 text into its characters (each one code point's bytes).
std::vector<std::string_view> utf8Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

Font currentFont(const EngineContext& e) { return e.barcode ? e.barcode->getFont() : Font::userFont(12); }
Colour currentColour(const EngineContext& e) { return e.barcode ? e.barcode->strokeColor() : Colour::black(); }

void fillInContext(const EngineContext& e, const BezierPath& path) {
    if (!e.context || path.isEmpty()) return;
    e.context->fill(path, currentColour(e), WindingRule::NonZero);
}

// While a symbol is drawn, its bars collect in one path and its glyph outlines
// in another, each filled once at the end: filling path by path costs far more
// than the shapes themselves. Bars never overlap one another and glyphs of one
// colour filled together look the same, so the picture does not change.
void fillGlyphs(EngineContext& e, const BezierPath& path) {
    if (e.glyphBatch) e.glyphBatch->appendPath(path);
    else fillInContext(e, path);
}

// PDF, PostScript and EPS files take the human-readable text as text (the
// font embedded once, each character a few bytes) instead of the outlines of
// its glyphs, which made each label's text hundreds of path coordinates to
// write and compress. Screens, bitmaps and recordings keep the outlines.
bool drawsTextAsText(const EngineContext& e) {
    if (!e.context || e.context->isRecording()) return false;
    const SurfaceKind kind = e.context->kind();
    return kind == SurfaceKind::PDF || kind == SurfaceKind::PostScript || kind == SurfaceKind::EPS;
}

// The characters of one face go out as one run of glyphs, shaped once per
// character and face: a vector file then holds one text object per symbol
// instead of one per character, each with its own state and clip.
void showTexts(const EngineContext& e, const std::vector<PlacedText>& texts) {
    if (!e.context || texts.empty()) return;
    const RGBA colour = e.context->drawingColour(currentColour(e)).rgba();
    e.context->paintWith([&](cairo_t* cr) {
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        cairo_scaled_font_t* face = nullptr;
        std::string utf8;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
        // Held until shown: another thread may drop them from the cache.
        std::vector<GlyphRef> held;
        auto showRun = [&] {
            if (!glyphs.empty()) {
                cairo_set_scaled_font(cr, face);
                cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                                       static_cast<int>(glyphs.size()), clusters.data(),
                                       static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
            }
            utf8.clear();
            glyphs.clear();
            clusters.clear();
            held.clear();
        };
        for (const PlacedText& t : texts) {
            const GlyphRef glyph = glyphInfo(t.font, t.text);
            const Font::ShapedString& shaped = glyph->shaped;
            if (!shaped.face || shaped.glyphs.empty()) {
                showRun();
                cairo_new_path(cr);
                t.font.showString(cr, t.text, t.baseline);
                continue;
            }
            if (shaped.face.get() != face) {
                showRun();
                face = shaped.face.get();
            }
            for (const Font::ShapedGlyph& g : shaped.glyphs)
                glyphs.push_back({g.index, t.baseline.x + g.x, t.baseline.y + g.y});
            held.push_back(glyph);
            utf8 += t.text;
            clusters.push_back({static_cast<int>(t.text.size()), static_cast<int>(shaped.glyphs.size())});
        }
        showRun();
    });
}

void showText(EngineContext& e, PlacedText text) {
    if (e.textBatch) e.textBatch->push_back(std::move(text));
    else showTexts(e, {std::move(text)});
}

// The width of the symbol without its quiet zones and the baseline of the text
// under the bars: the bottom edge of the symbol inside its quiet zone.
double symbolInnerWidth(const EngineContext& e, const TBarInfo& r) {
    return (r.BarRect.right - r.BarRect.left) - 2 * e.settings.spaceAroundBarcode * e.resolution;
}
double textBaseline(const EngineContext& e, const TBarInfo& r) {
    return r.pt.v + (r.BarRect.bottom - r.BarRect.top) - 2 * e.settings.spaceAroundBarcode * e.resolution;
}

struct LaidOutText {
    BezierPath path;
    double width = 0;  // sum of the advances of the characters that have a glyph
    int count = 0;     // characters
    std::vector<std::pair<std::string_view, double>> placed;  // each character with a glyph and its x
};

// Characters of the text placed from x with `gap` after each advance.
LaidOutText layOut(const Font& font, const std::vector<std::string_view>& chars, double x, double extra) {
    LaidOutText out;
    out.path.setLineWidth(0);
    for (auto ch : chars) {
        const GlyphRef glyph = glyphInfo(font, ch);
        const GlyphInfo& g = *glyph;
        if (!g.hasGlyph) continue;
        out.path.appendPath(g.outline.transformed(AffineTransform::translation(x, 0)));
        out.placed.emplace_back(ch, x);
        x += g.advance + extra;
    }
    return out;
}

// The laid-out text with its baseline moved down by `dy`: as text or as
// outlines, whichever the surface takes.
void drawLaidOut(EngineContext& e, const Font& font, LaidOutText& laid, double dy) {
    if (drawsTextAsText(e)) {
        for (const auto& [ch, x] : laid.placed) showText(e, {std::string(ch), {x, dy}, font});
        return;
    }
    laid.path.transform(AffineTransform::translation(0, dy));
    fillGlyphs(e, laid.path);
}

double textWidth(const Font& font, const std::vector<std::string_view>& chars) {
    double w = 0;
    for (auto ch : chars) w += glyphInfo(font, ch)->advance;
    return w;
}

}  // namespace

std::string hrtTextFromBytes(std::string_view bytes) {
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return std::string(bytes);
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// --- measuring helpers

int errorTextWidth(int type) {
    return static_cast<int>(Font::systemFont(9).widthOfString(barcodeErrorText(type)));
}

void setMeasuredRect(const EngineContext& engine, TBarInfo& record, short resolution, double width, double height) {
    const double q = engine.settings.spaceAroundBarcode * resolution;
    setShortRect(record.BarRect, -q, -q, width + q, height + q);
}

void sizeAsInvalid(const EngineContext& engine, TBarInfo& record, short resolution) {
    setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), resolution * record.barH);
}

// --- fill batches

FillBatches::FillBatches(EngineContext& engine) : _engine(engine), _owner(!engine.barBatch) {
    if (!_owner) return;
    _bars.setLineWidth(0);
    _glyphs.setLineWidth(0);
    _engine.barBatch = &_bars;
    _engine.glyphBatch = &_glyphs;
    _engine.textBatch = &_texts;
}

FillBatches::~FillBatches() {
    if (!_owner) return;
    _engine.barBatch = nullptr;
    _engine.glyphBatch = nullptr;
    _engine.textBatch = nullptr;
    fillInContext(_engine, _bars);
    fillInContext(_engine, _glyphs);
    showTexts(_engine, _texts);
}

// --- the shared drawer

double elementWidth(const BarElement& e, const TBarInfo& r) {
    if (e.charGap) return r.chargap;
    return e.modules * moduleWidth(r) + e.gain * moduleGain(r);
}

void drawPattern(EngineContext& engine, double position[2], const LinearPattern& pattern, const TBarInfo& record,
                 const BarExtentRule& extent) {
    FillBatches batches(engine);
    for (const BarElement& e : pattern) {
        const double w = elementWidth(e, record);
        const BarExtent x = extent(e, position[0]);
        if (!x.advance) continue;
        if (e.bar && x.bottom > x.top) drawBar(engine, x.top, position[1], x.bottom, position[1], w);
        position[1] += w;
    }
}

bool textAboveBars(const EngineContext& engine) {
    return engine.integerDefault("Code_128_HRT_above").value_or(0) != 0;
}

// --- text metrics and layout

void computeHRTMetrics(EngineContext& engine, TBarInfo& record, short /*resolution*/) {
    std::string text = hrtTextFromBytes(record.shortData());
    if (text.empty()) text.push_back('0');  // (not `= "0"`: GCC 12 warns falsely about that assignment)
    // A text showing an application identifier in brackets ("(01)") is
    // measured with a bracket, which reaches higher and lower than the digits.
    else if (barTypeHas(record.type, BarAbility::BracketedAI)) text += "(";
    const Font font = record.font ? *record.font : Font::userFont(12);
    double top = 0, bottom = 0;
    bool any = false;
    if (engine.barcode) {
        // Character i is left out when byte i of the text's UTF-8 form is a
        // control or non-ASCII byte (i counting UTF-16 units, as the text
        // system counts characters).
        std::size_t index = 0;
        for (auto ch : utf8Characters(text)) {
            const auto byte = static_cast<unsigned char>(index < text.size() ? text[index] : 0);
            const auto lead = static_cast<unsigned char>(ch[0]);
            index += lead >= 0xF0 ? 2 : 1;
            if (byte < 32 || byte >= 128) continue;
            const GlyphRef glyph = glyphInfo(font, ch);
            const GlyphInfo& g = *glyph;
            if (!g.hasGlyph || g.outline.isEmpty()) continue;
            const RectF& b = g.bounds;
            if (b.isEmpty() && b.height <= 0) continue;
            top = any ? std::min(top, b.minY()) : b.minY();
            bottom = any ? std::max(bottom, b.maxY()) : b.maxY();
            any = true;
        }
    }
    const double h = any ? bottom - top : 0;
    record.TextHeight = h / 72;
    engine.hrtHeight = h / 72;
    engine.hrtLineHeight = (h + 2) / 72;
}

void drawHRT(EngineContext& engine, const TBarInfo& record, std::string_view text) {
    if (record.textAlign == 3) {
        drawHRTJustified(engine, record, text);
        return;
    }
    const std::string decoded = hrtTextFromBytes(text);
    const auto chars = utf8Characters(decoded);
    const Font font = currentFont(engine);
    const double k = engine.barcode ? engine.barcode->characterSpacing() : 0;
    const double W = symbolInnerWidth(engine, record);
    const double w = textWidth(font, chars) + k * static_cast<double>(chars.size());
    double x = record.pt.h;
    if (record.textAlign == 1) x += W - w + k;
    else if (record.textAlign == 2) x += (W - w + k) / 2;
    if (!engine.barcode) return;  // no text system: no outlines
    LaidOutText laid = layOut(font, chars, x, k);
    drawLaidOut(engine, font, laid, textBaseline(engine, record));
}

float drawHRTJustifiedWithGap(EngineContext& engine, const TBarInfo& record, std::string_view text, float gap) {
    const std::string decoded = hrtTextFromBytes(text);
    const auto chars = utf8Characters(decoded);
    const Font font = currentFont(engine);
    if (gap == 0 && chars.size() > 1)
        gap = static_cast<float>((symbolInnerWidth(engine, record) - textWidth(font, chars)) / double(chars.size() - 1));
    if (!engine.barcode) return gap;
    LaidOutText laid = layOut(font, chars, record.pt.h, chars.size() > 1 ? gap : 0);
    // The lowest point of the outlines, descenders included, rests on the
    // line that drawHRT uses as baseline.
    const float line = static_cast<float>(textBaseline(engine, record));
    const double lowest = laid.path.isEmpty() ? 0 : laid.path.bounds().maxY();
    drawLaidOut(engine, font, laid, line - lowest);
    return gap;
}

float drawHRTJustified(EngineContext& engine, const TBarInfo& record, std::string_view text) {
    const std::string decoded = hrtTextFromBytes(text);
    const auto chars = utf8Characters(decoded);
    const Font font = currentFont(engine);
    float gap = 0;
    if (chars.size() > 1)
        gap = static_cast<float>((symbolInnerWidth(engine, record) - textWidth(font, chars)) / double(chars.size() - 1));
    if (!engine.barcode) return gap;
    LaidOutText laid = layOut(font, chars, record.pt.h, gap);
    drawLaidOut(engine, font, laid, textBaseline(engine, record));
    return gap;
}

std::optional<BezierPath> glyphPathForString(const EngineContext& engine, std::string_view text, const Font* font) {
    if (text.empty() || !engine.barcode) return std::nullopt;
    const Font f = font ? *font : Font::userFont(12);
    const auto chars = utf8Characters(text);
    const GlyphRef glyph = glyphInfo(f, chars.front());
    if (!glyph->hasGlyph) return std::nullopt;
    return glyph->outline;
}

// --- primitives

void drawBar(EngineContext& engine, double y1, double x1, double y2, double x2, double w) {
    BezierPath path;
    path.moveTo({x1, y1});
    path.lineTo({x2, y2});
    if (w > 0) {
        path.lineTo({x2 + w, y2});
        path.lineTo({x1 + w, y1});
    } else {
        path.lineTo({x2, y2 - w});
        path.lineTo({x1, y1 - w});
    }
    path.closePath();
    if (engine.barBatch) engine.barBatch->appendPath(path);
    else fillInContext(engine, path);
}

void drawShortRect(EngineContext& engine, const Rect& r, bool fill, float lineWidth) {
    if (!engine.context) return;
    BezierPath path = BezierPath::rect(RectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
    if (fill) {
        fillInContext(engine, path);
    } else {
        path.setLineWidth(lineWidth);
        engine.context->stroke(path, currentColour(engine));
    }
}

void drawStringAsGlyphs(EngineContext& engine, std::string_view text, const Font& font, double x, double y) {
    auto outline = glyphPathForString(engine, text, &font);
    if (!outline) return;
    if (drawsTextAsText(engine)) {
        // The first character, as the outline is.
        showText(engine, {std::string(utf8Characters(text).front()), {x, y}, font});
        return;
    }
    outline->transform(AffineTransform::translation(x, y));
    if (!engine.context) return;
    if (engine.glyphBatch) return engine.glyphBatch->appendPath(*outline);
    engine.context->save();
    fillInContext(engine, *outline);
    engine.context->restore();
}

void drawBarcodeCharInFont(EngineContext& engine, const Font& font, unsigned char c, double v, double h) {
    const std::string s = hrtTextFromBytes(std::string_view(reinterpret_cast<const char*>(&c), 1));
    drawStringAsGlyphs(engine, s, font, h, v);
}

void drawBarcodeChar(EngineContext& engine, unsigned char c, double v, double h) {
    drawBarcodeCharInFont(engine, currentFont(engine), c, v, h);
}

void drawPStringAtPoint(EngineContext& engine, const Font& font, const Str255 text, Point at) {
    if (!engine.context || !text[0]) return;
    const std::string s = hrtTextFromBytes(pStringView(text));
    cairo_t* cr = engine.context->cairo();
    if (!cr) return;
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr), &g_object_unref);
    // Points are the unit of the context: 72 units per inch for Pango too.
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72);
    pango_layout_context_changed(layout.get());
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        font.newPangoDescription(), &pango_font_description_free);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), s.c_str(), static_cast<int>(s.size()));
    const double baseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const Colour colour = engine.context->drawingColour(currentColour(engine));
    const RGBA rgba = colour.rgba();
    cairo_save(cr);
    cairo_set_source_rgba(cr, rgba.r, rgba.g, rgba.b, rgba.a);
    cairo_move_to(cr, at.h, at.v - baseline);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    engine.context->noteText(s, RectF(at.h, at.v - baseline, logical.width / double(PANGO_SCALE),
                                      logical.height / double(PANGO_SCALE)),
                             currentColour(engine));
}

float sizeOfStringInFont(std::string_view text, const Font* font) {
    if (text.empty()) return 0;
    return static_cast<float>((font ? *font : Font::userFont(12)).widthOfString(text));
}

double pStringWidthInFont(const Str255 text, const Font& font) {
    std::string_view s = pStringView(text);
    s = s.substr(0, s.find('\0'));
    if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return 0;
    return font.widthOfString(s);
}

double charSizeInFont(unsigned char c, const Font& font) {
    const std::string s = hrtTextFromBytes(std::string_view(reinterpret_cast<const char*>(&c), 1));
    return glyphInfo(font, s)->advance;
}

namespace {

std::int16_t shortCoordinate(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::trunc(v), double(INT16_MIN), double(INT16_MAX)));
}

}  // namespace

void setShortRect(Rect& r, double left, double top, double right, double bottom) {
    r.left = shortCoordinate(left);
    r.top = shortCoordinate(top);
    r.right = shortCoordinate(right);
    r.bottom = shortCoordinate(bottom);
}

void insetShortRect(Rect& r, int dh, int dv) {
    r.top = static_cast<std::int16_t>(r.top + dv);
    r.left = static_cast<std::int16_t>(r.left + dh);
    r.bottom = static_cast<std::int16_t>(r.bottom - dv);
    r.right = static_cast<std::int16_t>(r.right - dh);
}

void offsetShortRect(Rect& r, int dh, int dv) {
    r.top = static_cast<std::int16_t>(r.top + dv);
    r.left = static_cast<std::int16_t>(r.left + dh);
    r.bottom = static_cast<std::int16_t>(r.bottom + dv);
    r.right = static_cast<std::int16_t>(r.right + dh);
}

// --- the barcode object's side

void convertToDrawingUnits(TBarInfo& r, bool convertWidthAdjust) {
    constexpr double k = 72.0 / 1000.0;  // points per thousandth of an inch
    r.chargap = ((r.chargap - 1) * 0.5 + 1) * r.barW * k;
    r.barW = (r.barW + r.widthAdjust) * k;
    r.spaceW = (r.spaceW - r.widthAdjust) * k;
    if (convertWidthAdjust) r.widthAdjust *= k;
}

TBarInfo defaultBarcodeRecord(int type, std::string_view data, const Font& font) {
    TBarInfo r;
    r.setData(data);
    r.type = static_cast<std::int16_t>(type);
    r.barH = 1;
    r.barW = 14;
    r.spaceW = 14;
    r.widthAdjust = -2;
    r.chargap = 1;
    r.HRT = r.sSymbol = r.eSymbol = r.printChChar = r.CheckSymb = 1;
    r.change = 1;
    r.attachment = 1;
    r.isbnFormat = 4;
    r.pdf417values = 0x23;
    r.textAlign = 2;
    r.font = std::make_shared<const Font>(font);
    r.TextHeight = font.size();
    return r;
}
