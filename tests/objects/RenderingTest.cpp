// Object rendering judged on pixels: outlines and stroke insets, dash patterns,
// gradient directions, shadows at zoom, images in their boxes, and the merge
// value a text box shows on screen, in exports and on each printed label.

#include "RecordingRectsView.h"

#include "localisation/Language.h"
#include "objects/CDashArray.h"
#include "objects/Group.h"
#include "objects/ColorRect.h"
#include "objects/specImage.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Draws single ColorRect objects into small contexts and checks the outcome, by pixels for shapes,
// colours and images and by recorded text operations for merge values. Canvas ties an object to a
// recording view, and each render turns the view's current fields into drawing options, so a test
// changes either one and draws again. Undo tests call endEvent() between set-up and the action, as
// grouping is by event. The object is released before the view it points to.
struct Canvas {
    RecordingRectsView view;
    std::unique_ptr<ColorRect> object;
    explicit Canvas(RectF frame) : object(std::make_unique<ColorRect>(frame)) { object->setMainView(&view); }
    ~Canvas() { object.reset(); }

    // Each call draws into a new context, so nothing from an earlier rendering can be mistaken for
    // the present one. At the default resolution the tests read one pixel per point.
    std::unique_ptr<DrawingContext> render(SizeF size) {
        auto ctx = DrawingContext::forImage(size);
        object->drawFrame(*ctx, view.drawingOptions(), {0, 0, size.width, size.height}, false);
        return ctx;
    }
};

// Alpha must exceed 128 of 255, so an edge pixel covered less than half counts as empty.
bool inked(DrawingContext& ctx, int x, int y) { return ctx.pixelAt(x, y)[3] > 128; }

// Red, green, blue, alpha of one pixel.
using Pixel = std::array<std::uint8_t, 4>;
// All four channels are compared separately, alpha included, so a transparent pixel never passes
// for an opaque colour at these tolerances. The default of 40 leaves room for a gradient sampled
// slightly inside its end.
bool near(Pixel p, Pixel q, int tolerance = 40) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(p[i]) - int(q[i])) > tolerance) return false;
    return true;
}

// An opaque image of w × h pixels at 72 dpi painted by `colour(x, y)`.
ImagePtr makeImage(int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    ImagePtr image = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, colour(x, y));
    return image;
}

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

}  // namespace

TEST(Rendering, StrokeStaysInsideTheBox) {
    Canvas c({0, 0, 100, 50});
    ColorRect& o = *c.object;
    o.setDrawsFill(false);
    o.setDrawsStroke(true);
    o.setStrokeLineWidth(4);
    // The path is inset by half the line width, 2 on each side. A stroke 4 wide centred on it
    // reaches 2 outward to the box edge and 2 inward, covering 0 to 4.
    EXPECT_EQ(o.bezierPath().bounds(), RectF(2, 2, 96, 46));
    EXPECT_EQ(o.bezierPath().lineWidth(), 4);

    auto ctx = c.render({100, 50});
    // The stroke covers exactly the outer 4 points of the box.
    for (auto [x, y] : {std::pair{0, 25}, {3, 25}, {99, 25}, {96, 25}, {50, 0}, {50, 3}, {50, 49}, {50, 46}})
        EXPECT_TRUE(inked(*ctx, x, y)) << x << "," << y;
    // These are the first pixels past the stroke on each side, plus the centre, which stays empty
    // because the fill is off.
    for (auto [x, y] : {std::pair{4, 25}, {95, 25}, {50, 4}, {50, 45}, {50, 25}})
        EXPECT_FALSE(inked(*ctx, x, y)) << x << "," << y;
}

