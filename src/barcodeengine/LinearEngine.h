#pragma once
// The procedural linear barcode engine: it turns a barcode record into filled
// vector paths in a drawing context — bars as filled quadrilaterals, the
// human-readable text (HRT) as filled glyph outlines.
//
// Each linear symbology contributes a measure operation and a draw operation
// (the dispatch table and the draw entry that uses it are in
// symbologies1d/LinearDispatch.h); this module supplies what they share with
// each other and with the 2-D and DataBar drawers: the context one measure or
// draw carries (EngineContext), the bar and rectangle primitives, the glyph text primitives, the HRT
// layout and the small rectangle routines.
//
// Coordinates: points with y growing downward (Cairo's own orientation), so a
// bar's top has the smaller y and glyph outlines are placed on their baseline
// without any turning over. Positions given as a pair of doubles are ordered
// vertical, then horizontal, as a Point is.
//
// The engine keeps no state between calls: each measure or draw carries its
// own EngineContext, and the one shared cache (glyph outlines) is locked.

#include "barcodeengine/BarcodeSettings.h"
#include "barcodeengine/LinearPattern.h"
#include "barcodeengine/PString.h"
#include "barcodeengine/TBarInfo.h"
#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DrawingContext;

// What the engine asks of the barcode object being measured or drawn. The
// barcode object implements it; tools and tests use PlainBarcodeHost.
class BarcodeDrawingHost {
public:
    virtual ~BarcodeDrawingHost() = default;
    virtual Font getFont() const = 0;             // the font of the human-readable text
    virtual Colour strokeColor() const = 0;       // bars, modules and glyphs are drawn in it
    virtual double characterSpacing() const = 0;  // extra points after each character of the text
};

class PlainBarcodeHost final : public BarcodeDrawingHost {
public:
    explicit PlainBarcodeHost(Font font = Font::userFont(12), Colour colour = Colour::black(), double spacing = 0)
        : _font(std::move(font)), _colour(colour), _spacing(spacing) {}
    Font getFont() const override { return _font; }
    Colour strokeColor() const override { return _colour; }
    double characterSpacing() const override { return _spacing; }

private:
    Font _font;
    Colour _colour;
    double _spacing;
};

// Drawing units per inch of the symbol classes and of every measure and draw
// the barcode object asks for: points.
inline constexpr short kEngineResolution = 72;

// One piece of human-readable text shown as text, the left end of its
// baseline at `baseline`.
struct PlacedText {
    std::string text;
    PointF baseline;
    Font font;
};

// Everything one measure or draw of a symbol works with: the barcode (its
// font, colour and spacing), the drawing context, the resolution, the settings
// taken for it, the text metrics of its record and the fill batches of the
// drawing in progress. The barcode object makes one per measure or draw; no
// two symbols share one, so symbols can be drawn on several threads at once.
struct EngineContext {
    EngineContext() = default;
    EngineContext(const BarcodeDrawingHost* host, DrawingContext* drawing, BarcodeSettings values = {})
        : barcode(host), context(drawing), settings(std::move(values)) {}
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The barcode measured or drawn (not owned); none: no text system, so no
    // glyph outlines and no text metrics.
    const BarcodeDrawingHost* barcode = nullptr;
    // The context the primitives draw into; none to measure only.
    DrawingContext* context = nullptr;
    // Drawing units per inch.
    short resolution = kEngineResolution;
    BarcodeSettings settings;
    // Height of the human-readable text and that height plus 2 points, inches,
    // from the last computeHRTMetrics.
    double hrtHeight = 0;
    double hrtLineHeight = 0;
    // While a FillBatches lives: the bars and glyph outlines collected for one
    // fill each, and the text shown as text.
    BezierPath* barBatch = nullptr;
    BezierPath* glyphBatch = nullptr;
    std::vector<PlacedText>* textBatch = nullptr;

    // The quiet zone at the resolution.
    double quietZone() const { return settings.spaceAroundBarcode * resolution; }
    // A user default the symbology modules read at every draw
    // ("Code_128_HRT_above", "codabarStart", "codabarEnd",
    // "UPC_characters_Equal_Size").
    std::optional<long> integerDefault(std::string_view key) const { return settings.integer(key); }
};

// Collects the bars and glyph outlines drawn while it lives into one path each
// and fills them once when it ends: filling path by path costs far more than
// the shapes themselves. Scopes nest; only the outermost one fills.
class FillBatches {
public:
    explicit FillBatches(EngineContext& engine);
    ~FillBatches();
    FillBatches(const FillBatches&) = delete;
    FillBatches& operator=(const FillBatches&) = delete;

private:
    EngineContext& _engine;
    bool _owner;
    BezierPath _bars, _glyphs;
    std::vector<PlacedText> _texts;  // text shown as text (vector files)
};

