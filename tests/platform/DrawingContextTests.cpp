#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

std::string tempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sw-drawing-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    return dir ? std::string(dir) : std::string("/tmp");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Alpha of the pixel whose centre is nearest to the point (72 dpi: one pixel per point).
int alphaAt(DrawingContext& ctx, double x, double y) { return ctx.pixelAt(int(x), int(y))[3]; }

ImagePtr twoColourImage(int w, int h, std::uint32_t top, std::uint32_t bottom) {
    ImagePtr img = Image::create(w, h, 72);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->setPixel(x, y, y < h / 2 ? top : bottom);
    return img;
}

}  // namespace

TEST(DrawingContext, ImageSurfaceHasTheResolutionsPixelSize) {
    auto ctx = DrawingContext::forImage({100, 50}, 300);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->pixelWidth(), 417);  // ceil(100 · 300 / 72)
    EXPECT_EQ(ctx->pixelHeight(), 209);
    ctx->fillRect({0, 0, 36, 36}, Colour::deviceRGB(1, 0, 0));  // half an inch
    EXPECT_EQ(ctx->pixelAt(149, 149), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ctx->pixelAt(151, 151)[3], 0);
    // Absurd sizes are refused, not wrapped.
    EXPECT_FALSE(DrawingContext::forImage({1e6, 10}, 300));
    Colour white = Colour::white();
    auto opaque = DrawingContext::forImage({10, 10}, 72, &white);
    EXPECT_EQ(opaque->pixelAt(5, 5), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // A size that ends inside a pixel: the last row and column are covered too.
    auto rounded = DrawingContext::forImage({10.1, 10.1}, 72, &white);
    ASSERT_EQ(rounded->pixelWidth(), 11);
    EXPECT_EQ(rounded->pixelAt(10, 10), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(DrawingContext, TwoPointStrokeWithADashPattern) {
    auto ctx = DrawingContext::forImage({100, 20}, 72);
    BezierPath line = BezierPath::line({0, 10}, {100, 10});
    line.setLineWidth(2);
    line.setLineDash({4, 2});
    ctx->stroke(line, Colour::black());
    // Rows 9 and 10 carry the 2-point line; dashes 4 on, 2 off from x = 0.
    for (int x = 0; x < 96; ++x) {
        bool on = (x % 6) < 4;
        EXPECT_EQ(alphaAt(*ctx, x, 9) > 250, on) << "x " << x;
        EXPECT_EQ(alphaAt(*ctx, x, 10) > 250, on) << "x " << x;
        EXPECT_EQ(alphaAt(*ctx, x, 8), 0);
        EXPECT_EQ(alphaAt(*ctx, x, 11), 0);
    }
    // The phase shifts the pattern.
    auto shifted = DrawingContext::forImage({100, 20}, 72);
    line.setLineDash({4, 2}, 1);
    shifted->stroke(line, Colour::black());
    EXPECT_GT(alphaAt(*shifted, 2, 9), 250);
    EXPECT_EQ(alphaAt(*shifted, 3, 9), 0);
    EXPECT_GT(alphaAt(*shifted, 5, 9), 250);
}

TEST(DrawingContext, RecordingHoldsBaseSpaceGeometryAndScaledStrokes) {
    auto ctx = DrawingContext::forRecording({200, 200});
    ctx->save();
    ctx->translate(100, 50);
    ctx->scale(2, 2);
    ctx->fillRect({0, 0, 10, 5}, Colour::deviceCMYK(0, 0, 0, 1));
    BezierPath line = BezierPath::line({0, 0}, {10, 0});
    line.setLineWidth(1.5);
    line.setLineDash({3, 1}, 0.5);
    ctx->stroke(line, Colour::black());
    ctx->restore();
    ctx->setUseCMYK(true);
    ctx->fillRect({0, 0, 1, 1}, Colour::deviceRGB(1, 0, 0));

    const auto& ops = ctx->recording();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, RecordedOperation::Kind::Fill);
    EXPECT_EQ(ops[0].path.bounds(), (RectF{100, 50, 20, 10}));
    EXPECT_EQ(ops[0].colour, Colour::deviceCMYK(0, 0, 0, 1));
    EXPECT_EQ(ops[1].kind, RecordedOperation::Kind::Stroke);
    EXPECT_EQ(ops[1].path.lineWidth(), 3);
    EXPECT_EQ(ops[1].path.dashPattern(), (std::vector<double>{6, 2}));
    EXPECT_EQ(ops[1].path.dashPhase(), 1);
    // With CMYK on, colours are converted to the generic CMYK space first.
    EXPECT_EQ(ops[2].colour, Colour::genericCMYK(0, 1, 1, 0));
}

TEST(DrawingContext, AxialGradientAtZeroDegreesRunsEdgeToEdge) {
    auto ctx = DrawingContext::forImage({120, 40}, 72);
    ctx->setRecording(true);
    BezierPath box = BezierPath::rect({10, 10, 100, 20});
    ctx->fillLinearGradient(box, Colour::deviceRGB(1, 0, 0), Colour::deviceRGB(0, 0, 1), 0.0);
    auto first = ctx->pixelAt(10, 20), last = ctx->pixelAt(109, 20), middle = ctx->pixelAt(60, 20);
    EXPECT_GE(first[0], 250);
    EXPECT_LE(first[2], 5);
    EXPECT_LE(last[0], 5);
    EXPECT_GE(last[2], 250);
    EXPECT_NEAR(middle[0], 125, 3);
    EXPECT_NEAR(middle[2], 130, 3);
    // Same colour down a column: the axis is horizontal.
    EXPECT_EQ(ctx->pixelAt(40, 11), ctx->pixelAt(40, 28));
    EXPECT_EQ(ctx->pixelAt(9, 20)[3], 0);  // nothing outside the path
    ASSERT_EQ(ctx->recording().size(), 1u);
    EXPECT_EQ(ctx->recording()[0].start, (PointF{10, 20}));
    EXPECT_EQ(ctx->recording()[0].end, (PointF{110, 20}));

    // At 90 degrees it runs over the full height, top to bottom.
    auto down = DrawingContext::forImage({120, 40}, 72);
    down->fillLinearGradient(box, Colour::deviceRGB(1, 0, 0), Colour::deviceRGB(0, 0, 1), 90.0);
    EXPECT_GE(down->pixelAt(60, 10)[0], 240);
    EXPECT_GE(down->pixelAt(60, 29)[2], 240);
    EXPECT_EQ(down->pixelAt(12, 15), down->pixelAt(100, 15));
}

TEST(DrawingContext, RadialShadingInAScaledUnitSquareLeavesTheCornersUnpainted) {
    // Large enough that the corner pixels lie beyond 0.7 of the unit square.
    auto ctx = DrawingContext::forImage({1000, 500}, 72);
    ctx->save();
    ctx->scale(1000, 500);
    ctx->clipToRect({0, 0, 1, 1});
    ctx->paintRadialGradient(Colour::deviceRGB(1, 0, 0), Colour::deviceRGB(0, 1, 0), {0.5, 0.5}, 0, {0.5, 0.5}, 0.7);
    ctx->restore();
    auto centre = ctx->pixelAt(500, 250);
    EXPECT_GE(centre[0], 250);
    EXPECT_EQ(ctx->pixelAt(0, 0)[3], 0);   // beyond 0.7 of the half-diagonal
    EXPECT_EQ(ctx->pixelAt(999, 499)[3], 0);
    EXPECT_NEAR(ctx->pixelAt(990, 250)[1], 179, 3);  // 0.49 out of 0.7: 70 % of the second colour
    EXPECT_EQ(ctx->pixelAt(990, 250)[3], 255);
}

TEST(DrawingContext, ShadowAt45DegreesFallsToTheLowerRightWhateverTheRotation) {
    for (double angle : {0.0, 30.0, 90.0, 135.0, 180.0, 270.0}) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE("angle " + std::to_string(angle) + (mirrored ? " mirrored" : ""));
            auto ctx = DrawingContext::forImage({100, 100}, 144);
            ctx->setRecording(true);
            ctx->save();
            PointF c{50, 50};
            if (mirrored) ctx->concat(AffineTransform::mirroring(true, false, c));
            ctx->concat(AffineTransform::rotation(angle, c));
            ctx->setShadow(Shadow::atAngle(10, 45, 0, Colour::black()));
            ctx->fillRect({40, 40, 20, 20}, Colour::deviceRGB(1, 0, 0));
            ctx->restore();
            // 144 dpi: two pixels per point. (62, 62) lies in the shadow and
            // beyond the square for every turn; (36, 36) mirrors it.
            auto shadow = ctx->pixelAt(124, 124);
            EXPECT_EQ(shadow[3], 255);
            EXPECT_LT(shadow[0], 5);
            EXPECT_EQ(ctx->pixelAt(72, 72)[3], 0);
            EXPECT_EQ(ctx->pixelAt(72, 128)[3], 0);
            EXPECT_EQ(ctx->pixelAt(128, 72)[3], 0);
            EXPECT_EQ(ctx->pixelAt(100, 100)[0], 255);  // the object itself on top
            ASSERT_EQ(ctx->recording().size(), 2u);  // the shadow, then the fill
            EXPECT_EQ(ctx->recording()[0].kind, RecordedOperation::Kind::Shadow);
            EXPECT_NEAR(ctx->recording()[0].start.x, 10 / std::sqrt(2.0), 1e-9);
            EXPECT_NEAR(ctx->recording()[0].start.y, 10 / std::sqrt(2.0), 1e-9);
        }
    }
}

