// The pure encoders: check characters pinned to the figures of the standards,
// patterns compared module for module with zint's encoders, and the bounds
// every encoder keeps on its input.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Codabar.h"
#include "symbologies1d/Code128.h"
#include "symbologies1d/Code39.h"
#include "symbologies1d/EANUPC.h"
#include "barcodeengine/LinearEngine.h"

#include "support/ZintSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// --- check characters and texts

TEST(CheckCharacters, CodabarModulo10) {
    // Every second digit from the first is doubled and reduced to one digit, so these sum to 15
    // and 5 more reaches the next ten. In 0123456789 the sum is 47, which gives 3.
    EXPECT_EQ(codabarCheckChar("12345"), '5');  // 2 2 6 4 1 after doubling and reduction
    EXPECT_EQ(codabarCheckChar("0000"), '-');   // a sum of 0
    EXPECT_EQ(codabarCheckChar("$-:/.+"), '2');
    EXPECT_EQ(codabarCheckChar("0123456789"), '3');
    // The symbol carries start, data, check character and stop, while the text leaves out the
    // start and stop letters. The second argument adds the check character to the bars and the
    // third decides whether the text shows it.
    const CodabarEncoding enc = encodeCodabar("12345", true, true, 0, 0);
    EXPECT_EQ(enc.symbol, "A123455A");
    EXPECT_EQ(enc.text, "123455");
    EXPECT_EQ(encodeCodabar("12345", true, false, 0, 0).text, "12345") << "check character hidden";
    EXPECT_EQ(encodeCodabar("12345", false, false, 0, 0).text, "12345");
    // The modulo-16 form: 1 + 2 + 3 = 6, 16 − 6 = 10 → "-"; a sum of 16 gives "0".
    EXPECT_EQ(codabarCheckCharMod16("123"), '-');
    EXPECT_EQ(codabarCheckCharMod16("A"), '0');  // A is position 16
    EXPECT_EQ(codabarCheckCharMod16("A1"), '+');  // 17: 32 − 17 = 15
}

TEST(CheckCharacters, Code128) {
    // The values run start, data, check. Set B numbers a character as its ASCII code less 32, so A
    // (65) becomes 33. The stop is not among the values.
    const Code128Encoding b = encodeCode128(kCode128B, "AB", true, false);
    EXPECT_EQ(b.values, (std::vector<int>{104, 33, 34, 102}));  // 104 + 33 + 2 × 34 = 205 ≡ 102
    EXPECT_EQ(b.check, 102);
    EXPECT_EQ(static_cast<unsigned char>(b.symbolString.back()), 134) << "check value 102 stored as byte 134";

    const Code128Encoding c = encodeCode128(kCode128C, "123", true, false);
    // The typed 123 gets a leading 0 because set C packs digits in pairs, here 01 and 23. The
    // check is 105 + 1 + 46 = 152, and 152 mod 103 = 49.
    EXPECT_EQ(c.values, (std::vector<int>{105, 1, 23, (105 + 1 + 2 * 23) % 103}));
    EXPECT_EQ(c.text, "123") << "the added 0 does not show";
    EXPECT_FALSE(encodeCode128(kCode128C, "12a", true, false).valid);

    const Code128Encoding fnc1 = encodeCode128(kCode128C, "12", false, true);
    // FNC1 has value 102 and stands directly after the start character. With the check character
    // switched off, the list ends at the data.
    EXPECT_EQ(fnc1.values, (std::vector<int>{105, 102, 12}));
    EXPECT_EQ(encodeCode128(kCode128B, "12", false, true).values, (std::vector<int>{104, 17, 18}))
        << "sets A and B write no FNC1";

    // Set A has no lower-case letters. Code 97 less 32 gives value 65, and in set A that position
    // holds a control character, so the bars do not spell the typed letters.
    const Code128Encoding a = encodeCode128(kCode128A, "ab", false, false);
    EXPECT_EQ(a.values, (std::vector<int>{103, 65, 66}));  // SOH and STX
    EXPECT_EQ(a.text, "") << "set-A control characters do not show";
    EXPECT_FALSE(encodeCode128(kCode128B, "", true, false).valid);
}

