/*
 * Tests what ColorLine and ColorOval do differently from a plain ColorRect. A line is stored as a
 * frame plus a flag that tells which diagonal it follows, so a drag of one end may have to change
 * the frame, the flag and the knob together. An oval keeps a margin inside its frame, and its
 * knobs, outline and resizing all refer to that inner box. The drawing tests send the oval through
 * a recording context and inspect the operations instead of pixels.
 */
#include "RecordingRectsView.h"
#include "support/ObjectFixtures.h"

#include "objects/CDashArray.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/DragController.h"
#include "platform/DrawingContext.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The mask follows the diagonal. 0x902 has bits 1, 8 and 11, for a line from the top left to the
// bottom right; starting at the lower left gives 0x848, bits 3, 6 and 11. The frame has no height
// here, so the corners at each end coincide and the mask decides which knob answers.
TEST(Line, DefaultsAndEnds) {
    ColorLine line({10, 20, 100, 0});
    EXPECT_TRUE(line.drawsStroke());
    EXPECT_FALSE(line.drawsFill());
    EXPECT_FALSE(line.canFill());
    EXPECT_FALSE(line.canDrawsImage());
    EXPECT_FALSE(line.canFixRatio());
    EXPECT_EQ(line.getMaxLineWidth(), 150);
    EXPECT_EQ(line.startPoint(), PointF(10, 20));
    EXPECT_EQ(line.endPoint(), PointF(110, 20));
    EXPECT_EQ(line.knobMask(), 0x902u);
    EXPECT_EQ(line.knobUnderPoint({10, 20}), 1);
    EXPECT_EQ(line.knobUnderPoint({110, 20}), 8);
    EXPECT_EQ(line.knobUnderPoint({60, 20}), 0);
    // Rotation squares only beyond the two ends.
    EXPECT_EQ(line.knobUnderPoint({6, 16}), 11);
    EXPECT_EQ(line.knobUnderPoint({114, 24}), 11);
    EXPECT_EQ(line.knobUnderPoint({114, 16}), 0);
    line.setStartsAtLowerLeft(true);
    EXPECT_EQ(line.knobMask(), 0x848u);
    EXPECT_EQ(line.rulerBounds(), RectF(10, 20, 100, 0));
    std::unique_ptr<ColorRect> copy = line.copyWithZone();
    EXPECT_EQ(copy->className(), "ColorLine");
    EXPECT_TRUE(copy->drawsStroke());
}

