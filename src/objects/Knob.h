#pragma once
// Knob ids of the pointer handles, named by their place on the box as seen on
// screen (y grows downward, so the top edge is the one at the smaller y).
// A knob mask has bit (1 << id) for each offered resize knob and bit
// KnobRotateMask for the rotation squares outside the corners.

#include "platform/Color.h"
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

// The colour of handles, of a group's knobs and of the canvas's rubber band.
inline Colour knobColour() { return Colour::calibratedRGB(0.1, 0.4, 0.9); }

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

// After a knob drag has set the box (x, y, w, h) from the old box (its top y0,
// size w0 x h0): keeps the old aspect ratio (keepRatio, only for an old box with width
// and height), or makes a box created from nothing square (square). centred
// keeps the box about centre, as a symmetric resize does.
inline void constrainKnobResize(double& x, double& y, double& w, double& h, TKnob k, double y0, double w0,
                                double h0, PointF centre, bool keepRatio, bool square, bool centred) {
    if (keepRatio) {
        if (w0 > 0 && h0 > 0) {
            float r = static_cast<float>(h0 / w0);
            if (k == KnobTopMiddle || k == KnobBottomMiddle) {
                w = h / r;
                x -= (w - w0) / 2;
            } else {
                h = r * w;
            }
            if (k == KnobTopLeft || k == KnobTopRight) y = y0 + h0 - h;
            if (centred) {
                x = centre.x - w / 2;
                y = centre.y - h / 2;
            }
        }
    } else if (square) {
        if (h > w) {
            x -= (h - w) / 2;
            w = h;
        } else {
            y -= (w - h) / 2;
            h = w;
        }
    }
}
