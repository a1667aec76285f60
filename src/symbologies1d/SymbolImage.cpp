/*
 * Renders one symbol onto a white image that is just large enough for its marks and a margin. The
 * symbol is drawn twice: first into a recording context to find its ink bounds, then into the
 * image with its origin shifted by those bounds.
 */
#include "symbologies1d/SymbolImage.h"
#include "symbologies1d/LinearDispatch.h"

#include <algorithm>
#include <cmath>

RectF engineSymbolInkBounds(const TBarInfo& record, BarcodeDrawingHost* barcode, Point origin) {
    auto recording = DrawingContext::forRecording();
    const Rect r = drawEngineSymbol(record, barcode, *recording, origin);
    RectF bounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    for (const RecordedOperation& op : recording->recording()) {
        const RectF b = op.kind == RecordedOperation::Kind::Text ? op.bounds : op.path.bounds();
        // A box flat in one direction still counts, since a line can leave a mark; only boxes
        // empty both ways are skipped.
        if (b.width > 0 || b.height > 0) bounds = bounds.unionWith(b.standardized());
    }
    return bounds;
}

std::unique_ptr<DrawingContext> renderEngineSymbolImage(const TBarInfo& record, BarcodeDrawingHost* barcode, double dpi,
                                                        double marginModules) {
    // The converted copy serves only to find the module size; both drawings get the unconverted
    // record.
    TBarInfo converted = record;
    convertToDrawingUnits(converted, true);
    const double module = std::max(0.0, (converted.barW + converted.spaceW) / 2);
    const double margin = std::max(12.0, std::ceil(marginModules * module));
    const RectF ink = engineSymbolInkBounds(record, barcode).integral();
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage({ink.width + 2 * margin, ink.height + 2 * margin}, dpi, &white);
    if (!context || !context->ok()) return nullptr;
    // The origin is whole points, so the symbol lands where the ink bounds said.
    drawEngineSymbol(record, barcode, *context,
                     Point{static_cast<std::int16_t>(margin - ink.y), static_cast<std::int16_t>(margin - ink.x)});
    return context;
}
