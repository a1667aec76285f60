#pragma once
// The drawer of the GS1 DataBar symbols (types 32 to 37 and 51): DataBar
// Omnidirectional, Truncated, Stacked, Stacked Omnidirectional, Limited,
// Expanded and Expanded Stacked, the Expanded kinds optionally with a 4-column
// composite component (CC-A or CC-B) above them.
//
// An instance lives for one measure or one draw: the barcode object creates it
// on its working copy of the record (TextHeight already in drawing units,
// BarRect and pt filled before drawing), asks getBounds or sends drawBarcode.
// Units: drawing units at the engine context's resolution per inch (72).
//
// The rows are laid out first as module strings (layoutRows, for the drawing
// and for comparing with other encoders), then drawn as filled rectangles into
// the engine context's drawing context in the barcode's stroke colour.

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/TBarInfo.h"
#include "platform/Geometry.h"
#include "symbologies2d/RSSEncoders.h"

#include <string>
#include <vector>

// One row of a symbol: its modules ('1' dark, '0' light) in drawing order,
// its top relative to the symbol's inner corner and its height, in drawing
// units. Module i spans [i × X, (i + 1) × X) from the symbol's left edge; the
// width adjustment moves the edges of each bar, never the module grid.
struct RSSRow {
    std::string modules;
    double y = 0;
    double height = 0;
};

class RSSBarcode {
public:
    // Measures and draws with `engine` (its resolution, settings and context).
    RSSBarcode(const TBarInfo* barInfo, EngineContext& engine);  // initWithBarInfo:

    // The frame of the whole symbol with its quiet zone: origin (0, 0), or
    // (−q, −q) for the Expanded kinds.
    RectF getBounds();
    // Draws at the record's pt into the engine context's drawing context.
    void drawBarcode();

    // The rows as drawBarcode places them, without the text (empty after a failure).
    std::vector<RSSRow> layoutRows();
    // The failure text that drawBarcode would show instead of the symbol; empty
    // when the symbol draws.
    std::string message() const;
    // The human-readable text lines (one per identifier for Expanded Stacked).
    std::vector<std::string> textLines() const;

    const sParams& params() const { return _params; }
    const LinearElements& linPattern() const { return _linPattern; }

    // GTIN check digit of 13 digit characters.
    static int calcCheck(std::string_view digits13) { return gtinCheckDigit(digits13); }

private:
    bool isExpanded() const { return _params.sym == 6 || _params.sym == 13; }
    double quietZone() const;
    double moduleX() const;
    double lineHeight() const;
    std::string primaryData() const;
    std::vector<RSSRow> linearRows();
    // 0 on success; fills rows (from the inner corner) for the Expanded kinds.
    int expandedRows(std::vector<RSSRow>& rows);
    RectF boundsExt();
    void drawRows(const std::vector<RSSRow>& rows, double x, double y);
    void drawError(const std::string& text);
    double widthError(const std::string& text) const;
    void drawText();
    int identifierLines() const;

    sParams _params;
    LinearElements _linPattern{};
    CheckerboardElements _chexPattern{};
    const TBarInfo* _barInfo;
    EngineContext& _engine;
};

// The 13 modules of a finder that a separator treats apart: its first module
// in drawing order, and whether the alternation runs from its right end (the
// reversed finders of the Expanded kinds).
struct FinderRegion {
    int first = 0;
    int length = 13;
    bool fromRight = false;
};

// Separator rows, from the rows' modules in drawing order (guards included).
std::string stackedSeparator(const std::string& topRow, const std::string& bottomRow);
std::string rowSeparator(const std::string& row, const std::vector<FinderRegion>& finderRegions);
