// The engine's dispatch table: the measure and draw operation of every type the
// linear engine draws.
//
// Types whose symbology module does not exist yet point at the pending pair:
// they measure as wide as their error text and draw that text, like invalid
// data. A module that arrives replaces its rows here (and nothing else).

#include "barcode/BarcodeTypes.h"
#include "barcode/Codabar.h"
#include "barcode/Code128.h"
#include "barcode/Code128Auto.h"
#include "barcode/Code39.h"
#include "barcode/EANUPC.h"
#include "barcode/GS1_128.h"
#include "barcode/JapanPost.h"
#include "barcode/Postal.h"
#include "barcode/TwoOfFive.h"
#include "barcode/LinearEngine.h"


namespace {

// Maps a barcode type number to the pair of functions that measure and draw it. Both lookups at
// the end go through rowFor, which scans one constant table, so there is no shared state to change
// and no order of calls to keep. Several types share a pair, and small wrappers adapt functions
// that need more than the record.
int drawPending(TBarInfo&) { return 0; }
void sizePending(TBarInfo& record, short resolution) { sizeAsInvalid(record, resolution); }

// The table's draw function takes only the record, so the second argument of drawBooklandEAN is
// fixed here: 0 for types 13, 14 and 28, and 1 for types 21 and 44.
int drawBooklandWithoutPrefixText(TBarInfo& record) { return drawBooklandEAN(record, 0); }
int drawBooklandWithPrefixText(TBarInfo& record) { return drawBooklandEAN(record, 1); }

struct DispatchRow {
    std::int16_t type;
    // Measure and draw are chosen separately: type 49 is measured by sizeInterleaved2of5 but drawn
    // by drawITF14, whereas type 16 uses the ITF14 function for both.
    LinearSymbologyOps ops;
    bool available;
};

constexpr LinearSymbologyOps kPending{sizePending, drawPending};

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

// The first match wins, so a second row for the same type would have no effect. The row order does
// not matter otherwise, and gaps in the numbers are fine: 17 gives null.
const DispatchRow* rowFor(int type) {
    for (const auto& row : kDispatch)
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

// Callers must check for null. The pointer leads into the constant table, so it stays valid and
// must not be freed.
const LinearSymbologyOps* linearSymbologyOps(int type) {
    const DispatchRow* row = rowFor(type);
    return row ? &row->ops : nullptr;
}

// A type without a row counts as unavailable, and so does a row whose flag is false, although
// linearSymbologyOps still returns that row's functions.
bool isLinearSymbologyAvailable(int type) {
    const DispatchRow* row = rowFor(type);
    return row && row->available;
}
