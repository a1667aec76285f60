#pragma once
// What the barcode object asks of the family that draws a type: measure the
// symbol for the object's frame, draw it, and say what it refuses. Every row
// of the type table names its family (BarcodeTypes.h); each family implements
// this interface in its own folder (the linear engine and the symbol classes
// in symbologies1d, DataBar and the 2-D codes beside the barcode object), and
// the barcode object finds the implementation for a family in one place
// (barcode/SymbologyFamilies.h).

#include "barcodeengine/BarcodeSettings.h"
#include "barcodeengine/LinearEngine.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>

// The width the barcode object's frame keeps free around the symbol on every
// side for its handles, points (ColorRect::kHandleWidth).
inline constexpr double kSymbolHandleWidth = 4;

// One symbol as the barcode object hands it over.
struct SymbolInput {
    // In the object's units (widths in thousandths of an inch, heights in
    // inches), the text-only mode applied.
    const TBarInfo& record;
    const BarcodeDrawingHost* barcode;
    const BarcodeSettings& settings;
    // The object's frame, handles included.
    RectF frame;
};

// What measuring found for the object.
struct SymbolMeasure {
    // The frame the symbol takes, handles included; none when the data cannot
    // be measured, and the object keeps its frame.
    std::optional<SizeF> frame;
    // The measured rectangle the object keeps in its record's BarRect.
    std::optional<Rect> measured;
};

// How one drawing is made.
struct SymbolDrawing {
    DrawingContext& context;
    // The frame's origin truncated, plus the handle width: where the engine
    // types put the top-left corner of their quiet zone.
    Point origin;
    Colour colour;
    // PDF, PostScript or EPS: module grids drawn module by module.
    bool vector = false;
    // The merge data are a workbook's column, whose cells write a GS as "_x001D_".
    bool workbookData = false;
};

// What a drawing leaves for the object to show: an alert raised once for the
// symbol, or a message drawn in the object's box in place of the symbol.
struct SymbolOutcome {
    std::optional<std::string> alert;
    std::optional<std::string> message;
};

// The implementations hold no state: each is one constant, made when the
// program is compiled, and never deleted through this interface.
class SymbologyFamily {
public:
    // Changes nothing and draws nothing.
    virtual SymbolMeasure measure(const SymbolInput& symbol) const = 0;
    virtual SymbolOutcome draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const = 0;
    // The text drawn in place of the symbol when the data cannot be encoded
    // (possibly empty: the type has no text of its own), or none when the
    // symbol draws; nothing is drawn. Failures only the encoder finds while
    // drawing are not found here (RefusedData.h).
    virtual std::optional<std::string> refusal(const SymbolInput& symbol) const = 0;

protected:
    ~SymbologyFamily() = default;
};
