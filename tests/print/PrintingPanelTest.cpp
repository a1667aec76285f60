/*
 * Opens a printing panel over a settings folder in the temp directory and checks how it converts,
 * limits and stores offsets, bleed and marks, and how its calibration picture moves and draws.
 * Lengths are stored and printed in points but shown in inches or centimetres, so most expected
 * numbers come from 72 points or 2.54 cm to the inch. A test writes settings first and then calls
 * open(), since the panel takes up stored values as it opens. Results are then read from the
 * panel's fields, its calibration view, the settings and the SheetOptions that applyTo fills.
 */
#include "print/PrintingPanel.h"

#include "labelstock/MeasurementUnit.h"
#include "labelstock/TLabel.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/Bundle.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// The canvas unit reaches the panel as a display name in the current language, not as an enum, so
// these English names suit tests that run in English.
const std::string kInches = "Inches";
const std::string kCentimetres = "Centimeters";

// GoogleTest builds a new fixture object for each test, so label changes never carry over; the
// folder on disk would, which is why SetUp clears it.
class PrintingPanelTest : public ::testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "printing-panel";
    // A pointer, because the settings may be created only after the folder is cleared. Panels
    // write back through it, so it has to outlive them; they are locals of the test body and go
    // first.
    std::unique_ptr<Settings> defaults;
    TLabel label;

    void SetUp() override {
        // This must come before Settings is built on the folder, or values left by an earlier test
        // would be read as stored ones.
        std::filesystem::remove_all(folder);
        defaults = std::make_unique<Settings>(folder);
        // The expected suffixes "in" and "cm" and the unit names above depend on the language,
        // which is set statically and may have been changed by another test.
        Language::setLanguage("en");
        // 2 x 1 in is 144 x 72 points; the picture sizes expected below are worked out from this.
        label.setwidth(2);
        label.setheight(1);
    }

    // A panel opened the way the Print command opens it.
    std::unique_ptr<PrintingPanel> open(const std::string& canvasUnit = kInches) {
        auto panel = std::make_unique<PrintingPanel>(*defaults);
        // The width matters to the ruler tests: the middle of a 400-point view is x = 200.
        panel->viewCalibration().setBounds({400, 300});
        // No picture is given here, just the label's measurements; a test that needs an image
        // calls setPreview again.
        panel->setPreview(nullptr, label);
        // The unit name decides whether the panel starts in inches or centimetres; a name it does
        // not recognise as centimetres gives inches.
        panel->initPrinters(canvasUnit);
        return panel;
    }
};

}  // namespace

TEST_F(PrintingPanelTest, OffsetsInInchesAndCentimetres) {
    // 7.2 points / 72 = 0.1 in. It has to be stored before open() to show up in the field.
    defaults->setFloat(7.2f, "Printing OffsetX");
    auto panel = open();
    EXPECT_NEAR(panel->offsetXField(), 0.1, 1e-6);
    EXPECT_EQ(panel->formatValue(panel->offsetXField()), "0.10 in");
    // Switching to centimetres keeps the length; the print still shifts 7.2 points.
    panel->setMeasure(PrintingPanel::kCentimeters);
    // 0.1 in x 2.54 = 0.254 cm; the text rounds it to two decimals, the field does not.
    EXPECT_NEAR(panel->offsetXField(), 0.254, 1e-5);
    EXPECT_EQ(panel->formatValue(panel->offsetXField()), "0.25 cm");
    EXPECT_NEAR(panel->getPrintCalibrationOffset().x, 7.2, 1e-4);

    // 0.5 cm typed into Y is stored as 14.17 points.
    panel->setOffsetY(0.5);
    // One setter call has to reach three places: the settings, the calibration view and, through
    // applyTo, the print options. All three hold points although the field is in centimetres.
    EXPECT_NEAR(defaults->floatForKey("Printing OffsetY"), 0.5 * 72 / 2.54, 1e-4);
    EXPECT_NEAR(panel->viewCalibration().offsetY(), 14.17, 0.01);
    SheetOptions options;
    panel->applyTo(options);
    EXPECT_NEAR(options.calibrationOffset.y, 14.17, 0.01);
    EXPECT_EQ(options.rulerUnit, SheetOptions::RulerUnit::Centimeters);

    // Steppers step by 0.01 in or 0.02 cm, within one inch either way.
    EXPECT_DOUBLE_EQ(panel->offsetIncrement(), 0.02);
    EXPECT_NEAR(panel->offsetLimit(), 2.54, 1e-6);
    // -10 cm is beyond the limit, so the field stops at -2.54 cm, and it is the limited value, -72
    // points, that is stored.
    panel->setOffsetX(-10);
    EXPECT_NEAR(panel->offsetXField(), -2.54, 1e-6);
    EXPECT_NEAR(defaults->floatForKey("Printing OffsetX"), -72, 1e-4);
}

