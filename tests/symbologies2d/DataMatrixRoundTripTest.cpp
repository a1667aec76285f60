// Data Matrix symbols read back by zxing-cpp and libdmtx: every encodation
// scheme, every symbol size, GS1 data, bytes above 127 and a few thousand
// random inputs, EDIFACT ending at every place of a group among them.

#include "symbologies2d/CDataMatrix.h"
#include "symbologies2d/DataMatrixJudge.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace {

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Encodes with the given mode and size and checks both readers return `data`.
// Returns the first data codeword (or -1 when the encoding failed).
::testing::AssertionResult roundTrip(const std::string& data, std::uint32_t mode = CDataMatrix::ModeAutomatic,
                                     int rows = 0, int cols = 0, bool gs1 = false, CDataMatrix* out = nullptr) {
    CDataMatrix local;
    CDataMatrix& dm = out ? *out : local;
    dm.flags = mode;
    dm.rows = rows;
    dm.cols = cols;
    dm.gs1 = gs1;
    const int result =
        dm.encode(reinterpret_cast<const unsigned char*>(data.data()), 0, static_cast<int>(data.size()));
    if (result != 0) return ::testing::AssertionFailure() << "encode failed with " << result << " for " << hex(data);
    // GS1: the leading FNC1 becomes the symbology identifier ]d2.
    const bool gs1Data = gs1 && !data.empty() && static_cast<unsigned char>(data[0]) == 232;
    const std::string expected = gs1Data ? data.substr(1) : data;
    const DataMatrixPicture picture = pictureOf(dm);
    const auto z = readWithZXing(picture);
    if (!z) return ::testing::AssertionFailure() << "zxing cannot read " << dm.symbolRows() << "x" << dm.symbolCols()
                                                 << " symbol of " << hex(data);
    if (z->bytes != expected)
        return ::testing::AssertionFailure() << "zxing reads " << hex(z->bytes) << " for " << hex(data);
    if (z->symbologyIdentifier != (gs1Data ? "]d2" : "]d1"))
        return ::testing::AssertionFailure() << "zxing identifier " << z->symbologyIdentifier << " for " << hex(data);
    // libdmtx 0.7.7 differs from the other readers in two places: it orders
    // the error correction of 144x144 by block number (zint, BWIPP, zxing and
    // scanners lead with the two shorter blocks), and it looks for the C40 and
    // Text unlatch only behind a triple, so a latch followed at once by the
    // unlatch (forced C40 or Text for fewer than three values) misreads.
    const auto& cw = dm.codewords();
    if (dm.symbolRows() == 144 || ((cw[0] == 230 || cw[0] == 239) && cw[1] == 254))
        return ::testing::AssertionSuccess();
    const auto d = readWithDmtx(picture);
    if (!d) return ::testing::AssertionFailure() << "libdmtx cannot read " << dm.symbolRows() << "x"
                                                 << dm.symbolCols() << " symbol of " << hex(data);
    if (d->bytes != expected)
        return ::testing::AssertionFailure() << "libdmtx reads " << hex(d->bytes) << " for " << hex(data);
    return ::testing::AssertionSuccess();
}

constexpr std::array<std::uint32_t, 6> ForcedModes = {CDataMatrix::ModeAscii,   CDataMatrix::ModeC40,
                                                      CDataMatrix::ModeText,    CDataMatrix::ModeBase256,
                                                      CDataMatrix::ModeX12,     CDataMatrix::ModeEdifact};

} // namespace

TEST(DataMatrixRoundTrip, EverySchemeOnItsOwnAndAutomatic) {
    const std::string inputs[] = {
        "123456",
        "1",
        "Hello, World!",
        "AIMAIMAIM",
        "aimaimaim",
        "ABC>DEF*GHI\rJKL",
        "A=B;C?D@E:F=G;H?I@J:K",
        "A.\r\t\x01",                            // C40 shift 1 and shift 2
        "`{|}~\x7F",                             // shift 3 of C40 and Text
        "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", // UTF-8 bytes above 127 (upper shift)
        "ABCDEFG123456789ab",                    // X12 run with a rest in ASCII
        "1234567890123456789012345678901234567890",
    };
    for (const auto& data : inputs) {
        EXPECT_TRUE(roundTrip(data));
        for (auto mode : ForcedModes) EXPECT_TRUE(roundTrip(data, mode)) << "mode " << mode;
    }
    // The setData path: high bytes force ASCII.
    CDataMatrix dm;
    ASSERT_EQ(dm.setData("\xC3\xA9t\xC3\xA9", false), 0);
    EXPECT_EQ(dm.flags, CDataMatrix::ModeAscii);
    EXPECT_TRUE(roundTrip("\xC3\xA9t\xC3\xA9", dm.flags));
}

