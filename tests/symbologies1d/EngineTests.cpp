// The linear engine's drawing path, judged on a recording context: where the
// error text goes, the exact widths and heights of the bars, the layout of the
// human-readable text and the user defaults that move it.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Codabar.h"
#include "symbologies1d/Code128.h"
#include "symbologies1d/EANUPC.h"
#include "symbologies1d/LinearDispatch.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Declared ahead of its definition because the fixture's draw() calls it, while the body sits
// below with the other helpers.
std::unique_ptr<DrawingContext> drawWith(const TBarInfo& record, BarcodeDrawingHost* host, Point origin, Rect* frame,
                                         const BarcodeSettings& settings);

// Symbols drawn with the user defaults a test sets (none at first).
class EngineTest : public ::testing::Test {
protected:
    // Replaces the whole map instead of merging into it, so setDefaults({}) clears whatever an
    // earlier call set within the same test.
    void setDefaults(std::map<std::string, long> values) { settings.integers = {values.begin(), values.end()}; }
    // The settings are read at the time of the call, so setDefaults must come before the draw it
    // is meant to affect.
    std::unique_ptr<DrawingContext> draw(const TBarInfo& record, BarcodeDrawingHost* barcode, Point origin,
                                         Rect* frame = nullptr) const {
        return drawWith(record, barcode, origin, frame, settings);
    }
    PlainBarcodeHost host;
    // GoogleTest builds a new fixture for every test, so defaults set in one test do not leak into
    // the next.
    BarcodeSettings settings;
};

// The subpaths of a path, each as its own path.
std::vector<BezierPath> subpaths(const BezierPath& path) {
    std::vector<BezierPath> out;
    for (const PathElement& e : path.elements()) {
        // The out.empty() test gives a path that does not begin with a MoveTo somewhere to go;
        // without it out.back() would be undefined. The reference to the current subpath is taken
        // after emplace_back, which may move the vector's contents.
        if (e.type == PathElementType::MoveTo || out.empty()) out.emplace_back();
        BezierPath& p = out.back();
        switch (e.type) {
        case PathElementType::MoveTo: p.moveTo(e.points[0]); break;
        case PathElementType::LineTo: p.lineTo(e.points[0]); break;
        // The element's third point goes first in the call, followed by its first two. Another
        // order would bend the copied outline and change the bounds measured from it.
        case PathElementType::CurveTo: p.curveTo(e.points[2], e.points[0], e.points[1]); break;
        case PathElementType::ClosePath: p.closePath(); break;
        }
    }
    return out;
}

// Expects a move, three lines and a close. The count is tested first, so the later element() calls
// stay in range.
bool isQuadrilateral(const BezierPath& p) {
    return p.elementCount() == 5 && p.element(1).type == PathElementType::LineTo &&
           p.element(3).type == PathElementType::LineTo && p.element(4).type == PathElementType::ClosePath;
}

// A fill of bars holds nothing but quadrilaterals; glyph outlines hold more.
bool isBarFill(const RecordedOperation& op) {
    if (op.kind != RecordedOperation::Kind::Fill) return false;
    const auto parts = subpaths(op.path);
    // all_of is true for an empty range, so a fill with an empty path needs the separate test to
    // keep it from counting as bars. One subpath of another shape makes the whole fill count as
    // glyphs.
    return !parts.empty() && std::all_of(parts.begin(), parts.end(), isQuadrilateral);
}

std::vector<RectF> bars(const DrawingContext& context) {
    std::vector<RectF> out;
    for (const auto& op : context.recording())
        if (isBarFill(op))
            for (const auto& part : subpaths(op.path)) out.push_back(part.bounds());
    // Sorted by left edge, so indices follow the symbol from left to right whatever order the
    // engine filled the bars in. drawnModules needs this for its gaps, and the EAN test for
    // picking out the third bar.
    std::sort(out.begin(), out.end(), [](const RectF& a, const RectF& b) { return a.x < b.x; });
    return out;
}

// Bounds of every contour of the glyph outlines drawn (a symbol fills all its
// glyphs as one path).
std::vector<RectF> glyphs(const DrawingContext& context) {
    // Contours stay in drawing order and are not characters: a 0 yields two rectangles, its
    // outline and its counter. Tests that count or index characters pass the result through
    // characters() first.
    std::vector<RectF> out;
    for (const auto& op : context.recording())
        if (op.kind == RecordedOperation::Kind::Fill && !isBarFill(op))
            for (const auto& part : subpaths(op.path)) out.push_back(part.bounds());
    return out;
}

