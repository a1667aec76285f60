/*
 * Drives a canvas through selecting, grouping, stacking, locking, querying and label setup, and
 * checks what each call leaves behind in the lists, the undo steps and the fake ports. Most tests
 * place objects with add() or addRow(), call the view, and compare selection() or order() with
 * expected raw pointers. endEvent() separates one user action from the next, so a later undo()
 * takes back just one of them. Where a test counts or names steps it first empties the undo list
 * or notes its size, so that setup work is not mistaken for the step under test. The last two
 * tests build their own canvas, to see how it runs without ports and what its objects keep once it
 * is gone.
 */
#include "FakePorts.h"

#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorLine.h"
#include "objects/Group.h"
#include "objects/Knob.h"
#include "platform/AffineTransform.h"

#include <algorithm>

namespace {

using Order = std::vector<ColorRect*>;

// Plain pointers match the form of order() and selection(), and they keep no object alive.
Order raw(const std::vector<GraphicPtr>& list) {
    Order o;
    for (const GraphicPtr& g : list) o.push_back(g.get());
    return o;
}

TEST_F(CanvasFixture, ClickingAGroupMemberSelectsTheGroupAndUndoDeselectsIt) {
    auto o = addRow(4);
    GroupPtr g = view->group_({o[0], o[1], o[2]}, true);
    ASSERT_TRUE(g);
    // Grouping with true leaves the group selected, so the test deselects it and then drops the
    // recorded steps; the one undo below can then take back only the click.
    view->setSelectedGroup(nullptr);
    undo.removeAllActions();

    // The middle member is clicked, yet the selection comes out in member order, o0, o1, o2, not
    // with the clicked one first.
    view->selectRect(o[1]);
    endEvent();
    EXPECT_EQ(selection(), (Order{o[0].get(), o[1].get(), o[2].get()}));
    EXPECT_EQ(view->selectedGroup(), g);
    EXPECT_TRUE(view->isSelectedGroup(*g));
    EXPECT_EQ(undo.undoActionName(), localizedText("Selection Change"));

    EXPECT_TRUE(view->undo());
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(view->selectedGroup(), nullptr);
    EXPECT_TRUE(view->isChanged());  // an undo after saving is a change to save
    EXPECT_TRUE(view->redo());
    EXPECT_EQ(selection().size(), 3u);

    // Deselecting one member deselects all; undo brings all back.
    view->deselectRect(o[2]);
    endEvent();
    EXPECT_TRUE(selection().empty());
    view->undo();
    EXPECT_EQ(selection().size(), 3u);
    EXPECT_EQ(view->selectedGroup(), g);
}

// The expected order is that of a walk through o0 to o3 in which o1 brings its group mate o3 along
// before o2; when the walk reaches o3 it is already in and is not added again.
TEST_F(CanvasFixture, SelectAllTakesEachGroupMemberOnce) {
    auto o = addRow(4);
    view->group_({o[1], o[3]}, true);
    view->selectAll();
    EXPECT_EQ(selection(), (Order{o[0].get(), o[1].get(), o[3].get(), o[2].get()}));
    panels.counts.clear();
    view->selectRect(o[3]);  // already selected: only the redraw and the panels
    EXPECT_EQ(selection().size(), 4u);
    EXPECT_EQ(panels.counts["refresh"], 2);  // the object inspector and the barcode panel
}

// The objects are selected against their stacking order, o2 then o0, so the undo shows that the
// order of selecting is restored and not rebuilt from the stack.
TEST_F(CanvasFixture, ClearSelectionEndsEditingAndUndoRestoresTheOrder) {
    auto o = addRow(3);
    view->selectRect(o[2]);
    view->selectRect(o[0]);
    o[0]->setEditable(true);
    o[0]->setSelectedRange({3, 4});
    endEvent();
    view->clearSelection();
    endEvent();
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(o[0]->isEditable());
    // The selected text {3, 4} collapses to its start, {3, 0}.
    EXPECT_EQ(o[0]->selectedRange().location, 3u);
    EXPECT_EQ(o[0]->selectedRange().length, 0u);
    // Only the object that was being edited is reported to the host, although two were selected.
    EXPECT_EQ(host.editingEnded, (Order{o[0].get()}));
    view->undo();
    EXPECT_EQ(selection(), (Order{o[2].get(), o[0].get()}));

    // clearEditable keeps the selection and records nothing.
    o[2]->setEditable(true);
    const size_t steps = undo.undoCount();
    view->clearEditable();
    EXPECT_FALSE(o[2]->isEditable());
    EXPECT_EQ(selection().size(), 2u);
    EXPECT_EQ(undo.undoCount(), steps);
}

// Deselecting a group redraws wherever its frame and handles were drawn: they
// reach past the members (here over the gap between them) and, at a small
// zoom or turned, further still.
TEST_F(CanvasFixture, ClearSelectionRedrawsTheWholeGroupFrame) {
    struct Case {
        float zoom;
        float angle;
    };
    // One plain case, then one for each thing that widens the frame: the small zoom makes the
    // handles larger in document units, the turn swings them outside the unturned bounds.
    const Case cases[] = {{1, 0}, {0.25f, 0}, {1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", angle " << c.angle);
        while (!view->getRects().empty()) view->removeGraphicAtIndex(0);
        view->zoomChange(c.zoom);
        auto o = addRow(2);
        GroupPtr g = view->group_({o[0], o[1]}, false);
        ASSERT_TRUE(g);
        if (c.angle != 0) g->setAngle(c.angle, false);
        view->selectRect(o[0]);
        ASSERT_TRUE(view->isSelectedGroup(*g));
        // Selecting has already invalidated areas around the same frame; without the reset those
        // would satisfy the checks even if clearSelection() redrew too little.
        host.resetCounts();
        view->clearSelection();
        ASSERT_EQ(host.invalidatedAll, 0);  // only areas: the test looks at which
        // A point passes when at least one area covers it, so the canvas may redraw the frame in
        // one piece or in several.
        auto redrawn = [&](PointF p) {
            return std::any_of(host.invalidated.begin(), host.invalidated.end(),
                               [&](const RectF& r) { return r.contains(p); });
        };
        // Every handle, all four corners of it, where drawSelect puts it.
        const AffineTransform turn = AffineTransform::rotation(g->angle(), g->bounds().center());
        // Handles keep their size on screen, so their half-width in document units is divided by
        // the zoom: at 0.25 it is four times that at 1.
        const double half = ColorRect::kHandleHalfWidth / view->getZoom();
        // Relies on the knob values running without gaps from top left to bottom right. The corner
        // offsets are added before the turn, so the handle squares rotate together with the frame.
        for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id) {
            const PointF k = knobPosition(id, g->bounds());
            for (PointF d : {PointF{-half, -half}, PointF{half, -half}, PointF{-half, half}, PointF{half, half}})
                EXPECT_TRUE(redrawn(turn.apply(PointF{k.x + d.x, k.y + d.y}))) << "knob " << id;
        }
        view->ungroup_(g);
    }
}