TEST(DrawingContext, BlurredShadowSpreadsAndEndsWithTheGraphicsState) {
    auto ctx = DrawingContext::forImage({100, 100}, 72);
    ctx->save();
    ctx->setShadow({{0, 20}, 8, Colour::black().withAlpha(0.5)});
    ctx->fillRect({30, 10, 40, 20}, Colour::deviceRGB(0, 0, 1));
    ctx->restore();
    ctx->fillRect({0, 80, 10, 10}, Colour::deviceRGB(0, 0, 1));  // no shadow any more
    int core = alphaAt(*ctx, 50, 40);
    EXPECT_NEAR(core, 128, 6);
    int edge = alphaAt(*ctx, 73, 40), far = alphaAt(*ctx, 85, 40);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, core);
    EXPECT_EQ(far, 0);
    EXPECT_EQ(alphaAt(*ctx, 5, 95), 0);
}

TEST(DrawingContext, TransparencyLayerCastsOneShadowForTheGroup) {
    auto ctx = DrawingContext::forImage({100, 60}, 72);
    ctx->setShadow({{0, 20}, 0, Colour::black().withAlpha(0.5)});
    ctx->beginTransparencyLayer();
    ctx->fillRect({10, 10, 30, 20}, Colour::deviceRGB(1, 0, 0));
    ctx->fillRect({30, 10, 30, 20}, Colour::deviceRGB(1, 0, 0));
    ctx->endTransparencyLayer();
    // Where both rectangles overlap, the shadow is not darker than elsewhere.
    EXPECT_EQ(alphaAt(*ctx, 35, 45), alphaAt(*ctx, 15, 45));
    EXPECT_NEAR(alphaAt(*ctx, 35, 45), 128, 2);
}

