// GS1 DataBar encoders: element widths compared module for module with
// zint's DataBar Omnidirectional, Limited and Expanded, and the cases the
// encoders must settle themselves (zero fill, linkage, the Limited range, the
// Expanded encodation methods, "#" as FNC1).

#include "DataBarZint.h"

#include "symbologies2d/GS1BitField.h"
#include "symbologies2d/RSSEncoders.h"

#include <gtest/gtest.h>

#include <string>

using namespace databar_test;

namespace {

// The elements, and the failure text through `error`; a failure is both
// reported (false) and explained.
LinearElements omni(const std::string& data, std::string* error = nullptr) {
    sParams params;
    params.dataStr = data;
    LinearElements out{};
    const bool encoded = rss14Encode(params, out);
    EXPECT_EQ(encoded, params.errorStr.empty()) << data;
    if (error) *error = params.errorStr;
    return out;
}

LinearElements limited(const std::string& data, std::string* error = nullptr) {
    sParams params;
    params.sym = 5;
    params.dataStr = data;
    LinearElements out{};
    const bool encoded = rssLimitedEncode(params, out);
    EXPECT_EQ(encoded, params.errorStr.empty()) << data;
    if (error) *error = params.errorStr;
    return out;
}

TEST(RSSEncoderTest, ElementWidthRoutineSpreadsModules) {
    // The outer group 0 odd part of value 0: 12 modules in 4 elements, widest 8.
    const auto w = elementWidths(0, 12, 4, 8, true);
    EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 12);
    EXPECT_EQ(combinations(10, 3), 120);
    EXPECT_EQ(combinations(17, 6), 12376);
}

TEST(RSSEncoderTest, OmnidirectionalMatchesZint) {
    const char* cases[] = {"1", "0", "2001234567890", "9999999999999", "0950110153000", "1234567890123"};
    for (const char* data : cases) {
        const auto ours = omni(data);
        const ZintRows z = zintRows(BARCODE_DBAR_OMN, data, false);
        ASSERT_TRUE(z.error.empty()) << data << ": " << z.error;
        ASSERT_EQ(z.rows.size(), 1u);
        EXPECT_EQ(withGuards(ours.data(), 42), z.rows[0]) << data;
    }
    // An empty primary part encodes 0, as "0" does; one digit is filled to 13.
    EXPECT_EQ(omni(""), omni("0000000000000"));
    EXPECT_EQ(omni("1"), omni("0000000000001"));
}

TEST(RSSEncoderTest, OmnidirectionalLinkageAddsTenToTheThirteenth) {
    // Thirteen digits with composite data: the value + 10^13; the composite is dropped.
    const auto linked = omni("0950110153000|(21)ABC");
    LinearElements expected{};
    rss14SymbolChars("0950110153000", expected, true);
    EXPECT_EQ(linked, expected);
    EXPECT_NE(linked, omni("0950110153000"));
}

TEST(RSSEncoderTest, OmnidirectionalAndLimitedFailures) {
    std::string error;
    omni("12345678901234", &error);
    EXPECT_EQ(error, "primary data exceeds 13 digits");
    // Letters are refused rather than drawing the digits in front of them.
    omni("12A4", &error);
    EXPECT_EQ(error, "Incorrect Data");
    limited("12A4", &error);
    EXPECT_EQ(error, "Incorrect Data");
    limited("2000000000000", &error);
    EXPECT_EQ(error, "RSS Limited encoding error occurred.");
    limited("1999999999999", &error);
    EXPECT_EQ(error, "");
}

TEST(RSSEncoderTest, LimitedMatchesZint) {
    const char* cases[] = {"1", "0", "1999999999999", "0950110153000", "1234567890123", "0000000183064",
                           "0000001996939"};
    for (const char* data : cases) {
        const auto ours = limited(data);
        const ZintRows z = zintRows(BARCODE_DBAR_LTD, data, false);
        ASSERT_TRUE(z.error.empty()) << data << ": " << z.error;
        // zint adds the trailing light modules of the 2011 edition; the bars agree.
        EXPECT_EQ(trimmed(withGuards(ours.data(), 42)), trimmed(z.rows[0])) << data;
    }
}

struct ExpandedCase {
    const char* ours;   // bracket-free, "#" = FNC1
    const char* zint;   // zint's GS1 form
    const char* method; // the bits after the linkage bit
};

