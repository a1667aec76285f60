// The graphic-options pane: what its controls show and allow for a
// selection, and the canvas commands its edits become.

#include "DrawerPaneFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "objects/specImage.h"
#include "platform/Image.h"

#include <cmath>
#include <functional>

namespace {

using G = GraphicOptionsControl;

struct GraphicOptionsDrawerTest : DrawerPaneFixture {
    GraphicPtr imageObject(float x) {
        GraphicPtr o = add({x, 10, 40, 40});
        // The image is twice as wide as the frame, 80 against 40, so fitting it has to change the
        // scale from its starting 100.
        o->setImage(Image::create(80, 40));
        o->setScaleWithBoxOnly(false);
        undo.removeAllActions();
        return o;
    }
};

// Each selection is checked against three switches: stroke controls, image controls, and the
// arranging buttons that need at least two objects. Angle needs only a selection that is not
// empty.
TEST_F(GraphicOptionsDrawerTest, ControlsFollowWhatTheSelectionAllows) {
    GraphicPtr a = imageObject(10), b = imageObject(60);
    auto code = barcode(kCode128B, "A1");
    a->setDrawsStroke(true);
    a->setStrokeLineWidth(2);

    struct Case {
        const char* why;
        std::vector<GraphicPtr> selection;
        bool stroke, image, several;
    };
    // The barcode row asks canStroke() for its expectation instead of fixing it, so this test
    // holds whichever answer the barcode gives. Its image switch is false although the other
    // object has an image: one object without image support is enough to disable those controls.
    const Case cases[] = {
        {"nothing selected", {}, false, false, false},
        {"one object", {a}, true, true, false},
        {"two objects", {a, b}, true, true, true},
        {"a barcode holds no image", {a, code}, code->canStroke(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        select(c.selection);
        const bool any = !c.selection.empty();
        EXPECT_EQ(shown(G::Stroke).enabled, c.stroke);
        EXPECT_EQ(shown(G::LineWidth).enabled, c.stroke);
        EXPECT_EQ(shown(G::LineWidthSlider).enabled, c.stroke);
        for (G image : {G::DrawsImage, G::XImageOffset, G::YImageOffset, G::XImageScale, G::YImageScale, G::FitImage})
            EXPECT_EQ(shown(image).enabled, c.image);
        EXPECT_EQ(shown(G::Angle).enabled, any);
        for (G arrange : {G::AlignLeft, G::AlignBottom, G::SameWidth, G::SameHeight})
            EXPECT_EQ(shown(arrange).enabled, c.several);
    }

    // What the controls show: the selection's common values, mixed states.
    select({a, b});
    // State -1 stands for mixed: a draws its stroke and b does not. The widths differ as well, so
    // that field is blank, while the image scale and the angle are the same in both and show as
    // numbers.
    EXPECT_EQ(shown(G::Stroke).state, -1);
    EXPECT_EQ(shown(G::LineWidth).text, "");
    EXPECT_EQ(shown(G::XImageScale).text, "100.00");
    EXPECT_EQ(shown(G::Angle).text, "0.00");
    select({a});
    EXPECT_EQ(shown(G::Stroke).state, 1);
    EXPECT_EQ(shown(G::LineWidth).text, "2.00");
    EXPECT_DOUBLE_EQ(shown(G::LineWidthSlider).value, 2);
    // The slider's upper end is taken from the selected object, not from a constant in the pane.
    EXPECT_DOUBLE_EQ(shown(G::LineWidthSlider).maximum, a->getMaxLineWidth());

    // A check box keeps the state it showed while it is disabled.
    EXPECT_EQ(shown(G::DrawsImage).state, 1);
    // The state 1 asserted below is left over from selecting a alone, so the order of these two
    // selections matters.
    select({a, code});
    EXPECT_FALSE(shown(G::DrawsImage).enabled);
    EXPECT_EQ(shown(G::DrawsImage).state, 1);
}

TEST_F(GraphicOptionsDrawerTest, AMixedCheckBoxTurnsEveryObjectOnInOneStep) {
    GraphicPtr a = add({10, 10, 20, 20}), b = add({40, 10, 20, 20});
    a->setDrawsStroke(true);
    select({a, b});
    graphic().toggle(G::Stroke);
    // The undo count is read only after the event has ended, here and in the tests below.
    endEvent();
    EXPECT_TRUE(a->drawsStroke());
    EXPECT_TRUE(b->drawsStroke());
    EXPECT_EQ(shown(G::Stroke).state, 1);
    // ASSERT stops the test when the step is absent, since the name and the undo below both depend
    // on it.
    ASSERT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Stroke Object");
    // Undo reloads the pane.
    view->undo();
    EXPECT_EQ(shown(G::Stroke).state, -1);
    EXPECT_FALSE(b->drawsStroke());
}

TEST_F(GraphicOptionsDrawerTest, TypedFieldsBecomeCommandsOrAreRefused) {
    GraphicPtr a = imageObject(10), b = imageObject(60);
    // For a refused text, expected is the value the object had before the edit, such as 0.5 for
    // the line width or 100 for the image scale.
    struct Case {
        G field;
        const char* text;
        bool accepted;
        std::function<double(const ColorRect&)> read;
        double expected;
    };
    // Offsets are typed in the unit in effect and stored in inches, so "1" in centimetres becomes
    // 1 / 2.54, about 0.394. The line width is not converted: "2.5" stays 2.5. "1e999" is beyond
    // the range of a double and is refused like a word.
    const Case cases[] = {
        {G::LineWidth, "2.5", true, [](const ColorRect& o) { return o.strokeLineWidth(); }, 2.5},
        {G::LineWidth, "-1", false, [](const ColorRect& o) { return o.strokeLineWidth(); }, 0.5},
        {G::LineWidth, "wide", false, [](const ColorRect& o) { return o.strokeLineWidth(); }, 0.5},
        {G::XImageScale, "0", false, [](const ColorRect& o) { return o.getXImageScale(); }, 100},
        {G::YImageScale, "250", true, [](const ColorRect& o) { return o.getYImageScale(); }, 250},
        {G::XImageOffset, "1", true, [](const ColorRect& o) { return o.getXImageOffset(); }, 1 / 2.54},
        {G::YImageOffset, "1e999", false, [](const ColorRect& o) { return o.getYImageOffset(); }, 0},
        {G::Angle, "45", true, [](const ColorRect& o) { return o.angle(); }, 45},
    };
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Centimeters));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        select({a, b});
        EXPECT_EQ(graphic().controlTextDidEndEditing(c.field, c.text), c.accepted);
        endEvent();
        for (const GraphicPtr& o : {a, b}) EXPECT_NEAR(c.read(*o), c.expected, 1e-5);
        EXPECT_EQ(undo.undoCount(), c.accepted ? 1u : 0u);
        EXPECT_TRUE(graphicPort.changed.count(c.field)) << "the field shows its state again";
        // Undoing puts the starting values back for the next row. Without it the 2.5 of the first
        // row would still be there when the refused "-1" expects 0.5.
        if (c.accepted) view->undo();
    }
    // A field left as it was shown changes nothing.
    select({a, b});
    // The text handed back is "0.00", exactly what the field shows, so neither an undo step nor
    // the changed mark may result.
    graphic().controlTextDidEndEditing(G::Angle, shown(G::Angle).text);
    endEvent();
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());
}

