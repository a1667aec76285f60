/*
 * Checks the conversions, titles, formatted texts and stepper ranges of MeasurementUnit, where a
 * length in inches is the base the other units are computed from and turned back into. The tests
 * expect English texts, except the one that switches both the main bundle and Language to German.
 * Those two are shared by the whole process, so that test sets them back to English at its end;
 * without this, later checks for "inch" and "Inches" would meet German texts.
 */
#include <gtest/gtest.h>

#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"

TEST(MeasurementUnit, ButtonCycleCarriesOneInchRoundAndBack) {
    // 1 inch -> 2.54 cm -> 72 pt -> 6 pc -> 1 inch, as four clicks carry a field value.
    struct Step {
        UnitKind next;
        float value;
    };
    const Step steps[] = {{UnitKind::Centimeters, 2.54f}, {UnitKind::Points, 72.0f}, {UnitKind::Picas, 6.0f},
                          {UnitKind::Inches, 1.0f}};
    MeasurementUnit unit(UnitKind::Inches);
    float value = 1.0f;
    for (const Step& step : steps) {
        // The lookup starts from the title shown on the button, so the title alone decides which
        // unit comes next.
        UnitKind next = MeasurementUnit::nextAfterTitle(unit.buttonTitle());
        EXPECT_EQ(next, step.next);
        // Only the target unit is passed; the source is implied by the cycle. With Picas as
        // target, 72 is taken as points and gives 72 / 12 = 6.
        value = MeasurementUnit::convertToNext(value, next);
        EXPECT_FLOAT_EQ(value, step.value);
        // The unit has to advance before the next round, because its title picks the following
        // step.
        unit = MeasurementUnit(next);
        EXPECT_EQ(unit.kind(), next);
    }
    EXPECT_EQ(unit.measure(), "Inches");
    // The field values meet the model's conversions on the way.
    EXPECT_FLOAT_EQ(MeasurementUnit(UnitKind::Points).convertUnitsF(1.0f), 72.0f);
    EXPECT_FLOAT_EQ(MeasurementUnit(UnitKind::Picas).convertUnits2inchesF(6.0f), 1.0f);
    EXPECT_EQ(MeasurementUnit::nextAfterTitle("pc"), UnitKind::Inches);
    // A title that belongs to none of the four units gives the same answer as the wrap from "pc".
    EXPECT_EQ(MeasurementUnit::nextAfterTitle("furlong"), UnitKind::Inches);
}

TEST(MeasurementUnit, ConversionsTextsAndRangesPerUnit) {
    struct Case {
        UnitKind kind;
        const char* name;
        const char* title;
        // One inch in this unit, used both as the expected result of the forward conversion and as
        // the input of the way back.
        float oneInch;
        const char* text;
        // The range is 0.1 to 4 inches in every unit, for example 0.1 x 72 = 7.2 pt and 4 x 2.54 =
        // 10.16 cm.
        float minimum, maximum;
    };
    const Case cases[] = {
        {UnitKind::Inches, "Inches", "inch", 1.0f, "1.00 inch", 0.1f, 4.0f},
        {UnitKind::Centimeters, "Centimeters", "cm", 2.54f, "2.54 cm", 0.254f, 10.16f},
        {UnitKind::Points, "Points", "pt", 72.0f, "72.00 pt", 7.2f, 288.0f},
        {UnitKind::Picas, "Picas", "pc", 6.0f, "6.00 pc", 0.6f, 24.0f},
    };
    for (const Case& c : cases) {
        MeasurementUnit unit(c.kind);
        EXPECT_EQ(unit.measure(), c.name);
        EXPECT_EQ(unit.buttonTitle(), c.title);
        EXPECT_FLOAT_EQ(unit.convertUnitsF(1.0f), c.oneInch);
        EXPECT_FLOAT_EQ(unit.convertUnits2inchesF(c.oneInch), 1.0f);
        EXPECT_EQ(unit.convertUnits(1.0f), c.text);
        // Zero gives an empty text, not "0.00" with a unit title.
        EXPECT_EQ(unit.convertUnits(0.0f), "");
        // EXPECT_EQ compares floats exactly, so a limit that is off by one rounding step fails
        // here, unlike in the conversions above.
        EXPECT_EQ(unit.stepperRange().minimum, c.minimum);
        EXPECT_EQ(unit.stepperRange().maximum, c.maximum);
    }
    // Centimetres are computed in double precision and rounded once.
    EXPECT_EQ(MeasurementUnit(UnitKind::Centimeters).convertUnitsF(0.1f), static_cast<float>(0.1f * 2.54));
}

