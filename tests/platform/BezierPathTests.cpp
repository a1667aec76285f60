/*
 * Checks hit testing, bounds, element access, reversal, arcs, rounded corners and dash settings of
 * a path against figures that can be worked out by hand. Every test builds its own paths, so no
 * state passes between tests and their order is free. Y grows downwards here, so growing angles
 * turn from +x towards +y. Reversed points must match exactly, because reversal only reorders
 * them.
 */
#include "platform/BezierPath.h"

#include <gtest/gtest.h>

namespace {

// Two squares, the inner one drawn in the same direction or reversed.
BezierPath nestedSquares(bool innerReversed) {
    BezierPath p = BezierPath::rect({0, 0, 100, 100});
    BezierPath inner = BezierPath::rect({25, 25, 50, 50});
    p.appendPath(innerReversed ? inner.reversed() : inner);
    return p;
}

}  // namespace

TEST(BezierPath, HitTestsWithEitherWindingRule) {
    struct Case {
        const char* name;
        BezierPath path;
        PointF point;
        // Two outlines in the same direction wind the hole twice: non-zero counts it as inside,
        // even-odd as outside. With the inner one reversed, 1 - 1 = 0 and both rules say outside.
        // For the oval, (3, 3) gives 0.88 + 0.77 > 1 in the ellipse equation, while (50, 1) gives
        // 0.92 and is still inside.
        bool nonZero, evenOdd;
    } cases[] = {
        {"ring, same direction, in the hole", nestedSquares(false), {50, 50}, true, false},
        {"ring, reversed inner, in the hole", nestedSquares(true), {50, 50}, false, false},
        {"ring, on the band", nestedSquares(false), {10, 50}, true, true},
        {"outside", nestedSquares(false), {150, 50}, false, false},
        {"oval centre", BezierPath::oval({0, 0, 100, 50}), {50, 25}, true, true},
        {"oval corner of its box", BezierPath::oval({0, 0, 100, 50}), {3, 3}, false, false},
        {"oval near the curve inside", BezierPath::oval({0, 0, 100, 50}), {50, 1}, true, true},
        {"open triangle is closed for the test", [] {
             BezierPath t;
             t.appendPoints({{0, 0}, {100, 0}, {0, 100}}, false);
             return t;
         }(), {20, 20}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.contains(c.point, WindingRule::NonZero), c.nonZero);
        EXPECT_EQ(c.path.contains(c.point, WindingRule::EvenOdd), c.evenOdd);
    }
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    BezierPath star;
    std::vector<PointF> pts;
    for (int i = 0; i < 5; ++i) {
        // Five steps of 144 degrees make 720, two full turns, hence a winding number of 2 at the
        // centre. Starting at -90 puts the first tip at the top, (50, 0).
        double a = (-90 + i * 144) * M_PI / 180;
        pts.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
    }
    star.appendPoints(pts, true);
    EXPECT_TRUE(star.contains({50, 50}, WindingRule::NonZero));
    EXPECT_FALSE(star.contains({50, 50}, WindingRule::EvenOdd));
    star.setWindingRule(WindingRule::EvenOdd);
    EXPECT_FALSE(star.contains({50, 50}));
}

TEST(BezierPath, ExactAndControlPointBounds) {
    BezierPath oval = BezierPath::oval({10, 20, 100, 50});
    RectF b = oval.bounds();
    EXPECT_NEAR(b.x, 10, 1e-9);
    EXPECT_NEAR(b.y, 20, 1e-9);
    EXPECT_NEAR(b.width, 100, 1e-9);
    EXPECT_NEAR(b.height, 50, 1e-9);
    // A curve whose control points reach far beyond its ink.
    BezierPath bump;
    bump.moveTo({0, 0});
    // The end point comes first here, then the two controls. At t = 1/2 each control weighs 3/8,
    // so y = 2 · 3/8 · -100 = -75.
    bump.curveTo({100, 0}, {0, -100}, {100, -100});
    EXPECT_NEAR(bump.bounds().y, -75, 1e-9);  // the curve's extreme: 3/4 of the control height
    EXPECT_NEAR(bump.controlPointBounds().y, -100, 1e-9);
    EXPECT_EQ(BezierPath().bounds(), RectF{});
}

TEST(BezierPath, ElementsCanBeReadAndRotatedPointByPoint) {
    BezierPath p = BezierPath::rect({0, 0, 10, 20});
    ASSERT_EQ(p.elementCount(), 5u);
    EXPECT_EQ(p.element(0).type, PathElementType::MoveTo);
    EXPECT_EQ(p.element(4).type, PathElementType::ClosePath);
    // Turn every point a quarter about the box centre, as objects do for their rotated bounds.
    AffineTransform t = AffineTransform::rotation(90, {5, 10});
    BezierPath turned;
    for (std::size_t i = 0; i < p.elementCount(); ++i) {
        const auto& e = p.element(i);
        std::array<PointF, 3> pts = e.points;
        for (int k = 0; k < e.pointCount(); ++k) pts[static_cast<std::size_t>(k)] = t.apply(pts[static_cast<std::size_t>(k)]);
        p.setElementPoints(i, pts);
    }
    // Corner offsets of (±5, ±10) from the centre become (±10, ±5): the 10 by 20 box turns into 20
    // by 10 around the same centre.
    RectF b = p.bounds();
    EXPECT_NEAR(b.width, 20, 1e-9);
    EXPECT_NEAR(b.height, 10, 1e-9);
    EXPECT_NEAR(b.midX(), 5, 1e-9);
    EXPECT_NEAR(b.midY(), 10, 1e-9);
}

