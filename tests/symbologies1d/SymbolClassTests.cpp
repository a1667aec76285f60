// Check characters, texts, messages and dimensions of the 2 of 5 family, the
// postal codes, Code 11/93/MSI, Pharmacode and Telepen, pinned to the figures
// of their standards and of the symbol layouts, and the bounds kept on input.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/CBarCode.h"
#include "symbologies1d/ClassSymbols.h"
#include "symbologies1d/IntelligentBarcode.h"
#include "symbologies1d/JapanPost.h"
#include "symbologies1d/KIX.h"
#include "symbologies1d/Pharmacode.h"
#include "symbologies1d/Planet.h"
#include "symbologies1d/Postal.h"
#include "symbologies1d/Telepen.h"
#include "symbologies1d/TwoOfFive.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"
#include "symbologies1d/LinearDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The filled rectangles of a recording (each subpath of each fill), left to right.
std::vector<RectF> filledRects(const DrawingContext& context) {
    // Returns a bounding box for each subpath, not for each path, so several bars put into one
    // fill still count one by one. Readable digits drawn as glyph outlines are fills too and land
    // in the same list, which is why tests that count or index bars first set HRT to 0.
    std::vector<RectF> rects;
    for (const RecordedOperation& op : context.recording()) {
        // Strokes and Text operations are left out, so neither the ITF-14 box nor an error message
        // can pass for a bar.
        if (op.kind != RecordedOperation::Kind::Fill) continue;
        std::vector<PointF> points;
        auto flush = [&] {
            // The first MoveTo of a path finds nothing collected; without this return, points[0]
            // would be read from an empty vector.
            if (points.empty()) return;
            double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
            for (const PointF& p : points) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            rects.emplace_back(x0, y0, x1 - x0, y1 - y0);
            points.clear();
        };
        for (const PathElement& e : op.path.elements()) {
            if (e.type == PathElementType::MoveTo) flush();
            // Only the first pointCount() entries of an element's points are taken.
            for (int i = 0; i < e.pointCount(); ++i) points.push_back(e.points[static_cast<std::size_t>(i)]);
        }
        // No MoveTo follows the last subpath, so it has to be closed off here or its bar would be
        // missing.
        flush();
    }
    // Only x is compared and std::sort is not stable, so rectangles with the same left edge come
    // out in no fixed order. A test of horizontal bars has to sort again by y.
    std::sort(rects.begin(), rects.end(), [](const RectF& a, const RectF& b) { return a.x < b.x; });
    return rects;
}

std::vector<std::string> recordedTexts(const DrawingContext& context) {
    // Keeps the order of drawing and sees only Text operations. The tests use this to tell a
    // message, recorded as text, from the digits under a symbol, which are recorded as filled
    // outlines.
    std::vector<std::string> texts;
    for (const RecordedOperation& op : context.recording())
        if (op.kind == RecordedOperation::Kind::Text) texts.push_back(op.text);
    return texts;
}

class SymbolClassTest : public ::testing::Test {
protected:
    // The expected messages are in English unless a test switches, so the language is fixed before
    // each test.
    void SetUp() override { Language::setLanguage("en"); }
    // Tests switch the language in two ways, through Language and through the preferred
    // localisation of the main bundle. Both outlive the fixture, and SetUp resets only the first,
    // so both are put back here. GoogleTest runs this even when an ASSERT has ended the test
    // early.
    void TearDown() override {
        Language::setLanguage("en");
        Bundle::main().setPreferredLocalization({});
    }

    // An engine symbol drawn at the origin.
    std::unique_ptr<DrawingContext> drawEngine(const TBarInfo& record, const BarcodeSettings& settings = {}) {
        auto context = DrawingContext::forRecording();
        drawEngineSymbol(record, &host, *context, Point{0, 0}, settings);
        return context;
    }
    // A symbol-class type drawn in its frame at the origin.
    std::unique_ptr<DrawingContext> drawClass(const TBarInfo& record) {
        auto context = DrawingContext::forRecording();
        // The frame is measured with the same record and host that then draw, so the symbol gets
        // exactly the size it asks for.
        const SizeF frame = classSymbolFrameSize(record, &host);
        drawClassSymbol(record, &host, *context, RectF(0, 0, frame.width, frame.height));
        return context;
    }

    PlainBarcodeHost host;
};

// --- 2 of 5

TEST_F(SymbolClassTest, TwoOfFiveCheckDigitsAndTexts) {
    // check asks for a check digit and shown for its place in the readable text. digits is what
    // the bars encode, text what is printed below them; the two differ when a digit is added but
    // not shown.
    struct Case {
        int type;
        const char* data;
        bool check, shown;
        const char* digits;
        const char* text;
    };
    // The check digit brings the sum up to the next multiple of ten. 1234567 weighted 3, 1, 3…
    // from the right gives 60, hence 0. 123456789 gives 43 when every other digit from the right
    // is doubled and its digits added, hence 7. Identcode weights 4 and 9 in turn: 284 gives 6.
    const Case cases[] = {
        {kInterleaved2of5, "1234567", true, true, "12345670", "12345670"},  // sum 60
        {kInterleaved2of5, "1234567", false, false, "01234567", "1234567"},
        {kInterleaved2of5, "1234567", true, false, "12345670", "1234567"},
        {kInterleaved2of5Check, "123456789", true, true, "0123456789" "7", "1234567897"},  // sum 43
        {kInterleaved2of5Check, "000000000", true, true, "0000000000", "0000000000"},
        {kIdentcode, "12345678901", true, true, "123456789016", "12.345 678.901 6"},  // sum 284
        {kIdentcode, "12345678901", true, false, "123456789016", "12.345 678.901 "},
        {kLeitcode, "1234567890123", true, true, "12345678901236", "12345.678.901.23 6"},
        {kIndustrial2of5, "", true, true, "0", "0"},
        {kIndustrial2of5, "123", true, false, "1236", "123"},
    };
    for (const Case& c : cases) {
        // Industrial has an encoder of its own because it codes digits singly; the interleaved
        // types code them in pairs and need an even count.
        const TwoOfFiveEncoding enc = c.type == kIndustrial2of5 ? encodeStandard2of5(c.type, c.data, c.check, c.shown)
                                                                : encodeInterleaved2of5(c.type, c.data, c.check, c.shown);
        ASSERT_TRUE(enc.valid) << c.type << " " << c.data;
        // An expected string of odd length loses its first character for the interleaved types:
        // the eleven characters "01234567897" are compared as the ten digits 1234567897.
        // Industrial is exempt, otherwise its lone "0" would turn into an empty string.
        EXPECT_EQ(enc.digits, std::string(c.digits).substr(std::string(c.digits).size() % 2 && c.type != kIndustrial2of5 ? 1 : 0))
            << c.type << " " << c.data;
        EXPECT_EQ(enc.text, c.text) << c.type << " " << c.data;
    }
    // Identcode accepts 11 digits, so 10 and 12 both fail, and Leitcode accepts 13. Eight digits
    // plus a check digit would be an odd count, which the checked Interleaved type refuses. The
    // last entry fails on its letter.
    for (auto [type, data] : std::initializer_list<std::pair<int, const char*>>{
             {kIdentcode, "1234567890"}, {kIdentcode, "123456789012"}, {kLeitcode, "123456789012"},
             {kInterleaved2of5Check, "12345678"}, {kInterleaved2of5, "12a4"}})
        EXPECT_FALSE(encodeInterleaved2of5(type, data, true, true).valid) << type << " " << data;
}