TEST(DrawingContext, ClipsInsideAndOutsideAPath) {
    auto ctx = DrawingContext::forImage({100, 100}, 72);
    ctx->save();
    ctx->clipOutside(BezierPath::oval({25, 25, 50, 50}));
    ctx->fillRect({0, 0, 100, 100}, Colour::black());
    ctx->restore();
    EXPECT_EQ(alphaAt(*ctx, 50, 50), 0);
    EXPECT_EQ(alphaAt(*ctx, 5, 5), 255);
    EXPECT_EQ(alphaAt(*ctx, 27, 27), 255);  // the oval's box corner is outside the oval

    // The same with the non-zero rule: rectangles and ovals run the same way
    // round, so an outline appended reversed cuts a hole into a frame.
    for (BezierPath cut : {BezierPath::oval({25, 25, 50, 50}), BezierPath::roundedRect({25, 25, 50, 50}, 8, 8)}) {
        auto framed = DrawingContext::forImage({100, 100}, 72);
        BezierPath frame = BezierPath::rect({0, 0, 100, 100});
        frame.appendPath(cut.reversed());
        framed->save();
        framed->clip(frame);
        framed->fillRect({0, 0, 100, 100}, Colour::black());
        framed->restore();
        EXPECT_EQ(alphaAt(*framed, 50, 50), 0);
        EXPECT_EQ(alphaAt(*framed, 5, 5), 255);
    }

    auto in = DrawingContext::forImage({100, 100}, 72);
    BezierPath ring = BezierPath::rect({0, 0, 100, 100});
    ring.appendPath(BezierPath::rect({25, 25, 50, 50}));
    ring.setWindingRule(WindingRule::EvenOdd);
    in->clip(ring);
    in->fillRect({0, 0, 100, 100}, Colour::black());
    EXPECT_EQ(alphaAt(*in, 50, 50), 0);
    EXPECT_EQ(alphaAt(*in, 10, 50), 255);
}

