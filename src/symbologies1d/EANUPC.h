#pragma once
// EAN-13 (type 11), EAN-8 (12), UPC-A (9), UPC-E (10) with 2- and 5-digit
// add-ons, and the bookland codes that print an EAN-13 symbol under header
// lines: ISBN (13, 21, 44), ISSN (14) and ISMN (28).
//
// Data preparation (shared by drawing, measuring and the barcode string of
// documents and export names). N is the symbol's length with its check digit:
// UPC-A 12, UPC-E 7, EAN-13 13, EAN-8 8; bookland data is prefixed and then
// prepared as EAN-13.
//   1. Data of N + 1 or N + 4 digits is the symbol's digits without check
//      digit followed by a 2- or 5-digit add-on: the check digit is inserted
//      after the first N − 1 digits, so no add-on digit is lost.
//   2. The string is cut or filled with "0" at the end to the prepared length
//      T (N, N + 2 or N + 5), and the computed check digit replaces whatever
//      stands at position N.

#include "barcodeengine/LinearPattern.h"
#include "barcodeengine/TBarInfo.h"

#include <string>
#include <string_view>

struct EngineContext;

// N for the four symbol types (9, 10, 11, 12); bookland types answer 13.
int eanSymbolLength(int type);
// The bookland prefix of a type: ISSN "977", ISMN "9790", ISBN by attachment
// (0 "977", 1 "978", 2 "979", 3 "9790"; any other value, from a damaged
// document, "978"). Other types: empty.
std::string_view booklandPrefix(int type, int attachment);
bool isBooklandType(int type);

// Check digits (digit strings; non-digits count as 0).
int ean13CheckDigit(std::string_view first12);
int ean8CheckDigit(std::string_view first7);
int upcACheckDigit(std::string_view first11);
// The six UPC-E digits and the number-system character; −1 when the string is
// not six characters long.
int upcECheckDigit(std::string_view six, char numberSystem = '0');

// Step 1 of the preparation for a digit string of a symbol of length N.
std::string eanInsertCheckPosition(int type, std::string_view digits);
// Steps 1 and 2: the prepared digit string (symbol digits, check digit, add-on).
// `type` 9 to 12; bookland callers pass 11 with the prefixed data.
std::string prepareEANDigits(int type, std::string_view digits);
// The prepared length T for a data length (after step 1).
int eanPreparedLength(int type, std::size_t length);

// The barcode string of the UPC/EAN and bookland types (9 to 14, 21, 28, 44):
// the data (the length byte's count) with step 1 applied, padded with "0" to
// N, its N-th character replaced by the check digit, further characters kept;
// bookland types on the prefixed data. Other types: the data as it stands.
// Stored as "BarcodeData" for types 9 to 12, it reads back to the same symbol;
// "BarDataLength" must then hold this string's byte count (not the typed
// length), or a snapshot that copies `strlength` bytes would drop the digits
// the completion added.
std::string eanBarcodeString(const TBarInfo& record);

// Number sets of the digits (ISO/IEC 15420): 'A' and 'B' on the left, 'C' on the right.
std::string ean13Sets(char leadingDigit);   // sets of digits 2 to 7
std::string upcESets(int checkDigit);        // sets of the six digits, number system 0
std::string addOnSets(std::string_view addOn);  // 2 or 5 digits

// The main symbol's bars and spaces (guards Guard, digits Symbol; UPC-A's
// first and last digit Guard: they stand at full height) and of an add-on
// (gap, start guard and delineators AddOnGuard, digits AddOn).
LinearPattern eanMainPattern(int type, std::string_view prepared);
LinearPattern eanAddOnPattern(std::string_view addOn);
// The add-on digits of a prepared string ("" when none).
std::string eanAddOnDigits(int type, std::string_view prepared);

// Header texts of the bookland types.
// Hyphenation row r (0 to 15; other values, from a damaged document, give row
// 15: no hyphens) applied to the digits, followed by the ISBN modulo-11 check
// character ("X" for 10). Empty digits give "0".
std::string isbnHyphenate(long row, std::string_view digits);
// Seven digits → "dddd-dddC" with the ISSN check character.
std::string issnFormat(std::string_view seven);
// The header lines printed above a bookland symbol (line B only for type 44);
// `headerFlag` 1 gives the ISBN-13 form. The ISBN-13 and ISMN lines end in the
// 13-digit number's check digit.
struct BooklandHeader {
    std::string lineA;
    std::string lineB;
};
BooklandHeader booklandHeaderLines(const TBarInfo& record, int headerFlag);

// Engine operations.
int drawEAN13(EngineContext& engine, TBarInfo& record);
int drawEAN8(EngineContext& engine, TBarInfo& record);
int drawUPCA(EngineContext& engine, TBarInfo& record);
int drawUPCE(EngineContext& engine, TBarInfo& record);
int drawBooklandEAN(EngineContext& engine, TBarInfo& record, int headerFlag);
void sizeEAN13(EngineContext& engine, TBarInfo& record, short resolution);
void sizeEAN8(EngineContext& engine, TBarInfo& record, short resolution);
void sizeUPCA(EngineContext& engine, TBarInfo& record, short resolution);
void sizeUPCE(EngineContext& engine, TBarInfo& record, short resolution);
