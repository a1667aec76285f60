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

namespace {

int drawBooklandWithoutPrefixText(EngineContext& engine, TBarInfo& record) { return drawBooklandEAN(engine, record, 0); }
int drawBooklandWithPrefixText(EngineContext& engine, TBarInfo& record) { return drawBooklandEAN(engine, record, 1); }

struct DispatchRow {
    std::int16_t type;
    LinearSymbologyOps ops;
    bool available;
    bool textMetrics;  // the text line is measured before the symbol is sized
};

// type, {measure, draw}, module available, text metrics (POSTNET, the FIM
// patterns and the bar field print no text and are sized without it)
constexpr DispatchRow kDispatch[] = {
    {kPostnet, {sizePostnet, drawPostnet}, true, false},
    {kFIMA, {sizeFIM, drawFIM}, true, false},
    {kFIMB, {sizeFIM, drawFIM}, true, false},
    {kFIMC, {sizeFIM, drawFIM}, true, false},
    {kBarField, {sizeHorizontalBars, drawHorizontalBars}, true, false},
    {kInterleaved2of5, {sizeInterleaved2of5, drawInterleaved2of5}, true, true},
    {kCode39, {sizeCode39, drawCode39}, true, true},
    {kCode128B, {sizeCode128, drawCode128}, true, true},
    {kUPCA, {sizeUPCA, drawUPCA}, true, true},
    {kUPCE, {sizeUPCE, drawUPCE}, true, true},
    {kEAN13, {sizeEAN13, drawEAN13}, true, true},
    {kEAN8, {sizeEAN8, drawEAN8}, true, true},
    {kISBN, {sizeEAN13, drawBooklandWithoutPrefixText}, true, true},
    {kISSN, {sizeEAN13, drawBooklandWithoutPrefixText}, true, true},
    {kCodabar, {sizeCodabar, drawCodabar}, true, true},
    {kITF14Bearer, {sizeITF14, drawITF14}, true, true},
    {kJapanPost, {sizeJapanPost, drawJapanPost}, true, true},
    {kISBNPrefixText, {sizeEAN13, drawBooklandWithPrefixText}, true, true},
    {kCode128A, {sizeCode128, drawCode128}, true, true},
    {kCode128C, {sizeCode128, drawCode128}, true, true},
    {kISMN, {sizeEAN13, drawBooklandWithoutPrefixText}, true, true},
    {kGS1_128, {sizeCode128Auto, drawCode128Auto}, true, true},
    {kCode128Auto, {sizeCode128Auto, drawCode128Auto}, true, true},
    {kCode39Mod10, {sizeCode39, drawCode39}, true, true},
    {kCode39FullASCII, {sizeCode39, drawCode39}, true, true},
    {kSSCC18, {sizeSSCC18, drawSSCC18}, true, true},
    {kEAN14, {sizeEAN14, drawEAN14}, true, true},
    {kISBNBothTexts, {sizeEAN13, drawBooklandWithPrefixText}, true, true},
    {kPZN, {sizeCode39, drawCode39}, true, true},
    {kInterleaved2of5Check, {sizeInterleaved2of5, drawInterleaved2of5}, true, true},
    {kITF14, {sizeInterleaved2of5, drawITF14}, true, true},
    {kCode32, {sizeCode39, drawCode39}, true, true},
    {kIdentcode, {sizeInterleaved2of5, drawInterleaved2of5}, true, true},
    {kLeitcode, {sizeInterleaved2of5, drawInterleaved2of5}, true, true},
    {kIndustrial2of5, {sizeIndustrial2of5, drawIndustrial2of5}, true, true},
    {kMatrix2of5, {sizeMatrix2of5, drawMatrix2of5}, true, true},
    {kIATA2of5, {sizeIndustrial2of5, drawIndustrial2of5}, true, true},
    {kDatalogic2of5, {sizeMatrix2of5, drawMatrix2of5}, true, true},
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

bool isLinearSymbologyAvailable(int type) {
    const DispatchRow* row = rowFor(type);
    return row && row->available;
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
