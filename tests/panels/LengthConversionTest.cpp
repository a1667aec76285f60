/*
 * Runs the same eleven lengths through the conversions of MeasurementUnit, EditCustomLabel, Length
 * and PrintingPanel and compares the results with stored tables. A row holds one input and its
 * results in the order of kUnits; expectBits() walks the rows and calls a small lambda that hides
 * how each class is told its unit. Because the inputs recur, one value can be followed from route
 * to route to see where the routes part. The last test checks formatted texts instead of floats.
 */
#include "labelstock/EditCustomLabel.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "platform/Length.h"
#include "platform/Settings.h"
#include "print/PrintingPanel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>

// Every conversion between lengths, pinned to the bit. The fields, the stored
// defaults and the documents hold single-precision values, so each conversion
// rounds where it always has: centimetres through double precision, the rest
// in single precision, and the inspector panels and the custom-label editor
// round the inches at different steps. The expected values are the results
// written as exact hexadecimal floats; a conversion that moves a rounding
// step changes the last bit of some of them (0.1 and 7.2 points in
// centimetres differ between the panel and the editor, and 7.2 cm in points
// between the inspector and the printing panel).

namespace {

// This order fixes the columns of every table and the suffixes in the last test. Inches and
// centimetres must stay in front, because the printing panel's tables are read for the first two
// columns only.
constexpr UnitKind kUnits[] = {UnitKind::Inches, UnitKind::Centimeters, UnitKind::Points, UnitKind::Picas};

// The results are exact floats: 0x1.2p+6 is 1.125 * 64 = 72, the points in one inch. Six
// hexadecimal digits hold one bit more than a float's fraction, so neighbouring floats differ by 2
// in the last digit.
struct Row {
    float input;
    float expected[4];  // inches, centimetres, points, picas
};

// Bit for bit, so that -0 and 0 differ too.
void expectBits(const Row (&rows)[11], const std::function<float(UnitKind, float)>& convert, int units = 4) {
    // The parameter is a reference to an array of exactly 11 rows, so a table that gains or loses
    // a row does not compile until this number is changed too.
    for (const Row& row : rows) {
        for (int u = 0; u < units; ++u) {
            // The result is kept in a float before it is compared, so the check sees the value a
            // field would hold.
            const float got = convert(kUnits[u], row.input);
            // Comparing the bits as integers leaves no tolerance. EXPECT_FLOAT_EQ would accept
            // results up to four steps apart, and the differences these tables guard are a single
            // step.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(row.expected[u]))
                << "input " << row.input << " unit " << u << ": got " << std::hexfloat << got << ", expected "
                << row.expected[u];
        }
    }
}

class LengthConversions : public ::testing::Test {
protected:
    // The language is set for the whole process, so it is fixed here before each test; the
    // description texts below carry English unit suffixes.
    void SetUp() override { Language::setLanguage("en"); }
};

TEST_F(LengthConversions, InchesAndTheUnitInEffect) {
    // Inches are the input and each column is the unit they are turned into. The row for 1 reads
    // 1, 2.54, 72 and 6; the row for 28.346457, which is 72 / 2.54, gives 72 centimetres.
    const Row toUnit[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1p+0f, 0x1.451eb8p+1f, 0x1.2p+6f, 0x1.8p+2f}},
        {-1.5f, {-0x1.8p+0f, -0x1.e7ae14p+1f, -0x1.bp+6f, -0x1.2p+3f}},
        {1.0f / 3, {0x1.555556p-2f, 0x1.b17e4cp-1f, 0x1.8p+4f, 0x1p+1f}},
        {0.1f, {0x1.99999ap-4f, 0x1.041894p-2f, 0x1.cccccep+2f, 0x1.333334p-1f}},
        {static_cast<float>(0.1 / 25.4), {0x1.020408p-8f, 0x1.47ae14p-7f, 0x1.224488p-2f, 0x1.83060cp-6f}},
        {7.2f, {0x1.ccccccp+2f, 0x1.249ba6p+4f, 0x1.033332p+9f, 0x1.599998p+5f}},
        {28.346457f, {0x1.c58b16p+4f, 0x1.2p+6f, 0x1.fe3c78p+10f, 0x1.54285p+7f}},
        {123456.79f, {0x1.e240cap+16f, 0x1.323b1p+18f, 0x1.0f4472p+23f, 0x1.69b098p+19f}},
        {1e7f, {0x1.312dp+23f, 0x1.8392cp+24f, 0x1.5752ap+29f, 0x1.c9c38p+25f}},
    };
    expectBits(toUnit, [](UnitKind u, float v) { return MeasurementUnit(u).convertUnitsF(v); });
    // The opposite direction: the column names the unit of the input, and the result is in inches.
    // The row for 1 therefore holds 1, 1 / 2.54, 1 / 72 and 1 / 6.
    const Row toInches[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1p+0f, 0x1.93264cp-2f, 0x1.c71c72p-7f, 0x1.555556p-3f}},
        {-1.5f, {-0x1.8p+0f, -0x1.2e5cbap-1f, -0x1.555556p-6f, -0x1p-2f}},
        {1.0f / 3, {0x1.555556p-2f, 0x1.0cc434p-3f, 0x1.2f684cp-8f, 0x1.c71c72p-5f}},
        {0.1f, {0x1.99999ap-4f, 0x1.42850ap-5f, 0x1.6c16c2p-10f, 0x1.111112p-6f}},
        {static_cast<float>(0.1 / 25.4), {0x1.020408p-8f, 0x1.9652f2p-10f, 0x1.cab1d6p-15f, 0x1.58056p-11f}},
        {7.2f, {0x1.ccccccp+2f, 0x1.6ad5aap+1f, 0x1.999998p-4f, 0x1.333332p+0f}},
        {28.346457f, {0x1.c58b16p+4f, 0x1.651ee6p+3f, 0x1.93264cp-2f, 0x1.2e5cbap+2f}},
        {123456.79f, {0x1.e240cap+16f, 0x1.7bba12p+15f, 0x1.acab5ep+10f, 0x1.418086p+14f}},
        {1e7f, {0x1.312dp+23f, 0x1.e0977ep+21f, 0x1.0f4472p+17f, 0x1.96e6aap+20f}},
    };
    expectBits(toInches, [](UnitKind u, float v) { return MeasurementUnit(u).convertUnits2inchesF(v); });
    // The custom-label editor converts its fields the same way.
    expectBits(toUnit, [](UnitKind u, float v) {
        EditCustomLabel editor;
        // setup() comes before the conversion because it gives the editor its unit. A fresh editor
        // for each value keeps anything from one conversion out of the next.
        editor.setup(MeasurementUnit(u));
        return editor.convertFromInch(v);
    });
    expectBits(toInches, [](UnitKind u, float v) {
        EditCustomLabel editor;
        editor.setup(MeasurementUnit(u));
        return editor.convertToInch(v);
    });
}

