// Code 128 with automatic code sets, GS1-128, SSCC-18 and EAN-14: the code-set
// sequences of the runs and digit-run rules, the GS1 bracket check, the
// 48-character limit, check digits and text groups, the measured width, the
// drawn bars, and symbols read back by zxing-cpp (with the GS1 symbology
// identifier "]C1" and the group separators) and zbar.

#include "SymbolDecoding.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Code128.h"
#include "symbologies1d/Code128Auto.h"
#include "symbologies1d/GS1_128.h"
#include "symbologies1d/LinearDispatch.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

// Must stand before the zxing-cpp header. It makes Result::text() return a UTF-8 std::string,
// which readWithZXing stores directly.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The encoded sequence without its check character, written the way the
// symbol characters are named: "Start C, FNC1, 01, 23, Code B, A".
std::string readable(const Code128AutoEncoding& enc) {
    std::vector<std::string> tokens;
    // Tells how many characters the next data token takes: in set C a symbol character is written
    // as two digits, otherwise as one character.
    bool setC = false;
    const std::string& s = enc.sequence;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        static const std::map<unsigned char, std::string> names{
            {kCode128CodeC, "Code C"},   {kCode128CodeB, "Code B"},   {kCode128CodeA, "Code A"},
            {kCode128FNC1, "FNC1"},      {kCode128StartA, "Start A"}, {kCode128StartB, "Start B"},
            {kCode128StartC, "Start C"},
        };
        // Start, switch and FNC1 bytes are looked up first, so that none of them is taken for data
        // or for half of a digit pair.
        if (auto it = names.find(c); it != names.end()) {
            tokens.push_back(it->second);
            // FNC1 exists in each code set and leaves the current one in force. A start or switch
            // to A or B ends the pairing.
            if (c != kCode128FNC1) setC = c == kCode128CodeC || c == kCode128StartC;
            ++i;
        } else if (setC) {
            tokens.push_back(s.substr(i, 2));
            i += 2;
        } else {
            tokens.push_back(s.substr(i, 1));
            ++i;
        }
    }
    // Removing a token rather than a character is right in set C too, where the check character
    // takes two characters of the sequence.
    if (!tokens.empty()) tokens.pop_back();  // the check character
    std::string out;
    for (const auto& t : tokens) out += (out.empty() ? "" : ", ") + t;
    return out;
}

// These types start with FNC1 and put it between elements where needed. The answer is passed to
// the encoder as its GS1 flag and also picks the symbology identifier a reader should report.
bool gs1Type(int type) { return type == kGS1_128 || type == kSSCC18 || type == kEAN14; }

