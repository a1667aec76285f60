// GS1 general-purpose compaction: the bit strings of the composite methods,
// the numeric, alphanumeric and ISO/IEC 646 modes with their latches, the pad
// pattern and the size choice.

#include "symbologies2d/GS1BitField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CompactionTarget kExpanded{CompactionKind::Expanded, 22, {}};
const CompactionTarget kComposite4{CompactionKind::Composite, 0,
                                   {78, 108, 138, 167, 197, 208, 264, 352, 496, 672, 840, 1016, 1184}};

std::string compacted(const std::string& text, const CompactionTarget& target, int* result = nullptr,
                      const std::string& prefix = "") {
    BitString bits;
    bits.putString(prefix);
    const int r = compactGS1Data(text, 0, bits, target);
    if (result) *result = r;
    return bits.text().substr(prefix.size());
}

std::string pad(int n) {
    std::string out;
    while (static_cast<int>(out.size()) < n) out += "00100";
    return out.substr(0, n);
}

TEST(GS1BitFieldTest, CompositeDateMethodCarriesTheLotWithoutItsIdentifier) {
    // 11 991231 10 ABC: method 10, date 99×384 + 11×32 + 31, AI 11 bit, then ABC.
    int size = -1;
    const std::string bits = compacted("1199123110ABC", kComposite4, &size);
    const std::string data = std::string("10") + "1001010111111111" + "0" + "0000" + "100000" + "100001" + "100010";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(bits, data + pad(78 - static_cast<int>(data.size())));
}

TEST(GS1BitFieldTest, CompositeDateMethodWithAnotherElementStartsWithFNC1) {
    // 17 251231 then AI 21: the FNC1 pairs with the first digit of "21".
    const std::string bits = compacted("1725123121X", kComposite4);
    // date 25×384 + 11×32 + 31 = 9983; AI 17 bit 1; pair (FNC1, 2) = 11×10 + 2 + 8.
    EXPECT_EQ(bits.substr(0, 19), "10" + std::string("0010011011111111") + "1");
    EXPECT_EQ(bits.substr(19, 7), "1111000");
}

TEST(GS1BitFieldTest, CompositeAI90MethodPrefixes) {
    struct Case {
        const char* text;
        const char* bits;
    } cases[] = {
        // letter B is in the short list: 5 bits number 3, 4 bits index 0; the
        // data after the letter, 12, is all digits: numeric mode (10), one pair
        {"903B12", "11" "10" "0" "00011" "0000" "0010101" "0000"},
        // letter A is not: 5 bits 31, 10 bits number, 5 bits letter
        {"903A12", "11" "10" "0" "11111" "0000000011" "00000" "0010101" "0000"},
        // a letter among the first four characters after the prefix: alphanumeric mode (0)
        {"903BA1", "11" "0" "0" "00011" "0000" "100000" "00110"},
        // more upper-case letters than digits: upper-case mode (11), 5 bits a letter, 6 bits a digit
        // and at the end of the data five 1 bits leave it, then the numeric end latch
        {"90BAB1", "11" "11" "0" "00000" "0000" "00000" "00001" "110101" "11111" "0000"},
    };
    for (const auto& c : cases) {
        const std::string bits = compacted(c.text, kComposite4);
        const std::string expected = c.bits;
        EXPECT_EQ(bits.substr(0, expected.size()), expected) << c.text;
        EXPECT_EQ(bits.substr(expected.size()), pad(78 - static_cast<int>(expected.size()))) << c.text;
    }
}

