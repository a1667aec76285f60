#pragma once
// How the barcode object measures and draws the types that symbol classes
// draw rather than the linear engine: Code 11, Code 93 and MSI through the
// CBarCode family (17 to 19), Intelligent Mail (23), Pharmacode (24, 53),
// PLANET (38), Telepen (54, 55), RM4SCC (56) and KIX (57). Everything runs at
// 72 units per inch; the frame is the object's frame bounds, which enclose
// the symbol with the 4-point handle width on every side.

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbologyFamily.h"
#include "platform/DrawingContext.h"
#include "platform/Geometry.h"

#include <memory>
#include <string>

// The types of the CodeClass and SymbolClass families (BarcodeTypes.h).
bool isClassSymbolType(int type);

// Code 11, Code 93 and MSI: the measured rectangle at resolution r, quiet zone
// included, also stored in the record's BarRect. The record is in the
// object's units (thousandths of an inch).
Rect getMoreBarRect(const EngineContext& engine, TBarInfo& record, short resolution);
// Draws a type 17, 18 or 19 symbol from the record's pt and BarRect, or the
// type's error text centred in BarRect.
void drawBarCodeMore(EngineContext& engine, TBarInfo& record, short resolution);

// The size of the frame the object takes for the record (handles included).
SizeF classSymbolFrameSize(const TBarInfo& record, const BarcodeDrawingHost* barcode,
                           const BarcodeSettings& settings = {});
// The measured rectangle drawClassSymbol draws from (for the Pharmacodes and
// Telepen, which measure in drawing, the record's own BarRect).
Rect measureClassSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode,
                        const BarcodeSettings& settings = {});
// Measures and draws the record's symbol in the frame (handles included).
// Returns the measured rectangle (as measureClassSymbol gives it).
Rect drawClassSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode, DrawingContext& context,
                     const RectF& frame, const BarcodeSettings& settings = {});
// Whether the data draws a symbol (true) or a message in its place.
bool classSymbolDataIsValid(const TBarInfo& record);
// The message a symbol class draws in place of a symbol it refuses; the
// type's error text for Code 11, Code 93 and MSI.
std::string classSymbolMessage(const TBarInfo& record);

// The family of the CodeClass and SymbolClass types, through the functions above.
const SymbologyFamily& classSymbolFamily();

// Any type the linear engine or a symbol class draws: whether its data is
// valid, and the symbol alone on white at `dpi` with a margin of at least
// 12 points (for tools, tests and benchmarks).
bool symbolDataIsValid(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings = {});
std::unique_ptr<DrawingContext> renderSymbolImage(const TBarInfo& record, BarcodeDrawingHost* barcode, double dpi);
