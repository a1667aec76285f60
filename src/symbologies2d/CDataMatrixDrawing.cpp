// Drawing of the Data Matrix module bitmap, kept apart from the encoder so
// that the encoder needs nothing of the drawing layer.

#include "symbologies2d/CDataMatrix.h"

#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"

// ---------------------------------------------------------------- drawing

BezierPath CDataMatrix::symbolPath(const RectF& rect) const {
    BezierPath path;
    if (!hasBitmap()) return path;
    const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const int rows = bitmapRows, cols = bitmapCols;
    const double mh = h / rows;
    path.moveTo({x, y});
    path.lineTo({x + w, y});
    path.lineTo({x + w, y + h});
    path.lineTo({x, y + h});
    path.closePath();
    // Each run of light modules along a row is one hole: the square or
    // rectangle runs the other way round, so the non-zero rule cuts it out of
    // the symbol's rectangle. A 144 x 144 symbol has some ten thousand light
    // modules but a few thousand runs, and the canvas builds the path on
    // every repaint.
    std::size_t runs = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) runs += !module(r, c) && (c == 0 || module(r, c - 1));
    path.reserve(runs * 5);  // move, three lines, close
    for (int r = 0; r < rows; ++r) {
        const double top = y + h * r / rows;
        for (int c = 0; c < cols;) {
            if (module(r, c)) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < cols && !module(r, c)) ++c;
            const double left = x + w * first / cols, right = x + w * c / cols;
            path.moveTo({left, top});
            path.lineTo({left, top + mh});
            path.lineTo({right, top + mh});
            path.lineTo({right, top});
            path.closePath();
        }
    }
    path.setWindingRule(WindingRule::NonZero);
    return path;
}

std::vector<BezierPath> CDataMatrix::modulePaths(const RectF& rect) const {
    std::vector<BezierPath> paths;
    if (!hasBitmap()) return paths;
    const int rows = bitmapRows, cols = bitmapCols;
    const double mw = rect.width / cols * 1.03, mh = rect.height / rows * 1.03;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (module(r, c)) {
                BezierPath square = BezierPath::rect(
                    RectF(rect.x + rect.width * c / cols, rect.y + rect.height * r / rows, mw, mh));
                square.setLineWidth(0);
                paths.push_back(std::move(square));
            }
    return paths;
}

void CDataMatrix::draw(DrawingContext& context, const RectF& rect, const Colour& colour) const {
    if (!hasBitmap()) return;
    context.fillModules(symbolPath(rect), colour, WindingRule::NonZero);
}

void CDataMatrix::drawModules(DrawingContext& context, const RectF& rect, const Colour& colour) const {
    for (const auto& square : modulePaths(rect)) context.fill(square, colour);
}