TEST_F(PrintingPanelTest, BleedAndMarks) {
    defaults->setFloat(18, "Printing Bleeds");
    defaults->setBool(true, "TrimMarks");
    auto panel = open();
    EXPECT_EQ(panel->formatValue(panel->bleedField()), "0.25 in");
    // The bleed may be at most half an inch, which is 36 points or 1.27 cm, and unlike the offsets
    // it cannot go below zero.
    EXPECT_DOUBLE_EQ(panel->bleedMaximum(), 0.5);
    EXPECT_DOUBLE_EQ(panel->bleedIncrement(), 0.025);
    // CropMarks was never stored in this test, so a missing key reads as off.
    EXPECT_FALSE(panel->crop());
    EXPECT_TRUE(panel->trim());
    panel->setBleed(2);  // beyond the maximum
    EXPECT_DOUBLE_EQ(panel->bleedField(), 0.5);
    EXPECT_FLOAT_EQ(defaults->floatForKey("Printing Bleeds"), 36);
    panel->setMeasure(PrintingPanel::kCentimeters);
    // The maximum and the value are converted together, so a bleed at its maximum stays there when
    // the unit changes.
    EXPECT_NEAR(panel->bleedMaximum(), 1.27, 1e-6);
    EXPECT_NEAR(panel->bleedField(), 1.27, 1e-5);
    panel->setCrop(true);

    // The bleed, crop and trim settings are written out at once.
    Settings reread(folder);
    // A second Settings on the same folder sees what has reached the disk, not what the first one
    // still holds in memory.
    EXPECT_FLOAT_EQ(reread.floatForKey("Printing Bleeds"), 36);
    EXPECT_TRUE(reread.boolForKey("CropMarks"));
    SheetOptions options;
    panel->applyTo(options);
    EXPECT_EQ(options.bleed, 36);
    EXPECT_TRUE(options.cropMarks);
    EXPECT_TRUE(options.trimMarks);
}

TEST_F(PrintingPanelTest, StoredValuesFromOutsideAreHeldToTheControls) {
    struct Case {
        float offsetX, bleed;
        double shownX, shownBleed;  // inches
    };
    // Values that are not finite become 0 rather than the nearest limit, so infinity does not give
    // 1 in. Finite ones are limited: an offset of 500 points becomes 72, shown as 1 in, and a
    // bleed of -3 becomes 0.
    const Case cases[] = {
        {std::nanf(""), std::nanf(""), 0, 0},
        {INFINITY, -INFINITY, 0, 0},
        {500, 100, 1, 0.5},
        {-500, -3, -1, 0},
    };
    for (const Case& c : cases) {
        defaults->setFloat(c.offsetX, "Printing OffsetX");
        defaults->setFloat(c.bleed, "Printing Bleeds");
        // A new panel for each case, because the stored values are taken up on opening.
        auto panel = open();
        EXPECT_DOUBLE_EQ(panel->offsetXField(), c.shownX) << c.offsetX;
        EXPECT_DOUBLE_EQ(panel->bleedField(), c.shownBleed) << c.bleed;
        SheetOptions options;
        panel->applyTo(options);
        // The print options must carry the limited values too, not the raw stored ones.
        EXPECT_FLOAT_EQ(options.calibrationOffset.x, c.shownX * 72) << c.offsetX;
        EXPECT_FLOAT_EQ(options.bleed, c.shownBleed * 72) << c.bleed;
    }
}

TEST_F(PrintingPanelTest, DragsAndArrowsMoveOnePointAndAreNotStored) {
    defaults->setFloat(3, "Printing OffsetX");
    auto panel = open();
    CalibrationView& view = panel->viewCalibration();
    // 40 points to the right reported as four drag events: four points.
    view.mouseDown({100, 100});
    // Each event moves the picture one point in the direction travelled since the previous event,
    // however far the mouse went: 10 points to the right count as 1, and an unchanged y gives no
    // vertical move.
    for (double x : {110, 120, 130, 140}) view.mouseDragged({x, 100});
    EXPECT_DOUBLE_EQ(view.offsetX(), 3 + 4);
    EXPECT_NEAR(panel->offsetXField(), 7.0 / 72, 1e-6);
    // The view and the field have moved to 7 points, but the setting still holds the 3 it was
    // opened with.
    EXPECT_FLOAT_EQ(defaults->floatForKey("Printing OffsetX"), 3);
    // Up (a smaller widget y) moves the picture up: the vertical offset shrinks.
    view.mouseDragged({140, 90});
    EXPECT_DOUBLE_EQ(view.offsetY(), -1);
    view.moveUp();
    EXPECT_DOUBLE_EQ(view.offsetY(), -2);
    EXPECT_NEAR(panel->offsetYField(), -2.0 / 72, 1e-6);
    view.moveDown();
    // x goes from 7 to 6: the upward drag before it left x alone, as its x was the same as in the
    // last event.
    view.moveLeft();
    EXPECT_DOUBLE_EQ(view.offsetX(), 6);
    EXPECT_DOUBLE_EQ(view.offsetY(), -1);
    // Moves stop one inch from the start.
    for (int i = 0; i < 100; ++i) view.moveRight();
    // From 6, a hundred steps would reach 106 without the limit.
    EXPECT_DOUBLE_EQ(view.offsetX(), 72);
    EXPECT_DOUBLE_EQ(panel->offsetXField(), 1);
    EXPECT_FALSE(defaults->hasKey("Printing OffsetY"));
}