TEST(Rendering, DashPatterns) {
    // Lengths grow with the line width: {10, 6} at width 2 is 5 and 3 widths, and {12, 4.5, 1.5,
    // 4.5} at 1.5 is 8, 3, 1 and 3. Width 0 still gives lengths above zero.
    EXPECT_EQ(CDashArray::dashLengths(7, 2), (std::vector<double>{10, 6}));
    EXPECT_EQ(CDashArray::dashLengths(21, 1.5), (std::vector<double>{12, 4.5, 1.5, 4.5}));
    EXPECT_EQ(CDashArray::dashLengths(13, 0), (std::vector<double>{5, 2, 3, 2, 3, 3}));
    // With 22 entries the valid numbers run from 0 to 21, which makes 22 the first one outside the
    // table below.
    EXPECT_EQ(CDashArray::array().size(), 22u);
    // Solid: pattern 0 and anything outside the table.
    for (int p : {0, -1, 22, 1000}) EXPECT_TRUE(CDashArray::dashLengths(p, 2).empty()) << p;

    struct Case {
        std::int32_t pattern;
        float width;
        std::vector<std::pair<int, bool>> topRow;  // x, inked on the top edge (y = 1)
    };
    // In the first case the line is on from x = 1 to 11, off to 17, on to 27, then off again; the
    // samples sit just inside each change. Pattern 99 is not in the table and draws solid, like 0.
    const Case cases[] = {
        // The outline starts at its top-left corner (1, 1): 10 on, 6 off, 10 on.
        {7, 2, {{2, true}, {10, true}, {12, false}, {16, false}, {18, true}, {26, true}, {28, false}}},
        {0, 2, {{2, true}, {12, true}, {16, true}, {28, true}}},
        {99, 2, {{2, true}, {12, true}, {16, true}, {28, true}}},
        {7, 0, {{2, false}, {12, false}}},  // no width: no stroke at all
    };
    for (const Case& k : cases) {
        Canvas c({0, 0, 200, 20});
        c.object->setDrawsFill(false);
        c.object->setDrawsStroke(true);
        c.object->setStrokeLineWidth(k.width);
        c.object->setLinePattern(k.pattern);
        auto ctx = c.render({200, 20});
        for (auto [x, on] : k.topRow)
            EXPECT_EQ(inked(*ctx, x, 1), on) << "pattern " << k.pattern << " width " << k.width << " x " << x;
    }
}

TEST(Rendering, GradientDirections) {
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        std::int32_t type;
        double angle;
        std::pair<int, int> first, second;  // where each colour shows
    };
    // Angles run from the first colour to the second: 0 is left to right, 90 top to bottom, 180
    // right to left.
    const Case cases[] = {
        {FillAxialGradient, 0, {1, 25}, {98, 25}},
        {FillAxialGradient, 90, {50, 1}, {50, 48}},
        {FillAxialGradient, 180, {98, 25}, {1, 25}},
    };
    for (const Case& k : cases) {
        Canvas c({0, 0, 100, 50});
        c.object->setFillColor(Colour::deviceRGB(1, 0, 0));
        c.object->setFillColor2(Colour::deviceRGB(0, 0, 1));
        c.object->setFillType(k.type);
        c.object->setFillAngle(k.angle);
        auto ctx = c.render({100, 50});
        EXPECT_TRUE(near(ctx->pixelAt(k.first.first, k.first.second), red)) << k.type << " " << k.angle;
        EXPECT_TRUE(near(ctx->pixelAt(k.second.first, k.second.second), blue)) << k.type << " " << k.angle;
        EXPECT_EQ(ctx->pixelAt(0, 0)[3], 255);
    }

    // Radial: the first colour at the centre, the second toward the ellipse of
    // 0.7 × the box about it; the extreme corners (beyond 0.7) stay unpainted.
    Canvas c({0, 0, 100, 50});
    c.object->setFillColor(Colour::deviceRGB(1, 0, 0));
    c.object->setFillColor2(Colour::deviceRGB(0, 0, 1));
    c.object->setFillType(FillRadialGradient);
    // At 720 dpi a point is 10 pixels, so the box is 1000 × 500 pixels with its centre at (500,
    // 250). The narrow unpainted corners would be too small to sample at 72 dpi.
    auto ctx = DrawingContext::forImage({100, 50}, 720);
    c.object->drawFrame(*ctx, c.view.drawingOptions(), {}, false);
    EXPECT_TRUE(near(ctx->pixelAt(500, 250), red));
    Pixel edge = ctx->pixelAt(995, 250);  // 0.495 of 0.7 along the axis
    // The sample is 49.5 points from the centre, 0.495 of the width; 0.495 / 0.7 is 0.707 of the
    // way to the second colour. Blue is then about 180 and red about 75.
    EXPECT_NEAR(edge[2], 0.707 * 255, 12);
    EXPECT_NEAR(edge[0], 0.293 * 255, 12);
    // Measured in box sizes, a corner is √(0.5² + 0.5²) ≈ 0.707 from the centre, just past 0.7.
    // The point (60, 60) below is at about 0.58 and so is painted.
    for (auto [x, y] : {std::pair{1, 1}, {998, 1}, {1, 498}, {998, 498}}) EXPECT_EQ(ctx->pixelAt(x, y)[3], 0);
    EXPECT_EQ(ctx->pixelAt(60, 60)[3], 255);
}

