#pragma once
// Knob ids of the pointer handles, named by their place on the box as seen on
// screen (y grows downward, so the top edge is the one at the smaller y).
// A knob mask has bit (1 << id) for each offered resize knob and bit
// KnobRotateMask for the rotation squares outside the corners.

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
