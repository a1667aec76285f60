// GS1 element strings: the AI tables, the check with its messages, and the
// encoder input of GS1 Data Matrix and GS1 QR Code, read back by zxing-cpp and
// libdmtx with the GS1 symbology identifier and the group separators where GS1
// puts them.

// TwoDJudge.h first: it asks zxing-cpp for UTF-8 texts.
#include "TwoDJudge.h"
#include "DataMatrixJudge.h"

#include "barcodeengine/AppIdentifier.h"
#include "symbologies2d/CDataMatrix.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/GS1Datamatrix.h"
#include "symbologies2d/MatrixGenerator.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// 0x1D ends an element inside the data and also leads the QR Code string. The Data Matrix string
// is led by 0xE8 instead, the codeword of FNC1 in that symbology.
const std::string GS = "\x1D";
const std::string FNC1 = "\xE8";

// The counts and the first and last entries pin both tables. The fixed entry tested here answers
// min() with 0, and the variable one answers length() with 0 and keeps its limits in min() and
// max(), so code that reads an entry has to know which table it came from.
TEST(AppIdentifierTest, TablesHoldTheirEntriesInOrder) {
    const auto fixed = AppIdentifier::fixedLengthAiAray();
    const auto variable = AppIdentifier::variableLengthAiAray();
    ASSERT_EQ(fixed.size(), 89u);
    ASSERT_EQ(variable.size(), 56u);
    EXPECT_EQ(fixed.front().ai, "00");
    EXPECT_EQ(fixed.front().length(), 18);
    EXPECT_EQ(fixed.front().min(), 0);
    EXPECT_EQ(fixed.back().ai, "8111");
    EXPECT_EQ(fixed.back().length(), 4);
    EXPECT_EQ(variable.front().ai, "10");
    EXPECT_EQ(variable.front().min(), 1);
    EXPECT_EQ(variable.front().max(), 20);
    EXPECT_EQ(variable.front().length(), 0);
    EXPECT_EQ(variable.back().ai, "9y");
    int wildcards = 0;
    // A trailing y stands for one final digit, so a single entry such as 310y covers 3103 and
    // 3109.
    for (const auto& entry : fixed) wildcards += entry.ai.back() == 'y';
    EXPECT_EQ(wildcards, 52);

    // Every call builds new lists: a changed copy leaves the next one alone.
    auto copy = AppIdentifier::fixedLengthAiAray();
    copy[0].setLength(3);
    copy[0].ai = "99";
    EXPECT_EQ(AppIdentifier::fixedLengthAiAray()[0].length(), 18);
    EXPECT_EQ(AppIdentifier::fixedLengthAiAray()[0].ai, "00");
}

TEST(AppIdentifierTest, LookupsMatchTheFinalWildcardAndTakeTheFirstEntry) {
    struct Case {
        std::string ai;
        std::int64_t length;                     // findAiLength
        std::pair<std::int64_t, std::int64_t> range;  // findAiRange
    };
    // -1 means no fixed length and {0, 0} no variable range; an identifier with both, such as 89
    // or 310, matches neither table. The wildcard takes exactly one character: 3103 matches 310y,
    // while 310 is too short and 31030 too long. The last variable entry, 9y, would match 90 as
    // well, but 90 gets {1, 30} and not {1, 90} because its own entry is found first.
    const Case cases[] = {
        {"00", 18, {0, 0}},   {"01", 14, {0, 0}},    {"3103", 6, {0, 0}},   {"3109", 6, {0, 0}},
        {"310", -1, {0, 0}},  {"31030", -1, {0, 0}}, {"3170", -1, {0, 0}},  {"3690", 6, {0, 0}},
        {"3940", 4, {0, 0}},  {"3944", -1, {0, 0}},  {"8111", 4, {0, 0}},   {"10", -1, {1, 20}},
        {"235", -1, {1, 19}}, {"23", -1, {0, 0}},    {"3922", -1, {1, 15}}, {"3932", -1, {3, 18}},
        {"90", -1, {1, 30}},  {"95", -1, {1, 90}},   {"99", -1, {1, 90}},   {"8200", -1, {1, 70}},
        {"89", -1, {0, 0}},   {"7036", -1, {3, 30}}, {"", -1, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GS1Datamatrix::findAiLength(c.ai), c.length) << c.ai;
        EXPECT_EQ(GS1Datamatrix::findAiRange(c.ai), c.range) << c.ai;
    }
}

TEST(AppIdentifierTest, PredefinedLengthPrefixes) {
    // GS1 ties the predefined length to the first two digits, so 3103 goes by 31 and 417 by 41. A
    // true for one of these would put a GS where a reader expects the next identifier.
    for (const char* ai : {"00", "01", "02", "03", "04", "11", "17", "20", "3103", "3692", "410", "417"})
        EXPECT_FALSE(AppIdentifier::needsSeparatorAfter(ai)) << ai;
    // Fixed length in the table, yet no predefined length for a reader.
    for (const char* ai : {"05", "10", "21", "30", "37", "3922", "3940", "402", "422", "7003", "8005", "8006", "89", "9"})
        EXPECT_TRUE(AppIdentifier::needsSeparatorAfter(ai)) << ai;
}

