#pragma once
// Small fixtures of the drawing-object tests: pointer events as the canvas
// forwards them, and rectangles compared within a tolerance.

#include "objects/PointerEvent.h"
#include "platform/Geometry.h"

#include <gtest/gtest.h>

// A pointer event at (x, y) in canvas points, a drag unless told otherwise.
inline PointerEvent at(double x, double y, unsigned modifiers = ModifierNone, PointerPhase phase = PointerPhase::Drag) {
    PointerEvent e;
    e.phase = phase;
    e.location = {x, y};
    e.modifiers = modifiers;
    return e;
}

inline void expectRect(const RectF& r, const RectF& e, double tolerance = 1e-4) {
    EXPECT_NEAR(r.x, e.x, tolerance);
    EXPECT_NEAR(r.y, e.y, tolerance);
    EXPECT_NEAR(r.width, e.width, tolerance);
    EXPECT_NEAR(r.height, e.height, tolerance);
}