TEST(DrawingContext, DamagedValuesAreSkippedAndTheContextStaysUsable) {
    auto ctx = DrawingContext::forImage({20, 20}, 72);
    BezierPath bad = BezierPath::rect({NAN, 0, 10, 10});
    ctx->fill(bad, Colour::black());
    ctx->stroke(bad, Colour::black());
    ctx->fill(BezierPath::rect({1e12, 0, 10, 10}), Colour::black());
    ctx->fillLinearGradient(BezierPath::rect({0, 0, 5, 5}), Colour::black(), Colour::white(), PointF{NAN, 0}, PointF{1, 1});
    ctx->save();
    ctx->concat({NAN, 0, 0, 1, 0, 0});
    ctx->concat(AffineTransform::scaling(0, 0));
    ctx->translate(INFINITY, 0);
    ctx->rotate(NAN);
    ctx->setShadow({{NAN, 1}, 2, Colour::black()});
    BezierPath line = BezierPath::line({0, 10}, {20, 10});
    line.setLineWidth(-3);
    line.setMiterLimit(NAN);
    ctx->stroke(line, Colour::black());
    ctx->fillRect({0, 0, 4, 4}, Colour::black());
    ctx->restore();
    ctx->save();
    ctx->clip(bad);  // nothing survives a damaged clip
    ctx->fillRect({0, 0, 20, 20}, Colour::black());
    ctx->restore();
    EXPECT_TRUE(ctx->ok());
    EXPECT_EQ(alphaAt(*ctx, 2, 2), 255);
    EXPECT_EQ(alphaAt(*ctx, 15, 15), 0);
}

TEST(DrawingContext, FillRuleDecidesTheHolesOfAFill) {
    BezierPath ring = BezierPath::rect({0, 0, 40, 40});
    ring.appendPath(BezierPath::rect({10, 10, 20, 20}));
    auto ctx = DrawingContext::forImage({100, 40}, 72);
    ctx->fill(ring, Colour::black(), WindingRule::NonZero);
    ctx->fill(ring.transformed(AffineTransform::translation(50, 0)), Colour::black(), WindingRule::EvenOdd);
    EXPECT_EQ(alphaAt(*ctx, 20, 20), 255);
    EXPECT_EQ(alphaAt(*ctx, 70, 20), 0);
    EXPECT_EQ(alphaAt(*ctx, 52, 20), 255);
}