TEST(Rendering, FillShadowScalesWithZoomImageShadowDoesNot) {
    // A 20-point square at (20, 20), its shadow 10 points to the right.
    auto setUp = [](ColorRect& o) {
        o.setDrawsShadow(true);
        o.setShadowAngle(0);
        o.setShadowDistance(10);
        o.setShadowBlur(0);
        o.setShadowColor(Colour::deviceRGB(0, 1, 0));
    };
    const Pixel green{0, 255, 0, 255};
    for (float zoom : {1.0f, 2.0f}) {
        Canvas c({20, 20, 20, 20});
        c.view.zoomValue = zoom;
        setUp(*c.object);
        c.object->setFillColor(Colour::deviceRGB(1, 0, 0));
        auto ctx = c.render({100, 100});
        // Zoom 1: the shadow spans x 30…50; zoom 2: x 40…60.
        EXPECT_TRUE(near(ctx->pixelAt(45, 30), green)) << zoom;
        // x = 55 tells the two zooms apart, as it lies in the 40…60 shadow but not in the 30…50
        // one. x = 45 lies in both and only shows that a shadow is there.
        EXPECT_EQ(near(ctx->pixelAt(55, 30), green), zoom == 2) << zoom;
    }
    for (float zoom : {1.0f, 2.0f}) {
        Canvas c({0, 0, 10, 10});
        c.view.zoomValue = zoom;
        c.object->setImage(makeImage(20, 20, [](int, int) { return kRed; }));
        // Comes after setImage(), which would otherwise fit the box to 200 × 200 and move all the
        // sample points.
        c.object->setFrameBounds({20, 20, 20, 20});
        setUp(*c.object);
        EXPECT_FALSE(c.object->drawsFill());  // an image switches the fill off
        auto ctx = c.render({100, 100});
        EXPECT_TRUE(near(ctx->pixelAt(45, 30), green)) << zoom;
        // An image shadow stays at 30…50 for both zooms, so this point is never green.
        EXPECT_FALSE(near(ctx->pixelAt(55, 30), green)) << zoom;
        EXPECT_TRUE(near(ctx->pixelAt(25, 30), {255, 0, 0, 255})) << zoom;
    }
}

TEST(Rendering, GradientFillKeepsTheShapesShadow) {
    Canvas c({20, 20, 20, 20});
    ColorRect& o = *c.object;
    o.setFillType(FillAxialGradient);
    o.setFillColor(Colour::deviceRGB(1, 0, 0));
    o.setFillColor2(Colour::deviceRGB(0, 0, 1));
    o.setDrawsShadow(true);
    o.setShadowAngle(90);  // straight down
    o.setShadowDistance(10);
    o.setShadowBlur(0);
    o.setShadowColor(Colour::deviceRGB(0, 1, 0));
    auto ctx = c.render({100, 100});
    // The shape ends at y = 40 and its shadow, moved down by 10, at 50; y = 45 shows shadow alone.
    EXPECT_TRUE(near(ctx->pixelAt(30, 45), {0, 255, 0, 255}));  // below the shape
    EXPECT_TRUE(near(ctx->pixelAt(21, 30), {255, 0, 0, 255}));  // the gradient itself, not white
    // 18 of 20 points across is 0.9 of the gradient, about 25 red and 230 blue, which is within
    // the tolerance.
    EXPECT_TRUE(near(ctx->pixelAt(38, 30), {0, 0, 255, 255}));
    EXPECT_EQ(ctx->pixelAt(30, 65)[3], 0);
}

TEST(Rendering, CMYKOutputWhileTheSettingIsOn) {
    // drawingOptions() reads the setting when called, so it must be on before the drawing. It is
    // removed before the first assertion, so that a failing ASSERT cannot leave it on for other
    // tests.
    Settings::standard().setBool(true, "useCMYK");
    Canvas c({0, 0, 50, 50});
    c.object->setFillColor(Colour::deviceRGB(1, 0, 0));
    auto ctx = DrawingContext::forRecording({50, 50});
    c.object->drawFrame(*ctx, c.view.drawingOptions(), {}, false);
    Settings::standard().removeObjectForKey("useCMYK");
    ASSERT_FALSE(ctx->recording().empty());
    EXPECT_EQ(ctx->recording().front().colour.model(), ColourModel::CMYK);
    // drawFrame() switches the context for its own drawing and must put the flag back.
    EXPECT_FALSE(ctx->useCMYK());  // the context is left as it was
}

