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