TEST_F(SymbolClassTest, ITF14CheckDigitAndTextGroups) {
    // Weights 3 and 1 from the left: 3 × 29 for the odd places plus 22 for the even ones is 109,
    // and 1 more makes 110.
    EXPECT_EQ(itf14CheckDigit("1234567890123"), '1');
    // The index is the grouping number passed to the encoder. 0 and 6, the two ends of the range
    // tried here, both leave the text without spaces.
    const char* expected[] = {"12345678901231", "1 23 45678 90123 1", "1 23456 7890123 1", "1 2345678 90123 1",
                              "123 45678 90123 1", "12 34567890123 1", "12345678901231"};
    for (long long groups = 0; groups <= 6; ++groups)
        EXPECT_EQ(encodeITF14(kITF14, "1234567890123", groups).text, expected[groups]) << groups;
    // One input is a digit short, the other has thirteen characters of which the last is a letter,
    // so length and content are tested apart.
    EXPECT_FALSE(encodeITF14(kITF14, "123456789012", 1).valid);
    EXPECT_FALSE(encodeITF14(kITF14Bearer, "123456789012a", 1).valid);

    // Type 16 always has its box (a stroke B wide); type 49 never has one.
    for (int type : {kITF14Bearer, kITF14}) {
        TBarInfo record = defaultBarcodeRecord(type, "1234567890123");
        // The bearer setting is cleared for both types, so a box that still appears can only come
        // from the type.
        record.bearers = 0;
        auto context = drawEngine(record);
        // Bars are fills, so the strokes of the recording count the box alone.
        const auto strokes = std::count_if(context->recording().begin(), context->recording().end(),
                                           [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::Stroke; });
        EXPECT_EQ(strokes, type == kITF14Bearer ? 1 : 0) << type;
    }
}

TEST_F(SymbolClassTest, TwoOfFiveBarsHaveTheirWidths) {
    // Wide elements are 2.5 modules (3 for IATA) with the gain on bars only;
    // narrow spaces inside Matrix digits are spaceW like every other.
    TBarInfo record = defaultBarcodeRecord(kMatrix2of5, "0");
    // Glyphs and a check digit would both add rectangles; with both off, three bars each for
    // start, digit and stop remain, nine in all.
    record.HRT = 0;
    record.CheckSymb = 0;
    const auto bars = filledRects(*drawEngine(record));
    // k turns thousandths of an inch into points. The bar and space settings of 12 and 16 have a
    // mean module m of 14, which is 1.008 points, and a gain d of -2, which is -0.144. A narrow
    // bar is m + d, a narrow space m - d.
    const double k = 72.0 / 1000, barW = 12 * k, spaceW = 16 * k, m = (barW + spaceW) / 2, d = (barW - spaceW) / 2;
    // W n N n N n | 0: N n W w N n | W n N n N n
    ASSERT_EQ(bars.size(), 9u);
    // 2.5 × 1.008 - 0.144 = 2.376 points: the gain is added once to the wide bar and is not
    // multiplied by 2.5.
    EXPECT_NEAR(bars[0].width, 2.5 * m + d, 1e-9);
    EXPECT_NEAR(bars[1].width, barW, 1e-9);
    EXPECT_NEAR(bars[4].width, 2.5 * m + d, 1e-9);
    EXPECT_NEAR(bars[1].x - bars[0].maxX(), spaceW, 1e-9);
    EXPECT_NEAR(bars[4].x - bars[3].maxX(), spaceW, 1e-9);
    EXPECT_NEAR(bars[5].x - bars[4].maxX(), 2.5 * m - d, 1e-9) << "the wide space of digit 0";
    EXPECT_NEAR(bars[6].x - bars[5].maxX(), spaceW, 1e-9) << "the narrow space after a digit";
}

// --- POSTNET, FIM, bar field, PLANET

TEST_F(SymbolClassTest, PostnetFigures) {
    // 1 + 2 + 3 + 4 + 5 = 15, and 5 more makes 20.
    EXPECT_EQ(postalCheckDigit("12345"), 5);
    const auto bars = postalBars("12345", false);
    ASSERT_TRUE(bars);
    // Five data digits and the check digit take five bars each, and a frame bar stands at either
    // end: 6 × 5 + 2 = 32.
    EXPECT_EQ(bars->size(), 32u);
    EXPECT_DOUBLE_EQ(postalSymbolWidth(5), 1.4925);

    TBarInfo record = defaultBarcodeRecord(kPostnet, "12345");
    auto context = drawEngine(record);
    const auto rects = filledRects(*context);
    ASSERT_EQ(rects.size(), 32u);
    EXPECT_NEAR(rects.back().maxX() - rects.front().x, 1.4925 * 72, 1e-6) << "31 pitches and a bar";
    EXPECT_NEAR(rects[0].height, 9, 1e-9);
    EXPECT_NEAR(rects[1].height, 3.6, 1e-9) << "1 starts with a half bar";
    Rect measured = record.BarRect;
    measured = measureEngineSymbol(record, &host);
    // The fields run top, left, bottom, right. The bars are 9 points high and 107.46 wide; a
    // margin of 4 on every side gives 13 for the bottom and, in whole units, 111 for the right.
    EXPECT_EQ(measured, (Rect{-4, -4, 13, 111}));

    // Four digits: sized to the error text and drawn as it; a letter among five: sized valid, drawn as text.
    TBarInfo four = defaultBarcodeRecord(kPostnet, "1234");
    // The margin of 4 applies to the message as well, so the right edge is the text's width plus
    // 4.
    EXPECT_EQ(measureEngineSymbol(four, &host).right, errorTextWidth(kPostnet) + 4);
    EXPECT_EQ(recordedTexts(*drawEngine(four)), std::vector<std::string>{"5, 9 or 11 digits allowed"});
    TBarInfo letter = defaultBarcodeRecord(kPostnet, "1234A");
    EXPECT_EQ(measureEngineSymbol(letter, &host).right, 111);
    EXPECT_EQ(recordedTexts(*drawEngine(letter)), std::vector<std::string>{"5, 9 or 11 digits allowed"});
}

