// The zint-backed generators, judged by zxing-cpp reading the grids back.
#include "symbologies2d/MatrixGenerator.h"

#include "TwoDJudge.h"

#include <gtest/gtest.h>

namespace {

// The counter is an int because a char could not reach 256 and the loop would not end. Byte 0
// comes first, so code that treats the data as a C string would see it as empty.
std::string allByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// The running number keeps the text from repeating. The last piece may overshoot, so the text is
// cut to the exact length; it is pure ASCII, so the cut cannot split a character.
std::string longText(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) text += "Label " + std::to_string(i) + "; ";
    text.resize(length);
    return text;
}

struct DataCase {
    const char* name;
    std::string bytes;
};

// Every entry has to fit each symbology and level it is used with: 700 bytes stay below the 1273
// that QR Code holds at H. The "nul inside" entry gives its length, 5, because the literal would
// otherwise stop after the A.
std::vector<DataCase> dataTable() {
    return {
        {"ascii", "Hello, World"},
        {"utf8", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93"},  // Grüße 日本 ✓
        {"digits", "0123456789012345678901234567890123456789"},
        {"binary", allByteValues()},
        {"nul inside", std::string("A\0B\0C", 5)},
        {"long", longText(700)},
    };
}

TEST(MatrixGenerator, QRCodeFinderPatternsAndSize) {
    // Version 1 takes 14 bytes at M, so the 5 of "Hello" stay in the smallest symbol. Its side of
    // 21 puts the far finder patterns at 21 - 7 = 14.
    std::optional<ModuleGrid> grid = MatrixGenerator::qrCode("Hello", QRErrorLevel::M);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rows, 21);  // version 1
    EXPECT_EQ(grid->columns, 21);
    // The three finder patterns: a dark 7-module border, light ring, dark 3 × 3 core.
    for (auto [top, left] : {std::pair{0, 0}, {0, 14}, {14, 0}}) {
        // One pass walks the four sides of the border together; the ring and the core are then
        // sampled at one module each.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(grid->isDark(top, left + i));
            EXPECT_TRUE(grid->isDark(top + 6, left + i));
            EXPECT_TRUE(grid->isDark(top + i, left));
            EXPECT_TRUE(grid->isDark(top + i, left + 6));
        }
        EXPECT_FALSE(grid->isDark(top + 1, left + 1));
        EXPECT_TRUE(grid->isDark(top + 3, left + 3));
    }
    EXPECT_FALSE(grid->isDark(0, 7));  // separator
}

TEST(MatrixGenerator, EmptyAndOverlongDataFail) {
    EXPECT_FALSE(MatrixGenerator::qrCode("", QRErrorLevel::M));
    EXPECT_FALSE(MatrixGenerator::aztecCode(""));
    EXPECT_FALSE(MatrixGenerator::pdf417("", {}));
    // Byte-mode capacity of version 40: 2953 at L, 1273 at H.
    std::string binary(2954, '\x80');
    EXPECT_FALSE(MatrixGenerator::qrCode(binary, QRErrorLevel::L));
    EXPECT_TRUE(MatrixGenerator::qrCode(binary.substr(0, 2953), QRErrorLevel::L));
    EXPECT_FALSE(MatrixGenerator::qrCode(binary.substr(0, 1274), QRErrorLevel::H));
    // Aztec Code holds at most 1914 bytes.
    EXPECT_FALSE(MatrixGenerator::aztecCode(std::string(2000, '\x80')));
    // Six bytes take five codewords, so 1200 bytes need 1000, more than the 928 of the largest
    // PDF417 symbol.
    EXPECT_FALSE(MatrixGenerator::pdf417(std::string(1200, '\x80'), {}));
    EXPECT_FALSE(MatrixGenerator::qrCode(std::string(20000, 'a'), QRErrorLevel::L));
}

TEST(MatrixGenerator, PDF417GridRepeatsEachRowAndCompactIsNarrower) {
    std::optional<ModuleGrid> full = MatrixGenerator::pdf417("Hello world", {});
    PDF417Options compactOptions;
    compactOptions.compact = true;
    std::optional<ModuleGrid> compact = MatrixGenerator::pdf417("Hello world", compactOptions);
    ASSERT_TRUE(full && compact);
    // The grid has square modules, so a PDF417 row is written as several equal grid rows. Code
    // that counts symbol rows has to divide by kPDF417RowHeight.
    ASSERT_EQ(full->rows % MatrixGenerator::kPDF417RowHeight, 0);
    // 17 × columns + 69 modules: start, indicators, stop.
    EXPECT_EQ((full->columns - 69) % 17, 0);
    for (int row = 0; row < full->rows; row += MatrixGenerator::kPDF417RowHeight)
        for (int repeat = 1; repeat < MatrixGenerator::kPDF417RowHeight; ++repeat)
            for (int column = 0; column < full->columns; ++column)
                ASSERT_EQ(full->isDark(row, column), full->isDark(row + repeat, column));
    // Start pattern 11111111010101000 at the left of every row.
    const char* start = "11111111010101000";
    for (int column = 0; column < 17; ++column) EXPECT_EQ(full->isDark(0, column), start[column] == '1');
    // Compact PDF417 drops the right row indicator and shortens the stop to one bar.
    EXPECT_LT(compact->columns, full->columns);
}

