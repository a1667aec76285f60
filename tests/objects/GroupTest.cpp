/*
 * Exercises a group of drawing objects: its membership, the scaling, moving and turning of its
 * members, its knobs, and its stored form. The fixture builds two boxes on a recording view and
 * joins them in one group; tests then act on the group or drag it through a DragController and
 * read the members' frames. Edits end with view.endEvent() before the undo stack is examined, so
 * that changes to several members count as one step. The vector of plain pointers fixes the
 * positions that a stored group refers to, so its order matters.
 */
#include "RecordingRectsView.h"
#include "support/ObjectFixtures.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/DragController.h"
#include "objects/Group.h"

#include <gtest/gtest.h>

namespace {

// Two boxes filling the bounds (10, 10, 100, 50) on a recording canvas.
struct GroupFixture : ::testing::Test {
    // Declared first and therefore destroyed last, after the objects and the group that point to
    // it.
    RecordingRectsView view;
    std::vector<std::unique_ptr<ColorRect>> owned;
    // Plain pointers in the order of creation. An object's index here is the number written in
    // GroupContents.
    std::vector<ColorRect*> objects;
    std::unique_ptr<Group> group = std::make_unique<Group>();

    // The boxes span x 10 to 110 and y 10 to 60, which gives the group its bounds of (10, 10, 100,
    // 50).
    void SetUp() override {
        add({10, 10, 40, 20});
        add({50, 25, 60, 35});  // centre (80, 42.5)
        group->setRectsView(&view);
        group->addObjects(objects);
    }
    // The group goes while its members are still alive, then the objects let go of the view. The
    // null check is for a test that has already destroyed one of them.
    void TearDown() override {
        group.reset();
        for (auto& o : owned)
            if (o) o->setMainView(nullptr);
    }
    // Does not join the group: SetUp() adds the first two itself, and an object added later stays
    // loose. The returned pointer remains valid as the vectors grow, because the object lives on
    // the heap.
    ColorRect* add(RectF frame) {
        owned.push_back(std::make_unique<ColorRect>(frame));
        owned.back()->setMainView(&view);
        objects.push_back(owned.back().get());
        return objects.back();
    }
};

TEST_F(GroupFixture, MembershipAndBounds) {
    EXPECT_EQ(group->bounds(), RectF(10, 10, 100, 50));
    EXPECT_EQ(objects[0]->getGroup(), group.get());
    EXPECT_TRUE(group->isResizable());
    EXPECT_FALSE(group->isLocked());
    // One fixed member makes the whole group fixed, and one locked member makes it locked. A group
    // without members is resizable and unlocked, as the last two checks show.
    objects[1]->setResizable(false);
    objects[0]->setLocked(true);
    EXPECT_FALSE(group->isResizable());
    EXPECT_TRUE(group->isLocked());
    group->addObject(objects[0]);  // already a member
    EXPECT_EQ(group->getObjects().size(), 2u);
    group->clear();
    EXPECT_EQ(objects[0]->getGroup(), nullptr);
    EXPECT_EQ(group->bounds(), RectF());
    EXPECT_FALSE(Group().isLocked());
    EXPECT_TRUE(Group().isResizable());
}

TEST_F(GroupFixture, MemberThatGoesAwayLeavesTheGroup) {
    // A destroyed member removes itself from its group. objects[0] keeps the old address, so the
    // test uses objects[1] alone from here.
    owned[0]->setMainView(nullptr);
    owned[0].reset();
    EXPECT_EQ(group->getObjects(), std::vector<ColorRect*>{objects[1]});
}

TEST_F(GroupFixture, SetWidthScalesTheMembersAboutTheOrigin) {
    // Doubling the width doubles the height too. The second box's centre lies (70, 32.5) from the
    // group's origin, which becomes (140, 65), so the centre moves to (150, 75). With its size
    // doubled to 120 by 70, its frame starts at (90, 40).
    group->setWidth(200);
    view.endEvent();
    EXPECT_EQ(group->bounds(), RectF(10, 10, 200, 100));
    expectRect(objects[0]->frameBounds(), {10, 10, 80, 40});
    expectRect(objects[1]->frameBounds(), {90, 40, 120, 70});  // centre (150, 75)
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Set Width"));
    view.undo.undo();
    EXPECT_EQ(group->bounds(), RectF(10, 10, 100, 50));
    expectRect(objects[1]->frameBounds(), {50, 25, 60, 35});

    // Height 50 to 25 is a factor of 0.5, so the width follows from 100 to 50.
    group->setHeight(25);
    EXPECT_EQ(group->bounds(), RectF(10, 10, 50, 25));
    // A group of no width cannot be scaled.
    group->setBounds({0, 0, 0, 10});
    // The factor would be 50 / 0, so the call leaves the bounds as they are.
    group->setWidth(50);
    EXPECT_EQ(group->bounds(), RectF(0, 0, 0, 10));
}

TEST_F(GroupFixture, SetOriginMovesMembersAndUndoes) {
    // The group moves by -10, and each member by the same amount: the second goes from 50 to 40.
    group->setOriginX(0);
    view.endEvent();
    EXPECT_EQ(group->bounds().x, 0);
    EXPECT_EQ(objects[0]->frameBounds().x, 0);
    EXPECT_EQ(objects[1]->frameBounds().x, 40);
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Set Origin X"));
    view.undo.undo();
    EXPECT_EQ(group->bounds().x, 10);
    EXPECT_EQ(objects[1]->frameBounds().x, 50);

    group->setOriginY(0);
    view.endEvent();
    EXPECT_EQ(objects[1]->frameBounds().y, 15);
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Set Origin Y"));
}

TEST_F(GroupFixture, MoveIsOneNamedStep) {
    group->moveBy(5, -5);
    view.endEvent();
    EXPECT_EQ(group->bounds(), RectF(15, 5, 100, 50));
    EXPECT_EQ(objects[0]->frameBounds(), RectF(15, 5, 40, 20));
    // The group and both members change, yet this counts as a single step.
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Move Group"));
    view.undo.undo();
    EXPECT_EQ(objects[0]->frameBounds(), RectF(10, 10, 40, 20));
}

TEST_F(GroupFixture, QuarterTurnKeepsTheBoundsAndCarriesTheMembers) {
    group->setAngle(90, true);
    view.endEvent();
    EXPECT_EQ(group->angle(), 90);
    EXPECT_EQ(group->bounds(), RectF(10, 10, 100, 50));
    // Each member turns by 90 and its centre turns about the group's centre (60, 35).
    EXPECT_EQ(objects[0]->angle(), 90);
    PointF c0 = AffineTransform::rotation(90, {60, 35}).apply(PointF{30, 20});
    // A frame is stored unturned, so it keeps its 40 by 20 size and is placed by subtracting half
    // of that from the turned centre.
    expectRect(objects[0]->frameBounds(), {c0.x - 20, c0.y - 10, 40, 20});
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Change Group Angle"));
    view.undo.undo();
    EXPECT_EQ(group->angle(), 0);
    EXPECT_EQ(objects[0]->angle(), 0);
    expectRect(objects[0]->frameBounds(), {10, 10, 40, 20});
    // Redo has to bring back the members' frames along with the group's angle.
    view.undo.redo();
    EXPECT_EQ(group->angle(), 90);
    expectRect(objects[0]->frameBounds(), {c0.x - 20, c0.y - 10, 40, 20});
}

TEST_F(GroupFixture, KnobsAreFourCanvasPointsAtAnyZoom) {
    // At zoom 4 the knob on the corner (10, 10) still reaches 2 points each way. Its near edge at
    // 8 belongs to it and its far edge at 12 does not, hence 11.9 hits and 12 misses.
    view.zoomValue = 4;
    struct Case {
        PointF p;
        TKnob expected;
    } cases[] = {{{8, 8}, 1},        {{11.9, 11.9}, 1}, {{12, 12}, 0},     {{60, 10}, 2}, {{110, 60}, 8},
                 {{114, 6}, 11},     {{6, 64}, 11},     {{60, 35}, 0}};
    for (const Case& c : cases) EXPECT_EQ(group->knobUnderPoint(c.p), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_EQ(group->knobLocation(5), PointF(110, 35));
    // Knob 11 is reported for points just outside a corner, such as (114, 6), and has no single
    // place, so its location is the zero point.
    EXPECT_EQ(group->knobLocation(11), PointF());
}

TEST_F(GroupFixture, KnobDragIsOneStepAndMirrorsPastTheOppositeEdge) {
    // The right knob dragged past the left edge: the members mirror but keep their order.
    auto drag = DragController::groupResize(*group, 5, &view, at(110, 35, 0, PointerPhase::Press));
    EXPECT_TRUE(view.tracking);
    // The pointer is now left of the fixed edge at x = 10, so the dragged knob changes from the
    // right one, 5, to the left one, 4.
    drag->drag(at(0, 35));
    EXPECT_EQ(drag->knob(), 4);
    drag->release(at(-40, 35, 0, PointerPhase::Release));
    EXPECT_FALSE(view.tracking);
    // Width 50 left of x = 10, the fixed ratio keeps height 25.
    expectRect(group->bounds(), {-40, 10, 50, 25});
    EXPECT_TRUE(objects[0]->flipVert());
    EXPECT_TRUE(objects[1]->flipVert());
    EXPECT_LT(objects[0]->frameBounds().midX(), objects[1]->frameBounds().midX());
    // The factor is 50 / 100, so the 40 by 20 box becomes 20 by 10. It stays at the group's left
    // end instead of swapping sides.
    expectRect(objects[0]->frameBounds(), {-40, 10, 20, 10});

    view.endEvent();
    // Two pointer moves and a mirroring still make one step, and undoing it also clears the flips.
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Resize group"));
    view.undo.undo();
    EXPECT_EQ(group->bounds(), RectF(10, 10, 100, 50));
    expectRect(objects[0]->frameBounds(), {10, 10, 40, 20});
    EXPECT_FALSE(objects[0]->flipVert());
}

TEST_F(GroupFixture, SymmetricResizeKeepsNoRatio) {
    // The right edge moves 10 outwards and the left edge does the same, giving x 0 to 120. The
    // height stays 50.
    group->resizeByMovingKnob(5, {120, 35}, at(120, 35, ModifierCtrl | ModifierAlt));
    expectRect(group->bounds(), {0, 10, 120, 50});
}

TEST_F(GroupFixture, ResizeOfAGroupWithoutHeightDoesNotDivideByZero) {
    // Declared before its members, so they are destroyed first and leave it as they go.
    Group flat;
    ColorRect a({0, 0, 10, 0}), b({20, 0, 10, 0});
    // A plain box's outline has no height when its frame has none.
    flat.addObjects({&a, &b});
    // The width can be scaled from 30 to 60, but the vertical factor would be 0 / 0 and turn the
    // frames into NaN.
    flat.resizeByMovingKnob(5, {60, 0}, at(60, 0));
    EXPECT_TRUE(std::isfinite(a.frameBounds().x));
    EXPECT_TRUE(std::isfinite(b.frameBounds().height));
    EXPECT_EQ(a.frameBounds().height, 0);
}

TEST_F(GroupFixture, DocumentForm) {
    // Third in the array but outside the group, so "0,1" shows that members alone are listed.
    ColorRect* third = add({0, 0, 5, 5});
    std::optional<PropertyList> d = group->propertyListRepresentation(objects);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getString("GroupContents"), "0,1");
    EXPECT_EQ(rectFromString(d->getString("GroupBounds")), RectF(10, 10, 100, 50));
    EXPECT_TRUE(d->get("GroupAngle")->isReal());

    // "2,0" over three objects: the third and then the first, in that order;
    // positions out of range and repeats are dropped.
    Group read;
    PropertyList dict = PropertyList::makeDictionary(
        {{"GroupContents", "2,0,5,-1,2"}, {"GroupAngle", 30.0}, {"GroupBounds", "{{1, 2}, {3, 4}}"}});
    // Frees the boxes from the fixture's group before another group takes one of them.
    group->clear();
    EXPECT_TRUE(read.loadPropertyListRepresentation(dict, objects));
    EXPECT_EQ(read.getObjects(), (std::vector<ColorRect*>{third, objects[0]}));
    EXPECT_EQ(read.angle(), 30);
    // Taken from the dictionary as stored. The union of the two members' frames would be (0, 0,
    // 50, 30).
    EXPECT_EQ(read.bounds(), RectF(1, 2, 3, 4));
    EXPECT_EQ(third->getGroup(), &read);

    // A group with fewer than two members in the written array is not written.
    Group single;
    ColorRect lone;
    single.addObjects({&lone, objects[1]});
    // The group has two members, but the array passed in contains just one of them.
    EXPECT_FALSE(single.propertyListRepresentation({&lone}));
    Group empty;
    EXPECT_FALSE(empty.loadPropertyListRepresentation(
        PropertyList::makeDictionary({{"GroupAngle", 0.0}, {"GroupBounds", "{{0, 0}, {1, 1}}"}}), objects));
    EXPECT_TRUE(empty.getObjects().empty());
    EXPECT_EQ(empty.handleWidth(), 4);  // no member to ask
}

}  // namespace

