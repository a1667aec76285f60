#pragma once
// The symbology type numbers 1 to 63, the family that measures and draws each,
// the error text drawn in place of a symbol whose data is invalid, and the
// sets of types that share a behaviour.

#include "barcodeengine/TBarInfo.h"

#include <array>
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
inline bool isValidBarType(int type) { return type >= kFirstBarType && type <= kLastBarType; }

// Who measures and draws a type.
enum class BarcodeFamily : std::uint8_t {
    Engine,         // the procedural linear engine (LinearEngine.h)
    CodeClass,      // Code 11, Code 93, MSI classes
    SymbolClass,    // postal and pharmaceutical symbol classes (Intelligent Mail, PLANET, RM4SCC, KIX, Pharmacode, Telepen)
    DataBar,        // the DataBar drawer
    Matrix,         // Data Matrix, QR, Micro QR, PDF417, Aztec
};

struct BarTypeInfo {
    std::int16_t type;
    std::string_view name;       // what the program shows
    std::string_view key;        // a short identifier for tools and tests
    BarcodeFamily family;
    std::string_view errorText;  // exact, trailing blanks and line feeds included
};

// Row t − 1 describes type t.
const BarTypeInfo& barTypeInfo(int type);  // type must lie in 1 to 63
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
const std::array<BarTypeMenuItem, 63>& barTypeMenuItems();

// The error text of a type as a length-prefixed string; entry t − 1 is type t.
extern const std::array<std::array<unsigned char, 256>, 63> kBarcodeErrorText;
// Copies the error text of the type (length byte and text) into a 256-byte
// destination. A type outside 1 to 63 (a hostile document) gives the empty text.
void getBarcodeErrorText(int type, Str255 destination);
std::string_view barcodeErrorText(int type);

// Sets of types.
bool isTextOnlyCapableType(int type);   // drawn without bars while the sequence's text-only flag is on
bool isResizableType(int type);         // resizable even when the object's resizable flag is off
bool isFixedRatioType(int type);        // keeps its aspect ratio when resized
bool isTextAlignmentType(int type);     // the alignment commands apply (while HRT is on)
bool isImageOverlayType(int type);      // may carry an image drawn over the symbol
bool isBlankLineRecordType(int type);   // a merge record is a block of lines ended by an empty line
