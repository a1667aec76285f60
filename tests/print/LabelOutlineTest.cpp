#include "print/LabelOutline.h"

#include "labelstock/TLabel.h"

#include <gtest/gtest.h>

namespace {

TLabel format(float w, float h, int shape, float radius = 0) {
    TLabel label;
    label.setwidth(w);
    label.setheight(h);
    label.setshape(static_cast<int16_t>(shape));
    label.setround_param(radius);
    return label;
}

}  // namespace

TEST(LabelOutlineTest, ShapesAndBleeds) {
    struct Case {
        int shape;
        bool bleeds;
        RectF bounds;
    };
    // 2 x 1 in label, bleed 9 points.
    const Case cases[] = {
        {1, false, {0, 0, 144, 72}}, {1, true, {-9, -9, 162, 90}}, {3, false, {0, 0, 144, 72}},
        {3, true, {-9, -9, 162, 90}}, {2, false, {0, 0, 144, 72}}, {2, true, {-9, -9, 162, 90}},
    };
    for (const Case& c : cases) {
        const BezierPath path = getLabelBoundPath(format(2, 1, c.shape, 0.25f), c.bleeds, 9);
        const RectF b = path.bounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-3) << c.shape << c.bleeds;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-3) << c.shape << c.bleeds;
        EXPECT_NEAR(b.width, c.bounds.width, 1e-3) << c.shape << c.bleeds;
        EXPECT_NEAR(b.height, c.bounds.height, 1e-3) << c.shape << c.bleeds;
    }
}

TEST(LabelOutlineTest, RoundedCornerControlPoints) {
    // Radius 0.25 in = 18 points: handles at 7/16 r = 7.875 and 9/16 r = 10.125.
    const BezierPath path = getLabelBoundPath(format(2, 1, 2, 0.25f));
    ASSERT_EQ(path.elementCount(), 9u);
    EXPECT_EQ(path.element(0).type, PathElementType::MoveTo);
    EXPECT_FLOAT_EQ(path.element(0).points[0].y, 18);
    const PathElement& bottomLeft = path.element(2);
    // Elements store control 1, control 2, end point.
    EXPECT_FLOAT_EQ(bottomLeft.points[0].y, 72 - 10.125f);  // (0, H − 9r/16)
    EXPECT_FLOAT_EQ(bottomLeft.points[1].x, 10.125f);       // (9r/16, H)
    EXPECT_FLOAT_EQ(bottomLeft.points[2].x, 18);            // end (r, H)
    const PathElement& topRight = path.element(6);
    EXPECT_FLOAT_EQ(topRight.points[0].y, 7.875f);        // (W, 7r/16)
    EXPECT_FLOAT_EQ(topRight.points[1].x, 144 - 10.125f);  // (W − 9r/16, 0)
    const PathElement& topLeft = path.element(8);
    EXPECT_FLOAT_EQ(topLeft.points[0].x, 7.875f);  // (7r/16, 0)
    EXPECT_FLOAT_EQ(topLeft.points[1].y, 7.875f);  // (0, 7r/16)
    EXPECT_FALSE(path.element(path.elementCount() - 1).type == PathElementType::ClosePath);
}

TEST(LabelOutlineTest, CropMarksStartFivePointsOutFromEachCorner) {
    const std::vector<BezierPath> marks = cropMarkSegments(BezierPath::rect({10, 20, 144, 72}));
    // From and to of each mark around (X, Y) = (10, 20), right edge 154, bottom 92.
    const std::pair<PointF, PointF> expected[] = {
        {{5, 20}, {-5, 20}},     {{10, 15}, {10, 5}},     {{154, 15}, {154, 5}},   {{159, 20}, {169, 20}},
        {{159, 92}, {169, 92}},  {{154, 97}, {154, 107}}, {{10, 97}, {10, 107}},   {{5, 92}, {-5, 92}},
    };
    ASSERT_EQ(marks.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(marks[i].element(0).points[0], expected[i].first) << i;
        EXPECT_EQ(marks[i].element(1).points[0], expected[i].second) << i;
    }
}

TEST(LabelOutlineTest, CalibrationRulerTicks) {
    // Every tick of a ruler is a move and a line; the base line comes first.
    struct Tick {
        double at;      // along the ruler
        double length;  // across it
    };
    auto ticks = [](const BezierPath& path, bool horizontal) {
        std::vector<Tick> out;
        for (std::size_t i = 2; i + 1 < path.elementCount(); i += 2) {
            const PointF a = path.element(i).points[0], b = path.element(i + 1).points[0];
            out.push_back(horizontal ? Tick{a.x, a.y - b.y} : Tick{a.y, b.x - a.x});
        }
        return out;
    };
    const RectF cell{100, 200, 144, 72};  // centre line of the horizontal ruler: y = 236

    // Inches: major ticks every half inch, 16 minor ticks of a sixteenth inch.
    const BezierPath inches = horizontalCalibrationRuler(cell, false);
    EXPECT_EQ(inches.element(0).points[0], (PointF{64, 236}));
    EXPECT_EQ(inches.element(1).points[0], (PointF{136, 236}));
    std::vector<Tick> t = ticks(inches, true);
    ASSERT_EQ(t.size(), 3u + 16u);
    EXPECT_EQ(t[0].at, 64);
    EXPECT_EQ(t[0].length, 9);
    EXPECT_EQ(t[2].at, 136);
    EXPECT_EQ(t[3].at, 64);
    EXPECT_EQ(t[4].at, 64 + 4.5);
    EXPECT_EQ(t[18].length, 3);

    // Centimetres: 1 cm majors, half-centimetre ticks, millimetres from -15 to 14.
    const double cm = 72 / 2.54;
    const BezierPath centimetres = verticalCalibrationRuler(cell, true);
    EXPECT_NEAR(centimetres.element(0).points[0].y, 200 - 1.5 * cm, 1e-9);
    EXPECT_EQ(centimetres.element(0).points[0].x, 172);
    t = ticks(centimetres, false);
    ASSERT_EQ(t.size(), 3u + 7u + 30u);
    EXPECT_NEAR(t[0].at, 200 - cm, 1e-9);
    EXPECT_EQ(t[0].length, 8);
    EXPECT_NEAR(t[3].at, 200 - 1.5 * cm, 1e-9);
    EXPECT_EQ(t[3].length, 6);
    EXPECT_NEAR(t[11].at - t[10].at, cm / 10, 1e-9);
    EXPECT_NEAR(t[39].at, 200 + 14 * cm / 10, 1e-9);
    EXPECT_EQ(calibrationRulers(cell, true).elementCount(), horizontalCalibrationRuler(cell, true).elementCount() * 2);
}
