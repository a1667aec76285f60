#include "FakePorts.h"

#include "objects/ColorLine.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"

namespace {

// An object whose snapping outline is `outline` (the frame reaches 4 points
// beyond it on every side).
RectF frameFor(const RectF& outline) { return outline.insetBy(-4, -4); }

TEST_F(CanvasFixture, PointSnapsToEdgesThenCentre) {
    TGrid& grid = view->grid();
    const auto target = add({96, 96, 58, 58});
    const RectF outline = TGrid::outline(*target);
    EXPECT_EQ(outline, RectF(100, 100, 50, 50));
    const auto narrow = add({96, 96, 12, 12});
    struct Case {
        double x;
        RectF outline;
        double snapped;
    };
    const Case cases[] = {
        {95, outline, 95},                   // exactly the spacing away: no snap
        {95.1, outline, 100},                // 4.9 away: the low edge
        {147, outline, 150},                 // the high edge
        {122, outline, 125},                 // the middle
        {97, TGrid::outline(*narrow), 102},  // low edge, then high edge, then the middle of a narrow outline
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.constrainedRect({c.x, 500}, c.outline), (PointF{c.snapped, 500})) << c.x;
        EXPECT_EQ(grid.constrainedRect({500, c.x}, c.outline), (PointF{500, c.snapped})) << c.x;
    }
    // A line is its own outline.
    auto line = std::make_shared<ColorLine>(RectF{10, 20, 30, 0});
    EXPECT_EQ(TGrid::outline(*line), line->frameBoundsRotated());
}

TEST_F(CanvasFixture, DragAlignsTwoEdgesWithTwoObjectsAndDrawsBothGuides) {
    const auto moving = add(frameFor({200, 200, 20, 20}));
    add(frameFor({50, 300, 20, 20}));  // its left edge meets the selection's left edge
    add(frameFor({150, 100, 20, 20}));  // its top edge meets the selection's bottom edge
    view->selectRect(moving);

    // The pointer pressed 10 points into the selection's outline moves so that
    // the left edge comes 3 points from x = 50 and the bottom 2 points from y = 100.
    const PointF L{210, 210};
    const PointF P{63, 88};
    const PointF snapped = view->processGrid(P, L);
    EXPECT_EQ(snapped, (PointF{60, 90}));
    moving->moveBy({snapped.x - L.x, snapped.y - L.y});
    const RectF after = TGrid::outline(*moving);
    EXPECT_EQ(after.minX(), 50);
    EXPECT_EQ(after.maxY(), 100);

    const TGrid& grid = view->grid();
    ASSERT_TRUE(grid.isDraw());
    ASSERT_TRUE(grid.isDrawY());
    EXPECT_EQ(grid.startPt(), (PointF{50, 200}));  // from the selection down to the object
    EXPECT_EQ(grid.endPt(), (PointF{50, 320}));
    EXPECT_EQ(grid.startPtY(), (PointF{150, 100}));
    EXPECT_EQ(grid.endPtY(), (PointF{220, 100}));

    // Far from everything the pointer passes unchanged and the guides go.
    EXPECT_EQ(view->processGrid({400, 400}, L), (PointF{400, 400}));
    EXPECT_TRUE(grid.isEmpty());
}

TEST_F(CanvasFixture, GroupMembersSnapAloneAndThroughTheirGroupButSelectedOnesNever) {
    TGrid& grid = view->grid();
    const auto m1 = add(frameFor({0, 0, 20, 20}));
    const auto m2 = add(frameFor({100, 0, 20, 20}));
    view->group_({m1, m2}, true);
    view->setSelectedGroup(nullptr);
    // The group's outline is its turned frame (−4, −4, 128, 28), without inset.
    struct Case {
        PointF p;
        PointF snapped;
    };
    const Case cases[] = {
        {{1, 200}, {0, 200}},      // the first member's left edge
        {{126, 200}, {124, 200}},  // the group's right edge, 6 points from the member's
        {{300, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        grid.clear();
        EXPECT_EQ(grid.constrainedPoint(c.p), c.snapped) << c.p.x;
    }

    view->selectRect(m1);  // the whole group
    for (const Case& c : cases) {
        grid.clear();
        EXPECT_EQ(grid.constrainedPoint(c.p), c.p) << c.p.x;
    }
}

TEST_F(CanvasFixture, FirstGuideOnAnAxisHoldsItUntilCleared) {
    TGrid& grid = view->grid();
    add(frameFor({0, 0, 20, 20}));
    add(frameFor({200, 0, 20, 20}));
    EXPECT_EQ(grid.constrainedPoint({2, 300}), (PointF{0, 300}));
    EXPECT_EQ(grid.constrainedPoint({198, 300}), (PointF{198, 300}));  // x is taken
    EXPECT_EQ(grid.constrainedPoint({198, 18}), (PointF{198, 20}));    // y is still free
    host.resetCounts();
    grid.clear();
    EXPECT_EQ(host.invalidatedAll, 1);
    grid.clear();  // nothing to clear: no redraw
    EXPECT_EQ(host.invalidatedAll, 1);
    EXPECT_EQ(grid.constrainedPoint({198, 300}), (PointF{200, 300}));
}

TEST_F(CanvasFixture, GuidesAreDashedAtOneScreenSizeAndOffMeansOff) {
    const auto moving = add(frameFor({200, 200, 20, 20}));
    add(frameFor({50, 300, 20, 20}));
    view->selectRect(moving);
    view->zoomMenuSelect(4);  // 200 %
    view->processGrid({63, 400}, {210, 210});
    ASSERT_TRUE(view->grid().isDraw());

    auto ctx = DrawingContext::forRecording();
    view->grid().drawRect(*ctx);
    ASSERT_EQ(ctx->recording().size(), 1u);
    const RecordedOperation& op = ctx->recording()[0];
    EXPECT_EQ(op.kind, RecordedOperation::Kind::Stroke);
    EXPECT_EQ(op.colour, Colour::calibratedRGB(0, 0, 1));
    EXPECT_DOUBLE_EQ(op.path.lineWidth(), 0.45);
    EXPECT_EQ(op.path.dashPattern(), (std::vector<double>{3, 1.5}));

    // Switched off: no guide drawn, the pointer passes unchanged.
    host.resetCounts();
    view->snapToGuides();
    EXPECT_FALSE(view->grid().isConstraining());
    EXPECT_EQ(host.invalidatedAll, 1);
    ctx->clearRecording();
    view->grid().drawRect(*ctx);
    EXPECT_TRUE(ctx->recording().empty());
    EXPECT_EQ(view->processGrid({63, 88}, {210, 210}), (PointF{63, 88}));
    EXPECT_EQ(view->grid().constrainedPoint({52, 88}), (PointF{52, 88}));
    view->snapToGuides();
    EXPECT_TRUE(view->grid().isConstraining());
}

TEST_F(CanvasFixture, DeselectingClearsTheGuides) {
    const auto moving = add(frameFor({200, 200, 20, 20}));
    add(frameFor({50, 300, 20, 20}));
    view->selectRect(moving);
    view->processGrid({63, 400}, {210, 210});
    ASSERT_FALSE(view->grid().isEmpty());
    view->deselectRect(moving);
    EXPECT_TRUE(view->grid().isEmpty());
}

}  // namespace
