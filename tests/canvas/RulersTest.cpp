/*
 * Runs the ruler model against a live canvas, in both directions. Selecting objects in the view
 * puts edge markers on the rulers; pressing, dragging and releasing a marker goes through the
 * model back to the view, which resizes the selection and records one undo step. The fixture
 * connects the two and its helpers clear the undo history after setting up, so a later undo check
 * speaks of the drag alone. Further tests cover the lines that echo a move, the zero point, the
 * drawable picture with its hit test, hiding the rulers and the marker images in the dark.
 */
#include "FakePorts.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/PrintPort.h"
#include "canvas/Rulers.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/Group.h"
#include "print/PrintingPanel.h"

#include <functional>
#include <initializer_list>

namespace {

using enum RulerOrientation;

// A canvas with the real ruler model plugged in.
struct RulersTest : CanvasFixture {
    std::unique_ptr<Rulers> rulerModel;

    // The base comes first because it provides the view that the model is built on and plugged
    // into.
    void SetUp() override {
        CanvasFixture::SetUp();
        rulerModel = std::make_unique<Rulers>(*view);
        view->setRulerPort(rulerModel.get());
    }
    // Goes in the reverse order: destroying the model can end a marker drag in the view, so the
    // view must still be there. A test that has already reset the model passes through here
    // unharmed, as resetting an empty pointer does nothing.
    void TearDown() override {
        rulerModel.reset();
        CanvasFixture::TearDown();
    }

    // Appends at the end of the view's objects and forgets the insertion, so it is not a step that
    // a test could undo by mistake.
    GraphicPtr insert(GraphicPtr o) {
        view->insertGraphic(o, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return o;
    }
    // The text makes this a box with content, and the history is cleared once more because the
    // edits come after add.
    GraphicPtr textBox(const RectF& frame) {
        GraphicPtr o = add(frame);
        o->setEdit(true);
        o->setContents(std::string_view("text"));
        undo.removeAllActions();
        return o;
    }
    // Call this after all other preparation: it wipes the undo history and the window's change
    // marks, so whatever is found there later comes from the action under test.
    void select(std::initializer_list<GraphicPtr> objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        undo.removeAllActions();
        window.changedMarks.clear();
    }

    // Keeps the model's order, which the tests rely on: left before right, and bottom before top.
    std::vector<double> markers(RulerOrientation o) const {
        std::vector<double> at;
        for (const RulerMarker& m : rulerModel->ruler(o).markers) at.push_back(m.location);
        return at;
    }
    // Looks through both rulers but returns only the place within the one where the name was
    // found, so the caller must know which ruler that is. With nothing selected there are no
    // markers and the result is empty.
    std::optional<std::size_t> markerIndex(const std::string& name) const {
        for (RulerOrientation o : {Horizontal, Vertical}) {
            const auto& list = rulerModel->ruler(o).markers;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].representedObject == name) return i;
        }
        return std::nullopt;
    }

    // Drags the named marker through canvas locations as the ruler widget
    // forwards it: pressed 2 points inside the marker with the ruler scrolled
    // 37 points, moved, released. False when the press is refused.
    bool dragMarker(const std::string& name, std::initializer_list<double> locations) {
        // Any name other than the two horizontal ones is taken to belong to the vertical ruler.
        const RulerOrientation o = name == "Left Edge" || name == "Right Edge" ? Horizontal : Vertical;
        const std::optional<std::size_t> index = markerIndex(name);
        if (!index) return false;
        const double scroll = 37;
        const double location = rulerModel->ruler(o).markers[*index].location;
        // Converts a canvas location into what the widget would report. A ruler coordinate of 200
        // becomes 200 - 37 + 2 = 165. The extra 2 is in the press and in each move alike, so the
        // model has to remember where the marker was gripped for the edge to land exactly on the
        // location asked for.
        auto along = [&](double canvasLocation) { return rulerModel->rulerCoordinate(o, canvasLocation) - scroll + 2; };
        // A refused press starts no drag, so there is nothing to move or release.
        if (!rulerModel->pressMarker(o, *index, along(location), scroll)) return false;
        // With an empty list this is a press followed directly by a release.
        for (double l : locations) rulerModel->dragMarker(along(l), scroll);
        rulerModel->releaseMarker();
        return true;
    }
};

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Returns from this helper when the sizes differ, so the loop cannot read past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

