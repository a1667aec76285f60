// The number fields' formatter: a number shown by its pattern, a typed text
// read back, bounds refused, and English separators whatever the locale.

#include "panels/NumberFormatter.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

struct FormatCase {
    const char* pattern;
    double value;
    const char* expected;
};
// pattern, value, text shown
const FormatCase kFormatCases[] = {
    {"#,##0.000 cm", 1.27, "1.270 cm"},
    {"#,##0.000 cm", 1270, "1,270.000 cm"},
    {"#,##0.000 cm", -0.0001, "0.000 cm"},  // no minus sign on a shown zero
    {"#,##0.000 cm", -1234.5, "-1,234.500 cm"},
    {"#,##0.## pt", 0.5, "0.5 pt"},
    {"#,##0.## pt", 2, "2 pt"},
    {"#,##0.## pt", 1234567.891, "1,234,567.89 pt"},
    {"#,##0.0 pt", 12, "12.0 pt"},
    {"#,##0", 2.5, "2"},          // half to even
    {"#,##0", 3.5, "4"},
    {"#,###.00", 0.5, ".50"},     // no required integer digit
    {"#,##0.## %", 100, "100 %"},
    {"0.00", 330, "330.00"},
    {"#,##0.00", std::numeric_limits<double>::infinity(), ""},
};

struct ParseCase {
    const char* text;
    std::optional<double> expected;
};
// Typed into a "#,##0.000 cm" field bounded to ±2,000.
const ParseCase kParseCases[] = {
    {"1,270.000 cm", 1270},
    {"1.27", 1.27},
    {"  1.27cm ", 1.27},
    {"1.27 CM", 1.27},
    {"-3", -3},
    {"+.5", 0.5},
    {"1,2,3", 123},               // grouping commas anywhere between integer digits
    {"\xE2\x88\x92" "2", -2},     // a typographic minus sign
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"cm", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1,", std::nullopt},
    {",5", std::nullopt},
    {"1.27 in", std::nullopt},    // another unit is not this one
    {"1e3", std::nullopt},
    {"inf", std::nullopt},
    {"2000", 2000},
    {"2,000.001", std::nullopt},  // above the maximum
    {"-2000.5", std::nullopt},    // below the minimum
};

void checkFormatAndParse() {
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(NumberFormatter(c.pattern).format(c.value), c.expected) << c.pattern << " " << c.value;

    NumberFormatter field("#,##0.000 cm");
    field.setMinimum(-2000);
    field.setMaximum(2000);
    for (const ParseCase& c : kParseCases) {
        std::optional<double> got = field.parse(c.text);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got && c.expected) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << '"' << c.text << '"';
        }
    }
}

TEST(NumberFormatter, ShowsByPatternAndReadsWhatPeopleType) { checkFormatAndParse(); }

TEST(NumberFormatter, KeepsEnglishSeparatorsInACommaLocale) {
    CommaDecimalLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    checkFormatAndParse();
}

TEST(NumberFormatter, PatternPartsAndWhatTheFormatterReadsBack) {
    NumberFormatter f("#,##0.00 pc");
    EXPECT_EQ(f.suffix(), " pc");
    EXPECT_EQ(f.minimumFractionDigits(), 2);
    EXPECT_EQ(f.maximumFractionDigits(), 2);
    // What a field shows reads back as the number it stands for.
    for (double v : {0.0, 3.0, 1234.56, -0.25}) EXPECT_DOUBLE_EQ(*f.parse(f.format(v)), v) << v;
    EXPECT_EQ(NumberFormatter().format(1234.5678), "1,234.57");
}

}  // namespace