// Contours grouped into characters: contours whose horizontal extents overlap
// belong to one glyph (the counter of a 0 lies inside its outline). Left to right.
std::vector<RectF> characters(std::vector<RectF> contours) {
    // The sort is required because the loop compares a contour with the last group and no earlier
    // one.
    std::sort(contours.begin(), contours.end(), [](auto& a, auto& b) { return a.x < b.x; });
    std::vector<RectF> out;
    for (const RectF& c : contours) {
        // A contour spanning 12 to 16 joins a group spanning 10 to 18, since 12 < 18; one starting
        // at 20 opens a new group. Contours that merely touch stay apart because the comparison is
        // strict.
        if (!out.empty() && c.x < out.back().maxX()) out.back() = out.back().unionWith(c);
        else out.push_back(c);
    }
    return out;
}

RectF unite(const std::vector<RectF>& rects) {
    // The union starts from a default RectF, so callers that read its x or y rely on unionWith
    // ignoring an empty rectangle. With no rectangles at all the default comes back.
    RectF u;
    for (const auto& r : rects) u = u.unionWith(r);
    return u;
}

// The module string that the drawn bars make, with module m and bar gain d of
// the record as the engine converts it.
std::string drawnModules(const std::vector<RectF>& drawn, const TBarInfo& record) {
    // Works on a copy, so the caller's record keeps its own units and can be drawn or measured
    // again.
    TBarInfo converted = record;
    convertToDrawingUnits(converted, true);
    const double m = moduleWidth(converted), d = moduleGain(converted);
    std::string s;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The gain widens a bar at the expense of the gap beside it, so it is added back here and
        // taken off the bar below. With m = 1.008 and d = -0.144, a one-module gap measures 1.152
        // and a one-module bar 0.864; both come to 1.008 / 1.008 = 1. Rounding absorbs
        // floating-point noise. Light modules after the last bar leave no trace, so callers strip
        // trailing zeros from the expected string.
        if (i) s.append(static_cast<std::size_t>(std::lround((drawn[i].x - drawn[i - 1].maxX() + d) / m)), '0');
        s.append(static_cast<std::size_t>(std::lround((drawn[i].width - d) / m)), '1');
    }
    return s;
}

std::unique_ptr<DrawingContext> drawWith(const TBarInfo& record, BarcodeDrawingHost* host, Point origin, Rect* frame,
                                         const BarcodeSettings& settings) {
    auto context = DrawingContext::forRecording();
    const Rect r = drawEngineSymbol(record, host, *context, origin, settings);
    // Callers that do not need the frame pass null.
    if (frame) *frame = r;
    return context;
}