// --- measuring helpers shared by the symbology modules
// Width of the type's error text in the 9-point system font, truncated.
int errorTextWidth(int type);
// BarRect := left −Q, top −Q, right W + Q, bottom H + Q, each truncated, with
// Q the quiet zone at the resolution.
void setMeasuredRect(const EngineContext& engine, TBarInfo& record, short resolution, double width, double height);
// The measure operation of a type whose module does not exist yet (and of
// invalid data in general): the error text's width, the bars' height.
void sizeAsInvalid(const EngineContext& engine, TBarInfo& record, short resolution);

// --- the shared drawer of the pure encoders' patterns
// Vertical extent of one element's bar (asked for spaces too). A bar is drawn
// from top to bottom when bottom > top; `advance` false skips the element and
// leaves the position where it is (EAN digits whose bars the text has eaten up).
struct BarExtent {
    double top = 0;
    double bottom = 0;
    bool advance = true;
};
using BarExtentRule = std::function<BarExtent(const BarElement& element, double v)>;
// Module m = (barW + spaceW) / 2 and gain d = (barW − spaceW) / 2 of a working copy.
inline double moduleWidth(const TBarInfo& r) { return (r.barW + r.spaceW) / 2; }
inline double moduleGain(const TBarInfo& r) { return (r.barW - r.spaceW) / 2; }
// n·m + d for bars, n·m − d for spaces, chargap for the Code 39 gap.
double elementWidth(const BarElement& element, const TBarInfo& record);
// Draws the bars of a pattern with drawBar from position (v, h); h advances.
void drawPattern(EngineContext& engine, double position[2], const LinearPattern& pattern, const TBarInfo& record,
                 const BarExtentRule& extent);
// Whether the user default "Code_128_HRT_above" puts the text above the bars
// (any non-zero value).
bool textAboveBars(const EngineContext& engine);

// --- text metrics and layout
void computeHRTMetrics(EngineContext& engine, TBarInfo& record, short resolution);
void drawHRT(EngineContext& engine, const TBarInfo& record, std::string_view text);
float drawHRTJustified(EngineContext& engine, const TBarInfo& record, std::string_view text);
float drawHRTJustifiedWithGap(EngineContext& engine, const TBarInfo& record, std::string_view text, float gap);
// The outline of the string's first glyph, its origin on the baseline at
// (0, 0), y growing downward; none without a string or a barcode.
std::optional<BezierPath> glyphPathForString(const EngineContext& engine, std::string_view text, const Font* font);

// --- primitives
// Fills the quadrilateral from the segment (x1, y1)–(x2, y2) widened by w: to
// the right when w > 0, downward by −w when w ≤ 0.
void drawBar(EngineContext& engine, double y1, double x1, double y2, double x2, double w);
void drawShortRect(EngineContext& engine, const Rect& r, bool fill, float lineWidth);
// The character as a glyph outline in the barcode's font, its baseline at v,
// starting at h.
void drawBarcodeChar(EngineContext& engine, unsigned char c, double v, double h);
void drawBarcodeCharInFont(EngineContext& engine, const Font& font, unsigned char c, double v, double h);
// Fills the outline of the string's first glyph with its origin at (x, y).
void drawStringAsGlyphs(EngineContext& engine, std::string_view text, const Font& font, double x, double y);
// Draws the text as text (not outlines), baseline at v, starting at h, in the
// barcode's stroke colour.
void drawPStringAtPoint(EngineContext& engine, const Font& font, const Str255 text, Point at);
float sizeOfStringInFont(std::string_view text, const Font* font);
// Width of a length-prefixed text read as UTF-8 up to its first zero byte; 0
// when it is not valid UTF-8.
double pStringWidthInFont(const Str255 text, const Font& font);
double charSizeInFont(unsigned char c, const Font& font);
// Note the argument order: left, top, right, bottom. Each measure is cut
// toward zero and held to the 16-bit range of the rectangle: a stored bar width
// can be any number, and a symbol that wide must not wrap to a small or
// negative frame (nor overflow the conversion on the way). Insetting and
// moving hold their results to the same range.
void setShortRect(Rect& r, double left, double top, double right, double bottom);
void insetShortRect(Rect& r, int dh, int dv);
void offsetShortRect(Rect& r, int dh, int dv);

// The text of a data string as the HRT operations read it: UTF-8 when valid,
// else the bytes read as ASCII (Latin-1 code points), so nothing is lost.
std::string hrtTextFromBytes(std::string_view bytes);

// --- the barcode object's side, for the engine's types
// Converts a working copy to points before the engine sees it: chargap from its
// factor, barW and spaceW with the width adjustment folded in, and (for
// drawing) the adjustment itself.
void convertToDrawingUnits(TBarInfo& record, bool convertWidthAdjust);
// A record with the settings of a new barcode: 1-inch bars, 14-mil bars and
// spaces with a −2 mil adjustment, every text and check option on, centred
// text, `font` at its size (TextHeight is its point size).
TBarInfo defaultBarcodeRecord(int type, std::string_view data, const Font& font = Font::userFont(12));
