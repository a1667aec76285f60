// The 2 of 5 family, the postal codes, Code 11, Code 93, MSI, Pharmacode and
// Telepen compared bar for bar with zint's encoders (libzint): the
// narrow/wide sequence of the width-coded symbologies, the four-state letters
// of the postal ones, the module string where both use the same module grid.
// Where our symbol deliberately differs from zint's the case says so.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/CBarCode.h"
#include "symbologies1d/IntelligentBarcode.h"
#include "symbologies1d/JapanPost.h"
#include "symbologies1d/Pharmacode.h"
#include "symbologies1d/Postal.h"
#include "symbologies1d/RM4SCC.h"
#include "symbologies1d/Telepen.h"
#include "symbologies1d/TwoOfFive.h"
#include "barcodeengine/LinearEngine.h"

#include "support/ZintSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ZintSymbol = zint_judge::Rows;
using zint_judge::trimmed;

ZintSymbol zintEncode(int symbology, const std::string& data, int option2 = 0) {
    return zint_judge::encode(symbology, data, zint_judge::Options{option2, false, true, {}});
}

// A module row as narrow/wide letters: runs of one module are narrow, longer
// runs wide; bars upper case, spaces lower case; the quiet zones dropped.
std::string wideNarrow(const std::string& modules) {
    std::string out;
    const std::size_t first = modules.find('1'), last = modules.rfind('1');
    if (first == std::string::npos) return out;
    for (std::size_t i = first; i <= last;) {
        std::size_t j = i;
        while (j <= last && modules[j] == modules[i]) ++j;
        const bool bar = modules[i] == '1';
        out += j - i == 1 ? (bar ? 'N' : 'n') : (bar ? 'W' : 'w');
        i = j;
    }
    return out;
}

