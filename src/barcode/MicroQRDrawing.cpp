/*
 * Draws a Micro QR module grid in one of two ways, after deriving the side length from the byte
 * count. The first drawer paints the whole square as a single path with the light modules cut out,
 * so neighbouring dark modules share no painted edges; the second paints the dark modules one by
 * one.
 */
#include "barcode/MicroQRDrawing.h"

#include "platform/BezierPath.h"
#include "platform/DrawingContext.h"

#include <cmath>
#include <cstddef>

namespace {

// Modules per side of a grid; 0 without one.
int sideOf(const std::vector<std::uint8_t>* grid) {
    if (!grid) return 0;
    // 121 bytes give 11. A count that is no square is rounded down, so n × n never exceeds the
    // bytes held and isDark stays inside the grid.
    return static_cast<int>(std::sqrt(static_cast<double>(grid->size())));
}

bool isDark(const std::vector<std::uint8_t>& grid, int n, int row, int column) {
    return (grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) + static_cast<std::size_t>(column)] & 1) != 0;
}

}  // namespace

bool draw_QRcodeMicro(DrawingContext& ctx, const std::vector<std::uint8_t>* grid, int x, int y, double size,
                      const Colour& colour) {
    const int n = sideOf(grid);
    if (n == 0) return false;
    BezierPath path;
    // Under the non-zero rule the outer square and a module traced against it add up to zero,
    // which leaves that module unpainted.
    path.setWindingRule(WindingRule::NonZero);
    path.appendRect({double(x), double(y), n * size, n * size});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (isDark(*grid, n, i, j)) continue;
            // The module traced the other way round, so that it is a hole.
            const double mx = x + j * size, my = y + i * size;
            path.moveTo({mx, my});
            path.lineTo({mx, my + size});
            path.lineTo({mx + size, my + size});
            path.lineTo({mx + size, my});
            path.closePath();
        }
    ctx.fillModules(path, colour, WindingRule::NonZero);
    return true;
}

bool draw_QRcodeMicroV(DrawingContext& ctx, const std::vector<std::uint8_t>* grid, int x, int y, double size,
                       const Colour& colour) {
    const int n = sideOf(grid);
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!isDark(*grid, n, i, j)) continue;
            const RectF module{x + j * size, y + i * size, size, size};
            ctx.fillRect(module, colour);
            // A module narrower than its outline is filled only.
            if (size > 1) {
                BezierPath outline;
                // A one-unit line lies half on each side of its path, so the path moves in by 0.5.
                outline.appendRect(module.insetBy(0.5, 0.5));
                outline.setLineWidth(1);
                ctx.stroke(outline, colour);
            }
        }
    return true;
}