TEST(DataMatrixRoundTrip, EverySizeFilledToCapacity) {
    for (const auto& size : CDataMatrix::SymbolSizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        std::string digits;  // exactly the data codewords as digit pairs
        for (int k = 0; k < 2 * size.dataCodewords; ++k) digits += static_cast<char>('0' + (k * 7 + k / 5) % 10);
        CDataMatrix dm;
        EXPECT_TRUE(roundTrip(digits, CDataMatrix::ModeAutomatic, size.rows, size.cols, false, &dm));
        if (size.rows == size.cols) {
            EXPECT_TRUE(roundTrip(digits, CDataMatrix::ModeAutomatic, 0, 0, false, &dm));
            EXPECT_EQ(dm.symbolRows(), size.rows);
        }
        // Mixed text near capacity through the automatic choice in this size.
        std::string text;
        for (int k = 0; k < size.dataCodewords - 2; ++k) text += "Ab1 .x"[k % 6];
        EXPECT_TRUE(roundTrip(text, CDataMatrix::ModeAutomatic, size.rows, size.cols));
        // EDIFACT with the size known in advance, ending at every place of a group.
        for (int extra = 0; extra < 4; ++extra) {
            const int groups = std::max(0, (size.dataCodewords - 4) / 3);
            std::string edifact;
            for (int k = 0; k < groups * 4 + extra; ++k) edifact += static_cast<char>(32 + (k * 11) % 63);
            EXPECT_TRUE(roundTrip(edifact, CDataMatrix::ModeEdifact, size.rows, size.cols)) << extra;
        }
    }
}

TEST(DataMatrixRoundTrip, Gs1ElementStrings) {
    const std::string inputs[] = {
        "\xE8" "0112345678901231",
        "\xE8" "0112345678901231" "10AB12\x1D" "17251231",
        "\xE8" "01095011010209171719050810ABCD1234\x1D" "2110",
        "\xE8" "3103000189" "10Lot-\xC3\xA4",  // non-ASCII data keeps its UTF-8 bytes
    };
    for (const auto& data : inputs) {
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(data.c_str(), true), 0);
        EXPECT_EQ(dm.codewords().at(0), 232);
        EXPECT_TRUE(roundTrip(data, dm.flags, 0, 0, true)) << hex(data);
    }
}

TEST(DataMatrixRoundTrip, RandomInputs) {
    // Alphabets that make each scheme win now and then; EDIFACT's own set most.
    std::string edifactSet, x12Set = "\r*> 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", c40Set = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                            textSet = " 0123456789abcdefghijklmnopqrstuvwxyz", printable, anyByte;
    for (int c = 32; c <= 94; ++c) edifactSet += static_cast<char>(c);
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    printable += "\r\n\t";
    for (int c = 1; c < 256; ++c) anyByte += static_cast<char>(c);
    const std::string edifactMostly = edifactSet + "ab";
    const std::string* alphabets[] = {&edifactSet, &edifactSet, &edifactMostly, &x12Set, &c40Set, &textSet,
                                      &printable, &anyByte};

    std::mt19937 random(20240611);
    int edifactWins[4] = {0, 0, 0, 0};  // by data length mod 4
    int schemeWins[256] = {};
    for (int n = 0; n < 3000; ++n) {
        const std::string& alphabet = *alphabets[n % std::size(alphabets)];
        const int length = n % 10 == 0 ? static_cast<int>(random() % 600) : static_cast<int>(random() % 70);
        std::string data;
        for (int k = 0; k < length; ++k) data += alphabet[random() % alphabet.size()];
        CDataMatrix dm;
        if (dm.setData(data.c_str(), false) != 0) continue;  // too long for the largest symbol
        const int first = dm.codewords().at(0);
        ++schemeWins[first];
        if (first == 240) ++edifactWins[length % 4];
        ASSERT_TRUE(roundTrip(data, dm.flags)) << "input " << n;
    }
    for (int m = 0; m < 4; ++m) EXPECT_GT(edifactWins[m], 10) << "EDIFACT data of length 4k+" << m;
    for (int latch : {230, 238, 239}) EXPECT_GT(schemeWins[latch], 0) << "scheme latch " << latch;
}

TEST(DataMatrixRoundTrip, EdifactEndsReadCorrectlyInEverySize) {
    // EDIFACT-only data of every length up to 200: the end falls at every
    // place of a group and at every distance from the end of the symbol.
    const std::string pattern = "A=B;C?D@E:F=G;H?I@J:K<L>M[N]O^P";
    std::string data;
    for (int length = 1; length <= 200; ++length) {
        data += pattern[static_cast<std::size_t>(length - 1) % pattern.size()];
        CDataMatrix dm;
        ASSERT_EQ(dm.setData(data.c_str(), false), 0);
        if (length >= 11) {
            EXPECT_EQ(dm.codewords().at(0), 240) << length;
        }
        EXPECT_TRUE(roundTrip(data)) << length;
        // The same data in each rectangular size that holds it.
        for (const auto& size : CDataMatrix::SymbolSizes) {
            if (size.rows != size.cols && size.dataCodewords >= (length * 3 + 3) / 4 + 1 && length < 40) {
                EXPECT_TRUE(roundTrip(data, CDataMatrix::ModeEdifact, size.rows, size.cols)) << length;
            }
        }
    }
}