// o3 is selected before o1 on purpose: both moves must still leave o1 below o3, as they lay in the
// stack.
TEST_F(CanvasFixture, StackingMovesKeepRelativeOrderAndUndo) {
    auto o = addRow(5);
    const Order start = raw(o);
    view->selectRect(o[3]);
    view->selectRect(o[1]);
    undo.removeAllActions();

    view->bringToFront();
    endEvent();
    EXPECT_EQ(order(), (Order{o[0].get(), o[2].get(), o[4].get(), o[1].get(), o[3].get()}));
    EXPECT_EQ(undo.undoActionName(), localizedText("Bring To Front"));
    view->undo();
    EXPECT_EQ(order(), start);

    view->sendToBack();
    endEvent();
    EXPECT_EQ(order(), (Order{o[1].get(), o[3].get(), o[0].get(), o[2].get(), o[4].get()}));
    EXPECT_EQ(undo.undoActionName(), localizedText("Send To Back"));
    view->undo();
    EXPECT_EQ(order(), start);
    view->redo();
    EXPECT_EQ(order()[0], o[1].get());

    // moveGraphic counts the target before the object leaves.
    view->moveGraphic(o[1], 5);
    // After the redo o1 is at index 0 of five, so target 5 means past the last object; once o1 has
    // left its place that is index 4.
    EXPECT_EQ(order().back(), o[1].get());
    view->moveGraphic(o[1], 4);  // onto itself
    EXPECT_EQ(order().back(), o[1].get());
}

