/*
 * Maps paper and label grid into a small y-up picture and turns clicks on it into skip flags.
 * pageRect fixes the scale and the centred page, cellRect places a cell on that page, and both
 * hitTest and drawRect go through these two, so a click lands on the cell that is seen. mouseDown
 * flips the pointer position and geLabelCell changes the caller's flags, which are in reading
 * order, not filling order.
 */
#include "print/testPreview.h"

#include "objects/PointerEvent.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"
#include "print/SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace {

bool hasArea(SizeF s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

// The rounded outline in the preview's y-up space: handles of 9/16 of the
// radius at the top corners, 7/16 and 9/16 at the bottom ones.
BezierPath roundedCell(const RectF& c, double r) {
    // a and b are distances from the square corner, not from the ends of the curve. With r = 16 a
    // top-left curve starts 16 below the corner and its first control point is 9 below it. curveTo
    // takes the end point first, then the two control points.
    const double a = 7 * r / 16, b = 9 * r / 16;
    const double x = c.x, y = c.y, w = c.width, h = c.height;
    BezierPath path;
    path.moveTo({x, y + r});
    path.lineTo({x, y + h - r});
    path.curveTo({x + r, y + h}, {x, y + h - b}, {x + b, y + h});
    path.lineTo({x + w - r, y + h});
    path.curveTo({x + w, y + h - r}, {x + w - b, y + h}, {x + w, y + h - b});
    path.lineTo({x + w, y + r});
    path.curveTo({x + w - r, y}, {x + w, y + a}, {x + w - b, y});
    path.lineTo({x + r, y});
    path.curveTo({x, y + r}, {x + a, y}, {x, y + a});
    return path;
}

}  // namespace

std::optional<testPreview::Page> testPreview::pageRect(SizeF bounds, SizeF paper) {
    if (!hasArea(bounds) || !hasArea(paper) || bounds.height < kMinimumHeight) return std::nullopt;
    // The larger ratio makes both sides fit. Paper of 600 × 800 in bounds of 200 × 200 gives
    // max(3, 4) = 4, a page of 150 × 200 and a left edge at 25.
    const double s = std::max(paper.width / bounds.width, paper.height / bounds.height);
    const double w = paper.width / s, h = paper.height / s;
    return Page{s, {(bounds.width - w) / 2, (bounds.height - h) / 2, w, h}};
}

RectF testPreview::cellRect(const Page& page, const TLabel& label, int row, int column) {
    // Preview points per inch: at scale 4 this is 72 / 4 = 18.
    const double k = Length::kPointsPerInch / page.scale;
    const double x0 = page.rect.x + label.getleft_margin() * k;
    const double top = page.rect.y + page.rect.height - label.gettop_margin() * k;
    const double w = label.getwidth() * k, h = label.getheight() * k;
    const double hgap = label.gethor_distance() * k, vgap = label.getvert_distance() * k;
    // Rows count downward while y grows upward, and y is the cell's lower edge. The added vgap
    // takes back the gap below the cell: with top 191, h 18 and vgap 9, row 0 starts at 191 - 27 +
    // 9 = 173 and row 1 at 146, leaving 164 to 173 as the gap.
    return {x0 + column * (w + hgap), top - (row + 1) * (h + vgap) + vgap, w, h};
}

BezierPath testPreview::cellOutline(const RectF& cell, const TLabel& label, double scale) {
    switch (label.getshape()) {
    case kLabelShapeOval:
        return BezierPath::oval(cell);
    case kLabelShapeRounded:
        // The radius is stored in inches and has to shrink with the page: 0.125 inch is 9 points,
        // or 2.25 at scale 4.
        return roundedCell(cell, Length::fromInches(label.getround_param()).points() / scale);
    default:
        // The sheet output draws any other shape as a rectangle; so does the preview.
        return BezierPath::rect(cell);
    }
}

std::optional<std::int64_t> testPreview::hitTest(SizeF bounds, SizeF paper, const TLabel& label, PointF point) {
    const std::optional<Page> page = pageRect(bounds, paper);
    if (!page || sheetCellCount(label) == 0) return std::nullopt;
    const int across = label.getnum_label(), down = label.getnum_downlabel();
    // Testing each rectangle, instead of dividing by the pitch, makes a point in a gap or margin
    // match nothing.
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column)
            if (cellRect(*page, label, row, column).contains(point))
                return static_cast<std::int64_t>(row) * across + column;
    return std::nullopt;
}