TEST_F(EngineTest, InvalidDataDrawsTheErrorTextCentredInTheFrame) {
    struct Case {
        int type;
        const char* data;
        const char* text;
    };
    const Case cases[] = {
        {kCode39, "abc!", "Code39 Incorrect Data"},
        {kCode39Mod10, "12a", "only digits allowed"},
        {kCode39FullASCII, "caf\xC3\xA9", "9--"},
        {kPZN, "12345", "please enter 6 or 7 digits. \nCheck digit calculated automatically"},
        {kCode32, "123", "please enter 7 or 8 digits"},
        {kCodabar, "12E4", "Codabar Incorrect Data"},
        {kCode128B, "", "Code128B Incorrect Data"},
        {kCode128A, "\xC3\xA9", "Code128A Incorrect Data"},
        {kCode128C, "12a", "even number of digits allowed"},
        {kUPCA, "1234x", "please enter 11, 13 or 16 digits"},
        {kUPCE, "12x456", "please enter 6, 8 or 11 digits"},
        {kEAN13, "59012341234X", "please enter 12, 14 or 17 digits"},
        {kEAN8, "-", "please enter 7, 9 or 12 digits"},
        {kISBN, "0-306-40615-2", "please enter 9, 11 or 14 digits"},
        {kISSN, "0317 847", "please enter 9, 11 or 14 digits"},
        {kISMN, "M", "please enter 9, 11 or 14 digits"},
    };
    const Font system = Font::systemFont(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TBarInfo record = defaultBarcodeRecord(c.type, c.data);
        EXPECT_FALSE(engineDataIsValid(record, &host));
        Rect frame;
        // Point takes the vertical coordinate first: {40, 50} puts the frame's top at 40 and its
        // left at 50, as checked below.
        auto context = draw(record, &host, {40, 50}, &frame);
        // A fatal assertion, because the next line indexes the first operation. It also shows that
        // no bars are drawn along with the error text.
        ASSERT_EQ(context->recording().size(), 1u);
        const RecordedOperation& op = context->recording()[0];
        EXPECT_EQ(op.kind, RecordedOperation::Kind::Text);
        EXPECT_EQ(op.text, c.text);

        // Cut to a whole number because the frame has integer edges; comparing with the fractional
        // width would fail.
        const int w = static_cast<int>(system.widthOfString(c.text));
        if (c.type != kPZN) {  // a PZN of the wrong length measures as a symbol
            EXPECT_EQ(frame.right - frame.left, w + 8) << "the frame is sized to the text and the quiet zones";
        }
        // For a frame of w + 8 this gives 50 + 8 / 2 = 54, one quiet zone in from the left edge.
        // The PZN frame is wider or narrower than that, so the general formula is kept.
        const int h = frame.left + (frame.right - frame.left - w) / 2;
        // Integer division throughout: a frame 80 high would give 40 + 9 + 71 / 2 = 84.
        const int v = frame.top + 9 + (frame.bottom - frame.top - 9) / 2;  // at 72 units per inch
        EXPECT_EQ(frame.top, 40);
        EXPECT_EQ(frame.left, 50);
        EXPECT_DOUBLE_EQ(op.bounds.x, h);
        EXPECT_NEAR(op.bounds.y + system.ascender(), v, 1.0) << "the baseline lies at v";
    }
}

TEST_F(EngineTest, TypesOutsideTheEngine) {
    // Data Matrix: no measure operation, nothing drawn, no error text.
    TBarInfo matrix = defaultBarcodeRecord(kDataMatrix, "x");
    // Four different values, so a swapped or recomputed edge would show in the comparison below.
    matrix.BarRect = {1, 2, 3, 4};
    EngineContext measuring;
    EXPECT_EQ(sizeBarcode(measuring, matrix, 72), (Rect{1, 2, 3, 4}));
    auto context = DrawingContext::forRecording();
    drawLinearBarcode(matrix, 72, &host, *context);
    EXPECT_TRUE(context->recording().empty());

    // Every type of the engine's family has its operations, and no other type.
    for (int t = kFirstBarType; t <= kLastBarType; ++t)
        EXPECT_EQ(linearSymbologyOps(t) != nullptr, isBarTypeOfFamily(t, BarcodeFamily::Engine)) << t;
}

TEST_F(EngineTest, BarsHaveTheWidthsOfTheirModules) {
    struct Case {
        int type;
        const char* data;
        std::string expected;
    };
    // The expected modules come straight from the encoders, so the test judges the drawing and not
    // the encoding. Codabar data 12345 gains the start and stop A and the check digit 5: doubling
    // every second digit from the right gives 1 + 4 + 6 + 2 + 2 = 15, which needs 5 to reach 20.
    const Case cases[] = {
        {kCode128B, "AB", moduleString(code128Pattern(encodeCode128(kCode128B, "AB", true, false).values))},
        {kCode128C, "1234", moduleString(code128Pattern(encodeCode128(kCode128C, "1234", true, false).values))},
        {kCodabar, "12345", moduleString(codabarPattern("A123455A"))},
        {kEAN8, "9638507", moduleString(eanMainPattern(12, "96385074"))},
    };
    for (const Case& c : cases) {
        const TBarInfo record = defaultBarcodeRecord(c.type, c.data);
        auto context = draw(record, &host, {10, 20});
        const auto drawn = bars(*context);
        ASSERT_FALSE(drawn.empty());
        std::string expected = c.expected;
        // Light modules at the end cannot be recovered from drawn bars, so the expected string is
        // cut after its last 1.
        expected.erase(expected.find_last_not_of('0') + 1);
        EXPECT_EQ(drawnModules(drawn, record), expected) << c.type;
        EXPECT_NEAR(drawn.front().x, 20 + 4, 1e-9) << "bars start inside the quiet zone";
        EXPECT_NEAR(drawn.front().y, 10 + 4, 1e-9);
        // Narrow bars keep the width adjustment: (14 − 2) thousandths of an inch.
        EXPECT_NEAR(std::min_element(drawn.begin(), drawn.end(), [](auto& a, auto& b) { return a.width < b.width; })->width,
                    12 * 0.072, 1e-9);
    }
}

