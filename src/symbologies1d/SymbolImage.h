#pragma once
// One engine symbol alone on white: for the render_symbol tool, the tests that
// decode our output and the benchmarks. The image holds every mark the symbol
// makes (text that overhangs the bars included) with a white margin around it.

#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"

#include <memory>

// Bounds in points of everything drawing the symbol at `origin` marks, united
// with its measured rectangle (quiet zone included).
RectF engineSymbolInkBounds(const TBarInfo& record, BarcodeDrawingHost* barcode, Point origin = {});
// The symbol on white at `dpi`, with a margin of `marginModules` modules (at
// least 12 points) around its ink bounds.
std::unique_ptr<DrawingContext> renderEngineSymbolImage(const TBarInfo& record, BarcodeDrawingHost* barcode,
                                                        double dpi, double marginModules = 12);
