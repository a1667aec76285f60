// Data Matrix ECC 200 encoder: codewords, symbol sizes, error correction and
// placement, checked against the figures of ISO/IEC 16022 and against
// properties any correct encoder must have (syndromes, complete placement).

#include "symbologies2d/CDataMatrix.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <random>

#include <map>
#include <string>
#include <vector>

namespace {

using Codewords = std::vector<int>;

Codewords dataCodewords(const CDataMatrix& dm, int count) {
    const auto& all = dm.codewords();
    return Codewords(all.begin(), all.begin() + std::min<std::size_t>(count, all.size()));
}

int dataCount(const CDataMatrix& dm) {
    for (const auto& s : dm.sizeTable())
        if (s.rows == dm.symbolRows() && s.cols == dm.symbolCols()) return s.dataCodewords;
    return -1;
}

Codewords encodeWith(const std::string& data, std::uint32_t mode, int rows = 0, int cols = 0, bool gs1 = false) {
    CDataMatrix dm;
    dm.flags = mode;
    dm.rows = rows;
    dm.cols = cols;
    dm.gs1 = gs1;
    if (dm.encode(reinterpret_cast<const unsigned char*>(data.data()), 0, static_cast<int>(data.size())) != 0)
        return {};
    return dataCodewords(dm, dataCount(dm));
}

// Evaluates a polynomial given highest coefficient first at x in GF(256).
std::uint8_t evaluate(const std::vector<std::uint8_t>& poly, std::uint8_t x) {
    std::uint8_t v = 0;
    for (auto c : poly) v = CDataMatrix::gfMultiply(v, x) ^ c;
    return v;
}

std::uint8_t powerOfTwo(int i) {
    std::uint8_t v = 1;
    while (i-- > 0) v = CDataMatrix::gfMultiply(v, 2);
    return v;
}

} // namespace

// --- figures of the standard and the edge cases of the encodation

TEST(DataMatrixEncoder, PinnedSymbolsOfTheStandard) {
    struct Case {
        const char* data;
        int rows;
        Codewords codewords;  // the leading codewords: data, pads, then error correction
    };
    const Case cases[] = {
        {"123456", 10, {142, 164, 186, 114, 25, 5, 88, 102}},        // digit pairs, no pad
        {"1", 10, {50, 129, 70}},                                    // first pad 129, then randomised
        {"", 10, {129, 175, 70}},                                    // pads only
        {"ABCDEF", 14, {66, 67, 68, 69, 70, 71, 129, 56}},          // ASCII wins the tie with C40 and X12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(c.data, false), CDataMatrix::Encoded);
        EXPECT_EQ(dm.rows, c.rows);
        EXPECT_EQ(dm.cols, c.rows);
        EXPECT_EQ(dataCodewords(dm, static_cast<int>(c.codewords.size())), c.codewords);
    }
}

