/*
 * Checks that a colour keeps its model, space, components and alpha, and that conversions between
 * RGB, grey and CMYK agree with one another. Results that may carry rounding are compared within
 * 1e-12, while stored values and conversions that come out even must be equal exactly.
 */
#include "platform/Color.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Colour, KeepsModelSpaceAndAlphaAndComparesThemAll) {
    Colour fill = Colour::calibratedWhite(0.7, 0.5);
    EXPECT_EQ(fill.model(), ColourModel::Grey);
    EXPECT_EQ(fill.space(), ColourSpace::Calibrated);
    EXPECT_EQ(fill.description(), "calibrated white 0.7, alpha 0.5");
    EXPECT_EQ(Colour::deviceCMYK(0, 0, 0, 1).description(), "device CMYK (0, 0, 0, 1)");
    EXPECT_EQ(Colour::genericRGB(1, 0, 0.25).description(), "generic RGB (1, 0, 0.25)");
    // The same numbers in another space make a different colour: calibrated 0.7 is not device 0.7.
    EXPECT_NE(fill, Colour::deviceWhite(0.7, 0.5));
    EXPECT_NE(fill, Colour::calibratedWhite(0.7, 0.4));
    EXPECT_EQ(fill, Colour::calibratedWhite(0.7, 0.5));
    // Out-of-range and non-finite components are clamped, never stored.
    EXPECT_EQ(Colour::deviceRGB(2, -1, NAN, 7).rgba(), (RGBA{1, 0, 0, 1}));
    // Components beyond the model's count do not take part in equality.
    EXPECT_EQ(Colour::make(ColourModel::Grey, ColourSpace::Device, {0.5, 0.9, 0.9, 0.9}), Colour::deviceWhite(0.5));
}

TEST(Colour, OneCmykFormulaBothWays) {
    struct Case {
        std::array<double, 4> cmyk;
        RGBA rgb;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 1, 1, 1}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0, 0}, {0, 1, 1, 1}},
        {{0, 1, 1, 0}, {1, 0, 0, 1}},
        {{0.5, 0.25, 0, 0.2}, {0.4, 0.6, 0.8, 1}},
    };
    // In the last case r = (1 - 0.5) · (1 - 0.2) = 0.4, and likewise g = 0.75 · 0.8 = 0.6 and b =
    // 0.8. The black case also covers a maximum of 0 on the way back, where dividing by it would
    // give NaN and fail the comparison.
    for (const auto& c : cases) {
        RGBA got = Colour::deviceCMYK(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]).rgba();
        EXPECT_NEAR(got.r, c.rgb.r, 1e-12);
        EXPECT_NEAR(got.g, c.rgb.g, 1e-12);
        EXPECT_NEAR(got.b, c.rgb.b, 1e-12);
        // Back again: full grey-component replacement gives the same colour
        // (k = 1 − max), so rgb → cmyk → rgb is the identity.
        auto back = cmykFromRGB(got.r, got.g, got.b);
        RGBA again = rgbFromCMYK(back[0], back[1], back[2], back[3]);
        EXPECT_NEAR(again.r, got.r, 1e-12);
        EXPECT_NEAR(again.g, got.g, 1e-12);
        EXPECT_NEAR(again.b, got.b, 1e-12);
    }
    // Here k = 1 - 0.8 = 0.2, c = (0.8 - 0.4) / 0.8 = 0.5 and m = (0.8 - 0.6) / 0.8 = 0.25.
    auto k = cmykFromRGB(0.4, 0.6, 0.8);
    EXPECT_NEAR(k[0], 0.5, 1e-12);
    EXPECT_NEAR(k[1], 0.25, 1e-12);
    EXPECT_NEAR(k[2], 0.0, 1e-12);
    EXPECT_NEAR(k[3], 0.2, 1e-12);
}

TEST(Colour, ConvertsToTheGenericCmykSpaceKeepingAlpha) {
    Colour grey = Colour::calibratedWhite(0.7, 0.5).convertedToGenericCMYK();
    EXPECT_EQ(grey.model(), ColourModel::CMYK);
    EXPECT_EQ(grey.space(), ColourSpace::Generic);
    // Grey goes entirely into black ink: 1 - 0.7 = 0.3, with the alpha carried over.
    EXPECT_NEAR(grey.component(3), 0.3, 1e-12);
    EXPECT_EQ(grey.alpha(), 0.5);
    Colour red = Colour::calibratedRGB(1, 0, 0).convertedToGenericCMYK();
    EXPECT_EQ(red, Colour::genericCMYK(0, 1, 1, 0));
    // Already there: unchanged; device CMYK changes only its space.
    EXPECT_EQ(red.convertedToGenericCMYK(), red);
    EXPECT_EQ(Colour::deviceCMYK(0, 0, 0, 1).convertedToGenericCMYK(), Colour::genericCMYK(0, 0, 0, 1));
    EXPECT_NEAR(Colour::calibratedRGB(1, 1, 1).convertedToGrey().component(0), 1.0, 1e-12);
}