// Four-state letters of zint's postal rows (ascender row, tracker row,
// descender row; one bar every other column).
std::string fourStateLetters(const ZintSymbol& s) {
    std::string out;
    if (s.rows.size() != 3) return "rows: " + std::to_string(s.rows.size());
    for (std::size_t x = 0; x < s.rows[1].size(); x += 2) {
        const bool up = s.rows[0][x] == '1', down = s.rows[2][x] == '1';
        out += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    return out;
}

TEST(ZintComparison, TwoOfFiveFamily) {
    struct Case {
        int type;
        const char* data;
        int symbology;
    };
    // zint draws the Matrix 2 of 5 start and stop bar 4 modules wide and its
    // other wide elements 3 wide; the narrow/wide sequence is the same.
    const Case cases[] = {
        {kInterleaved2of5, "12345670", BARCODE_C25INTER},
        {kInterleaved2of5, "0123456789", BARCODE_C25INTER},
        {kIndustrial2of5, "1234567890", BARCODE_C25IND},
        {kIndustrial2of5, "7", BARCODE_C25IND},
        {kIATA2of5, "1234567890", BARCODE_C25IATA},
        {kMatrix2of5, "1234567890", BARCODE_C25STANDARD},
        {kDatalogic2of5, "1234567890", BARCODE_C25LOGIC},
    };
    for (const Case& c : cases) {
        const TwoOfFiveEncoding enc = c.type == kInterleaved2of5 ? encodeInterleaved2of5(c.type, c.data, false, false)
                                                                 : encodeStandard2of5(c.type, c.data, false, false);
        ASSERT_TRUE(enc.valid) << c.type << " " << c.data;
        const ZintSymbol z = zintEncode(c.symbology, c.data);
        ASSERT_EQ(z.rows.size(), 1u) << z.error;
        // A final narrow space (Matrix and Datalogic stops) is part of the quiet zone.
        std::string ours = enc.pattern;
        if (ours.back() == 'n') ours.pop_back();
        EXPECT_EQ(ours, wideNarrow(z.rows[0])) << c.type << " " << c.data;
    }
    // ITF-14: zint adds the same check digit (1 for 1234567890123).
    const TwoOfFiveEncoding itf14 = encodeITF14(kITF14, "1234567890123", 0);
    const ZintSymbol z = zintEncode(BARCODE_ITF14, "1234567890123");
    ASSERT_FALSE(z.rows.empty()) << z.error;
    // zint's ITF-14 rows include the bearer bars; the middle row holds the bars alone.
    EXPECT_EQ(itf14.pattern, wideNarrow(z.rows[z.rows.size() / 2]));
}

TEST(ZintComparison, PostnetAndPlanet) {
    for (const char* data : {"12345", "123456789", "01234567890"}) {
        const ZintSymbol z = zintEncode(BARCODE_POSTNET, data);
        ASSERT_EQ(z.rows.size(), 2u) << z.error;
        std::string zint;
        for (std::size_t x = 0; x < z.rows[1].size(); x += 2) zint += z.rows[0][x] == '1' ? 'F' : 'H';
        EXPECT_EQ(postalBars(data, false).value_or(""), zint) << data;
    }
    for (const char* data : {"01234567890", "0123456789012"}) {
        const ZintSymbol z = zintEncode(BARCODE_PLANET, data);
        ASSERT_EQ(z.rows.size(), 2u) << z.error;
        std::string zint;
        for (std::size_t x = 0; x < z.rows[1].size(); x += 2) zint += z.rows[0][x] == '1' ? 'F' : 'H';
        EXPECT_EQ(postalBars(data, true).value_or(""), zint) << data;
    }
}

TEST(ZintComparison, FIMBarsOnTheSixteenthInchPitch) {
    // zint lays FIM out in 1/32-inch modules; our table holds the same bars on
    // their 1/16-inch pitch rounded to 1/300 inch.
    for (int type : {kFIMA, kFIMB, kFIMC}) {
        const ZintSymbol z = zintEncode(BARCODE_FIM, std::string(fimName(type)));
        ASSERT_EQ(z.rows.size(), 1u) << z.error;
        std::vector<int> zintSlots;
        const std::string& row = z.rows[0];
        for (std::size_t x = 0; x < row.size(); ++x)
            if (row[x] == '1' && (x == 0 || row[x - 1] == '0')) zintSlots.push_back(static_cast<int>(x) / 2);
        int count = 0;
        const std::int16_t* positions = fimBarPositions(type, count);
        std::vector<int> ours;
        for (int i = 0; i < count; ++i) ours.push_back(static_cast<int>(std::lround(positions[i] / 18.75)));
        EXPECT_EQ(ours, zintSlots) << fimName(type);
    }
}

TEST(ZintComparison, IntelligentMailBothUSPSExamples) {
    struct Case {
        const char* data;
        const char* zintData;
    };
    const Case cases[] = {
        {"0123456709498765432101234567891", "01234567094987654321-01234567891"},
        {"01234567094987654321", "01234567094987654321"},
        {"0123456709498765432101234", "01234567094987654321-01234"},
        {"01234567094987654321012345678", "01234567094987654321-012345678"},
        {"00000000000000000636", "00000000000000000636"},
        {"44999999999999999999" "99999999999", "44999999999999999999-99999999999"},
    };
    for (const Case& c : cases) {
        const IntelligentMailResult ours = encodeIntelligentMail(c.data);
        ASSERT_EQ(ours.error, IntelligentMailError::None) << c.data;
        EXPECT_EQ(ours.bars, fourStateLetters(zintEncode(BARCODE_USPS_IMAIL, c.zintData))) << c.data;
    }
    // zint refuses a barcode identifier whose second digit is above 4, as we do.
    EXPECT_FALSE(zintEncode(BARCODE_USPS_IMAIL, "07234567094987654321").error.empty());
}

TEST(ZintComparison, RoyalMailAndKIX) {
    for (const char* data : {"SN34RD1A", "LU178XE", "W1J0TR01", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        EXPECT_EQ(rm4sccLetters(data, false), fourStateLetters(zintEncode(BARCODE_RM4SCC, data))) << data;
    for (const char* data : {"1231FZ13XHS", "2500GG30250", "AB1234CD5X12"})
        EXPECT_EQ(rm4sccLetters(data, true), fourStateLetters(zintEncode(BARCODE_KIX, data))) << data;
}

TEST(ZintComparison, JapanPost) {
    static constexpr char kLetters[] = {'F', 'A', 'D', 'T'};  // bar types 1 to 4
    // zint takes lower-case letters as capitals; our symbol skips them, so the
    // comparison keeps to digits, "-" and capitals.
    // "1" to "4" take CC8 to CC5 as their check symbols.
    for (const char* data : {"1530061-1-2-3", "1111112", "K", "U", "15400233-16-4-205", "1", "2", "3", "4", "0123456789ABCDEFGHIJ"}) {
        const auto bars = japanPostBars(data);
        if (std::string_view(data) == "0123456789ABCDEFGHIJ") {
            EXPECT_FALSE(bars) << "30 symbols";
            continue;
        }
        ASSERT_TRUE(bars) << data;
        std::string ours;
        for (char b : *bars) ours += kLetters[b - '1'];
        EXPECT_EQ(ours, fourStateLetters(zintEncode(BARCODE_JAPANPOST, data))) << data;
    }
}

TEST(ZintComparison, Code11Code93AndMSI) {
    struct Case {
        int type;
        const char* data;
        int symbology;
        int option2;  // zint's check-character option
    };
    const Case cases[] = {
        {kCode11, "123-45", BARCODE_CODE11, 0},        // C and K
        {kCode11, "0123456789-", BARCODE_CODE11, 0},
        {kCode93, "CODE93", BARCODE_CODE93, 0},
        {kCode93, "TEST93 $/+%-.", BARCODE_CODE93, 0},
        {kCode93, "HELLO WORLD", BARCODE_CODE93, 0},
        {kMSI, "1234", BARCODE_MSI_PLESSEY, 2},        // modulo 10, modulo 10
        {kMSI, "0123456789", BARCODE_MSI_PLESSEY, 2},
    };
    for (const Case& c : cases) {
        const auto code = makeCodeClass(defaultBarcodeRecord(c.type, c.data));
        ASSERT_TRUE(code && code->valid) << c.data;
        const ZintSymbol z = zintEncode(c.symbology, c.data, c.option2);
        ASSERT_EQ(z.rows.size(), 1u) << z.error;
        // Code 11's stop is followed by its inter-character space, a light module.
        EXPECT_EQ(trimmed(codeStringModules(*code)), trimmed(z.rows[0])) << c.data;
    }
}

TEST(ZintComparison, Pharmacode) {
    for (long value : {3L, 4L, 91L, 1234L, 131070L}) {
        const ZintSymbol z = zintEncode(BARCODE_PHARMA, std::to_string(value));
        ASSERT_EQ(z.rows.size(), 1u) << z.error;
        std::string zint;
        for (char e : wideNarrow(z.rows[0]))
            if (e == 'N' || e == 'W') zint += e;
        EXPECT_EQ(pharmacodeBars(value), zint) << value;
    }
    for (long value : {4L, 100L, 12345L, 64570080L}) {
        const ZintSymbol z = zintEncode(BARCODE_PHARMA_TWO, std::to_string(value));
        ASSERT_EQ(z.rows.size(), 2u) << z.error;
        std::string zint;
        for (std::size_t x = 0; x < z.rows[0].size(); x += 2) {
            const bool top = z.rows[0][x] == '1', bottom = z.rows[1][x] == '1';
            zint += top && bottom ? '3' : top ? '2' : '1';
        }
        EXPECT_EQ(pharmacode2Bars(value), zint) << value;
    }
}

TEST(ZintComparison, Telepen) {
    struct Case {
        long mode;
        const char* data;
    };
    const Case cases[] = {{1, "ABC"}, {1, "Telepen 123"}, {1, "!~"}, {2, "1234"}, {2, "0099887766"}};
    for (const Case& c : cases) {
        TBarInfo record = defaultBarcodeRecord(c.mode == 2 ? kTelepenNumeric : kTelepen, c.data);
        Telepen telepen(&record);
        telepen.setBarData(c.data);
        telepen.setMode(c.mode);
        ASSERT_EQ(telepen.isValid(), 0);
        const ZintSymbol z = zintEncode(c.mode == 2 ? BARCODE_TELEPEN_NUM : BARCODE_TELEPEN, c.data);
        ASSERT_EQ(z.rows.size(), 1u) << z.error;
        EXPECT_EQ(trimmed(telepenModules(telepen.symbolCharacters())), trimmed(z.rows[0])) << c.data;
    }
    // Deliberate difference: when the character sum is a multiple of 127 our
    // check character is 127 (DEL), where zint writes 0 (NUL). "~~" + "\x02":
    // 126 + 126 + 2 = 254 = 2 × 127.
    TBarInfo record = defaultBarcodeRecord(kTelepen, "");
    Telepen telepen(&record);
    telepen.setBarData("~~\x02");
    EXPECT_EQ(telepen.checkDigit(), "\x7f");
    const ZintSymbol z = zintEncode(BARCODE_TELEPEN, "~~\x02");
    ASSERT_EQ(z.rows.size(), 1u) << z.error;
    EXPECT_NE(trimmed(telepenModules(telepen.symbolCharacters())), trimmed(z.rows[0]));
    EXPECT_EQ(trimmed(telepenModules(std::string("_~~\x02") + '\0' + "z")), trimmed(z.rows[0]));
}

}  // namespace