TEST(CheckCharacters, Code39Family) {
    // Both outputs of one encoding are pinned: text is the line a person reads, bars the
    // characters drawn, with an asterisk at each end as start and stop.
    struct Case {
        int type;
        const char* data;
        bool check, printChChar;
        const char* text;
        const char* bars;
    };
    // The two strings differ by type. Plain Code 39 keeps typed lower case in the text but draws
    // capitals. Full ASCII turns "a b" into +A, space, +B, whose values 41 + 10 + 38 + 41 + 11 =
    // 141 leave 12 modulo 43, a C. The PZN digit is a weighted sum modulo 11: 123456 with weights
    // 2 to 7 gives 112, remainder 2. Code 32 fills seven digits to eight with a leading 0.
    const Case cases[] = {
        {kCode39, "CODE39", true, false, "CODE39W", "*CODE39W*"},  // 12+24+13+14+3+9 = 75 ≡ W
        {kCode39, "Z", true, true, "*ZZ*", "*ZZ*"},
        {kCode39, "code39", true, false, "code39W", "*CODE39W*"},
        {kCode39Mod10, "1234", true, false, "12346", "*12346*"},
        {kCode39FullASCII, "a b", true, false, "a bC", "*+A +BC*"},
        {kPZN, "123456", true, true, "PZN-1234562", "*-1234562*"},
        {kPZN, "1234567", true, false, "PZN-12345678", "*-12345678*"},
        {kCode32, "12345678", true, true, "A123456788", "*3PRM8N*"},
        {kCode32, "1234567", true, true, "A012345676", "*0CSSBD*"},
    };
    for (const Case& c : cases) {
        const Code39Encoding enc = encodeCode39(c.type, c.data, c.check, c.printChChar);
        ASSERT_TRUE(enc.valid) << c.type << " " << c.data;
        EXPECT_EQ(enc.text, c.text) << c.type << " " << c.data;
        EXPECT_EQ(enc.bars, c.bars) << c.type << " " << c.data;
    }
    // The leading A is part of the argument but not of the sum. Every second digit is doubled and
    // reduced: 1 + 4 + 3 + 8 + 5 + 3 + 7 + 7 = 38, so the digit is 8.
    EXPECT_EQ(code32CheckDigit("A12345678"), '8');
    // The nine digits after the A are taken as one number, check digit included. 123456788 in base
    // 32 is 3, 21, 23, 19, 8, 20, and the Code 32 alphabet leaves out the vowels, so 21 is P and
    // 20 is N.
    EXPECT_EQ(code32ToBase32("A123456788"), "3PRM8N");
    EXPECT_TRUE(isCode39BasicChar('Q') && isCode39BasicChar('7') && isCode39BasicChar('.'));
    // The basic set is narrower than the symbol set: a space can be drawn in Code 39 but does not
    // count as basic.
    EXPECT_FALSE(isCode39BasicChar('q') || isCode39BasicChar(' '));
    EXPECT_TRUE(isCode39SymbolChar('%') && isCode39SymbolChar(' '));
    // The asterisk frames the symbol as start and stop, so it is no data character.
    EXPECT_FALSE(isCode39SymbolChar('*'));
    EXPECT_EQ(code39MeasuredCharacters(40, "a b", false), 5 + 2) << "+A, space, +B and two asterisks";
    // Code 32 takes digits only, and the PZN encoder refuses five digits although measuring
    // accepts them.
    EXPECT_FALSE(encodeCode39(52, "1234567a", true, true).valid);
    EXPECT_FALSE(encodeCode39(46, "12345", true, true).valid);
    EXPECT_TRUE(code39MeasuredCharacters(46, "12345", true)) << "the PZN length is left to drawing";
    // A PZN whose remainder is 10 has no check digit: 0000200 → 5 × 2 = 10.
    EXPECT_FALSE(encodeCode39(46, "0000200", true, true).valid);
}

