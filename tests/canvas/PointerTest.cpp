/*
 * Drives the canvas with made-up presses, drags, releases and commands, then checks frames,
 * angles, selection, undo steps, cursors and what the canvas asked of its recording ports. Most
 * tests add objects, call selectOnly() or useTool() to empty the undo stack, act, and then read
 * undoCount(), so a count of one belongs to the action alone. A press starts a drag, the drag
 * events feed it, and the release ends it and records the step. Looped cases share one canvas and
 * one undo stack, so where leftovers would disturb the next case they are cleared at the end of
 * the pass.
 */
#include "PointerFixture.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/DragController.h"
#include "objects/Group.h"
#include "objects/TurnedFrame.h"

namespace {

using Order = std::vector<ColorRect*>;

// The point at distance r from the centre in the direction a pointer has
// after turning clockwise by `degrees` from straight left of the centre.
PointF turnedFromLeft(PointF centre, double degrees, double r = 100) {
    // The y axis points down, so subtracting the sine goes up the screen and growing angles run
    // clockwise. With centre (120, 70) and r 100, 0 degrees gives (20, 70) and 90 degrees gives
    // (120, -30), straight above.
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x - r * std::cos(a), centre.y - r * std::sin(a)};
}

// Gives 0 for an object that is not a barcode, so a comparison with an expected type fails instead
// of dereferencing a null pointer.
int barTypeOf(const GraphicPtr& o) {
    auto* barcode = dynamic_cast<ColorBarcode*>(o.get());
    return barcode ? barcode->barType() : 0;
}

// --- cursors ------------------------------------------------------------------------------

TEST(RotationCursor, ShowsThePointersDirectionFromTheCentre) {
    const PointF z{100, 100};
    struct Case {
        const char* where;
        PointF pointer;
        const char* cursor;
    };
    // Straight up lies on a boundary between two images: (100, 40) gives number 9, while one point
    // to the right, about one degree further clockwise, already gives number 1. The last row pins
    // that edge.
    const Case cases[] = {
        {"left", {40, 100}, "rotateCursor7"},
        {"above", {100, 40}, "rotateCursor9"},
        {"right", {160, 100}, "rotateCursor3"},
        {"below", {100, 160}, "rotateCursor5"},
        {"just right of straight up", {101, 40}, "rotateCursor1"},
    };
    for (const Case& c : cases) {
        const CanvasCursor cursor = RectsView::rotationCursor(z, c.pointer);
        EXPECT_EQ(cursor.kind, CanvasCursor::Kind::Image) << c.where;
        EXPECT_EQ(cursor.imageName, c.cursor) << c.where;
        EXPECT_EQ(cursor.hotSpot, (PointF{9, 9})) << c.where;
    }
}

TEST(RotationCursor, NextKnobWalksTheFrame) {
    // The index is the knob number, and entry 0 only fills the unused place. Followed from knob 1
    // the table runs 1, 2, 3, 5, 8, 7, 6, 4 and back to 1, so it visits all eight knobs once. The
    // rotation knob and no knob lead to themselves.
    const TKnob next[] = {0, 2, 3, 5, 1, 8, 4, 6, 7};
    for (TKnob k = 1; k <= 8; ++k) EXPECT_EQ(RectsView::nextKnob(k), next[k]) << k;
    EXPECT_EQ(RectsView::nextKnob(KnobRotate), KnobRotate);
    EXPECT_EQ(RectsView::nextKnob(KnobNone), KnobNone);
}

