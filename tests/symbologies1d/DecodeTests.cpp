// Every type of the Code 39 family, Codabar, Code 128 A/B/C and EAN/UPC with
// its bookland codes is drawn through the engine, rasterised at 300 dpi and
// read back by zxing-cpp and by zbar: data, check characters and add-ons must
// come back exactly.

#include "SymbolDecoding.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/LinearDispatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct DecodeCase {
    int type;
    std::string data;
    std::string expected;       // zxing-cpp's text: add-ons follow the main symbol after a blank
    std::string zbarExpected;   // empty: the zxing text, an EAN/UPC add-on joined on (zbar reads one composite)
    int checkSymb = 1;
    int flags = 0;
    int attachment = 1;
};

std::string zbarText(const DecodeCase& c) {
    if (!c.zbarExpected.empty()) return c.zbarExpected;
    std::string s = c.expected;
    const bool eanFamily = (c.type >= 9 && c.type <= 14) || c.type == 21 || c.type == 28 || c.type == 44;
    if (const auto blank = s.find(' '); eanFamily && blank != std::string::npos) s.erase(blank, 1);
    return s;
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << "type " << c.type << " data \"" << c.data << "\""; }

// type, data, zxing text, zbar text, check character, flags, attachment
const DecodeCase kCases[] = {
    // Code 39 (modulo-43 check character always shown)
    {7, "A", "AA", ""},
    {7, "CODE39", "CODE39W", ""},
    {7, "code39", "CODE39W", ""},
    {7, "HELLO WORLD-$%./+", "HELLO WORLD-$%./+E", ""},
    {7, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $6", ""},
    {7, "CODE39", "CODE39", "", 0},
    // Code 39 with a modulo-10 check digit
    {39, "1234", "12346", ""},
    {39, "0", "00", ""},
    {39, "9876543210", "98765432107", ""},
    // Code 39 Full ASCII (zbar reads the raw Code 39 characters)
    {40, "Ab1", "Ab1K", "A+B1K"},
    {40, "a b", "a bC", "+A +BC"},
    {40, "x@y.z", "x@y.zY", "+X%V+Y.+ZY"},
    // PZN: the minus and the check digit are part of the Code 39 data
    {46, "123456", "-1234562", ""},
    {46, "1234567", "-12345678", ""},
    // Code 32: the bars carry the number in base 32
    {52, "12345678", "3PRM8N", ""},
    {52, "1234567", "0CSSBD", ""},
    // Codabar, start and stop "A" without settings
    {15, "12345", "A123455A", ""},
    {15, "0000", "A0000-A", ""},
    {15, "$-:/.+", "A$-:/.+2A", ""},
    {15, "0123456789", "A01234567893A", ""},
    {15, "0123456789", "A0123456789A", "", 0},
    // Code 128 B, A and C (decoders check the check character themselves)
    {8, "AB", "AB", ""},
    {8, "Hello, World!", "Hello, World!", ""},
    {8, "The quick brown fox jumps over the lazy dog 0123456789", "The quick brown fox jumps over the lazy dog 0123456789", ""},
    {26, "AB", "AB", ""},
    {26, "HELLO 123", "HELLO 123", ""},
    {26, "ab", "\x01\x02", ""},
    {27, "123", "0123", ""},
    {27, "12345678", "12345678", ""},
    {27, "0", "00", ""},
    // UPC-A: the check digit is computed and replaces a typed one
    {9, "03600029145", "036000291452", ""},
    {9, "01234567890", "012345678905", ""},
    {9, "036000291459", "036000291452", ""},
    {9, "0360002914512", "036000291452 12", ""},
    {9, "0360002914552495", "036000291452 52495", ""},
    {9, "03600029145212", "036000291452 12", ""},
    // UPC-E
    {10, "123456", "01234565", ""},
    {10, "654321", "06543217", ""},
    {10, "12345612", "01234565 12", ""},
    {10, "12345652495", "01234565 52495", ""},
    // EAN-13: the add-on keeps every digit whether the check digit was typed or not
    {11, "590123412345", "5901234123457", ""},
    {11, "", "000000000000", ""},  // an EAN-13 with leading 0 is read as the UPC-A it equals
    {11, "4006381333931", "4006381333931", ""},
    {11, "59012341234512", "5901234123457 12", ""},
    {11, "590123412345712", "5901234123457 12", ""},
    {11, "59012341234552495", "5901234123457 52495", ""},
    {11, "590123412345752495", "5901234123457 52495", ""},
    // EAN-8
    {12, "9638507", "96385074", ""},
    {12, "1234567", "12345670", ""},
    {12, "963850712", "96385074 12", ""},
    {12, "963850752495", "96385074 52495", ""},
    // Bookland codes
    {13, "030640615", "9780306406157", ""},
    {13, "0306406152", "9780306406157", ""},
    {13, "030640615", "9790306406156", "", 1, 0, 2},
    {13, "03064061551", "9780306406157 51", ""},
    {14, "0317847", "9770317847001", ""},
    {14, "031784712", "9770317847124", ""},
    {21, "030640615", "9780306406157", ""},
    {28, "34524680", "9790345246805", ""},
    {44, "030640615", "9780306406157", ""},
    {44, "03064061552495", "9780306406157 52495", ""},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodersReadTheDataBack) {
    const DecodeCase& c = GetParam();
    TBarInfo record = defaultBarcodeRecord(c.type, c.data);
    record.CheckSymb = static_cast<std::uint8_t>(c.checkSymb);
    record.flags = static_cast<std::uint8_t>(c.flags);
    record.attachment = static_cast<std::uint8_t>(c.attachment);
    PlainBarcodeHost host;
    ASSERT_TRUE(engineDataIsValid(record, &host));
    const GreyImage image = renderGrey(record);
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(decodeWithZXing(image, c.type == 40).text, c.expected) << "zxing-cpp";
    const auto symbols = decodeWithZBar(image);
    ASSERT_EQ(symbols.size(), 1u) << "zbar";
    EXPECT_EQ(symbols[0].text, zbarText(c)) << "zbar";
}

std::string caseName(const ::testing::TestParamInfo<DecodeCase>& info) {
    return std::string(barTypeInfo(info.param.type).key) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(LinearSymbols, DecodeTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace

namespace {

// Narrow and wide modules and both signs of the width adjustment: the bars
// grow by the adjustment and the spaces shrink by it, and the symbols still read.
TEST(DecodeWidths, WidthAdjustmentKeepsSymbolsReadable) {
    struct Case {
        int type;
        const char* data;
        const char* expected;
    };
    const Case symbols[] = {{kEAN13, "590123412345", "5901234123457"},
                            {kCode128B, "Width 42", "Width 42"},
                            {kCode39, "W42", "W42 "},  // 32 + 4 + 2 = 38: the check character is a space
                            {kCodabar, "42", "A420A"}};
    for (double barW : {10.0, 20.0}) {
        for (double adjust : {-2.0, 0.0, 2.0}) {
            for (const Case& c : symbols) {
                TBarInfo record = defaultBarcodeRecord(c.type, c.data);
                record.barW = record.spaceW = barW;
                record.widthAdjust = adjust;
                const GreyImage image = renderGrey(record);
                EXPECT_EQ(decodeWithZXing(image).text, c.expected) << c.type << " barW " << barW << " adjust " << adjust;
                const auto found = decodeWithZBar(image);
                EXPECT_TRUE(found.size() == 1 && found[0].text == c.expected)
                    << c.type << " barW " << barW << " adjust " << adjust;
            }
        }
    }
}

}  // namespace
