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
    {kCode39, "A", "AA", ""},
    {kCode39, "CODE39", "CODE39W", ""},
    {kCode39, "code39", "CODE39W", ""},
    {kCode39, "HELLO WORLD-$%./+", "HELLO WORLD-$%./+E", ""},
    {kCode39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $6", ""},
    {kCode39, "CODE39", "CODE39", "", 0},
    // Code 39 with a modulo-10 check digit
    {kCode39Mod10, "1234", "12346", ""},
    {kCode39Mod10, "0", "00", ""},
    {kCode39Mod10, "9876543210", "98765432107", ""},
    // Code 39 Full ASCII (zbar reads the raw Code 39 characters)
    {kCode39FullASCII, "Ab1", "Ab1K", "A+B1K"},
    {kCode39FullASCII, "a b", "a bC", "+A +BC"},
    {kCode39FullASCII, "x@y.z", "x@y.zY", "+X%V+Y.+ZY"},
    // PZN: the minus and the check digit are part of the Code 39 data
    {kPZN, "123456", "-1234562", ""},
    {kPZN, "1234567", "-12345678", ""},
    // Code 32: the bars carry the number in base 32
    {kCode32, "12345678", "3PRM8N", ""},
    {kCode32, "1234567", "0CSSBD", ""},
    // Codabar, start and stop "A" without settings
    {kCodabar, "12345", "A123455A", ""},
    {kCodabar, "0000", "A0000-A", ""},
    {kCodabar, "$-:/.+", "A$-:/.+2A", ""},
    {kCodabar, "0123456789", "A01234567893A", ""},
    {kCodabar, "0123456789", "A0123456789A", "", 0},
    // Code 128 B, A and C (decoders check the check character themselves)
    {kCode128B, "AB", "AB", ""},
    {kCode128B, "Hello, World!", "Hello, World!", ""},
    {kCode128B, "The quick brown fox jumps over the lazy dog 0123456789", "The quick brown fox jumps over the lazy dog 0123456789", ""},
    {kCode128A, "AB", "AB", ""},
    {kCode128A, "HELLO 123", "HELLO 123", ""},
    {kCode128A, "ab", "\x01\x02", ""},
    {kCode128C, "123", "0123", ""},
    {kCode128C, "12345678", "12345678", ""},
    {kCode128C, "0", "00", ""},
    // UPC-A: the check digit is computed and replaces a typed one
    {kUPCA, "03600029145", "036000291452", ""},
    {kUPCA, "01234567890", "012345678905", ""},
    {kUPCA, "036000291459", "036000291452", ""},
    {kUPCA, "0360002914512", "036000291452 12", ""},
    {kUPCA, "0360002914552495", "036000291452 52495", ""},
    {kUPCA, "03600029145212", "036000291452 12", ""},
    // UPC-E
    {kUPCE, "123456", "01234565", ""},
    {kUPCE, "654321", "06543217", ""},
    {kUPCE, "12345612", "01234565 12", ""},
    {kUPCE, "12345652495", "01234565 52495", ""},
    // EAN-13: the add-on keeps every digit whether the check digit was typed or not
    {kEAN13, "590123412345", "5901234123457", ""},
    {kEAN13, "", "000000000000", ""},  // an EAN-13 with leading 0 is read as the UPC-A it equals
    {kEAN13, "4006381333931", "4006381333931", ""},
    {kEAN13, "59012341234512", "5901234123457 12", ""},
    {kEAN13, "590123412345712", "5901234123457 12", ""},
    {kEAN13, "59012341234552495", "5901234123457 52495", ""},
    {kEAN13, "590123412345752495", "5901234123457 52495", ""},
    // EAN-8
    {kEAN8, "9638507", "96385074", ""},
    {kEAN8, "1234567", "12345670", ""},
    {kEAN8, "963850712", "96385074 12", ""},
    {kEAN8, "963850752495", "96385074 52495", ""},
    // Bookland codes
    {kISBN, "030640615", "9780306406157", ""},
    {kISBN, "0306406152", "9780306406157", ""},
    {kISBN, "030640615", "9790306406156", "", 1, 0, 2},
    {kISBN, "03064061551", "9780306406157 51", ""},
    {kISSN, "0317847", "9770317847001", ""},
    {kISSN, "031784712", "9770317847124", ""},
    {kISBNPrefixText, "030640615", "9780306406157", ""},
    {kISMN, "34524680", "9790345246805", ""},
    {kISBNBothTexts, "030640615", "9780306406157", ""},
    {kISBNBothTexts, "03064061552495", "9780306406157 52495", ""},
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