TEST(DrawingContext, ModulesLandOnWholePixelsInBitmaps) {
    // At 100 dpi a point is 1.389 pixels: no edge below falls on a pixel
    // boundary. Each edge moves to the nearest one; a module of 0.28 pixels
    // keeps the pixel its centre lies in; a hole traced the other way round
    // stays a hole.
    constexpr double kScale = 100.0 / 72;
    struct Bar {
        double x, width;
    };
    const Bar bars[] = {{3.1, 1.7}, {7.3, 0.2}, {10, 3.35}, {20.2, 6}};
    BezierPath path;
    for (const Bar& b : bars) path.appendRect({b.x, 2, b.width, 10});
    path.moveTo({21, 4});  // the hole inside the last rectangle: 21.0 to 25.0 points, 4 to 8 points
    path.lineTo({21, 8});
    path.lineTo({25, 8});
    path.lineTo({25, 4});
    path.closePath();
    auto ctx = DrawingContext::forImage({40, 14}, 100);
    ctx->fillModules(path, Colour::black(), WindingRule::NonZero);
    auto covered = [](double from, double to, int pixel) {
        int low = int(std::floor(from * kScale + 0.5)), high = int(std::floor(to * kScale + 0.5));
        if (low == high) low = int(std::floor((from + to) / 2 * kScale)), high = low + 1;
        return pixel >= low && pixel < high;
    };
    for (int x = 0; x < ctx->pixelWidth(); ++x) {
        bool inBar = false;
        for (const Bar& b : bars) inBar = inBar || covered(b.x, b.x + b.width, x);
        EXPECT_EQ(ctx->pixelAt(x, 4)[3], inBar ? 255 : 0) << "column " << x;
        const bool inHole = covered(21, 25, x);
        EXPECT_EQ(ctx->pixelAt(x, int(6 * kScale))[3], inBar && !inHole ? 255 : 0) << "column " << x;
    }
    // Rows too: 2 to 12 points are rows 3 to 16.
    EXPECT_EQ(ctx->pixelAt(5, 2)[3], 0);
    EXPECT_EQ(ctx->pixelAt(5, 3)[3], 255);
    EXPECT_EQ(ctx->pixelAt(5, 16)[3], 255);
    EXPECT_EQ(ctx->pixelAt(5, 17)[3], 0);
}