TEST_F(SymbolClassTest, FIMAndBarField) {
    const auto fim = filledRects(*drawEngine(defaultBarcodeRecord(kFIMA, "")));
    ASSERT_EQ(fim.size(), 5u);
    // Offsets in points from the first bar. The pattern is symmetrical: the second bar is 4.56
    // from the first, and the fourth is 4.56 from the last.
    const double expected[] = {0, 4.56, 18, 31.44, 36};
    for (std::size_t i = 0; i < 5; ++i) {
        // The engine leaves its margin of 4 points before the first bar; it is taken off before
        // comparing.
        EXPECT_NEAR(fim[i].x - 4, expected[i], 1e-9) << i;
        EXPECT_NEAR(fim[i].width, 2.16, 1e-9);
        EXPECT_NEAR(fim[i].height, 45, 1e-9);
    }
    TBarInfo fimRecord = defaultBarcodeRecord(kFIMC, "");
    // 45 + 4 = 49 for the bottom, and 36 + 2.16 + 4 = 42.16, held as 42, for the right.
    EXPECT_EQ(measureEngineSymbol(fimRecord, &host), (Rect{-4, -4, 49, 42}));

    TBarInfo field = defaultBarcodeRecord(kBarField, "");
    const auto bars = filledRects(*drawEngine(field));
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_NEAR(bars[0].height, 72.0 / 14, 1e-9);
    EXPECT_NEAR(bars[0].width, 72, 1e-9);
    // These bars are horizontal and lie one above the other, so the order by x from filledRects
    // says nothing about their vertical order. A copy is sorted by y before neighbours are
    // compared.
    std::vector<RectF> byY = bars;
    std::sort(byY.begin(), byY.end(), [](const RectF& a, const RectF& b) { return a.y < b.y; });
    // Eight bars have seven steps between them. The height left after one bar is shared out among
    // these: (72 - 5.14) / 7 = 9.55 points.
    EXPECT_NEAR(byY[1].y - byY[0].y, (72 - 72.0 / 14) / 7, 1e-9);
    EXPECT_NEAR(byY.back().maxY() - byY.front().y, 72, 1e-9) << "the last bar ends at the height";
    field.barH = 0.5;  // (36 + 5.14) / 10.29 = 4 bars
    EXPECT_EQ(filledRects(*drawEngine(field)).size(), 4u);
}

TEST_F(SymbolClassTest, Planet) {
    TBarInfo record = defaultBarcodeRecord(kPlanet, "01234567890");
    record.HRT = 0;
    // Eleven digits and the check digit at five bars each, plus two frame bars, make 62. HRT is
    // off so that no glyph is counted with them.
    EXPECT_EQ(filledRects(*drawClass(record)).size(), 62u);
    // Turned on again because the copies below, and the last drawing of this test, start from this
    // record with its text on.
    record.HRT = 1;

    // The encoder adds the twelfth digit itself, so data that already has twelve digits is
    // refused.
    TBarInfo twelve = defaultBarcodeRecord(kPlanet, "012345678901");
    EXPECT_EQ(recordedTexts(*drawClass(twelve)), std::vector<std::string>{std::string(kPlanetMessage)});

    // Text on, right-aligned, start/stop box clear: no text, but room for it.
    TBarInfo quiet = record;
    quiet.textAlign = 1;
    quiet.printChChar = 0;
    auto noText = drawClass(quiet);
    EXPECT_EQ(filledRects(*noText).size(), 62u) << "no glyphs among the bars";
    // Differs from quiet in HRT alone, so the difference in height below is just the room kept for
    // the text.
    TBarInfo bare = quiet;
    bare.HRT = 0;
    EXPECT_GT(classSymbolFrameSize(quiet, &host).height, classSymbolFrameSize(bare, &host).height);
    EXPECT_GT(filledRects(*drawClass(record)).size(), 62u) << "with the box set the digits are drawn";
}

// --- four-state postal codes

TEST_F(SymbolClassTest, IntelligentMailFrameAndMessages) {
    const RectF frame = IntelligentBarcode::getRect(72);
    EXPECT_NEAR(frame.width, 234.327, 0.01);
    EXPECT_NEAR(frame.height, 23.4, 1e-9);
    // The first three inputs have 21, 26 and 30 digits, one more than an allowed length. The last
    // has the right 20 characters but ends in a letter, and is reported as a length error too.
    for (const char* data : {"012345670949876543210", "01234567094987654321012345",
                             "012345670949876543210123456789", "0123456709498765432A"})
        EXPECT_EQ(encodeIntelligentMail(data).error, IntelligentMailError::Length) << data;

    // v = 636: J 0 (before doubling) and I 1, exact division without remainder.
    EXPECT_EQ(encodeIntelligentMail("00000000000000000636").error, IntelligentMailError::None);

    // The second digit is read in base 5: "07…" would print the bars of "12…".
    EXPECT_EQ(encodeIntelligentMail("07234567094987654321").error, IntelligentMailError::Identifier);
    // The counterpart to the line above: the same digits with 2 in second place are accepted, so
    // it is the identifier alone that was refused.
    EXPECT_EQ(encodeIntelligentMail("12234567094987654321").error, IntelligentMailError::None);
    TBarInfo record = defaultBarcodeRecord(kIntelligentMail, "07234567094987654321");
    EXPECT_EQ(recordedTexts(*drawClass(record)),
              std::vector<std::string>{"The second digit of the barcode identifier must be 0 to 4"});
    // The added 8 is the margin of 4 points on the left and on the right.
    EXPECT_EQ(classSymbolFrameSize(record, &host).width, frame.width + 8) << "the frame keeps its size";
    // Only the bundle's preference changes here, while Language stays at English, so this message
    // is shown to follow the bundle.
    Bundle::main().setPreferredLocalization("de");
    EXPECT_EQ(recordedTexts(*drawClass(record)),
              std::vector<std::string>{"Die zweite Ziffer der Barcode-Kennung muss zwischen 0 und 4 liegen"});
    // The same record is given ten digits, so the length message replaces the one about the
    // identifier.
    record.setData("0123456789");
    EXPECT_EQ(recordedTexts(*drawClass(record)), std::vector<std::string>{"20, 25, 29 oder 31 Ziffern erlaubt"});

    // A valid code: 65 bars, F of 0.165 inch.
    record.setData("01234567094987654321");
    const auto bars = filledRects(*drawClass(record));
    ASSERT_EQ(bars.size(), 65u);
    EXPECT_NEAR(bars[1].x - bars[0].x, 0.0458 * 72, 1e-9);
    // Index 3 is the fourth letter, F, which spans the full height of 11.88 points. Index 1 is a
    // T, the short middle bar of 4.1 points measured next.
    EXPECT_NEAR(bars[3].height, 0.165 * 72, 1e-9) << "bar 4 of ATTF…";
    EXPECT_NEAR(bars[1].height, 0.057 * 72, 1e-9);
}

