#include "platform/AffineTransform.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"

#include <gtest/gtest.h>

namespace {

void expectNear(PointF a, PointF b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

void expectNear(const RectF& a, const RectF& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.width, b.width, eps);
    EXPECT_NEAR(a.height, b.height, eps);
}

}  // namespace

TEST(GeometryText, FormatsAndReadsBack) {
    EXPECT_EQ(stringFromRect({10, 20.5, 100, 50}), "{{10, 20.5}, {100, 50}}");
    EXPECT_EQ(stringFromPoint({-3.25, 0}), "{-3.25, 0}");
    EXPECT_EQ(stringFromSize({1e-3, 7}), "{0.001, 7}");
    // Shortest exact form: every double reads back to itself.
    for (RectF r : {RectF{0.1, 0.2, 0.3, 1.0 / 3.0}, RectF{-1e10, 1e-10, 123.456, -7}}) {
        EXPECT_EQ(rectFromString(stringFromRect(r)), r);
    }
}

TEST(GeometryText, ParsesTolerantlyWithMissingNumbersAsZero) {
    struct Case {
        const char* text;
        RectF rect;
    } cases[] = {
        {"{{1, 2}, {3, 4}}", {1, 2, 3, 4}},
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"  { { -1.5 , +2e1 } , { 3. , .5 } }", {-1.5, 20, 3, 0.5}},
        {"{{1, 2}, {3}}", {1, 2, 3, 0}},
        {"{{7}}", {7, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"garbage", {0, 0, 0, 0}},
        {"{{1, 2}, {3, 4}, {5, 6}}", {1, 2, 3, 4}},
        {"{{x, -}, {--5, 4}}", {-5, 4, 0, 0}},  // words and lone signs are skipped
        {"{{1e400, 2}, {3, 4}}", {0, 2, 3, 4}},  // out of range reads as 0, not as "400"
    };
    for (const auto& c : cases) EXPECT_EQ(rectFromString(c.text), c.rect) << c.text;
    EXPECT_EQ(pointFromString("{5}"), (PointF{5, 0}));
    EXPECT_EQ(sizeFromString("{12.5, 3}"), (SizeF{12.5, 3}));
}

TEST(AffineTransform, ComposesInCallOrderAndInverts) {
    AffineTransform t = AffineTransform().translated(10, 0).scaled(2, 3);  // translate, then scale
    expectNear(t.apply(PointF{1, 1}), {22, 3});
    AffineTransform u = AffineTransform().scaled(2, 3).translated(10, 0);  // scale, then translate
    expectNear(u.apply(PointF{1, 1}), {12, 3});
    EXPECT_TRUE(t.concat(t.inverted()).nearlyEquals(AffineTransform::identity()));
    // Sizes ignore the translation.
    EXPECT_EQ(t.apply(SizeF{1, 1}), (SizeF{2, 3}));
    // A singular transform inverts to the identity rather than to infinities.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).inverted().isIdentity());
}

TEST(AffineTransform, RotatesClockwiseOnTheYDownCanvas) {
    expectNear(AffineTransform::rotation(90).apply(PointF{1, 0}), {0, 1});
    expectNear(AffineTransform::rotation(-90).apply(PointF{1, 0}), {0, -1});
    // Quarter turns are exact.
    AffineTransform r = AffineTransform::rotation(270);
    EXPECT_EQ(r.apply(PointF{2, 0}), (PointF{0, -2}));
}

TEST(AffineTransform, BoxTurnedAndMirroredAboutItsCentre) {
    const RectF box{10, 20, 100, 50};
    const PointF c = box.center();
    struct Case {
        const char* name;
        AffineTransform t;
        PointF topLeftGoesTo;
        RectF bounds;
    } cases[] = {
        {"90", AffineTransform::rotation(90, c), {85, -5}, {35, -5, 50, 100}},
        {"180", AffineTransform::rotation(180, c), {110, 70}, box},
        {"-90", AffineTransform::rotation(-90, c), {35, 95}, {35, -5, 50, 100}},
        {"mirror left-right", AffineTransform::mirroring(true, false, c), {110, 20}, box},
        {"mirror top-bottom", AffineTransform::mirroring(false, true, c), {10, 70}, box},
        // Mirrored first, then turned: what drawing a flipped, rotated object concatenates.
        {"mirror then 90", AffineTransform::mirroring(true, false, c).concat(AffineTransform::rotation(90, c)),
         {85, 95}, {35, -5, 50, 100}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        expectNear(k.t.apply(box.origin()), k.topLeftGoesTo);
        expectNear(k.t.apply(box), k.bounds);
        expectNear(k.t.apply(c), c);  // the centre stays
        // The same through a path: its exact bounds agree.
        expectNear(BezierPath::rect(box).transformed(k.t).bounds(), k.bounds);
    }
    // A 30° turn of the box: bounds of the turned corners, same centre.
    RectF b = AffineTransform::rotation(30, c).apply(box);
    expectNear(b.center(), c);
    EXPECT_NEAR(b.width, 100 * std::cos(M_PI / 6) + 50 * std::sin(M_PI / 6), 1e-9);
    EXPECT_NEAR(b.height, 100 * std::sin(M_PI / 6) + 50 * std::cos(M_PI / 6), 1e-9);
}
