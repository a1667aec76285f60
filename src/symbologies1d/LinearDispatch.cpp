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

int drawBooklandWithoutPrefixText(TBarInfo& record) { return drawBooklandEAN(record, 0); }
int drawBooklandWithPrefixText(TBarInfo& record) { return drawBooklandEAN(record, 1); }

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

namespace {
class CurrentBarcodeScope {
public:
    explicit CurrentBarcodeScope(BarcodeDrawingHost* barcode) : _previous(gCurrentBarcode) { gCurrentBarcode = barcode; }
    ~CurrentBarcodeScope() { gCurrentBarcode = _previous; }
    CurrentBarcodeScope(const CurrentBarcodeScope&) = delete;
    CurrentBarcodeScope& operator=(const CurrentBarcodeScope&) = delete;

private:
    BarcodeDrawingHost* _previous;
};
}  // namespace

// --- entry and dispatchers

Rect sizeBarcode(TBarInfo& record, short resolution) {
    const LinearSymbologyOps* ops = linearSymbologyOps(record.type);
    if (!ops || !ops->measure) return record.BarRect;
    TBarInfo copy = record;
    ops->measure(copy, resolution);
    record.BarRect = copy.BarRect;
    return record.BarRect;
}

bool drawBarcodeByType(TBarInfo& record) {
    const LinearSymbologyOps* ops = linearSymbologyOps(record.type);
    if (!ops || !ops->draw) return true;
    return ops->draw(record) != 0;
}

void drawLinearBarcode(const TBarInfo& record, short resolution, BarcodeDrawingHost* barcode, DrawingContext& context) {
    DrawingContext* previousContext = gBarContext;
    gBarContext = &context;
    const int q = static_cast<int>(gSpaceAroundBarcode * resolution);
    TBarInfo copy = record;
    gCurrentBarcode = barcode;
    if (copy.type >= 6) computeHRTMetrics(copy, resolution);
    Rect frame = sizeBarcode(copy, resolution);
    offsetShortRect(frame, copy.pt.h - frame.left, copy.pt.v - frame.top);
    copy.pt.v = static_cast<std::int16_t>(copy.pt.v + q);
    copy.pt.h = static_cast<std::int16_t>(copy.pt.h + q);
    gBarResolution = resolution;
    bool drawn;
    {
        FillBatches batches;
        drawn = drawBarcodeByType(copy);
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
            drawPStringAtPoint(systemFont, text, Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)});
        }
    }
    gBarContext = previousContext;
}

// --- the barcode object's side

Rect measureEngineSymbol(TBarInfo& record, BarcodeDrawingHost* barcode) {
    CurrentBarcodeScope scope(barcode);
    computeHRTMetrics(record, 72);
    convertToDrawingUnits(record, true);
    return sizeBarcode(record, 72);
}

Rect drawEngineSymbol(const TBarInfo& record, BarcodeDrawingHost* barcode, DrawingContext& context, Point origin) {
    CurrentBarcodeScope scope(barcode);
    TBarInfo working = record;
    Rect r = measureEngineSymbol(working, barcode);
    working.pt = origin;
    drawLinearBarcode(working, 72, barcode, context);
    offsetShortRect(r, origin.h - r.left, origin.v - r.top);
    return r;
}

bool engineDataIsValid(const TBarInfo& record, BarcodeDrawingHost* barcode) {
    CurrentBarcodeScope scope(barcode);
    TBarInfo working = record;
    measureEngineSymbol(working, barcode);
    DrawingContext* previousContext = gBarContext;
    gBarContext = nullptr;  // the primitives draw nothing without a context
    const short previousResolution = gBarResolution;
    gBarResolution = 72;
    const bool valid = drawBarcodeByType(working);
    gBarResolution = previousResolution;
    gBarContext = previousContext;
    return valid;
}