TEST(CheckCharacters, EANAndUPC) {
    EXPECT_EQ(prepareEANDigits(11, "590123412345"), "5901234123457");
    // Thirteen digits count as data with its check digit, and the last one is computed afresh from
    // the first twelve.
    EXPECT_EQ(prepareEANDigits(11, "5901234123450"), "5901234123457") << "a wrong check digit is replaced";
    // Empty data is filled with zeros to the full length, so it yields a complete symbol instead
    // of an error.
    EXPECT_EQ(prepareEANDigits(11, ""), "0000000000000");
    EXPECT_EQ(prepareEANDigits(12, "9638507"), "96385074");
    EXPECT_EQ(prepareEANDigits(9, "03600029145"), "036000291452");
    // The prepared UPC-E string holds six digits and the check digit. The number system 0 in front
    // is not part of it.
    EXPECT_EQ(prepareEANDigits(10, "123456"), "1234565");
    EXPECT_EQ(upcECheckDigit("123456"), 5);  // 0 12345 0000 6
    // Fewer than six digits cannot be expanded to the UPC-A number the check digit is computed
    // from, so -1 is returned.
    EXPECT_EQ(upcECheckDigit("12345"), -1);
    // UPC-E draws no bars for its check digit. The order of sets A and B over the six digits
    // carries it instead.
    EXPECT_EQ(upcESets(5), "BAABBA");
    EXPECT_EQ(addOnSets("52495"), "BABAA");  // 3 × 14 + 9 × 11 = 141
    EXPECT_EQ(addOnSets("12"), "AA");        // 12 mod 4 = 0
    // The first EAN-13 digit has no bars of its own either; the sets of the next six digits encode
    // it. This function takes the digit as a character, upcESets as a number.
    EXPECT_EQ(ean13Sets('5'), "ABBAAB");
    // The first argument picks the row of hyphen positions, and row 15 sets none. The ISBN-10
    // check digit is appended: weights 10 down to 2 give 130, and 130 + 2 is a multiple of 11.
    EXPECT_EQ(isbnHyphenate(4, "030640615"), "0-306-40615-2");
    EXPECT_EQ(isbnHyphenate(15, "030640615"), "0306406152");
    EXPECT_EQ(isbnHyphenate(99, "030640615"), "0306406152") << "a row no table has: no hyphens";
    EXPECT_EQ(isbnHyphenate(-1, "030640615"), "0306406152");
    EXPECT_EQ(isbnHyphenate(4, ""), "0");
    // The weighted sum is 199, so 10 is needed to reach 209 = 19 × 11, and ISBN-10 writes 10 as X.
    EXPECT_EQ(isbnHyphenate(15, "080442957"), "080442957X");
    // Weights 8 down to 2 give 120, and 1 more reaches 121 = 11 × 11.
    EXPECT_EQ(issnFormat("0317847"), "0317-8471");
    EXPECT_EQ(booklandPrefix(13, 7), "978") << "an attachment no table has";
    EXPECT_EQ(booklandPrefix(14, 1), "977");
    EXPECT_EQ(booklandPrefix(28, 1), "9790");
}

TEST(CheckCharacters, BooklandHeaders) {
    // Line B is filled only for the type that shows both numbers, and is empty otherwise. The
    // 13-digit and 10-digit forms end in different check digits, 7 and 2 for the same book,
    // because they use different weights and moduli.
    struct Case {
        int type;
        const char* data;
        int headerFlag;
        const char* lineA;
        const char* lineB;
    };
    const Case cases[] = {
        {kISBN, "030640615", 0, "ISBN  0-306-40615-2", ""},
        {kISBNPrefixText, "030640615", 1, "ISBN  978-0-306-40615-7", ""},
        {kISBNBothTexts, "030640615", 1, "ISBN-13:  978-0-306-40615-7", "ISBN-10:  0-306-40615-2"},
        {kISSN, "0317847", 0, "ISSN  0317-8471", ""},
        {kISMN, "34524680", 0, "ISMN 979-0-345-24680-5", ""},
        {kISBN, "03064", 0, "ISBN  0-306-40000-6", ""},  // filled with 0 to nine digits
    };
    for (const Case& c : cases) {
        const BooklandHeader header = booklandHeaderLines(defaultBarcodeRecord(c.type, c.data), c.headerFlag);
        EXPECT_EQ(header.lineA, c.lineA);
        EXPECT_EQ(header.lineB, c.lineB);
    }
}

