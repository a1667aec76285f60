#pragma once
// Knob ids of the pointer handles, named by their place on the box as seen on
// screen (y grows downward, so the top edge is the one at the smaller y).
// A knob mask has bit (1 << id) for each offered resize knob and bit
// KnobRotateMask for the rotation squares outside the corners.

#include "platform/Geometry.h"

#include <cstdint>

using TKnob = std::int32_t;

inline constexpr TKnob KnobNone = 0;
inline constexpr TKnob KnobTopLeft = 1;
inline constexpr TKnob KnobTopMiddle = 2;
inline constexpr TKnob KnobTopRight = 3;
inline constexpr TKnob KnobLeftMiddle = 4;
inline constexpr TKnob KnobRightMiddle = 5;
inline constexpr TKnob KnobBottomLeft = 6;
inline constexpr TKnob KnobBottomMiddle = 7;
inline constexpr TKnob KnobBottomRight = 8;
inline constexpr TKnob KnobRotate = 11;

inline constexpr std::uint32_t KnobRotateMask = 1u << KnobRotate;  // 0x800

inline constexpr bool isResizeKnob(TKnob k) { return k >= KnobTopLeft && k <= KnobBottomRight; }

// Where a resize knob sits on a box; the origin for any other id.
inline PointF knobPosition(TKnob id, const RectF& b) {
    double x0 = b.minX(), x1 = b.maxX(), y0 = b.minY(), y1 = b.maxY();
    double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    switch (id) {
        case KnobTopLeft: return {x0, y0};
        case KnobTopMiddle: return {xm, y0};
        case KnobTopRight: return {x1, y0};
        case KnobLeftMiddle: return {x0, ym};
        case KnobRightMiddle: return {x1, ym};
        case KnobBottomLeft: return {x0, y1};
        case KnobBottomMiddle: return {xm, y1};
        case KnobBottomRight: return {x1, y1};
        default: return {};
    }
}
