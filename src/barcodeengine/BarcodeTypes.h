#pragma once
// The symbology type numbers 1 to 63, the family that measures and draws each,
// the error text drawn in place of a symbol whose data is invalid, and what
// each type offers: everything the barcode object, the panels and the tools
// know about a type is a column of the one table in BarcodeTypes.cpp.

#include "barcodeengine/TBarInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum TBarType : std::int16_t {
    kPostnet = 1, kFIMA = 2, kFIMB = 3, kFIMC = 4, kBarField = 5,
    kInterleaved2of5 = 6, kCode39 = 7, kCode128B = 8, kUPCA = 9, kUPCE = 10,
    kEAN13 = 11, kEAN8 = 12, kISBN = 13, kISSN = 14, kCodabar = 15,
    kITF14Bearer = 16, kCode11 = 17, kCode93 = 18, kMSI = 19, kJapanPost = 20,
    kISBNPrefixText = 21, kDataMatrix = 22, kIntelligentMail = 23, kPharmacode = 24, kQRCode = 25,
    kCode128A = 26, kCode128C = 27, kISMN = 28, kMicroQR = 29, kGS1_128 = 30,
    kCode128Auto = 31, kDataBarOmni = 32, kDataBarStacked = 33, kDataBarStackedOmni = 34, kDataBarLimited = 35,
    kDataBarExpanded = 36, kDataBarExpandedStacked = 37, kPlanet = 38, kCode39Mod10 = 39, kCode39FullASCII = 40,
    kSSCC18 = 41, kEAN14 = 42, kPDF417 = 43, kISBNBothTexts = 44, kAztec = 45,
    kPZN = 46, kInterleaved2of5Check = 47, kGS1DataMatrix = 48, kITF14 = 49, kGS1QRCode = 50,
    kDataBarTruncated = 51, kCode32 = 52, kPharmacode2 = 53, kTelepen = 54, kTelepenNumeric = 55,
    kRM4SCC = 56, kKIX = 57, kIdentcode = 58, kLeitcode = 59, kIndustrial2of5 = 60,
    kMatrix2of5 = 61, kIATA2of5 = 62, kDatalogic2of5 = 63,
};

inline constexpr int kFirstBarType = 1;
inline constexpr int kLastBarType = 63;
// How many types there are: the size of every table with one entry per type.
inline constexpr std::size_t kBarTypeCount = kLastBarType - kFirstBarType + 1;
inline bool isValidBarType(int type) { return type >= kFirstBarType && type <= kLastBarType; }

// Who measures and draws a type: each family implements SymbologyFamily.h,
// and the barcode object maps a family to its implementation in one place
// (barcode/SymbologyFamilies.cpp).
enum class BarcodeFamily : std::uint8_t {
    Engine,         // the procedural linear engine (LinearEngine.h)
    CodeClass,      // Code 11, Code 93, MSI classes
    SymbolClass,    // postal and pharmaceutical symbol classes (Intelligent Mail, PLANET, RM4SCC, KIX, Pharmacode, Telepen)
    DataBar,        // the DataBar drawer
    Matrix,         // Data Matrix, QR, Micro QR, PDF417, Aztec
};