TEST_F(EngineTest, MeasuredWidthsFollowTheSymbolCharacters) {
    TBarInfo record = defaultBarcodeRecord(kCode128B, "AB");
    const Rect r = measureEngineSymbol(record, &host);
    // Start, A, B, check, the stop symbol and its 2-module bar: 11 × 5 + 2 modules.
    EXPECT_EQ(r.left, -4);
    // 57 × 1.008 + 4 = 61.456, cut to 61.
    EXPECT_EQ(r.right, static_cast<int>(57 * 1.008 + 4));
    EXPECT_EQ(r.bottom, static_cast<int>(72 + 1 + 4)) << "bars and text share the height; one unit below";

    TBarInfo fnc1 = defaultBarcodeRecord(kCode128C, "12");
    fnc1.flags = 1;
    TBarInfo plain = defaultBarcodeRecord(kCode128C, "12");
    // The expression reduces to the difference between two truncated widths: five symbols give
    // 59.44, cut to 59, and four give 48.352, cut to 48, so 11 is expected. Truncating the
    // difference instead could be off by one for other module widths.
    EXPECT_EQ(measureEngineSymbol(fnc1, &host).right - measureEngineSymbol(plain, &host).right,
              static_cast<int>(11 * 1.008) + (static_cast<int>(5 * 11 * 1.008 + 4) - static_cast<int>(4 * 11 * 1.008 + 4) -
                                                static_cast<int>(11 * 1.008)))
        << "the FNC1 counts as one symbol";

    TBarInfo ascii = defaultBarcodeRecord(kCode39FullASCII, "a b");
    // Without this a check character would add to the seven characters counted below.
    ascii.CheckSymb = 0;
    // Each lower-case letter takes two Code 39 characters. 84.672 + 6.048 + 4 = 94.72, cut to 94.
    EXPECT_EQ(measureEngineSymbol(ascii, &host).right, static_cast<int>(12 * 1.008 * 7 + 6 * 1.008 + 4))
        << "+A, space, +B and two asterisks with five gaps";
}

TEST_F(EngineTest, EANDigitBarsMakeRoomForTheText) {
    TBarInfo record = defaultBarcodeRecord(kEAN13, "590123412345");
    auto context = draw(record, &host, {0, 0});
    const auto drawn = bars(*context);
    // 3 × 2 + 12 × 2 = 30: of the 13 digits, the first has no bars of its own. Fatal, because the
    // third bar is indexed below.
    ASSERT_EQ(drawn.size(), 30u);  // three guards of 2 bars and 2 bars per digit
    TBarInfo metrics = record;
    EngineContext engine(&host, nullptr);
    // Run on a copy with no drawing context, since measuring draws nothing. TextHeight comes back
    // in inches, hence the factor 72 below.
    computeHRTMetrics(engine, metrics, 72);
    const double textHeight = metrics.TextHeight * 72;
    EXPECT_NEAR(drawn.front().height, 72, 1e-9) << "guard bars stand at full height";
    // Index 2 is the first digit bar, just after the two bars of the left guard.
    EXPECT_NEAR(drawn[2].height, 72 - (textHeight - 2), 1e-9) << "digit bars end above the digits";
    // The digits' baseline lies 3 points below the guards.
    const RectF text = unite(glyphs(*context));
    // The vertical axis points down: quiet zone 4, bars 72 and 3 more put the baseline at 79.
    EXPECT_NEAR(text.maxY(), 4 + 72 + 3, 0.6);
}

TEST_F(EngineTest, TextAboveTheBarsWhenTheDefaultAsksForIt) {
    // This one key moves the text of Code 39 and Codabar as well, as the loop checks.
    setDefaults({{"Code_128_HRT_above", 1}});
    for (int type : {kCode128B, kCode39, kCodabar}) {
        auto context = draw(defaultBarcodeRecord(type, "123"), &host, {0, 0});
        const auto drawn = bars(*context);
        ASSERT_FALSE(drawn.empty());
        // Code 128 puts the baseline on the bars' top edge; only the glyphs' overshoot may touch them.
        EXPECT_LT(unite(glyphs(*context)).maxY(), drawn.front().y + 0.5) << type;
    }
    // Clears the default set above; otherwise this drawing would still have its text on top.
    setDefaults({});
    auto below = draw(defaultBarcodeRecord(kCode128B, "123"), &host, {0, 0});
    EXPECT_GT(unite(glyphs(*below)).y, bars(*below).front().maxY());
}