TEST_F(PointerFixture, HoverOverAKnobShowsTheResizeCursorOfItsDirectionOnScreen) {
    auto o = add({100, 50, 60, 40});
    selectOnly({o});
    const PointF centre = o->frameBounds().center();
    struct Case {
        float angle;
        bool locked;
        const char* cursor;
    };
    // The cursor follows the knob's direction on the screen, not its number: the same knob gives
    // the horizontal image at 0, the vertical one at 90. At 350 degrees the knob is only 10
    // degrees off the horizontal, so the horizontal image still serves. A lock takes precedence
    // over the direction.
    const Case cases[] = {
        {0, false, "resizeCursorH"},   {30, false, "resizeCursor1"}, {90, false, "resizeCursorV"},
        {350, false, "resizeCursorH"}, {0, true, "lock16"},
    };
    for (const Case& c : cases) {
        // The lock is lifted before the turn and set only after it, so the angle is given to an
        // unlocked object whatever the case before left behind.
        o->setLocked(false);
        o->setAngle(c.angle, false);
        o->setLocked(c.locked);
        // Just inside the right edge's middle knob (5), turned with the object.
        const PointF p = rotatedAbout({159, 70}, c.angle, centre);
        view->mouseMoved(event(PointerPhase::Move, p));
        EXPECT_EQ(pointerHost.lastCursorName(), c.cursor) << c.angle << (c.locked ? " locked" : "");
    }
    // Away from the knobs: the arrow; with the rotate tool: the rotation cursor.
    view->mouseMoved(event(PointerPhase::Move, {130, 70}));
    // The point (130, 70) is the object's centre, as far inside as one can be from the knobs on
    // its edges.
    EXPECT_EQ(pointerHost.cursors.back().kind, CanvasCursor::Kind::Arrow);
    useTool(ToolRotate);
    // Fifty points left of the centre is the "left" direction of the first cursor test, hence the
    // same image number 7.
    view->mouseMoved(event(PointerPhase::Move, {centre.x - 50, centre.y}));
    EXPECT_EQ(pointerHost.lastCursorName(), "rotateCursor7");
}

// --- the rotate tool ------------------------------------------------------------------------