namespace {

TEST_F(GroupFixture, RotationDragTurnsAGroupOnceAsAWhole) {
    ColorRect* loose = add({200, 0, 10, 10});
    // Both members and a loose object selected; a quarter turn clockwise about (60, 35).
    auto drag = DragController::rotate({objects[0], objects[1], loose}, {60, 35}, &view,
                                       at(160, 35, 0, PointerPhase::Press));
    // The press lies 100 to the right of the pivot and the release 100 below it, a turn of 90
    // degrees.
    drag->release(at(60, 135, 0, PointerPhase::Release));
    view.endEvent();
    EXPECT_NEAR(group->angle(), 90, 1e-3);
    EXPECT_NEAR(objects[0]->angle(), 90, 1e-3);  // turned once, not once per member
    EXPECT_NEAR(objects[1]->angle(), 90, 1e-3);
    EXPECT_NEAR(loose->angle(), 90, 1e-3);
    // The pivot is the group's own centre, so the turn does not shift its bounds.
    EXPECT_EQ(group->bounds(), RectF(10, 10, 100, 50));
    EXPECT_EQ(view.undo.undoCount(), 1u);
    view.undo.undo();
    EXPECT_EQ(group->angle(), 0);
    EXPECT_EQ(objects[1]->angle(), 0);
    EXPECT_EQ(loose->angle(), 0);
}

}  // namespace