TEST_F(CanvasFixture, GroupingGathersMembersBelowTheTopmostAndUngroupingUndoes) {
    auto o = addRow(3);
    view->selectRect(o[0]);
    view->selectRect(o[2]);
    undo.removeAllActions();

    view->group();
    endEvent();
    // o0 moves directly below o2; the object between drops to the back.
    EXPECT_EQ(order(), (Order{o[1].get(), o[0].get(), o[2].get()}));
    ASSERT_EQ(view->getGroups().size(), 1u);
    GroupPtr g = view->getGroups()[0];
    EXPECT_EQ(o[0]->getGroup(), g.get());
    EXPECT_EQ(view->selectedGroup(), g);
    EXPECT_EQ(panels.counts["enableControls"], 1);

    // A single undo takes back both the new stacking order and the group itself.
    view->undo();
    EXPECT_EQ(order(), raw(o));
    EXPECT_TRUE(view->getGroups().empty());
    EXPECT_EQ(o[0]->getGroup(), nullptr);
    view->redo();
    EXPECT_EQ(view->getGroups().size(), 1u);
    // Redo brings back the very same group object, so pointers to it taken before the undo still
    // match.
    EXPECT_EQ(o[2]->getGroup(), g.get());

    view->ungroup();
    endEvent();
    EXPECT_TRUE(view->getGroups().empty());
    EXPECT_EQ(o[0]->getGroup(), nullptr);
    EXPECT_EQ(selection().size(), 2u);  // the former members stay selected
    view->undo();
    // The groups are compared by pointer: undoing an ungroup restores the old group, not an equal
    // new one.
    EXPECT_EQ(view->getGroups(), std::vector<GroupPtr>{g});
    EXPECT_EQ(o[0]->getGroup(), g.get());
}

TEST_F(CanvasFixture, GroupingRefusesTooFewOrGroupedObjects) {
    auto o = addRow(4);
    view->selectRect(o[0]);
    view->ungroup();  // no group selected
    view->group();    // one object
    // The same object given twice counts as one, too few for a group.
    EXPECT_EQ(view->group_({o[0], o[0]}, false), nullptr);
    EXPECT_TRUE(view->getGroups().empty());
    ASSERT_TRUE(view->group_({o[1], o[2]}, true));
    EXPECT_EQ(view->group_({o[2], o[3]}, true), nullptr);  // o2 is grouped already
    EXPECT_EQ(view->getGroups().size(), 1u);
    // The refusal is complete: the free object of the pair is not left half grouped.
    EXPECT_EQ(o[3]->getGroup(), nullptr);
}

TEST_F(CanvasFixture, RemovedObjectsStayAliveWhileAStepOrTheSelectionHoldsThem) {
    auto o = addRow(3);
    view->selectRect(o[1]);
    std::weak_ptr<ColorRect> watch = o[1];
    // Kept for comparing addresses only; it does not own the object, so it must not be followed
    // once the object may have been released.
    ColorRect* removed = o[1].get();
    // The test gives up its own references here, so from now on only the canvas and its undo steps
    // decide how long the object lives.
    o.clear();
    undo.removeAllActions();

    view->removeGraphicAtIndex(1);
    endEvent();
    EXPECT_EQ(order().size(), 2u);
    EXPECT_TRUE(view->isSelected(removed));  // callers clear the selection themselves
    view->clearSelection();
    endEvent();
    EXPECT_FALSE(watch.expired());  // the removal's inverse still holds it

    // Steps come back in reverse order, so the later deselection is undone before the removal.
    view->undo();  // the selection
    view->undo();  // the removal
    EXPECT_EQ(order()[1], removed);
    view->removeGraphicAtIndex(7);  // not there: nothing
    EXPECT_EQ(order().size(), 3u);

    // Dropping every step and the list releases it.
    view->removeGraphicAtIndex(1);
    view->clearSelection();
    endEvent();
    // The steps go last, because the removal just made has recorded a new one that holds the
    // object.
    undo.removeAllActions();
    EXPECT_TRUE(watch.expired());
}

TEST_F(CanvasFixture, RedoStackReleasingAnObjectIsSafe) {
    // Creating, undoing the creation, then doing something else drops the
    // redo step, the last holder of the object.
    auto o = std::make_shared<ColorRect>(RectF{0, 0, 50, 50});
    std::weak_ptr<ColorRect> watch = o;
    view->insertGraphic(o, 0);
    o.reset();
    endEvent();
    // The undo takes the object out of the canvas, and the test has already let go of it, so the
    // redo step is its one remaining owner.
    view->undo();
    EXPECT_FALSE(watch.expired());
    // New work after an undo discards what could be redone, and the object goes with it.
    add({5, 5, 5, 5});
    view->selectRect(view->getRects()[0]);
    endEvent();
    EXPECT_TRUE(watch.expired());
}