TEST_F(PointerFixture, RotateToolTurnsBySteps) {
    struct Case {
        const char* name;
        float start;
        double turn;  // clockwise, degrees
        bool shift;
        bool locked;
        float expected;
        bool step;
    };
    // Shift cuts the resulting angle, not the turn, to a multiple of 15, dropping the remainder
    // toward zero: 37 + 20 = 57 becomes 45, not the nearer 60, and -20 becomes -15. A turn of 10
    // therefore ends at 0, where nothing changed and no undo step may appear. Without Shift the
    // angle wraps, 350 + 20 = 370 giving 10.
    const Case cases[] = {
        {"Shift 10 from 0", 0, 10, true, false, 0, false},
        {"Shift 20 from 0", 0, 20, true, false, 15, true},
        {"Shift 20 from 37", 37, 20, true, false, 45, true},
        {"Shift -20 from 0", 0, -20, true, false, -15, true},
        {"20 from 350", 350, 20, false, false, 10, true},
        {"locked at 30", 30, 20, false, true, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = add({100, 50, 40, 40});
        o->setAngle(c.start, false);
        o->setLocked(c.locked);
        selectOnly({o});
        useTool(ToolRotate);
        // The pivot is asked of the canvas, so the pointer's path is laid round the centre of the
        // selection's own rectangle.
        const PointF z = view->updateRectsForObjects(view->selectedObjects()).center();
        const unsigned mods = c.shift ? ModifierShift : ModifierNone;
        // The press lands 100 points from the centre of a 40-point object, so with the rotate tool
        // it need not hit the object to begin a turn.
        press(turnedFromLeft(z, 0), mods);
        ASSERT_TRUE(view->rotatePath().has_value());  // the guide from the centre to the pointer
        dragTo(turnedFromLeft(z, c.turn), mods);
        // This holds for the locked object as well: the drag is tracked and the guide is shown,
        // only the angle stays.
        EXPECT_TRUE(view->isMouseTracking());
        release(turnedFromLeft(z, c.turn), mods);
        EXPECT_NEAR(o->angle(), c.expected, 0.01);
        EXPECT_FALSE(view->rotatePath().has_value());
        // selectOnly() cleared the changed flag and useTool() the undo stack, so both now tell
        // solely whether the turn had an effect.
        EXPECT_EQ(undo.canUndo(), c.step);
        EXPECT_EQ(view->isChanged(), c.step);
        if (c.step) {
            EXPECT_EQ(undo.undoActionName(), localizedText("Change Object Angle"));
            view->undo();
            EXPECT_FLOAT_EQ(o->angle(), c.start);
        }
        // The next case puts its object at the same frame, so this one has to leave both the
        // selection and the canvas, and the steps of its removal have to leave the undo stack.
        view->clearSelection();
        view->removeGraphicAtIndex(view->indexOfGraphic(o.get()));
        endEvent();
        undo.removeAllActions();
    }
}

TEST_F(PointerFixture, PressOnARotationHandleTurnsAndGivesTheToolBack) {
    auto o = add({100, 50, 40, 40});
    selectOnly({o});
    // The rotation square lies one handle width beyond the top-right corner.
    const PointF handle{144, 46};
    press(handle);
    // The press swaps the select tool for the rotate tool for the length of the drag; the release
    // below has to put it back.
    EXPECT_EQ(view->getCurrToolClass(), ToolRotate);
    EXPECT_FALSE(view->rotatePath().has_value());  // no guide from a handle
    const PointF z = view->updateRectsForObjects(view->selectedObjects()).center();
    // From the handle's direction, a quarter turn further clockwise.
    const PointF p = rotatedAbout(handle, 90, z);
    // The turn is measured from the press, not added up event by event: passing 45 and then 90
    // degrees must end at 90, not 135. With the centre at (120, 70) the handle at (144, 46) goes
    // to (144, 94).
    dragTo(rotatedAbout(handle, 45, z));
    dragTo(p);
    release(p);
    EXPECT_NEAR(o->angle(), 90, 0.01);
    EXPECT_EQ(view->getCurrToolClass(), ToolSelect);
    EXPECT_TRUE(view->isChanged());
    // The borrowed tool, the two drag events and the release leave a single step between them.
    EXPECT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_FLOAT_EQ(o->angle(), 0);
}

// --- the text tool and creation -------------------------------------------------------------

TEST_F(PointerFixture, TextToolMakesABoxAndAPressElsewhereOnlyEndsItsEditing) {
    useTool(ToolText);
    click({50, 60});
    ASSERT_EQ(view->getRects().size(), 1u);
    const GraphicPtr box = view->getRects().front();
    // The box starts 4 points above and to the left of the click, (50, 60) giving (46, 56), and
    // has a fixed size because nothing was dragged.
    EXPECT_EQ(box->frameBounds(), (RectF{46, 56, 128, 88}));
    EXPECT_FALSE(box->drawsStroke());
    EXPECT_FALSE(box->drawsFill());
    // Two flags that are easily confused: isEdit() is true of an object that holds text, whereas
    // isEditable() is true only while that text is being edited, and turns false after the next
    // click.
    EXPECT_TRUE(box->isEdit());
    EXPECT_EQ(selection(), (Order{box.get()}));
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(pointerHost.editingBegan, (Order{box.get()}));
    EXPECT_EQ(view->getCurrToolClass(), ToolText);
    EXPECT_EQ(undo.undoActionName(), localizedText("Create Object"));

    // The box covers x 46 to 174 and y 56 to 144, so this click misses it. The text tool is still
    // chosen, yet the click only ends the editing and gives up the tool; a second box would show
    // in the count.
    click({300, 20});
    EXPECT_EQ(view->getRects().size(), 1u);
    EXPECT_FALSE(box->isEditable());
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(view->getCurrToolClass(), ToolSelect);
    EXPECT_EQ(pointerWindow.toolButtons.back(), ToolSelect);
}

TEST_F(PointerFixture, CreationToolsDragObjectsOpen) {
    struct Case {
        const char* name;
        int tool;
        std::string className;
        RectF frame;
        bool holdsText;
    };
    // The drag runs from (10, 10) to (60, 40). The rectangle takes 4 points more on each side, 6
    // to 64 across and 6 to 44 down, while the line keeps the exact span of 50 by 30. The oval
    // ends at 64 and 44 too but starts at 10.
    const Case cases[] = {
        {"rectangle", ToolRectangle, "ColorRect", {6, 6, 58, 38}, true},
        // The ellipse lies inside the 4-point margin: from (14, 14) to the pointer.
        {"oval", ToolOval, "ColorOval", {10, 10, 54, 34}, false},
        {"line", ToolLine, "ColorLine", {10, 10, 50, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A neighbour already on the canvas gives the redo check something to prove: the new
        // object has to come back at index 1, behind it.
        auto other = add({200, 100, 20, 20});
        useTool(c.tool);
        drag({10, 10}, {60, 40});
        ASSERT_EQ(view->getRects().size(), 2u);
        const GraphicPtr made = view->getRects().back();
        EXPECT_EQ(made->className(), c.className);
        EXPECT_EQ(made->frameBounds(), c.frame);
        EXPECT_EQ(made->isEdit(), c.holdsText);
        EXPECT_EQ(selection(), (Order{made.get()}));
        EXPECT_EQ(view->getCurrToolClass(), ToolSelect);
        EXPECT_FALSE(view->createdObject());
        EXPECT_TRUE(view->isChanged());
        // One step; undone and redone it keeps its place and frame.
        EXPECT_EQ(undo.undoCount(), 1u);
        EXPECT_EQ(undo.undoActionName(), localizedText("Create Object"));
        view->undo();
        EXPECT_EQ(view->getRects().size(), 1u);
        EXPECT_TRUE(selection().empty());
        view->redo();
        ASSERT_EQ(view->getRects().size(), 2u);
        // Compares pointers, so redo has to bring back the very object that was made and not an
        // equal copy.
        EXPECT_EQ(view->getRects()[1], made);
        EXPECT_EQ(made->frameBounds(), c.frame);
        EXPECT_EQ(selection(), (Order{made.get()}));

        // The selection goes first, then the neighbour and the new object, since the next case
        // counts on exactly two objects after its drag.
        view->clearSelection();
        while (!view->getRects().empty()) view->removeGraphicAtIndex(0);
        endEvent();
        undo.removeAllActions();
        // Left set, the flag would let the next case's isChanged() check pass without its drag
        // doing anything.
        view->setChanged(false);
    }
}

TEST_F(PointerFixture, PlainClicksMakeOnlyABarcode) {
    // These tools need a drag to give an object its size, so a click without movement has to leave
    // no object, no undo step and no changed flag.
    for (int tool : {ToolRectangle, ToolOval, ToolLine}) {
        useTool(tool);
        click({50, 40});
        EXPECT_TRUE(view->getRects().empty()) << tool;
        EXPECT_FALSE(undo.canUndo()) << tool;
        EXPECT_FALSE(view->isChanged()) << tool;
        EXPECT_EQ(view->getCurrToolClass(), tool);  // the tool stays for the next try
    }
    useTool(ToolBarcode);
    click({50, 40});
    ASSERT_EQ(view->getRects().size(), 1u);
    const GraphicPtr barcode = view->getRects().front();
    EXPECT_EQ(barcode->className(), "ColorBarcode");
    // The barcode's corner is the click itself, without the 4-point shift of a text box.
    EXPECT_EQ(barcode->frameBounds().origin(), (PointF{50, 40}));
    EXPECT_GT(barcode->frameBounds().width, 20);  // the symbol's own size
    EXPECT_EQ(selection(), (Order{barcode.get()}));
    EXPECT_EQ(view->getCurrToolClass(), ToolSelect);
}

TEST_F(PointerFixture, BarcodeToolMenuChoosesTheTypeOfTheNextBarcode) {
    Settings::standard().setInteger(7, "BarcodeTag");
    pointerHost.menuAnswer = [](const std::vector<MenuItem>&) { return std::optional<int>(25); };
    view->matrixFrameItem(ToolBarcode);
    ASSERT_EQ(pointerHost.menus.size(), 1u);
    // This refers into the host's list of menus, which grows when the second menu opens further
    // down, so it must not be read after that point.
    const std::vector<MenuItem>& items = pointerHost.menus.front();
    ASSERT_EQ(items.size(), 63u);
    int checked = 0;
    for (const MenuItem& item : items) {
        EXPECT_EQ(item.action, "addBarcodeType");
        // The tick marks the stored type 7, not the answer 25, because the menu is built before
        // the user chooses.
        if (item.checked) {
            ++checked;
            EXPECT_EQ(item.tag, 7);
        }
    }
    EXPECT_EQ(checked, 1);
    // The choice waits on the canvas until a barcode is placed. The click then uses it, stores it
    // in the settings and sets the pending type back to 0.
    EXPECT_EQ(view->pendingBarcodeType(), 25);
    EXPECT_EQ(view->getCurrToolClass(), ToolBarcode);

    // Drops the refreshes counted so far, so that the one expected below comes from placing the
    // barcode.
    panels.counts.clear();
    click({20, 20});
    EXPECT_EQ(Settings::standard().integerForKey("BarcodeTag"), 25);
    EXPECT_EQ(view->pendingBarcodeType(), 0);
    EXPECT_GE(panels.counts["refresh"], 1);
    ASSERT_EQ(view->getRects().size(), 1u);
    EXPECT_EQ(barTypeOf(view->getRects().front()), 25);

    // Dismissed: the tool all the same, with the type last used.
    pointerHost.menuAnswer = nullptr;
    // The host now answers with nothing. No type is pending, so the 25 stored by the click before
    // decides the next barcode.
    view->matrixFrameItem(ToolBarcode);
    EXPECT_EQ(view->getCurrToolClass(), ToolBarcode);
    click({20, 100});
    ASSERT_EQ(view->getRects().size(), 2u);
    EXPECT_EQ(barTypeOf(view->getRects().back()), 25);
}

TEST_F(PointerFixture, DefaultBarcodeIsCentredOnTheLabel) {
    view->addBarcode();
    ASSERT_EQ(view->getRects().size(), 1u);
    const GraphicPtr barcode = view->getRects().front();
    const RectF f = barcode->frameBounds();
    EXPECT_FALSE(barcode->isEdit());
    // The label is 4 by 2 inches, 288 by 144 points, so equal space on both sides means half of
    // what the symbol leaves free.
    EXPECT_NEAR(f.x, (288 - f.width) / 2, 0.01);
    EXPECT_NEAR(f.y, (144 - f.height) / 2, 0.01);
    EXPECT_EQ(selection(), (Order{barcode.get()}));
}

// --- selecting, moving, resizing ---------------------------------------------------------------

TEST_F(PointerFixture, ADragMovesAndOneUndoRestoresPlaceAndSelection) {
    auto o = add({100, 50, 40, 40});
    // The ruler lines are expected only while the rulers show, so the counts of draw and erase
    // below depend on this.
    echoRulers.visible = true;
    press({120, 70});
    dragTo({125, 72});
    // An undo here would pull the object from under the running drag, so the canvas refuses and
    // returns false. The drag then carries on to its full distance of (10, 5).
    EXPECT_FALSE(view->undo());  // not in the middle of a drag
    dragTo({130, 75});
    release({130, 75});
    EXPECT_EQ(o->frameBounds(), (RectF{110, 55, 40, 40}));
    EXPECT_EQ(selection(), (Order{o.get()}));
    EXPECT_FALSE(view->isMouseTracking());
    // Two drag events still make one draw and one erase.
    EXPECT_EQ(std::count(echoRulers.calls.begin(), echoRulers.calls.end(), "draw"), 1);
    EXPECT_EQ(std::count(echoRulers.calls.begin(), echoRulers.calls.end(), "erase"), 1);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), localizedText("Move Object"));
    view->undo();
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40}));
    // The selection made by the press belongs to the step, so undo takes it back together with the
    // move.
    EXPECT_TRUE(selection().empty());
    view->redo();
    EXPECT_EQ(o->frameBounds(), (RectF{110, 55, 40, 40}));

    // Locked: the press selects, the drag moves nothing and leaves no step.
    o->setLocked(true);
    // Empties the undo stack of the move above, so canUndo() afterwards speaks only of the drag on
    // the locked object.
    selectOnly({o});
    drag({120, 70}, {160, 90});
    EXPECT_EQ(o->frameBounds(), (RectF{110, 55, 40, 40}));
    EXPECT_FALSE(undo.canUndo());
}