// The end opposite the knob stays fixed, and the new frame spans the two ends. With knob 3, the
// fixed end is (10, 70); dragging to (0, 10) leaves a line falling to the right, so the flag
// clears and the knob becomes 1. With Shift, distances of 30 and 25 give a diagonal of 30 by 30,
// taking the longer one, while 140 and 20 give a horizontal line.
TEST(Line, EndDrags) {
    struct Case {
        const char* name;
        RectF frame;
        bool lowerLeft;
        TKnob knob;
        PointF to;
        unsigned modifiers;
        RectF expected;
        TKnob expectedKnob;
        bool expectedLowerLeft;
    } cases[] = {
        {"shift makes it horizontal", {10, 20, 100, 0}, false, 8, {150, 40}, ModifierShift, {10, 20, 140, 0}, 8, false},
        {"shift makes it vertical", {10, 20, 100, 0}, false, 8, {15, 90}, ModifierShift, {10, 20, 0, 70}, 8, false},
        {"shift makes it diagonal", {10, 20, 100, 0}, false, 8, {40, 45}, ModifierShift, {10, 20, 30, 30}, 8, false},
        {"shift diagonal up and left", {10, 20, 100, 0}, false, 8, {-15, 0}, ModifierShift, {-15, -5, 25, 25}, 1,
         false},
        {"past the fixed end both ways", {10, 20, 100, 50}, false, 8, {0, 0}, 0, {0, 0, 10, 20}, 1, false},
        {"knob 3 left of its fixed end", {10, 20, 100, 50}, true, 3, {0, 10}, 0, {0, 10, 10, 60}, 1, false},
        {"plain end drag", {10, 20, 100, 50}, false, 8, {200, 100}, 0, {10, 20, 190, 80}, 8, false},
        {"start end drag", {10, 20, 100, 50}, true, 6, {0, 80}, 0, {0, 20, 110, 60}, 6, true},
        // Middle knobs move one coordinate of the end on that side.
        {"right middle", {10, 20, 100, 40}, false, 5, {150, 0}, 0, {10, 20, 140, 40}, 5, false},
        {"left middle past the right end", {10, 20, 100, 40}, false, 4, {150, 0}, 0, {110, 20, 40, 40}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorLine line(c.frame);
        line.setStartsAtLowerLeft(c.lowerLeft);
        TKnob k = line.resizeByMovingKnob(c.knob, c.to, at(c.to.x, c.to.y, c.modifiers));
        EXPECT_EQ(line.frameBounds(), c.expected);
        EXPECT_EQ(k, c.expectedKnob);
        EXPECT_EQ(line.startsAtLowerLeft(), c.expectedLowerLeft);
    }
}

// A frame without height would give empty bounds, so the line is widened on all sides. With the
// stroke off its width does not count: a width of 6 then gives 3, not 5.5.
TEST(Line, DrawingBoundsAndHitOutline) {
    struct Case {
        float width;
        bool stroke;
        double outset;
    } cases[] = {{6, true, 5.5}, {2, true, 3}, {6, false, 3}};
    for (const Case& c : cases) {
        ColorLine line({0, 0, 100, 0});
        line.setStrokeLineWidth(c.width);
        line.setDrawsStroke(c.stroke);
        EXPECT_EQ(line.drawingBounds(), RectF(-c.outset, -c.outset, 100 + 2 * c.outset, 2 * c.outset)) << c.width;
        EXPECT_EQ(line.getRotatedBounds()->bounds(), line.drawingBounds());
    }
    // The outline that takes hits is slim and leans across the line: near the start it reaches
    // above the line and near the end below it, while in the middle it reaches 1 point but not 2
    // either way.
    ColorLine line({0, 100, 200, 0});
    struct Hit {
        PointF p;
        bool hit;
    } hits[] = {{{100, 101}, true}, {{100, 99}, true}, {{100, 102}, false}, {{100, 98}, false},
                {{4, 98}, true},    {{4, 102}, false}, {{196, 102}, true}, {{196, 98}, false}};
    for (const Hit& h : hits) EXPECT_EQ(line.hitTest(h.p, false), h.hit) << h.p.x << "," << h.p.y;
    EXPECT_TRUE(line.hitTest({200, 100}, true));
}

// The first step puts the moving end below and to the left of (10, 20), which switches the
// direction; the release above that point switches it back. Undo must unwind both changes along
// with the frames, in one step.
TEST(Line, EndDragThroughTheControllerUndoesDirectionToo) {
    RecordingRectsView view;
    ColorLine line({10, 20, 100, 50});
    line.setMainView(&view);
    auto drag = DragController::resize(line, 8, &view, at(110, 70, 0, PointerPhase::Press));
    drag->drag(at(0, 60));
    drag->release(at(0, 0, 0, PointerPhase::Release));
    view.endEvent();
    EXPECT_EQ(view.undo.undoCount(), 1u);
    view.undo.undo();
    EXPECT_EQ(line.frameBounds(), RectF(10, 20, 100, 50));
    EXPECT_FALSE(line.startsAtLowerLeft());
    line.setMainView(nullptr);
}

// The outline is inset by the margin of 4 and half the stroke width, 1, which gives 5. In the
// resize the knob marks the margin box, so a target of (204, 104) gives a frame of 208 by 108. The
// drag must not leave text mode switched on.
TEST(Oval, InsetOutlineAndMargin) {
    ColorOval oval({0, 0, 108, 58});
    oval.setStrokeLineWidth(2);
    EXPECT_EQ(oval.bezierPath().bounds(), RectF(5, 5, 98, 48));
    EXPECT_DOUBLE_EQ(oval.bezierPath().lineWidth(), 2);
    // Knobs on the margin box, although the oval is not in text mode.
    EXPECT_FALSE(oval.isEdit());
    EXPECT_EQ(oval.knobUnderPoint({4, 4}), 1);
    EXPECT_EQ(oval.knobUnderPoint({104, 54}), 8);
    TKnob k = oval.resizeByMovingKnob(8, {204, 104}, at(204, 104));
    EXPECT_EQ(k, 8);
    EXPECT_EQ(oval.frameBounds(), RectF(0, 0, 208, 108));
    EXPECT_FALSE(oval.isEdit());
}

// A click gives an oval of 4 by 4 at the press point and counts as a created object, while a
// rectangle or line without extent is refused.
TEST(Oval, CreationWithoutMovementKeepsASmallOval) {
    ColorOval oval;
    auto drag = DragController::create(oval, nullptr, at(30, 40, 0, PointerPhase::Press));
    EXPECT_TRUE(drag->release(at(30, 40, 0, PointerPhase::Release)));
    EXPECT_EQ(oval.frameBounds(), RectF(30, 40, 4, 4));
    ColorRect box;
    auto boxDrag = DragController::create(box, nullptr, at(30, 40, 0, PointerPhase::Press));
    EXPECT_FALSE(boxDrag->release(at(30, 40, 0, PointerPhase::Release)));
    ColorLine line;
    auto lineDrag = DragController::create(line, nullptr, at(30, 40, 0, PointerPhase::Press));
    EXPECT_FALSE(lineDrag->release(at(30, 40, 0, PointerPhase::Release)));
}

}  // namespace