TEST_F(GraphicOptionsDrawerTest, ASliderDragIsOneStep) {
    GraphicPtr a = add({10, 10, 40, 40});
    select({a});
    graphic().beginSliderTracking();
    for (double v : {1.0, 2.0, 3.5}) {
        graphic().takeValue(G::LineWidthSlider, v);
        // Each value ends its own event, as in a real drag. Only the bracket of
        // beginSliderTracking() and endSliderTracking() joins the three into one step, so the undo
        // below goes back to 0.5 and not to 2.
        endEvent();
    }
    graphic().endSliderTracking();
    EXPECT_FLOAT_EQ(a->strokeLineWidth(), 3.5f);
    EXPECT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_FLOAT_EQ(a->strokeLineWidth(), 0.5f);
}

TEST_F(GraphicOptionsDrawerTest, AHiddenPaneWaitsUntilItIsShown) {
    GraphicPtr a = add({10, 10, 40, 40});
    // Hidden before the selection is made: the Angle control then still shows the disabled state
    // from when nothing was selected, and no change is reported.
    graphic().setShown(false);
    select({a});
    EXPECT_FALSE(shown(G::Angle).enabled);
    EXPECT_TRUE(graphicPort.changed.empty());
    view->showHideGraphicOptDrawer();
    EXPECT_TRUE(graphic().isShown());
    EXPECT_TRUE(shown(G::Angle).enabled);
    // The first true comes from SetUp, the false from hiding the pane above, and the last true
    // from the canvas command.
    EXPECT_EQ(graphicPort.shown, (std::vector<bool>{true, false, true}));
}

