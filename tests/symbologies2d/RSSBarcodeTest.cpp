// The DataBar drawer: rows of every kind compared module for module with
// zint, the composite component with zint's CC-A/CC-B, drawn symbols read
// back with and without a width adjustment (Omnidirectional, Truncated and
// Expanded by zxing-cpp; Stacked, Stacked Omnidirectional and Expanded Stacked
// by zbar, as zxing-cpp 1.4 aborts on stacked DataBar images), the frame and
// the error texts.
//
// Where our symbol deliberately differs from zint's: the composite rows are
// one module high and stand flush with the symbol's left edge (zint shifts
// them and makes them taller), and Omnidirectional bars are never shorter
// than 13 modules; neither shows in the module rows compared here.

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

#include "DataBarZint.h"

// zbar's C++ headers clash with zxing-cpp's names: its reader lives apart.
std::vector<std::string> zbarReadGrey(const std::vector<std::uint8_t>& pixels, int width, int height);

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"
#include "symbologies2d/CompositeComponent.h"
#include "symbologies2d/GS1BitField.h"
#include "symbologies2d/RSSBarcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace databar_test;

namespace {

struct Grey {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// The barcode the drawer measures and draws for (its font and colour).
const BarcodeDrawingHost& testHost() {
    static const PlainBarcodeHost host;
    return host;
}

// Measured and drawn with the default settings: a quiet zone of 1/18 inch.
class RSSBarcodeTest : public ::testing::Test {
protected:

    static TBarInfo record(int type, const std::string& data, bool hrt = false) {
        TBarInfo r;
        r.type = static_cast<std::int16_t>(type);
        r.setData(data);
        r.barW = 20;
        r.spaceW = 20;
        r.barH = 1;
        r.HRT = hrt;
        r.eSymbol = 1;
        r.TextHeight = 10;
        r.textAlign = 2;
        return r;
    }

    // Measures as the barcode object does: the frame goes into BarRect.
    static RectF measure(TBarInfo& r) {
        EngineContext measuringEngine(&testHost(), nullptr);
        RSSBarcode measuring(&r, measuringEngine);
        const RectF b = measuring.getBounds();
        r.BarRect = Rect{static_cast<std::int16_t>(b.y), static_cast<std::int16_t>(b.x),
                         static_cast<std::int16_t>(b.y + b.height), static_cast<std::int16_t>(b.x + b.width)};
        return b;
    }

    static std::vector<std::string> rowsOf(TBarInfo& r) {
        measure(r);
        EngineContext drawerEngine(&testHost(), nullptr);
        RSSBarcode drawer(&r, drawerEngine);
        std::vector<std::string> out;
        for (const RSSRow& row : drawer.layoutRows()) out.push_back(row.modules);
        return out;
    }