TEST(DrawingContext, ModulesKeepTheirExactShapeWhereTheyCannotSnap) {
    // Pixels are either covered or not when the modules land on whole pixels;
    // a turn that is not a quarter turn, or a curve among them, draws the
    // path as it stands (antialiased edges), and nothing goes missing.
    auto partlyCovered = [](DrawingContext& ctx) {
        int partial = 0, full = 0;
        for (int y = 0; y < ctx.pixelHeight(); ++y)
            for (int x = 0; x < ctx.pixelWidth(); ++x) {
                const int a = ctx.pixelAt(x, y)[3];
                partial += a > 0 && a < 255;
                full += a == 255;
            }
        return std::pair{partial, full};
    };
    struct Case {
        const char* name;
        double degrees;
        bool withCurve;
        bool crisp;
    };
    const Case cases[] = {
        {"upright", 0, false, true},
        {"quarter turn", 90, false, true},
        {"mirrored half turn", 180, false, true},
        {"turned 30 degrees", 30, false, false},
        {"a curve among the modules", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path;
        for (int i = 0; i < 5; ++i) path.appendRect({4.3 + i * 3.7, 4.1, 1.9, 20.2});
        if (c.withCurve) path.appendOval({25, 25, 6.3, 6.3});
        auto ctx = DrawingContext::forImage({80, 80}, 300);
        ctx->translate(40, 40);
        ctx->rotate(c.degrees);
        if (c.degrees == 180) ctx->scale(-1, 1);
        ctx->translate(-20, -20);
        ctx->fillModules(path, Colour::black(), WindingRule::NonZero);
        const auto [partial, full] = partlyCovered(*ctx);
        EXPECT_GE(full + partial, 5 * 7 * 80);  // five columns of about 8 by 84 pixels
        if (c.crisp) EXPECT_EQ(partial, 0);
        else EXPECT_GT(partial, 0);
    }
    // Recordings keep the geometry as given, on a bitmap too.
    BezierPath bar = BezierPath::rect({3.1, 2, 1.7, 10});
    for (const bool bitmap : {false, true}) {
        auto ctx = bitmap ? DrawingContext::forImage({40, 14}, 100) : DrawingContext::forRecording({40, 14});
        ctx->setRecording(true);
        ctx->fillModules(bar, Colour::black(), WindingRule::NonZero);
        ASSERT_EQ(ctx->recording().size(), 1u);
        const RectF bounds = ctx->recording()[0].path.bounds();
        EXPECT_NEAR(bounds.x, 3.1, 1e-9);
        EXPECT_NEAR(bounds.width, 1.7, 1e-9);
        EXPECT_NEAR(bounds.height, 10, 1e-9);
    }
}

TEST(DrawingContext, ImagesWithOpacityTintMaskAndTiles) {
    const std::uint32_t red = 0xffff0000, blue = 0xff0000ff, clear = 0;
    // Opacity.
    auto ctx = DrawingContext::forImage({40, 40}, 72);
    ctx->drawImage(twoColourImage(4, 4, red, red), {0, 0, 20, 20}, 0.5);
    EXPECT_NEAR(alphaAt(*ctx, 10, 10), 128, 1);
    EXPECT_EQ(alphaAt(*ctx, 30, 30), 0);

    // Tint: covered pixels take the colour, transparent ones stay transparent.
    ImagePtr half = twoColourImage(10, 10, red, clear);
    ImagePtr tinted = DrawingContext::tintedImage(half, Colour::deviceRGB(0, 1, 0));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->straightPixel(5, 2), 0xff00ff00u);
    EXPECT_EQ(tinted->straightPixel(5, 8) >> 24, 0u);
    EXPECT_EQ(half->straightPixel(5, 2), 0xffff0000u);  // the source is left alone

    // Mask: black shows the image, white hides it.
    ImagePtr mask = Image::create(2, 1, 72);
    mask->setPixel(0, 0, 0xff000000);
    mask->setPixel(1, 0, 0xffffffff);
    auto masked = DrawingContext::forImage({40, 20}, 72);
    masked->drawImageMasked(twoColourImage(4, 4, red, red), mask, {0, 0, 40, 20});
    EXPECT_EQ(alphaAt(*masked, 5, 10), 255);
    EXPECT_EQ(alphaAt(*masked, 35, 10), 0);

    // Tiles: two per side, laid from the bottom; 2.5 cuts the top row.
    auto tiles = DrawingContext::forImage({40, 40}, 72);
    tiles->drawImageTiled(twoColourImage(10, 10, red, blue), {0, 0, 40, 40}, 2);
    for (int y : {2, 12, 22, 32}) EXPECT_EQ(tiles->pixelAt(5, y)[0] == 255, (y / 10) % 2 == 0) << y;
    auto cut = DrawingContext::forImage({50, 50}, 72);
    cut->drawImageTiled(twoColourImage(10, 10, red, blue), {0, 0, 50, 50}, 2.5);
    // Cells are 20 high from the bottom: 30–50, 10–30, −10–10 (cut at the top).
    EXPECT_EQ(cut->pixelAt(5, 45)[2], 255);  // lower half of the bottom cell
    EXPECT_EQ(cut->pixelAt(5, 35)[0], 255);
    EXPECT_EQ(cut->pixelAt(5, 5)[2], 255);   // the lower half of the cut cell
    EXPECT_EQ(cut->pixelAt(45, 5)[2], 255);
    // No tiles, nothing drawn.
    auto none = DrawingContext::forImage({10, 10}, 72);
    none->drawImageTiled(twoColourImage(2, 2, red, red), {0, 0, 10, 10}, 0);
    EXPECT_EQ(alphaAt(*none, 5, 5), 0);
}