TEST(Rendering, ImageScaledWithItsBox) {
    // Left half red, right half blue.
    ImagePtr image = makeImage(40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};

    Canvas c({0, 0, 10, 10});
    ColorRect& o = *c.object;
    o.setImage(image);
    // Taken into a 200 × 200 square with the picture's proportions.
    EXPECT_EQ(o.frameBounds(), RectF(0, 0, 200, 100));
    o.setFrameBounds({0, 0, 100, 50});
    // The scale is a percentage of the picture's own size: a box 100 wide over 40 is 250.
    EXPECT_FLOAT_EQ(o.getXImageScale(), 250);
    auto ctx = c.render({100, 50});
    EXPECT_TRUE(near(ctx->pixelAt(10, 25), red));
    EXPECT_TRUE(near(ctx->pixelAt(45, 45), red));
    EXPECT_TRUE(near(ctx->pixelAt(55, 5), blue));
    EXPECT_TRUE(near(ctx->pixelAt(98, 48), blue));

    // Not scaled with the box: 50 % at half an inch to the right, clipped to the box.
    o.setScaleWithBox(false);
    o.setXImageScale(50);
    o.setYImageScale(50);
    // Half an inch is 36 points. At 50 % the picture is 20 × 10, so it covers x 36 to 56 and y 0
    // to 10, and red changes to blue at 46.
    o.setXImageOffset(0.5);
    ctx = c.render({100, 50});
    EXPECT_EQ(ctx->pixelAt(30, 5)[3], 0);
    EXPECT_TRUE(near(ctx->pixelAt(40, 5), red));
    EXPECT_TRUE(near(ctx->pixelAt(50, 5), blue));
    EXPECT_EQ(ctx->pixelAt(60, 5)[3], 0);
    EXPECT_EQ(ctx->pixelAt(40, 15)[3], 0);

    // Centred: the 20 × 10 picture in the middle of the box, then offset.
    o.setCenteredImage(true);
    // Without the offset the picture spans x 40 to 60 and y 20 to 30, its colours meeting at 50.
    o.setXImageOffset(0);
    ctx = c.render({100, 50});
    EXPECT_TRUE(near(ctx->pixelAt(42, 25), red));
    EXPECT_TRUE(near(ctx->pixelAt(58, 25), blue));
    EXPECT_EQ(ctx->pixelAt(38, 25)[3], 0);

    // Half opacity.
    o.setImageOpacity(50);
    ctx = c.render({100, 50});
    EXPECT_NEAR(ctx->pixelAt(42, 25)[3], 128, 3);
}