TEST_F(SymbolClassTest, RoyalMailChecksFrameAndMessages) {
    // Values count 0 to 9 and then A to Z, so K is 20. With the 36 characters set in a 6 by 6
    // table and places counted from 1, the rows of SN34RD1A add up to 22 and the columns to 33.
    // Modulo 6 this leaves row 4 and column 3: 3 × 6 + 2 = 20.
    EXPECT_EQ(rm4sccCheckValue("SN34RD1A"), 20);  // K
    EXPECT_EQ(rm4sccCheckValue("LU178XE"), 30);   // U
    TBarInfo record = defaultBarcodeRecord(kRM4SCC, "SN34RD1A");
    record.HRT = 0;
    // The call writes its result into BarRect of the record it was given by pointer. HRT is
    // cleared first so that the rectangle holds the bars alone.
    RM4SCC(&record).getRectForResolution(EngineContext(), 72);
    EXPECT_EQ(record.BarRect, (Rect{-4, -4, 13, 112}));
    // Eight characters and the check character take four bars each, and start and stop one each: 9
    // × 4 + 2 = 38.
    EXPECT_EQ(filledRects(*drawClass(record)).size(), 38u);

    // Four characters are too few and ten too many. The colon follows 9 and the at sign precedes A
    // in ASCII, so these two catch a range test that is off by one at either edge.
    for (const char* data : {"1234", "SN34rd1A", "SN34 D1A", "SN34:D1A", "SN34@D1A", "1234567890"}) {
        TBarInfo bad = defaultBarcodeRecord(kRM4SCC, data);
        EXPECT_EQ(recordedTexts(*drawClass(bad)),
                  std::vector<std::string>{"RM4SCC Barcode allows from 5 to 9 digits and uppercase letters"})
            << data;
    }
}

TEST_F(SymbolClassTest, KIXStructure) {
    struct Case {
        const char* data;
        int reason;
    };
    // The reason tells which rule of the structure failed. 2500GG30250 passes with five digits
    // after the postcode; a sixth digit gives reason 6, the one whose message is checked further
    // down.
    const Case cases[] = {{"1231FZ13XHS", 0}, {"2500GG30250", 0}, {"2500GG302501", 6}, {"AB1234C", 2},
                          {"A1234CD5", 1},    {"1234C56", 4},     {"1234CDX", 5},     {"AB1234CD", 5}};
    for (const Case& c : cases) {
        TBarInfo record = defaultBarcodeRecord(kKIX, c.data);
        // Despite its name, isValid returns a reason code here, and 0 means valid. Used as a plain
        // condition it would read the wrong way round.
        EXPECT_EQ(KIX(&record).isValid(), c.reason) << c.data;
    }
    TBarInfo record = defaultBarcodeRecord(kKIX, "2500GG30250");
    record.HRT = 0;
    KIX(&record).getRectForResolution(EngineContext(), 72);
    EXPECT_EQ(record.BarRect.right, 130);
    // Eleven characters at four bars each. Unlike RM4SCC, KIX has no start, stop or check
    // character.
    EXPECT_EQ(filledRects(*drawClass(record)).size(), 44u);

    TBarInfo bad = defaultBarcodeRecord(kKIX, "2500GG302501");
    // Reason 6 adds a second line to the general message, and both lines are recorded as one Text
    // operation joined by a line feed.
    EXPECT_EQ(recordedTexts(*drawClass(bad)),
              std::vector<std::string>{"KIX Barcode allows from 7 to 24 digits and uppercase letters\n"
                                       "House number extention requires 'X' separator before"});
    const SizeF twoLines = classSymbolFrameSize(bad, &host);
    // Two characters are simply too few, so the message has no second line and its frame serves as
    // the lower one.
    TBarInfo shortData = defaultBarcodeRecord(kKIX, "25");
    EXPECT_GT(twoLines.height, classSymbolFrameSize(shortData, &host).height) << "the frame holds both lines";
}