// The units form a ring: inches, centimetres, points, picas and back to inches. Naming the target
// is enough, since the unit before it in the ring is the source. For an input of 1 the columns are
// one pica in inches (1 / 6), one inch in centimetres (2.54), one centimetre in points (about
// 28.35) and one point in picas (1 / 12).
TEST_F(LengthConversions, MeasurementButtonCarriesFieldsToTheNextUnit) {
    // Column: the unit the value is carried to.
    const Row toNext[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1.555556p-3f, 0x1.451eb8p+1f, 0x1.c58b16p+4f, 0x1.555556p-4f}},
        {-1.5f, {-0x1p-2f, -0x1.e7ae14p+1f, -0x1.54285p+5f, -0x1p-3f}},
        {1.0f / 3, {0x1.c71c72p-5f, 0x1.b17e4cp-1f, 0x1.2e5cbap+3f, 0x1.c71c72p-6f}},
        {0.1f, {0x1.111112p-6f, 0x1.041894p-2f, 0x1.6ad5acp+1f, 0x1.111112p-7f}},
        {static_cast<float>(0.1 / 25.4), {0x1.58056p-11f, 0x1.47ae14p-7f, 0x1.c91d5p-4f, 0x1.58056p-12f}},
        {7.2f, {0x1.333332p+0f, 0x1.249ba6p+4f, 0x1.98306p+7f, 0x1.333332p-1f}},
        {28.346457f, {0x1.2e5cbap+2f, 0x1.2p+6f, 0x1.91c2c4p+9f, 0x1.2e5cbap+1f}},
        {123456.79f, {0x1.418086p+14f, 0x1.323b1p+18f, 0x1.ab3154p+21f, 0x1.418086p+13f}},
        {1e7f, {0x1.96e6aap+20f, 0x1.8392cp+24f, 0x1.0e5538p+28f, 0x1.96e6aap+19f}},
    };
    // The inches column repeats the picas column of the table to inches, and the centimetres
    // column repeats that of the table from inches, so these two steps round as the direct
    // conversions do.
    expectBits(toNext, [](UnitKind next, float v) { return MeasurementUnit::convertToNext(v, next); });
}