TEST(MeasurementUnit, UnknownNameBehavesAsInchesAndIsKept) {
    MeasurementUnit unit("Zoll");
    EXPECT_EQ(unit.kind(), UnitKind::Inches);
    // The name stays as given although kind, title, conversion and range all fall back to inches,
    // so code that saves measure() writes the same name again.
    EXPECT_EQ(unit.measure(), "Zoll");
    EXPECT_EQ(unit.buttonTitle(), "inch");
    EXPECT_FLOAT_EQ(unit.convertUnitsF(2.5f), 2.5f);
    EXPECT_FLOAT_EQ(unit.convertUnits2inchesF(2.5f), 2.5f);
    EXPECT_EQ(unit.convertUnits(2.5f), "2.50 inch");
    EXPECT_EQ(unit.stepperRange().maximum, 4.0f);
    EXPECT_EQ(MeasurementUnit::nextAfterTitle(unit.buttonTitle()), UnitKind::Centimeters);
    EXPECT_EQ(MeasurementUnit("centimeters").kind(), UnitKind::Inches);  // compared case-sensitively
}

TEST(MeasurementUnit, StartupAndDocumentChoices) {
    // Without a stored name the flag decides: true gives inches, false centimetres. A stored name
    // wins over the flag, even one that is not recognised.
    EXPECT_EQ(MeasurementUnit::atStartup(std::nullopt, true).kind(), UnitKind::Inches);
    EXPECT_EQ(MeasurementUnit::atStartup(std::nullopt, false).kind(), UnitKind::Centimeters);
    EXPECT_EQ(MeasurementUnit::atStartup(std::string("Picas"), true).kind(), UnitKind::Picas);
    EXPECT_EQ(MeasurementUnit::atStartup(std::string("whatever"), false).measure(), "whatever");
    // A document without a unit name is read as inches; no language flag takes part in this
    // choice.
    EXPECT_EQ(MeasurementUnit::fromDocument(std::nullopt).measure(), "Inches");
    EXPECT_EQ(MeasurementUnit::fromDocument(std::string("Points")).kind(), UnitKind::Points);
}

TEST(MeasurementUnit, LocalisedNamesAndFormats) {
    // A German interface: the unit names come from the bundle's default table, the
    // titles and formats from the interface texts.
    Bundle::main().setPreferredLocalization("de");
    Language::setLanguage("de");
    MeasurementUnit startup = MeasurementUnit::atStartup(std::nullopt, Language::isEnglish());
    EXPECT_EQ(startup.measure(), "Zentimeter");
    EXPECT_EQ(startup.kind(), UnitKind::Centimeters);
    EXPECT_EQ(startup.convertUnits(1.0f), "2.54 cm");
    EXPECT_EQ(MeasurementUnit(UnitKind::Inches).convertUnits(1.0f), "1.00 Zoll");
    EXPECT_EQ(MeasurementUnit(UnitKind::Inches).buttonTitle(), "Zoll");
    EXPECT_EQ(MeasurementUnit::nextAfterTitle("Zoll"), UnitKind::Centimeters);
    // The English name stored under an English interface is not recognised here.
    EXPECT_EQ(MeasurementUnit("Centimeters").kind(), UnitKind::Inches);
    // The kind fell back to inches, so the number stays 1.00 and is not multiplied by 2.54.
    EXPECT_EQ(MeasurementUnit("Centimeters").convertUnits(1.0f), "1.00 Zoll");
    // Failed EXPECT checks do not leave the test, so these two calls still run after one; an
    // ASSERT further up could skip them.
    Bundle::main().setPreferredLocalization("en");
    Language::setLanguage("en");
}

TEST(MeasurementUnit, FormatTextIsFilledNotInterpreted) {
    // The arguments are the translated format, the English format to fall back on and the value.
    EXPECT_EQ(MeasurementUnit::fillFormat("%.2f cm", "%.2f cm", 2.54), "2.54 cm");
    // The number goes where the translation puts it, and keeps its two decimals.
    EXPECT_EQ(MeasurementUnit::fillFormat("cm: %.2f", "%.2f cm", 10), "cm: 10.00");
    // A broken translation falls back to the English format and is never handed to printf.
    EXPECT_EQ(MeasurementUnit::fillFormat("%s %n %d", "%.2f cm", 2.54), "2.54 cm");
}