// Data typed with an add-on but without its check digit keeps every add-on digit.
TEST(CheckCharacters, AddOnWithoutCheckDigitKeepsItsDigits) {
    // The total length tells whether the check digit was typed. N is the length of the main number
    // with its check digit, so N + 1 and N + 4 can only be a two- or five-digit add-on with the
    // check digit left out. For EAN-13, 14 digits are split 12 + 2 and the computed 7 goes in
    // between.
    struct Case {
        int type;
        const char* data;
        const char* prepared;
    };
    const Case cases[] = {
        {kEAN13, "59012341234512", "590123412345712"},        // N + 1
        {kEAN13, "59012341234552495", "590123412345752495"},  // N + 4
        {kEAN13, "590123412345712", "590123412345712"},       // N + 2: check position included
        {kEAN13, "5901234123457124", "590123412345712400"},   // N + 3: filled to N + 5
        {kUPCA, "0360002914512", "03600029145212"},
        {kUPCA, "0360002914552495", "03600029145252495"},
        {kEAN8, "963850712", "9638507412"},
        {kEAN8, "963850752495", "9638507452495"},
        {kUPCE, "12345612", "123456512"},
        {kUPCE, "12345652495", "123456552495"},
    };
    for (const Case& c : cases) EXPECT_EQ(prepareEANDigits(c.type, c.data), c.prepared) << c.type << " " << c.data;
}

// The barcode string that documents store for the UPC and EAN types reads back
// to the same symbol, whatever the typed length.
TEST(CheckCharacters, BarcodeStringReadsBackToTheSameSymbol) {
    for (int type : {kUPCA, kUPCE, kEAN13, kEAN8}) {
        // Up to 20 digits covers empty and short data, each add-on length and data longer than the
        // 18 digits of a full EAN-13 with a five-digit add-on.
        for (std::size_t n = 0; n <= 20; ++n) {
            std::string data;
            for (std::size_t i = 0; i < n; ++i) data += static_cast<char>('0' + (i * 7 + 3) % 10);
            const std::string stored = eanBarcodeString(defaultBarcodeRecord(type, data));
            // The stored string already contains the check digit, so preparing it again must
            // neither insert a second one nor shift the add-on.
            EXPECT_EQ(prepareEANDigits(type, stored), prepareEANDigits(type, data)) << type << " " << data;
        }
    }
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kUPCA, "01234567890")), "012345678905");
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kISBN, "030640615")), "9780306406157");
    // The ISBN-10 check digit is dropped before 978 is put in front, so nine and ten typed digits
    // end in the same EAN-13.
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kISBN, "0306406152")), "9780306406157");
    // The ISSN's own check digit is not stored. Its seven digits follow 977, then 00 fills the two
    // missing places, then comes the EAN check digit 1.
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kISSN, "0317847")), "9770317847001");
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kEAN13, "59012341234512")), "590123412345712");
    // Types outside the EAN and UPC family keep their data as typed, cut to 255 characters.
    EXPECT_EQ(eanBarcodeString(defaultBarcodeRecord(kCode128B, std::string(300, 'x'))), std::string(255, 'x'));
}

// --- bounds kept on input that would overflow a length-prefixed string or leave a table