// One row serves both GS1 classes, since their strings differ in the leading byte alone. That is
// why data leaves this byte out.
struct CheckCase {
    std::string text;
    std::optional<std::string> error;  // nothing: valid
    std::string data;                  // getDataString without its leading byte (valid strings)
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failing row would be reported as a dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

const std::string k14 = "12345678901231";
// One character more than the 20 that AI 10 allows.
const std::string k21(21, 'A');

// Identifiers are checked through the whole text before data lengths: the row with k21 followed by
// (1)x reports the identifier '1', not the long lot. An identifier of valid form that is in no
// table, such as 89, passes without a length check and is followed by a GS. For 7010, at most 2
// units, the emoji alone counts 2 and passes; with an "a" it counts 3 and fails. The NUL row gives
// its length, 13, because the literal would otherwise end at the NUL.
const CheckCase kCheckCases[] = {
    // One fixed-length element: no GS behind the last element.
    {"(01)" + k14, std::nullopt, "01" + k14},
    {"(01)1234567890123", "Data length for AI '01' should be 14", ""},
    // 310y: fixed, no GS between it and the next element.
    {"(3103)123456(10)AB", std::nullopt, "3103123456" "10AB"},
    {"(3103)12345", "Data length for AI '3103' should be 6", ""},
    {"(10)", "Data length for AI '10' should be from 1 to 20", ""},
    {"(95)" + std::string(91, 'x'), "Data length for AI '95' should be from 1 to 90", ""},
    {"(90)" + std::string(31, 'x'), "Data length for AI '90' should be from 1 to 30", ""},
    {"(95)" + std::string(90, 'x'), std::nullopt, "95" + std::string(90, 'x')},
    {"(8008)12345678(10)A", std::nullopt, "800812345678" + GS + "10A"},
    {"(89)XYZ(10)A", std::nullopt, "89XYZ" + GS + "10A"},
    {"(1)23", "Application Identifier '1' not valid", ""},
    {"01)123", "Incorrect Data, Application Identifier in round brackets required.", ""},
    {"(01(10)12", "Incorrect Data", ""},
    {"(10)12)", "Incorrect Data", ""},
    {"((01)12)", "Incorrect Data, no close bracket", ""},
    {"(10)AB(10)" + k21, "Data length for AI '10' should be from 1 to 20", ""},
    {"(10)AB(10)CD(21)XYZ", std::nullopt, "10AB" + GS + "10CD" + GS + "21XYZ"},
    {"(10)" + k21 + "(1)x", "Application Identifier '1' not valid", ""},
    {"(01)" + k14 + "(17)260101(10)AB12", std::nullopt, "01" + k14 + "17260101" "10AB12"},
    {"", "Empty barcode data", ""},
    {"\xFF(01)" + k14, "Empty barcode data", ""},
    // Lengths in UTF-16 units; non-ASCII data passes as UTF-8 bytes.
    {"(10)Gr\xC3\xB6\xC3\x9F" "e", std::nullopt, "10Gr\xC3\xB6\xC3\x9F" "e"},
    {"(7010)\xC3\xA4\xC3\xA4", std::nullopt, "7010\xC3\xA4\xC3\xA4"},
    {"(7010)\xF0\x9F\x98\x80", std::nullopt, "7010\xF0\x9F\x98\x80"},
    {"(7010)\xF0\x9F\x98\x80" "a", "Data length for AI '7010' should be from 1 to 2", ""},
    // Malformed identifiers: not two to four digits.
    {"(ABC)12", "Application Identifier 'ABC' not valid", ""},
    {"(12345)1", "Application Identifier '12345' not valid", ""},
    {"()12", "Application Identifier '' not valid", ""},
    {"(01)" + k14 + "(1x)2", "Application Identifier '1x' not valid", ""},
    // A second ")" in one element would drop the text between them.
    {"(10)AB)CD(21", "Incorrect Data", ""},
    // A GS after every element without a predefined length, even a fixed one.
    {"(7003)0123456789(10)AB", std::nullopt, "70030123456789" + GS + "10AB"},
    {"(402)12345678901234567(21)A", std::nullopt, "40212345678901234567" + GS + "21A"},
    {"(00)123456789012345675(01)" + k14, std::nullopt, "00123456789012345675" "01" + k14},
    {"(3922)1500(10)AB", std::nullopt, "39221500" + GS + "10AB"},
    // A NUL ends the text.
    {std::string("(10)AB\0(21)CD", 13), std::nullopt, "10AB"},
};

class GS1CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GS1CheckTest, MessageOrEncoderInput) {
    const CheckCase& c = GetParam();
    // The constructor already runs the check, so errorReason() can be asked at once.
    const GS1Datamatrix dm(c.text);
    const GS1QRCode qr(c.text);
    EXPECT_EQ(dm.errorReason(), c.error);
    EXPECT_EQ(qr.errorReason(), c.error);
    // Rows with an error carry an empty data string, which is not an expected value.
    if (c.error) return;
    EXPECT_EQ(dm.getDataString(), FNC1 + c.data);
    EXPECT_EQ(qr.getDataString(), GS + c.data);
}