TEST_F(GraphicOptionsDrawerTest, OffsetsFollowTheMeasurementButton) {
    GraphicPtr a = imageObject(10);
    a->setXImageOffset(1);
    select({a});
    EXPECT_EQ(shown(G::XImageOffset).text, "1.00");
    EXPECT_EQ(shown(G::YImageOffset).text, "0.00");
    // One inch reads 2.54 after the switch, while the object's stored offset stays 1.
    drawers->convertFieldsToUnit(UnitKind::Centimeters);
    EXPECT_EQ(shown(G::XImageOffset).text, "2.54");
    EXPECT_EQ(shown(G::YImageOffset).text, "0.00");
    EXPECT_FLOAT_EQ(a->getXImageOffset(), 1) << "only the display changes";
    // The canvas's button goes the same way and the fields stay in step with the objects.
    select({a});
    view->updateMeasureBtn();
    // One press moves from inches to centimetres, the next unit in the cycle.
    view->changeMesurement();
    EXPECT_EQ(MeasurementUnit(view->measure()).kind(), UnitKind::Centimeters);
    EXPECT_EQ(shown(G::XImageOffset).text, "2.54");
}

TEST_F(GraphicOptionsDrawerTest, ButtonsActOnTheSelection) {
    GraphicPtr a = imageObject(10), b = imageObject(60);
    select({a, b});
    graphic().press(G::FitImage);
    // Scales are percentages: an image 80 wide fills a frame 40 wide at 50, as 50 / 100 * 80 = 40.
    EXPECT_NEAR(a->getXImageScale() / 100.0 * a->image()->size().width, a->frameBounds().width, 1e-3);
    graphic().press(G::AlignTop);
    graphic().press(G::SameHeight);
    EXPECT_EQ(panels.counts["alignObjectEdges"], 1);
    EXPECT_EQ(panels.counts["setObjectSize"], 1);
    select({a});
    graphic().press(G::AlignTop);  // disabled with one object
    // The count is still 1 from the press with two objects, so the last press never reached the
    // panels.
    EXPECT_EQ(panels.counts["alignObjectEdges"], 1);
}

TEST(GraphicOptionsDrawerLayout, OffsetsAlongTheWindowEdge) {
    const GraphicOptionsDrawer::Offsets o = GraphicOptionsDrawer::setObjOptDrawerOffsets(1000);
    // For an edge of 1000 the leading offset is 563; the function is static and needs no canvas.
    EXPECT_DOUBLE_EQ(o.leading, 1000 - 417 - 20);
    EXPECT_DOUBLE_EQ(o.trailing, 10);
}

}  // namespace