TEST(DataMatrixEncoder, EachSchemeGivesItsCodewords) {
    struct Case {
        const char* name;
        std::string data;
        std::uint32_t mode;
        Codewords expected;  // leading data codewords
    };
    const Case cases[] = {
        // C40 and Text: triples of 1600 p + 40 q + r + 1, then the unlatch.
        {"C40", "AIMAIMAIM", CDataMatrix::ModeC40, {230, 91, 11, 91, 11, 91, 11, 254}},
        {"Text", "aimaimaim", CDataMatrix::ModeText, {239, 91, 11, 91, 11, 91, 11, 254}},
        // An incomplete triple leaves its characters to ASCII behind the unlatch.
        {"C40 rest in ASCII", "AIMA", CDataMatrix::ModeC40, {230, 91, 11, 254, 66}},
        // Shift 2 (value 1, "." is 13) and Shift 1 for a control character.
        {"C40 shifts", "A.\r", CDataMatrix::ModeC40, {230, 87, 182, 254, 14}},
        {"X12", "ABC*>\r", CDataMatrix::ModeX12, {238, 89, 233, 6, 145, 254}},
        // X12 runs shorter than 6 go in ASCII, longer ones send length mod 3 in ASCII.
        {"X12 short run", "AB", CDataMatrix::ModeX12, {66, 67}},
        {"X12 run of 7", "ABCDEFG", CDataMatrix::ModeX12, {238, 89, 233, 109, 36, 254, 72}},
        {"ASCII upper shift", "\xC3\xA9", CDataMatrix::ModeAscii, {235, 68, 235, 42}},
        {"ASCII digits", "1234a", CDataMatrix::ModeAscii, {142, 164, 98}},
        {"Raw", "\x01\x02\x03", CDataMatrix::ModeRaw, {1, 2, 3}},
        {"EDIFACT group", "A=B;", CDataMatrix::ModeEdifact, {240, 7, 208, 187}},
        // Six capitals take six codewords in ASCII, C40 and X12 alike.
        {"ABCDEF in C40", "ABCDEF", CDataMatrix::ModeC40, {230, 89, 233, 109, 36, 254}},
        {"ABCDEF in X12", "ABCDEF", CDataMatrix::ModeX12, {238, 89, 233, 109, 36, 254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Codewords got = encodeWith(c.data, c.mode);
        ASSERT_GE(got.size(), c.expected.size());
        got.resize(c.expected.size());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(DataMatrixEncoder, Base256IsRandomisedBehindTheLatch) {
    // 231, then length and data each plus ((149 P) mod 255) + 1, modulo 256.
    const Codewords got = encodeWith("AB", CDataMatrix::ModeBase256);
    auto randomised = [](int value, int position) { return (value + (149 * position) % 255 + 1) % 256; };
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], 231);
    EXPECT_EQ(got[1], randomised(2, 2));
    EXPECT_EQ(got[2], randomised('A', 3));
    EXPECT_EQ(got[3], randomised('B', 4));

    // A length of 250 or more takes two codewords: length / 250 + 249, length mod 250.
    const Codewords longer = encodeWith(std::string(300, 'x'), CDataMatrix::ModeBase256);
    ASSERT_GE(longer.size(), 3u);
    EXPECT_EQ(longer[1], randomised(300 / 250 + 249, 2));
    EXPECT_EQ(longer[2], randomised(300 % 250, 3));
}

TEST(DataMatrixEncoder, AutomaticChoosesTheSchemeWithFewestCodewords) {
    struct Case {
        std::string data;
        int firstCodeword;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", 230},                     // C40: 2 codewords per 3 capitals
        {"abcdefghijkl", 239},                     // Text
        {"ABC>DEF*GHI\rJKL", 238},                 // X12 beats C40, which shifts for ">", "*" and CR
        {"A=B;C?D@E:F=G;H?I@J:K", 240},            // EDIFACT
        {"12345678", 142},                         // ASCII digit pairs
        {"Hello, World!", 'H' + 1},                // mixed case: ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(c.data.c_str(), false), 0);
        EXPECT_EQ(dm.codewords().at(0), c.firstCodeword);
    }
}

TEST(DataMatrixEncoder, HighBytesForceAsciiAndGs1StartsWithFnc1) {
    CDataMatrix accented;
    ASSERT_EQ(accented.setData("ABCDEFGHIJKL\xC3\xA9", false), 0);
    EXPECT_EQ(accented.flags, CDataMatrix::ModeAscii);
    EXPECT_EQ(dataCodewords(accented, 3), (Codewords{66, 67, 68}));

    CDataMatrix gs1;
    ASSERT_EQ(gs1.setData("\xE8" "0112345678901231", true), 0);
    EXPECT_EQ(dataCodewords(gs1, 3), (Codewords{232, 131, 142}));

    // The same byte without the GS1 flag is an ordinary character above 127.
    CDataMatrix plain;
    ASSERT_EQ(plain.setData("\xE8" "01", false), 0);
    EXPECT_EQ(dataCodewords(plain, 3), (Codewords{235, 105, 131}));
}

TEST(DataMatrixEncoder, EdifactEndsAsTheStandardDefines) {
    // With at most two codewords of the symbol left after the last complete
    // group the reader reads ASCII: the last character goes there, no unlatch.
    CDataMatrix dm;
    ASSERT_EQ(dm.setData("A=B;C?D@E:F=G;H?I@J:K", false), 0);
    EXPECT_EQ(dm.rows, 18);
    const Codewords cw = dataCodewords(dm, 18);
    EXPECT_EQ(cw[0], 240);
    EXPECT_EQ(cw[16], 'K' + 1);
    EXPECT_EQ(cw[17], 129);

    // Data ending on a full group with room left: the unlatch value 31 alone.
    // Data ending on a full group two codewords before the end: no unlatch
    // either, the reader meets the pad in ASCII.
    CDataMatrix full;
    ASSERT_EQ(full.setData("A=B;C?D@E:F=G;H?I@J:", false), 0);
    EXPECT_EQ(full.rows, 18);
    EXPECT_EQ(dataCodewords(full, 18).at(16), 129);

    // With three or more codewords left, the unlatch value 31 in a codeword of its own.
    CDataMatrix unlatched;
    ASSERT_EQ(unlatched.setData("A=B;C?D@E:F=G;H?", false), 0);
    EXPECT_EQ(unlatched.rows, 18);
    const Codewords ucw = dataCodewords(unlatched, 18);
    EXPECT_EQ(ucw.at(13), 31 << 2);
    EXPECT_EQ(ucw.at(14), 129);
}

TEST(DataMatrixEncoder, FailuresLeaveTheEarlierSymbol) {
    CDataMatrix dm;
    ASSERT_EQ(dm.setData("HELLO", false), 0);
    const auto before = dm.codewords();
    const int rows = dm.rows;

    const std::string tooLong(3200, '7');  // 1600 digit pairs > 1558
    EXPECT_EQ(dm.setData(tooLong.c_str(), false), CDataMatrix::DataTooLong);
    EXPECT_TRUE(dm.hasBitmap());
    EXPECT_EQ(dm.codewords(), before);
    EXPECT_EQ(dm.symbolRows(), rows);

    CDataMatrix fresh;
    EXPECT_EQ(fresh.setData(tooLong.c_str(), false), CDataMatrix::DataTooLong);
    EXPECT_FALSE(fresh.hasBitmap());
    EXPECT_FALSE(fresh.module(0, 0));

    CDataMatrix odd;
    odd.rows = 11;
    odd.cols = 11;
    EXPECT_EQ(odd.setData("A", false), CDataMatrix::NoSuchSize);
    EXPECT_FALSE(odd.hasBitmap());

    // The largest symbol takes exactly 1558 codewords.
    CDataMatrix largest;
    EXPECT_EQ(largest.setData(std::string(3116, '1').c_str(), false), 0);
    EXPECT_EQ(largest.rows, 144);
    EXPECT_EQ(largest.setData(std::string(3118, '1').c_str(), false), CDataMatrix::DataTooLong);
}

TEST(DataMatrixEncoder, SizesAreSquareUnlessRequested) {
    for (int length = 0; length <= 1500; length += 7) {
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(std::string(length, 'a').c_str(), false), 0);
        ASSERT_EQ(dm.rows, dm.cols) << length;
    }
    CDataMatrix rect;
    rect.rows = 8;
    rect.cols = 18;
    ASSERT_EQ(rect.setData("ABC", false), 0);
    EXPECT_EQ(rect.symbolRows(), 8);
    EXPECT_EQ(rect.symbolCols(), 18);
    // The requested size is too small.
    CDataMatrix small;
    small.rows = 10;
    small.cols = 10;
    EXPECT_EQ(small.setData("ABCDEFGH", false), CDataMatrix::DataTooLong);

    // Size only: the size is chosen, no symbol is built.
    CDataMatrix sizeOnly;
    sizeOnly.flags = CDataMatrix::FlagSizeOnly;
    const std::string digits(40, '5');
    EXPECT_EQ(sizeOnly.encode(reinterpret_cast<const unsigned char*>(digits.data()), 0, 40), 0);
    EXPECT_EQ(sizeOnly.rows, 20);
    EXPECT_FALSE(sizeOnly.hasBitmap());
}

TEST(DataMatrixEncoder, HeaderOptions) {
    struct Case {
        std::string data;
        int result;
        Codewords leading;
    };
    const Case cases[] = {
        {"f.01", 0, {232, 131}},
        {"e000026.A", 0, {241, 27, 66}},
        {"e000200.A", 0, {241, 128, 74, 66}},        // (200 - 127) / 254 + 128, (200 - 127) mod 254 + 1
        {"e020000.A", 0, {241, 192, 15, 62, 66}},    // three codewords above 16382
        {"p.A", 0, {234, 66}},
        {"m5.A", 0, {234, 236, 66}},
        {"s020300300f.A", 0, {233, 1 * 16 + 14, 2, 47, 232, 66}},
        {"xy.A", 0, {66}},                            // unknown characters are skipped
        {"A", 5, {}},                                 // no "."
        {"pf.A", 5, {}},                              // "f" only first or behind "s" or "m"
        {"e12.A", 5, {}},                             // six digits required
        {"s0117000001.A", 5, {}},                     // count above 16
        {"s020364515.A", 0, {233, 30, 254, 254, 66}}, // the largest file number of two codewords
        {"s020364516.A", 5, {}},                     // beyond it
        {"Ap.B", 0, {234, 67}},                       // "A" is skipped, so "p" is the first option
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CDataMatrix dm;
        dm.flags = CDataMatrix::FlagHeaderOptions | CDataMatrix::ModeAscii;
        const int result = dm.encode(reinterpret_cast<const unsigned char*>(c.data.data()), 0,
                                     static_cast<int>(c.data.size()));
        EXPECT_EQ(result, c.result);
        if (result == 0) {
            EXPECT_EQ(dataCodewords(dm, static_cast<int>(c.leading.size())), c.leading);
        }
    }
}

// --- error correction

TEST(DataMatrixReedSolomon, GeneratorsHaveTheRootsTwoToTheN) {
    for (int n : {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68}) {
        const auto g = CDataMatrix::rsGenerator(n);
        ASSERT_EQ(static_cast<int>(g.size()), n);
        std::vector<std::uint8_t> poly{1};  // highest first
        for (int k = n - 1; k >= 0; --k) poly.push_back(g[static_cast<std::size_t>(k)]);
        for (int i = 1; i <= n; ++i) EXPECT_EQ(evaluate(poly, powerOfTwo(i)), 0) << n << " root " << i;
        EXPECT_NE(evaluate(poly, powerOfTwo(n + 1)), 0) << n;
    }
    EXPECT_TRUE(CDataMatrix::rsGenerator(6).empty());
    EXPECT_EQ(CDataMatrix::rsEncodeBlock(std::vector<std::uint8_t>{142, 164, 186}, 5),
              (std::vector<std::uint8_t>{114, 25, 5, 88, 102}));
}

TEST(DataMatrixReedSolomon, EveryBlockOfEverySizeHasZeroSyndromes) {
    for (const auto& size : CDataMatrix::SymbolSizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        CDataMatrix dm;
        dm.rows = size.rows;
        dm.cols = size.cols;
        std::string digits;  // fills the symbol exactly with digit pairs
        for (int k = 0; k < 2 * size.dataCodewords; ++k) digits += static_cast<char>('0' + (k * 7 + k / 3) % 10);
        ASSERT_EQ(dm.setData(digits.c_str(), false), 0);
        const auto& cw = dm.codewords();
        const int blocks = (size.dataCodewords + 2) / size.blockDataCodewords;
        ASSERT_EQ(static_cast<int>(cw.size()), size.dataCodewords + blocks * size.blockEccCodewords);
        std::map<int, int> blockSizes;
        for (int b = 0; b < blocks; ++b) {
            std::vector<std::uint8_t> block;
            for (int k = b; k < size.dataCodewords; k += blocks) block.push_back(cw[static_cast<std::size_t>(k)]);
            ++blockSizes[static_cast<int>(block.size())];
            // Each block's ECC codewords continue its stride through the sequence.
            const int dataInBlock = static_cast<int>(block.size());
            for (int k = 0; k < size.blockEccCodewords; ++k)
                block.push_back(cw[static_cast<std::size_t>(b + (dataInBlock + k) * blocks)]);
            for (int i = 1; i <= size.blockEccCodewords; ++i)
                ASSERT_EQ(evaluate(block, powerOfTwo(i)), 0) << "block " << b << " syndrome " << i;
        }
        if (size.rows == 144) {
            EXPECT_EQ(blockSizes, (std::map<int, int>{{155, 2}, {156, 8}}));
            // The shorter blocks 8 and 9 lead the error correction.
            std::vector<std::uint8_t> block8;
            for (int k = 8; k < size.dataCodewords; k += 10) block8.push_back(cw[static_cast<std::size_t>(k)]);
            EXPECT_EQ(cw[1558], CDataMatrix::rsEncodeBlock(block8, 62)[0]);
        }
        else EXPECT_EQ(blockSizes.size(), 1u);
    }
}

// --- placement

namespace {

struct Placed {
    std::vector<std::int16_t> table;
    int nrow, ncol;
    int at(int r, int c) const { return table[static_cast<std::size_t>(r * ncol + c)]; }
    // True when the eight places hold bits 0 to 7 of one codeword.
    bool oneCodeword(std::initializer_list<std::pair<int, int>> places) const {
        int codeword = -1, bit = 0;
        for (auto [r, c] : places) {
            const int v = at(r, c);
            if (v < 8 || v % 8 != bit++) return false;
            if (codeword >= 0 && v / 8 != codeword) return false;
            codeword = v / 8;
        }
        return true;
    }
    bool corner(int which) const {
        const int R = nrow, C = ncol;
        switch (which) {
        case 1: return oneCodeword({{R - 1, 0}, {R - 1, 1}, {R - 1, 2}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}});
        case 2: return oneCodeword({{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 4}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}});
        case 3: return oneCodeword({{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}});
        case 4: return oneCodeword({{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 3}, {1, C - 2}, {1, C - 1}});
        }
        return false;
    }
    bool fixedPattern() const {
        return at(nrow - 1, ncol - 1) == 1 && at(nrow - 2, ncol - 2) == 1 && at(nrow - 1, ncol - 2) == 0 &&
               at(nrow - 2, ncol - 1) == 0;
    }
};

} // namespace