TEST(EncoderBounds, DataThatWouldNotFitIsRefused) {
    EXPECT_TRUE(encodeCode39(7, std::string(252, 'A'), true, true).valid);  // 252 + check + 2 asterisks = 255
    EXPECT_FALSE(encodeCode39(7, std::string(253, 'A'), true, true).valid);
    EXPECT_FALSE(code39MeasuredCharacters(7, std::string(253, 'A'), true));
    // Without a check character one more data character fits: 253 + 2 asterisks = 255.
    EXPECT_TRUE(encodeCode39(7, std::string(253, 'A'), false, false).valid);
    // Full ASCII doubles lower-case letters: 126 of them fill 252 + 3.
    EXPECT_TRUE(encodeCode39(40, std::string(126, 'a'), true, false).valid);
    // 127 letters become 254 characters, and with the check character and both asterisks that
    // makes 257. The limit applies to the expanded data, not to the typed length.
    EXPECT_FALSE(encodeCode39(40, std::string(127, 'a'), true, false).valid);
    EXPECT_FALSE(code39MeasuredCharacters(40, std::string(127, 'a'), true));
    EXPECT_FALSE(encodeCode39(40, "caf\xC3\xA9", true, false).valid) << "bytes above 127 have no Full ASCII entry";
    EXPECT_FALSE(code39MeasuredCharacters(40, "caf\xC3\xA9", true));

    // 252 digits, the check character, start and stop come to exactly 255.
    EXPECT_TRUE(encodeCodabar(std::string(252, '1'), true, true, 0, 0).valid);
    EXPECT_FALSE(encodeCodabar(std::string(254, '1'), true, true, 0, 0).valid);

    EXPECT_TRUE(encodeCode128(kCode128B, std::string(253, 'x'), true, false).valid);   // start + 253 + check
    EXPECT_FALSE(encodeCode128(kCode128B, std::string(254, 'x'), true, false).valid);
    EXPECT_FALSE(encodeCode128(kCode128C, std::string(255, '1'), false, false).valid) << "the leading 0 would pass 255";
    // The limit counts digits, not pairs: 254 digits are only 127 symbol characters, yet with
    // start, FNC1 and check character the string would exceed 255.
    EXPECT_FALSE(encodeCode128(kCode128C, std::string(254, '1'), true, true).valid);
}

TEST(EncoderBounds, TableLookUpsStayInTheirTables) {
    EXPECT_FALSE(encodeCode128(kCode128B, "A\tB", true, false).valid) << "set B has no control characters";
    EXPECT_TRUE(encodeCode128(kCode128A, "A\tB", true, false).valid);
    // Code set changes and start characters inside the data are refused; FNC1 to FNC3 may stand.
    for (unsigned char c : {131, 132, 133, 135, 136, 137, 138, 200})
        EXPECT_FALSE(encodeCode128(kCode128B, std::string("12") + static_cast<char>(c) + "ab", true, false).valid) << int(c);
    // Function characters are stored as their value plus 32, so 134 is value 102, FNC1.
    for (unsigned char c : {128, 129, 130, 134})
        EXPECT_TRUE(encodeCode128(kCode128B, std::string("12") + static_cast<char>(c) + "ab", true, false).valid) << int(c);
    // Byte 0x89 is 137, which is value 105, the start of set C.
    EXPECT_FALSE(code128Values(std::string("\x89") + "1a"));  // set C pair with a letter
    EXPECT_FALSE(code128Values("AB")) << "data before a start character";

    // Codabar: a to d stand for A to D; start and stop tags outside 1 to 4 give A.
    EXPECT_EQ(codabarCheckChar("a1b"), codabarCheckChar("A1B"));
    // Start tag 3 gives C, while stop tag 9 is out of range and falls back to A. The a in the data
    // is drawn as A.
    EXPECT_EQ(encodeCodabar("1a", false, false, 3, 9).symbol, "C1AA");
    EXPECT_EQ(encodeCodabar("1", false, false, 2, 4).symbol, "B1D");
    EXPECT_EQ(encodeCodabar("1", false, false, -5, 1000).symbol, "A1A");
    EXPECT_EQ(codabarPattern("a"), codabarPattern("A"));
    EXPECT_FALSE(encodeCodabar("1e", false, false, 0, 0).valid);
}

// --- patterns compared with zint's encoders

std::string zintModules(int symbology, const std::string& data, int option2 = 0) {
    const zint_judge::Rows zint = zint_judge::encode(symbology, data, zint_judge::Options{option2, false, true, {}});
    // The error text is returned in place of the modules, so the comparison fails and prints
    // zint's own message.
    if (!zint.error.empty()) return "zint error: " + zint.error;
    return zint.rows.empty() ? std::string() : zint.rows.front();
}

std::string trimZeros(std::string s) {
    // A string of zeros only is handled too: both searches then return npos, the first erase
    // empties the string and npos + 1 wraps to 0.
    s.erase(0, s.find_first_not_of('0'));
    s.erase(s.find_last_not_of('0') + 1);
    return s;
}

