#pragma once
// The two drawers of a Micro QR Code module grid (MicroQRGrid.h: n × n bytes,
// row by row from the top, bit 0 set for a dark module). The module of row i
// from the top and column j from the left lies at (x + j × size, y + i × size)
// and is size × size points; n is the truncated square root of the grid size.

#include "platform/Color.h"

#include <cstdint>
#include <vector>

class DrawingContext;

// The whole symbol as one path with each light module cut out as a hole,
// filled once (screen and bitmaps). False, drawing nothing, without a grid:
// the caller then shows the capacity message in its place.
bool draw_QRcodeMicro(DrawingContext& ctx, const std::vector<std::uint8_t>* grid, int x, int y, double size,
                      const Colour& colour);
// Each dark module filled and framed with a one-unit outline inside it (PDF and
// EPS output). False, drawing nothing, without a grid.
bool draw_QRcodeMicroV(DrawingContext& ctx, const std::vector<std::uint8_t>* grid, int x, int y, double size,
                       const Colour& colour);
