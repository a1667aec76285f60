#include "canvas/RulerUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Labels measured as a 9-point sans face would set them: 6 points a digit,
// 4 for the minus sign.
double extent(std::string_view label) {
    double e = 0;
    for (char c : label) e += c == '-' ? 4 : 6;
    return e;
}

const RulerTick* tickAt(const RulerTickLayout& layout, double position) {
    for (const RulerTick& t : layout.ticks)
        if (std::fabs(t.position - position) < 1e-9) return &t;
    return nullptr;
}

TEST(RulerTicks, EveryUnitAtEveryZoomKeepsLabelsApartOnWholeStepsAndMarksApart) {
    const UnitKind units[] = {UnitKind::Inches, UnitKind::Centimeters, UnitKind::Points, UnitKind::Picas};
    const float zooms[] = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 8.0f};
    const float coefficients[] = {1.0f, 2.0f};
    for (UnitKind unit : units)
        for (float z : zooms)
            for (float k : coefficients) {
                SCOPED_TRACE(std::string(rulerUnit(unit).nameKey) + " at zoom " + std::to_string(z) + ", k " +
                             std::to_string(k));
                const double scale = z * k;
                // The view starts 108 points left of the origin and is scrolled
                // 150 screen points in, so negative values are in sight.
                const RulerTickLayout layout = layoutRulerTicks(unit, scale, 108, 150, 1200, extent);
                ASSERT_FALSE(layout.ticks.empty());
                EXPECT_GE(layout.finestSpacing, kRulerMinimumTickSpacing);

                double previousTick = -INFINITY, previousLabelEnd = -INFINITY;
                int labels = 0;
                for (const RulerTick& t : layout.ticks) {
                    EXPECT_GE(t.position - previousTick, kRulerMinimumTickSpacing - 1e-9) << t.position;
                    previousTick = t.position;
                    if (t.level != 0) {
                        EXPECT_TRUE(t.label.empty());
                        continue;
                    }
                    ++labels;
                    const long long value = std::stoll(t.label);
                    EXPECT_EQ(value % layout.labelStep, 0) << t.label;
                    // The label lies where its value lies.
                    EXPECT_NEAR(t.position, (108 + value * rulerUnit(unit).pointsPerUnit) * scale, 1e-6);
                    const double start = t.position + kRulerLabelInset;
                    EXPECT_GE(start, previousLabelEnd + kRulerLabelGap - 1e-9) << t.label;
                    previousLabelEnd = start + extent(t.label);
                }
                EXPECT_GE(labels, 2);
            }
}

TEST(RulerTicks, StepsFollowTheUnitsCycles) {
    struct Case {
        const char* name;
        UnitKind unit;
        double scale;
        std::int64_t labelStep;
        double finestSpacing;  // screen points
        int levels;
    };
    const Case cases[] = {
        // 72 points an inch: labels every inch, marks at 1/2 and 1/10 (1/20 would be 3.6 apart).
        {"inches at 100 %", UnitKind::Inches, 1, 1, 7.2, 3},
        // 18 points an inch: "-3" and "55" need 16 and 18; 1/10 would be 1.8 apart.
        {"inches at 25 %", UnitKind::Inches, 0.25, 1, 9, 2},
        // 576 points an inch: marks down to 1/100 (5.76 apart).
        {"inches at 800 %", UnitKind::Inches, 8, 1, 5.76, 5},
        // 7.0875 points a centimetre: "-6" does not fit 2 cm (14.2), so labels
        // every 4 cm with marks back down at 2 and 1.
        {"centimetres at 25 %", UnitKind::Centimeters, 0.25, 4, 7.0875, 3},
        // "-300" and "900" need 28: labels every 100, marks every 10.
        {"points at 100 %", UnitKind::Points, 1, 100, 10, 2},
        // 80 points per 10: marks at 1 and 1/2 point (4 apart).
        {"points at 800 %", UnitKind::Points, 8, 10, 4, 3},
        // "-10" needs 22 of 12: labels every 10 picas, marks at 1 and 1/2.
        {"picas at 100 %", UnitKind::Picas, 1, 10, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerTickLayout layout = layoutRulerTicks(c.unit, c.scale, 108, 0, 1000, extent);
        EXPECT_EQ(layout.labelStep, c.labelStep);
        EXPECT_NEAR(layout.finestSpacing, c.finestSpacing, 1e-9);
        EXPECT_EQ(layout.levels, c.levels);
    }
}

TEST(RulerTicks, ZeroSitsOnTheOriginAndCentimetresUseTheirOwnScale) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The bounds start 108 points left of the origin; not scrolled.
        const RulerTickLayout cm = layoutRulerTicks(UnitKind::Centimeters, scale, 108, 0, 2000, extent);
        const RulerTick* zero = tickAt(cm, 108 * scale);
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->label, "0");
        // 10 cm at 283.5 points from zero, not 283.46.
        const RulerTick* ten = tickAt(cm, (108 + 283.5) * scale);
        ASSERT_NE(ten, nullptr);
        EXPECT_EQ(ten->label, "10");
        // Left of zero the values are negative.
        const RulerTick* minusTwo = tickAt(cm, (108 - 2 * 28.35) * scale);
        ASSERT_NE(minusTwo, nullptr);
        EXPECT_EQ(minusTwo->label, "-2");
    }
}

TEST(RulerTicks, ALabelJustBeforeTheStretchIsKeptForItsText) {
    // Scrolled 10 points past the "1" inch mark (at 108 + 72): its text still shows.
    const RulerTickLayout layout = layoutRulerTicks(UnitKind::Inches, 1, 108, 190, 300, extent);
    ASSERT_FALSE(layout.ticks.empty());
    EXPECT_EQ(layout.ticks.front().label, "1");
    EXPECT_DOUBLE_EQ(layout.ticks.front().position, 180);
    for (std::size_t i = 1; i < layout.ticks.size(); ++i) EXPECT_GE(layout.ticks[i].position, 190);
}

TEST(RulerTicks, NothingForAScaleOrLengthThatIsNotAPositiveNumber) {
    const double bad[] = {0, -1, NAN};
    for (double v : bad) {
        EXPECT_TRUE(layoutRulerTicks(UnitKind::Inches, v, 108, 0, 500, extent).ticks.empty()) << v;
        EXPECT_TRUE(layoutRulerTicks(UnitKind::Inches, 1, 108, 0, v, extent).ticks.empty()) << v;
    }
    EXPECT_TRUE(layoutRulerTicks(UnitKind::Inches, INFINITY, 108, 0, 500, extent).ticks.empty());
    // A length beyond any screen is laid out only up to the bound.
    for (double length : {1e12, static_cast<double>(INFINITY)}) {
        const RulerTickLayout huge = layoutRulerTicks(UnitKind::Points, 8, 0, 0, length, extent);
        ASSERT_FALSE(huge.ticks.empty());
        EXPECT_LE(huge.ticks.back().position, kRulerMaximumLength);
    }
}

TEST(RulerTicks, UnitNamesOutsideTheFourCountAsInches) {
    EXPECT_EQ(rulerUnitNamed("Zoll").kind, UnitKind::Inches);
    EXPECT_EQ(rulerUnitNamed(MeasurementUnit::displayName(UnitKind::Picas)).kind, UnitKind::Picas);
    EXPECT_EQ(rulerUnit(UnitKind::Centimeters).pointsPerUnit, 28.35);
}

}  // namespace
