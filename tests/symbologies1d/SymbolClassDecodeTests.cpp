// The Interleaved 2 of 5 family (at least 6 digits) and Code 93 drawn as the
// barcode object draws them, rasterised at 300 dpi and read back by zxing-cpp
// and zbar: digits and check digits must come back exactly.

#include "SymbolDecoding.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

GreyImage renderAnyGrey(const TBarInfo& record, double dpi = 300) {
    PlainBarcodeHost host;
    GreyImage image;
    auto context = renderSymbolImage(record, &host, dpi);
    if (!context) return image;
    image.width = context->pixelWidth();
    image.height = context->pixelHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    const unsigned char* data = context->pixels();
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * context->stride());
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    return image;
}

struct DecodeCase {
    int type;
    std::string data;
    std::string expected;
    int checkSymb = 1;
    int bearers = 0;
    double widthAdjust = -2;  // thousandths of an inch; a new barcode's adjustment
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << "type " << c.type << " data \"" << c.data << "\""; }

// type, data, decoded text, check digit, bearers, width adjustment
const DecodeCase kCases[] = {
    {kInterleaved2of5, "1234567", "12345670"},   // 7×3 + 6 + 5×3 + 4 + 3×3 + 2 + 1×3 = 60
    {kInterleaved2of5, "1234567", "01234567", 0},
    {kInterleaved2of5, "123456", "123456", 0},
    {kInterleaved2of5, "98765432109876", "98765432109876", 0},
    {kInterleaved2of5, "1234567", "12345670", 1, 1},  // in its bearer box
    {kInterleaved2of5Check, "123456789", "1234567897"},
    {kInterleaved2of5Check, "000000000", "0000000000"},
    {kIdentcode, "12345678901", "123456789016"},
    {kLeitcode, "1234567890123", "12345678901236"},
    {kITF14Bearer, "1234567890123", "12345678901231"},
    {kITF14, "1234567890123", "12345678901231"},
    {kITF14, "0001234560001", "00012345600012"},
    {kCode93, "CODE93", "CODE93"},
    {kCode93, "CODE93", "CODE93", 1, 0, 0},
    {kCode93, "code93", "CODE93", 1, 0, 0},
    {kCode93, "TEST 93 $/+%-.", "TEST 93 $/+%-.", 1, 0, 0},
    {kCode93, "TEST 93 $/+%-.", "TEST 93 $/+%-."},
    {kCode93, "A", "A", 1, 0, 0},
    {kCode93, "CODE93", "CODE93", 0, 0, 0},
};

class SymbolClassDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SymbolClassDecodeTest, DecodersReadTheDataBack) {
    const DecodeCase& c = GetParam();
    TBarInfo record = defaultBarcodeRecord(c.type, c.data);
    record.CheckSymb = static_cast<std::uint8_t>(c.checkSymb);
    record.bearers = static_cast<std::uint8_t>(c.bearers);
    record.widthAdjust = c.widthAdjust;
    PlainBarcodeHost host;
    ASSERT_TRUE(symbolDataIsValid(record, &host));
    const GreyImage image = renderAnyGrey(record);
    ASSERT_GT(image.width, 0);
    // zxing-cpp needs Code 93's check characters C and K. Code 93 takes the
    // width adjustment once per module of a bar (a 4-module bar loses four
    // times the adjustment), which zxing-cpp does not read at the −2 mil of a
    // new barcode; zbar does.
    if (c.type != kCode93 || (c.checkSymb && c.widthAdjust == 0)) {
        EXPECT_EQ(decodeWithZXing(image).text, c.expected) << "zxing-cpp";
    }
    const auto symbols = decodeWithZBar(image);
    if (c.type == kCode93 && !c.checkSymb) {
        EXPECT_TRUE(symbols.empty()) << "zbar checks C and K: a symbol without them is not read";
        return;
    }
    ASSERT_EQ(symbols.size(), 1u) << "zbar";
    EXPECT_EQ(symbols[0].text, c.expected) << "zbar";
}

std::string caseName(const ::testing::TestParamInfo<DecodeCase>& info) {
    return std::string(barTypeInfo(info.param.type).key) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(TwoOfFiveAndCode93, SymbolClassDecodeTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