// The canvas turns a drag's phases into its tracking flag and the ruler echo:
// a knob drag echoes while the rulers show and rebuilds them when it ends; a
// rotation and hidden rulers echo nothing.
TEST_F(PointerFixture, DragsEchoOnShownRulersAndRebuildThemAtTheEnd) {
    struct Case {
        const char* name;
        bool rulersShown;
        bool rotation;
        std::vector<std::string> echo;
    } cases[] = {
        {"knob drag, rulers shown", true, false, {"begin", "stop", "updateRulers"}},
        {"knob drag, rulers hidden", false, false, {}},
        {"rotation, rulers shown", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = add({100, 50, 40, 40});
        echoRulers.visible = c.rulersShown;
        echoRulers.calls.clear();
        {
            // The controller is made directly instead of through a press on the canvas, so objects
            // left by earlier cases cannot catch the pointer. It lives in a block of its own, and
            // the tracking flag is read after it is gone.
            const PointerEvent press = event(PointerPhase::Press, {140, 90});
            auto drag = c.rotation ? DragController::rotate({o.get()}, {120, 70}, view.get(), press)
                                   : DragController::resize(*o, 8, view.get(), press);
            EXPECT_TRUE(view->isMouseTracking());
            drag->drag(event(PointerPhase::Drag, {150, 100}));
            drag->release(event(PointerPhase::Release, {160, 110}));
        }
        EXPECT_FALSE(view->isMouseTracking());
        // Keeps only the calls that matter and their order. An updateRulers counts only after a
        // stop, so the two cases that expect nothing show that no echo began or ended, not that
        // the rulers were left alone.
        std::vector<std::string> echo;
        bool stopped = false;
        for (const std::string& call : echoRulers.calls) {
            if (call == "begin" || call == "stop") echo.push_back(call);
            stopped = stopped || call == "stop";
            // The rulers rebuilt after the echo ends (a drag's own steps rebuild none).
            if (call == "updateRulers" && stopped) echo.push_back(call);
        }
        EXPECT_EQ(echo, c.echo);
    }
}

// While a drag runs an object's turn leaves the rulers alone (the drag's end
// rebuilds them); a turn at any other time rebuilds them at once.
TEST_F(PointerFixture, ATurnRebuildsTheRulersOnlyOutsideADrag) {
    auto o = add({100, 50, 40, 40});
    for (const bool tracking : {true, false}) {
        SCOPED_TRACE(tracking);
        echoRulers.calls.clear();
        // The flag is set by hand to stand for a running drag. The second pass sets it to false,
        // and turns to 20 instead of 10 so that the angle really changes again.
        view->setMouseTracking(tracking);
        o->setAngle(tracking ? 10 : 20, false);
        EXPECT_EQ(std::count(echoRulers.calls.begin(), echoRulers.calls.end(), "updateRulers"), tracking ? 0 : 1);
    }
}

TEST_F(PointerFixture, KnobDragResizesMarksChangedAndUndoesAsOneStep) {
    auto o = add({100, 50, 40, 40});
    selectOnly({o});
    press({140, 90});  // knob 8, the bottom-right corner
    dragTo({145, 95});
    dragTo({150, 100});
    release({150, 100});
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 50, 50}));
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40}));

    // Through the opposite edge the drag goes on with the mirrored knob.
    press({140, 70});  // knob 5
    // The object's left edge is at 100, so the first event has already crossed it. The second must
    // go on from there, with the old left edge now the right one: 80 to 100, a width of 20.
    dragTo({90, 70});
    dragTo({80, 70});
    release({80, 70});
    EXPECT_EQ(o->frameBounds(), (RectF{80, 50, 20, 40}));
}