TEST_F(PrintingPanelTest, OpensOnTheCanvasUnitInAnyLanguage) {
    // The language is set in two places, the bundle and Language, and both have to agree for the
    // names and suffixes to be German.
    Bundle::main().setPreferredLocalization("de");
    Language::setLanguage("de");
    auto panel = open(MeasurementUnit(UnitKind::Centimeters).measure());
    EXPECT_EQ(panel->measure(), PrintingPanel::kCentimeters);
    EXPECT_EQ(panel->formatValue(0.5), "0.50 cm");
    panel->setMeasure(PrintingPanel::kInches);
    EXPECT_EQ(panel->formatValue(0.5), "0.50 Zoll");
    // The panel offers no points, so a canvas in points opens in inches.
    EXPECT_EQ(open(MeasurementUnit(UnitKind::Points).measure())->measure(), PrintingPanel::kInches);
    // The English name is not the German canvas's centimetres.
    EXPECT_EQ(open(kCentimetres)->measure(), PrintingPanel::kInches);
    // SetUp resets Language but not the bundle, so without this line later tests would run with
    // the German localization.
    Bundle::main().setPreferredLocalization("en");
    Language::setLanguage("en");
    EXPECT_EQ(open(kCentimetres)->measure(), PrintingPanel::kCentimeters);
}