TEST_F(EngineTest, ZeroBarHeightDrawsTheTextAlone) {
    for (int type : {kCode39, kCode128B, kCodabar, kEAN13}) {
        TBarInfo record = defaultBarcodeRecord(type, "1234");
        record.barH = 0;
        auto context = draw(record, &host, {0, 0});
        EXPECT_TRUE(bars(*context).empty()) << type;
        // Error text is recorded as a Text operation and not as a fill, so finding glyphs also
        // shows that the data was accepted.
        EXPECT_FALSE(glyphs(*context).empty()) << type;
    }
}

TEST_F(EngineTest, CodabarStartAndStopFollowTheDefaults) {
    const TBarInfo record = defaultBarcodeRecord(kCodabar, "12345");
    std::string expected = moduleString(codabarPattern("C123455D"));
    expected.erase(expected.find_last_not_of('0') + 1);
    // Tags 3 and 4 select C and D. The check digit 5 stays the same, as it does not depend on the
    // start and stop characters.
    setDefaults({{"codabarStart", 3}, {"codabarEnd", 4}});
    // The temporary context lives until the end of the full expression, and bars() returns
    // rectangles by value, so nothing dangles.
    EXPECT_EQ(drawnModules(bars(*draw(record, &host, {0, 0})), record), expected);
    setDefaults({{"codabarStart", 9}, {"codabarEnd", -2}});  // tags that name no character
    // Out-of-range tags fall back to A at both ends.
    expected = moduleString(codabarPattern("A123455A"));
    expected.erase(expected.find_last_not_of('0') + 1);
    EXPECT_EQ(drawnModules(bars(*draw(record, &host, {0, 0})), record), expected);
}

TEST_F(EngineTest, UPCSideDigitsAreSmallerUnlessEqualSizeIsSet) {
    const TBarInfo record = defaultBarcodeRecord(kUPCA, "03600029145");
    auto heights = [&] {
        auto context = draw(record, &host, {0, 0});
        // Grouping is needed here: without it the second entry could be the counter of the leading
        // 0 instead of the first 3.
        const auto g = characters(glyphs(*context));
        return std::make_pair(g.front().height, g[1].height);  // the number-system 0, then the first 3
    };
    const auto [side, digit] = heights();
    EXPECT_NEAR(side / digit, 0.8, 0.05);
    setDefaults({{"UPC_characters_Equal_Size", 1}});
    // The lambda draws afresh through the fixture, so this second call picks up the default just
    // set.
    const auto [sideEqual, digitEqual] = heights();
    EXPECT_NEAR(sideEqual / digitEqual, 1.0, 0.05);
}

TEST_F(EngineTest, TextMetricsMeasureTheOutlines) {
    const BarcodeDrawingHost* barcode = &host;
    // Captures the host pointer by reference, so setting it to null further down reaches the same
    // lambda.
    auto height = [&barcode](int type, std::string data) {
        TBarInfo r = defaultBarcodeRecord(type, data);
        EngineContext engine(barcode, nullptr);
        computeHRTMetrics(engine, r, 72);
        EXPECT_DOUBLE_EQ(engine.hrtHeight, r.TextHeight);
        // Heights are in inches, so the 2 points of line spacing are written as 2.0 / 72.
        EXPECT_DOUBLE_EQ(engine.hrtLineHeight, r.TextHeight + 2.0 / 72);
        return r.TextHeight;
    };
    EXPECT_GT(height(kCode39, ""), 0);
    EXPECT_DOUBLE_EQ(height(kCode39, ""), height(kCode39, "0")) << "empty data measures a 0";
    EXPECT_GT(height(kSSCC18, "12345"), height(kCode39, "12345")) << "the GS1 bracket counts";
    EXPECT_DOUBLE_EQ(height(kCode39, "1\xC3\xA9"), height(kCode39, "1")) << "non-ASCII bytes add no outline";
    // Data with nothing but non-ASCII bytes measures zero; the substitute 0 applies to empty data
    // alone.
    EXPECT_EQ(height(kCode39, "\xC3\xA9"), 0);
    barcode = nullptr;
    EXPECT_EQ(height(kCode39, "12345"), 0) << "no barcode, no text system";
}