    Grey render(TBarInfo r, double dpi = 300) {
        const RectF b = measure(r);
        const double margin = 20;
        const Colour white = Colour::white();
        auto context = DrawingContext::forImage({b.width + 2 * margin, b.height + 2 * margin}, dpi, &white);
        r.pt = Point{static_cast<std::int16_t>(margin - b.y), static_cast<std::int16_t>(margin - b.x)};
        EngineContext engine(&testHost(), context.get());
        RSSBarcode drawer(&r, engine);
        drawer.drawBarcode();
        Grey g;
        g.width = context->pixelWidth();
        g.height = context->pixelHeight();
        g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(context->pixels() + y * context->stride());
            for (int x = 0; x < g.width; ++x) g.pixels[static_cast<std::size_t>(y) * g.width + x] = row[x] & 0xFF;
        }
        return g;
    }
};

TEST_F(RSSBarcodeTest, StackedRowsMatchZint) {
    for (const char* data : {"0950110153000", "1", "2001234567890"}) {
        TBarInfo r = record(33, data);
        const auto ours = rowsOf(r);
        const ZintRows z = zintRows(BARCODE_DBAR_STK, data, false);
        ASSERT_EQ(ours.size(), 3u);
        ASSERT_EQ(z.rows.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(trimmed(ours[i]), trimmed(z.rows[i])) << data << " row " << i;
    }
}

TEST_F(RSSBarcodeTest, StackedOmnidirectionalRowsMatchZint) {
    for (const char* data : {"0950110153000", "1", "9999999999999"}) {
        TBarInfo r = record(34, data);
        const auto ours = rowsOf(r);
        const ZintRows z = zintRows(BARCODE_DBAR_OMNSTK, data, false);
        ASSERT_EQ(ours.size(), 5u);
        ASSERT_EQ(z.rows.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(trimmed(ours[i]), trimmed(z.rows[i])) << data << " row " << i;
    }
}

TEST_F(RSSBarcodeTest, ExpandedStackedRowsMatchZint) {
    struct Case {
        const char* ours;
        const char* zint;
    } cases[] = {
        {"(01)98898765432106(3202)012345(15)991231", "[01]98898765432106[3202]012345[15]991231"},
        {"(01)00012345678905(10)ABC123", "[01]00012345678905[10]ABC123"},
        {"(01)00012345678905(10)ABC123#(21)xyz", "[01]00012345678905[10]ABC123[21]xyz"},
        {"(21)abcdefghijklmnopqrst#(91)123456789012345678", "[21]abcdefghijklmnopqrst[91]123456789012345678"},
    };
    for (const auto& c : cases) {
        TBarInfo r = record(37, c.ours);
        const auto ours = rowsOf(r);
        const ZintRows z = zintRows(BARCODE_DBAR_EXPSTK, c.zint, true);
        ASSERT_TRUE(z.error.empty()) << z.error;
        ASSERT_EQ(ours.size(), z.rows.size()) << c.ours;
        for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(trimmed(ours[i]), trimmed(z.rows[i])) << c.ours << " row " << i;
    }
}

TEST_F(RSSBarcodeTest, ExpandedCompositeRowsMatchZint) {
    struct Case {
        const char* ours;
        const char* primary;
        const char* composite;
        std::size_t compositeRows;
    } cases[] = {
        {"(01)98898765432106|(21)ABC", "[01]98898765432106", "[21]ABC", 3},
        {"(01)98898765432106|(11)991231(10)LOT42", "[01]98898765432106", "[11]991231[10]LOT42", 3},
        {"(01)98898765432106|(21)ABCDEFGHIJKLMNOPQRST#(10)ABCDEFGHIJ", "[01]98898765432106",
         "[21]ABCDEFGHIJKLMNOPQRST[10]ABCDEFGHIJ", 0},
        {"(01)98898765432106|(90)3B12", "[01]98898765432106", "[90]3B12", 3},
        {"(01)98898765432106|(90)BAB1", "[01]98898765432106", "[90]BAB1", 3},
        {"(01)98898765432106|(90)3BA1#(10)X", "[01]98898765432106", "[90]3BA1[10]X", 3},
        {"(01)98898765432106|(90)BABCDE#(21)12345", "[01]98898765432106", "[90]BABCDE[21]12345", 0},
        {"(01)98898765432106|(90)12ABCDEF#(21)A1", "[01]98898765432106", "[90]12ABCDEF[21]A1", 0},
        {"(01)98898765432106|(90)A123456#(8004)12345", "[01]98898765432106", "[90]A123456[8004]12345", 0},
    };
    for (const auto& c : cases) {
        TBarInfo r = record(36, c.ours);
        const auto ours = rowsOf(r);
        const ZintRows z = zintRows(BARCODE_DBAR_EXP_CC, c.composite, true, 4, c.primary);
        ASSERT_TRUE(z.error.empty()) << z.error;
        ASSERT_EQ(ours.size(), z.rows.size()) << c.ours;
        if (c.compositeRows) {
            // The composite part as the drawer hands it on: without the brackets.
            std::string data = c.ours;
            std::erase_if(data, [](char ch) { return ch == '(' || ch == ')'; });
            const CompositeEncoding composite = composite4ColumnEncode(data.substr(data.find('|') + 1));
            EXPECT_EQ(composite.size < 5 ? composite.codewords.size() / 4 : 0u, c.compositeRows);
        }
        for (std::size_t i = 0; i < ours.size(); ++i)
            EXPECT_EQ(trimmed(ours[i]), trimmed(z.rows[i])) << c.ours << " row " << i;
    }
}

TEST_F(RSSBarcodeTest, CompositeSizeChoiceAndCodewords) {
    // CC-B of 26 bytes begins 920, 901; of 84 bytes (a multiple of 6) 920, 924.
    const CompositeEncoding small = composite4ColumnEncode(std::string(40, 'A'));
    ASSERT_GE(small.size, 5);
    EXPECT_EQ(small.codewords[0], 920);
    EXPECT_EQ(small.size, 6);
    EXPECT_EQ(small.codewords[1], 901);
    const CompositeEncoding large = composite4ColumnEncode("21" + std::string(90, 'A'));
    EXPECT_EQ(large.size, 9);
    EXPECT_EQ(large.codewords[1], 924);
    // Too much data: no composite.
    const CompositeEncoding tooLarge = composite4ColumnEncode("21" + std::string(250, 'a'));
    EXPECT_TRUE(tooLarge.rows.empty());
    EXPECT_EQ(tooLarge.size, -1);
}

TEST_F(RSSBarcodeTest, ReedSolomonCodewordsOfAKnownGenerator) {
    // Two error codewords: g(x) = x² − 12x + 27 over GF(929); a codeword
    // polynomial then has the roots 3 and 9.
    std::vector<int> cw = {5, 453, 178, 121};
    reedSolomon929(cw, 4, 2);
    ASSERT_EQ(cw.size(), 6u);
    for (int root : {3, 9}) {
        long v = 0;
        for (int c : cw) v = (v * root + c) % 929;
        EXPECT_EQ(v, 0) << root;
    }
}

TEST_F(RSSBarcodeTest, ErrorsAndFrames) {
    struct Case {
        int type;
        const char* data;
        const char* message;
    } cases[] = {
        {kDataBarOmni, "", "Incorrect Data"},
        {kDataBarExpandedStacked, "", "Incorrect Data"},
        {kDataBarOmni, "12345678901234", "primary data exceeds 13 digits"},
        {kDataBarStacked, "12A", "Incorrect Data"},
        {kDataBarLimited, "2000000000000", "RSS Limited encoding error occurred."},
        {kDataBarExpanded, "(01)9889876543210$", "GS1 Databar illegal character"},
        {kDataBarExpanded, "(01)98898765432106|(21)AB$", "data error"},
        {kDataBarExpanded, "|(21)AB", ""},  // no primary data: pad bits only, with the composite above
        {kDataBarExpanded, "(01)98898765432106", ""},
    };
    for (const auto& c : cases) {
        TBarInfo r = record(c.type, c.data);
        const RectF frame = measure(r);
        EngineContext drawerEngine(&testHost(), nullptr);
        RSSBarcode drawer(&r, drawerEngine);
        (void)drawer.layoutRows();
        EXPECT_EQ(drawer.message(), c.message) << c.type << " " << c.data;
        if (*c.message) {
            EXPECT_GT(frame.width, 4 + 2 * 4.0) << c.data;
        }
    }
}

TEST_F(RSSBarcodeTest, FramesOfTheLinearKinds) {
    TBarInfo omni = record(32, "1");
    const RectF o = measure(omni);
    const double q = 4, X = 72 * 20 / 1000.0;
    EXPECT_NEAR(o.width, 2 * q + 96 * X, 1e-6);
    EXPECT_NEAR(o.height, 2 * q + 72, 1e-6);
    TBarInfo truncated = record(51, "1");
    EXPECT_NEAR(measure(truncated).height, 2 * q + 14 * X, 1e-6);
    TBarInfo stacked = record(33, "1");
    EXPECT_NEAR(measure(stacked).height, 2 * q + 13 * X, 1e-6);
    EXPECT_NEAR(measure(stacked).width, 2 * q + 50 * X, 1e-6);
    // Omnidirectional bars never shorter than 13 modules.
    TBarInfo low = record(32, "1");
    low.barH = 0.05;
    measure(low);
    EngineContext drawerEngine(&testHost(), nullptr);
    RSSBarcode drawer(&low, drawerEngine);
    EXPECT_NEAR(drawer.layoutRows().at(0).height, 13 * X, 1e-6);
    // Expanded Stacked: one more text line per further identifier.
    TBarInfo two = record(37, "(01)98898765432106(10)AB", true);
    TBarInfo one = record(36, "(01)98898765432106(10)AB", true);
    EXPECT_NEAR(measure(two).height - measure(one).height, 2 * 11, 1e-6);
}

TEST_F(RSSBarcodeTest, TextLines) {
    EngineContext engine(&testHost(), nullptr);
    TBarInfo omni = record(32, "950110153000");
    EXPECT_EQ(RSSBarcode(&omni, engine).textLines(), std::vector<std::string>{"(01)09501101530003"});
    omni.eSymbol = 0;
    EXPECT_EQ(RSSBarcode(&omni, engine).textLines(), std::vector<std::string>{"(01)0950110153000"});
    // Identical identifier lines each keep their own place.
    TBarInfo stacked = record(37, "(10)AB#(10)AB(01)98898765432106");
    EXPECT_EQ(RSSBarcode(&stacked, engine).textLines(),
              (std::vector<std::string>{"(10)AB#", "(10)AB", "(01)98898765432106"}));
}

// Expanded data is a GS1 element string whose brackets only guide the eye:
// data without them, or without any application identifier, is encoded as
// it stands by general-purpose compaction, with no error text, and its human
// readable text is the data as typed.
TEST_F(RSSBarcodeTest, ExpandedDataWithoutIdentifiersIsEncodedAsItStands) {
    struct Case {
        int type;
        const char* data;
        const char* zint;  // zint's form of the same bits (empty: zint refuses it)
    } cases[] = {
        {kDataBarExpanded, "12345", "[12]345"},
        {kDataBarExpandedStacked, "12345", "[12]345"},
        {kDataBarExpanded, "0109501101530003", "[01]09501101530003"},
        {kDataBarExpanded, "ABC", ""},
    };
    for (const auto& c : cases) {
        TBarInfo r = record(c.type, c.data, true);
        const auto rows = rowsOf(r);
        EngineContext drawerEngine(&testHost(), nullptr);
        RSSBarcode drawer(&r, drawerEngine);
        EXPECT_EQ(drawer.message(), "") << c.data;
        ASSERT_FALSE(rows.empty()) << c.data;
        EXPECT_EQ(drawer.textLines(), c.type == 36 ? std::vector<std::string>{c.data} : std::vector<std::string>{})
            << c.data;
        // The frame holds the symbol alone, not an error text beside it.
        std::size_t modules = 0;
        for (const auto& row : rows) modules = std::max(modules, row.size());
        TBarInfo measured = record(c.type, c.data);
        EXPECT_NEAR(measure(measured).width, 2 * 4 + modules * 72 * 20 / 1000.0, 1e-6) << c.data;
        if (!*c.zint) continue;
        const ZintRows z = zintRows(c.type == 36 ? BARCODE_DBAR_EXP : BARCODE_DBAR_EXPSTK, c.zint, true, 0, "", false);
        ASSERT_TRUE(z.error.empty()) << z.error;
        ASSERT_EQ(rows.size(), z.rows.size()) << c.data;
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(trimmed(rows[i]), trimmed(z.rows[i])) << c.data << " row " << i;
    }
    // The same bits as the bracketed form.
    TBarInfo bare = record(36, "0109501101530003"), bracketed = record(36, "(01)09501101530003");
    EXPECT_EQ(rowsOf(bare), rowsOf(bracketed));
}

// What drawing the record at the origin records: bar rectangles and glyph fills.
std::vector<RecordedOperation> recorded(TBarInfo r, const BarcodeSettings& settings = {}) {
    auto context = DrawingContext::forRecording();
    EngineContext engine(&testHost(), context.get(), settings);
    RSSBarcode measuring(&r, engine);
    const RectF b = measuring.getBounds();
    r.BarRect = Rect{static_cast<std::int16_t>(b.y), static_cast<std::int16_t>(b.x),
                     static_cast<std::int16_t>(b.y + b.height), static_cast<std::int16_t>(b.x + b.width)};
    RSSBarcode drawer(&r, engine);
    drawer.drawBarcode();
    return context->recording();
}

// The bar rectangles that drawing the record fills (no text), left to right
// and top to bottom.
std::vector<RectF> barsOf(const TBarInfo& r) {
    std::vector<RectF> bars;
    for (const auto& op : recorded(r))
        if (op.kind == RecordedOperation::Kind::Fill) bars.push_back(op.path.bounds());
    return bars;
}

// The width adjustment is a gain of every bar, one module wide or eight: each
// bar is wider by it (narrower when it is negative), half on each side, and
// the spaces give up as much; the module grid, the frame and so every
// bar-to-bar distance stay as they are.
TEST_F(RSSBarcodeTest, WidthAdjustmentMovesTheEdgesOfEveryBarNotTheGrid) {
    struct Case {
        int type;
        const char* data;
    } cases[] = {
        {kDataBarOmni, "0950110153000"},
        {kDataBarTruncated, "0950110153000"},
        {kDataBarStacked, "0950110153000"},
        {kDataBarStackedOmni, "0950110153000"},
        {kDataBarLimited, "1501234567890"},
        {kDataBarExpanded, "(01)98898765432106(3103)012233"},
        {kDataBarExpandedStacked, "(01)98898765432106(3202)012345(15)991231"},
        {kDataBarExpanded, "(01)98898765432106|(21)ABC"},
    };
    const double X = 72 * 14 / 1000.0, q = 4;
    for (const auto& c : cases) {
        TBarInfo plain = record(c.type, c.data);
        plain.barW = plain.spaceW = 14;
        const auto bars = barsOf(plain);
        ASSERT_GT(bars.size(), 20u) << c.data;
        for (const RectF& bar : bars) {
            EXPECT_NEAR(bar.width / X, std::round(bar.width / X), 1e-9) << c.type << " " << c.data;
            EXPECT_NEAR((bar.x - q) / X, std::round((bar.x - q) / X), 1e-9) << c.type << " " << c.data;
        }
        for (double adjust : {-2.0, 3.0}) {
            TBarInfo adjusted = plain;
            adjusted.widthAdjust = adjust;
            const double gain = 72 * adjust / 1000;
            const auto moved = barsOf(adjusted);
            ASSERT_EQ(moved.size(), bars.size()) << c.data;
            for (std::size_t i = 0; i < bars.size(); ++i) {
                EXPECT_NEAR(moved[i].width, bars[i].width + gain, 1e-9) << c.data << " bar " << i;
                EXPECT_NEAR(moved[i].x + moved[i].width / 2, bars[i].x + bars[i].width / 2, 1e-9) << c.data << " bar " << i;
                EXPECT_NEAR(moved[i].y, bars[i].y, 1e-9) << c.data << " bar " << i;
                EXPECT_NEAR(moved[i].height, bars[i].height, 1e-9) << c.data << " bar " << i;
            }
            TBarInfo a = plain, b = adjusted;
            EXPECT_EQ(measure(a), measure(b)) << c.type << " " << c.data << " " << adjust;
        }
    }
}

TEST_F(RSSBarcodeTest, ExpandedStackedTextLinesStackUpwards) {
    TBarInfo r = record(37, "(01)98898765432106(10)AB", true);
    const auto ops = recorded(r);
    measure(r);
    EngineContext engine(&testHost(), nullptr);
    double barsBottom = 0;
    for (const RSSRow& row : RSSBarcode(&r, engine).layoutRows()) barsBottom = std::max(barsBottom, 4 + row.y + row.height);
    // Glyphs lie below the bars: the first line (01) above the line of (10).
    std::vector<RectF> lines;
    for (const auto& op : ops) {
        const RectF b = op.path.bounds();
        if (b.y > barsBottom - 0.5) lines.push_back(b);
    }
    ASSERT_EQ(lines.size(), 2u);  // each line is one fill of its glyph outlines
    std::sort(lines.begin(), lines.end(), [](const RectF& a, const RectF& b) { return a.y < b.y; });
    EXPECT_NEAR(lines[1].y - lines[0].y, r.TextHeight, 3);
    EXPECT_GT(lines[0].width, lines[1].width);  // "(01)98898765432106" above "(10)AB"
}

TEST_F(RSSBarcodeTest, TextAboveMovesTheBarsDownByOneLine) {
    auto barsTop = [](bool above) {
        BarcodeSettings settings;
        settings.integers["Code_128_HRT_above"] = above ? 1 : 0;
        const auto ops = recorded(record(35, "1", true), settings);
        double top = 1e9, textTop = 1e9;
        for (const auto& op : ops) {
            const RectF b = op.path.bounds();
            if (b.height > 30) top = std::min(top, b.y);  // bars, not glyphs
            else textTop = std::min(textTop, b.y);
        }
        return std::make_pair(top, textTop);
    };
    const auto below = barsTop(false), above = barsTop(true);
    EXPECT_NEAR(above.first - below.first, 1 + 11, 1e-6);
    EXPECT_LT(above.second, above.first);  // the text stands above the bars
    EXPECT_GT(below.second, below.first);
}

std::string zxingRead(const Grey& g) {
    ZXing::ImageView view(g.pixels.data(), g.width, g.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataBar | ZXing::BarcodeFormat::DataBarExpanded);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

// Read back as a new barcode draws them: 14-mil modules, with the default
// adjustment of -2 mil and without one.
TEST_F(RSSBarcodeTest, ZXingReadsOmnidirectionalTruncatedAndExpanded) {
    struct Case {
        int type;
        const char* data;
        const char* read;
    } cases[] = {
        {kDataBarOmni, "950110153000", "09501101530003"},
        {kDataBarTruncated, "2001234567890", "20012345678909"},
        {kDataBarExpanded, "(01)98898765432106(3103)012233", "(01)98898765432106(3103)012233"},
        {kDataBarExpanded, "(01)00012345678905(10)ABC123#(21)xyz", "(01)00012345678905(10)ABC123(21)xyz"},
    };
    for (const auto& c : cases) {
        for (double adjust : {0.0, -2.0}) {
            for (double dpi : {300.0, 600.0}) {
                TBarInfo r = record(c.type, c.data);
                r.barW = r.spaceW = 14;
                r.widthAdjust = adjust;
                EXPECT_EQ(zxingRead(render(r, dpi)), c.read) << c.data << " adjust " << adjust << " at " << dpi;
            }
        }
    }
}

std::vector<std::string> zbarRead(const Grey& g) { return zbarReadGrey(g.pixels, g.width, g.height); }

TEST_F(RSSBarcodeTest, ZBarReadsStackedAndStackedOmnidirectional) {
    for (int type : {kDataBarStacked, kDataBarStackedOmni}) {
        for (double adjust : {0.0, -2.0}) {
            TBarInfo r = record(type, "950110153000");
            r.barW = r.spaceW = 14;
            r.widthAdjust = adjust;
            const auto read = zbarRead(render(r));
            ASSERT_FALSE(read.empty()) << type << " adjust " << adjust;
            EXPECT_EQ(read[0], "0109501101530003") << type << " adjust " << adjust;
        }
    }
}

// zbar returns what the symbol carries, identifiers or not.
TEST_F(RSSBarcodeTest, ZBarReadsExpandedDataWithoutIdentifiers) {
    for (int type : {kDataBarExpanded, kDataBarExpandedStacked})
        for (const char* data : {"12345", "ABC"}) {
            const auto read = zbarRead(render(record(type, data)));
            ASSERT_EQ(read.size(), 1u) << type << " " << data;
            EXPECT_EQ(read[0], data) << type;
        }
}

// zbar reads Expanded Stacked of two rows; of three rows or more it reads
// neither ours nor zint's own symbol, whose rows ours match (above).
TEST_F(RSSBarcodeTest, ZBarReadsExpandedStacked) {
    struct Case {
        const char* data;
        const char* read;  // zbar's text: element strings without brackets, GS after variable-length data
    } cases[] = {
        {"(01)98898765432106(3202)012345(15)991231", "0198898765432106320201234515991231"},
        {"(10)ABC123#(21)XYZ", "10ABC123\x1D" "21XYZ"},
    };
    for (const auto& c : cases) {
        for (double adjust : {0.0, -2.0}) {
            TBarInfo r = record(37, c.data);
            r.barW = r.spaceW = 14;
            r.widthAdjust = adjust;
            const auto read = zbarRead(render(r));
            ASSERT_EQ(read.size(), 1u) << c.data << " adjust " << adjust;
            EXPECT_EQ(read[0], c.read) << c.data << " adjust " << adjust;
        }
    }
}

}  // namespace
