/*
 * Drives the canvas zoom through commands, wheel, pinch and menu tags, and checks what the view,
 * the host and the rulers then report. Two numbers run through these tests: getZoom is the zoom
 * the user sees, and zoomValue is that zoom times the coefficient. Commands set the first; a fit
 * works out the second from the area and the label, then divides by the coefficient to get the
 * first. The menu tags are positions in the zoom button's item list, so a change to that list
 * moves the tags used here. The last tests check the coefficient taken from a display, the
 * conversion of points and the button's own model.
 */
#include "FakePorts.h"

#include "canvas/ZoomButton.h"
#include "localisation/Language.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Runs each test once per coefficient. The base set-up goes first, so nothing it does to the view
// can come after the coefficient is set.
struct ZoomAtCoefficient : CanvasFixture, ::testing::WithParamInterface<float> {
    void SetUp() override {
        CanvasFixture::SetUp();
        view->setZoomCoeff(GetParam());
    }
};

// The limits 0.25 and 8 apply to the user zoom, before the coefficient: with k = 2, zooming in
// from 7.9 stops at 8 and zoomValue is 16. The expected values are therefore the same for both
// coefficients.
TEST_P(ZoomAtCoefficient, CommandsStepAndClampTheUserZoom) {
    const float k = GetParam();
    struct Case {
        const char* name;
        float start;
        std::function<void(RectsView&)> action;
        float expected;
    };
    // The inner lambda holds dy by value because it runs after this call has returned. With Ctrl
    // the event counts as handled even when dy is 0. Only the sign of dy matters: 3 at 200 % gives
    // one step, to 2.2. The step is the larger of 0.1 and a tenth of the zoom in the cases below,
    // so 1.1 goes down to 1.0, not 0.99.
    auto wheel = [](double dy) { return [dy](RectsView& v) { EXPECT_TRUE(v.scrollWheel(0, dy, 0, ModifierCtrl)); }; };
    const Case cases[] = {
        {"zoom in clamps at 8", 7.9f, [](RectsView& v) { v.zoomIn(); }, 8.0f},
        {"zoom out clamps at 0.25", 0.3f, [](RectsView& v) { v.zoomOut(); }, 0.25f},
        {"zoom out at the limit", 0.25f, [](RectsView& v) { v.zoomOut(); }, 0.25f},
        {"wheel up at 100 %: a tenth of 100 %", 1.0f, wheel(1), 1.1f},
        {"wheel up at 200 %: a tenth of the zoom", 2.0f, wheel(3), 2.2f},
        {"wheel down at 110 %: a tenth of 100 %", 1.1f, wheel(-1), 1.0f},
        {"wheel down at 120 %: a tenth of the zoom", 1.2f, wheel(-2), 1.08f},
        {"wheel without movement", 1.5f, wheel(0), 1.5f},
        {"pinch", 1.0f, [](RectsView& v) { v.magnifyWithEvent(0.5); }, 1.5f},
        {"menu 400 %", 2.0f, [](RectsView& v) { v.zoomMenuSelect(5); }, 4.0f},
        {"menu separator: 100 %", 2.0f, [](RectsView& v) { v.zoomMenuSelect(6); }, 1.0f},
        {"unknown menu tag: 100 %", 2.0f, [](RectsView& v) { v.zoomMenuSelect(42); }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own start, so the zoom left by the case before has no effect.
        view->setZoom(c.start);
        c.action(*view);
        EXPECT_NEAR(view->getZoom(), c.expected, 1e-5);
        EXPECT_NEAR(view->zoomValue(), c.expected * k, 1e-5);
        EXPECT_EQ(view->getZoomFit(), FitNone);
    }
}

TEST_P(ZoomAtCoefficient, FitsTheLabelIntoTheArea) {
    // 4 × 2 inch label in 800 × 600 points, rulers hidden: width 780 / 288,
    // height 580 / 144. The zoom value is the fit whatever k is.
    const float k = GetParam();
    struct Case {
        int tag;
        FitMode mode;
        float zoomValue;
    };
    // Page takes the smaller of the two ratios, here the width's, so tags 7 and 8 give the same
    // zoom but must still report different modes.
    const Case cases[] = {{7, FitPage, 2.70833f}, {8, FitWidth, 2.70833f}, {9, FitHeight, 4.02778f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        view->zoomMenuSelect(c.tag);
        EXPECT_EQ(view->getZoomFit(), c.mode);
        EXPECT_NEAR(view->zoomValue(), c.zoomValue, 1e-4);
        EXPECT_NEAR(view->getZoom(), c.zoomValue / k, 1e-4);
    }
    // The loop ended on Fit Height, so Fit Page is chosen again. The text shows the user zoom:
    // 2.70833 is 271%, and half of it, 1.354, is 135%.
    view->zoomMenuSelect(7);
    EXPECT_EQ(host.zoomText, k == 1 ? "271%" : "135%");
    EXPECT_EQ(view->zoomButton().scaleText(), host.zoomText);
    // The label sits in the middle of the bounds, which span the area.
    const RectF b = view->bounds();
    EXPECT_NEAR(b.midX(), 144, 1e-3);
    EXPECT_NEAR(b.midY(), 72, 1e-3);
    EXPECT_NEAR(b.width * view->zoomValue(), 800, 1e-2);
    EXPECT_NEAR(b.height * view->zoomValue(), 600, 1e-2);
    EXPECT_EQ(host.bounds, b);
    EXPECT_EQ(host.frame, view->frameSize());

    // Actual Size leaves the fit mode.
    view->adjustZoom();
    EXPECT_EQ(view->getZoomFit(), FitNone);
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f);
    EXPECT_EQ(host.zoomText, "100%");
}

// With 1 alone, a multiplication or division by the coefficient that was left out would not show;
// 2 makes it visible.
INSTANTIATE_TEST_SUITE_P(Coefficients, ZoomAtCoefficient, ::testing::Values(1.0f, 2.0f));

TEST_F(CanvasFixture, BoundsHoldTheLabelFromItsEdgeWhereItDoesNotFit) {
    setLabel(12, 2);
    view->resizeRectViewBound(true, false);
    // 864 points wide in 800: no margin on x; 144 high in 600: centred on y.
    EXPECT_EQ(view->bounds().x, 0);
    EXPECT_EQ(view->bounds().width, 864);
    EXPECT_NEAR(view->bounds().y, -228, 1e-4);
    EXPECT_NEAR(view->bounds().height, 600, 1e-4);
    EXPECT_EQ(view->frameSize(), (SizeF{864, 600}));
    // The rulers' zero lies on the label's corner.
    EXPECT_EQ(rulers.offsets.x, 0);
    EXPECT_NEAR(rulers.offsets.y, 228, 1e-4);
}

// A ruler of 20 comes off the width on top of the fit's margin of 20: 800 - 20 - 20 = 760. Fit
// Width stays in force, so the later resize alone brings the zoom to 780 / 288 without another
// menu choice.
TEST_F(CanvasFixture, ShownRulersTakeTheirThicknessFromTheArea) {
    rulers.visible = true;
    rulers.rulerThickness = 20;
    view->zoomMenuSelect(8);
    EXPECT_NEAR(view->zoomValue(), 760.0f / 288.0f, 1e-5);
    rulers.visible = false;
    view->resizeRectViewBound(true, true);
    EXPECT_NEAR(view->zoomValue(), 780.0f / 288.0f, 1e-5);
}

// The label must be larger than the area, since one that fits is centred instead and the point in
// the middle could not be kept. Each case starts from the zoom the case before it left, so their
// order matters.
TEST_F(CanvasFixture, ZoomChangeKeepsTheMiddleOfTheViewInTheMiddle) {
    setLabel(20, 16);  // larger than the area at every zoom used here
    view->zoomMenuSelect(4);
    struct Case {
        PointF scroll;
        int tag;
    };
    const Case cases[] = {{{300, 200}, 2}, {{100, 50}, 3}, {{20, 30}, 5}, {{500, 300}, 4}};
    for (const Case& c : cases) {
        host.scrollTo(c.scroll);
        const PointF middle = host.visibleRect().center();
        view->zoomMenuSelect(c.tag);
        const PointF after = host.visibleRect().center();
        EXPECT_NEAR(after.x, middle.x, 0.5) << c.tag;
        EXPECT_NEAR(after.y, middle.y, 0.5) << c.tag;
    }
}

TEST_F(CanvasFixture, NoFitToNothing) {
    // A label without size, or an area smaller than the fit's margin: the
    // menu's 100 % stays rather than an endless or negative fit.
    view->zoomMenuSelect(3);
    setLabel(0, 2);
    view->zoomMenuSelect(7);
    EXPECT_FLOAT_EQ(view->zoomValue(), 1.0f);
    EXPECT_TRUE(std::isfinite(view->bounds().width));

    setLabel(4, 2);
    // Less than the margin of 20 both ways: 15 - 20 and 12 - 20 would make the fit negative.
    host.clip = {0, 0, 15, 12};
    view->zoomMenuSelect(7);
    EXPECT_FLOAT_EQ(view->zoomValue(), 1.0f);
    EXPECT_GT(view->bounds().width, 0);
}

// The coefficient is pixels per inch over 72: 508 mm is 20 inches, and 1920 / 20 = 96 gives 96 /
// 72. A size that is missing, not a number or gives a result outside 0.5 to 4 yields 1.
TEST(ZoomCoefficient, FromTheDisplayOrOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        SizeF pixels, millimetres;
        float k;
    };
    const Case cases[] = {
        {{1920, 1080}, {508, 285.75}, 96.0f / 72.0f},  // 96 pixels per inch both ways
        {{1440, 900}, {508, 317.5}, 72.0f / 72.0f},
        {{1920, 1080}, {0, 0}, 1.0f},                  // no physical size (Xvfb, virtual machines)
        {{1920, 1080}, {nan, 300}, 1.0f},
        {{1920, 1080}, {50, 30}, 1.0f},                // 975 pixels per inch: beyond 4
        {{800, 600}, {2000, 1500}, 1.0f},              // 10 pixels per inch: below 0.5
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RectsView::zoomCoefficientForDisplay(c.pixels, c.millimetres), c.k, 1e-5)
            << c.millimetres.width;
}