struct SequenceCase {
    int type;
    std::string data;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the failing case instead
// of dumping the struct's bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << "type " << c.type << " \"" << c.data << '"'; }

// Fourteen digits make seven pairs in set C. It must stay above the tables that use it, since
// globals of one file are initialised in the order of their definition.
const std::string k14 = "12345678901231";

// In the plain Code 128 rows, digits at the start open in set C however few they are, so "1" gives
// Start C, Code B, 1. Later digits switch only from four on: "AB1234" changes to set C, "AB123"
// stays in set B. An odd digit is left to the end of its run: "12345" becomes 12, 34 and then 5 in
// set B. Control characters need set A and lower case needs set B.
const SequenceCase kSequences[] = {
    {kCode128Auto, "1234AB", "Start C, 12, 34, Code B, A, B"},
    {kCode128Auto, "12345AB", "Start C, 12, 34, Code B, 5, A, B"},
    {kCode128Auto, "AB1234", "Start B, A, B, Code C, 12, 34"},
    {kCode128Auto, "AB123", "Start B, A, B, 1, 2, 3"},
    {kCode128Auto, "123", "Start C, 12, Code B, 3"},
    {kCode128Auto, "1", "Start C, Code B, 1"},
    {kCode128Auto, "12", "Start C, 12"},
    {kCode128Auto, "A\tB", "Start A, A, \t, B"},
    {kCode128Auto, "ab\tcd", "Start B, a, b, Code A, \t, Code B, c, d"},
    {kCode128Auto, "AB\x01" "CD", "Start A, A, B, \x01, C, D"},
    {kCode128Auto, "12345", "Start C, 12, 34, Code B, 5"},
    {kCode128Auto, "x123456y", "Start B, x, Code C, 12, 34, 56, Code B, y"},
    {kCode128Auto, "(01)12", "Start B, (, 0, 1, ), 1, 2"},
    // GS1-128: FNC1 after the start; the pairs run on across the brackets.
    {kGS1_128, "(01)" + k14, "Start C, FNC1, 01, 12, 34, 56, 78, 90, 12, 31"},
    {kGS1_128, "(01)" + k14 + "(17)201231(10)AB",
     "Start C, FNC1, 01, 12, 34, 56, 78, 90, 12, 31, 17, 20, 12, 31, Code B, 1, 0, A, B"},
    {kGS1_128, "(10)ABC(21)XYZ", "Start B, FNC1, 1, 0, A, B, C, FNC1, 2, 1, X, Y, Z"},
    {kGS1_128, "(10)12345(21)78", "Start C, FNC1, 10, 12, 34, Code B, 5, FNC1, Code C, 21, 78"},
    {kGS1_128, "(3922)1500(10)AB", "Start C, FNC1, 39, 22, 15, 00, FNC1, Code B, 1, 0, A, B"},
    {kGS1_128, "(01)12", "Start C, FNC1, 01, 12"},
    {kGS1_128, "(01)123", "Start C, FNC1, 01, 12, Code B, 3"},
    // A separator after every element without a predefined length, fixed
    // length in the AI table or not: 7003 and 8005 need one, 11 and 410 do not.
    {kGS1_128, "(7003)0123456789(10)AB", "Start C, FNC1, 70, 03, 01, 23, 45, 67, 89, FNC1, Code B, 1, 0, A, B"},
    {kGS1_128, "(8005)123456(11)201231", "Start C, FNC1, 80, 05, 12, 34, 56, FNC1, 11, 20, 12, 31"},
    {kGS1_128, "(11)201231(410)1234567890128", "Start C, FNC1, 11, 20, 12, 31, 41, 01, 23, 45, 67, 89, 01, 28"},
    // SSCC-18 and EAN-14: check digit and identifier added.
    {kSSCC18, "12345678901234567", "Start C, FNC1, 00, 12, 34, 56, 78, 90, 12, 34, 56, 75"},
    {kEAN14, "0950110153000", "Start C, FNC1, 01, 09, 50, 11, 01, 53, 00, 03"},
};

class Code128SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Checks one table row three ways: the readable sequence, its length-prefixed copy, and the check
// value computed again from the symbol values.
TEST_P(Code128SequenceTest, CodeSetsFollowTheRuns) {
    const SequenceCase& c = GetParam();
    std::string data = c.data;
    // Adds the identifier and the check digit, as the encoder expects a full element string. The
    // result is empty for a wrong length or a non-digit, so rows of these two types must hold
    // exactly 17 or 13 digits to be dereferenced here.
    if (c.type == kSSCC18 || c.type == kEAN14) data = *gs1NumberElementString(c.type, data);
    TBarInfo record = defaultBarcodeRecord(c.type, data);
    ASSERT_TRUE(code128DataIsValid(record));
    const Code128AutoEncoding enc = encodeCode128AutoData(data, gs1Type(c.type));
    ASSERT_TRUE(enc.valid);
    EXPECT_EQ(readable(enc), c.expected);

    // The record form: the same sequence in a length-prefixed string.
    Str255 sequence;
    // The return value counts symbol characters, with start and check included. It can be less
    // than the string's length, because a pair in set C is one value but two characters.
    EXPECT_EQ(encodeCode128Auto(record, sequence), static_cast<int>(enc.values.size()));
    // Byte 0 holds the length and the characters begin at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sequence + 1), sequence[0]), enc.sequence);

    // The check character is the weighted sum of the values before it.
    long sum = enc.values.front();
    // The start value counts once and the value at position k counts k times. The loop stops
    // before the last entry, which is the check value under test.
    for (std::size_t k = 1; k + 1 < enc.values.size(); ++k) sum += static_cast<long>(k) * enc.values[k];
    EXPECT_EQ(enc.values.back(), sum % 103);
}

INSTANTIATE_TEST_SUITE_P(Examples, Code128SequenceTest, ::testing::ValuesIn(kSequences));

TEST(Code128AutoTest, ControlCharactersTakeTheirSetAValues) {
    const Code128AutoEncoding enc = encodeCode128AutoData("A\tB", false);
    ASSERT_TRUE(enc.valid);
    // Start A is 103, "A" is 33, the tab is 9 + 64 = 73 and "B" is 34. The sum is 103 + 33 + 146 +
    // 102 = 384, which leaves 75 modulo 103.
    EXPECT_EQ(enc.values, (std::vector<int>{103, 33, 73, 34, (103 + 33 + 2 * 73 + 3 * 34) % 103}));
    // A check value of 100 to 102 in set C: its first character is ":".
    for (int a = 0; a < 100; ++a) {
        char data[5];
        // Four digits keep the symbol in set C as Start C (105), a and 0. The check value is then
        // (105 + a) modulo 103, which first reaches 100 at a = 98 and is written ":0".
        std::snprintf(data, sizeof data, "%02d00", a);
        const Code128AutoEncoding c = encodeCode128AutoData(data, false);
        if (c.values.back() < 100) continue;
        EXPECT_EQ(c.sequence.substr(c.sequence.size() - 2), std::string(":") + char('0' + c.values.back() - 100));
        return;
    }
    // Reached only if no check value was high enough. Without this the test would pass having
    // compared nothing.
    ADD_FAILURE() << "no check value of 100 or more found";
}

TEST(Code128AutoTest, RunsKeepTheSeparatorsAsTheirFixedFlag) {
    const Code128AutoEncoding enc = encodeCode128AutoData("(10)12345(21)78", true);
    ASSERT_EQ(enc.runs.size(), 3u);
    // Identifier and value join to 1012345, seven digits. Six of them form pairs in this run, and
    // the 5 goes into a run of its own in set B.
    EXPECT_EQ(enc.runs[0].getString(), "101234");
    EXPECT_EQ(enc.runs[0].getType(), kCode128Digit);
    EXPECT_TRUE(enc.runs[0].fixed());
    EXPECT_EQ(enc.runs[1].getString(), "5");
    EXPECT_EQ(enc.runs[1].getType(), kCode128SetBOnly);
    EXPECT_FALSE(enc.runs[1].fixed()) << "the separator follows the digit split off";
    EXPECT_TRUE(enc.runs[2].fixed()) << "the last element has no separator";
    // A default-built run has no type and asks for no separator.
    EXPECT_EQ(typeString().getType(), 0);
    EXPECT_TRUE(typeString().fixed());
}

// Class 1 is the control characters, found only in set A. Class 2 is from the grave accent to 127,
// found only in set B. Class 3 is what both sets share, class 4 the digits, and 0 what Code 128
// lacks. The samples sit at the borders between the classes.
TEST(Code128AutoTest, CharacterClasses) {
    const struct {
        unsigned char c;
        int cls;
    } cases[] = {{'0', 4}, {'9', 4}, {0, 1}, {31, 1}, {' ', 3}, {'/', 3}, {':', 3}, {'_', 3},
                 {'`', 2}, {'a', 2}, {127, 2}, {128, 0}, {255, 0}};
    for (const auto& c : cases) EXPECT_EQ(code128CharClass(c.c), c.cls) << int(c.c);
}

// For GS1-128 the brackets must alternate and an identifier needs more than one digit. One
// character is enough for an element in the middle, as in "(10)1(21)12", but not for the last one,
// so "(01)1" fails. The length an identifier prescribes is not checked here: "(01)12" passes.
TEST(Code128AutoTest, ValidData) {
    const struct {
        int type;
        std::string data;
        bool valid;
    } cases[] = {
        {kCode128Auto, "", false},
        {kCode128Auto, "x", true},
        {kCode128Auto, "caf\xC3\xA9", false},  // no Code 128 character for UTF-8 beyond ASCII
        {kGS1_128, "01)x", false},
        {kGS1_128, "(1)x", false},
        {kGS1_128, "(01)", false},
        {kGS1_128, "(01)1", false},
        {kGS1_128, "(10)12345(21)7", false},
        {kGS1_128, "(1)ab(01)123", false},
        {kGS1_128, "(01)12", true},
        {kGS1_128, "(10)1(21)12", true},
        {kGS1_128, "(10)1)(21(12", false},
        {kGS1_128, "(10)12(21)", false},
        {kGS1_128, "(10)AB\x7F", true},
        {kGS1_128, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code128DataIsValid(defaultBarcodeRecord(c.type, c.data)), c.valid) << c.type << " " << c.data;
        // The empty test must come before back(), which is undefined on an empty string.
        if (c.type == kGS1_128 && !c.data.empty() && static_cast<unsigned char>(c.data.back()) < 128) {
            EXPECT_EQ(gs1BracketsAreValid(c.data), c.valid) << c.data;
        }
    }
    // Positions are zero-based offsets in the string, in ascending order.
    EXPECT_EQ(positionsOfCharacter("(01)2(3)", '('), (std::vector<std::size_t>{0, 5}));
    EXPECT_TRUE(positionsOfCharacter("abc", '(').empty());
}

// The sequence travels in a length-prefixed string: data needing more than
// 255 entries is refused instead of overflowing it.
TEST(Code128AutoTest, LongSequencesAreRefused) {
    EXPECT_TRUE(encodeCode128AutoData(std::string(253, 'a'), false).valid);   // start, 253, check
    EXPECT_FALSE(encodeCode128AutoData(std::string(254, 'a'), false).valid);
    std::string alternating;
    // Each character after the first needs a switch between sets A and B. With start and check
    // that is 1 + 127 + 126 + 1 = 255, the most a length byte can hold.
    for (int i = 0; i < 127; ++i) alternating += i % 2 ? "\x01" : "a";  // 255 entries with the switches
    EXPECT_TRUE(encodeCode128AutoData(alternating, false).valid);
    // The string ended in "a", so this adds a switch and a character and the total becomes 257.
    alternating += "\x01";
    const Code128AutoEncoding enc = encodeCode128AutoData(alternating, false);
    EXPECT_FALSE(enc.valid);
    Str255 sequence;
    // A marker value: the refusal must write length 0 itself, not leave behind what the buffer
    // held before.
    sequence[0] = 99;
    EXPECT_EQ(encodeCode128Auto(defaultBarcodeRecord(kCode128Auto, alternating), sequence), 0);
    EXPECT_EQ(sequence[0], 0);
    EXPECT_FALSE(engineDataIsValid(defaultBarcodeRecord(kCode128Auto, alternating), nullptr));
}

// The count covers the data characters and the separators, without start, leading FNC1 and check.
// In the third row that is 2 + 20 + 1 + 2 + 23 = 48. In set C a pair counts once, so 96 digits
// still fit.
TEST(Code128AutoTest, GS1SymbolsHoldAtMost48Characters) {
    const struct {
        std::string data;
        bool drawn;
    } cases[] = {
        {"(10)" + std::string(46, 'A'), true},   // 1, 0 and 46 letters
        {"(10)" + std::string(47, 'A'), false},
        {"(10)" + std::string(20, 'A') + "(21)" + std::string(23, 'B'), true},  // the separator counts
        {"(10)" + std::string(20, 'A') + "(21)" + std::string(24, 'B'), false},
        {"(90)" + std::string(94, '7'), true},  // 48 digit pairs
        {"(90)" + std::string(96, '7'), false},
    };
    PlainBarcodeHost host;
    for (const auto& c : cases) {
        const TBarInfo record = defaultBarcodeRecord(kGS1_128, c.data);
        // The encoding rules accept each of these rows. Only the engine's own check applies the
        // limit, so the two functions may differ.
        EXPECT_TRUE(code128DataIsValid(record)) << c.data;
        EXPECT_EQ(engineDataIsValid(record, &host), c.drawn) << c.data;
    }
}

TEST(GS1_128Test, CheckDigitsAndElementStrings) {
    // Weights alternate 3 and 1 from the right. Here the digits weighted 3 add up to 41 and the
    // others to 32, so the sum is 123 + 32 = 155, and 5 more reach the next multiple of ten.
    EXPECT_EQ(gs1CheckDigit("12345678901234567"), '5');
    EXPECT_EQ(gs1CheckDigit("0950110153000"), '3');
    // A sum that is already a multiple of ten gives 0, not 10.
    EXPECT_EQ(gs1CheckDigit("0000000000000"), '0');
    EXPECT_EQ(gs1NumberElementString(kSSCC18, "12345678901234567"), "(00)123456789012345675");
    EXPECT_EQ(gs1NumberElementString(kEAN14, "0950110153000"), "(01)09501101530003");
    // One digit short, one too many, a letter in the last place, and nothing at all. A number that
    // already carries its check digit is refused as too long.
    for (const char* bad : {"1234567890123456", "123456789012345678", "1234567890123456A", ""})
        EXPECT_FALSE(gs1NumberElementString(kSSCC18, bad)) << bad;
    for (const char* bad : {"095011015300", "09501101530003", "095011015300x"})
        EXPECT_FALSE(gs1NumberElementString(kEAN14, bad)) << bad;
}

// The fourteen digits are split by the group style: style 1 gives 1-2-5-5-1 and style 4 gives
// 3-5-5-1. Style 0 and a number beyond the known styles leave them unbroken. The prefix flag puts
// "(01)" in front.
TEST(GS1_128Test, EAN14TextGroups) {
    const std::string s = "(01)09501101530003";
    const struct {
        bool prefix;
        long groups;
        std::string text;
    } cases[] = {
        {false, 1, "0 95 01101 53000 3"},  {true, 1, "(01)0 95 01101 53000 3"}, {false, 2, "0 95011 0153000 3"},
        {false, 3, "0 9501101 53000 3"},   {false, 4, "095 01101 53000 3"},      {false, 5, "09 50110153000 3"},
        {false, 0, "09501101530003"},      {true, 6, "(01)09501101530003"},
    };
    for (const auto& c : cases) EXPECT_EQ(ean14HumanReadableText(s, c.prefix, c.groups), c.text) << c.groups;
}

// --- measuring and drawing

class Code128AutoDrawingTest : public ::testing::Test {
protected:
    PlainBarcodeHost host;
};

// A bar is five path elements: a move, three lines and a close. The bound is tested first, so the
// reads after it stay inside the vector.
bool isQuadrilateral(const std::vector<PathElement>& e, std::size_t from) {
    return from + 4 < e.size() + 0 && e[from + 1].type == PathElementType::LineTo &&
           e[from + 3].type == PathElementType::LineTo && e[from + 4].type == PathElementType::ClosePath;
}

// The filled bars, left to right, of a recording whose bar fill holds only
// quadrilaterals; glyph fills go to `glyphBounds`.
std::vector<RectF> drawnBars(const DrawingContext& context, RectF* glyphBounds = nullptr) {
    std::vector<RectF> out;
    for (const auto& op : context.recording()) {
        if (op.kind != RecordedOperation::Kind::Fill) continue;
        const auto& e = op.path.elements();
        // A fill counts as bars only when its elements divide into groups of five that each pass.
        // Anything else is taken for glyphs, and its bounds go to the caller if wanted.
        bool allBars = !e.empty() && e.size() % 5 == 0;
        for (std::size_t i = 0; allBars && i < e.size(); i += 5) allBars = isQuadrilateral(e, i);
        if (!allBars) {
            if (glyphBounds) *glyphBounds = glyphBounds->unionWith(op.path.bounds());
            continue;
        }
        for (std::size_t i = 0; i < e.size(); i += 5) {
            BezierPath bar;
            bar.moveTo(e[i].points[0]);
            for (int k = 1; k < 4; ++k) bar.lineTo(e[i + static_cast<std::size_t>(k)].points[0]);
            out.push_back(bar.bounds());
        }
    }
    // Bars are sorted because callers measure the gap between neighbours and use the first bar as
    // a reference.
    std::sort(out.begin(), out.end(), [](const RectF& a, const RectF& b) { return a.x < b.x; });
    return out;
}

TEST_F(Code128AutoDrawingTest, WidthIsElevenModulesPerCharacterPlusTheStopBar) {
    for (const auto& [type, data] : std::vector<std::pair<int, std::string>>{
             {kCode128Auto, "Hello 12345678"}, {kGS1_128, "(01)" + k14 + "(10)AB"}, {kSSCC18, "12345678901234567"},
             {kEAN14, "0950110153000"}}) {
        TBarInfo record = defaultBarcodeRecord(type, data);
        const Rect r = measureEngineSymbol(record, &host);  // converts the record to points
        std::string encoded = data;
        if (type == kSSCC18 || type == kEAN14) encoded = *gs1NumberElementString(type, data);
        const auto n = static_cast<double>(encodeCode128AutoData(encoded, gs1Type(type)).values.size());
        const double q = BarcodeSettings{}.spaceAroundBarcode * 72;
        // Start, data and check take 11 modules each and the stop with its final bar takes 13,
        // hence 11 x (n + 1) + 2. The EAN-14 number has n = 11 and so 134 modules. Both edges are
        // cut to integers separately, so the expected width must be formed the same way. The
        // module width is in points only because measuring came first.
        EXPECT_EQ(r.right - r.left, static_cast<int>(moduleWidth(record) * (11 * (n + 1) + 2) + q) -
                                        static_cast<int>(-q))
            << type << " " << data;
    }
}

TEST_F(Code128AutoDrawingTest, InvalidDataMeasuresAndDrawsTheErrorText) {
    const struct {
        int type;
        std::string data;
    } cases[] = {{kCode128Auto, ""}, {kGS1_128, "01)12"}, {kGS1_128, "(10)" + std::string(47, 'A')},
                 {kSSCC18, "1234"}, {kEAN14, "12345678901234"}};
    for (const auto& c : cases) {
        TBarInfo record = defaultBarcodeRecord(c.type, c.data);
        auto context = DrawingContext::forRecording();
        drawEngineSymbol(record, &host, *context, {0, 0});
        ASSERT_FALSE(context->recording().empty()) << c.type;
        // The error text must be the last thing drawn, and no fill before it may look like bars.
        EXPECT_EQ(context->recording().back().kind, RecordedOperation::Kind::Text);
        EXPECT_EQ(context->recording().back().text, barcodeErrorText(c.type));
        EXPECT_TRUE(drawnBars(*context).empty());
        if (c.type == kCode128Auto || c.type == kGS1_128) {
            const Rect r = measureEngineSymbol(record, &host);
            const int q = static_cast<int>(BarcodeSettings{}.spaceAroundBarcode * 72);
            // The text has the same quiet space on each side as a symbol would have.
            EXPECT_EQ(r.right - r.left, errorTextWidth(c.type) + 2 * q);
        }
    }
    // The size pass of SSCC-18 and EAN-14 measures a symbol for any data.
    TBarInfo shortNumber = defaultBarcodeRecord(kSSCC18, "1234");
    TBarInfo fullNumber = defaultBarcodeRecord(kSSCC18, "12345678901234567");
    // "1234" is refused when drawn, yet its measured size is still that of a symbol, a narrower
    // one because it has fewer digits.
    EXPECT_LT(measureEngineSymbol(shortNumber, &host).right, measureEngineSymbol(fullNumber, &host).right);
}

TEST_F(Code128AutoDrawingTest, BarsAreTheSymbolCharactersStopAndFinalBar) {
    TBarInfo record = defaultBarcodeRecord(kGS1_128, "(10)12345(21)78");
    auto context = DrawingContext::forRecording();
    drawEngineSymbol(record, &host, *context, {0, 0});
    const std::vector<RectF> bars = drawnBars(*context);
    ASSERT_FALSE(bars.empty());
    TBarInfo converted = record;
    // The conversion is done on a copy, so that module width and gain are in the same units as the
    // recorded bars.
    convertToDrawingUnits(converted, true);
    const double m = moduleWidth(converted), d = moduleGain(converted);
    std::string drawn;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A bar is drawn as its modules plus the gain d, which narrows the gap beside it by d.
        // Adding d to the gap and taking it off the bar gives whole modules again, and rounding
        // absorbs the remaining error.
        if (i) drawn.append(static_cast<std::size_t>(std::lround((bars[i].x - bars[i - 1].maxX() + d) / m)), '0');
        drawn.append(static_cast<std::size_t>(std::lround((bars[i].width - d) / m)), '1');
    }
    const Code128AutoEncoding enc = encodeCode128AutoData("(10)12345(21)78", true);
    // The comparison starts at the first bar, so quiet space plays no part in it.
    EXPECT_EQ(drawn, moduleString(code128Pattern(enc.values)));
}