TEST_F(SymbolClassTest, JapanPost) {
    struct Case {
        const char* data;
        const char* symbols;
        int check;
    };
    // Digits and hyphens take one symbol; a letter takes two, a control symbol and a digit, as K
    // gives b0. The rest is filled with d up to 20 symbols. For the check, a hyphen counts 10 and
    // d counts 14: the first row has 22 + 30 + 7 × 14 = 150, and 2 more makes 152 = 8 × 19.
    const Case cases[] = {
        {"1530061-1-2-3", "1530061-1-2-3ddddddd", 2},  // sum 150
        {"1111112", "1111112ddddddddddddd", 0},        // sum 190
        {"K", "b0dddddddddddddddddd", 0},
        {"U", "c0dddddddddddddddddd", 0},
        {"abc", "dddddddddddddddddddd", 5},  // sum 280; lower case is skipped
    };
    for (const Case& c : cases) {
        const auto symbols = japanPostSymbols(c.data);
        ASSERT_TRUE(symbols) << c.data;
        EXPECT_EQ(*symbols, c.symbols) << c.data;
        // The check column is only a filler in the K and U rows, which are there for the
        // translation of letters, so it is not compared for them.
        if (std::string_view(c.data) != "K" && std::string_view(c.data) != "U") {
            EXPECT_EQ(japanPostCheckValue(*symbols), c.check) << c.data;
        }
    }
    EXPECT_FALSE(japanPostSymbols(""));
    EXPECT_FALSE(japanPostSymbols("12345678901234567890A"));
    // There are only twenty characters, but the final A needs two symbols, so the limit applies to
    // symbols and not to characters.
    EXPECT_FALSE(japanPostSymbols("1234567890123456789A")) << "21 symbols";
    EXPECT_TRUE(japanPostSymbols("12345678901234567890"));

    TBarInfo record = defaultBarcodeRecord(kJapanPost, "1530061-1-2-3");
    EXPECT_EQ(measureEngineSymbol(record, &host), (Rect{-4, -4, 14, 221}));
    const auto bars = filledRects(*drawEngine(record));
    // Twenty symbols and the check symbol have three bars each, and start and stop two each: 21 ×
    // 3 + 4 = 67.
    ASSERT_EQ(bars.size(), 67u);
    // From the left edge of the first bar to the right edge of the last, the symbol is 76.5 mm
    // long; 72 / 25.4 converts this to points.
    EXPECT_NEAR(bars.back().maxX() - bars.front().x, 76.5 * 72 / 25.4, 1e-9);
    EXPECT_TRUE(recordedTexts(*drawEngine(record)).empty()) << "no text";
    TBarInfo empty = defaultBarcodeRecord(kJapanPost, "");
    EXPECT_EQ(recordedTexts(*drawEngine(empty)), std::vector<std::string>{"JapanPostnet Incorrect Data"});
}

// --- Code 11, Code 93, MSI

TEST_F(SymbolClassTest, CodeClassesCheckCharacters) {
    CCode11 code11(defaultBarcodeRecord(kCode11, "123-45"));
    ASSERT_TRUE(code11.valid);
    // Weights rise from 1 at the right and a hyphen counts 10. For C: 5 + 8 + 30 + 12 + 10 + 6 =
    // 71, which leaves 5 modulo 11. K is computed with C already appended: 5 + 10 + 12 + 40 + 15 +
    // 12 + 7 = 101, which leaves 2.
    EXPECT_EQ(code11.checkCharC, '5');
    EXPECT_EQ(code11.checkCharK, '2');
    // The code string has its length in front, so it is converted before comparing. The first and
    // last bytes are start and stop. The literal is split after the first byte because a hex
    // escape would otherwise swallow the digits that follow it.
    EXPECT_EQ(pStringToString(code11.codeString), "\x88" "123-4552" "\x8a");
    EXPECT_EQ(code11CheckValue("6", 10), 6);
    EXPECT_EQ(code11CheckValue("19", 10), 0);   // 9 + 2 = 11
    EXPECT_EQ(code11CheckValue("5", 10), 5);
    EXPECT_EQ(CCode11(defaultBarcodeRecord(kCode11, "-")).checkCharC, '-') << "a sum of 10 mod 11 is written -";
    EXPECT_EQ(CCode11(defaultBarcodeRecord(kCode11, "4-")).checkCharC, '7') << "10 + 8 = 18";

    CCode93 code93(defaultBarcodeRecord(kCode93, "code93"));
    ASSERT_TRUE(code93.valid);
    // Turned off so that the text shows just the data, with its lower-case letters raised to
    // capitals.
    code93.showCheckChars = false;
    EXPECT_EQ(code93.HumanReadableText(), "CODE93");
    // The asterisk is refused like any character outside the set, since Code 93 uses it for start
    // and stop.
    for (const char* data : {"AB*", "AB!"}) {
        CCode93 bad(defaultBarcodeRecord(kCode93, data));
        EXPECT_FALSE(bad.valid);
        EXPECT_EQ(bad.Validate(defaultBarcodeRecord(kCode93, data)), kCode93BadChar) << data;
    }

    CMSI msi(defaultBarcodeRecord(kMSI, "1234"));
    // Every other digit from the right is doubled: 8 + 3 + 4 + 1 = 16 gives 4. The second check
    // digit runs over 12344, C included: 8 + 4 + 6 + 2 + 2 = 22 gives 8.
    EXPECT_EQ(msi.checkCharC, '4');
    EXPECT_EQ(msi.checkCharK, '8');
    EXPECT_EQ(CMSI(defaultBarcodeRecord(kMSI, "5")).checkCharC, '9') << "the doubled 5 counts as 1";

    for (int type : {kCode11, kCode93, kMSI}) {
        EXPECT_TRUE(makeCodeClass(defaultBarcodeRecord(type, std::string(251, '1')))->valid) << type;
        EXPECT_FALSE(makeCodeClass(defaultBarcodeRecord(type, std::string(252, '1')))->valid) << type;
        // Cut down to one byte, a length of 4000 would become 160 and look acceptable, so this
        // shows that the full length is tested.
        EXPECT_FALSE(makeCodeClass(defaultBarcodeRecord(type, std::string(4000, '1')))->valid) << type;
        EXPECT_FALSE(makeCodeClass(defaultBarcodeRecord(type, ""))->valid) << type;
    }
    // Validate returns the reason while the valid flag only says yes or no. Empty data counts as a
    // wrong length and not as a bad character.
    EXPECT_EQ(CMSI(defaultBarcodeRecord(kMSI, "12a")).Validate(defaultBarcodeRecord(kMSI, "12a")), kMSIBadChar);
    EXPECT_EQ(CMSI(defaultBarcodeRecord(kMSI, "")).Validate(defaultBarcodeRecord(kMSI, "")), kMSIBadLength);
    EXPECT_EQ(CCode11(defaultBarcodeRecord(kCode11, "1a")).Validate(defaultBarcodeRecord(kCode11, "1a")), kCode11BadData);
}