TEST_F(CanvasFixture, SelectionQueries) {
    auto o = addRow(2);
    // With nothing selected the answers differ in kind: stroking is refused, while moving and
    // resizing are allowed because no selected object forbids them.
    EXPECT_FALSE(view->canSelectedStroke());
    EXPECT_TRUE(view->canSelectedMove());
    EXPECT_TRUE(view->canSelectedResize());
    EXPECT_EQ(view->getSelectedStrokeState(), 0);
    EXPECT_EQ(view->getSelectedLineWidth(), RectsView::kNoCommonValue);
    EXPECT_EQ(view->getSelectedAngle(), "");
    EXPECT_EQ(view->isSelectedLocked(), 0);

    o[0]->setAngle(30, false);
    o[1]->setAngle(45, false);
    o[0]->setDrawsStroke(true);
    o[0]->setStrokeLineWidth(2);
    o[1]->setStrokeLineWidth(3);
    o[1]->setLocked(true);
    for (const GraphicPtr& g : o) {
        g->setScaleWithBox(false);  // offsets count only for images not scaled with the box
        g->setXImageOffset(1);
    }
    view->selectRect(o[0]);
    view->selectRect(o[1]);
    EXPECT_EQ(view->getSelectedAngle(), "");
    // The state queries have three values: 1 when all selected objects have the property, 0 when
    // none has, -1 when they differ.
    EXPECT_EQ(view->getSelectedStrokeState(), -1);
    EXPECT_EQ(view->getSelectedFillState(), 1);
    // Widths 2 and 3 have no common value, yet the number query still gives 2; only the string
    // query below turns empty to show the difference.
    EXPECT_EQ(view->getSelectedLineWidth(), 2);
    EXPECT_EQ(view->getSelectedMaxLineWidth(), 10);  // half the 20-point side
    EXPECT_EQ(view->getSelectedLineWidthString(), "");
    // One locked object is enough to stop the whole selection from moving.
    EXPECT_FALSE(view->canSelectedMove());
    EXPECT_EQ(view->isSelectedLocked(), -1);
    EXPECT_TRUE(view->canSelectedStroke());

    o[1]->setAngle(30, false);  // refused: locked
    o[1]->setLocked(false);
    o[1]->setAngle(30, false);
    o[1]->setStrokeLineWidth(2);
    EXPECT_EQ(view->getSelectedAngle(), "30.00");
    EXPECT_EQ(view->getSelectedLineWidthString(), "2.00");  // points, as the line-width command takes them
    EXPECT_EQ(view->getSelectedXImageOffset(), "1.00");
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Centimeters));
    // The stored offset is still 1; only its display follows the unit, and one inch is 2.54 cm.
    // The scale below is a percentage, so the unit leaves it alone.
    EXPECT_EQ(view->getSelectedXImageOffset(), "2.54");
    EXPECT_EQ(view->getSelectedXImageScale(), "100.00");

    // A locked group counts once, by its own lock, beside a loose object.
    auto more = addRow(2);
    view->group_({more[0], more[1]}, true);
    more[1]->setLocked(true);
    view->clearSelection();
    view->selectRect(more[0]);
    view->selectRect(o[0]);
    EXPECT_EQ(view->isSelectedLocked(), -1);
    // Locking o0 turns the mixed -1 into 1, which shows that the group already counted as locked
    // although only one member was told to lock.
    o[0]->setLocked(true);
    EXPECT_EQ(view->isSelectedLocked(), 1);

    // A line cannot fill or hold an image.
    auto line = std::make_shared<ColorLine>(RectF{0, 0, 40, 0});
    view->insertGraphic(line, 0);
    view->selectRect(line);
    EXPECT_FALSE(view->canSelectedFill());
    EXPECT_FALSE(view->canSelectedDrawImages());
}