TEST_F(CanvasFixture, SettingTheCoefficientShowsOneHundredPercent) {
    view->setZoomCoeff(2);
    EXPECT_FLOAT_EQ(view->zoomValue(), 2);
    EXPECT_FLOAT_EQ(view->getZoom(), 1);
    // A value that cannot be used sets the coefficient to 1; the earlier 2 is not kept.
    view->setZoomCoeff(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(view->getZoomCoeff(), 1);
    view->setZoomCoeff(0.3f);
    EXPECT_FLOAT_EQ(view->getZoomCoeff(), 1);
}

TEST_F(CanvasFixture, WheelWithoutCtrlScrollsAndPointsConvert) {
    view->zoomMenuSelect(4);  // 200 %
    EXPECT_FALSE(view->scrollWheel(0, 1, 0, ModifierNone));
    EXPECT_FLOAT_EQ(view->getZoom(), 2);
    const PointF corner = view->canvasPoint({0, 0});
    EXPECT_EQ(corner, view->bounds().origin());
    // At 200 % a distance in the frame is half as long on the canvas: 100 and 40 become 50 and 20,
    // counted from the origin of the bounds. framePoint must undo this exactly.
    const PointF p = view->canvasPoint({100, 40});
    EXPECT_NEAR(p.x, view->bounds().x + 50, 1e-9);
    EXPECT_NEAR(p.y, view->bounds().y + 20, 1e-9);
    const PointF back = view->framePoint(p);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 40, 1e-9);
}