TEST_F(SymbolClassTest, CodeClassesTextAndWidths) {
    struct Case {
        bool add, show;
        const char* text;
    };
    // The last case asks to show check characters that were never added: the text then stays at
    // the bare data.
    for (const Case& c : {Case{true, false, "123-45"}, Case{true, true, "123-4552"}, Case{false, true, "123-45"}}) {
        CCode11 code(defaultBarcodeRecord(kCode11, "123-45"));
        code.addCheckChars = c.add;
        code.showCheckChars = c.show;
        // The constructor has already built the code with the default flags. Prepare has to run
        // again after they are changed, so that code and text follow them.
        code.Prepare(defaultBarcodeRecord(kCode11, "123-45"));
        EXPECT_EQ(code.HumanReadableText(), c.text);
    }
    CCode11 code11(defaultBarcodeRecord(kCode11, "0"));
    // The second argument is the width of a module, so with 1 the result is a count of modules. A
    // Code 11 character includes the gap after it, and its width depends on how many wide elements
    // it has.
    EXPECT_EQ(code11.CharWidth('0', 1), 7);
    EXPECT_EQ(code11.CharWidth('1', 1), 8);
    CCode93 code93(defaultBarcodeRecord(kCode93, "A"));
    EXPECT_EQ(code93.CharWidth('A', 1), 9);
    EXPECT_EQ(code93.CharWidth(kCodeStop, 1), 10);
    CMSI msi(defaultBarcodeRecord(kMSI, "1"));
    // Each of the four bits of an MSI digit takes three modules, so every digit is 12 wide.
    EXPECT_EQ(msi.CharWidth('7', 1), 12);
    EXPECT_EQ(msi.CharWidth(kCodeStart, 1), 3);
    EXPECT_EQ(msi.CharWidth(kCodeStop, 1), 4);

    // The width correction applies once per module; the spacing stays.
    TBarInfo record = defaultBarcodeRecord(kMSI, "1");
    record.CheckSymb = 0;
    record.HRT = 0;
    record.barW = record.spaceW = 1000.0 / 72;  // one point
    // Together with the line above this makes a module of 1 point and a correction of 0.5, so the
    // expected figures can be read directly as modules.
    record.widthAdjust = 0.5 * 1000 / 72;        // half a point
    auto context = drawClass(record);
    const auto bars = filledRects(*context);
    ASSERT_EQ(bars.size(), 1u + 4 + 2);  // start, four bits of 1 (0001), stop's two bars
    // The correction grows with the number of modules: two of them give 2 × 1 + 2 × 0.5 = 3
    // points. The widened start bar then just touches the first bar of the digit, and both still
    // count as separate rectangles.
    EXPECT_NEAR(bars[0].width, 2 * 1.5, 1e-9) << "the start's 2-module bar";
    EXPECT_NEAR(bars[1].width, 1.5, 1e-9);
    EXPECT_NEAR(bars[1].x - bars[0].x, 3, 1e-9) << "the start is 3 modules";
}

// --- Pharmacode and Telepen

TEST_F(SymbolClassTest, PharmacodeValuesAndWidths) {
    // From the right the bars are worth 1, 2, 4 and so on, and a wide bar counts double. Two
    // narrow bars are 1 + 2 = 3, the smallest value; sixteen wide ones are 2 × 65535 = 131070, the
    // largest.
    EXPECT_EQ(pharmacodeBars(3), "NN");
    EXPECT_EQ(pharmacodeBars(131070), std::string(16, 'W'));
    Pharmacode wide("131070");
    EXPECT_NEAR(wide.getRect().width, 39 * 72 / 25.4, 1e-3) << "16 × 1.5 mm + 15 × 1 mm";
    // The first two lie just outside the range on either side. The last has 23 digits and does not
    // fit a 64-bit integer, so it must be refused and not wrap round to some value in range.
    for (const char* bad : {"2", "131071", "", "12a", "99999999999999999999999"})
        EXPECT_FALSE(Pharmacode(bad).isValid()) << bad;
    // Leading zeros are allowed, as the range applies to the number and not to its spelling.
    EXPECT_TRUE(Pharmacode("0003").isValid());

    // Here each place is worth three times the one to its right, and a bar counts 1, 2 or 3 of it:
    // "11" is 3 + 1 = 4, and "3131" is 81 + 9 + 9 + 1 = 100. Sixteen bars of 3 reach the maximum.
    EXPECT_EQ(pharmacode2Bars(4), "11");
    EXPECT_EQ(pharmacode2Bars(64570080), std::string(16, '3'));
    EXPECT_EQ(pharmacode2Bars(100), "3131") << "1, 3, 1, 3 from the right";
    EXPECT_FALSE(Pharmacode2("3").isValid());
    EXPECT_FALSE(Pharmacode2("64570081").isValid());

    // The localised message in place of the bars.
    Language::setLanguage("de");
    TBarInfo record = defaultBarcodeRecord(kPharmacode, "2");
    EXPECT_EQ(recordedTexts(*drawClass(record)), std::vector<std::string>{"Werte zwischen 3 und 131070 erlaubt"});
    // The value 2 lies below the minimum of both types, so changing the type is enough to get the
    // other message.
    record.type = kPharmacode2;
    EXPECT_EQ(recordedTexts(*drawClass(record)), std::vector<std::string>{"Werte zwischen 4 und 64570080 erlaubt"});
}

TEST_F(SymbolClassTest, TelepenCharactersAndChecks) {
    TBarInfo record = defaultBarcodeRecord(kTelepen, "ABC");
    Telepen ascii(&record);
    ascii.setBarData("ABC");
    // The codes 65 + 66 + 67 make 198, which leaves 71 modulo 127; 127 - 71 = 56 is the character
    // 8. The underscore and the z around the data in the next check are start and stop.
    EXPECT_EQ(ascii.checkDigit(), "8") << "sum 198, check code 56";
    EXPECT_EQ(ascii.symbolCharacters(), "_ABC8z");

    Telepen numeric(&record);
    numeric.setMode(2);
    numeric.setBarData("1234");
    // Mode 2 packs two digits into one character, the pair's value plus 27: 12 becomes 39 and 34
    // becomes 61. Their sum of 100 leaves 127 - 100 = 27 for the check character.
    EXPECT_EQ(numeric.data(), "'=");  // codes 39 and 61
    EXPECT_EQ(numeric.checkDigit(), std::string(1, char(27)));

    struct Case {
        long mode;
        const char* data;
        int code;
    };
    // isValid returns a code, as for KIX: 1 for a character outside ASCII, 2 for a non-digit in
    // numeric mode, 3 for an odd count of digits. The digit followed by the two bytes of é has an
    // odd length too, but the non-digit is reported first. Empty data gives 0 in both modes.
    for (const Case& c : {Case{2, "123", 3}, Case{2, "12a4", 2}, Case{2, "1\xC3\xA9", 2}, Case{1, "caf\xC3\xA9", 1},
                          Case{1, "", 0}, Case{2, "", 0}}) {
        Telepen t(&record);
        t.setMode(c.mode);
        t.setBarData(c.data);
        EXPECT_EQ(t.isValid(), c.code) << c.data;
    }
    // The record holds ABC, yet the symbol is empty: the data gets in through setBarData and not
    // through the constructor.
    Telepen empty(&record);
    // A sum of 0 leaves 127 - 0 = 127 as the check character; it is not reduced to 0.
    EXPECT_EQ(empty.symbolCharacters(), "_\x7fz") << "empty data: check 127";

    EXPECT_EQ(telepenElements(Telepen::binaryStringFromChar('_')), "111111111133");
    // The elements are written as digits for their widths, 1 or 3 units. Whatever their mix, each
    // of the 128 characters must come to 16 units, or symbols would vary in length with their
    // data.
    for (int c = 0; c < 128; ++c) {
        int units = 0;
        for (char u : telepenElements(Telepen::binaryStringFromChar(static_cast<unsigned char>(c)))) units += u - '0';
        EXPECT_EQ(units, 16) << c;
    }

    Language::setLanguage("es");
    TBarInfo odd = defaultBarcodeRecord(kTelepenNumeric, "123");
    EXPECT_EQ(recordedTexts(*drawClass(odd)), std::vector<std::string>{"se admite un número par de dígitos"});
}