TEST_F(LengthConversions, PointsAndTheUnitInEffect) {
    // The rounding shows at 7.2 points. The inches come out as 0x1.999998p-4, one step below the
    // float for 0.1, and multiplying that rounded value by 2.54 gives 0x1.041892p-2, where the
    // editor's table further down has 0x1.041894p-2. Points to points returns the input unchanged.
    const Row panelFromPoints[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1.c71c72p-7f, 0x1.20fedcp-5f, 0x1p+0f, 0x1.555556p-4f}},
        {-1.5f, {-0x1.555556p-6f, -0x1.b17e4cp-5f, -0x1.8p+0f, -0x1p-3f}},
        {1.0f / 3, {0x1.2f684cp-8f, 0x1.8153d2p-7f, 0x1.555556p-2f, 0x1.c71c72p-6f}},
        {0.1f, {0x1.6c16c2p-10f, 0x1.ce6496p-9f, 0x1.99999ap-4f, 0x1.111112p-7f}},
        {static_cast<float>(0.1 / 25.4), {0x1.cab1d6p-15f, 0x1.234568p-13f, 0x1.020408p-8f, 0x1.58056p-12f}},
        {7.2f, {0x1.999998p-4f, 0x1.041892p-2f, 0x1.ccccccp+2f, 0x1.333332p-1f}},
        {28.346457f, {0x1.93264cp-2f, 0x1p+0f, 0x1.c58b16p+4f, 0x1.2e5cbap+1f}},
        {123456.79f, {0x1.acab5ep+10f, 0x1.10348p+12f, 0x1.e240cap+16f, 0x1.418086p+13f}},
        {1e7f, {0x1.0f4472p+17f, 0x1.588272p+18f, 0x1.312dp+23f, 0x1.96e6aap+19f}},
    };
    // The inspector panels: centimetres from the inches rounded to single precision.
    expectBits(panelFromPoints, [](UnitKind u, float v) { return Length::fromPoints(v).inUnitF(u); });
    // The column is the unit of the input here. 7.2 centimetres give 0x1.98305ep+7, one step below
    // the 0x1.98306p+7 that the measurement button and the printing panel reach, so the three
    // cannot share one formula without changing a result.
    const Row panelToPoints[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1.2p+6f, 0x1.c58b16p+4f, 0x1p+0f, 0x1.8p+3f}},
        {-1.5f, {-0x1.bp+6f, -0x1.54285p+5f, -0x1.8p+0f, -0x1.2p+4f}},
        {1.0f / 3, {0x1.8p+4f, 0x1.2e5cbap+3f, 0x1.555556p-2f, 0x1p+2f}},
        {0.1f, {0x1.cccccep+2f, 0x1.6ad5acp+1f, 0x1.99999ap-4f, 0x1.333334p+0f}},
        {static_cast<float>(0.1 / 25.4), {0x1.224488p-2f, 0x1.c91d5p-4f, 0x1.020408p-8f, 0x1.83060cp-5f}},
        {7.2f, {0x1.033332p+9f, 0x1.98305ep+7f, 0x1.ccccccp+2f, 0x1.599998p+6f}},
        {28.346457f, {0x1.fe3c78p+10f, 0x1.91c2c4p+9f, 0x1.c58b16p+4f, 0x1.54285p+8f}},
        {123456.79f, {0x1.0f4472p+23f, 0x1.ab3154p+21f, 0x1.e240cap+16f, 0x1.69b098p+20f}},
        {1e7f, {0x1.5752ap+29f, 0x1.0e5538p+28f, 0x1.312dp+23f, 0x1.c9c38p+26f}},
    };
    expectBits(panelToPoints, [](UnitKind u, float v) { return Length::fromUnitF(u, v).pointsF(); });
    // The editor's stepper increment: centimetres from the inches in double precision.
    const Row editorFromPoints[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, -0.0f, -0.0f}},
        {1.0f, {0x1.c71c72p-7f, 0x1.20fedcp-5f, 0x1p+0f, 0x1.555556p-4f}},
        {-1.5f, {-0x1.555556p-6f, -0x1.b17e4cp-5f, -0x1.8p+0f, -0x1p-3f}},
        {1.0f / 3, {0x1.2f684cp-8f, 0x1.8153d2p-7f, 0x1.555556p-2f, 0x1.c71c72p-6f}},
        {0.1f, {0x1.6c16c2p-10f, 0x1.ce6494p-9f, 0x1.99999ap-4f, 0x1.111112p-7f}},
        {static_cast<float>(0.1 / 25.4), {0x1.cab1d6p-15f, 0x1.234568p-13f, 0x1.020408p-8f, 0x1.58056p-12f}},
        {7.2f, {0x1.999998p-4f, 0x1.041894p-2f, 0x1.ccccccp+2f, 0x1.333332p-1f}},
        {28.346457f, {0x1.93264cp-2f, 0x1p+0f, 0x1.c58b16p+4f, 0x1.2e5cbap+1f}},
        {123456.79f, {0x1.acab5ep+10f, 0x1.10348p+12f, 0x1.e240cap+16f, 0x1.418086p+13f}},
        {1e7f, {0x1.0f4472p+17f, 0x1.588272p+18f, 0x1.312dp+23f, 0x1.96e6aap+19f}},
    };
    // This table differs from the inspector's in two entries only, both centimetres: 0.1 points
    // end in 94 here and in 96 there, and 7.2 points end in 94 here and in 92 there. The
    // difference goes up in one case and down in the other, so no fixed correction turns one route
    // into the other.
    expectBits(editorFromPoints, [](UnitKind u, float v) {
        EditCustomLabel editor;
        editor.setup(MeasurementUnit(u));
        return editor.convertFromPoints(v);
    });
}