TEST(DrawingContext, DrawsIntoAnImageAndCopiesOneOut) {
    ImagePtr target = Image::create(20, 10, 144);  // 10 × 5 points
    {
        auto ctx = DrawingContext::forImage(target);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->pageSize(), (SizeF{10, 5}));
        ctx->fillRect({0, 0, 5, 5}, Colour::black());
    }
    EXPECT_EQ(target->straightPixel(9, 5), 0xff000000u);
    EXPECT_EQ(target->straightPixel(10, 5) >> 24, 0u);

    auto ctx = DrawingContext::forImage({10, 10}, 300);
    ctx->fillRect({0, 0, 10, 10}, Colour::deviceRGB(0, 0, 1));
    ImagePtr copy = ctx->makeImage();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixelsWide(), 42);
    EXPECT_DOUBLE_EQ(copy->dpiX(), 300);
    EXPECT_EQ(copy->straightPixel(20, 20), 0xff0000ffu);

    // Grey for barcode readers: over white, so transparency reads as paper.
    auto bars = DrawingContext::forImage({4, 1}, 72);
    bars->fillRect({0, 0, 1, 1}, Colour::black());
    bars->fillRect({2, 0, 1, 1}, Colour::deviceRGB(0, 0, 1));
    EXPECT_EQ(bars->greyscalePixels(), (std::vector<std::uint8_t>{0, 255, 29, 255}));
}

TEST(DrawingContext, WrapsAContextSomeoneElseOwns) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 10, 10);  // a widget's offset and zoom, set before drawing starts
    cairo_scale(cr, 2, 2);
    {
        auto ctx = DrawingContext::wrapping(cr, {45, 45});
        ASSERT_TRUE(ctx);
        EXPECT_TRUE(ctx->currentTransform().isIdentity());
        ctx->setRecording(true);
        ctx->setShadow({{5, 0}, 0, Colour::black()});
        ctx->fillRect({0, 0, 10, 10}, Colour::deviceRGB(1, 0, 0));
        EXPECT_EQ(ctx->recording().back().path.bounds(), (RectF{0, 0, 10, 10}));
    }
    // The context is still usable by its owner and was not destroyed.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(surface);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface))[x];
    };
    EXPECT_EQ(pixel(12, 12), 0xffff0000u);  // the fill, through the owner's transform
    EXPECT_EQ(pixel(39, 15), 0xff000000u);  // the shadow, 5 base units = 10 pixels to the right
    EXPECT_EQ(pixel(41, 15), 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(DrawingContext, PngCarriesTheResolution) {
    std::string dir = tempFolder();
    auto ctx = DrawingContext::forImage({72, 36}, 300);
    ctx->fillRect({0, 0, 10, 10}, Colour::black());
    std::string path = dir + "/out.png";
    ASSERT_TRUE(ctx->writePNG(path));
    std::string png = readFile(path);
    ASSERT_GT(png.size(), 60u);
    std::size_t at = png.find("pHYs");
    ASSERT_NE(at, std::string::npos);
    // 300 dpi = 11811 pixels per metre, unit byte 1.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    EXPECT_EQ((byte(at + 4) << 24 | byte(at + 5) << 16 | byte(at + 6) << 8 | byte(at + 7)), 11811);
    EXPECT_EQ(byte(at + 12), 1);
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);  // the chunk keeps the file valid
    EXPECT_EQ(cairo_image_surface_get_width(back), 300);
    cairo_surface_destroy(back);
    EXPECT_FALSE(ctx->writePNG(dir + "/missing-folder/out.png"));
    std::filesystem::remove_all(dir);
}

TEST(DrawingContext, EpsCarriesThePageAsItsBoundingBox) {
    std::string dir = tempFolder();
    {
        auto eps = DrawingContext::forPostScript(dir + "/label.eps", {200, 100.5}, true);
        ASSERT_TRUE(eps);
        eps->setDocumentInfo("Label\n1", "");
        eps->fillRect({50, 50, 10, 10}, Colour::black());  // ink far from the edges
        EXPECT_TRUE(eps->finish());
    }
    std::string text = readFile(dir + "/label.eps");
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_NE(text.find("%%BoundingBox: 0 0 200 101"), std::string::npos);
    EXPECT_NE(text.find("%%HiResBoundingBox: 0 0 200.000000 100.500000"), std::string::npos);
    EXPECT_EQ(text.find("%%BoundingBox: 50"), std::string::npos);
    EXPECT_NE(text.find("%%Title: Label 1\n"), std::string::npos);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);

    std::string ps;
    {
        auto ctx = DrawingContext::forPostScript([&](const unsigned char* d, std::size_t n) {
            ps.append(reinterpret_cast<const char*>(d), n);
            return true;
        }, {100, 100});
        ctx->fillRect({0, 0, 10, 10}, Colour::black());
    }
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_FALSE(DrawingContext::forPDF(dir + "/no/such/folder.pdf", {10, 10}));
    // A stream that refuses the bytes makes finishing fail.
    auto refused = DrawingContext::forPDF([](const unsigned char*, std::size_t) { return false; }, {10, 10});
    ASSERT_TRUE(refused);
    refused->fillRect({0, 0, 5, 5}, Colour::black());
    EXPECT_FALSE(refused->finish());
    std::filesystem::remove_all(dir);
}