TEST_F(CanvasFixture, HitTestingAndGeometryQueries) {
    auto back = add({10, 10, 100, 100});
    auto front = add({50, 50, 100, 100});
    // Both rectangles cover (60, 60), and the one added later lies on top and wins.
    EXPECT_EQ(view->objectUnderPoint({60, 60}), front);
    EXPECT_EQ(view->objectUnderPoint({20, 20}), back);
    EXPECT_EQ(view->objectUnderPoint({300, 300}), nullptr);
    EXPECT_EQ(view->graphicsIntersectingRect({0, 0, 30, 30}).size(), 1u);
    // This area spans 40 to 70 both ways and so reaches both objects; the one before ends at 30,
    // short of the front object's edge at 50.
    EXPECT_EQ(view->graphicsIntersectingRect({40, 40, 30, 30}).size(), 2u);

    EXPECT_EQ(view->boundsForObjects(), RectF());
    view->selectRect(back);
    view->selectRect(front);
    // The union runs from 10 to 150 on both axes, hence a side of 140.
    EXPECT_EQ(view->boundsForObjects(), RectF(10, 10, 140, 140));
    EXPECT_EQ(view->orderedSelectedGraphics().front(), back);
    EXPECT_EQ(view->updateRectsForObjects({}), RectF());
    EXPECT_EQ(view->updateRectsForObjects({back}), back->drawingBounds());

    // One selected object: its new text redraws its update bounds.
    view->clearSelection();
    view->selectRect(front);
    host.resetCounts();
    view->textDidChange();
    EXPECT_EQ(host.invalidated, std::vector<RectF>{front->drawingBounds()});
}

TEST_F(CanvasFixture, SelectingOneObjectShowsItsColour) {
    auto o = add({0, 0, 20, 20});
    o->setDrawsStroke(true);
    o->setStrokeColor(Colour::calibratedRGB(1, 0, 0));
    o->setFillColor(Colour::calibratedRGB(0, 1, 0));
    view->selectRect(o);
    EXPECT_EQ(window.coloursShown, std::vector<Colour>{Colour::calibratedRGB(1, 0, 0)});
    // The colour is shown at the moment of selecting, so the object is deselected and picked again
    // after the target changes from stroke to fill.
    view->clearSelection();
    view->setColorTargetIsFill(true);
    view->selectRect(o);
    EXPECT_EQ(window.coloursShown.back(), Colour::calibratedRGB(0, 1, 0));
}

TEST_F(CanvasFixture, LockMarksTheDocumentChanged) {
    auto o = addRow(2);
    view->lock(false);  // nothing selected
    EXPECT_FALSE(view->isChanged());
    view->selectRect(o[0]);
    // The argument names the state to leave: false locks the selection, true unlocks it.
    view->lock(false);
    endEvent();
    EXPECT_TRUE(o[0]->isLocked());
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(window.changedMarks.back(), true);
    view->lock(true);
    EXPECT_FALSE(o[0]->isLocked());
}

TEST_F(CanvasFixture, WhileTrackingCommandsAndUndoDoNothing) {
    auto o = addRow(3);
    view->selectRect(o[0]);
    endEvent();
    view->group_({o[1], o[2]}, true);
    // Drops the group from the selection but keeps o0, which the count of 1 further down relies
    // on.
    view->setSelectedGroup(nullptr);
    endEvent();
    const size_t steps = undo.undoCount();
    const float zoom = view->zoomValue();

    view->setMouseTracking(true);
    EXPECT_FALSE(view->validateMenuItem({"bringToFront", 0}));
    view->bringToFront();
    view->sendToBack();
    view->group();
    view->selectAll();
    view->lock(false);
    view->zoomIn();
    view->zoomMenuSelect(7);
    view->magnifyWithEvent(1);
    // The wheel event is still reported as handled, though the zoom does not change.
    EXPECT_TRUE(view->scrollWheel(0, 1, 0, ModifierCtrl));
    view->snapToGuides();
    EXPECT_FALSE(view->undo());
    EXPECT_FALSE(view->redo());
    EXPECT_EQ(order(), raw(o));
    EXPECT_EQ(view->getGroups().size(), 1u);
    EXPECT_FALSE(o[0]->isLocked());
    EXPECT_EQ(view->zoomValue(), zoom);
    EXPECT_TRUE(view->grid().isConstraining());
    EXPECT_EQ(undo.undoCount(), steps);
    EXPECT_EQ(selection().size(), 1u);

    // What the press itself runs still works.
    view->selectRect(o[1]);
    // Selecting o1 brings in its group mate o2 as well, beside o0: three in all.
    EXPECT_EQ(selection().size(), 3u);
    view->clearSelection();
    EXPECT_TRUE(selection().empty());
    view->setMouseTracking(false);
    EXPECT_TRUE(view->validateMenuItem({"zoomIn", 0}));
}

