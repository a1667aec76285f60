/*
 * Draws a two-dimensional symbol as filled rectangles and computes its frame. The module grid
 * comes from codeImageWithData; drawBarcode turns it into a path in module units, and fillPlaced
 * scales and moves that path into the target rectangle before filling it. Without a grid or a dark
 * module nothing is drawn and the result is false.
 */
#include "symbologies2d/TwoDCode.h"

#include "platform/DrawingContext.h"

#include <cmath>

void TwoDCode::initWithData(std::optional<std::string_view> text) {
    if (text) _data = std::string(*text);
    else _data.reset();
}

bool TwoDCode::drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const {
    return drawInRect(context, rect, colour, 0);
}

bool TwoDCode::drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour, int) const {
    std::optional<ModuleGrid> grid = codeImageWithData();
    if (!grid) return false;
    // A PDF417 symbol without a single dark module is a failure, unlike QR and Aztec.
    return fillPlaced(context, drawBarcode(*grid, 1), rect, colour);
}

RectF TwoDCode::getRect(float width, double spaceAroundBarcode) const {
    // Whole points; the small allowance keeps 1/12 inch from truncating to 5.
    const double q = std::trunc(spaceAroundBarcode * 72 + 1e-9);
    double symbolHeight = 0;
    // Height follows from the grid's proportions: width 90 with 10 rows and 30 columns gives 30.
    // Without a grid, only the margins remain.
    if (std::optional<ModuleGrid> grid = codeImageWithData(); grid && grid->columns > 0)
        symbolHeight = double(width) * grid->rows / grid->columns;
    return {-q, -q, width + 2 * q, symbolHeight + 2 * q};
}

// Joins neighbouring dark modules of a row into one rectangle: columns 2 to 4 become one of width
// 3.
BezierPath TwoDCode::drawBarcode(const ModuleGrid& grid, double scale) {
    BezierPath path;
    path.setLineWidth(0);
    for (int row = 0; row < grid.rows; ++row) {
        int column = 0;
        while (column < grid.columns) {
            if (!grid.isDark(row, column)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < grid.columns && grid.isDark(row, end)) ++end;
            path.appendRect({column * scale, row * scale, (end - column) * scale, scale});
            column = end;
        }
    }
    return path;
}

// Both axes use the ratio of the widths, so modules keep their shape and the height of rect has no
// influence.
AffineTransform TwoDCode::placement(const RectF& bounds, const RectF& rect) {
    // The factor is taken in single precision, as the drawing always did.
    const double factor = bounds.width > 0 ? double(float(rect.width / bounds.width)) : 1.0;
    return AffineTransform::translation(-bounds.x, -bounds.y).scaled(factor, factor).translated(rect.x, rect.y);
}

bool TwoDCode::fillPlaced(DrawingContext& context, BezierPath path, const RectF& rect, const Colour& colour) {
    if (path.isEmpty()) return false;
    path.transform(placement(path.bounds(), rect));
    context.fillModules(path, colour, path.windingRule());
    return true;
}
