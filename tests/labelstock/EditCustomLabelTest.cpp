/*
 * Feeds formats and typed texts to the editor's model and compares the label it holds with the
 * texts it shows. A label and a unit go in through setup or setLabel; setText and the setters turn
 * values in that unit into inches, and text turns them back. Refused input leaves the field at its
 * last accepted value, so the typed-length cases build on each other and must keep their order. No
 * window takes part.
 */
#include <gtest/gtest.h>

#include "labelstock/EditCustomLabel.h"
#include "labelstock/LabelStockReader.h"
#include "support/CommaDecimalLocale.h"

namespace {

using Field = EditCustomLabel::Field;

// Only the name is set: the 4 x 2 inches, 2 across and 5 down that the tests expect are what a
// default TLabel holds.
TLabel fourByTwo() {
    TLabel label;
    label.setname("5160");
    return label;
}

}  // namespace

// The expected texts are 4 inches converted: 4 x 2.54 = 10.16 cm, 4 x 72 = 288 pt and 4 x 6 = 24
// pc. Centimeters and inches show three decimals, points and picas two.
TEST(EditCustomLabel, ANewFormatShowsItsLengthsInTheUnitWithADecimalPointInEveryLocale) {
    struct Case {
        UnitKind unit;
        const char* width;   // 4 in
        const char* offset;  // 0.15 in
        const char* across;
        double increment;  // one point
    };
    const Case cases[] = {
        {UnitKind::Centimeters, "10.160 cm", "0.381 cm", "2", 2.54 / 72},
        {UnitKind::Points, "288.00 pt", "10.80 pt", "2", 1},
        {UnitKind::Picas, "24.00 pc", "0.90 pc", "2", 1.0 / 12},
        {UnitKind::Inches, "4.000 in", "0.150 in", "2", 1.0 / 72},
    };
    // The machine's usual locale comes first, so those checks have run even where no comma locale
    // exists. The optional holds the comma locale until the end of its turn.
    for (bool comma : {false, true}) {
        std::optional<CommaDecimalLocale> locale;
        if (comma) {
            locale.emplace();
            // GTEST_SKIP returns from the whole test, so the unit name check at the end is left
            // out too.
            if (!locale->ok()) GTEST_SKIP() << "no locale with a decimal comma";
        }
        for (const Case& c : cases) {
            EditCustomLabel editor;
            editor.setup(MeasurementUnit(c.unit));
            EXPECT_EQ(editor.formatTitle(), "Untitled");
            EXPECT_EQ(editor.text(Field::Width), c.width) << c.width;
            EXPECT_EQ(editor.text(Field::OffsetX), c.offset) << c.width;
            EXPECT_EQ(editor.text(Field::NumberX), c.across) << c.width;
            EXPECT_NEAR(editor.increment(Field::Height), c.increment, 1e-6) << c.width;
            // Counts step by whole labels whatever the unit, while lengths step by one point.
            EXPECT_EQ(editor.increment(Field::NumberY), 1.0);
            // What a field shows reads back as the same value.
            EXPECT_NEAR(*editor.parseLength(editor.text(Field::Width)), editor.value(Field::Width), 1e-4);
        }
    }
    // A unit name that is none of the four counts as inches.
    EditCustomLabel editor;
    editor.setup(MeasurementUnit("Zoll"));
    EXPECT_EQ(editor.text(Field::Height), "2.000 in");
}