TEST_F(PrintingPanelTest, TypedValues) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Leading spaces, a sign and a decimal comma are accepted. A unit after the number is ignored,
    // not converted, so " 0,5 cm" is 0.5. Text without digits gives no value. Exponents are not
    // read: "1e400" stops at the e and gives 1 instead of overflowing.
    const Case cases[] = {{"0.25 in", 0.25}, {" 0,5 cm", 0.5}, {"-1", -1}, {"+.5", 0.5},
                          {"in", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1e400", 1}};
    for (const Case& c : cases) EXPECT_EQ(PrintingPanel::parseValue(c.text), c.value) << c.text;
}

TEST_F(PrintingPanelTest, TheButtonsEndThePanel) {
    auto panel = open();
    std::vector<int> results;
    panel->onEnd = [&](int result) { results.push_back(result); };
    panel->buttonPressed(PrintingPanel::kCancel);
    panel->buttonPressed(PrintingPanel::kOutlinePrint);
    // Each press reports its own code through onEnd, here 0 for cancel and 3 for the outline
    // print.
    EXPECT_EQ(results, (std::vector<int>{0, 3}));
}

TEST_F(PrintingPanelTest, LabelPicture) {
    // A 2 x 1 in label with a black box at its top-left corner: the picture is
    // the label with half an inch around it, at 360 dpi.
    auto box = std::make_shared<ColorRect>(RectF{0, 0, 36, 18});
    box->setFillColor(Colour::black());
    const ImagePtr picture = PrintingPanel::createObjectImage(label, {box});
    ASSERT_TRUE(picture);
    // Two half-inch margins make the label 3 x 2 in, and 360 dpi is 5 pixels to the point: 1080 x
    // 720 pixels for 216 x 144 points.
    EXPECT_EQ(picture->pixelsWide(), 3 * 72 * 5);
    EXPECT_EQ(picture->pixelsHigh(), 2 * 72 * 5);
    EXPECT_NEAR(picture->size().width, 216, 1e-9);
    auto grey = [&](int x, int y) { return picture->straightPixel(x, y) & 0xFF; };
    // The margin is 36 points x 5 = 180 pixels wide, so 179 is its last pixel. The samples stay
    // off the exact edge at 180, and 181 + 180 = 361 lies just past the box's right edge at 360.
    EXPECT_EQ(grey(179, 179), 0xFFu);  // the margin is white
    EXPECT_EQ(grey(181, 181), 0u);     // the box starts 36 points in
    EXPECT_EQ(grey(181 + 180, 181), 0xFFu);

    // Past the image caps, or without area: no picture.
    TLabel huge = label;
    // With its margins this would be 101 in x 360 = 36360 pixels wide.
    huge.setwidth(100);
    EXPECT_FALSE(PrintingPanel::createObjectImage(huge, {box}));
    TLabel flat = label;
    // The two half-inch margins bring a height of -1 in to exactly zero.
    flat.setheight(-1);
    EXPECT_FALSE(PrintingPanel::createObjectImage(flat, {box}));
    flat.setheight(std::nanf(""));
    EXPECT_FALSE(PrintingPanel::createObjectImage(flat, {box}));
}

TEST_F(PrintingPanelTest, PreviewDrawing) {
    auto count = [](const DrawingContext& ctx, auto&& match) {
        return std::count_if(ctx.recording().begin(), ctx.recording().end(), match);
    };
    const Colour blue = Colour::calibratedRGB(0, 0, 1);
    // Crop marks are told from the other strokes by their line width of 0.2 alone, so changing
    // that width in the drawing code means changing it here.
    auto isCrop = [](const RecordedOperation& op) {
        return op.kind == RecordedOperation::Kind::Stroke && op.path.lineWidth() == 0.2;
    };
    struct Case {
        bool crop, trim;
        long crops;
        bool blueOutline;
    };
    for (const Case c : {Case{false, false, 0, false}, Case{true, true, 8, true}}) {
        defaults->setBool(c.crop, "CropMarks");
        defaults->setBool(c.trim, "TrimMarks");
        auto panel = open();
        // open() set no picture, so one is made here, of a label without objects, to have an image
        // operation to look for.
        panel->setPreview(PrintingPanel::createObjectImage(label, {}), label);
        auto ctx = DrawingContext::forRecording({400, 300});
        ctx->setRecording(true);
        panel->drawCalibration(*ctx, false);
        EXPECT_EQ(count(*ctx, isCrop), c.crops);
        EXPECT_EQ(count(*ctx, [&](const RecordedOperation& op) {
                      return op.kind == RecordedOperation::Kind::Stroke && op.colour == blue &&
                             op.path.dashPattern() == std::vector<double>{2, 3};
                  }),
                  c.blueOutline ? 1 : 0);
        // The picture is drawn at half opacity, its label part where the outline is.
        const auto image = std::find_if(ctx->recording().begin(), ctx->recording().end(),
                                        [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::Image; });
        // ASSERT rather than EXPECT, because the lines below dereference the iterator.
        ASSERT_NE(image, ctx->recording().end());
        EXPECT_EQ(image->opacity, 0.5);
        const PointF offset = panel->viewCalibration().labelOffset();
        // The picture includes the half-inch margin, so it starts 36 points before the label's
        // corner on both axes and measures 144 + 72 by 72 + 72.
        EXPECT_EQ(image->bounds, (RectF{offset.x - 36, offset.y - 36, 216, 144}));
    }
}

TEST_F(PrintingPanelTest, CurvedLabelsWiderThanTheView) {
    // A rounded label of 6 x 1 in with a 2 in radius in a 400-point view.
    label.setwidth(6);
    // Shape and radius are set before open(), which hands the label to the view. At 6 in the label
    // is 432 points wide, more than the 400 of the view.
    label.setshape(kLabelShapeRounded);
    label.setround_param(2);
    auto panel = open();
    CalibrationView& view = panel->viewCalibration();
    EXPECT_TRUE(view.curvedH());
    EXPECT_TRUE(view.curvedV());
    auto ctx = DrawingContext::forRecording({400, 300});
    ctx->setRecording(true);
    panel->drawCalibration(*ctx, false);
    // The dashed guide along the top edge, and a vertical ruler that stays in
    // the middle of the view however the picture moves.
    long guides = std::count_if(ctx->recording().begin(), ctx->recording().end(), [](const RecordedOperation& op) {
        // The guide is recognised by its dash pattern; the blue outline in the test above uses 2
        // and 3 instead.
        return op.path.dashPattern() == std::vector<double>{6, 3};
    });
    EXPECT_EQ(guides, 1);
    view.moveRight();
    // The first point of the path's first element gives the ruler's x: half of 400, even after the
    // move.
    EXPECT_EQ(view.verticalRuler(false).element(0).points[0].x, 200);
    // A plain label's ruler follows the move.
    label.setshape(kLabelShapeRectangle);
    // The view has to be given the label again after its shape changes. The 201 below is the
    // middle of the view plus the one point moved after this call.
    view.setPreview(nullptr, label);
    view.moveRight();
    EXPECT_EQ(view.verticalRuler(false).element(0).points[0].x, 201);
}