TEST(RSSEncoderTest, ExpandedMatchesZintAndChoosesTheMethod) {
    const ExpandedCase cases[] = {
        {"0198898765432106310301223" "3", "[01]98898765432106[3103]012233", "0100"},
        {"0190012345678908320200123" "4", "[01]90012345678908[3202]001234", "0101"},
        {"0190012345678908320301234" "5", "[01]90012345678908[3203]012345", "0101"},
        {"01900123456789083922795", "[01]90012345678908[3922]795", "01100"},
        {"019001234567890839320401234", "[01]90012345678908[3932]0401234", "01101"},
        {"0198898765432106310304000" "0", "[01]98898765432106[3103]040000", "0111000"},
        {"0198898765432106320201234" "515991231", "[01]98898765432106[3202]012345[15]991231", "0111101"},
        {"0100012345678905" "10ABC123", "[01]00012345678905[10]ABC123", "1"},
        {"0100012345678905" "10ABC123#21xyz", "[01]00012345678905[10]ABC123[21]xyz", "1"},
        {"1012A", "[10]12A", "00"},
        {"21abcdefghijklmnopqrst#91!%&", "[21]abcdefghijklmnopqrst[91]!%&", "00"},
        {"201210ABCDEFGHIJ0123456789", "[20]12[10]ABCDEFGHIJ0123456789", "00"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> elements;
        const ExpandedEncoding encoding = rssExpandedEncode(c.ours, elements, false, 22);
        ASSERT_GT(encoding.characters, 0) << c.ours << " " << encoding.error;
        EXPECT_EQ(encoding.bits.substr(1, std::string(c.method).size()), c.method) << c.ours;
        const ZintRows z = zintRows(BARCODE_DBAR_EXP, c.zint, true);
        ASSERT_TRUE(z.error.empty()) << c.zint << ": " << z.error;
        ASSERT_EQ(z.rows.size(), 1u);
        EXPECT_EQ(trimmed(withGuards(elements.data(), elements.size())), trimmed(z.rows[0])) << c.ours;
    }
}

TEST(RSSEncoderTest, ExpandedMethodDependsOnTheIndicatorDigit) {
    std::vector<std::uint8_t> elements;
    // GTIN beginning with 9 and AI 3103: method 0100; beginning with 0: method 1.
    const ExpandedEncoding nine = rssExpandedEncode("01988987654321063103012233", elements, false, 22);
    ASSERT_GT(nine.characters, 0);
    EXPECT_EQ(nine.bits.substr(1, 4), "0100");
    const ExpandedEncoding zero = rssExpandedEncode("01088987654321073103012233", elements, false, 22);
    ASSERT_GT(zero.characters, 0);
    EXPECT_EQ(zero.bits.substr(1, 1), "1");
}

TEST(RSSEncoderTest, ExpandedSizesAndFailures) {
    std::vector<std::uint8_t> elements;
    // A few bits still give three data characters and the check character.
    EXPECT_EQ(rssExpandedEncode("1012", elements, false, 22).characters, 4);
    EXPECT_EQ(elements.size(), 42u);
    // Four segments per row never leave a row of one character.
    for (int digits = 1; digits < 60; ++digits) {
        const int n = rssExpandedEncode("90" + std::string(digits, '7'), elements, false, 4).characters;
        ASSERT_GT(n, 0) << digits;
        EXPECT_NE(n % 4, 1) << digits;
    }
    // The linkage flag is bit 0.
    const ExpandedEncoding linked = rssExpandedEncode("1012", elements, true, 22);
    ASSERT_GT(linked.characters, 0);
    EXPECT_EQ(linked.bits[0], '1');
    // Too much data: "data error"; even 255 digits stay within the bit buffer.
    const ExpandedEncoding tooLong = rssExpandedEncode("90" + std::string(253, '1'), elements, false, 22);
    EXPECT_EQ(tooLong.characters, 0);
    EXPECT_EQ(tooLong.error, "data error");
    // Illegal characters, the first one included, and a "^" not in front.
    for (const char* bad : {"10A$", "$10A", "10A^B"}) {
        const ExpandedEncoding refused = rssExpandedEncode(bad, elements, false, 22);
        EXPECT_EQ(refused.characters, 0) << bad;
        EXPECT_EQ(refused.error, "GS1 Databar illegal character") << bad;
    }
    EXPECT_GT(rssExpandedEncode("^10AB", elements, false, 22).characters, 0);
    // "#" carries FNC1: without it the element strings run together.
    std::vector<std::uint8_t> with, without;
    rssExpandedEncode("10AB#2112", with, false, 22);
    rssExpandedEncode("10AB2112", without, false, 22);
    EXPECT_NE(with, without);
}

TEST(RSSEncoderTest, GtinCheckDigit) {
    EXPECT_EQ(gtinCheckDigit("0950110153000"), 3);
    EXPECT_EQ(gtinCheckDigit("0000000000000"), 0);
    EXPECT_EQ(gtinCheckDigit("2001234567890"), 9);
}

}  // namespace