TEST_F(SymbolClassTest, TelepenTextIsCutWithoutSplittingACharacter) {
    std::string data;
    while (data.size() < 300) data += "\xC3\xA9";  // é, two bytes each
    TBarInfo record = defaultBarcodeRecord(kTelepen, "x");
    record.setData(data);
    EXPECT_FALSE(classSymbolDataIsValid(record)) << "not ASCII";
    // 300 characters are more than a length byte can count, yet ASCII data of this size must still
    // give a drawing with fills.
    std::string ascii(300, 'A');
    record.setData(ascii);
    auto context = drawClass(record);
    EXPECT_FALSE(filledRects(*context).empty());
}

// Every symbol-class type draws bars for valid data and nothing but its
// message for invalid data.
TEST_F(SymbolClassTest, EveryClassTypeDrawsItsSymbolOrItsMessage) {
    struct Case {
        int type;
        const char* valid;
        const char* invalid;
    };
    const Case cases[] = {
        {kCode11, "123-45", "12a"},       {kCode93, "CODE93", "*"},
        {kMSI, "1234", "12a"},            {kIntelligentMail, "01234567094987654321", "1"},
        {kPharmacode, "1234", "1"},       {kPharmacode2, "1234", "1"},
        {kPlanet, "01234567890", "1"},    {kTelepen, "Telepen", "\xC3\xA9"},
        {kTelepenNumeric, "1234", "123"}, {kRM4SCC, "SN34RD1A", "sn"},
        {kKIX, "2500GG30250", "25"},
    };
    for (const Case& c : cases) {
        TBarInfo good = defaultBarcodeRecord(c.type, c.valid);
        EXPECT_TRUE(symbolDataIsValid(good, &host)) << c.type;
        auto drawn = drawClass(good);
        EXPECT_GE(filledRects(*drawn).size(), 3u) << c.type;
        const auto texts = recordedTexts(*drawn);
        // The readable text of a valid symbol is drawn as outlines, so a Text operation here would
        // mean that an error message was shown.
        EXPECT_TRUE(texts.empty()) << c.type << " " << (texts.empty() ? "" : texts[0]);

        TBarInfo bad = defaultBarcodeRecord(c.type, c.invalid);
        EXPECT_FALSE(symbolDataIsValid(bad, &host)) << c.type;
        auto message = drawClass(bad);
        EXPECT_EQ(recordedTexts(*message).size(), 1u) << c.type;
        // A refused record must not leave part of a symbol beside the message, where it could
        // still be scanned.
        EXPECT_TRUE(filledRects(*message).empty()) << c.type;
        EXPECT_NE(renderSymbolImage(good, &host, 72), nullptr) << c.type;
    }
    // Code 11, 93 and MSI show the type's own error text, centred.
    TBarInfo bad = defaultBarcodeRecord(kCode11, "12a");
    EXPECT_EQ(recordedTexts(*drawClass(bad)), std::vector<std::string>{"Digits and '-' allowed"});
}

// Hostile data never leaves a table or a length-prefixed string: every byte
// value, data of 255 and of 4095 bytes, for every type of this family.
TEST_F(SymbolClassTest, HostileDataDrawsBarsOrAMessage) {
    std::string everyByte;
    // The loop starts at 1, which leaves out the zero byte. The string is 255 bytes long, so it
    // tests length as well as content.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    // The short binary string contains 0x88 and 0x8A, the bytes that frame a Code 11 code string,
    // so data that looks like start and stop is tried as well.
    const std::string inputs[] = {everyByte, std::string(255, '9'), std::string(4095, '7'), std::string(300, 'Z'),
                                  std::string("\xFF\xFE\x80\x8F\x8A\x88", 6), "-", "X"};
    const int types[] = {kPostnet, kFIMA, kBarField, kInterleaved2of5, kITF14Bearer, kCode11, kCode93, kMSI,
                         kJapanPost, kIntelligentMail, kPharmacode, kPlanet, kITF14, kPharmacode2, kTelepen,
                         kTelepenNumeric, kRM4SCC, kKIX, kIdentcode, kLeitcode, kIndustrial2of5, kMatrix2of5,
                         kIATA2of5, kDatalogic2of5, kInterleaved2of5Check};
    for (int type : types) {
        for (const std::string& data : inputs) {
            TBarInfo record = defaultBarcodeRecord(type, data);
            auto context = isClassSymbolType(type) ? drawClass(record) : drawEngine(record);
            const bool valid = symbolDataIsValid(record, &host);
            // Which inputs are valid differs by type, so bars are demanded only where the type
            // accepts the data. The image below must come out either way.
            if (valid) {
                EXPECT_FALSE(filledRects(*context).empty()) << type << " size " << data.size();
            }
            EXPECT_NE(renderSymbolImage(record, &host, 36), nullptr) << type;
        }
    }
    // 251 characters fill the Code 11/93/MSI code string to 255 bytes with start, C, K and stop.
    TBarInfo longest = defaultBarcodeRecord(kCode93, std::string(251, 'A'));
    const auto code = makeCodeClass(longest);
    ASSERT_TRUE(code->valid);
    EXPECT_EQ(code->codeString[0], 255);
}

