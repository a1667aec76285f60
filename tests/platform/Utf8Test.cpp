/*
 * Checks the UTF-8 helpers on literal byte strings: cutting text at a byte limit, counting
 * characters and encoding code points.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, CutsNeverSplitACharacter) {
    struct Case {
        std::string_view text;
        std::size_t limit;
        std::size_t expected;
    };
    // "é" is 2 bytes, "€" 3, "😀" 4.
    const Case cases[] = {
        {"abc", 5, 3},         {"abc", 2, 2},          {"a\xC3\xA9", 2, 1},       {"a\xC3\xA9", 3, 3},
        {"\xE2\x82\xAC", 2, 0}, {"x\xF0\x9F\x98\x80", 4, 1}, {"x\xF0\x9F\x98\x80", 5, 5}, {"", 0, 0},
    };
    // The three bytes of "€" with a limit of 2 give 0, since the cut moves back to the character's
    // start.
    for (const Case& c : cases) EXPECT_EQ(utf8SafeCut(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
}

TEST(Utf8, CountsAndAppendsCharacters) {
    EXPECT_EQ(utf8CharacterCount("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
    std::string out;
    for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) appendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::string bad;
    appendUtf8(bad, 0xD800);     // a lone surrogate
    appendUtf8(bad, 0x110000);   // beyond Unicode
    // Each invalid code point is written as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}
