// The rulers around the canvas as a user meets them: edge markers dragged
// with the pointer, View ▸ Rulers, and the measurement button in the toolbar.

#include "GuiDriver.h"

#include "app/CanvasRulers.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "panels/BarcodeDrawerControls.h"
#include "panels/OptionDrawers.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using enum RulerOrientation;

std::shared_ptr<ColorRect> placeBox(GuiSession& s, const RectF& frame) {
    auto box = std::make_shared<ColorRect>(frame);
    s.view().insertGraphic(box, static_cast<std::int64_t>(s.view().getRects().size()));
    s.view().selectRect(box);
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    s.settle();
    return box;
}

Rulers& model(GuiSession& s) { return *s.window().rulers().model(); }
RulerWidget& widget(GuiSession& s, RulerOrientation o) { return *s.window().rulers().ruler(o); }

// What the ruler widget shows now.
RulerPicture pictureOf(GuiSession& s, RulerOrientation o) {
    RulerWidget& w = widget(s, o);
    return model(s).picture(o, w.scroll(), w.length(), [&w](std::string_view label) { return w.labelExtent(label); });
}

std::optional<RectF> markerRect(GuiSession& s, RulerOrientation o, const std::string& imageName) {
    for (const RulerPicture::Marker& m : pictureOf(s, o).markers)
        if (m.imageName == imageName) return m.rect;
    return std::nullopt;
}

// Screen points per canvas point.
double scaleOf(GuiSession& s) { return model(s).rulerCoordinate(Horizontal, 1) - model(s).rulerCoordinate(Horizontal, 0); }

TEST(RulerWidgets, TheLeftEdgeMarkerDraggedMovesTheEdgeAsOneUndoStepAndAPressElsewhereDoesNothing) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        const RectF start{40, 30, 100, 50};
        auto box = placeBox(s, start);
        UndoManager& undo = *s.view().undoManager();
        RulerWidget& ruler = widget(s, Horizontal);
        const double scale = scaleOf(s);

        // The markers stand on the box's edges.
        std::optional<RectF> left = markerRect(s, Horizontal, "EdgeMarkerLeft");
        std::optional<RectF> right = markerRect(s, Horizontal, "EdgeMarkerRight");
        ASSERT_TRUE(left && right);
        const RectF edges = s.view().rulerBoundsForSelection();
        EXPECT_NEAR(left->minX(), model(s).rulerCoordinate(Horizontal, edges.minX()) - ruler.scroll(), 1e-9);
        EXPECT_NEAR(right->maxX(), model(s).rulerCoordinate(Horizontal, edges.maxX()) - ruler.scroll(), 1e-9);
        ASSERT_TRUE(markerRect(s, Vertical, "EdgeMarkerTop") && markerRect(s, Vertical, "EdgeMarkerBottom"));

        // A press and a drag on the ruler away from the markers create nothing.
        const PointF empty{right->maxX() + 40, 12};
        s.click(ruler, empty);
        s.drag(ruler, empty, {empty.x + 30, 12});
        s.settle(300);
        EXPECT_EQ(s.view().getRects().size(), 1u);
        EXPECT_EQ(box->frameBounds(), start);
        EXPECT_FALSE(undo.canUndo());
        EXPECT_FALSE(s.view().isChanged());

        // The marker dragged 20 points left, ending below the ruler: the left
        // edge follows the pointer, the right edge stays, the marker stays.
        const double d = std::round(20 * scale);
        const PointF grab = left->center();
        s.drag(ruler, grab, {grab.x - d, grab.y + 40});
        ASSERT_SOON_EQ(s, undo.undoCount(), 1u);
        EXPECT_NEAR(box->frameBounds().minX(), 40 - d / scale, 1 / scale + 1e-6);
        EXPECT_DOUBLE_EQ(box->frameBounds().maxX(), 140);
        EXPECT_EQ(box->frameBounds().y, start.y);
        EXPECT_EQ(box->frameBounds().height, start.height);
        EXPECT_EQ(model(s).ruler(Horizontal).markers.size(), 2u);
        EXPECT_NEAR(markerRect(s, Horizontal, "EdgeMarkerLeft")->minX(),
                    model(s).rulerCoordinate(Horizontal, s.view().rulerBoundsForSelection().minX()) - ruler.scroll(),
                    1e-9);
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(undo.undoCount(), 1u);
        EXPECT_SOON(s, s.window().commandAction("undo")->get_enabled());

        // Ctrl+Z puts the box and its markers back.
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, box->frameBounds(), start);
        EXPECT_NEAR(markerRect(s, Horizontal, "EdgeMarkerLeft")->minX(), left->minX(), 1e-9);

        // The bottom edge follows its marker down the vertical ruler, whose
        // marker band lies beside the divider of the window: the divider's
        // grip leaves the markers to the pointer.
        const std::optional<RectF> bottom = markerRect(s, Vertical, "EdgeMarkerBottom");
        ASSERT_TRUE(bottom);
        s.drag(widget(s, Vertical), bottom->center(), {bottom->center().x, bottom->center().y + d});
        s.waitUntil([&] { return undo.undoCount() == 1; }, kSoonMilliseconds);
        EXPECT_NEAR(box->frameBounds().maxY(), start.maxY() + d / scale, 1 / scale + 1e-6);
        EXPECT_DOUBLE_EQ(box->frameBounds().minY(), start.minY());
        EXPECT_EQ(box->frameBounds().x, start.x);
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, box->frameBounds(), start);
    });
}