TEST_F(EngineTest, AlignedAndJustifiedText) {
    PlainBarcodeHost spaced(Font::userFont(12), Colour::black(), 2);
    TBarInfo record = defaultBarcodeRecord(kCode128B, "123");
    // Rect lists top, left, bottom, right. Less 4 on each side, the horizontal range is 0 to 100
    // and the bottom is at 36.
    record.BarRect = {-4, -4, 40, 104};  // 100 points inside the quiet zones
    record.pt = {0, 0};
    auto context = DrawingContext::forRecording();
    EngineContext engine(&spaced, context.get());

    auto drawnText = [&](int align, const char* text) {
        // All cases share one context; without clearing it, the union would also cover the text of
        // earlier cases.
        context->clearRecording();
        record.textAlign = align;
        drawHRT(engine, record, text);
        return unite(glyphs(*context));
    };
    const RectF right = drawnText(1, "123");
    EXPECT_LE(right.maxX(), 100 + 1e-9);
    // The 1.5 leaves room for the blank space a font puts beside a character's outline.
    EXPECT_GT(right.maxX(), 100 - 1.5) << "the last character ends at the bar area's right edge";
    const RectF left = drawnText(0, "123");
    EXPECT_GE(left.x, 0);
    EXPECT_LT(left.x, 1.5);
    const RectF centred = drawnText(2, "123");
    EXPECT_NEAR(centred.midX(), 50, 1.5);
    EXPECT_NEAR(centred.maxY(), 40 - 4 + 0.0, 0.6) << "baseline at the symbol's bottom inside its quiet zone";

    // Justifying spreads the spare width over the gaps between characters, and a single character
    // has none, so this case must not divide by zero gaps.
    const RectF single = drawnText(3, "8");
    EXPECT_LT(single.x, 1.5) << "one justified character starts at pt.h";
    const RectF justified = drawnText(3, "1234");
    EXPECT_LT(justified.x, 1.5);
    EXPECT_GT(justified.maxX(), 100 - 1.5);
}

TEST_F(EngineTest, BarPrimitive) {
    auto context = DrawingContext::forRecording();
    EngineContext engine(nullptr, context.get());
    // The arguments run v1, h1, v2, h2, thickness: from (10, 5) to (30, 5) with thickness 2 gives
    // x 5, y 10, width 2, height 20.
    drawBar(engine, 10, 5, 30, 5, 2);   // a vertical bar 2 wide
    // For a horizontal line the negative thickness extends downwards from v = 10, giving a height
    // of 3.
    drawBar(engine, 10, 5, 10, 25, -3); // a horizontal band 3 thick
    drawBar(engine, 10, 5, 30, 5, 0);   // nothing visible
    const auto& ops = context->recording();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].path.bounds(), RectF(5, 10, 2, 20));
    EXPECT_EQ(ops[1].path.bounds(), RectF(5, 10, 20, 3));
    // A bar of zero thickness is still recorded as an operation, which is why three are expected
    // above.
    EXPECT_EQ(ops[2].path.bounds().width, 0);
}

TEST_F(EngineTest, BooklandHeaderLinesStandAboveTheSymbol) {
    for (auto [type, lines] : {std::pair{kISBN, 1}, std::pair{kISSN, 1}, std::pair{kISMN, 1}, std::pair{kISBNBothTexts, 2}}) {
        auto context = draw(defaultBarcodeRecord(type, "030640615"), &host, {0, 0});
        const auto drawn = bars(*context);
        ASSERT_FALSE(drawn.empty());
        // Gathers contours that end above the first bar, which leaves out the digits below the
        // symbol.
        std::vector<RectF> above;
        for (const RectF& g : glyphs(*context))
            if (g.maxY() < drawn.front().y) above.push_back(g);
        EXPECT_GT(above.size(), 12u) << type;
        // One line of 12-point text is under 12 points high; two lines are more.
        EXPECT_EQ(unite(above).height > 14, lines == 2) << type;
    }
}

}  // namespace

