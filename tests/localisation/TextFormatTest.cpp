#include "localisation/TextFormat.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextFormat, FillsPlaceholdersInOrderAndFallsBackToEnglishWhenATranslationDoesNotFit) {
    const std::string english = "%@ x %@, %d across, %d down";
    const std::vector<std::string> arguments{"10.16 cm", "5.08 cm", "2", "5"};
    struct Case {
        const char* translation;
        const char* expected;
    };
    const Case cases[] = {
        {"%@ x %@, %d across, %d down", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"%@ x %@, %d nebeneinander, %d untereinander", "10.16 cm x 5.08 cm, 2 nebeneinander, 5 untereinander"},
        // Numbered placeholders may reorder the values.
        {"%4$d down, %3$d across: %1$@ by %2$@", "5 down, 2 across: 10.16 cm by 5.08 cm"},
        {"%ld/%ld %@ %@ 100%%", "10.16 cm/5.08 cm 2 5 100%"},
        // A translation lacking a value, naming one that does not exist or holding
        // a printf conversion this never fills falls back to English.
        {"%@ x %@, %d across", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"%@ x %@, %d across, %d down, %d", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"%5$@ %1$@ %2$@ %3$d %4$d", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"%s%n %@ %@ %d %d", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"%@ x %@, %d across, %d down %", "10.16 cm x 5.08 cm, 2 across, 5 down"},
        {"", "10.16 cm x 5.08 cm, 2 across, 5 down"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillPlaceholders(c.translation, english, arguments), c.expected) << c.translation;

    // Values are inserted as they are: a value holding a placeholder stays literal.
    EXPECT_EQ(fillPlaceholders("delete %@ %@?", "delete %@ %@?", {"%@%d", "format"}), "delete %@%d format?");
    // When even the English text does not fit, what can be filled is, the rest kept.
    EXPECT_EQ(fillPlaceholders("%s", "%@ and %@ and %@", {"a", "b"}), "a and b and %@");
}