TEST(ZoomButtonModel, ItemsChecksAndText) {
    const std::vector<ZoomButton::Item> items = ZoomButton::items();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].title, "25%");
    EXPECT_EQ(items[5].title, "400%");
    EXPECT_TRUE(items[6].separator);
    EXPECT_EQ(items[7].title, localizedText("Fit Page"));
    EXPECT_EQ(items[9].title, localizedText("Fit Height"));

    struct Case {
        float zoom;
        int fit;
        std::optional<int> checked;
    };
    // A fit mode wins over the zoom: 2.0 has an entry of its own, yet with FitWidth item 8 is
    // checked. Without a fit, a zoom that is not in the list, such as 1.1, checks nothing.
    const Case cases[] = {{1.5f, FitNone, 3}, {0.25f, FitNone, 0}, {1.1f, FitNone, std::nullopt},
                          {1.0f, FitPage, 7}, {2.0f, FitWidth, 8},  {4.0f, FitHeight, 9}};
    for (const Case& c : cases) EXPECT_EQ(ZoomButton::checkedItem(c.zoom, c.fit), c.checked) << c.zoom;

    ZoomButton button;
    EXPECT_EQ(button.scaleText(), localizedText("Fit"));
    button.setZoomValue(std::nullopt);
    EXPECT_EQ(button.scaleText(), localizedText("Fit"));
    button.setZoomValue("150%");
    EXPECT_EQ(button.scaleText(), "150%");
}

}  // namespace