// What a type offers, one bit each; a row of the type table ORs the bits that
// apply to its type. The barcode object, the barcode panel and the barcode
// drawer ask these instead of lists of type numbers.
namespace BarAbility {
inline constexpr std::uint64_t None = 0;
// --- the barcode object
inline constexpr std::uint64_t TextOnly = 1ull << 0;           // no bars while the sequence's text-only flag is on
inline constexpr std::uint64_t AlwaysResizable = 1ull << 1;    // resizable even when the object's resizable flag is off
inline constexpr std::uint64_t FixedRatio = 1ull << 2;         // keeps its aspect ratio when resized
inline constexpr std::uint64_t SquareSymbol = 1ull << 3;       // the symbol fills a square frame
inline constexpr std::uint64_t RowsInProportion = 1ull << 4;   // resizing keeps the bar height at 13 bar widths
inline constexpr std::uint64_t TextAlignment = 1ull << 5;      // the alignment commands apply (while HRT is on)
inline constexpr std::uint64_t ImageOverlay = 1ull << 6;       // may carry an image drawn over the symbol
inline constexpr std::uint64_t BlankLineRecords = 1ull << 7;   // a merge record is lines ended by an empty line
inline constexpr std::uint64_t MeasuredWithFont = 1ull << 8;   // the symbol's size follows its text font
inline constexpr std::uint64_t DimensionsFromData = 1ull << 9; // the data sets the bar width and height
// --- the 2-D symbols' fields
inline constexpr std::uint64_t MatrixFields = 1ull << 10;      // the panel shows a data table, not bar dimensions
inline constexpr std::uint64_t Content = 1ull << 11;           // carries address-book or template content
inline constexpr std::uint64_t ErrorLevel = 1ull << 12;        // a QR error-correction level
// --- data, dimensions and text
inline constexpr std::uint64_t NoData = 1ull << 13;            // a fixed pattern or a bare bar: no data to type
inline constexpr std::uint64_t Dimensions = 1ull << 14;        // typed bar width, adjustment and height set it
inline constexpr std::uint64_t OwnHeight = 1ull << 15;         // the symbol decides its bar height itself
inline constexpr std::uint64_t HRT = 1ull << 16;               // prints a human-readable text line
// --- the options of linear symbols
inline constexpr std::uint64_t CharGap = 1ull << 17;           // a gap between characters (the Code 39 family)
inline constexpr std::uint64_t StartEnd = 1ull << 18;          // start and stop characters that can be printed
inline constexpr std::uint64_t SystemNumber = 1ull << 19;      // a number-system digit or identifier to show
inline constexpr std::uint64_t CheckSymbol = 1ull << 20;       // a check symbol that can be computed
inline constexpr std::uint64_t CheckCharAlways = 1ull << 21;   // the check character can be shown, check symbol or not
inline constexpr std::uint64_t CheckCharWithSymbol = 1ull << 22;  // ... only while the check symbol is computed
inline constexpr std::uint64_t TrailingChar = 1ull << 23;      // a trailing character beside the text
inline constexpr std::uint64_t ISBNPattern = 1ull << 24;       // the ISBN hyphenation pattern
inline constexpr std::uint64_t Attachment = 1ull << 25;        // a bookland prefix to choose (978, 979, ...)
inline constexpr std::uint64_t TextGrouping = 1ull << 26;      // the ITF-14 and EAN-14 grouping of the text
inline constexpr std::uint64_t Bearers = 1ull << 27;           // bearer bars that can be switched on
inline constexpr std::uint64_t NoBearers = 1ull << 28;         // no bearer bars to offer
// --- the barcode drawer
inline constexpr std::uint64_t DrawerTextOnly = 1ull << 29;    // the drawer offers its text-only switch
inline constexpr std::uint64_t DrawerISBNPrefix = 1ull << 30;  // the drawer's add-on pop-up chooses the ISBN prefix
// --- what the encoders ask
inline constexpr std::uint64_t BracketedAI = 1ull << 31;       // the text shows its application identifier: "(01)"
inline constexpr std::uint64_t Bookland = 1ull << 32;          // an EAN-13 behind the type's prefix (978, 977, 979-0)
inline constexpr std::uint64_t GS1Code128 = 1ull << 33;        // GS1 element strings in Code 128, FNC1 first
}  // namespace BarAbility

struct BarTypeInfo {
    std::int16_t type;
    std::string_view name;       // what the program shows
    std::string_view key;        // a short identifier for tools and tests
    BarcodeFamily family;
    std::string_view errorText;  // exact, trailing blanks and line feeds included
    std::uint64_t abilities;     // BarAbility bits
};

// Row t − 1 describes type t.
const BarTypeInfo& barTypeInfo(int type);  // type must lie in 1 to 63
// Whether the type offers every one of the abilities; false for a number
// outside 1 to 63 (a hostile document).
bool barTypeHas(int type, std::uint64_t abilities);
// Whether the type is drawn by the family; false outside 1 to 63.
bool isBarTypeOfFamily(int type, BarcodeFamily family);
// Whether data can be typed for the type: every number from 1 on but the types
// with BarAbility::NoData.
bool barTypeTakesData(int type);
// The type whose key or name matches (case-insensitive), or whose number is given.
std::optional<int> barTypeFromString(std::string_view text);

// The symbology menus (the barcode tool's pop-up menu, the barcode panel's
// type drop-down) list every type once under its name, in the order a reader
// looks for it: letters without regard to case, numbers by their value
// ("Code 11", "Code 32", "Code 93", "Code 128").
struct BarTypeMenuItem {
    std::string_view title;  // barTypeInfo(tag).name
    std::int16_t tag;        // the symbology type
};
const std::array<BarTypeMenuItem, kBarTypeCount>& barTypeMenuItems();

// The error text of a type as a length-prefixed string; entry t − 1 is type t.
extern const std::array<std::array<unsigned char, 256>, kBarTypeCount> kBarcodeErrorText;
// Copies the error text of the type (length byte and text) into a 256-byte
// destination. A type outside 1 to 63 (a hostile document) gives the empty text.
void getBarcodeErrorText(int type, Str255 destination);
std::string_view barcodeErrorText(int type);

// The abilities the barcode object asks most, by name.
bool isTextOnlyCapableType(int type);   // BarAbility::TextOnly
bool isResizableType(int type);         // BarAbility::AlwaysResizable
bool isFixedRatioType(int type);        // BarAbility::FixedRatio
bool isTextAlignmentType(int type);     // BarAbility::TextAlignment
bool isImageOverlayType(int type);      // BarAbility::ImageOverlay
bool isBlankLineRecordType(int type);   // BarAbility::BlankLineRecords