TEST(PatternsMatchZint, Code39Family) {
    // The last argument 1 asks zint for the modulo-43 check character, matching the check flag on
    // our side. Without it zint draws the data alone.
    EXPECT_EQ(moduleString(code39Pattern(encodeCode39(7, "CODE39", true, false).bars)),
              zintModules(BARCODE_CODE39, "CODE39", 1));
    // All 43 data characters in one symbol, without a check character, so each bar pattern is
    // compared once.
    EXPECT_EQ(moduleString(code39Pattern(encodeCode39(7, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false, false).bars)),
              zintModules(BARCODE_CODE39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"));
    EXPECT_EQ(moduleString(code39Pattern(encodeCode39(40, "Ab1 x@{", true, false).bars)),
              zintModules(BARCODE_EXCODE39, "Ab1 x@{", 1));
    // For PZN and Code 32 zint adds the check digit by itself, so no option is passed.
    EXPECT_EQ(moduleString(code39Pattern(encodeCode39(46, "1234567", true, false).bars)),
              zintModules(BARCODE_PZN, "1234567"));
    EXPECT_EQ(moduleString(code39Pattern(encodeCode39(52, "12345678", true, true).bars)),
              zintModules(BARCODE_CODE32, "12345678"));
}

TEST(PatternsMatchZint, Codabar) {
    // Both keep the narrow space after the stop character.
    EXPECT_EQ(moduleString(codabarPattern(encodeCodabar("0123456789-$:/.+", false, false, 0, 0).symbol)),
              zintModules(BARCODE_CODABAR, "A0123456789-$:/.+A"));
    // These strings already carry their start and stop letters, so they go straight to the pattern
    // function.
    for (const char* frame : {"B1B", "C2C", "D3D"})
        EXPECT_EQ(moduleString(codabarPattern(frame)), zintModules(BARCODE_CODABAR, frame));
}

TEST(PatternsMatchZint, Code128) {
    // The values end with the check character, so the pattern function has to add the stop pattern
    // itself to equal zint's row.
    EXPECT_EQ(moduleString(code128Pattern(encodeCode128(kCode128B, "AB", true, false).values)),
              zintModules(BARCODE_CODE128B, "AB"));
    EXPECT_EQ(moduleString(code128Pattern(encodeCode128(kCode128B, "Hello, World! ~{}", true, false).values)),
              zintModules(BARCODE_CODE128B, "Hello, World! ~{}"));
    // zint chooses the code set here. An even run of digits makes it use set C from the start, as
    // our type does.
    EXPECT_EQ(moduleString(code128Pattern(encodeCode128(kCode128C, "123456", true, false).values)),
              zintModules(BARCODE_CODE128, "123456"));
}

TEST(PatternsMatchZint, EANAndUPC) {
    struct Case {
        int type;
        const char* data;
        int symbology;
        const char* zintData;
    };
    const Case cases[] = {
        {kEAN13, "590123412345", BARCODE_EANX, "590123412345"},
        {kEAN13, "400638133393", BARCODE_EANX, "400638133393"},
        {kEAN8, "9638507", BARCODE_EANX, "9638507"},
        {kUPCA, "03600029145", BARCODE_UPCA, "03600029145"},
        {kUPCE, "123456", BARCODE_UPCE, "123456"},
        {kUPCE, "654321", BARCODE_UPCE, "654321"},
    };
    for (const Case& c : cases) {
        // zint gets the number without its check digit and computes its own, so equal modules also
        // confirm the digit added here.
        const std::string p = prepareEANDigits(c.type, c.data);
        EXPECT_EQ(moduleString(eanMainPattern(c.type, p)), zintModules(c.symbology, c.zintData)) << c.data;
    }
    // Add-ons: the modules after the main symbol and its gap.
    for (const char* addOn : {"12", "52495", "00", "99999"}) {
        const std::string p = prepareEANDigits(11, std::string("5901234123457") + addOn);
        const std::string ours = trimZeros(moduleString(eanAddOnPattern(eanAddOnDigits(11, p))));
        const std::string theirs = zintModules(BARCODE_EANX, std::string("590123412345+") + addOn);
        // An EAN-13 is 95 modules wide: 3 + 42 + 5 + 42 + 3. What follows is the gap and the
        // add-on, and trimming both sides keeps the width of the gap out of the comparison.
        EXPECT_EQ(ours, trimZeros(theirs.substr(95))) << addOn;
    }
}

}  // namespace