TEST_F(LengthConversions, PrintingPanelPointsPerUnitInSinglePrecision) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "length-conversions";
    // The folder is emptied first, so settings stored by an earlier run cannot reach the panel.
    std::filesystem::remove_all(folder);
    // Declared before the panel that is built on it, so it is destroyed after the panel.
    Settings defaults(folder);
    PrintingPanel panel(defaults);
    // Whatever is not inches becomes centimetres, so points or picas passed in here would be
    // converted as centimetres without any error. The callers keep to the first two units.
    auto inPanelUnit = [&](UnitKind u) {
        panel.setMeasure(u == UnitKind::Inches ? PrintingPanel::kInches : PrintingPanel::kCentimeters);
    };
    // Only inches and centimetres: the panel's pop-up offers no more.
    const Row toPixels[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, 0.0f, 0.0f}},
        {1.0f, {0x1.2p+6f, 0x1.c58b16p+4f, 0.0f, 0.0f}},
        {-1.5f, {-0x1.bp+6f, -0x1.54285p+5f, 0.0f, 0.0f}},
        {1.0f / 3, {0x1.8p+4f, 0x1.2e5cbap+3f, 0.0f, 0.0f}},
        {0.1f, {0x1.cccccep+2f, 0x1.6ad5acp+1f, 0.0f, 0.0f}},
        {static_cast<float>(0.1 / 25.4), {0x1.224488p-2f, 0x1.c91d5p-4f, 0.0f, 0.0f}},
        {7.2f, {0x1.033332p+9f, 0x1.98306p+7f, 0.0f, 0.0f}},
        {28.346457f, {0x1.fe3c78p+10f, 0x1.91c2c4p+9f, 0.0f, 0.0f}},
        {123456.79f, {0x1.0f4472p+23f, 0x1.ab3154p+21f, 0.0f, 0.0f}},
        {1e7f, {0x1.5752ap+29f, 0x1.0e5538p+28f, 0.0f, 0.0f}},
    };
    // One panel serves all the values, and expectBits() switches unit at every column, so the unit
    // is set again before each conversion. The 2 ends each row after centimetres; the zeros in the
    // last two columns only fill the row and are not compared.
    expectBits(toPixels, [&](UnitKind u, float v) { inPanelUnit(u); return panel.convertValueToPixels(v); }, 2);
    // A pixel is 1 / 72 inch here, the same size as a point. For 0.1 and 7.2 the centimetres match
    // the editor's results and not the inspector's.
    const Row fromPixels[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {-0.0f, {-0.0f, -0.0f, 0.0f, 0.0f}},
        {1.0f, {0x1.c71c72p-7f, 0x1.20fedcp-5f, 0.0f, 0.0f}},
        {-1.5f, {-0x1.555556p-6f, -0x1.b17e4cp-5f, 0.0f, 0.0f}},
        {1.0f / 3, {0x1.2f684cp-8f, 0x1.8153d2p-7f, 0.0f, 0.0f}},
        {0.1f, {0x1.6c16c2p-10f, 0x1.ce6494p-9f, 0.0f, 0.0f}},
        {static_cast<float>(0.1 / 25.4), {0x1.cab1d6p-15f, 0x1.234568p-13f, 0.0f, 0.0f}},
        {7.2f, {0x1.999998p-4f, 0x1.041894p-2f, 0.0f, 0.0f}},
        {28.346457f, {0x1.93264cp-2f, 0x1p+0f, 0.0f, 0.0f}},
        {123456.79f, {0x1.acab5ep+10f, 0x1.10348p+12f, 0.0f, 0.0f}},
        {1e7f, {0x1.0f4472p+17f, 0x1.588272p+18f, 0.0f, 0.0f}},
    };
    expectBits(fromPixels, [&](UnitKind u, float v) { inPanelUnit(u); return panel.convertValueFromPixels(v); }, 2);
}

