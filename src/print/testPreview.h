#pragma once
// The sheet preview: a miniature of the paper with the current format's label
// grid, each cell shown printed or skipped from the canvas's skip flags; a
// click on a cell changes the flags, so that a partly used sheet prints on its
// remaining labels.
//
// The preview's own coordinates have y growing upward from the bottom-left
// corner of its bounds (the page is centred in them); a widget hands its
// y-down pointer positions to mouseDown, which turns them over. Drawing goes
// through a DrawingContext whose user space is the widget's (y down): draw
// applies the one flip itself.
//
// The preview holds no state: every call reads the format, the flags and the
// paper it is given, so it follows format, flag and paper changes.

#include "labelstock/TLabel.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

class DrawingContext;

class testPreview {
public:
    // Below this height the preview draws nothing and ignores clicks.
    static constexpr double kMinimumHeight = 25;

    struct Page {
        double scale = 1;  // paper points per preview point
        RectF rect;        // the page in preview coordinates (y up)
    };

    // The paper scaled to fit the bounds and centred in them; nothing when the
    // bounds are too low or the paper or the bounds have no area.
    static std::optional<Page> pageRect(SizeF bounds, SizeF paper);

    // Cell of row `row` (from the top) and column `column` (from the left), in
    // preview coordinates (y up): lower-left corner and size.
    static RectF cellRect(const Page& page, const TLabel& label, int row, int column);

    // One cell's outline as the preview draws it (y up).
    static BezierPath cellOutline(const RectF& cell, const TLabel& label, double scale);

    // Index (row × across + column) of the first cell containing the point,
    // rows tested from the top, each from the left; nothing in a gap.
    static std::optional<std::int64_t> hitTest(SizeF bounds, SizeF paper, const TLabel& label, PointF point);

    // A click at `point` (y up) with the pointer modifiers (PointerModifier
    // bits). Shift: the cells from the first one that was skipped before the
    // click up to the clicked one are skipped, every other cell printed (only
    // the clicked one when none was skipped). Ctrl without Shift: every cell
    // before the clicked one skipped, the rest printed. No key: the clicked
    // cell's flag turns over. True when the preview must be redrawn: the click
    // passed the size and flag checks, even when it fell in a gap.
    static bool geLabelCell(SizeF bounds, SizeF paper, const TLabel& label, std::vector<std::uint8_t>* skipFlags,
                            PointF point, unsigned modifiers);
    // The same with a widget's y-down position.
    static bool mouseDown(SizeF bounds, SizeF paper, const TLabel& label, std::vector<std::uint8_t>* skipFlags,
                          PointF widgetPoint, unsigned modifiers);

    // Page and grid into a context whose user space is the widget's bounds
    // (y down). `dark`: the dark interface's colours.
    static void drawRect(DrawingContext& ctx, SizeF bounds, SizeF paper, const TLabel& label,
                         const std::vector<std::uint8_t>* skipFlags, bool dark);
};
