#pragma once
// The outline of one label of a sheet format, in points at the origin (y down):
// what the canvas shades around, what exports clip to and what sheet output
// clips each cell to. Width and height come from the format's inches × 72.

#include "platform/BezierPath.h"

#include <vector>

class TLabel;

// Shape 3: the oval in (0, 0, W, H). Shape 2: a rounded rectangle whose corner
// radius is the format's radius × 72 (handles of 7/16 and 9/16 of the radius).
// Any other shape: the rectangle (0, 0, W, H).
BezierPath getLabelBoundPath(const TLabel& label);

// The same outline grown by `bleed` points on every side when `bleeds` is set:
// the rectangle (−b, −b, W + 2b, H + 2b), its oval, or the rounded path built on
// that size with the unchanged radius. Without the flag: getLabelBoundPath.
BezierPath getLabelBoundPath(const TLabel& label, bool bleeds, float bleed);

class DrawingContext;

// The eight crop marks around the bounds (X, Y, W, H) of an outline: 10-point
// segments starting 5 points out from each corner along the continuation of
// the edges, listed clockwise from the top-left corner's horizontal mark.
std::vector<BezierPath> cropMarkSegments(const BezierPath& outline);
// Strokes each crop mark on its own in 50 % grey, 0.2 points wide.
void drawCropMarks(DrawingContext& ctx, const BezierPath& outline);

// The outline dashed 2 on, 3 off, 0.5 points wide, stroked in black.
void drawTrimMarks(DrawingContext& ctx, const BezierPath& outline);

// The rulers an outline print adds at the first cell, for measuring how far
// the printer moves the print: a base line 2L long centred on the rectangle's
// left edge (horizontal ruler) or top edge (vertical ruler), major ticks every
// S, minor ticks every 1/16 inch or every millimetre. Inches: L = S = 36.
// Centimetres: L = 1.5 cm, S = 1 cm, with extra 6-point ticks every half
// centimetre. Ticks rise toward the paper's top (horizontal) or right
// (vertical). Line width 0.5.
BezierPath horizontalCalibrationRuler(const RectF& rect, bool centimeters);
BezierPath verticalCalibrationRuler(const RectF& rect, bool centimeters);
// Both rulers in one path; drawCalibrationRulers strokes it in black.
BezierPath calibrationRulers(const RectF& rect, bool centimeters);
void drawCalibrationRulers(DrawingContext& ctx, const RectF& rect, bool centimeters);
