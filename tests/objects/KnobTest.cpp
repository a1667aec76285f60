/*
 * Tests how a ColorRect finds, moves and mirrors its knobs, first by direct calls and then through
 * DragController. Ids 1 to 8 run row by row from the top-left corner to the bottom-right one, 11
 * means rotation and 0 means no knob. A resize step takes a knob, a target point and an event,
 * changes the frame and returns the knob to use for the next step, which differs once an edge has
 * crossed its opposite. The controller carries that knob from press to release, and
 * RecordingRectsView logs the calls, tracking state and undo groups. The tests call endEvent()
 * before they count or undo steps.
 */
#include "RecordingRectsView.h"
#include "support/ObjectFixtures.h"

#include "objects/ColorRect.h"
#include "localisation/Language.h"
#include "objects/DragController.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

namespace {

// Ctrl and Alt held together make a resize symmetric, so the two bits are always passed as one
// value here.
constexpr unsigned kSym = ModifierCtrl | ModifierAlt;

// An object offering only some knobs.
class MaskedRect : public ColorRect {
public:
    // Bit k of the mask offers knob k, so (1u << 5) offers the right middle knob.
    MaskedRect(RectF frame, std::uint32_t mask) : ColorRect(frame), _mask(mask) {}
    std::uint32_t knobMask() const override { return _mask; }

private:
    std::uint32_t _mask;
};

// --- knobs under a point ----------------------------------------------------------

TEST(Knobs, KnobUnderPoint) {
    // Box (100, 100, 50, 40) without margin, zoom 1: squares of 4 around each knob.
    ColorRect o({100, 100, 50, 40});
    // The squares are half open: knob 1 covers 98 up to but not including 102 on both axes, so
    // (98, 98) hits and (102, 100) misses. The centre of the box, (125, 120), belongs to no knob.
    struct Case {
        PointF p;
        TKnob expected;
    } cases[] = {
        {{100, 100}, 1}, {{98, 98}, 1},   {{101.9, 101.9}, 1}, {{102, 100}, 0}, {{100, 102}, 0},
        {{125, 100}, 2}, {{150, 100}, 3}, {{100, 120}, 4},     {{150, 120}, 5}, {{100, 140}, 6},
        {{125, 140}, 7}, {{150, 140}, 8}, {{125, 120}, 0},
        // Rotation squares centred 4 beyond each corner on its diagonal.
        {{154, 96}, 11}, {{96, 96}, 11},  {{96, 144}, 11},     {{154, 144}, 11}, {{160, 90}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.knobUnderPoint(c.p), c.expected) << c.p.x << "," << c.p.y;
}

// On a box of 1 by 1 the eight squares, 4 wide, all cover (0.5, 0.5). The rotation squares stay
// clear of it: the one beyond the bottom-right corner is centred on (5, 5) and starts at 3.
TEST(Knobs, OverlappingSquaresGoToTheLargerIdAndEightWins) {
    ColorRect tiny({0, 0, 1, 1});
    EXPECT_EQ(tiny.knobUnderPoint({0.5, 0.5}), 8);
    // Knob 8 absent: the largest id that contains the point.
    MaskedRect masked({0, 0, 1, 1}, (1u << 1) | (1u << 5) | (1u << 6));
    EXPECT_EQ(masked.knobUnderPoint({0.5, 0.5}), 6);
}

// 0x1FE sets bits 1 to 8 and leaves bit 11 clear, so the point that gives 11 elsewhere gives 0
// here. The second object has the opposite mask: its corner is dead while its rotation square
// still answers.
TEST(Knobs, RotationSquaresNeedTheMaskBit) {
    MaskedRect noRotate({100, 100, 50, 40}, 0x1FE);
    EXPECT_EQ(noRotate.knobUnderPoint({154, 96}), 0);
    EXPECT_EQ(noRotate.rotateKnobUnderPoint({-2, -2, 4, 4}, {154, 96}), 0);
    MaskedRect rotateOnly({100, 100, 50, 40}, KnobRotateMask);
    EXPECT_EQ(rotateOnly.knobUnderPoint({100, 100}), 0);
    EXPECT_EQ(rotateOnly.knobUnderPoint({154, 96}), 11);
}

TEST(Knobs, TurnedObjectTurnsThePointBack) {
    ColorRect o({100, 100, 50, 40});  // centre (125, 120)
    o.setAngle(90, false);
    // Knob 2 (125, 100) turned by 90° about the centre lies at (145, 120).
    EXPECT_EQ(o.knobUnderPoint({145, 120}), 2);
    // Turned back by 90° about (125, 120), this point becomes (105, 120). That is inside the box
    // but 5 points from the left edge, beyond the reach of knob 4, which ends at 102.
    EXPECT_EQ(o.knobUnderPoint({125, 100}), 0);
}

TEST(Knobs, MarginAndZoom) {
    // In text mode the knobs sit on the inset box.
    ColorRect edit({0, 0, 108, 58});
    edit.setEdit(true);
    EXPECT_EQ(edit.knobUnderPoint({4, 4}), 1);
    // The inset box starts at (4, 4), and a rotation square sits 4 beyond the corner, so its
    // centre falls exactly on the frame corner (0, 0).
    EXPECT_EQ(edit.knobUnderPoint({0, 0}), 11);
    // Without the margin the frame corners are hit.
    ColorRect plain({0, 0, 108, 58});
    EXPECT_EQ(plain.knobUnderPoint({0, 0}), 1);
    // At zoom 2 the squares are half as large in canvas points.
    RecordingRectsView view;
    // A square of 4 becomes 2 canvas points wide, reaching from -1 to 1 around the corner. The
    // point 1.5 would still hit at zoom 1.
    view.zoomValue = 2;
    plain.setMainView(&view);
    EXPECT_EQ(plain.knobUnderPoint({1.5, 1.5}), 0);
    EXPECT_EQ(plain.knobUnderPoint({0.9, 0.9}), 1);
    // The view is declared after this object and is therefore destroyed first; detaching it keeps
    // the object from holding a pointer to a dead view.
    plain.setMainView(nullptr);
}

// The second argument of hitTest says whether the object is selected. The point (104, -4) is the
// centre of the top-right rotation square, outside the frame, so it counts only with true.
TEST(Knobs, HitTestBoundsAndPath) {
    ColorRect o({0, 0, 100, 50});
    EXPECT_TRUE(o.hitTest({50, 25}, false));
    EXPECT_FALSE(o.hitTest({101, 25}, false));
    // A selected object is also hit at its knobs and rotation squares.
    EXPECT_FALSE(o.hitTest({104, -4}, false));
    EXPECT_TRUE(o.hitTest({104, -4}, true));
    EXPECT_EQ(o.drawingBounds(), RectF(-2, -2, 104, 54));
    EXPECT_EQ(o.update_bounds(), o.drawingBounds());
    EXPECT_EQ(o.drawingPath(), BezierPath::rect({-3, -3, 106, 56}));
    o.setAngle(90, false);
    // The frame of 100 by 50 turns about (50, 25) into one of 50 by 100 at (25, -25). The expected
    // values are the turned frame itself, without the border of 2 or 3 points seen above. Hits
    // follow the turned shape: (50, -20) is now inside and (10, 25), inside the unturned frame, is
    // out.
    expectRect(o.drawingBounds(), {25, -25, 50, 100});
    expectRect(o.drawingPath().bounds(), {25, -25, 50, 100});
    EXPECT_TRUE(o.hitTest({50, -20}, false));
    EXPECT_FALSE(o.hitTest({10, 25}, false));
}

// The knob is passed by reference because knobLocation may replace it. At angle 0 it stays as
// given; on a turned object it becomes the corner that now lies furthest in the direction the knob
// stood for.
TEST(Knobs, KnobLocation) {
    ColorRect o({0, 0, 100, 50});
    TKnob k = 1;
    EXPECT_EQ(o.knobLocation(k), PointF());
    EXPECT_EQ(k, 1);
    k = 2;
    EXPECT_EQ(o.knobLocation(k), PointF(50, 0));
    EXPECT_EQ(k, 2);
    k = 5;
    EXPECT_EQ(o.knobLocation(k), PointF(100, 25));
    o.setAngle(30, false);
    // The topmost corner of the turned box is its top-left one.
    k = 2;
    PointF p = o.knobLocation(k);
    // At 30° the top-left corner is drawn near y = -21.7 and the top-right one near y = 3.3, so
    // "top" now means knob 1.
    EXPECT_EQ(k, 1);
    PointF expected = AffineTransform::rotation(30, {50, 25}).apply(PointF{0, 0});
    EXPECT_NEAR(p.x, expected.x, 1e-9);
    EXPECT_NEAR(p.y, expected.y, 1e-9);
    k = 5;
    o.knobLocation(k);
    EXPECT_EQ(k, 3);  // turned clockwise, the top-right corner leads to the right
}

// The tables are indexed by knob id. A left-right flip swaps 1 with 3, 4 with 5 and 6 with 8, and
// leaves 2 and 7 alone; a top-bottom flip swaps 1 with 6, 2 with 7 and 3 with 8. Ids that are not
// box knobs, 11 included, give 0.
TEST(Knobs, MirrorAndCornerTables) {
    const TKnob leftRight[] = {0, 3, 2, 1, 5, 4, 8, 7, 6, 0, 0, 0};
    const TKnob topBottom[] = {0, 6, 7, 8, 4, 5, 1, 2, 3, 0, 0, 0};
    for (TKnob k = 0; k <= 11; ++k) {
        EXPECT_EQ(ColorRect::flipKnob(k, true), leftRight[k]) << k;
        EXPECT_EQ(ColorRect::flipKnob(k, false), topBottom[k]) << k;
    }
    // Corner indices run clockwise from the top left, unlike the row order of the ids. An index
    // outside 0 to 3 gives 0.
    const TKnob corners[] = {1, 3, 8, 6, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColorRect::indexToKnob(i), corners[i]);
    EXPECT_EQ(ColorRect::indexToKnob(-1), 0);
}

// --- resizing ---------------------------------------------------------------------

TEST(Knobs, ResizeSteps) {
    // With a kept ratio the larger scale wins: dragging knob 8 of a 100 by 50 box to (200, 10)
    // asks for factors 2 and 0.2, and gives 200 by 100. An edge knob spreads the other dimension
    // about the middle: knob 2 dragged to y = -50 doubles the height, so the width becomes 200 and
    // x goes to -50.
    struct Case {
        const char* name;
        RectF frame;
        bool fixRatio;
        TKnob knob;
        PointF to;
        unsigned modifiers;
        RectF expected;
        TKnob expectedKnob;
        bool flippedLeftRight, flippedTopBottom;
    } cases[] = {
        {"right edge out", {100, 100, 50, 40}, false, 5, {170, 0}, 0, {100, 100, 70, 40}, 5, false, false},
        {"right edge past the left edge", {100, 100, 50, 40}, false, 5, {80, 0}, 0, {80, 100, 20, 40}, 4, true, false},
        {"bottom edge past the top edge", {0, 100, 50, 50}, false, 7, {0, 90}, 0, {0, 90, 50, 10}, 2, false, true},
        {"top-left corner", {100, 100, 50, 40}, false, 1, {90, 80}, 0, {90, 80, 60, 60}, 1, false, false},
        {"corner through both edges", {100, 100, 50, 40}, false, 8, {90, 90}, 0, {90, 90, 10, 10}, 1, true, true},
        {"symmetric", {100, 100, 50, 40}, false, 5, {160, 0}, kSym, {90, 100, 70, 40}, 5, false, false},
        {"symmetric top", {100, 100, 50, 40}, false, 2, {0, 90}, kSym, {100, 90, 50, 60}, 2, false, false},
        // Shift with the symmetric keys: the ratio is kept and the box stays on its centre.
        {"symmetric with shift", {100, 100, 50, 40}, false, 5, {160, 0}, kSym | ModifierShift, {95, 96, 60, 48}, 5,
         false, false},
        {"shift keeps the ratio", {0, 0, 100, 50}, false, 8, {200, 10}, ModifierShift, {0, 0, 200, 100}, 8, false,
         false},
        {"fixed ratio", {0, 0, 100, 50}, true, 8, {200, 10}, 0, {0, 0, 200, 100}, 8, false, false},
        {"ratio from the top middle", {0, 0, 100, 50}, true, 2, {0, -50}, 0, {-50, -50, 200, 100}, 2, false, false},
        {"ratio from the top-left keeps the bottom", {0, 0, 100, 50}, true, 1, {-100, 0}, 0, {-100, -50, 200, 100}, 1,
         false, false},
        {"shift on a flat box keeps no ratio", {0, 0, 100, 0}, false, 8, {50, 20}, ModifierShift, {0, 0, 50, 20}, 8,
         false, false},
        {"square from nothing", {10, 10, 0, 0}, false, 8, {40, 20}, kSym | ModifierShift, {10, 0, 30, 30}, 8, false,
         false},
        {"symmetric from nothing without shift", {10, 10, 0, 0}, false, 8, {40, 20}, kSym, {-20, 0, 60, 20}, 8, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorRect o(c.frame);
        o.setFixRatio(c.fixRatio);
        TKnob k = o.resizeByMovingKnob(c.knob, c.to, at(c.to.x, c.to.y, c.modifiers));
        expectRect(o.frameBounds(), c.expected);
        EXPECT_EQ(k, c.expectedKnob);
        // The names cross over: flipVert() reports the left-right mirroring and flipHor() the
        // top-bottom one.
        EXPECT_EQ(o.flipVert(), c.flippedLeftRight);
        EXPECT_EQ(o.flipHor(), c.flippedTopBottom);
    }
}

// The first step takes the bottom edge above the top one at y = 100, so the box becomes 90 to 100
// and the moving edge is now knob 2. Knob 7 would name the fixed edge from here on, so the caller
// must pass the returned id. The second step crosses nothing and leaves the mirroring as it is.
TEST(Knobs, DragGoesOnWithTheMirroredKnob) {
    ColorRect o({0, 100, 50, 50});
    TKnob k = o.resizeByMovingKnob(7, {0, 90}, at(0, 90));
    EXPECT_EQ(k, 2);
    k = o.resizeByMovingKnob(k, {0, 80}, at(0, 80));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(o.frameBounds(), RectF(0, 80, 50, 20));
    EXPECT_TRUE(o.flipHor());
}

TEST(Knobs, TextModeFlipKeepsTheVisibleEdges) {
    // Visible box (104, 104, 42, 32); drag the right edge to x = 90, past the visible left edge.
    ColorRect o({100, 100, 50, 40});
    o.setEdit(true);
    TKnob k = o.resizeByMovingKnob(5, {90, 120}, at(90, 120));
    EXPECT_EQ(k, 4);
    EXPECT_FLOAT_EQ(o.originX(), 90);
    // originX() and width() describe the inset box here, not the frame. The fixed visible edge is
    // at 104, so the width is 104 - 90 = 14, and the next step gives 104 - 80 = 24.
    EXPECT_FLOAT_EQ(o.width(), 14);
    EXPECT_FLOAT_EQ(o.height(), 32);
    // The next step moves the same (now left) visible edge.
    o.resizeByMovingKnob(k, {80, 120}, at(80, 120));
    EXPECT_FLOAT_EQ(o.originX(), 80);
    EXPECT_FLOAT_EQ(o.width(), 24);
}

// A wider frame has a new centre, and the object turns about that centre, so changing the width
// alone would shift the fixed side on the canvas. The resize must move the frame too: here it goes
// from (0, 0, 100, 50) to (-10, 10, 120, 50), which keeps the drawn side between (75, -25) and
// (25, -25).
TEST(Knobs, TurnedObjectKeepsItsFixedSideOnTheCanvas) {
    ColorRect o({0, 0, 100, 50});
    o.setAngle(90, false);
    // The left edge of the turned box, as drawn, before the drag.
    AffineTransform before = AffineTransform::rotation(90, o.frameBounds().center());
    PointF fixedTop = before.apply(PointF{0, 0}), fixedBottom = before.apply(PointF{0, 50});
    // Drag the right knob (at the drawn position of (100, 25)) 20 points further out.
    PointF knob = before.apply(PointF{100, 25});
    PointF target = before.apply(PointF{120, 25});
    EXPECT_EQ(o.knobUnderPoint(knob), 5);
    o.resizeByMovingKnob(5, target, at(target.x, target.y));
    EXPECT_NEAR(o.frameBounds().width, 120, 1e-9);
    AffineTransform after = AffineTransform::rotation(90, o.frameBounds().center());
    PointF top = after.apply(o.frameBounds().origin());
    PointF bottom = after.apply(PointF{o.frameBounds().x, o.frameBounds().y + 50});
    EXPECT_NEAR(top.x, fixedTop.x, 1e-9);
    EXPECT_NEAR(top.y, fixedTop.y, 1e-9);
    EXPECT_NEAR(bottom.x, fixedBottom.x, 1e-9);
    EXPECT_NEAR(bottom.y, fixedBottom.y, 1e-9);
}

// Angles wrap into the range from 0 up to but not including 360, so 350 + 20 gives 10 and a full
// turn gives 0. A locked object ignores the rotation.
TEST(Knobs, RotateByMovingKnob) {
    struct Case {
        float from, delta, expected;
    } cases[] = {{350, 20, 10}, {10, -20, 350}, {0, 360, 0}, {90, 45, 135}};
    for (const Case& c : cases) {
        ColorRect o;
        o.setAngle(c.from, false);
        o.rotateByMovingKnob(c.delta);
        EXPECT_FLOAT_EQ(o.angle(), c.expected) << c.from << " + " << c.delta;
    }
    ColorRect locked;
    locked.setLocked(true);
    locked.rotateByMovingKnob(30);
    EXPECT_EQ(locked.angle(), 0);
}

TEST(Knobs, FlipsAndMoves) {
    RecordingRectsView view;
    ColorRect o({0, 0, 100, 50});
    o.setMainView(&view);
    o.flipHorizontally();
    EXPECT_TRUE(o.flipVert());
    EXPECT_FALSE(o.flipHor());
    o.flipVertically();
    EXPECT_TRUE(o.flipHor());
    // Closing the event puts both flips into one group, so the single undo below takes back both.
    view.endEvent();
    view.undo.undo();  // mirroring is undone with the step it belongs to
    EXPECT_FALSE(o.flipVert());
    EXPECT_FALSE(o.flipHor());

    o.setLocked(true);
    o.moveBy({5, -5});  // the lock does not stop a move
    view.endEvent();
    EXPECT_EQ(o.frameBounds(), RectF(5, -5, 100, 50));
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Change Object Origin"));

    o.setScaleWithBoxOnly(false);
    o.moveImageBy({36, 72});
    // The move of 36 and 72 points is stored as 0.5 and 1, so one unit of image offset is 72
    // points.
    EXPECT_FLOAT_EQ(o.getXImageOffset(), 0.5f);
    EXPECT_FLOAT_EQ(o.getYImageOffset(), 1);
    o.setMainView(nullptr);
}

TEST(Knobs, MenuValidationAndAlignment) {
    RecordingRectsView view;
    ColorRect o({0, 0, 100, 50});
    o.setMainView(&view);
    // The view would agree to everything, so a refusal below can come only from the object. The
    // log confirms that alignLeft never reached the view, while copy was passed on.
    view.menuAnswer = true;
    for (const char* action : {"alignLeft", "alignRight", "alignCenter", "alignJustified", "showTextFont"})
        EXPECT_FALSE(o.validateMenuItem({action, 0})) << action;
    EXPECT_FALSE(view.called("validateMenuItem:alignLeft"));
    EXPECT_TRUE(o.validateMenuItem({"copy", 0}));
    EXPECT_TRUE(view.called("validateMenuItem:copy"));
    o.setEditable(true);
    EXPECT_TRUE(o.validateMenuItem({"alignLeft", 0}));
    o.setEditable(false);

    // Outside editing the whole text is aligned and the selection goes to 0.
    o.setText(AttributedText("one\ntwo"));
    // Index 5 lies in "two", the second paragraph, which starts at 4. That lets index 0 and index
    // 6 show whether an alignment reached one paragraph or both.
    o.setSelectedRange({5, 1});
    o.alignCenter();
    EXPECT_EQ(o.textAlign(), 2);  // the platform's centre
    EXPECT_EQ(o.textStorage().attributesAt(6).paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(o.selectedRange(), TextRange({0, 0}));
    EXPECT_TRUE(view.called("invalidateGraphic"));

    // While editing only the paragraphs of the selection change.
    o.setEditable(true);
    o.setSelectedRange({5, 1});
    o.alignRight();
    EXPECT_EQ(o.textStorage().attributesAt(0).paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(o.textStorage().attributesAt(6).paragraphStyle->alignment, TextAlignment::Right);
    o.setMainView(nullptr);
}

TEST(Knobs, HandlesAreNotDrawnForOutput) {
    RecordingRectsView view;
    ColorRect o({0, 0, 100, 50});
    o.setMainView(&view);
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forRecording({200, 200});
    ctx->setRecording(true);
    o.drawHandlesInView(*ctx, view.drawingOptions());
    // Eight handles of two squares each, and the dashed guide of the invisible stroke.
    EXPECT_EQ(ctx->recording().size(), 17u);
    // Without clearing, the 17 operations of the first call would hide that the second one draws
    // nothing.
    ctx->clearRecording();
    view.printing = true;
    o.drawHandlesInView(*ctx, view.drawingOptions());
    EXPECT_TRUE(ctx->recording().empty());
    o.setMainView(nullptr);
}

// --- drags ------------------------------------------------------------------------

TEST(Drags, KnobDragIsOneUndoStepAndTracksThePointer) {
    RecordingRectsView view;
    ColorRect o({100, 100, 50, 40});
    o.setMainView(&view);

    // The left edge at 100 is the fixed side. Moving to 90 crosses it and turns knob 5 into 4, and
    // the release at 60 is itself a last step, giving a box from 60 to 100. The five echoes are
    // the press, three moves and the release.
    auto drag = DragController::resize(o, 5, &view, at(150, 120, 0, PointerPhase::Press));
    EXPECT_TRUE(view.tracking);
    drag->drag(at(160, 120));
    drag->drag(at(90, 120));  // past the left edge
    EXPECT_EQ(drag->knob(), 4);
    drag->drag(at(70, 120));
    EXPECT_TRUE(drag->release(at(60, 120, 0, PointerPhase::Release)));
    EXPECT_FALSE(view.tracking);
    EXPECT_EQ(o.frameBounds(), RectF(60, 100, 40, 40));
    // Began, the first rectangle at the press, one for each step, Ended.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "drag:Echo"), 5);
    EXPECT_EQ(view.calls.back(), "drag:Ended");
    EXPECT_TRUE(view.called("changed:DraggedFrame"));

    view.endEvent();
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_TRUE(o.flipVert());
    ASSERT_TRUE(view.undo.undo());
    EXPECT_EQ(o.frameBounds(), RectF(100, 100, 50, 40));
    EXPECT_FALSE(o.flipVert());
    ASSERT_TRUE(view.undo.redo());
    EXPECT_EQ(o.frameBounds(), RectF(60, 100, 40, 40));
    EXPECT_TRUE(o.flipVert());
    o.setMainView(nullptr);
}

// Leaving the scope destroys the controller without a release. It must still close the undo group
// and end the tracking, or later changes would fall into the open group. The step already made
// stays undoable.
TEST(Drags, ControllerDroppedBeforeItsReleaseClosesItsGroup) {
    RecordingRectsView view;
    ColorRect o({0, 0, 10, 10});
    o.setMainView(&view);
    {
        auto drag = DragController::resize(o, 8, &view, at(10, 10, 0, PointerPhase::Press));
        drag->drag(at(20, 20));
        EXPECT_EQ(view.undo.groupingLevel(), 1);
    }
    EXPECT_EQ(view.undo.groupingLevel(), 0);
    EXPECT_FALSE(view.tracking);
    EXPECT_TRUE(view.undo.canUndo());
    o.setMainView(nullptr);
}

TEST(Drags, CreationDrag) {
    RecordingRectsView view;
    {
        ColorRect o;
        o.setMainView(&view);
        auto drag = DragController::create(o, &view, at(30, 40, 0, PointerPhase::Press));
        drag->drag(at(50, 45));
        EXPECT_TRUE(drag->release(at(70, 60, 0, PointerPhase::Release)));
        EXPECT_EQ(o.frameBounds(), RectF(30, 40, 40, 20));
        EXPECT_EQ(view.trackingHistory, (std::vector<bool>{true, false}));
        o.setMainView(nullptr);
    }
    {
        // A click without movement gives no object.
        ColorRect o;
        o.setMainView(&view);
        auto drag = DragController::create(o, &view, at(30, 40, 0, PointerPhase::Press));
        // The false result tells the caller that no usable object came out of the drag.
        EXPECT_FALSE(drag->release(at(30, 40, 0, PointerPhase::Release)));
        o.setMainView(nullptr);
    }
    {
        // Shift with the symmetric keys: square, extended equally at both ends, then held.
        ColorRect o;
        auto drag = DragController::create(o, nullptr, at(10, 10, 0, PointerPhase::Press));
        drag->drag(at(40, 20, kSym | ModifierShift));
        EXPECT_EQ(o.frameBounds(), RectF(10, 0, 30, 30));
        drag->release(at(50, 20, kSym | ModifierShift, PointerPhase::Release));
        // The box already has a size by now, so it grows about its centre (25, 15): a side of 40
        // puts the origin at (5, -5).
        expectRect(o.frameBounds(), {5, -5, 40, 40});
    }
}

TEST(Drags, RotationDrag) {
    RecordingRectsView view;
    ColorRect a({0, 0, 100, 50});
    a.setMainView(&view);
    const PointF centre = a.frameBounds().center();  // (50, 25)
    // From straight right of the centre to straight below it: a quarter turn clockwise.
    auto drag = DragController::rotate({&a}, centre, &view, at(150, 25, 0, PointerPhase::Press));
    drag->drag(at(150, 125));
    drag->drag(at(50, 125));
    EXPECT_NEAR(a.angle(), 90, 1e-3);
    drag->release(at(50, 125, 0, PointerPhase::Release));
    view.endEvent();
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Change Object Angle"));
    view.undo.undo();
    EXPECT_EQ(a.angle(), 0);

    // With Shift: small moves turn nothing, a larger one turns by 15 and snaps.
    a.setAngle(7, false);
    auto snap = DragController::rotate({&a}, centre, &view, at(150, 25, 0, PointerPhase::Press));
    snap->drag(at(150, 35, ModifierShift));  // about 5.7°
    EXPECT_FLOAT_EQ(a.angle(), 7);
    // The angle goes from 7 to 15, not to about 90: one event turns by a single step, and 7 + 15 =
    // 22 snaps to 15.
    snap->drag(at(50, 125, ModifierShift));
    EXPECT_FLOAT_EQ(a.angle(), 15);
    snap->release(at(50, 125, ModifierShift, PointerPhase::Release));
    a.setMainView(nullptr);
}

// Each object turns by the same angle while its own centre travels round (50, 10). The left centre
// (10, 10) goes to (50, -30), and the right one (90, 10) to (50, 50). The release alone carries
// the whole quarter turn, with no drag before it.
TEST(Drags, RotationCarriesSeveralObjectsAboutTheirCommonCentre) {
    ColorRect left({0, 0, 20, 20}), right({80, 0, 20, 20});
    auto drag = DragController::rotate({&left, &right}, {50, 10}, nullptr, at(150, 10, 0, PointerPhase::Press));
    drag->release(at(50, 110, 0, PointerPhase::Release));
    EXPECT_NEAR(left.angle(), 90, 1e-3);
    expectRect(left.frameBounds(), {40, -40, 20, 20});
    expectRect(right.frameBounds(), {40, 40, 20, 20});
}

// With y pointing down, an upward vector gives 90, so this angle grows anticlockwise while object
// angles grow clockwise. Vectors to the left continue past 180, hence 225 and not -135 for (-1,
// 1). The null vector gives 0.
TEST(Drags, AngleOfVector) {
    struct Case {
        float dx, dy, expected;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, -90}, {-1, 1, 225}};
    for (const Case& c : cases) EXPECT_NEAR(angleOfVector(c.dx, c.dy), c.expected, 1e-4) << c.dx << "," << c.dy;
}

}  // namespace
