#include "platform/Length.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The callers that once multiplied or divided a float by 72, 12 or 6 in single
// precision now round the double result once; that is only safe because the
// two agree for every float. A sweep through all exponents and a spread of
// mantissas (every 251st bit pattern, both signs, infinities and NaNs among
// them) holds each accessor to the single-precision operation it replaced.
TEST(Length, RoundingOnceMatchesTheSinglePrecisionOperation) {
    int mismatches = 0;
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffu; pattern += 251) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
        if (x != x) continue;  // NaN payloads need not survive
        struct Case {
            float got, expected;
        };
        const Case cases[] = {
            {Length::fromInches(x).pointsF(), x * 72.0f},
            {Length::fromPoints(x).inchesF(), x / 72.0f},
            {Length::fromUnit(UnitKind::Picas, x).pointsF(), x * 12.0f},
            {Length::fromPoints(x).inUnitF(UnitKind::Picas), x / 12.0f},
            {static_cast<float>(Length::inchesToUnit(UnitKind::Picas, x)), x * 6.0f},
            {static_cast<float>(Length::unitToInches(UnitKind::Points, x)), x / 72.0f},
        };
        for (const Case& c : cases) {
            if (bits(c.got) != bits(c.expected) && ++mismatches <= 5) {
                ADD_FAILURE() << std::hexfloat << x << ": " << c.got << " instead of " << c.expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Length, FactorsAndOrderOfOperations) {
    // The measurement button's factors as the format defines them in decimal.
    static_assert(Length::kPointsPerInch / Length::kCentimetresPerInch == 28.346456692913385);
    static_assert(Length::unitsPerInch(UnitKind::Picas) / Length::kPointsPerInch == 0.08333333333333333);
    // Centimetres: × 72 first, then ÷ 2.54 (the calibration band of 1.5 cm).
    static_assert(Length::fromCentimetres(1.5).points() == 1.5 * 72.0 / 2.54);
    static_assert(Length::fromUnit(UnitKind::Centimeters, 1.5) == Length::fromCentimetres(1.5));
    // The printing panel's factor is a single-precision quotient, not 72 ÷ 2.54 rounded.
    static_assert(Length::pointsPerUnitF(UnitKind::Centimeters) == 72.0f / 2.54f);

    struct Case {
        UnitKind unit;
        double unitsPerInch;
        double oneInchInUnit;  // 72 points
        double oneUnitInPoints;
    };
    const Case cases[] = {
        {UnitKind::Inches, 1, 1, 72},
        {UnitKind::Centimeters, 2.54, 2.54, 72.0 / 2.54},
        {UnitKind::Points, 72, 72, 1},
        {UnitKind::Picas, 6, 6, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Length::unitsPerInch(c.unit), c.unitsPerInch);
        EXPECT_EQ(Length::fromInches(1).inUnit(c.unit), c.oneInchInUnit);
        EXPECT_EQ(Length::fromUnit(c.unit, 1).points(), c.oneUnitInPoints);
        EXPECT_EQ(Length::unitToInches(c.unit, Length::inchesToUnit(c.unit, 0.25)), 0.25);
    }
}

}  // namespace