TEST(GS1BitFieldTest, CompositeGeneralMethodAndSizeChoice) {
    int size = -1;
    // method 0, pairs 12 34 56, numeric end latch 0000, pad to 78
    const std::string bits = compacted("123456", kComposite4, &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(bits.substr(0, 26), "0" "0010101" "0101101" "1000101" "0000");
    // 197 bits is the largest CC-A, 198 bits needs the first CC-B.
    EXPECT_EQ(freeBits(197, kComposite4, &size), 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(freeBits(198, kComposite4, &size), 10);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(freeBits(1185, kComposite4), -1);
}

TEST(GS1BitFieldTest, NumericModeEndsWithShortDigitWhenFourToSixBitsAreFree) {
    // 31 bits used: 5 free in 3 characters, so the 1 is 4 bits (digit + 1) and one 0.
    EXPECT_EQ(compacted("1", kExpanded, nullptr, std::string(31, '1')), "0010" "0");
    // 27 bits used: 9 free: the digit with FNC1 (7 bits, 11×1 + 10 + 8… = 29) and 2 zeros.
    EXPECT_EQ(compacted("1", kExpanded, nullptr, std::string(27, '1')), "0011101" "00");
}

TEST(GS1BitFieldTest, AlphanumericModeLatchesToNumericForSixDigitsOrDigitsToTheEnd) {
    int characters = 0;
    // A, then six digits: latch 000 and three pairs; 2 bits of the numeric latch fit.
    EXPECT_EQ(compacted("A123456", kExpanded, &characters), "0000" "100000" "000" "0010101" "0101101" "1000101" "00");
    EXPECT_EQ(characters, 3);
    // Five digits followed by a letter stay in alphanumeric mode.
    EXPECT_EQ(compacted("A12345B", kExpanded, &characters),
              "0000" "100000" "00110" "00111" "01000" "01001" "01010" "100001" "00100" "00");
    EXPECT_EQ(characters, 4);
    // Four digits running to the end latch too.
    EXPECT_EQ(compacted("A1234", kExpanded).substr(0, 13), "0000" "100000" "000");
}

TEST(GS1BitFieldTest, ISOModeCharactersAndLatches) {
    // a: numeric→alpha 0000, alpha→ISO 00100, 7 bits 90; then "!" 8 bits 232.
    EXPECT_EQ(compacted("a!", kExpanded).substr(0, 24), "0000" "00100" "1011010" "11101000");
    // After lower case, ten alphanumeric characters of which four digits run on
    // from the current one latch to numeric.
    EXPECT_EQ(compacted("a1234ABCDEF", kExpanded).substr(0, 19), "0000" "00100" "1011010" "000");
}

TEST(GS1BitFieldTest, ExpandedSizeRules) {
    int characters = 0;
    EXPECT_EQ(freeBits(10, kExpanded, &characters), 26);
    EXPECT_EQ(characters, 3);
    EXPECT_EQ(freeBits(252, kExpanded, &characters), 0);
    EXPECT_EQ(characters, 21);
    EXPECT_EQ(freeBits(253, kExpanded), -1);
    // Four segments per row: 4 data characters + check = 5 would leave one alone.
    const CompactionTarget stacked{CompactionKind::Expanded, 4, {}};
    EXPECT_EQ(freeBits(40, stacked, &characters), 20);
    EXPECT_EQ(characters, 5);
}

TEST(GS1BitFieldTest, CharacterCheckFromTheFirstCharacter) {
    EXPECT_EQ(findIllegalCharacter("01$2"), 2u);
    EXPECT_EQ(findIllegalCharacter("$12"), 0u);
    EXPECT_FALSE(findIllegalCharacter("AZaz09#^*,-./ !\"%&'()+:;<=>?_").has_value());
    EXPECT_TRUE(findIllegalCharacter("\xC3\xA9").has_value());
}

TEST(GS1BitFieldTest, BitWriterRefusesWritesBeyondItsLimit) {
    BitString bits(8);
    EXPECT_TRUE(bits.putBits(8, 0xA5));
    EXPECT_FALSE(bits.overflowed());
    EXPECT_FALSE(bits.putBits(1, 1));
    EXPECT_FALSE(bits.putBits(17, 1));
    EXPECT_EQ(bits.text(), "10100101");
    EXPECT_TRUE(bits.overflowed());
}

}  // namespace