TEST_F(Code128AutoDrawingTest, TextBelowOrAboveTheBars) {
    for (const long above : {0L, 1L}) {
        BarcodeSettings settings;
        settings.integers["Code_128_HRT_above"] = above;
        auto context = DrawingContext::forRecording();
        drawEngineSymbol(defaultBarcodeRecord(kCode128Auto, "Ab12"), &host, *context, {0, 0}, settings);
        RectF text;
        const std::vector<RectF> bars = drawnBars(*context, &text);
        ASSERT_FALSE(bars.empty());
        ASSERT_GT(text.height, 0);
        // y grows downwards, so text above the bars has its lower edge at or over their top. Half
        // a point of overlap is allowed.
        if (above) EXPECT_LE(text.maxY(), bars.front().y + 0.5);
        else EXPECT_GE(text.y, bars.front().maxY() - 0.5);
    }
}

TEST_F(Code128AutoDrawingTest, EAN14ShowsItsTextGroups) {
    TBarInfo grouped = defaultBarcodeRecord(kEAN14, "0950110153000");
    grouped.sSymbol = 0;
    grouped.itf14TextGroups = 4;
    TBarInfo plain = grouped;
    plain.itf14TextGroups = 0;
    RectF groupedText, plainText;
    auto a = DrawingContext::forRecording();
    drawEngineSymbol(grouped, &host, *a, {0, 0});
    drawnBars(*a, &groupedText);
    auto b = DrawingContext::forRecording();
    drawEngineSymbol(plain, &host, *b, {0, 0});
    drawnBars(*b, &plainText);
    // The same digits with three spaces between the groups.
    EXPECT_GT(groupedText.width, plainText.width + 1);
}

