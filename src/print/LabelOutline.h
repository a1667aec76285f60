#pragma once
// The outline of one label of a sheet format, in points at the origin (y down):
// what the canvas shades around, what exports clip to and what sheet output
// clips each cell to. Width and height come from the format's inches × 72.

#include "platform/BezierPath.h"

class TLabel;

// Shape 3: the oval in (0, 0, W, H). Shape 2: a rounded rectangle whose corner
// radius is the format's radius × 72 (handles of 7/16 and 9/16 of the radius).
// Any other shape: the rectangle (0, 0, W, H).
BezierPath getLabelBoundPath(const TLabel& label);

// The same outline grown by `bleed` points on every side when `bleeds` is set:
// the rectangle (−b, −b, W + 2b, H + 2b), its oval, or the rounded path built on
// that size with the unchanged radius. Without the flag: getLabelBoundPath.
BezierPath getLabelBoundPath(const TLabel& label, bool bleeds, float bleed);