TEST(DataMatrixPlacement, CornerCasesPerSize) {
    struct Case {
        int rows, cols;  // symbol
        int corner;      // 0: none
        bool fixedPattern;
    };
    const Case cases[] = {
        {10, 10, 0, false}, {12, 12, 0, true}, {14, 14, 1, false}, {16, 16, 2, true},
        {8, 32, 3, false},  {8, 18, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
        const CDataMatrix::SizeRecord* size = nullptr;
        CDataMatrix dm;
        for (const auto& s : dm.sizeTable())
            if (s.rows == c.rows && s.cols == c.cols) size = &s;
        ASSERT_NE(size, nullptr);
        Placed p{CDataMatrix::buildPlacement(c.rows - 2 * (c.rows / size->regionRows),
                                             c.cols - 2 * (c.cols / size->regionCols)),
                 c.rows - 2 * (c.rows / size->regionRows), c.cols - 2 * (c.cols / size->regionCols)};
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(p.corner(k), k == c.corner) << "corner " << k;
        EXPECT_EQ(p.fixedPattern(), c.fixedPattern);
    }
}

TEST(DataMatrixPlacement, EveryCodewordBitIsPlacedOnceInEverySize) {
    for (const auto& size : CDataMatrix::SymbolSizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        const int nrow = size.rows - 2 * (size.rows / size.regionRows);
        const int ncol = size.cols - 2 * (size.cols / size.regionCols);
        const auto table = CDataMatrix::buildPlacement(nrow, ncol);
        ASSERT_EQ(static_cast<int>(table.size()), nrow * ncol);
        const int blocks = (size.dataCodewords + 2) / size.blockDataCodewords;
        const int total = size.dataCodewords + blocks * size.blockEccCodewords;
        std::vector<int> seen(static_cast<std::size_t>(total + 1) * 8, 0);
        int fixed = 0, empty = 0;
        for (auto v : table) {
            if (v == 0) ++empty;
            else if (v == 1) ++fixed;
            else {
                ASSERT_LE(v / 8, total);
                ++seen[static_cast<std::size_t>(v)];
            }
        }
        for (int n = 1; n <= total; ++n)
            for (int b = 0; b < 8; ++b) ASSERT_EQ(seen[static_cast<std::size_t>(n * 8 + b)], 1) << n << "." << b;
        EXPECT_EQ(fixed, empty);
        EXPECT_TRUE(empty == 0 || empty == 2);
    }
}

TEST(DataMatrixPlacement, RegionsHaveTheirOwnFindersAndTimingEdges) {
    CDataMatrix dm;
    dm.rows = 32;
    dm.cols = 32;
    ASSERT_EQ(dm.setData("", false), 0);
    EXPECT_EQ(dm.placementRows(), 28);
    EXPECT_EQ(dm.placementCols(), 28);
    for (int top : {0, 16})
        for (int left : {0, 16})
            for (int k = 0; k < 16; ++k) {
                EXPECT_TRUE(dm.module(top + k, left)) << "left edge";
                EXPECT_TRUE(dm.module(top + 15, left + k)) << "bottom edge";
                EXPECT_EQ(dm.module(top, left + k), k % 2 == 0) << "top timing";
                EXPECT_EQ(dm.module(top + k, left + 15), k % 2 == 1) << "right timing";
            }
}

// --- the whole symbol against an independent encoder

TEST(DataMatrixEncoder, ModuleGridsMatchZintInEverySize) {
    // zint numbers the square sizes 1 to 24 and the rectangles 25 to 30 in our table's
    // order of each kind; digits take the same codewords in both encoders.
    int square = 0, rectangle = 24;
    for (const auto& size : CDataMatrix::SymbolSizes) {
        const int zintSize = size.rows == size.cols ? ++square : ++rectangle;
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        std::string digits;
        for (int k = 0; k < 2 * size.dataCodewords - 3; ++k) digits += static_cast<char>('0' + (k * 3 + k / 7) % 10);
        CDataMatrix dm;
        dm.rows = size.rows;
        dm.cols = size.cols;
        ASSERT_EQ(dm.setData(digits.c_str(), false), 0);

        std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->option_2 = zintSize;
        ASSERT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(digits.data()),
                                  static_cast<int>(digits.size())), ZINT_ERROR);
        ASSERT_EQ(symbol->rows, size.rows);
        ASSERT_EQ(symbol->width, size.cols);
        int differing = 0;
        for (int r = 0; r < size.rows; ++r)
            for (int c = 0; c < size.cols; ++c)
                if (((symbol->encoded_data[r][c / 8] >> (c % 8)) & 1) != static_cast<int>(dm.module(r, c))) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// --- hostile input

TEST(DataMatrixEncoder, AnyBytesAnyModeAnySizeGiveAResultCode) {
    // Every mode, header options on and off, sizes of the table and others;
    // long runs of one class of character push each scheme to its capacity.
    std::mt19937 random(7);
    const std::string classes[] = {"0123456789", "ABCXYZ \r*>", "abc xyz", "=;?@:<>[]^", ".efmps0123456789"};
    for (int n = 0; n < 4000; ++n) {
        std::string data;
        const int length = static_cast<int>(random() % (n % 50 == 0 ? 3300 : 80));
        const std::string& favoured = classes[random() % std::size(classes)];
        for (int k = 0; k < length; ++k)
            data += random() % 4 ? favoured[random() % favoured.size()] : static_cast<char>(random() % 256);
        CDataMatrix dm;
        dm.flags = static_cast<std::uint32_t>(random() % 8) | (random() % 3 == 0 ? CDataMatrix::FlagHeaderOptions : 0);
        dm.gs1 = random() % 2;
        if (random() % 3 == 0) {
            const auto& size = CDataMatrix::SymbolSizes[random() % CDataMatrix::SymbolSizes.size()];
            dm.rows = size.rows;
            dm.cols = size.cols + (random() % 10 == 0 ? 1 : 0);
        }
        const int start = length > 0 ? static_cast<int>(random() % 3) % length : 0;
        const int result = dm.encode(reinterpret_cast<const unsigned char*>(data.data()), start, length - start);
        ASSERT_TRUE(result == 0 || result == 1 || result == 3 || result == 5) << result;
        if (result == 0) {
            ASSERT_TRUE(dm.hasBitmap());
            const int blocks = [&] {
                for (const auto& s : CDataMatrix::SymbolSizes)
                    if (s.rows == dm.symbolRows() && s.cols == dm.symbolCols())
                        return s.dataCodewords + (s.dataCodewords + 2) / s.blockDataCodewords * s.blockEccCodewords;
                return -1;
            }();
            ASSERT_EQ(static_cast<int>(dm.codewords().size()), blocks);
        } else {
            ASSERT_FALSE(dm.hasBitmap());
        }
    }
}
