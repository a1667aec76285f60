// The engine's dispatch table: the measure and draw operation of every type the
// linear engine draws, and the entry points that measure and draw through it.

#include "symbologies1d/LinearDispatch.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Codabar.h"
#include "symbologies1d/Code128.h"
#include "symbologies1d/Code128Auto.h"
#include "symbologies1d/Code39.h"
#include "symbologies1d/EANUPC.h"
#include "symbologies1d/GS1_128.h"
#include "symbologies1d/JapanPost.h"
#include "symbologies1d/Postal.h"
#include "symbologies1d/TwoOfFive.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

int drawBooklandWithoutPrefixText(EngineContext& engine, TBarInfo& record) { return drawBooklandEAN(engine, record, 0); }
int drawBooklandWithPrefixText(EngineContext& engine, TBarInfo& record) { return drawBooklandEAN(engine, record, 1); }

struct DispatchRow {
    std::int16_t type;
    LinearSymbologyOps ops;
    bool textMetrics;  // the text line is measured before the symbol is sized
};

// type, {measure, draw}, text metrics (POSTNET, the FIM
// patterns and the bar field print no text and are sized without it)
constexpr DispatchRow kDispatch[] = {
    {kPostnet, {sizePostnet, drawPostnet}, false},
    {kFIMA, {sizeFIM, drawFIM}, false},
    {kFIMB, {sizeFIM, drawFIM}, false},
    {kFIMC, {sizeFIM, drawFIM}, false},
    {kBarField, {sizeHorizontalBars, drawHorizontalBars}, false},
    {kInterleaved2of5, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {kCode39, {sizeCode39, drawCode39}, true},
    {kCode128B, {sizeCode128, drawCode128}, true},
    {kUPCA, {sizeUPCA, drawUPCA}, true},
    {kUPCE, {sizeUPCE, drawUPCE}, true},
    {kEAN13, {sizeEAN13, drawEAN13}, true},
    {kEAN8, {sizeEAN8, drawEAN8}, true},
    {kISBN, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {kISSN, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {kCodabar, {sizeCodabar, drawCodabar}, true},
    {kITF14Bearer, {sizeITF14, drawITF14}, true},
    {kJapanPost, {sizeJapanPost, drawJapanPost}, true},
    {kISBNPrefixText, {sizeEAN13, drawBooklandWithPrefixText}, true},
    {kCode128A, {sizeCode128, drawCode128}, true},
    {kCode128C, {sizeCode128, drawCode128}, true},
    {kISMN, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {kGS1_128, {sizeCode128Auto, drawCode128Auto}, true},
    {kCode128Auto, {sizeCode128Auto, drawCode128Auto}, true},
    {kCode39Mod10, {sizeCode39, drawCode39}, true},
    {kCode39FullASCII, {sizeCode39, drawCode39}, true},
    {kSSCC18, {sizeSSCC18, drawSSCC18}, true},
    {kEAN14, {sizeEAN14, drawEAN14}, true},
    {kISBNBothTexts, {sizeEAN13, drawBooklandWithPrefixText}, true},
    {kPZN, {sizeCode39, drawCode39}, true},
    {kInterleaved2of5Check, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {kITF14, {sizeInterleaved2of5, drawITF14}, true},
    {kCode32, {sizeCode39, drawCode39}, true},
    {kIdentcode, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {kLeitcode, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {kIndustrial2of5, {sizeIndustrial2of5, drawIndustrial2of5}, true},
    {kMatrix2of5, {sizeMatrix2of5, drawMatrix2of5}, true},
    {kIATA2of5, {sizeIndustrial2of5, drawIndustrial2of5}, true},
    {kDatalogic2of5, {sizeMatrix2of5, drawMatrix2of5}, true},
};

const DispatchRow* rowFor(int type) {
    for (const auto& row : kDispatch)
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

const LinearSymbologyOps* linearSymbologyOps(int type) {
    const DispatchRow* row = rowFor(type);
    return row ? &row->ops : nullptr;
}

// --- entry and dispatchers

Rect sizeBarcode(EngineContext& engine, TBarInfo& record, short resolution) {
    const LinearSymbologyOps* ops = linearSymbologyOps(record.type);
    if (!ops || !ops->measure) return record.BarRect;
    TBarInfo copy = record;
    ops->measure(engine, copy, resolution);
    record.BarRect = copy.BarRect;
    return record.BarRect;
}

bool drawBarcodeByType(EngineContext& engine, TBarInfo& record) {
    const LinearSymbologyOps* ops = linearSymbologyOps(record.type);
    if (!ops || !ops->draw) return true;
    return ops->draw(engine, record) != 0;
}

void drawLinearBarcode(EngineContext& engine, const TBarInfo& record, short resolution) {
    const int q = static_cast<int>(engine.settings.spaceAroundBarcode * resolution);
    TBarInfo copy = record;
    const DispatchRow* row = rowFor(copy.type);
    if (row && row->textMetrics) computeHRTMetrics(engine, copy, resolution);
    Rect frame = sizeBarcode(engine, copy, resolution);
    offsetShortRect(frame, copy.pt.h - frame.left, copy.pt.v - frame.top);
    copy.pt.v = static_cast<std::int16_t>(copy.pt.v + q);
    copy.pt.h = static_cast<std::int16_t>(copy.pt.h + q);
    engine.resolution = resolution;
    bool drawn;
    {
        FillBatches batches(engine);
        drawn = drawBarcodeByType(engine, copy);
    }
    if (!drawn) {
        Str255 text;
        getBarcodeErrorText(copy.type, text);
        if (text[0]) {
            const Font systemFont = Font::systemFont(9);
            const int w = static_cast<int>(pStringWidthInFont(text, systemFont));
            const int e = resolution / 8;
            // Centred horizontally, the baseline a little below the middle;
            // integer division truncating toward zero as the layout always had.
            const int h = frame.left + (frame.right - frame.left - w) / 2;
            const int v = frame.top + e + (frame.bottom - frame.top - e) / 2;
            drawPStringAtPoint(engine, systemFont, text,
                               Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)});
        }
    }
}

void drawLinearBarcode(const TBarInfo& record, short resolution, const BarcodeDrawingHost* barcode,
                       DrawingContext& context, const BarcodeSettings& settings) {
    EngineContext engine(barcode, &context, settings);
    drawLinearBarcode(engine, record, resolution);
}

// --- the barcode object's side

Rect measureEngineSymbol(EngineContext& engine, TBarInfo& record) {
    computeHRTMetrics(engine, record, 72);
    convertToDrawingUnits(record, true);
    return sizeBarcode(engine, record, 72);
}

Rect measureEngineSymbol(TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings) {
    EngineContext engine(barcode, nullptr, settings);
    return measureEngineSymbol(engine, record);
}

Rect drawEngineSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode, DrawingContext& context, Point origin,
                      const BarcodeSettings& settings) {
    // Measured and drawn with one context: the drawing keeps the text metrics
    // the measuring found.
    EngineContext engine(barcode, &context, settings);
    TBarInfo working = record;
    Rect r = measureEngineSymbol(engine, working);
    working.pt = origin;
    drawLinearBarcode(engine, working, 72);
    offsetShortRect(r, origin.h - r.left, origin.v - r.top);
    return r;
}

bool engineDataIsValid(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings) {
    // No drawing context: the primitives draw nothing.
    EngineContext engine(barcode, nullptr, settings);
    TBarInfo working = record;
    measureEngineSymbol(engine, working);
    return drawBarcodeByType(engine, working);
}

// --- the family

namespace {

// How many whole points the ink of an engine symbol passes its measured
// rectangle on the left and on the right. The rectangle holds the bars and
// their quiet zones; the human-readable text is centred on the bars and, for
// long data at narrow bars, is wider than they are. The object's frame takes
// the overhang in, and the bars move right by the left one, so that what is
// selected, laid out and printed is all that is drawn.
struct TextOverhang {
    double left = 0;
    double right = 0;
};
TextOverhang engineTextOverhang(const TBarInfo& record, const BarcodeDrawingHost* host,
                                const BarcodeSettings& settings) {
    if (!record.HRT) return {};
    const std::unique_ptr<DrawingContext> ctx = DrawingContext::forRecording();
    if (!ctx || !ctx->ok()) return {};
    const Rect symbol = drawEngineSymbol(record, host, *ctx, Point{0, 0}, settings);
    double left = symbol.left, right = symbol.right;
    for (const RecordedOperation& op : ctx->recording()) {
        const bool text = op.kind == RecordedOperation::Kind::Text;
        if (!text && op.kind != RecordedOperation::Kind::Fill) continue;
        const RectF ink = text ? op.bounds : op.path.bounds();
        if (!(ink.width > 0) || !std::isfinite(ink.x) || !std::isfinite(ink.width)) continue;
        left = std::min(left, ink.x);
        right = std::max(right, ink.x + ink.width);
    }
    // Bounded: text is never drawn wider than a few label widths.
    constexpr double kLargest = 10000;
    return {std::clamp(std::ceil(symbol.left - left), 0.0, kLargest),
            std::clamp(std::ceil(right - symbol.right), 0.0, kLargest)};
}

class LinearEngineFamily final : public SymbologyFamily {
public:
    SymbolMeasure measure(const SymbolInput& symbol) const override {
        TBarInfo copy = symbol.record;
        const Rect r = measureEngineSymbol(copy, symbol.barcode, symbol.settings);
        SymbolMeasure result;
        result.measured = copy.BarRect;
        const TextOverhang overhang = engineTextOverhang(symbol.record, symbol.barcode, symbol.settings);
        const double w = r.right - r.left + overhang.left + overhang.right;
        const double h = r.bottom - r.top;
        if (w > 0 && h > 0) result.frame = SizeF{w + 2 * kSymbolHandleWidth, h + 2 * kSymbolHandleWidth};
        return result;
    }
    SymbolOutcome draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const override {
        Point origin = drawing.origin;
        origin.h = static_cast<std::int16_t>(
            origin.h + engineTextOverhang(symbol.record, symbol.barcode, symbol.settings).left);
        drawEngineSymbol(symbol.record, symbol.barcode, drawing.context, origin, symbol.settings);
        return {};
    }
    std::optional<std::string> refusal(const SymbolInput& symbol) const override {
        if (engineDataIsValid(symbol.record, symbol.barcode, symbol.settings)) return std::nullopt;
        return std::string(barcodeErrorText(symbol.record.type));
    }
};

}  // namespace

const SymbologyFamily& linearEngineFamily() {
    static constexpr LinearEngineFamily family{};
    return family;
}