namespace {

// Draws the frame once and returns the operations by value, so they outlive the context that
// recorded them.
std::vector<RecordedOperation> drawOval(ColorOval& oval, RecordingRectsView& view) {
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage({200, 200});
    ctx->setRecording(true);
    oval.drawFrame(*ctx, view.drawingOptions(), {0, 0, 200, 200}, false);
    return ctx->recording();
}

TEST(Oval, GradientStaysInsideAndTheShadowFallsOutside) {
    RecordingRectsView view;
    ColorOval oval({20, 20, 108, 58});
    oval.setFillType(FillRadialGradient);
    oval.setDrawsShadow(true);
    oval.setShadowDistance(5);
    std::vector<RecordedOperation> ops = drawOval(oval, view);
    int shadows = 0, gradients = 0;
    for (const RecordedOperation& op : ops) {
        if (op.kind == RecordedOperation::Kind::Shadow) ++shadows;
        if (op.kind == RecordedOperation::Kind::RadialGradient) {
            ++gradients;
            EXPECT_EQ(op.colour, *oval.fillColor());
            EXPECT_EQ(op.endColour, *oval.fillColor2());
        }
    }
    EXPECT_EQ(shadows, 1);  // of the white fill only, not of the gradient
    EXPECT_EQ(gradients, 1);
}

TEST(Oval, StrokeShadowFallsAsFarAsAFillShadowAtAnyZoom) {
    RecordingRectsView view;
    view.zoomValue = 2;
    auto shadowOffset = [&](bool fill) {
        ColorOval oval({20, 20, 108, 58});
        oval.setMainView(&view);
        oval.setDrawsFill(fill);
        oval.setDrawsStroke(true);
        oval.setStrokeLineWidth(2);
        oval.setDrawsShadow(true);
        // NaN makes the comparisons below fail if no shadow was recorded; a start value of zero
        // could let two missing shadows pass as equal.
        PointF offset{NAN, NAN};
        for (const RecordedOperation& op : drawOval(oval, view))
            if (op.kind == RecordedOperation::Kind::Shadow) offset = op.start;
        oval.setMainView(nullptr);
        return offset;
    };
    PointF filled = shadowOffset(true), stroked = shadowOffset(false);
    EXPECT_NEAR(filled.x, stroked.x, 1e-9);
    EXPECT_NEAR(filled.y, stroked.y, 1e-9);
    EXPECT_NEAR(std::hypot(filled.x, filled.y), 20, 1e-9);  // 10 points at zoom 2
}

}  // namespace

namespace {

TEST(Oval, StrokeTakesTheLinePattern) {
    RecordingRectsView view;
    ColorOval oval({20, 20, 108, 58});
    oval.setDrawsStroke(true);
    oval.setStrokeLineWidth(2);
    oval.setLinePattern(2);
    std::vector<RecordedOperation> ops = drawOval(oval, view);
    auto stroke = std::find_if(ops.begin(), ops.end(),
                               [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::Stroke; });
    // Stops the test before the iterator is dereferenced when no stroke was drawn.
    ASSERT_NE(stroke, ops.end());
    EXPECT_EQ(stroke->path.dashPattern(), CDashArray::dashLengths(2, 2));
    // Two empty patterns would also compare equal, so this makes sure that the stroke really is
    // dashed.
    EXPECT_FALSE(stroke->path.dashPattern().empty());
}

}  // namespace
