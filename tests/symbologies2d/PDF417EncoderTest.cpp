// The system's own PDF417 encoder: layout figures, segmentation, the bitmap,
// the path, and symbols read back by zxing-cpp.
#include "symbologies2d/PDF417Encoder.h"
#include "symbologies2d/PDF417Tables.h"

#include "TwoDJudge.h"

#include <gtest/gtest.h>

#include "platform/DrawingContext.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// The encoder's bitmap (1 = light, as the class inverts it) as a module grid,
// each row repeated `rowHeight` times.
ModuleGrid gridOf(const PDF417& symbol, int rowHeight = 3) {
    const PDF417::_pdf417param& p = symbol.param();
    // Rows are padded to whole bytes: 154 modules take 153 / 8 + 1 = 20 bytes.
    const int bytesPerRow = (p.bitColumns - 1) / 8 + 1;
    ModuleGrid grid;
    grid.rows = p.codeRows * rowHeight;
    grid.columns = p.bitColumns;
    grid.modules.assign(static_cast<std::size_t>(grid.rows) * grid.columns, 0);
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            // Dividing by rowHeight maps the repeated grid rows back to the one code row stored in
            // the bitmap.
            const int byte = p.outBits[static_cast<std::size_t>((row / rowHeight) * bytesPerRow + column / 8)];
            // The leftmost module is the highest bit of its byte. The negation turns the inverted
            // bitmap, where 1 is light, into a grid where 1 is dark.
            grid.modules[static_cast<std::size_t>(row) * grid.columns + column] = !((byte >> (7 - column % 8)) & 1);
        }
    return grid;
}

// Codeword 0 counts itself, the data and the pads, but not the error codewords. With 104 in it
// this returns the 103 values at 1 to 103, pads included.
std::vector<int> dataCodewords(const PDF417& symbol) {
    const PDF417::_pdf417param& p = symbol.param();
    return {p.codewords.begin() + 1, p.codewords.begin() + p.codewords[0]};
}

bool holds(const std::vector<int>& codewords, int value) {
    return std::find(codewords.begin(), codewords.end(), value) != codewords.end();
}