TEST(BezierPath, ReversalKeepsTheOutlineAndFlipsTheDirection) {
    BezierPath p;
    p.moveTo({0, 0});
    p.lineTo({10, 0});
    p.curveTo({10, 10}, {15, 0}, {15, 10});
    p.closePath();
    p.moveTo({50, 50});
    p.lineTo({60, 50});
    BezierPath r = p.reversed();
    ASSERT_EQ(r.elementCount(), p.elementCount());
    // The reversed subpath begins at the last drawn point and runs back through the curve and the
    // line. Unlike curveTo(), an element holds both controls first and the end point last.
    EXPECT_EQ(r.element(0).points[0], (PointF{10, 10}));
    EXPECT_EQ(r.element(1).type, PathElementType::CurveTo);
    EXPECT_EQ(r.element(1).points[0], (PointF{15, 10}));  // controls swapped
    EXPECT_EQ(r.element(1).points[1], (PointF{15, 0}));
    EXPECT_EQ(r.element(1).points[2], (PointF{10, 0}));
    EXPECT_EQ(r.element(2).points[0], (PointF{0, 0}));
    EXPECT_EQ(r.element(3).type, PathElementType::ClosePath);
    // Subpaths keep their places; each is turned round by itself, so the open one still comes
    // second.
    EXPECT_EQ(r.element(4).points[0], (PointF{60, 50}));
    EXPECT_EQ(r.element(5).points[0], (PointF{50, 50}));
    EXPECT_EQ(r.reversed(), p);
    EXPECT_EQ(r.bounds(), p.bounds());
}

TEST(BezierPath, ArcsRoundedRectsAndDashSettings) {
    BezierPath arc;
    arc.appendArc({0, 0}, 10, 0, 90);  // growing angles: from +x down to +y
    EXPECT_EQ(arc.element(0).points[0], (PointF{10, 0}));
    PointF end = arc.currentPoint();
    EXPECT_NEAR(end.x, 0, 1e-9);
    EXPECT_NEAR(end.y, 10, 1e-9);
    // The midpoint of the cubic lies on the circle within a tiny error.
    BezierPath over, under;
    over.appendArc({0, 0}, 100, 180, 0);          // growing angles: 180 → 270 (up) → 360
    under.appendArc({0, 0}, 100, 180, 0, true);   // falling angles: 180 → 90 (down) → 0
    // A cubic drawn for a quarter circle strays from it by about 0.027 % of the radius, hence 0.03
    // at radius 100.
    EXPECT_NEAR(over.bounds().y, -100, 0.03);
    EXPECT_NEAR(over.bounds().height, 100, 0.03);
    EXPECT_NEAR(under.bounds().y, 0, 1e-9);
    EXPECT_NEAR(under.bounds().maxY(), 100, 0.03);

    BezierPath rr = BezierPath::roundedRect({0, 0, 100, 40}, 10, 10);
    // From the corner's centre (10, 10) this point is 9.5 · √2 ≈ 13.4 away, beyond the radius of
    // 10.
    EXPECT_FALSE(rr.contains({0.5, 0.5}));
    EXPECT_TRUE(rr.contains({10, 10}));
    EXPECT_NEAR(rr.bounds().width, 100, 1e-9);
    // Radii larger than the box are limited to half its sides: a capsule.
    BezierPath capsule = BezierPath::roundedRect({0, 0, 100, 40}, 80, 80);
    EXPECT_NEAR(capsule.bounds().height, 40, 1e-9);

    BezierPath tangent;
    tangent.moveTo({0, 0});
    // At a right-angled corner the arc touches both sides one radius from it: a line to (80, 0),
    // then the arc round (80, 20) to (100, 20).
    tangent.appendArcFromPoint({100, 0}, {100, 100}, 20);
    EXPECT_NEAR(tangent.currentPoint().x, 100, 1e-9);
    EXPECT_NEAR(tangent.currentPoint().y, 20, 1e-9);

    BezierPath dashed;
    dashed.setLineDash({-1, 0}, 0);  // nothing but zeros: drawn solid
    EXPECT_TRUE(dashed.dashPattern().empty());
    dashed.setLineDash({4, 2}, 1);
    EXPECT_EQ(dashed.dashPattern(), (std::vector<double>{4, 2}));
    EXPECT_EQ(dashed.dashPhase(), 1);
}