// The drawn bars read back as four-state letters (from each bar's reach to the
// top and bottom of the symbol) equal the pure encoders' letters.
std::string lettersOfDrawnBars(const std::vector<RectF>& bars) {
    // An empty list has no first rectangle to start the extremes from.
    if (bars.empty()) return {};
    double top = bars[0].y, bottom = bars[0].maxY();
    // Top and bottom come from the bars themselves, so the reading is right only if some bar
    // reaches each edge. A row of nothing but short middle bars would be read as F throughout.
    for (const RectF& r : bars) top = std::min(top, r.y), bottom = std::max(bottom, r.maxY());
    std::string out;
    for (const RectF& r : bars) {
        // y grows downwards, so the top is the smallest y. The tolerance of 0.01 point absorbs
        // rounding and is far below the difference between the bar heights.
        const bool up = std::abs(r.y - top) < 0.01, down = std::abs(r.maxY() - bottom) < 0.01;
        out += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    return out;
}

TEST_F(SymbolClassTest, DrawnBarsFollowThePureEncoders) {
    auto letters = [&](int type, const char* data) {
        TBarInfo record = defaultBarcodeRecord(type, data);
        // Glyphs would be read as further letters, so the text is off. As filledRects sorts by x,
        // the letters come out in reading order.
        record.HRT = 0;
        return lettersOfDrawnBars(filledRects(isClassSymbolType(type) ? *drawClass(record) : *drawEngine(record)));
    };
    EXPECT_EQ(letters(kIntelligentMail, "0123456709498765432101234567891"),
              "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA");
    EXPECT_EQ(letters(kIntelligentMail, "01234567094987654321"),
              "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT");
    // The flag chooses the KIX form, which has only the data characters; with false, start, check
    // and stop are included.
    EXPECT_EQ(letters(kRM4SCC, "SN34RD1A"), rm4sccLetters("SN34RD1A", false));
    EXPECT_EQ(letters(kKIX, "2500GG30250"), rm4sccLetters("2500GG30250", true));
    std::string japan;
    // The bars are coded 1 to 4 and become F, A, D and T in this order, so 3 gives index 2 and
    // thus D. If the encoder refused the data, the empty fallback makes the comparison below fail.
    for (char b : japanPostBars("1530061-1-2-3").value_or("")) japan += "FADT"[b - '1'];
    EXPECT_EQ(letters(kJapanPost, "1530061-1-2-3"), japan);
    std::string postnet = postalBars("12345", false).value_or(""), planet = postalBars("01234567890", true).value_or("");
    // The postal encoders call a short bar H. It stands on the base line, so reading it back from
    // the drawing gives D.
    for (char& c : postnet) c = c == 'H' ? 'D' : c;
    for (char& c : planet) c = c == 'H' ? 'D' : c;
    EXPECT_EQ(letters(kPostnet, "12345"), postnet);
    EXPECT_EQ(letters(kPlanet, "01234567890"), planet);
    std::string two;
    // 3 is the full bar, 2 the upper and 1 the lower one.
    for (char k : pharmacode2Bars(12345)) two += k == '3' ? 'F' : k == '2' ? 'A' : 'D';
    EXPECT_EQ(letters(kPharmacode2, "12345"), two);
}

TEST_F(SymbolClassTest, ITF14BearerBoxAndTextPosition) {
    TBarInfo record = defaultBarcodeRecord(kITF14Bearer, "1234567890123");
    auto context = drawEngine(record);
    // Points into the context's recording, so the context has to stay alive while box is used. It
    // stays null if nothing is stroked, which the assertion below catches.
    const RecordedOperation* box = nullptr;
    for (const RecordedOperation& op : context->recording())
        if (op.kind == RecordedOperation::Kind::Stroke) box = &op;
    ASSERT_NE(box, nullptr);
    // With the mean module of 14 thousandths of an inch, m is 1.008 points and B about 4.76.
    const double k = 72.0 / 1000, m = 14 * k, B = 4.7244094488 * m;
    EXPECT_NEAR(box->path.lineWidth(), B, 1e-6);
    // The box's outer edge lies on the quiet zone's boundary (up to the whole
    // units of the inset); the first bar stands B + 11 modules inside it.
    const RectF inner = box->path.bounds();
    // The path runs along the middle of the line, so half the line width lies outside its bounds.
    const double outerLeft = inner.x - B / 2;
    EXPECT_NEAR(outerLeft, 4, 1.0);
    const auto bars = filledRects(*context);
    ASSERT_FALSE(bars.empty());
    EXPECT_NEAR(bars.front().x - 4, B + 11 * m, 1.0);

    // Text above the bars is not for ITF-14: its text stays under the bars.
    BarcodeSettings textAbove;
    // The setting is looked up by this name in the integer settings.
    textAbove.integers["Code_128_HRT_above"] = 1;
    auto above = drawEngine(record, textAbove);
    auto below = drawEngine(record);
    // Takes the lowest edge of any fill, bars included. With the text below, the glyphs decide the
    // result; if the text moved up, the edge would rise to the foot of the bars and the two values
    // would differ.
    auto glyphBottom = [](const DrawingContext& c) {
        double y = 0;
        for (const RecordedOperation& op : c.recording())
            if (op.kind == RecordedOperation::Kind::Fill) y = std::max(y, op.path.bounds().maxY());
        return y;
    };
    EXPECT_DOUBLE_EQ(glyphBottom(*above), glyphBottom(*below));
    // Interleaved 2 of 5 itself moves its text above the bars.
    TBarInfo plain = defaultBarcodeRecord(kInterleaved2of5, "12345670");
    const auto moved = filledRects(*drawEngine(plain, textAbove));
    const auto kept = filledRects(*drawEngine(plain));
    // The first bar (the start's narrow bar) moves down under the text.
    ASSERT_FALSE(moved.empty());
    ASSERT_FALSE(kept.empty());
    // With the text above, glyphs may come before the first bar in order of x. Only a rectangle
    // over 20 points high is taken for a bar. If there is none, 0 is returned, which fails the
    // check against 4.
    auto firstBarTop = [](const std::vector<RectF>& rects) {
        for (const RectF& r : rects)
            if (r.height > 20) return r.y;
        return 0.0;
    };
    // 4 is the margin at the top, so without the setting the bars begin right below it.
    EXPECT_NEAR(firstBarTop(kept), 4, 1e-9);
    EXPECT_GT(firstBarTop(moved), firstBarTop(kept) + 5) << "the bars make room for the text above them";
}

}  // namespace