TEST_F(PointerFixture, GroupKnobResizesTheMembersInOneStep) {
    auto o = addRow(2);  // (10, 10, 20, 20) and (40, 10, 20, 20)
    GroupPtr g = view->group_({o[0], o[1]}, true);
    ASSERT_TRUE(g);
    // Choosing one member is enough to work on the group, since the corner pressed next is taken
    // from the group's bounds and not from the member's frame.
    selectOnly({o[0]});
    const RectF before = g->bounds();
    const PointF corner{before.maxX(), before.maxY()};
    press(corner);
    dragTo({corner.x + 25, corner.y + 10});
    release({corner.x + 50, corner.y + 20});
    EXPECT_GT(g->bounds().width, before.width);
    // The second member ended at 40 + 20 = 60 before the drag, so anything beyond shows that the
    // members grew or moved with the group.
    EXPECT_GT(o[1]->frameBounds().maxX(), 60);
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_EQ(g->bounds(), before);
    EXPECT_EQ(o[1]->frameBounds(), (RectF{40, 10, 20, 20}));
}

TEST_F(PointerFixture, RubberBandSelectsWhatItTouchesWhenReleased) {
    auto o = addRow(3);  // at x = 10, 40, 70
    // The band ends at x = 50, halfway through the second object (40 to 60) and short of the third
    // at 70. Touching is enough; an object need not lie wholly inside.
    drag({5, 5}, {50, 40});
    EXPECT_EQ(selection(), (Order{o[0].get(), o[1].get()}));
    EXPECT_EQ(view->rubberbandRect(), RectF{});

    // Shift adds to the selection; a band released where it began selects nothing.
    selectOnly({o[2]});
    drag({5, 5}, {20, 40}, ModifierShift);
    // The selection keeps the order in which objects joined it, so the one caught by the Shift
    // band comes last.
    EXPECT_EQ(selection(), (Order{o[2].get(), o[0].get()}));
    selectOnly({});
    press({5, 5});
    dragTo({50, 40});
    EXPECT_EQ(view->rubberbandRect(), (RectF{5, 5, 45, 35}));
    // During the drag the band covered two objects. Coming back to its start leaves it empty, and
    // only the band at the release decides.
    release({5, 5});
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(PointerFixture, ShiftPressesToggleWholeGroups) {
    auto o = addRow(3);
    view->group_({o[0], o[1]}, true);
    view->setSelectedGroup(nullptr);
    selectOnly({o[2]});
    click({20, 20}, ModifierShift);  // adds the group
    EXPECT_EQ(selection(), (Order{o[2].get(), o[0].get(), o[1].get()}));
    // This click hits the other member of the group, not the one that added it, and still both
    // leave the selection.
    click({50, 20}, ModifierShift);  // takes the whole group away again
    EXPECT_EQ(selection(), (Order{o[2].get()}));
    click({80, 20}, ModifierShift);
    EXPECT_TRUE(selection().empty());
}

TEST_F(PointerFixture, DoubleClickEditsTextUnlessMergedOrCtrlHeld) {
    GraphicPtr box = view->createObjectOfClassR(RectsView::GraphicClass::Rect, {100, 50, 60, 30});
    endEvent();
    click({120, 60}, ModifierNone, 2);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(view->getCurrToolClass(), ToolText);
    EXPECT_EQ(pointerWindow.sidePanelSlides, 0);

    useTool(ToolSelect);  // ends the editing
    EXPECT_FALSE(box->isEditable());
    // With Ctrl the same double click slides the side panel instead. The window double runs the
    // completion at once, which is why opened() is already true after the click.
    click({120, 60}, ModifierCtrl, 2);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(pointerWindow.sidePanelSlides, 1);
    EXPECT_TRUE(view->opened()) << "the slide's end is the canvas's to know";

    // A box marked like this takes its text from merging, so a double click must neither edit it
    // nor slide the panel: the count stays at 1.
    box->getSequence().setIsPresent(true);
    click({120, 60}, ModifierNone, 2);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(pointerWindow.sidePanelSlides, 1);
}

TEST_F(PointerFixture, SecondaryButtonsAndStrayReleasesDoNothing) {
    auto o = add({100, 50, 40, 40});
    PointerEvent secondary = event(PointerPhase::Press, {120, 70});
    secondary.button = 3;
    view->mouseDown(secondary);
    EXPECT_FALSE(view->isMouseTracking());
    EXPECT_TRUE(selection().empty());
    // No drag was started by the secondary button, so the release and the drag that follow have no
    // press to belong to and must be ignored.
    release({120, 70});
    dragTo({130, 80});
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40}));
    EXPECT_FALSE(undo.canUndo());
}