// Compares the four edges instead of origin and size, so a failure names the edge that is off.
void expectRect(const RectF& actual, const RectF& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance);
}

// --- markers -----------------------------------------------------------------------------

TEST_F(RulersTest, MarkersShowTheSelectionsExtentAndNoneWithoutSelection) {
    GraphicPtr box = textBox({100, 50, 80, 40});
    GraphicPtr turned = add({20, 20, 60, 20});
    turned->setAngle(90, false);
    // A horizontal line (no height) reaching beyond the box on the right.
    GraphicPtr line = insert(std::make_shared<ColorLine>(RectF{120, 70, 200, 0}));

    // Picas are chosen so that the unit found on the rulers must have come from the view. Nothing
    // is selected yet, so both marker lists are empty.
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Picas));
    view->updateRulers();
    for (RulerOrientation o : {Horizontal, Vertical}) {
        EXPECT_TRUE(rulerModel->ruler(o).markers.empty());
        EXPECT_EQ(rulerModel->ruler(o).measurementUnits, view->measure());
    }

    // Expected values follow the markers' order, so a vertical pair has the larger number first.
    // For the text box, 100 + 4 and 180 - 4 give 104 and 176.
    struct Case {
        const char* name;
        std::vector<GraphicPtr> selection;
        std::vector<double> horizontal;  // left, right
        std::vector<double> vertical;    // bottom, top
    };
    const Case cases[] = {
        // The box inside its handle margin.
        {"text box", {box}, {104, 176}, {86, 54}},
        // Turned a quarter about (50, 30): the 52 × 12 inner box stands upright.
        {"turned box", {turned}, {44, 56}, {56, 4}},
        {"box and turned box", {box, turned}, {44, 176}, {86, 4}},
        // The line counts by its edges although it has no height.
        {"box and a line beyond it", {box, line}, {104, 320}, {86, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->clearSelection();
        // No updateRulers call follows: changing the selection has to refresh the markers by
        // itself.
        for (const GraphicPtr& o : c.selection) view->selectRect(o);
        expectNear(markers(Horizontal), c.horizontal);
        expectNear(markers(Vertical), c.vertical);
    }
    // The last case is still selected here, so these lists hold the markers of the box and the
    // line.
    const auto& h = rulerModel->ruler(Horizontal).markers;
    const auto& v = rulerModel->ruler(Vertical).markers;
    ASSERT_EQ(h.size(), 2u);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(h[0].representedObject, "Left Edge");
    EXPECT_EQ(h[0].imageName, "EdgeMarkerLeft");
    EXPECT_EQ(h[1].representedObject, "Right Edge");
    EXPECT_EQ(v[0].representedObject, "Bottom Edge");
    EXPECT_EQ(v[1].representedObject, "Top Edge");
    EXPECT_EQ(v[1].imageName, "EdgeMarkerTop");
}

// --- marker drags ----------------------------------------------------------------------------

TEST_F(RulersTest, TheMarkedEdgeFollowsTheMarkerExactlyForEveryKindOfObject) {
    // The factory takes the fixture as an argument, so the table's lambdas need no capture and can
    // use its helpers.
    struct Case {
        const char* name;
        std::function<GraphicPtr(RulersTest&)> make;  // the object to select
    };
    const Case cases[] = {
        {"text box", [](RulersTest& t) { return t.textBox({100, 60, 120, 40}); }},
        {"plain box without text", [](RulersTest& t) { return t.add({100, 60, 120, 40}); }},
        {"oval", [](RulersTest& t) { return t.insert(std::make_shared<ColorOval>(RectF{100, 60, 120, 40})); }},
        {"barcode",
         [](RulersTest& t) {
             auto barcode = std::make_shared<ColorBarcode>(RectF{100, 60, 120, 60});
             TBarInfo record = barcode->getBarInfo();
             record.setData("12345678");
             record.type = kCode128B;
             barcode->setBarInfo(record);
             // An object of fixed size refuses the marker press, so the barcode is made resizable
             // first.
             barcode->setResizable(true);
             return t.insert(barcode);
         }},
        {"line", [](RulersTest& t) { return t.insert(std::make_shared<ColorLine>(RectF{100, 60, 120, 40})); }},
        {"group",
         [](RulersTest& t) {
             // Only one member is returned, since selecting it brings the whole group into the
             // selection.
             GraphicPtr a = t.textBox({100, 60, 50, 40});
             GraphicPtr b = t.textBox({170, 80, 50, 30});
             t.view->group_({a, b}, false);
             return a;
         }},
        {"text box turned by 30 degrees",
         [](RulersTest& t) {
             GraphicPtr o = t.textBox({100, 60, 120, 40});
             o->setAngle(30, false);
             return o;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicPtr o = c.make(*this);
        select({o});

        const RectF before = view->rulerBoundsForSelection();
        // Three moves in one drag, each an absolute location: the edge ends 20 to the left, not 5
        // + 12 + 20. Only horizontal edges are compared afterwards, as a group keeps its ratio and
        // changes height as well.
        ASSERT_TRUE(dragMarker("Left Edge", {before.minX() - 5, before.minX() - 12, before.minX() - 20}));
        const RectF left = view->rulerBoundsForSelection();
        EXPECT_NEAR(left.minX(), before.minX() - 20, 1e-6);
        EXPECT_NEAR(left.maxX(), before.maxX(), 1e-6);
        expectNear(markers(Horizontal), {left.minX(), left.maxX()});

        // Canvas y grows downward, so adding 15 to the bottom edge makes the object taller while
        // its top stays.
        ASSERT_TRUE(dragMarker("Bottom Edge", {left.maxY() + 15}));
        const RectF bottom = view->rulerBoundsForSelection();
        EXPECT_NEAR(bottom.maxY(), left.maxY() + 15, 1e-6);
        EXPECT_NEAR(bottom.minY(), left.minY(), 1e-6);
        EXPECT_EQ(view->markerDragKnob(), KnobNone);

        // One undo step per drag; the document is changed.
        EXPECT_TRUE(view->isChanged());
        // Two drags, so two undos lead back to the first bounds. The history is then empty, which
        // shows that the three moves of the first drag left a single step.
        ASSERT_TRUE(view->undo());
        ASSERT_TRUE(view->undo());
        expectRect(view->rulerBoundsForSelection(), before);
        EXPECT_FALSE(undo.canUndo());
        view->clearSelection();
    }
}

TEST_F(RulersTest, PastTheOppositeEdgeTheObjectFlipsAndTheEdgeGoesOnFollowing) {
    GraphicPtr box = textBox({96, 56, 108, 48});  // inside its margin: 100 to 200
    select({box});
    const std::size_t left = *markerIndex("Left Edge");
    const double scroll = 0;
    // Gripped exactly on the edge and without scrolling, so the pointer's location is the edge's
    // location throughout.
    ASSERT_TRUE(rulerModel->pressMarker(Horizontal, left, rulerModel->rulerCoordinate(Horizontal, 100), scroll));

    rulerModel->dragMarker(rulerModel->rulerCoordinate(Horizontal, 250), scroll);
    // The left edge was dragged from 100 across the fixed right edge at 200. The marks now span
    // 200 to 250, and flipVert records the crossing from left to right.
    expectNear(markers(Horizontal), {200, 250});
    EXPECT_TRUE(box->flipVert());
    // The pointer now drives the right edge.
    EXPECT_EQ(view->markerDragKnob(), KnobRightMiddle);

    rulerModel->dragMarker(rulerModel->rulerCoordinate(Horizontal, 300), scroll);
    expectNear(markers(Horizontal), {200, 300});
    // Back across the edge at 200, which has stayed put all along: the object lies to its left
    // again and the flip is taken back.
    rulerModel->dragMarker(rulerModel->rulerCoordinate(Horizontal, 150), scroll);
    expectNear(markers(Horizontal), {150, 200});
    EXPECT_FALSE(box->flipVert());

    rulerModel->releaseMarker();
    EXPECT_EQ(view->markerDragKnob(), KnobNone);
    // One undo is enough although the edge was crossed twice, because the whole drag is a single
    // step.
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(box->frameBounds(), (RectF{96, 56, 108, 48}));
    EXPECT_FALSE(box->flipVert());
}

// Three ungrouped objects are resized together as a block that must leave no group behind, neither
// on the objects nor in the view's list.
TEST_F(RulersTest, ABlockOfLooseObjectsScalesAsOneAndStaysUngrouped) {
    GraphicPtr a = add({100, 40, 40, 20});
    GraphicPtr b = add({160, 50, 20, 40});
    GraphicPtr c = textBox({200, 40, 60, 30});
    select({a, b, c});
    const RectF before = view->rulerBoundsForSelection();  // 104 to 256, 44 to 86
    ASSERT_TRUE(dragMarker("Left Edge", {before.minX() - 10, before.minX() - 20}));

    const RectF after = view->rulerBoundsForSelection();
    EXPECT_NEAR(after.minX(), before.minX() - 20, 1e-6);
    EXPECT_NEAR(after.maxX(), before.maxX(), 1e-6);
    // The block's frame (100 to 260) grew by 20: everything inside scales by
    // 180 / 160, heights too, as the block keeps its ratio; the top stays.
    const double s = 180.0 / 160.0;
    // With s = 1.125, a becomes 45 × 22.5 at (80, 40). b began 60 right of the block's corner and
    // 10 below it, so it moves to 80 + 67.5 = 147.5 and 40 + 11.25 = 51.25.
    expectRect(a->frameBounds(), {80, 40, 40 * s, 20 * s});
    expectRect(b->frameBounds(), {80 + 60 * s, 40 + 10 * s, 20 * s, 40 * s});
    expectRect(c->frameBounds(), {80 + 100 * s, 40, 60 * s, 30 * s});
    for (const GraphicPtr& o : {a, b, c}) EXPECT_EQ(o->getGroup(), nullptr);
    EXPECT_TRUE(view->getGroups().empty());

    EXPECT_TRUE(view->isChanged());
    // The three objects come back with one undo, and nothing is left to undo after it.
    ASSERT_TRUE(view->undo());
    EXPECT_FALSE(undo.canUndo());
    expectRect(a->frameBounds(), {100, 40, 40, 20});
    expectRect(b->frameBounds(), {160, 50, 20, 40});
    expectRect(c->frameBounds(), {200, 40, 60, 30});
}

TEST_F(RulersTest, AGroupResizesThroughItsOwnKnobAndALooseObjectDirectly) {
    GraphicPtr a = textBox({100, 40, 40, 40});
    GraphicPtr b = textBox({150, 40, 40, 40});
    GroupPtr g = view->group_({a, b}, false);
    ASSERT_NE(g, nullptr);
    GraphicPtr loose = textBox({220, 100, 60, 20});
    select({a, loose});
    // Two objects were named but three are selected: a brings its fellow member b with it.
    ASSERT_EQ(view->selectedObjects().size(), 3u);

    // The group's extent is pieced together from its members. Its left mark, 104, is also that of
    // the whole selection, since the loose box starts further right.
    const RectF groupBefore = a->rulerBounds().unionWith(b->rulerBounds());
    const RectF looseBefore = loose->rulerBounds();
    ASSERT_TRUE(dragMarker("Left Edge", {groupBefore.minX() - 20}));

    // Both marked edges moved by the marker's 20, each unit's right edge stayed.
    const RectF groupAfter = a->rulerBounds().unionWith(b->rulerBounds());
    EXPECT_NEAR(groupAfter.minX(), groupBefore.minX() - 20, 1e-6);
    EXPECT_NEAR(groupAfter.maxX(), groupBefore.maxX(), 1e-6);
    // The marker was on the group's edge, yet the loose box's left edge moves by the same distance
    // and not to the same place: 224 goes to 204.
    EXPECT_NEAR(loose->rulerBounds().minX(), looseBefore.minX() - 20, 1e-6);
    EXPECT_NEAR(loose->rulerBounds().maxX(), looseBefore.maxX(), 1e-6);
    // The group keeps its ratio; the loose box does not.
    EXPECT_NEAR(a->frameBounds().height, 40 * 110.0 / 90.0, 1e-4);
    EXPECT_EQ(loose->frameBounds().height, 20);
    EXPECT_EQ(a->getGroup(), g.get());
    EXPECT_EQ(b->getGroup(), g.get());

    // Group and loose box were resized in different ways but belong to the same undo step.
    ASSERT_TRUE(view->undo());
    EXPECT_FALSE(undo.canUndo());
    expectRect(a->rulerBounds().unionWith(b->rulerBounds()), groupBefore);
    expectRect(loose->rulerBounds(), looseBefore);
}

// A print system whose calibration panel stays open until the test ends it.
struct OpenCalibration : PrintPort {
    // Returns without pressing a button, so the print job stays open and the test can try a drag
    // while it runs.
    void showCalibrationPanel(PrintingPanel&) override {}
};

TEST_F(RulersTest, LockedOrFixedSizeSelectionsRefuseAndEmptyDragsChangeNothing) {
    // Lives on the test's stack, so the view is given a null port at the end, before this object
    // goes.
    OpenCalibration printSystem;
    view->setPrintPort(&printSystem);
    GraphicPtr box = textBox({100, 40, 40, 40});
    GraphicPtr other = textBox({200, 40, 40, 40});
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool moves;
    };
    const Case cases[] = {
        {"locked", [&] { box->setLocked(true); }, false},
        {"fixed size", [&] { box->setResizable(false); }, false},
        {"print job running", [&] { view->print(); }, false},
        {"free", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one box, so both properties go back to normal before each case sets its
        // own.
        box->setLocked(false);
        box->setResizable(true);
        c.prepare();
        // The other box is free in every case: one locked or fixed object is enough to refuse the
        // drag for the whole selection. Selecting after prepare also clears any undo step that
        // prepare made.
        select({box, other});
        EXPECT_EQ(dragMarker("Right Edge", {300}), c.moves);
        EXPECT_EQ(undo.canUndo(), c.moves);
        EXPECT_EQ(view->isChanged(), c.moves);
        // Index 1 on the horizontal ruler is the right edge.
        if (c.moves) EXPECT_NEAR(markers(Horizontal)[1], 300, 1e-6);
        else EXPECT_EQ(box->frameBounds(), (RectF{100, 40, 40, 40}));
        // Brings the box back to its first bounds, which the checks after the loop start from; the
        // change mark is then cleared separately.
        if (c.moves) view->undo();
        view->setChanged(false);
        // Only the print case has a job open. Cancelling it keeps the refusal from spilling into
        // the next case.
        if (view->isPrintJobRunning()) view->printingPanel().buttonPressed(PrintingPanel::kCancel);
        ASSERT_FALSE(view->isPrintJobRunning());
    }
    // A press and release without a move: no step, no change mark, no knob.
    select({box});
    EXPECT_TRUE(dragMarker("Top Edge", {}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(view->isChanged());
    EXPECT_EQ(view->markerDragKnob(), KnobNone);
    // Every object grouped: the groups move, no block is made.
    GroupPtr g = view->group_({box, other}, false);
    select({box});
    EXPECT_TRUE(dragMarker("Top Edge", {20}));
    EXPECT_NEAR(markers(Vertical)[1], 20, 1e-6);
    // Still the one group made above: a block built for the drag would have shown up as a second.
    EXPECT_EQ(view->getGroups().size(), 1u);
    view->setPrintPort(nullptr);
}

// Drives the model directly instead of through dragMarker, because that helper releases the marker
// and this test needs to look while the drag is still under way.
TEST_F(RulersTest, CommandsWaitWhileAMarkerIsDragged) {
    GraphicPtr box = textBox({100, 40, 40, 40});
    select({box});
    // Index 0 is the left edge, marked at 104, the box's 100 plus its margin of 4.
    ASSERT_TRUE(rulerModel->pressMarker(Horizontal, 0, rulerModel->rulerCoordinate(Horizontal, 104), 0));
    rulerModel->dragMarker(rulerModel->rulerCoordinate(Horizontal, 90), 0);
    EXPECT_TRUE(view->isMouseTracking());
    // An undo in the middle of a drag is refused, although the same call succeeds once the drag
    // has ended.
    EXPECT_FALSE(view->undo());
    EXPECT_FALSE(view->validateMenuItem(MenuItem{}));
    // The rulers going away mid-drag end it as a release.
    rulerModel.reset();
    EXPECT_FALSE(view->isMouseTracking());
    EXPECT_EQ(view->markerDragKnob(), KnobNone);
    EXPECT_TRUE(view->isChanged());
    // The interrupted drag has been recorded like a finished one, so a single undo restores the
    // frame.
    EXPECT_TRUE(view->undo());
    EXPECT_EQ(box->frameBounds(), (RectF{100, 40, 40, 40}));
}

// --- echo, lines and offsets -------------------------------------------------------------------

TEST_F(RulersTest, EchoMovesSixLinesAndEndsOnZeroRectangles) {
    // At zoom 2 a canvas location and its place on the ruler differ, so lines put down without
    // conversion would be noticed.
    view->zoomChange(2);
    auto coordinate = [&](double x, double y) { return view->framePoint({x, y}); };
    auto lines = [&](RulerOrientation o) {
        std::vector<double> l = rulerModel->ruler(o).lines;
        // Sorted because the order in which the model keeps its lines is of no concern here.
        std::sort(l.begin(), l.end());
        return l;
    };
    auto near = [](const std::vector<double>& actual, std::vector<double> expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9);
    };

    // Three lines a ruler: the two edges and the middle. From 10 and a width of 100 come 10, 60
    // and 110; from 20 and a height of 50 come 20, 45 and 70.
    view->beginEchoingMoveToRulers({10, 20, 100, 50});
    near(lines(Horizontal), {coordinate(10, 0).x, coordinate(60, 0).x, coordinate(110, 0).x});
    near(lines(Vertical), {coordinate(0, 20).y, coordinate(0, 45).y, coordinate(0, 70).y});
    // The line rectangle is in zoomed units: 100 canvas points at zoom 2 are 200.
    EXPECT_NEAR(view->horizontalRulerLineRect().width, 200, 1e-9);

    // The new lines must replace the old ones; lines added to them would fail the size check with
    // six on a ruler.
    view->continueEchoingMoveToRulers({30, 10, 60, 30});
    near(lines(Horizontal), {coordinate(30, 0).x, coordinate(60, 0).x, coordinate(90, 0).x});
    near(lines(Vertical), {coordinate(0, 10).y, coordinate(0, 25).y, coordinate(0, 40).y});

    view->stopEchoingMoveToRulers();
    EXPECT_TRUE(rulerModel->ruler(Horizontal).lines.empty());
    EXPECT_TRUE(rulerModel->ruler(Vertical).lines.empty());
    EXPECT_EQ(view->horizontalRulerLineRect(), RectF{});
    EXPECT_EQ(view->verticalRulerLineRect(), RectF{});

    // The move loop's two lines per ruler, and their removal.
    view->drawRulerlinesWithRect({10, 20, 100, 50});
    // Only the edges this time, with no middle line.
    near(lines(Horizontal), {coordinate(10, 0).x, coordinate(110, 0).x});
    near(lines(Vertical), {coordinate(0, 20).y, coordinate(0, 70).y});
    view->eraseRulerlinesWithRect({10, 20, 100, 50});
    EXPECT_TRUE(rulerModel->ruler(Horizontal).lines.empty());
    EXPECT_TRUE(rulerModel->ruler(Vertical).lines.empty());
}

TEST_F(RulersTest, ZeroLiesOnTheCanvasOriginAtEveryZoom) {
    for (float z : {1.0f, 2.0f}) {
        SCOPED_TRACE(z);
        // An area where the 4 × 2 inch label gets exactly 108 points of margin
        // on every side: the bounds start at (-108, -108).
        host.clip = {0, 0, 504 * z + Rulers::thickness(Vertical), 360 * z + Rulers::thickness(Horizontal)};
        // The area has to be set before the zoom and the refit, which work from it. Across, 504 is
        // 4 × 72 for the label plus 2 × 108 of margin; down, 360 is 2 × 72 plus 2 × 108. The
        // vertical ruler takes its thickness from the width, the horizontal one from the height.
        view->zoomChange(z);
        view->resizeRectViewBound(true, false);
        ASSERT_EQ(view->bounds().origin(), (PointF{-108, -108}));
        // The offset is in canvas points and so is the same at both zooms.
        EXPECT_EQ(rulerModel->ruler(Horizontal).originOffset, 108);
        EXPECT_EQ(rulerModel->ruler(Vertical).originOffset, 108);
        for (RulerOrientation o : {Horizontal, Vertical}) {
            // Labels are measured at 6 points a character, so the result does not hang on an
            // installed font.
            const RulerPicture p = rulerModel->picture(o, 0, 800, [](std::string_view s) { return 6.0 * s.size(); });
            auto zero = std::find_if(p.labels.begin(), p.labels.end(), [](const auto& l) { return l.text == "0"; });
            ASSERT_NE(zero, p.labels.end());
            // A label starts a little after its tick, so the inset is taken off to get the tick
            // itself: 108 at 100 %, 216 at 200 %.
            EXPECT_DOUBLE_EQ(zero->along - kRulerLabelInset, 108 * z);
        }
    }
}

TEST_F(RulersTest, PictureGivesMarkerRectanglesAndHitsThem) {
    GraphicPtr box = textBox({100, 40, 40, 40});  // marked 104 to 136, 44 to 76
    select({box});
    const double scroll = 30;
    // No measuring function is passed; the labels must still come with an extent, as checked at
    // the end.
    const RulerPicture h = rulerModel->picture(Horizontal, scroll, 600, {});
    const RulerPicture v = rulerModel->picture(Vertical, scroll, 600, {});
    EXPECT_EQ(h.thickness, Rulers::kRuleThickness + Rulers::kHorizontalMarkerBand);
    EXPECT_EQ(v.thickness, Rulers::kRuleThickness + Rulers::kVerticalMarkerBand);
    ASSERT_EQ(h.markers.size(), 2u);
    ASSERT_EQ(v.markers.size(), 2u);
    // Expected places are ruler coordinates less the scroll, the same space in which the picture
    // gives its rectangles and markerAt takes its points.
    const double left = rulerModel->rulerCoordinate(Horizontal, 104) - scroll;
    const double right = rulerModel->rulerCoordinate(Horizontal, 136) - scroll;
    const double bottom = rulerModel->rulerCoordinate(Vertical, 76) - scroll;
    const double top = rulerModel->rulerCoordinate(Vertical, 44) - scroll;
    // Each marker reaches from its edge into the selection, its point toward the canvas.
    EXPECT_EQ(h.markers[0].rect, (RectF{left, 0, 8, 8}));
    // The right and bottom markers end at their edge, hence the 8 taken off, while the left and
    // top ones begin at theirs.
    EXPECT_EQ(h.markers[1].rect, (RectF{right - 8, 0, 8, 8}));
    EXPECT_EQ(v.markers[0].rect, (RectF{7, bottom - 8, 8, 8}));
    EXPECT_EQ(v.markers[1].rect, (RectF{7, top, 8, 8}));

    // The first two points lie inside a marker of 8 × 8. The last two miss it, one by being 12
    // along, the other by being 20 across.
    EXPECT_EQ(rulerModel->markerAt(Horizontal, {left + 4, 4}, scroll), std::optional<std::size_t>(0));
    EXPECT_EQ(rulerModel->markerAt(Vertical, {10, top + 2}, scroll), std::optional<std::size_t>(1));
    EXPECT_EQ(rulerModel->markerAt(Horizontal, {left + 12, 4}, scroll), std::nullopt);
    EXPECT_EQ(rulerModel->markerAt(Horizontal, {left + 4, 20}, scroll), std::nullopt);

    // Ticks start at the canvas side; labels carry their extent.
    for (const RulerPicture::Tick& t : h.ticks) EXPECT_LE(t.length, Rulers::kRuleThickness);
    ASSERT_FALSE(h.labels.empty());
    EXPECT_GT(h.labels.front().extent, 0);
}

// With the page fitted to the window, hiding the rulers frees room, so the zoom grows. Showing
// them again must lead back to the earlier zoom, which shows that the fit is worked out anew each
// time.
TEST_F(RulersTest, ViewRulersHidesBothAndTheLabelRefits) {
    ASSERT_TRUE(view->rulerPort().rulersVisible());
    view->zoomMenuSelect(7);  // Fit Page
    const float shown = view->zoomValue();
    view->showHideRuler();
    EXPECT_FALSE(rulerModel->rulersVisible());
    EXPECT_GT(view->zoomValue(), shown);
    view->showHideRuler();
    EXPECT_TRUE(rulerModel->rulersVisible());
    EXPECT_FLOAT_EQ(view->zoomValue(), shown);
}

// --- the dark appearance ---------------------------------------------------------------------

TEST_F(RulersTest, InTheDarkEveryOpaquePixelTurnsWhiteWithItsAlphaKept) {
    // One pixel each of no, half and full alpha. The top byte is the alpha, so 0x802E3436 must
    // become 0x80FFFFFF: the colour turns white and the alpha stays.
    ImagePtr image = Image::create(3, 1);
    image->setStraightPixel(0, 0, 0x00000000);
    image->setStraightPixel(1, 0, 0x802E3436);
    image->setStraightPixel(2, 0, 0xFF2E3436);

    // In the light the very same image comes back, not a copy.
    EXPECT_EQ(view->imageForRuler(image), image);
    host.dark = true;
    ImagePtr white = view->imageForRuler(image);
    ASSERT_NE(white, image);
    // Only the alpha is compared, since the colour of a fully transparent pixel does not show.
    EXPECT_EQ(white->straightPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(white->straightPixel(1, 0), 0x80FFFFFFu);
    EXPECT_EQ(white->straightPixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image->straightPixel(2, 0), 0xFF2E3436u);  // the original stays
    EXPECT_EQ(view->imageForRuler(nullptr), nullptr);

    // The marker images as the rulers hand them out, light then dark.
    host.dark = false;
    view->updateRulers();
    ImagePtr light = rulerModel->markerImage("EdgeMarkerLeft", 2);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->size(), Rulers::kMarkerImageSize);
    host.dark = true;
    // The rulers are updated after the appearance changes and before the image is asked for again.
    // The light image is still held here, so the two can be compared pixel by pixel.
    view->updateRulers();
    ImagePtr dark = rulerModel->markerImage("EdgeMarkerLeft", 2);
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(dark, light);
    int painted = 0;
    for (int y = 0; y < dark->pixelsHigh(); ++y)
        for (int x = 0; x < dark->pixelsWide(); ++x) {
            // The light image gives the expected alpha, so the marker's shape and its soft edges
            // must be the same in both.
            const std::uint32_t alpha = light->straightPixel(x, y) >> 24;
            EXPECT_EQ(dark->straightPixel(x, y) >> 24, alpha);
            if (alpha > 0) {
                ++painted;
                EXPECT_EQ(dark->straightPixel(x, y) & 0xFFFFFFu, 0xFFFFFFu);
            }
        }
    // Guards against an empty marker image, which would pass the loop without a single colour
    // being checked.
    EXPECT_GT(painted, 0);
    EXPECT_EQ(rulerModel->markerImage("NoSuchMarker", 1), nullptr);
}

}  // namespace
