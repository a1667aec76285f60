#pragma once
// The linear engine's entry: the dispatch table of the measure and draw
// operations of every linear and postal type, and the draw and measure calls
// that go through it. The barcode object measures and draws its engine types
// here; the shared primitives are in barcodeengine/LinearEngine.h.

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbologyFamily.h"

// --- entry and dispatchers
// Draws the symbol into engine.context, or the type's error text when the data
// is invalid. The record is copied. A type without an engine operation draws
// nothing.
void drawLinearBarcode(EngineContext& engine, const TBarInfo& record, short resolution);
// The same with a context of its own for `barcode`, `context` and `settings`.
void drawLinearBarcode(const TBarInfo& record, short resolution, const BarcodeDrawingHost* barcode,
                       DrawingContext& context, const BarcodeSettings& settings = {});
// Measures a private copy with the type's measure operation and writes only its
// BarRect back (quiet zone included, top-left corner at minus the quiet zone).
// A type without a measure operation keeps and returns the record's BarRect.
Rect sizeBarcode(EngineContext& engine, TBarInfo& record, short resolution);
// The type's draw operation; false when the data is invalid (nothing drawn).
bool drawBarcodeByType(EngineContext& engine, TBarInfo& record);

// One linear symbology's pair of operations.
struct LinearSymbologyOps {
    void (*measure)(EngineContext& engine, TBarInfo& record, short resolution) = nullptr;
    int (*draw)(EngineContext& engine, TBarInfo& record) = nullptr;  // 0: invalid data, nothing drawn
};
// The operations of a type, or none for types the engine does not draw
// (matrix codes, DataBar, the symbol classes).
const LinearSymbologyOps* linearSymbologyOps(int type);

// The family of the types the linear engine draws (BarcodeFamily::Engine):
// measured and drawn through the operations above; a refused symbol shows the
// type's error text.
const SymbologyFamily& linearEngineFamily();

// --- the barcode object's side, for the engine's types
// Each works with a context of its own for `barcode` and `settings`.
// computeHRTMetrics, the conversion and sizeBarcode at 72 units per inch, as the
// barcode object measures an engine type.
Rect measureEngineSymbol(EngineContext& engine, TBarInfo& record);
Rect measureEngineSymbol(TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings = {});
// Measures, places the symbol's top-left corner (quiet zone included) at
// `origin` and draws it; returns the measured rectangle moved to the origin.
Rect drawEngineSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode, DrawingContext& context, Point origin,
                      const BarcodeSettings& settings = {});
// Whether an engine type's data draws a symbol (true) or its error text
// (false); nothing is drawn. The record is in the object's units.
bool engineDataIsValid(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings = {});