// The parameterized tests run under the name ElementStrings/GS1CheckTest. The plain tests below
// that use GS1CheckTest therefore form a suite of their own and do not clash with this fixture.
INSTANTIATE_TEST_SUITE_P(ElementStrings, GS1CheckTest, ::testing::ValuesIn(kCheckCases));

TEST(GS1CheckTest, ListsHoldEveryElementInOrder) {
    const GS1Datamatrix gs1("(01)" + k14 + "(10)AB12(21)X");
    ASSERT_FALSE(gs1.errorReason());
    // aiIdents(), aiData() and elements() run in parallel: index i means the same element in each
    // of them.
    EXPECT_EQ(gs1.aiIdents(), (std::vector<std::string>{"01", "10", "21"}));
    EXPECT_EQ(gs1.aiData(), (std::vector<std::string>{k14, "AB12", "X"}));
    ASSERT_EQ(gs1.elements().size(), 3u);
    EXPECT_EQ(gs1.elements()[1].identifier, "10");
    EXPECT_EQ(gs1.elements()[1].data, "AB12");
    // The separator is the caller's choice. 01 has a predefined length and gets none, 10 gets the
    // '#', and 21 gets none because it is last.
    EXPECT_EQ(GS1Datamatrix::joinElements(gs1.elements(), '#'), "01" + k14 + "10AB12#21X");
}

TEST(GS1CheckTest, ARepeatedCheckStartsAfresh) {
    GS1Datamatrix gs1("(10)A(21)B");
    gs1.setErrorReason(std::nullopt);
    // The constructor has already filled the lists with 10 and 21. They must be rebuilt here, not
    // appended to, or the old identifiers would be encoded along with 01.
    gs1.isValid("(01)" + k14);
    EXPECT_FALSE(gs1.errorReason());
    EXPECT_EQ(gs1.aiIdents(), (std::vector<std::string>{"01"}));
}

// --- read back by independent readers

const char* const kSymbolStrings[] = {
    "(01)09501101530003(17)260101(10)AB12",
    "(10)ABC(21)XYZ",
    "(8008)12345678(7003)0123456789(91)free text",
    "(00)123456789012345675",
    "(3922)1500(10)AB(410)1234567890128(21)Q",
};

// A reader reports the leading FNC1 through the symbology identifier and not as a byte, so the
// expected text has no leading byte. For the last string it is 39221500, GS, 10AB, GS,
// 4101234567890128, 21Q: nothing separates 410 from 21. GS1QRCode objects are passed here too, so
// they must stay convertible to GS1Datamatrix.
std::string expectedReading(const GS1Datamatrix& gs1) { return GS1Datamatrix::joinElements(gs1.elements(), '\x1D'); }

TEST(GS1SymbolTest, DataMatrixReadsBackAsGS1) {
    for (const char* text : kSymbolStrings) {
        SCOPED_TRACE(text);
        const GS1Datamatrix gs1(text);
        ASSERT_FALSE(gs1.errorReason());
        CDataMatrix dm;
        // The string is handed over as a C string. That loses nothing, because the check ends the
        // text at a NUL.
        ASSERT_EQ(dm.setData(gs1.getDataString().c_str(), true), CDataMatrix::Encoded);
        const DataMatrixPicture picture = pictureOf(dm);
        const auto reading = readWithZXing(picture);
        ASSERT_TRUE(reading);
        // ]d2 is the identifier of a Data Matrix symbol that starts with FNC1; a plain one would
        // read as ]d1.
        EXPECT_EQ(reading->symbologyIdentifier, "]d2");
        EXPECT_EQ(reading->bytes, expectedReading(gs1));
        const auto dmtx = readWithDmtx(picture);
        ASSERT_TRUE(dmtx);
        EXPECT_EQ(dmtx->bytes, expectedReading(gs1));
    }
}

TEST(GS1SymbolTest, QRCodeReadsBackAsGS1) {
    for (const char* text : kSymbolStrings) {
        SCOPED_TRACE(text);
        const GS1QRCode gs1(text);
        ASSERT_FALSE(gs1.errorReason());
        CIQRCode code;
        // The QR Code path takes the element list, not getDataString(), so the separators are
        // placed by the generator and this test covers that second route.
        code.initWithGS1Elements(gs1.elements());
        const auto grid = code.qrCodeImageWithData();
        ASSERT_TRUE(grid);
        const auto decoded = decodeGrid(*grid, ZXing::BarcodeFormat::QRCode);
        ASSERT_TRUE(decoded);
        // ]Q3 tells that FNC1 is in first position; without it the same bytes would read as ]Q1.
        EXPECT_EQ(decoded->symbologyIdentifier, "]Q3");
        EXPECT_EQ(decoded->bytes, expectedReading(gs1));
    }
}

}  // namespace