TEST_F(CanvasFixture, LabelFormatMakesTheSkipFlags) {
    TLabel label;
    label.setnum_label(3);
    label.setnum_downlabel(7);
    view->setTLabel(label, true);
    // One flag per label cell, 3 across by 7 down.
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(21, 0));
    // The getter hands out the canvas's own flags, so writing through it changes them directly.
    view->getEnableLabelFlags()[4] = 1;
    view->setTLabel(label, false);  // same cells: the flags stay
    EXPECT_EQ(view->getEnableLabelFlags()[4], 1);
    label.setnum_label(2);
    view->setTLabel(label, false);  // other cells: never flags of the wrong size
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(14, 0));
    view->setTLabel(label, true);
    // Four calls here and one in the fixture: each redraws the preview, even the one that leaves
    // the cells as they were.
    EXPECT_EQ(window.sheetPreviewRedraws, 5);  // with the fixture's own format
    EXPECT_EQ(view->getLabel(), label);
}

// The default ports must call back at once with a harmless answer; a caller waiting for a callback
// that never comes would be stuck.
TEST(CanvasWithoutPorts, RunsOnTheDefaults) {
    UndoManager undo;
    Settings settings(std::filesystem::temp_directory_path() / "stripwise-canvas-noports");
    RectsView view(undo, settings);
    view.setTLabel(TLabel(), true);
    auto o = std::make_shared<ColorRect>(RectF{0, 0, 10, 10});
    view.insertGraphic(o, 0);
    view.selectRect(o);
    view.zoomMenuSelect(7);
    EXPECT_FLOAT_EQ(view.getZoom(), 1.0f);  // no area to fit into
    bool dismissed = false;
    view.viewHost().popupMenu({{"a", 1}}, [&](std::optional<int> tag) { dismissed = !tag; });
    EXPECT_TRUE(dismissed);
    int answer = -1;
    view.dialogPort().question("t", "m", {"Save...", "Don't Save", "Cancel"}, [&](int b) { answer = b; });
    // The default answer is index 2, the Cancel button, so without a dialog nothing is saved or
    // thrown away.
    EXPECT_EQ(answer, 2);
    bool read = false;
    view.clipboardPort().read("application/pdf", [&](auto data) { read = !data; });
    EXPECT_TRUE(read);
    bool slid = false;
    view.windowPort().showHideGraphicOpt([&] { slid = true; });
    EXPECT_TRUE(slid);
    view.setViewHost(nullptr);  // back to the default
    view.invalidateGraphic(nullptr);
}

TEST(CanvasLifetime, ObjectsOutliveTheirCanvasSafely) {
    UndoManager undo;
    Settings settings(std::filesystem::temp_directory_path() / "stripwise-canvas-lifetime");
    auto kept = std::make_shared<ColorRect>(RectF{0, 0, 10, 10});
    std::weak_ptr<ColorRect> removed;
    {
        // The inner block ends the canvas while the undo manager, the settings and one object live
        // on.
        RectsView view(undo, settings);
        auto gone = std::make_shared<ColorRect>(RectF{20, 0, 10, 10});
        removed = gone;
        view.insertGraphic(kept, 0);
        view.insertGraphic(gone, 1);
        view.group_({kept, gone}, true);
        view.removeGraphicAtIndex(1);
        gone.reset();
        undo.endEventGroup();
        // This step belongs to the object and not to a canvas command, yet it too must be gone
        // from the undo manager afterwards.
        kept->setFillColor(Colour::white());  // a step of the object itself
        undo.endEventGroup();
    }
    // The removed object was held by the canvas's undo steps; it can expire only if those are
    // dropped along with the canvas.
    EXPECT_TRUE(removed.expired());
    // The surviving object's pointers to its canvas and group are cleared, since both would
    // otherwise dangle.
    EXPECT_EQ(kept->mainView(), nullptr);
    EXPECT_EQ(kept->getGroup(), nullptr);
    EXPECT_FALSE(undo.canUndo());
    kept->setFillColor(Colour::black());  // no canvas: no call back
}

}  // namespace