TEST(Rendering, ImageRotationTurnsItClockwise) {
    // Top half red, bottom half blue; a quarter turn clockwise puts red on the right.
    ImagePtr image = makeImage(40, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
    Canvas c({0, 0, 10, 10});
    c.object->setImage(image);
    c.object->setFrameBounds({0, 0, 40, 40});
    // Rotation is set on the image, not the object, and applies when drawing; the box keeps its
    // bounds.
    c.object->image()->setRotation(90);
    auto ctx = c.render({40, 40});
    EXPECT_TRUE(near(ctx->pixelAt(35, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(near(ctx->pixelAt(5, 20), {0, 0, 255, 255}));
}

TEST(Rendering, FitImageScalesThePictureToTheBoxInOneUndoStep) {
    Canvas c({0, 0, 10, 10});
    ColorRect& o = *c.object;
    // Turned off before the picture is set, so that the scales are the user's values and not
    // derived from the box.
    o.setScaleWithBox(false);
    o.setImage(makeImage(50, 200, [](int, int) { return kRed; }));
    o.setFrameBounds({0, 0, 100, 100});
    o.setXImageOffset(1);
    o.setXImageScale(30);
    // Closes the set-up's undo group; otherwise one undo would take back the set-up together with
    // the fit.
    c.view.endEvent();
    o.fitImage();
    c.view.endEvent();
    // Each axis is fitted alone, without keeping proportions: 100 / 50 gives 200 % and 100 / 200
    // gives 50 %. The offset returns to 0.
    EXPECT_FLOAT_EQ(o.getXImageScale(), 200);
    EXPECT_FLOAT_EQ(o.getYImageScale(), 50);
    EXPECT_FLOAT_EQ(o.getXImageOffset(), 0);
    EXPECT_EQ(o.frameBounds(), RectF(0, 0, 100, 100));
    ASSERT_TRUE(c.view.undo.undo());
    EXPECT_FLOAT_EQ(o.getXImageScale(), 30);
    // The vertical scale was not set above, so undo brings back its starting value of 100.
    EXPECT_FLOAT_EQ(o.getYImageScale(), 100);
    EXPECT_FLOAT_EQ(o.getXImageOffset(), 1);
    ASSERT_TRUE(c.view.undo.redo());
    EXPECT_FLOAT_EQ(o.getXImageScale(), 200);
}

TEST(Rendering, SetImagePathLoadsOrDropsWithUndo) {
    Canvas c({0, 0, 10, 10});
    ColorRect& o = *c.object;
    // A failed load returns false and leaves no image, yet the path is stored and the change can
    // be undone.
    EXPECT_FALSE(o.setImagePath("/nonexistent/picture.png"));
    EXPECT_FALSE(o.image());
    EXPECT_EQ(o.imagePath(), "/nonexistent/picture.png");
    EXPECT_EQ(c.view.undo.undoActionName(), localizedText("Change Image"));
    c.view.endEvent();
    c.view.undo.undo();
    EXPECT_EQ(o.imagePath(), "");
}

// --- merge values --------------------------------------------------------------------

namespace {

// Returns the text operations in drawing order; fills and strokes are skipped.
std::vector<std::string> drawnTexts(const DrawingContext& ctx) {
    std::vector<std::string> texts;
    for (const RecordedOperation& op : ctx.recording())
        if (op.kind == RecordedOperation::Kind::Text) texts.push_back(op.text);
    return texts;
}

// Each operation is searched on its own, so a text split over two operations would not be found.
bool drew(const DrawingContext& ctx, const std::string& text) {
    for (const std::string& t : drawnTexts(ctx))
        if (t.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Rendering, MergeValueOnScreenStoredTextInExportsRecordWhenPrinted) {
    Canvas c({0, 0, 200, 40});
    ColorRect& o = *c.object;
    o.setEdit(true);
    o.setText(AttributedText("stored", {.font = Font("Helvetica", 12), .colour = Colour::black()}));
    // getSequence() is edited as a copy here and takes effect through setSequenceInfo().
    Sequence seq = o.getSequence();
    seq.setIsPresent(true);
    seq.setPrefix("No ");
    seq.setCounter("1");
    seq.setIncrement("1");
    o.setSequenceInfo(seq);
    // The expected values come from the object itself, so the test does not depend on how the
    // counter is formatted. They must differ, or the later checks could not tell record 4 from
    // record 9.
    const std::string current = *o.makeSeqData(4), printed = *o.makeSeqData(9);
    ASSERT_NE(current, printed);
    c.view.record = 4;
    // Kept to show after printing that the merge value was only drawn and did not replace the
    // stored text.
    const AttributedText before = o.textStorage();

    auto screen = DrawingContext::forRecording({200, 40});
    o.drawFrame(*screen, c.view.drawingOptions(), {}, false);
    EXPECT_TRUE(drew(*screen, current));
    EXPECT_FALSE(drew(*screen, "stored"));

    for (std::int64_t mode : {OutputBitmap, OutputVector}) {
        o.setExport(mode);
        auto exported = DrawingContext::forRecording({200, 40});
        o.drawFrame(*exported, c.view.drawingOptions(), {}, false);
        // The view still reports record 4, but both export modes draw the stored text.
        EXPECT_TRUE(drew(*exported, "stored")) << mode;
    }
    o.setExport(OutputScreen);

    // While the Print command runs, the label's own value.
    c.view.print_ = true;
    auto print = DrawingContext::forRecording({200, 40});
    // The record passed in wins over the view's: the view still says 4, and the label prints the
    // value for 9.
    o.printFrame(*print, c.view.drawingOptions(), {}, 9);
    EXPECT_TRUE(drew(*print, printed));
    EXPECT_FALSE(drew(*print, current));
    EXPECT_EQ(o.textStorage(), before);

    // The value keeps the first character's attributes.
    auto pixels = DrawingContext::forImage({200, 40});
    o.setText(AttributedText("stored", {.font = Font("Helvetica", 12), .colour = Colour::deviceRGB(1, 0, 0)}));
    o.printFrame(*pixels, c.view.drawingOptions(), {}, 9);
    bool red = false;
    for (int x = 0; x < 200 && !red; ++x)
        for (int y = 0; y < 40 && !red; ++y) red = near(pixels->pixelAt(x, y), {255, 0, 0, 255}, 60);
    EXPECT_TRUE(red);
    EXPECT_EQ(o.textStorage().string(), "stored");

    // An empty text draws the value with default attributes.
    o.setText(AttributedText());
    auto empty = DrawingContext::forRecording({200, 40});
    o.printFrame(*empty, c.view.drawingOptions(), {}, 9);
    EXPECT_TRUE(drew(*empty, printed));
    EXPECT_TRUE(o.textStorage().empty());
}

TEST(Rendering, TextIsClippedToTheVisibleBox) {
    Canvas c({0, 0, 100, 50});
    ColorRect& o = *c.object;
    o.setEdit(true);
    o.setFrameBounds({0, 0, 100, 50.5});
    o.setFrameBounds({0, 0, 100, 50});
    o.setDrawsFill(false);
    // 400 wide letters at 30 points far overfill the box, so text is pushed against each edge that
    // should clip it.
    std::string lots(400, 'W');
    o.setText(AttributedText(lots, {.font = Font("Helvetica", 30)}));
    auto ctx = c.render({100, 50});
    int inkedOutside = 0, inkedInside = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // The clip area is the box less 4 points a side: x 4 to 96, y 4 to 46.
            bool inside = x >= 4 && x < 96 && y >= 4 && y < 46;
            if (inked(*ctx, x, y)) (inside ? inkedInside : inkedOutside)++;
        }
    EXPECT_EQ(inkedOutside, 0);
    // Without this count the test would also pass if no text were drawn at all.
    EXPECT_GT(inkedInside, 100);
}

TEST(Rendering, SelectionOfAGroupMemberIsLeftToTheGroup) {
    Canvas c({10, 10, 50, 50});
    auto alone = DrawingContext::forRecording({100, 100});
    c.object->drawSelect(*alone, c.view.drawingOptions(), {});
    EXPECT_FALSE(alone->recording().empty());  // its handles

    Group group;
    // Membership alone makes drawSelect() draw nothing; the object and its options are as before.
    group.addObject(c.object.get());
    auto member = DrawingContext::forRecording({100, 100});
    c.object->drawSelect(*member, c.view.drawingOptions(), {});
    EXPECT_TRUE(member->recording().empty());
    // Ends the object while its group still exists. Left to the end of the scope, the group would
    // go first, as it was declared after the canvas.
    c.object.reset();
}

TEST(Rendering, OutputDrawsABoxUnderEditingAsIfItWereNot) {
    Canvas c({0, 0, 200, 40});
    ColorRect& o = *c.object;
    o.setEdit(true);
    o.setText(AttributedText("edited"));
    o.setEditable(true);
    auto screen = DrawingContext::forRecording({200, 40});
    o.drawFrame(*screen, c.view.drawingOptions(), {}, false);
    EXPECT_FALSE(drew(*screen, "edited"));  // the editor shows it
    auto output = DrawingContext::forRecording({200, 40});
    // printFrame() has to draw the text although the box is being edited, and must leave the
    // editing state on, as isEditable() confirms.
    o.printFrame(*output, c.view.drawingOptions(), {}, 0);
    EXPECT_TRUE(drew(*output, "edited"));
    EXPECT_TRUE(o.isEditable());
    o.print();
    EXPECT_TRUE(c.view.called("print"));
}

TEST(Rendering, ALongTextIsLaidOutOnlyUpToTheBound) {
    // A 1 MB word (a merge value or a paste: documents refuse such texts)
    // once cost 137 MB and 6 s to lay out; the layout now stops at the bound.
    // The start of the text is drawn.
    Canvas c({0, 0, 200, 100});
    ColorRect& o = *c.object;
    o.setEdit(true);
    o.setContents(AttributedText(std::string(1u << 20, 'W')));
    std::unique_ptr<DrawingContext> ctx;
    // The context is created inside the measured call, so its bitmap counts too, but 200 × 100
    // pixels are small beside the limit. What is measured is mainly the layout.
    const auto growth = peakResidentGrowth([&] { ctx = c.render({200, 100}); });
    ASSERT_TRUE(ctx && ctx->ok());
    int ink = 0;  // in the first line's band
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) ink += inked(*ctx, x, y);
    // A bound that cut the text away entirely would also keep memory low, so the first line must
    // show ink.
    EXPECT_GT(ink, 100);
    // Growth may be unavailable, and then only the drawing is checked. The limit is 48 × 1,048,576
    // bytes for a text of 1,048,576 letters.
    if (growth) {
        EXPECT_LT(*growth, 48u << 20);
    }
}