TEST_F(LengthConversions, LabelDescriptionTexts) {
    // Holds the number alone; the suffix is added in the loop, so an empty text can stand for no
    // description at all.
    struct TextRow {
        float inches;
        const char* expected[4];
    };
    // Zero of either sign gives an empty text, but a length that merely rounds to zero does not:
    // 0.1 / 25.4 inches is about 0.0039 and reads "0.00 inch". The large row shows that the text
    // is not made from the single-precision result. The float nearest 123456.79 is 123456.7890625,
    // and 72 times that is 8888888.8125, printed as 8888888.81; a float of that size has no
    // fraction and would print 8888889.00.
    const TextRow rows[] = {
        {0.0f, {"", "", "", ""}},
        {-0.0f, {"", "", "", ""}},
        {1.0f, {"1.00", "2.54", "72.00", "6.00"}},
        {-1.5f, {"-1.50", "-3.81", "-108.00", "-9.00"}},
        {1.0f / 3, {"0.33", "0.85", "24.00", "2.00"}},
        {0.1f, {"0.10", "0.25", "7.20", "0.60"}},
        {static_cast<float>(0.1 / 25.4), {"0.00", "0.01", "0.28", "0.02"}},
        {7.2f, {"7.20", "18.29", "518.40", "43.20"}},
        {28.346457f, {"28.35", "72.00", "2040.94", "170.08"}},
        {123456.79f, {"123456.79", "313580.24", "8888888.81", "740740.73"}},
        {1e7f, {"10000000.00", "25400000.00", "720000000.00", "60000000.00"}},
    };
    // Each suffix starts with the space that separates it from the number.
    const char* suffixes[] = {" inch", " cm", " pt", " pc"};
    for (const TextRow& row : rows) {
        for (int u = 0; u < 4; ++u) {
            // Looks at the first character: when the text is empty the suffix is left out too, so
            // zero is expected as "" and not as " inch".
            const std::string expected = *row.expected[u] ? std::string(row.expected[u]) + suffixes[u] : "";
            EXPECT_EQ(MeasurementUnit(kUnits[u]).convertUnits(row.inches), expected) << row.inches << " unit " << u;
        }
    }
}

}  // namespace