TEST(RulerWidgets, ViewRulersHidesBothAndTheLabelIsCentredInTheAreaItLeaves) {
    runWindowTest([](GuiSession& s) {
        CanvasRulers& rulers = s.window().rulers();
        CanvasWidget& canvas = s.window().canvas();
        // The label's centre lies in the middle of the canvas area.
        auto expectCentred = [&] {
            const TLabel& label = s.view().getLabel();
            const PointF centre = s.areaPoint({label.getwidth() * 36.0, label.getheight() * 36.0});
            EXPECT_NEAR(centre.x, canvas.drawingArea().get_width() / 2.0, 1.0);
            EXPECT_NEAR(centre.y, canvas.drawingArea().get_height() / 2.0, 1.0);
        };
        ASSERT_TRUE(rulers.horizontalRuler()->get_mapped() && rulers.verticalRuler()->get_mapped());
        EXPECT_EQ(rulers.horizontalRuler()->get_height(), Rulers::thickness(Horizontal));
        EXPECT_EQ(rulers.verticalRuler()->get_width(), Rulers::thickness(Vertical));
        const int width = canvas.drawingArea().get_width(), height = canvas.drawingArea().get_height();
        expectCentred();

        s.chooseMenuItem(localizedText("View"), localizedText("Rulers"));
        EXPECT_SOON(s, !rulers.horizontalRuler()->get_mapped());
        EXPECT_SOON(s, !rulers.verticalRuler()->get_mapped());
        EXPECT_SOON_EQ(s, canvas.drawingArea().get_width(), width + Rulers::thickness(Vertical));
        EXPECT_SOON_EQ(s, canvas.drawingArea().get_height(), height + Rulers::thickness(Horizontal));
        s.settle(200);
        expectCentred();
        s.screenshot("rulers-hidden");

        // Ctrl+Shift+R brings them back.
        s.moveTo(s.canvasArea());
        s.key("r", ModifierCtrl | ModifierShift);
        EXPECT_SOON(s, rulers.horizontalRuler()->get_mapped() && rulers.verticalRuler()->get_mapped());
        EXPECT_SOON_EQ(s, canvas.drawingArea().get_width(), width);
        EXPECT_SOON_EQ(s, canvas.drawingArea().get_height(), height);
        s.settle(200);
        expectCentred();
    });
}

// The distance between two neighbouring values of a ruler, per unit.
double pointsPerUnitShown(const RulerPicture& p) {
    for (std::size_t i = 0; i + 1 < p.labels.size(); ++i) {
        const double a = std::atof(p.labels[i].text.c_str()), b = std::atof(p.labels[i + 1].text.c_str());
        if (b != a) return (p.labels[i + 1].along - p.labels[i].along) / (b - a);
    }
    return 0;
}

