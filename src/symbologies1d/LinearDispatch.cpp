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
};

// type, {measure, draw}, module available
constexpr DispatchRow kDispatch[] = {
    {1, {sizePostnet, drawPostnet}, true},
    {2, {sizeFIM, drawFIM}, true},
    {3, {sizeFIM, drawFIM}, true},
    {4, {sizeFIM, drawFIM}, true},
    {5, {sizeHorizontalBars, drawHorizontalBars}, true},
    {6, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {7, {sizeCode39, drawCode39}, true},
    {8, {sizeCode128, drawCode128}, true},
    {9, {sizeUPCA, drawUPCA}, true},
    {10, {sizeUPCE, drawUPCE}, true},
    {11, {sizeEAN13, drawEAN13}, true},
    {12, {sizeEAN8, drawEAN8}, true},
    {13, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {14, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {15, {sizeCodabar, drawCodabar}, true},
    {16, {sizeITF14, drawITF14}, true},
    {20, {sizeJapanPost, drawJapanPost}, true},
    {21, {sizeEAN13, drawBooklandWithPrefixText}, true},
    {26, {sizeCode128, drawCode128}, true},
    {27, {sizeCode128, drawCode128}, true},
    {28, {sizeEAN13, drawBooklandWithoutPrefixText}, true},
    {30, {sizeCode128Auto, drawCode128Auto}, true},
    {31, {sizeCode128Auto, drawCode128Auto}, true},
    {39, {sizeCode39, drawCode39}, true},
    {40, {sizeCode39, drawCode39}, true},
    {41, {sizeSSCC18, drawSSCC18}, true},
    {42, {sizeEAN14, drawEAN14}, true},
    {44, {sizeEAN13, drawBooklandWithPrefixText}, true},
    {46, {sizeCode39, drawCode39}, true},
    {47, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {49, {sizeInterleaved2of5, drawITF14}, true},
    {52, {sizeCode39, drawCode39}, true},
    {58, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {59, {sizeInterleaved2of5, drawInterleaved2of5}, true},
    {60, {sizeIndustrial2of5, drawIndustrial2of5}, true},
    {61, {sizeMatrix2of5, drawMatrix2of5}, true},
    {62, {sizeIndustrial2of5, drawIndustrial2of5}, true},
    {63, {sizeMatrix2of5, drawMatrix2of5}, true},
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
    if (copy.type >= 6) computeHRTMetrics(engine, copy, resolution);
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