bool testPreview::geLabelCell(SizeF bounds, SizeF paper, const TLabel& label, std::vector<std::uint8_t>* skipFlags,
                              PointF point, unsigned modifiers) {
    if (!skipFlags || !pageRect(bounds, paper)) return false;
    const std::int64_t cells = sheetCellCount(label);
    // A flag array of another format is not the canvas's current one.
    if (static_cast<std::int64_t>(skipFlags->size()) < cells) return false;
    const std::optional<std::int64_t> clicked = hitTest(bounds, paper, label, point);
    // A click beside the cells changes no flag, yet it counts as handled.
    if (!clicked) return true;
    std::vector<std::uint8_t>& flags = *skipFlags;
    const auto at = [&](std::int64_t i) -> std::uint8_t& { return flags[static_cast<std::size_t>(i)]; };
    if (modifiers & ModifierShift) {
        // The first skipped cell has to be found before the loop below rewrites the flags. With
        // cells 1 and 3 of 6 skipped, a click on cell 4 skips 1 to 4 and prints 0 and 5. A click
        // before the first skipped cell makes the interval empty, so every cell is printed.
        std::int64_t firstSkipped = -1;
        for (std::int64_t i = 0; i < cells && firstSkipped < 0; ++i)
            if (at(i) != 0) firstSkipped = i;
        if (firstSkipped < 0) firstSkipped = *clicked;
        for (std::int64_t i = 0; i < cells; ++i) at(i) = (i >= firstSkipped && i <= *clicked) ? 1 : 0;
    } else if (modifiers & ModifierCtrl) {
        // A click on cell 4 skips 0 to 3; a click on cell 0 skips nothing.
        for (std::int64_t i = 0; i < cells; ++i) at(i) = i < *clicked ? 1 : 0;
    } else {
        at(*clicked) = at(*clicked) != 0 ? 0 : 1;
    }
    return true;
}

bool testPreview::mouseDown(SizeF bounds, SizeF paper, const TLabel& label, std::vector<std::uint8_t>* skipFlags,
                            PointF widgetPoint, unsigned modifiers) {
    return geLabelCell(bounds, paper, label, skipFlags, {widgetPoint.x, bounds.height - widgetPoint.y}, modifiers);
}

void testPreview::drawRect(DrawingContext& ctx, SizeF bounds, SizeF paper, const TLabel& label,
                           const std::vector<std::uint8_t>* skipFlags, bool dark) {
    const std::optional<Page> page = pageRect(bounds, paper);
    if (!page) return;
    ctx.save();
    // Moving to the bottom edge first and then mirroring puts preview y = 0 at the widget's
    // bottom; it is the counterpart of the flip in mouseDown.
    ctx.translate(0, bounds.height);
    ctx.scale(1, -1);

    BezierPath paperPath = BezierPath::rect(page->rect);
    paperPath.setLineWidth(1);
    ctx.stroke(paperPath, Colour::black());
    // Filling after stroking covers the inner half of the border line.
    ctx.fill(paperPath, dark ? Colour::calibratedWhite(0.5, 0.5) : Colour::white());

    const int across = label.getnum_label(), down = label.getnum_downlabel();
    if (across > 0 && down > 0) {
        const Colour line = dark ? Colour::white() : Colour::calibratedWhite(1.0 / 3);
        const Colour skippedFill = Colour::calibratedWhite(dark ? 0.5 : 0.9);
        for (int column = 0; column < across; ++column)
            for (int row = 0; row < down; ++row) {
                const std::size_t index = static_cast<std::size_t>(row) * across + column;
                // A flag array that is too short still draws, with the missing cells as printed,
                // although geLabelCell refuses clicks on it.
                const bool skipped = skipFlags && index < skipFlags->size() && (*skipFlags)[index] != 0;
                BezierPath cell = cellOutline(cellRect(*page, label, row, column), label, page->scale);
                cell.setLineWidth(1);
                ctx.stroke(cell, line);
                if (skipped) ctx.fill(cell, skippedFill);
            }
    }
    ctx.restore();
}