TEST(PDF417Encoder, SymbolCharacterTableIsWellFormed) {
    // Every pattern: 4 bars and 4 spaces of 1 to 6 modules, 17 in all, in the
    // cluster its table names, and no pattern twice.
    std::set<unsigned> seen;
    for (int cluster = 0; cluster < 3; ++cluster)
        for (std::uint16_t entry : kPDF417ClusterPatterns[static_cast<std::size_t>(cluster)]) {
            // The table stores 16 bits of a 17-module pattern. The missing top bit is a 1
            // throughout, since a symbol character starts with a bar.
            const unsigned pattern = 0x10000u | entry;
            std::vector<int> widths;
            // -1 equals neither module value, so the first module opens a new run and
            // widths.back() is not called on an empty vector.
            int previous = -1;
            for (int bit = 16; bit >= 0; --bit) {
                const int module = (pattern >> bit) & 1;
                if (module == previous) ++widths.back();
                else widths.push_back(1);
                previous = module;
            }
            ASSERT_EQ(widths.size(), 8u) << std::hex << pattern;
            // Starting with a bar and having 8 runs, the pattern must end with a space, or two
            // neighbouring characters would merge into one bar.
            EXPECT_EQ(previous, 0);
            for (int w : widths) EXPECT_TRUE(w >= 1 && w <= 6);
            // Even indexes are bars. Widths 3 1 1 1 1 1 3 6, for example, give 3 - 1 + 1 - 3 = 0,
            // cluster 0; the three tables must give 0, 3 and 6. Adding 9 keeps the sum from going
            // negative: with 4 spaces the bars have at most 13 modules, so the difference is at
            // least 2 - 11 = -9.
            EXPECT_EQ((widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9, 3 * cluster);
            // The set lives outside both loops, so a pattern shared by two clusters is found as
            // well.
            EXPECT_TRUE(seen.insert(pattern).second);
        }
}

TEST(PDF417Encoder, ReedSolomonCodewordsVanishAtTheGeneratorRoots) {
    // Data followed by its error codewords, read as a polynomial over GF(929),
    // is zero at 3, 3², … 3^k, the roots of the generator polynomial.
    for (int level = 0; level <= 3; ++level) {
        const int data[] = {5, 453, 178, 121, 239, 900};
        std::vector<int> all(std::begin(data), std::end(data));
        std::vector<int> errors = PDF417::errorCodewords(data, 6, level);
        // Level n has 2^(n+1) error codewords, so the levels tried here give 2, 4, 8 and 16.
        ASSERT_EQ(errors.size(), std::size_t(2) << level);
        all.insert(all.end(), errors.begin(), errors.end());
        int root = 1;
        for (std::size_t i = 1; i <= errors.size(); ++i) {
            // Holds 3^i reduced modulo 929; 3^7 = 2187, for example, becomes 329.
            root = root * 3 % 929;
            long long value = 0;
            // Horner's scheme with the first data codeword as the highest coefficient. The sum
            // vanishes only if the error codewords are the negated remainder and stand in the
            // order in which they are written to the symbol.
            for (int c : all) value = (value * root + c) % 929;
            EXPECT_EQ(value, 0) << "level " << level << " root 3^" << i;
        }
    }
}

TEST(PDF417Encoder, WorkedLayoutExample) {
    // 198 capitals pack two to a codeword: 99 data codewords and the length
    // descriptor make 100. Ratio 1 (1/2), row height 3: level 3 for sizing,
    // 116 codewords, 5 columns of 24 rows = 120, final level 3, 4 pads.
    PDF417 symbol;
    symbol.initWithText(std::string(198, 'A').c_str(), 3, 1);
    const PDF417::_pdf417param& p = symbol.param();
    ASSERT_EQ(symbol.error(), PDF417::kErrorNone);
    EXPECT_EQ(p.codeColumns, 5);
    EXPECT_EQ(symbol.rows(), 24);
    EXPECT_EQ(p.lenCodewords, 120);
    EXPECT_EQ(p.errorLevel, 3);
    // 120 codewords less the 16 of level 3 leave 104, pads included. The data end at index 99, so
    // the pads are 100 to 103.
    EXPECT_EQ(p.codewords[0], 104);
    for (int i = 100; i < 104; ++i) EXPECT_EQ(p.codewords[static_cast<std::size_t>(i)], 900);
    EXPECT_NE(p.codewords[99], 900);
    EXPECT_EQ(symbol.columns(), 17 * 5 + 69);
    // Despite its name, lenBits counts bytes: 20 for a row of 154 modules, times 24 rows, is 480.
    EXPECT_EQ(p.lenBits, ((154 - 1) / 8 + 1) * 24);
}

TEST(PDF417Encoder, LevelGrowsIntoTheRectangle) {
    // 39 capitals pairs + descriptor = 40 codewords: level 2 for sizing (48 in
    // all), then the chosen rectangle leaves room for more error correction.
    PDF417 symbol;
    symbol.initWithText(std::string(78, 'Z').c_str(), 3, 1);
    const PDF417::_pdf417param& p = symbol.param();
    ASSERT_EQ(symbol.error(), 0);
    const int size = p.codeRows * p.codeColumns;
    EXPECT_GE(size, 48);
    EXPECT_EQ(p.lenCodewords, size);
    EXPECT_GE(p.errorLevel, 2);
    // The final level is the highest one that fits. A rectangle of 48 to 55 keeps level 2, because
    // level 3 needs 40 + 16 = 56; what is left over becomes pads.
    EXPECT_LE(40 + (2 << p.errorLevel), size);
    EXPECT_GT(40 + (2 << (p.errorLevel + 1)), size);
}

// The sizing starts from 31 + 8 = 39 codewords at level 2. Four columns need 10 rows, and the 40
// places cannot hold level 3, which needs 47. The 3 × 20 rectangle has 60 places and takes it,
// while level 4 would need 63. A rectangle of 2 × 3 cannot hold 39, so its columns are kept and
// the rows grow to 20. 30 × 90 exceeds 928 codewords and shrinks to 29 × 32 = 928.
TEST(PDF417Encoder, LayoutOptions) {
    const std::string text(60, 'A');  // 30 data codewords, n = 31
    struct Case {
        const char* name;
        int options, columns, rows, level;
        // 0 for columns or rows means that the case makes no claim about them.
        int expectedColumns, expectedRows, expectedLevel;
    } cases[] = {
        {"fixed columns", PDF417::kFixedColumns, 4, 0, 0, 4, 10, 2},                // t = 39
        {"fixed rows", PDF417::kFixedRows, 0, 6, 0, 7, 6, 2},                       // 42 holds 31 + 8
        {"fixed rectangle that holds", PDF417::kFixedRectangle, 3, 20, 0, 3, 20, 3},
        {"fixed rectangle too small", PDF417::kFixedRectangle, 2, 3, 0, 2, 20, 2},  // as fixed columns
        {"fixed rectangle too big", PDF417::kFixedRectangle, 30, 90, 0, 29, 32, 8},
        {"given level", PDF417::kFixedColumns | PDF417::kUseErrorLevel, 10, 0, 5, 10, 10, 5},
        {"given level above what fits", PDF417::kUseErrorLevel, 0, 0, 9, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDF417::_pdf417param p;
        // The parameter block holds a bare pointer, so text has to outlive the call.
        p.text = text.c_str();
        p.options = c.options | PDF417::kInvertBitmap;
        // Columns, rows and level are input and output at once: paintCode() replaces them with the
        // values it settled on. A fresh block for each case keeps one result from steering the
        // next. The level given is used only with kUseErrorLevel; the other cases pass 0 and get 2
        // or more.
        p.codeColumns = c.columns;
        p.codeRows = c.rows;
        p.errorLevel = c.level;
        PDF417::paintCode(p);
        ASSERT_EQ(p.error, 0);
        if (c.expectedColumns) {
            EXPECT_EQ(p.codeColumns, c.expectedColumns);
        }
        if (c.expectedRows) {
            EXPECT_EQ(p.codeRows, c.expectedRows);
        }
        EXPECT_EQ(p.errorLevel, c.expectedLevel);
        EXPECT_EQ(p.lenCodewords, p.codeRows * p.codeColumns);
        // Descriptor count and error codewords fill the rectangle without a gap: for 4 × 10 it is
        // 32 + 8 = 40.
        EXPECT_EQ(p.codewords[0] + (2 << p.errorLevel), p.lenCodewords);
    }
}

// 900, 901 and 902 latch to text, byte and numeric compaction, 924 to bytes in a multiple of six,
// and 913 shifts one byte. Text packs two values as 30 × first + second, so the lower-case latch
// 27 and a = 0 make 810. Digits after text change mode at 13, while twelve that are the whole text
// do so already. Two letters between bytes are too short to leave byte compaction, and the run of
// 7 uses 901.
TEST(PDF417Encoder, Segmentation) {
    struct Case {
        const char* name;
        std::string text;
        int firstCodeword;       // after the length descriptor
        std::vector<int> holds;  // codewords that must appear
        // Pads are 900 too and belong to the searched data, so a case that lacks 900 also demands
        // a layout without pads.
        std::vector<int> lacks;  // codewords that must not
    } cases[] = {
        {"twelve digits alone are numeric", "123456789012", 902, {}, {900, 901}},
        {"letters then digits stay text", "ABC123", 0, {}, {902, 901, 924}},
        {"one byte between words is shifted", "abc\x01" "def", 27 * 30 + 0, {913}, {901, 924}},  // ll, a
        {"thirteen digits after text", "Lot 1234567890123", 0, {902}, {901}},
        {"twelve digits after text stay text", "Lot 123456789012", 0, {}, {902}},
        {"six bytes", "\x80\x81\x82\x83\x84\x85", 924, {}, {901}},
        {"seven bytes", "\x80\x81\x82\x83\x84\x85\x86", 901, {}, {924}},
        {"short text joins bytes", "\x80\x81" "ab\x82\x83\x84", 901, {}, {900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDF417 symbol;
        symbol.initWithText(c.text, 3, 1);
        ASSERT_EQ(symbol.error(), 0);
        std::vector<int> data = dataCodewords(symbol);
        ASSERT_FALSE(data.empty());
        if (c.firstCodeword) {
            EXPECT_EQ(data[0], c.firstCodeword);
        } else {
            // A symbol starts in text compaction, so leading text needs no latch and its first
            // codeword is a packed pair below 900.
            EXPECT_LT(data[0], 900);
        }
        for (int v : c.holds) EXPECT_TRUE(holds(data, v)) << v;
        for (int v : c.lacks) EXPECT_FALSE(holds(data, v)) << v;
    }
}

TEST(PDF417Encoder, EmptyTextIsASymbolOfPadding) {
    PDF417 symbol;
    symbol.initWithText("", 3, 1);
    ASSERT_EQ(symbol.error(), 0);
    EXPECT_EQ(symbol.param().codeColumns, 1);  // 9 codewords at ratio 1/2: one column of 9 rows
    EXPECT_EQ(symbol.rows(), 9);
    const PDF417::_pdf417param& p = symbol.param();
    // The descriptor alone plus 8 error codewords of level 2 fills the 9 places. The loop below
    // then has nothing to visit; it matters when a layout leaves room for pads.
    EXPECT_EQ(p.codewords[0] + (2 << p.errorLevel), p.lenCodewords);
    for (int i = 1; i < p.codewords[0]; ++i) EXPECT_EQ(p.codewords[static_cast<std::size_t>(i)], 900);
}

TEST(PDF417Encoder, ErrorsLeaveNoSymbol) {
    PDF417 tooLong;
    // Even at two letters a codeword this is over 2700 codewords, far beyond 928.
    tooLong.initWithText(std::string(5421, 'a'), 3, 1);
    EXPECT_EQ(tooLong.error(), PDF417::kErrorTextTooBig);
    EXPECT_EQ(tooLong.rows(), 0);
    EXPECT_EQ(tooLong.columns(), 0);
    EXPECT_TRUE(tooLong.param().outBits.empty());
    // Only the empty frame: one closed subpath of zero size.
    BezierPath path = tooLong.pdf417_Draw(1);
    EXPECT_EQ(path.elementCount(), 5u);
    EXPECT_EQ(path.bounds(), RectF());

    // 3000 bytes need 2500 codewords.
    PDF417 tooMany;
    tooMany.initWithText(std::string(3000, '\x90'), 3, 1);
    EXPECT_EQ(tooMany.error(), PDF417::kErrorTextTooBig);
    EXPECT_EQ(tooMany.rows(), 0);

    // 1108 bytes: descriptor, latch and 924 byte codewords make 926, the most
    // that leaves room for two error codewords; one byte more is too many.
    PDF417 fullest;
    fullest.initWithText(std::string(1108, '\x90'), 3, 1);
    ASSERT_EQ(fullest.error(), 0);
    EXPECT_EQ(fullest.param().lenCodewords, 928);
    // The level gives way to the data: it falls to 0, with 2 error codewords, before the text is
    // refused.
    EXPECT_EQ(fullest.param().errorLevel, 0);
    EXPECT_EQ(fullest.param().codewords[0], 926);
    PDF417 overfull;
    // 1109 bytes are 184 groups of six, 920 codewords, and 5 single ones. With latch and
    // descriptor that makes 927, and the two error codewords bring it to 929, one over the limit.
    overfull.initWithText(std::string(1109, '\x90'), 3, 1);
    EXPECT_EQ(overfull.error(), PDF417::kErrorTextTooBig);

    // Raw codewords must count themselves in codeword 0.
    PDF417::_pdf417param raw;
    raw.options = PDF417::kUseRawCodewords;
    raw.lenCodewords = 3;
    raw.codewords[0] = 4;
    PDF417::paintCode(raw);
    EXPECT_EQ(raw.error, PDF417::kErrorInvalidCodewords);
    // The same block is used again after the failure, so paintCode() has to clear the old error.
    // lenCodewords is not set again and must still be 3 to agree with codeword 0.
    raw.codewords[0] = 3;
    raw.codewords[1] = 1;
    raw.codewords[2] = 2;
    PDF417::paintCode(raw);
    EXPECT_EQ(raw.error, 0);
    EXPECT_FALSE(raw.outBits.empty());
}

TEST(PDF417Encoder, PathCoversTheDarkModulesOnly) {
    PDF417 symbol;
    symbol.initWithText("Path 417", 2, 1);
    ASSERT_EQ(symbol.error(), 0);
    const double x = 0.5;
    BezierPath path = symbol.pdf417_Draw(x);
    // Under the nonzero rule a light area inside a dark outline stays open only if its contour
    // runs in the opposite direction. The direction of the contours is thus part of the result.
    EXPECT_EQ(path.windingRule(), WindingRule::NonZero);
    // Height 1 gives one grid row for each code row, matching the one sample taken in the middle
    // of each row below.
    ModuleGrid grid = gridOf(symbol, 1);
    const int bytesPerRow = (symbol.param().bitColumns - 1) / 8 + 1;
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < 8 * bytesPerRow; ++column) {
            // The symbol was made with row height 2, so a row is 2x high, here 1, while a module
            // is 0.5 wide.
            PointF centre{(column + 0.5) * x, (row + 0.5) * x * 2};
            ASSERT_EQ(path.contains(centre), grid.isDark(row, column)) << row << ", " << column;
        }
    // Start pattern 11111111010101000 and stop pattern 111111101000101001.
    const char* start = "11111111010101000";
    const char* stop = "111111101000101001";
    for (int i = 0; i < 17; ++i) EXPECT_EQ(grid.isDark(0, i), start[i] == '1');
    // The stop pattern has 18 modules, one more than the other patterns, and ends at the right
    // edge. Start and stop are the same in each row, so sampling one row for each is enough.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(grid.isDark(1, grid.columns - 18 + i), stop[i] == '1');
}

std::string allByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// The cases aim at mode changes and at data that is easily lost. The 110 digits of the long run
// exceed the 44 that one numeric group takes and split into 44, 44 and 22. Leading zeros, as in
// 00001234, have to come back, and the 256 byte values include NUL, so the text must be taken with
// its length.
TEST(PDF417Encoder, SymbolsDecode) {
    struct Case {
        const char* name;
        std::string text;
        long ratio;
    } cases[] = {
        {"text", "Hello, World", 1},
        {"mixed case and punctuation", "Stripwise: label #42 (A4) -> {ok}; e-mail a@b.c!", 2},
        {"latch to upper through mixed", "abcDEFghi", 1},
        {"punctuation run", "x;<>@[\\]_y", 3},
        {"thirteen digits", "1234567890123", 1},
        {"numeric run inside text", "Order 000123456789012345678 shipped", 4},
        {"long numeric run", std::string(100, '7') + "0123456789", 1},
        {"eight digits alone", "00001234", 1},
        {"single byte between words", "abc\x01" "def", 1},
        {"byte shift in punctuation", "a;;;\x02;;b", 1},
        {"bytes", allByteValues(), 2},
        {"six bytes", "\x80\x81\x82\x83\x84\x85", 1},
        {"utf8", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", 1},
        {"text lines", "Line one\r\nLine two\tTab", 1},
        {"long text", std::string(900, 'q') + "END", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDF417 symbol;
        symbol.initWithText(c.text, 3, c.ratio);
        ASSERT_EQ(symbol.error(), 0);
        std::optional<DecodedSymbol> decoded = decodeGrid(gridOf(symbol), ZXing::BarcodeFormat::PDF417, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes, c.text);
        // The reader gets the level from the row indicators, so this checks that they state the
        // level the encoder settled on.
        EXPECT_EQ(decoded->ecLevel, std::to_string(symbol.param().errorLevel));
    }
}

TEST(PDF417Encoder, RandomMixturesDecode) {
    // Text with digit runs of every length, lone and clustered bytes, line ends
    // and punctuation: every segmentation rule and sub-mode change meets others.
    std::mt19937 random(417);
    const std::string pieces[] = {"abc", "XYZ", " ", "0", "12", "1234567", "1234567890123", "(", ";;;", "\r\n",
                                  "\t", "a-b.c", "\x01", "\xFF\xFE", "\x80\x81\x82\x83\x84\x85", "~", "MiXeD"};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 25);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        // PrintToString escapes control and non-ASCII bytes, which keeps the failing text readable
        // in the log.
        SCOPED_TRACE(testing::PrintToString(text));
        PDF417 symbol;
        // The four ratios give different rectangles, so the same kind of text also meets different
        // amounts of padding and error correction.
        symbol.initWithText(text, 3, 1 + static_cast<long>(random() % 4));
        ASSERT_EQ(symbol.error(), 0);
        std::optional<DecodedSymbol> decoded = decodeGrid(gridOf(symbol), ZXing::BarcodeFormat::PDF417, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes, text);
    }
}

TEST(PDF417Encoder, DrawnPathDecodes) {
    // The path filled by Cairo, not the bitmap: light modules must be holes.
    PDF417 symbol;
    symbol.initWithText("Drawn by the path", 3, 1);
    ASSERT_EQ(symbol.error(), 0);
    const double x = 1;
    // The background has to be painted, as the reader needs light modules and a light margin
    // around the symbol.
    const Colour white = Colour::white();
    const double margin = 8;
    auto context = DrawingContext::forImage(
        {symbol.columns() * x + 2 * margin + 8, symbol.rows() * 3 * x + 2 * margin}, 144, &white);
    BezierPath path = symbol.pdf417_Draw(x);
    // The path starts at the origin, so it is moved by the margin to leave a quiet zone on the
    // left and at the top.
    path.transform(AffineTransform::translation(margin, margin));
    context->fill(path, Colour::black());
    // The size is read from the context because the image may have more pixels than the drawing
    // has units.
    const int w = context->pixelWidth(), h = context->pixelHeight();
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) grey[static_cast<std::size_t>(py) * w + px] = context->pixelAt(px, py)[1];
    std::optional<DecodedSymbol> decoded = decodeGrey(grey.data(), w, h, w, ZXing::BarcodeFormat::PDF417);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, "Drawn by the path");
}

}  // namespace