namespace {

// The text under the bars is the text the symbology prints: its outline spans
// the width the font gives that text.
TEST_F(EngineTest, HumanReadableTextShowsTheSymbologysText) {
    struct Case {
        int type;
        const char* data;
        const char* text;
    };
    // Expected texts include computed check characters. CODE39 sums to 12 + 24 + 13 + 14 + 3 + 9 =
    // 75, and 75 mod 43 = 32 is W; PZN 123456 gives 2 + 6 + 12 + 20 + 30 + 42 = 112, and 112 mod
    // 11 = 2. Codabar's start and stop stay out of the text, and Code 128 A drops the two
    // characters it cannot encode.
    const Case cases[] = {
        {kCode39, "CODE39", "*CODE39W*"},
        {kCode39, "code39", "*code39W*"},
        {kPZN, "123456", "PZN-1234562"},
        {kCode32, "12345678", "A123456788"},
        {kCodabar, "12345", "123455"},
        {kCode128B, "Hello", "Hello"},
        {kCode128A, "AB`~CD", "ABCD"},
        {kCode128C, "123", "123"},
    };
    const Font font = Font::userFont(12);
    for (const Case& c : cases) {
        auto context = draw(defaultBarcodeRecord(c.type, c.data), &host, {0, 0});
        const RectF drawn = unite(glyphs(*context));
        const RectF expected = font.pathForString(c.text, {0, 0}).bounds();
        EXPECT_NEAR(drawn.width, expected.width, 1.0) << c.type << " " << c.text;
        // Height is held much tighter than width, so text set in a slightly different size fails
        // here even if its width passes.
        EXPECT_NEAR(drawn.height, expected.height, 0.01) << c.type << " " << c.text;
    }
}

// Bookland data behind its prefix must still fit a length-prefixed string.
TEST_F(EngineTest, BooklandPrefixThatWouldNotFitIsRefused) {
    // The limit is 255 bytes with the prefix: 252 + 3 fits and 253 + 3 does not. The ISMN prefix
    // is one longer, so its limit is 251.
    EXPECT_TRUE(engineDataIsValid(defaultBarcodeRecord(kISBN, std::string(252, '1')), &host));
    EXPECT_FALSE(engineDataIsValid(defaultBarcodeRecord(kISBN, std::string(253, '1')), &host));
    EXPECT_TRUE(engineDataIsValid(defaultBarcodeRecord(kISMN, std::string(251, '1')), &host));
    EXPECT_FALSE(engineDataIsValid(defaultBarcodeRecord(kISMN, std::string(252, '1')), &host));
    TBarInfo tooLong = defaultBarcodeRecord(kISSN, std::string(253, '1'));
    Rect frame;
    auto context = draw(tooLong, &host, {0, 0}, &frame);
    ASSERT_EQ(context->recording().size(), 1u);
    EXPECT_EQ(context->recording()[0].text, "please enter 9, 11 or 14 digits");
}

// Whatever bytes a document or a merge file puts into the data, every engine
// type either draws a symbol or its error text, and measuring agrees.
TEST_F(EngineTest, HostileDataDrawsASymbolOrTheErrorText) {
    std::string everyByte;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    // Zero is left out here and covered by an input of its own below.
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    // The zero byte is built with a count, since a plain literal would end at it.
    const std::string inputs[] = {
        "", std::string(1, '\0') + "12", everyByte, std::string(255, '\xFF'), std::string(4095, '9'),
        std::string(300, 'a'), "\x83\x84\x85\x86\x87\x88\x89", std::string(254, '7'),
    };
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        if (!linearSymbologyOps(type)) continue;
        for (const std::string& data : inputs) {
            TBarInfo record = defaultBarcodeRecord(type, data);
            // These fields get values outside the ordinary range, so the loop exercises odd
            // options together with odd data.
            record.attachment = 200;
            record.isbnFormat = -7;
            record.flags = 0xFF;
            auto context = draw(record, &host, {0, 0});
            const bool valid = engineDataIsValid(record, &host);
            // Tests for emptiness before calling back(). An empty recording counts as no error
            // shown, so it passes only if the data is reported valid.
            const bool errorShown = !context->recording().empty() &&
                                    context->recording().back().kind == RecordedOperation::Kind::Text;
            // Unequal booleans mean exactly one holds: valid data that shows the error text fails,
            // and so does refused data that shows none.
            EXPECT_NE(valid, errorShown) << type << " data size " << data.size();
        }
    }
}

}  // namespace