TEST(RulerWidgets, EachClickOfTheUnitButtonRelabelsBothRulersAndCarriesTheBarHeight) {
    runWindowTest([](GuiSession& s) {
        using B = BarcodeDrawerControl;
        // The default barcode, 1 inch high, shown in the barcode pane.
        BarcodeDrawer& pane = s.window().optionDrawers().barcode();
        pane.setShown(true);
        pane.controlTextDidEndEditing(B::BarHeight, "1");
        s.settle();
        const std::size_t steps = s.view().undoManager()->undoCount();
        const bool changed = s.view().isChanged();
        const double scale = scaleOf(s);

        struct Step {
            const char* title;        // the button's title key
            const char* unit;         // the unit's display-name key
            double pointsPerUnit;     // as the rulers measure it
            double barHeight;         // 1 inch in the unit
        };
        const Step steps4[] = {
            {"cm", "Centimeters", 28.35, 2.54},
            {"pt", "Points", 1, 72},
            {"pc", "Picas", 12, 6},
            {"inch", "Inches", 72, 1},
        };
        Gtk::Button& button = s.window().measureButton();
        EXPECT_EQ(button.get_tooltip_text().raw(), localizedText("Change Measurement Units"));
        for (const Step& step : steps4) {
            SCOPED_TRACE(step.unit);
            s.click(button);
            EXPECT_SOON_EQ(s, button.get_label().raw(), localizedText(step.title));
            EXPECT_SOON_EQ(s, s.view().measure(), localizedText(step.unit));
            for (RulerOrientation o : {Horizontal, Vertical})
                EXPECT_NEAR(pointsPerUnitShown(pictureOf(s, o)), step.pointsPerUnit * scale, 1e-6);
            EXPECT_NEAR(std::atof(pane.control(B::BarHeight).text.c_str()), step.barHeight, 1e-3);
        }
        // Only the display changed.
        EXPECT_EQ(s.view().undoManager()->undoCount(), steps);
        EXPECT_EQ(s.view().isChanged(), changed);
        pane.setShown(false);
    });
}

// A knob of the selected box held, in a unit, at a zoom, light or dark: the
// markers on the box's edges and three lines on each ruler echoing the box
// being resized. The suite runs each unit, each zoom and both appearances
// once; with STRIPWISE_ALL_RULER_SHOTS set, every combination, for a look at
// all their screenshots.
TEST(RulerWidgets, KnobDragsEchoOnBothRulersInEveryUnitAndZoom) {
    struct Case {
        const char* unit;  // the button's title key
        float zoom;
        bool dark;
    };
    std::vector<Case> cases = {
        {"inch", 0.25f, false}, {"cm", 1, false}, {"pt", 8, false}, {"pc", 1, true}, {"inch", 8, true},
    };
    if (std::getenv("STRIPWISE_ALL_RULER_SHOTS")) {
        cases.clear();
        for (bool dark : {false, true})
            for (float zoom : {0.25f, 1.0f, 8.0f})
                for (const char* unit : {"inch", "cm", "pt", "pc"}) cases.push_back({unit, zoom, dark});
    }
    runWindowTest([&](GuiSession& s) {
        s.emptyLabel();
        auto box = placeBox(s, {40, 30, 60, 30});
        const RectF start = box->frameBounds();
        for (const Case& c : cases) {
            const std::string name = std::string("rulers-") + c.unit + "-" +
                                     std::to_string(static_cast<int>(c.zoom * 100)) + (c.dark ? "-dark" : "-light");
            SCOPED_TRACE(name);
            s.setDark(c.dark);
            s.view().zoomChange(c.zoom);
            s.settle();
            // The box's top-left corner in sight.
            s.window().canvas().scrollTo({start.x - 12, start.y - 12});
            for (int click = 0; click < 4 && s.window().measureButton().get_label().raw() != localizedText(c.unit);
                 ++click) {
                const std::string shown = s.window().measureButton().get_label().raw();
                s.click(s.window().measureButton());
                s.waitUntil([&] { return s.window().measureButton().get_label().raw() != shown; }, kSoonMilliseconds);
            }
            ASSERT_EQ(s.window().measureButton().get_label().raw(), localizedText(c.unit));

            const PointF knob = s.areaPoint(start.origin());
            s.press(s.canvasArea(), knob);
            s.moveTo(s.canvasArea(), PointF{knob.x - 6, knob.y - 6});
            s.moveTo(s.canvasArea(), PointF{knob.x - 12, knob.y - 9});
            EXPECT_SOON_EQ(s, pictureOf(s, Horizontal).lines.size(), 3u);
            EXPECT_EQ(pictureOf(s, Vertical).lines.size(), 3u);
            EXPECT_EQ(pictureOf(s, Horizontal).markers.size(), 2u);
            EXPECT_EQ(pictureOf(s, Vertical).markers.size(), 2u);
            s.screenshot(name);
            s.release();
            EXPECT_SOON(s, pictureOf(s, Horizontal).lines.empty());
            EXPECT_SOON(s, pictureOf(s, Vertical).lines.empty());
            EXPECT_LT(box->frameBounds().minX(), start.minX());
            s.key("z", ModifierCtrl);
            EXPECT_SOON_EQ(s, box->frameBounds(), start);
        }
        s.setDark(false);
    });
}

}  // namespace