// --- rotation commands ----------------------------------------------------------------------

TEST_F(PointerFixture, RotationGestureIsOneStepAndCarriesObjectsRound) {
    auto o = addRow(2);
    selectOnly({o[0], o[1]});
    const PointF c0 = o[0]->frameBounds().center();
    view->beginGestureWithEvent();
    // The two turns are closed as separate events, and it is the surrounding begin and end of the
    // gesture that joins them into one undo step.
    view->rotateWithEvent(-10, false);  // counter-clockwise positive: this turns clockwise
    endEvent();
    view->rotateWithEvent(-10, false);
    endEvent();
    view->endGestureWithEvent();
    EXPECT_NEAR(o[0]->angle(), 20, 1e-4);
    EXPECT_NEAR(o[1]->angle(), 20, 1e-4);
    // Carried 20 degrees clockwise about the middle of both.
    EXPECT_NEAR(o[0]->frameBounds().center().x, c0.x + 15 * (1 - std::cos(20 * std::numbers::pi / 180)), 0.01);
    // The centres are (20, 20) and (50, 20), so the pivot is (35, 20) and the first object lies 15
    // to its left. Turned by 20 degrees its centre moves to about (20.90, 14.87), right and up.
    EXPECT_NEAR(o[0]->frameBounds().center().y, c0.y - 15 * std::sin(20 * std::numbers::pi / 180), 0.01);
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), localizedText("Change Object Angle"));
    view->undo();
    EXPECT_FLOAT_EQ(o[0]->angle(), 0);
    EXPECT_EQ(o[0]->frameBounds(), (RectF{10, 10, 20, 20}));

    // With Shift the angles land on multiples of 15.
    view->rotateObjects(true, 40);
    // As with the rotate tool the remainder is dropped: 40 becomes 30, although 45 would be
    // nearer.
    EXPECT_FLOAT_EQ(o[0]->angle(), 30);
}

TEST_F(PointerFixture, QuarterTurnIsUndoable) {
    auto o = add({100, 50, 40, 40});
    o->setAngle(300, false);
    selectOnly({o});
    view->rotate();
    endEvent();
    // The angle wraps past the full circle: 300 + 90 = 390, which is 30.
    EXPECT_FLOAT_EQ(o->angle(), 30);
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(undo.undoActionName(), localizedText("Change Object Angle"));
    view->undo();
    EXPECT_FLOAT_EQ(o->angle(), 300);
}

}  // namespace