// All cases run on one editor and one label, so each expected text depends on the rows above it.
TEST(EditCustomLabel, TypedLengthsAreStoredInInchesAndShownAgainInTheUnit) {
    EditCustomLabel editor;
    editor.setLabel(fourByTwo(), MeasurementUnit(UnitKind::Centimeters));
    EXPECT_TRUE(editor.setText(Field::Width, "5.08"));
    // 5.08 / 2.54 is 2, which a float holds exactly, so plain equality is enough.
    EXPECT_EQ(editor.label().getwidth(), 2.0f);
    EXPECT_EQ(editor.text(Field::Width), "5.080 cm");
    EXPECT_FLOAT_EQ(static_cast<float>(editor.value(Field::Width)), 5.08f);

    // For a refused text, shown is what an earlier row left behind: Height stays at "1.270 cm"
    // from "+1.27cm" when "-1" is turned down. The count rows also test the product of both
    // counts: with 3 across, 833 down gives 2,499 cells and passes, while 1000 down gives 3,000
    // and is refused. A fraction of a count is dropped, so "3.5" becomes 3.
    struct Case {
        Field field;
        const char* text;
        bool accepted;
        const char* shown;  // the field afterwards
    };
    const Case cases[] = {
        {Field::Height, " 2.54 cm ", true, "2.540 cm"},
        {Field::Height, "+1.27cm", true, "1.270 cm"},
        {Field::OffsetY, "0", true, "0.000 cm"},  // a margin may be 0
        {Field::SpacingX, "1 in", false, "0.508 cm"},  // another unit is not converted
        {Field::SpacingY, "1,27", true, "1.270 cm"},  // a comma is taken for the point
        {Field::SpacingY, "1,2,7", false, "1.270 cm"},
        {Field::Width, "0", false, "5.080 cm"},        // a label of no size
        {Field::Height, "-1", false, "1.270 cm"},
        {Field::OffsetX, "-0.1", false, "0.381 cm"},
        {Field::Width, "inf", false, "5.080 cm"},
        {Field::Width, "1e30", false, "5.080 cm"},
        {Field::Width, "25400", false, "5.080 cm"},  // 10000 in: no sheet is that long
        {Field::Width, "", false, "5.080 cm"},
        {Field::Width, "abc", false, "5.080 cm"},
        {Field::NumberX, "3.5", true, "3"},
        {Field::NumberX, "0", false, "3"},
        {Field::NumberX, "1001", false, "3"},
        {Field::NumberX, "-2", false, "3"},
        {Field::NumberY, "1000", false, "5"},  // 3 x 1000 cells: past the limit of a sheet
        {Field::NumberY, "833", true, "833"},   // 2,499 cells
        {Field::NumberX, "4", false, "3"},      // 3,332 cells
        {Field::NumberY, "ten", false, "833"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor.setText(c.field, c.text), c.accepted) << c.text;
        EXPECT_EQ(editor.text(c.field), c.shown) << c.text;
    }
    // The label itself must hold the last accepted counts, not just the texts of the fields.
    EXPECT_EQ(editor.label().getnum_label(), 3);
    EXPECT_EQ(editor.label().getnum_downlabel(), 833);

    // The setters take a stepper's value the same way.
    EXPECT_TRUE(editor.setCornerRadius(0.635));
    // 0.635 / 2.54 = 0.25 inch, again exact as a float.
    EXPECT_EQ(editor.label().getround_param(), 0.25f);
    EXPECT_EQ(editor.text(Field::CornerRadius), "0.635 cm");
    // Half a row is less than one and is refused, as a typed 0 is.
    EXPECT_FALSE(editor.setNumberY(0.5));
}

// For the 4 x 2 label the limit is half of 4: a radius of 2 or more makes an oval, a smaller one
// above 0 a rounded rectangle, and 0 leaves the shape alone.
TEST(EditCustomLabel, TheRadiusDecidesTheOutlineAndTheNameFieldNamesTheFormat) {
    struct Case {
        float radius;
        int16_t startShape;
        int16_t shape;
    };
    const Case cases[] = {
        {1.0f, kLabelShapeRectangle, kLabelShapeRounded},  // half the larger side (2) is more
        {2.0f, kLabelShapeRectangle, kLabelShapeOval},
        {2.5f, kLabelShapeRounded, kLabelShapeOval},
        {0.0f, kLabelShapeOval, kLabelShapeOval},  // no radius keeps the outline
        {0.0f, kLabelShapeRectangle, kLabelShapeRectangle},
    };
    for (const Case& c : cases) {
        TLabel start = fourByTwo();
        start.setshape(c.startShape);
        // The starting radius differs from every radius in the table, so each case really changes
        // it.
        start.setround_param(0.5f);
        EditCustomLabel editor;
        editor.setLabel(start, MeasurementUnit(UnitKind::Inches));
        ASSERT_TRUE(editor.setCornerRadius(c.radius));
        EXPECT_EQ(editor.label().getshape(), c.shape) << c.radius;
        EXPECT_EQ(start.getshape(), c.startShape);  // the caller's format is untouched
    }

    EditCustomLabel editor;
    editor.setLabel(fourByTwo(), MeasurementUnit(UnitKind::Inches));
    EXPECT_TRUE(editor.isOKEnabled());
    // An empty name is accepted into the field but blocks OK, and any later name frees it again.
    editor.setFormatTitle("");
    EXPECT_FALSE(editor.isOKEnabled());
    editor.setFormatTitle("Shelf");
    EXPECT_TRUE(editor.isOKEnabled());
    EXPECT_EQ(editor.label().getName(), "Shelf");
}