TEST(DrawingContext, VectorFilesStreamIntoATemporaryFileThatReplacesTheTargetWhenFinished) {
    const std::string dir = tempFolder();
    const std::string target = dir + "/sheet.pdf";
    std::ofstream(target) << "old sheet";
    auto files = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dir)) found.push_back(e.path());
        return found;
    };
    {
        auto pdf = DrawingContext::forPDF(target, {200, 200});
        ASSERT_TRUE(pdf);
        for (int page = 0; page < 20; ++page) {
            for (int i = 0; i < 50; ++i) pdf->fillRect({double(i), double(page), 3, 3}, Colour::deviceRGB(0, 0, i / 50.0));
            pdf->showPage();
        }
        // The pages so far are on disk in the target's folder (in a file
        // without a name where the file system allows, found through the
        // process's descriptors), not in memory, and the old file is still
        // what the target holds.
        std::uintmax_t written = 0;
        for (const auto& f : files())
            if (f != target) written += std::filesystem::file_size(f);
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            std::error_code unreadable;
            const std::filesystem::path file = std::filesystem::read_symlink(fd.path(), unreadable);
            if (!unreadable && file.parent_path() == dir && file.filename().string().starts_with("#"))
                written += std::filesystem::file_size(fd.path(), unreadable);
        }
        EXPECT_GT(written, 10000u);
        EXPECT_EQ(readFile(target), "old sheet");
        EXPECT_TRUE(pdf->finish());
    }
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(readFile(target).rfind("%PDF-", 0), 0u);
    std::filesystem::remove_all(dir);
}

TEST(DrawingContext, PdfReadsBackWithPoppler) {
    std::vector<char> bytes;
    {
        auto pdf = DrawingContext::forPDF([&](const unsigned char* d, std::size_t n) {
            bytes.insert(bytes.end(), d, d + n);
            return true;
        }, {200, 100});
        ASSERT_TRUE(pdf);
        pdf->setDocumentInfo("Label sheet", "Stripwise");
        pdf->fillRect({10, 10, 50, 20}, Colour::deviceRGB(0, 0, 1));
        drawString(*pdf, "Stripwise label", Font("Helvetica", 14), {20, 70}, Colour::black());
        pdf->showPage();
        pdf->setNextPageSize({300, 150});
        drawString(*pdf, "second", Font("Times", 12), {20, 70}, Colour::black());
        ASSERT_TRUE(pdf->finish());
    }
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages(), 2);
    EXPECT_EQ(doc->get_title().to_latin1(), "Label sheet");
    std::unique_ptr<poppler::page> first(doc->create_page(0));
    EXPECT_NEAR(first->page_rect().width(), 200, 0.01);
    EXPECT_NEAR(first->page_rect().height(), 100, 0.01);
    EXPECT_NE(first->text().to_latin1().find("Stripwise label"), std::string::npos);
    // The text's box: baseline at y = 70 from the top, starting at x = 20.
    auto boxes = first->text_list();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NEAR(boxes.front().bbox().left(), 20, 1.5);
    EXPECT_LT(boxes.front().bbox().top(), 70);
    EXPECT_GT(boxes.front().bbox().bottom(), 67);
    std::unique_ptr<poppler::page> second(doc->create_page(1));
    EXPECT_NEAR(second->page_rect().width(), 300, 0.01);
    EXPECT_NE(second->text().to_latin1().find("second"), std::string::npos);
}