// --- read back by independent decoders

struct Reading {
    std::string text;
    std::string symbologyIdentifier;
};

// If nothing is decoded, both strings stay empty. No expected text is empty, so a failed reading
// shows up as a mismatch.
Reading readWithZXing(const GreyImage& image) {
    Reading out;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
    if (result.isValid()) {
        out.text = result.text();
        out.symbologyIdentifier = result.symbologyIdentifier();
    }
    return out;
}

struct DecodeCase {
    int type;
    std::string data;
    std::string expected;  // the reader's text: GS (29) where a separator FNC1 stands
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << "type " << c.type << " \"" << c.data << '"'; }

// Stands before the table because the table's strings are built from it during initialisation.
const std::string GS = "\x1D";

// Some literals are split in two, as in "\x02" "abc", because a hex escape would otherwise take
// the letters a, b and c as further digits. Brackets are never printed into a GS1 symbol, so the
// reader's text lacks them.
const DecodeCase kDecodeCases[] = {
    {kCode128Auto, "1234AB", "1234AB"},
    {kCode128Auto, "12345AB", "12345AB"},
    {kCode128Auto, "AB123", "AB123"},
    {kCode128Auto, "1", "1"},
    {kCode128Auto, "123", "123"},
    {kCode128Auto, "Hello, World! 0123456789", "Hello, World! 0123456789"},
    {kCode128Auto, "lower case and UPPER 42", "lower case and UPPER 42"},
    {kCode128Auto, "A\tB", "A\tB"},
    {kCode128Auto, "ab\tcd\r\n", "ab\tcd\r\n"},
    {kCode128Auto, "\x01\x02" "abc123456789\x1F~", "\x01\x02" "abc123456789\x1F~"},
    {kCode128Auto, "x123456y", "x123456y"},
    {kCode128Auto, "(01)12", "(01)12"},
    {kGS1_128, "(01)" + k14, "01" + k14},
    {kGS1_128, "(01)" + k14 + "(17)201231(10)AB", "01" + k14 + "17201231" "10AB"},
    {kGS1_128, "(10)ABC(21)XYZ", "10ABC" + GS + "21XYZ"},
    {kGS1_128, "(10)12345(21)78", "1012345" + GS + "2178"},
    {kGS1_128, "(3922)1500(10)AB", "39221500" + GS + "10AB"},
    {kGS1_128, "(7003)0123456789(10)AB", "70030123456789" + GS + "10AB"},
    {kGS1_128, "(8008)12345678(8005)123456(400)PO-7", "800812345678" + GS + "8005123456" + GS + "400PO-7"},
    {kGS1_128, "(11)201231(410)1234567890128(21)S1", "11201231" "4101234567890128" "21S1"},
    {kSSCC18, "12345678901234567", "00123456789012345675"},
    {kEAN14, "0950110153000", "0109501101530003"},
};

class Code128AutoDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Code128AutoDecodeTest, ZXingReadsTheData) {
    const DecodeCase& c = GetParam();
    // The record gets the bare number here. For SSCC-18 and EAN-14, the identifier and check digit
    // in the reader's text must therefore come from the drawing code.
    const Reading reading = readWithZXing(renderGrey(defaultBarcodeRecord(c.type, c.data)));
    EXPECT_EQ(reading.text, c.expected);
    EXPECT_EQ(reading.symbologyIdentifier, gs1Type(c.type) ? "]C1" : "]C0");
}

TEST_P(Code128AutoDecodeTest, ZBarReadsTheData) {
    const DecodeCase& c = GetParam();
    const std::vector<DecodedSymbol> found = decodeWithZBar(renderGrey(defaultBarcodeRecord(c.type, c.data)));
    // Exactly one symbol must be found, and the test stops otherwise, before the first entry is
    // read.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, c.expected);
}

// Each row runs through both decoders, since the two tests share this fixture.
INSTANTIATE_TEST_SUITE_P(Symbols, Code128AutoDecodeTest, ::testing::ValuesIn(kDecodeCases));

}  // namespace