TEST(MatrixGenerator, QRCodeDecodesAtEveryLevel) {
    const std::pair<QRErrorLevel, const char*> levels[] = {
        {QRErrorLevel::L, "L"}, {QRErrorLevel::M, "M"}, {QRErrorLevel::Q, "Q"}, {QRErrorLevel::H, "H"}};
    for (const DataCase& data : dataTable())
        for (auto [level, letter] : levels) {
            SCOPED_TRACE(std::string(data.name) + " at " + letter);
            std::optional<ModuleGrid> grid = MatrixGenerator::qrCode(data.bytes, level);
            ASSERT_TRUE(grid);
            std::optional<DecodedSymbol> decoded = decodeGrid(*grid, ZXing::BarcodeFormat::QRCode);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->bytes, data.bytes);
            // The level must be the one asked for, even where a higher one would fit. "Hello,
            // World" has 12 bytes and would go into version 1 at M as well, yet at L it has to
            // read back as L.
            EXPECT_EQ(decoded->ecLevel, letter);
            EXPECT_EQ(decoded->symbologyIdentifier, "]Q1");  // no ECI, no FNC1
        }
}

TEST(MatrixGenerator, AztecAndPDF417Decode) {
    for (const DataCase& data : dataTable()) {
        SCOPED_TRACE(data.name);
        std::optional<ModuleGrid> aztec = MatrixGenerator::aztecCode(data.bytes);
        ASSERT_TRUE(aztec);
        std::optional<DecodedSymbol> decoded = decodeGrid(*aztec, ZXing::BarcodeFormat::Aztec);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes, data.bytes);

        std::optional<ModuleGrid> pdf417 = MatrixGenerator::pdf417(data.bytes, {});
        ASSERT_TRUE(pdf417);
        // The Aztec result is overwritten, so the checks below cannot pass on the earlier reading.
        decoded = decodeGrid(*pdf417, ZXing::BarcodeFormat::PDF417, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes, data.bytes);
    }
}

// PDF417 knows the levels 0 to 8, with 2 to 512 error codewords. Values outside are clamped to the
// nearer end, -4 to 0 and 12 to 8, and do not make the call fail.
TEST(MatrixGenerator, PDF417TakesTheCorrectionLevel) {
    struct Case {
        int level;
        const char* expected;
    } cases[] = {{0, "0"}, {3, "3"}, {8, "8"}, {-4, "0"}, {12, "8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PDF417Options options;
        options.correctionLevel = c.level;
        std::optional<ModuleGrid> grid = MatrixGenerator::pdf417("Stripwise 417", options);
        ASSERT_TRUE(grid);
        std::optional<DecodedSymbol> decoded = decodeGrid(*grid, ZXing::BarcodeFormat::PDF417, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->ecLevel, c.expected);
    }
}

// The generator sets the separators itself: 10 is followed by a GS when another element comes
// after it, while 01 and 17 are not. It takes identifiers and lengths as given, so a caller that
// wants them checked has to do that first, as GS1Datamatrix does.
TEST(MatrixGenerator, GS1QRCodeDecodesAsGS1) {
    struct Case {
        const char* name;
        std::vector<GS1Element> elements;
        // The literals are split after \x1D because a hex escape takes in all hex digits that
        // follow it, here the 21 of the next identifier.
        std::string expected;  // content with GS after variable-length elements
    } cases[] = {
        {"fixed then variable", {{"01", "09501101530003"}, {"17", "140704"}, {"10", "AB-123"}},
         "010950110153000317140704" "10AB-123"},
        {"variable in the middle", {{"10", "LOT7"}, {"21", "S/N 42"}},
         "10LOT7\x1D" "21S/N 42"},
        {"data with round brackets", {{"91", "(A)"}}, "91(A)"},
        {"unknown identifier", {{"89", "x"}}, "89x"},
        // The library's own checks are off: a GTIN of the wrong length still encodes.
        {"length not checked", {{"01", "123"}}, "01123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ModuleGrid> grid = MatrixGenerator::gs1QRCode(c.elements, QRErrorLevel::M);
        ASSERT_TRUE(grid);
        std::optional<DecodedSymbol> decoded = decodeGrid(*grid, ZXing::BarcodeFormat::QRCode);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->symbologyIdentifier, "]Q3");
        EXPECT_EQ(decoded->bytes, c.expected);
        EXPECT_EQ(decoded->ecLevel, "M");
    }
}

TEST(MatrixGenerator, GS1QRCodeRefusesWhatCannotBeWritten) {
    EXPECT_FALSE(MatrixGenerator::gs1QRCode({}, QRErrorLevel::M));
    // Square brackets mark the identifiers in zint's GS1 input, so data containing them cannot be
    // told apart from an identifier. Round brackets encode, as the test above shows.
    EXPECT_FALSE(MatrixGenerator::gs1QRCode({{"91", "[b]"}}, QRErrorLevel::M));
    EXPECT_FALSE(MatrixGenerator::gs1QRCode({{"9A", "x"}}, QRErrorLevel::M));
    // GS1Datamatrix accepts non-ASCII data as valid, so a caller can pass its check and still get
    // no grid here.
    EXPECT_FALSE(MatrixGenerator::gs1QRCode({{"91", "Gr\xC3\xBC\xC3\x9F" "e"}}, QRErrorLevel::M));
}

}  // namespace
