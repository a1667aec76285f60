/*
 * Holds one constant row per barcode type and answers questions about a type from it. Row t - 1
 * describes type t, a rule proved at compile time, so lookups by number index straight into the
 * table. Two further tables are derived from the rows by constexpr functions: the error texts with
 * a length byte in front, and the menu items sorted by name. barTypeInfo throws for a number
 * outside the table, while barTypeHas and the error text functions test isValidBarType first. A
 * new type needs its row at the end and a higher kBarTypeCount.
 */
#include "barcodeengine/BarcodeTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

using F = BarcodeFamily;
using namespace BarAbility;

// type, name, key, family, error text (as the program has always shown it;
// "\n" is one line-feed byte, and type 18 keeps its trailing blank),
// then the abilities (BarcodeTypes.h)
constexpr std::array<BarTypeInfo, kBarTypeCount> kBarTypes{{
    {1, "POSTNET", "postnet", F::Engine, "5, 9 or 11 digits allowed",
     None},
    {2, "FIM A", "fima", F::Engine, "",
     NoData},
    {3, "FIM B", "fimb", F::Engine, "",
     NoData},
    {4, "FIM C", "fimc", F::Engine, "",
     NoData},
    {5, "Bar field", "barfield", F::Engine, "",
     NoData},
    {6, "Interleaved 2 of 5", "i2of5", F::Engine, "Interleaved Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol | Bearers | DrawerTextOnly},
    {7, "Code 39", "code39", F::Engine, "Code39 Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT | CharGap | StartEnd | CheckSymbol | DrawerTextOnly},
    {8, "Code 128 B", "code128b", F::Engine, "Code128B Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT | DrawerTextOnly},
    {9, "UPC-A", "upca", F::Engine, "please enter 11, 13 or 16 digits",
     TextOnly | Dimensions | HRT | MeasuredWithFont | SystemNumber | CheckCharAlways | DrawerTextOnly},
    {10, "UPC-E", "upce", F::Engine, "please enter 6, 8 or 11 digits",
     TextOnly | Dimensions | HRT | MeasuredWithFont | SystemNumber | CheckCharAlways | DrawerTextOnly},
    {11, "EAN-13", "ean13", F::Engine, "please enter 12, 14 or 17 digits",
     TextOnly | Dimensions | HRT | MeasuredWithFont | TrailingChar | DrawerTextOnly},
    {12, "EAN-8", "ean8", F::Engine, "please enter 7, 9 or 12 digits",
     TextOnly | Dimensions | HRT | DrawerTextOnly},
    {13, "ISBN", "isbn", F::Engine, "please enter 9, 11 or 14 digits",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont | TrailingChar | ISBNPattern | Attachment |
     NoBearers | DrawerTextOnly | DrawerISBNPrefix | Bookland},
    {14, "ISSN", "issn", F::Engine, "please enter 9, 11 or 14 digits",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont | TrailingChar | DrawerTextOnly | Bookland},
    {15, "Codabar", "codabar", F::Engine, "Codabar Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol | DrawerTextOnly},
    {16, "ITF-14 with bearer frame", "itf14bearer", F::Engine, "please enter 13 digits",
     TextOnly | TextAlignment | Dimensions | HRT | TextGrouping | DrawerTextOnly},
    {17, "Code 11", "code11", F::CodeClass, "Digits and '-' allowed",
     TextOnly | TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {18, "Code 93", "code93", F::CodeClass, "Code93 Incorrect Data ",
     TextOnly | TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {19, "MSI", "msi", F::CodeClass, "Digits allowed",
     TextOnly | TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {20, "Japan Post customer code", "japanpost", F::Engine, "JapanPostnet Incorrect Data",
     None},
    {21, "ISBN with the prefix in the text", "isbnprefix", F::Engine, "please enter 9, 11 or 14 digits",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont | TrailingChar | ISBNPattern | Attachment |
     NoBearers | DrawerTextOnly | DrawerISBNPrefix | Bookland},
    {22, "Data Matrix", "datamatrix", F::Matrix, "Incorrect Data",
     AlwaysResizable | FixedRatio | SquareSymbol | BlankLineRecords | MatrixFields | Content | NoBearers},
    {23, "Intelligent Mail", "intelligentmail", F::SymbolClass, "please enter 20, 25, 29, or 31 digits",
     None},
    {24, "Pharmacode", "pharmacode", F::SymbolClass, "values between 3 and 131070 allowed",
     DimensionsFromData},
    {25, "QR Code", "qrcode", F::Matrix, "Incorrect Data",
     AlwaysResizable | FixedRatio | SquareSymbol | ImageOverlay | BlankLineRecords | MatrixFields | Content |
     ErrorLevel},
    {26, "Code 128 A", "code128a", F::Engine, "Code128A Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT},
    {27, "Code 128 C", "code128c", F::Engine, "even number of digits allowed",
     TextOnly | TextAlignment | Dimensions | HRT | NoBearers},
    {28, "ISMN", "ismn", F::Engine, "please enter 9, 11 or 14 digits",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont | TrailingChar | ISBNPattern | NoBearers |
     Bookland},
    {29, "Micro QR Code", "microqr", F::Matrix, "Incorrect Data",
     AlwaysResizable | FixedRatio | SquareSymbol | MatrixFields | NoBearers},
    {30, "GS1-128", "gs1128", F::Engine, "Enter data in (00)12345678 format",
     TextAlignment | Dimensions | HRT | GS1Code128},
    {31, "Code 128", "code128", F::Engine, "Code128 Incorrect Data",
     TextOnly | TextAlignment | Dimensions | HRT},
    {32, "GS1 DataBar Omnidirectional", "databaromni", F::DataBar, "2--",
     TextOnly | TextAlignment | Dimensions | HRT | CheckCharAlways | BracketedAI},
    {33, "GS1 DataBar Stacked", "databarstacked", F::DataBar, "3--",
     TextOnly | FixedRatio | RowsInProportion | TextAlignment | Dimensions | OwnHeight | HRT | CheckCharAlways |
     BracketedAI},
    {34, "GS1 DataBar Stacked Omnidirectional", "databarstackedomni", F::DataBar, "4--",
     TextOnly | TextAlignment | Dimensions | HRT | CheckCharAlways | BracketedAI},
    {35, "GS1 DataBar Limited", "databarlimited", F::DataBar, "5--",
     TextOnly | TextAlignment | Dimensions | HRT | CheckCharAlways | BracketedAI},
    {36, "GS1 DataBar Expanded", "databarexpanded", F::DataBar, "6--",
     TextOnly | TextAlignment | Dimensions | HRT},
    {37, "GS1 DataBar Expanded Stacked", "databarexpandedstacked", F::DataBar, "7--",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont},
    {38, "PLANET", "planet", F::SymbolClass, "8--",
     HRT},
    {39, "Code 39 with modulo 10 check digit", "code39mod10", F::Engine, "only digits allowed",
     TextAlignment | Dimensions | HRT | CharGap | StartEnd | CheckSymbol},
    {40, "Code 39 Full ASCII", "code39ascii", F::Engine, "9--",
     TextAlignment | Dimensions | HRT | CharGap | StartEnd | CheckSymbol},
    {41, "SSCC-18", "sscc18", F::Engine, "please enter 17 digits",
     TextAlignment | Dimensions | HRT | BracketedAI | GS1Code128},
    {42, "EAN-14", "ean14", F::Engine, "please enter 13 digits",
     TextAlignment | Dimensions | HRT | SystemNumber | TextGrouping | BracketedAI | GS1Code128},
    {43, "PDF417", "pdf417", F::Matrix, "Incorrect Data",
     AlwaysResizable | FixedRatio | MatrixFields | Dimensions | OwnHeight | HRT | NoBearers},
    {44, "ISBN with ISBN-13 and ISBN-10 texts", "isbn13", F::Engine, "please enter 9, 11 or 14 digits",
     TextOnly | TextAlignment | Dimensions | HRT | MeasuredWithFont | TrailingChar | ISBNPattern | Attachment |
     NoBearers | DrawerTextOnly | Bookland},
    {45, "Aztec Code", "aztec", F::Matrix, "Incorrect Data",
     AlwaysResizable | FixedRatio | SquareSymbol | MatrixFields | Content | NoBearers},
    {46, "PZN", "pzn", F::Engine, "please enter 6 or 7 digits. \nCheck digit calculated automatically",
     TextAlignment | Dimensions | HRT | CharGap},
    {47, "Interleaved 2 of 5 with check digit", "i2of5check", F::Engine, "please enter 9 digits. \nCheck digit calculated automatically",
     TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol | Bearers},
    {48, "GS1 Data Matrix", "gs1datamatrix", F::Matrix, "10--",
     AlwaysResizable | FixedRatio | SquareSymbol | BlankLineRecords | Content | NoBearers},
    {49, "ITF-14", "itf14", F::Engine, "please enter 13 digits",
     TextAlignment | Dimensions | HRT | TextGrouping},
    {50, "GS1 QR Code", "gs1qrcode", F::Matrix, "",
     AlwaysResizable | FixedRatio | SquareSymbol | ImageOverlay | BlankLineRecords | Content | ErrorLevel},
    {51, "GS1 DataBar Truncated", "databartruncated", F::DataBar, "",
     TextOnly | FixedRatio | RowsInProportion | TextAlignment | Dimensions | OwnHeight | HRT},
    {52, "Code 32", "code32", F::Engine, "please enter 7 or 8 digits",
     TextAlignment | Dimensions | HRT | CharGap},
    {53, "Pharmacode two-track", "pharmacode2", F::SymbolClass, "values between 4 and 64570080 allowed",
     DimensionsFromData},
    {54, "Telepen", "telepen", F::SymbolClass, "",
     TextAlignment | Dimensions | HRT},
    {55, "Telepen numeric", "telepennumeric", F::SymbolClass, "",
     TextAlignment | Dimensions | HRT},
    {56, "RM4SCC", "rm4scc", F::SymbolClass, "",
     TextAlignment | HRT},
    {57, "KIX", "kix", F::SymbolClass, "",
     TextAlignment | HRT},
    {58, "Identcode", "identcode", F::Engine, "please enter 11 digits",
     TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {59, "Leitcode", "leitcode", F::Engine, "please enter 13 digits",
     TextAlignment | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {60, "Industrial 2 of 5", "industrial2of5", F::Engine, "Industrial Incorrect Data",
     TextOnly | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {61, "Matrix 2 of 5", "matrix2of5", F::Engine, "Matrix 2 of 5 Incorrect Data",
     TextOnly | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {62, "IATA 2 of 5", "iata2of5", F::Engine, "IATA code Incorrect Data",
     TextOnly | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
    {63, "Datalogic 2 of 5", "datalogic2of5", F::Engine, "Datalogic 2 of 5 Incorrect Data",
     TextOnly | Dimensions | HRT | CheckSymbol | CheckCharWithSymbol},
}};

// Each entry is a Pascal string: the length in byte 0, then the characters, then zeros. The text
// 2-- of type 32 becomes the bytes 3, '2', '-', '-'. The zeros come from the value-initialised
// table, so a type without a text holds an empty string.
constexpr std::array<std::array<unsigned char, 256>, kBarTypeCount> makeErrorTexts() {
    std::array<std::array<unsigned char, 256>, kBarTypeCount> table{};
    for (std::size_t i = 0; i < kBarTypes.size(); ++i) {
        const std::string_view text = kBarTypes[i].errorText;
        // The cast to one byte and the copy into a 256-byte entry both rely on texts of at most
        // 255 characters, which rowsInOrder checks.
        table[i][0] = static_cast<unsigned char>(text.size());
        for (std::size_t k = 0; k < text.size(); ++k) table[i][k + 1] = static_cast<unsigned char>(text[k]);
    }
    return table;
}

// Tests two rules at once: the row at index i has type i + 1, and its error text is short enough
// for a one-byte length.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kBarTypes.size(); ++i)
        if (kBarTypes[i].type != static_cast<int>(i) + 1 || kBarTypes[i].errorText.size() > 255) return false;
    return true;
}
// Lookups by number use type - 1 as the index and do not compare the row's own type, so a
// misplaced row would hand out another type's name and abilities. Here it stops the build instead.
static_assert(rowsInOrder(), "row t - 1 must describe type t");

// std::tolower is not constexpr, and the menu is sorted at compile time, so the sort needs a
// version of its own for ASCII letters.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names compared as a reader orders them: runs of digits by their value,
// everything else letter by letter without regard to case.
constexpr bool titleBefore(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // A digit against a non-digit is compared as characters further down. Both indexes stand
        // at the start of their run here, because the single-character step below only passes
        // characters that are equal and not digits.
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Names hold short numbers: the values fit easily.
            unsigned long long x = 0, y = 0;
            for (std::size_t k = i; k < ei; ++k) x = x * 10 + static_cast<unsigned>(a[k] - '0');
            for (std::size_t k = j; k < ej; ++k) y = y * 10 + static_cast<unsigned>(b[k] - '0');
            // EAN-8 comes before EAN-13 because 8 is less than 13; a comparison by character would
            // put EAN-13 first.
            if (x != y) return x < y;
            // The values are equal, but the runs may differ in length, as 07 and 7 do, so each
            // index jumps to the end of its own run.
            i = ei;
            j = ej;
            continue;
        }
        // Folding the case puts Micro QR Code before MSI, since i comes before s; unfolded, the
        // capital S would sort first.
        const char x = lowerAscii(a[i]), y = lowerAscii(b[j]);
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    // One name has run out, and the one with less left goes first: Code 39 has 0 characters left
    // against 11 for Code 39 Full ASCII. Two equal names give false both ways, as std::sort
    // requires of its comparison.
    return a.size() - i < b.size() - j;
}

// Copies name and number out of each row and sorts the copies, so the type order that the lookups
// by number depend on stays as it is in kBarTypes.
constexpr std::array<BarTypeMenuItem, kBarTypeCount> makeMenuItems() {
    std::array<BarTypeMenuItem, kBarTypeCount> items{};
    for (std::size_t i = 0; i < kBarTypes.size(); ++i) items[i] = {kBarTypes[i].name, kBarTypes[i].type};
    // std::sort leaves the order of equal elements open. The names in the table all differ under
    // titleBefore, so the result is fully determined; two types with the same name would lose
    // that.
    std::sort(items.begin(), items.end(),
              [](const BarTypeMenuItem& x, const BarTypeMenuItem& y) { return titleBefore(x.title, y.title); });
    return items;
}

// Being constexpr, the list is sorted by the compiler and is ready before any code runs.
constexpr std::array<BarTypeMenuItem, kBarTypeCount> kMenuItems = makeMenuItems();

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b and would read past a
    // shorter one. The casts are needed because std::tolower is undefined for a negative char,
    // which bytes above 127 can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Indexed by type - 1 like the rows. The initialiser is a constant expression, so the texts are in
// place before any dynamic initialisation.
const std::array<std::array<unsigned char, 256>, kBarTypeCount> kBarcodeErrorText = makeErrorTexts();

// A position in this list says nothing about the type number; that number is held in the item
// itself.
const std::array<BarTypeMenuItem, kBarTypeCount>& barTypeMenuItems() { return kMenuItems; }

// The type must be in the table. For 0 the index wraps round to a huge value, and at() throws
// std::out_of_range instead of reading outside the array. Code that may hold any number tests
// isValidBarType first.
const BarTypeInfo& barTypeInfo(int type) { return kBarTypes.at(static_cast<std::size_t>(type - 1)); }

// Accepts the number, the key or the name of a type: 25, qrcode and QR Code all give 25. An empty
// text is no number and equals no key or name, so it gives none.
std::optional<int> barTypeFromString(std::string_view text) {
    int number = 0;
    // from_chars skips no leading blanks and accepts no plus sign, so a number with either is not
    // read as one.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only a text that is a number to its last character is settled here, and one outside the
    // table, such as 99, gives none without a search by name. A number too large for int sets the
    // error, goes on to the search and finds nothing there.
    if (error == std::errc() && end == text.data() + text.size())
        return isValidBarType(number) ? std::optional<int>(number) : std::nullopt;
    // Rows are tried in type order and the first hit wins, so a new key or name must not equal one
    // that stands in another row.
    for (const auto& row : kBarTypes)
        if (equalsIgnoringCase(row.key, text) || equalsIgnoringCase(row.name, text)) return row.type;
    return std::nullopt;
}

// The destination must have room for 256 bytes, the longest text with its length byte. Bytes
// beyond the copied text keep their old contents, so a reader must go by the length byte and not
// look for a closing zero.
void getBarcodeErrorText(int type, Str255 destination) {
    // Written before the type is tested, so that a number outside the table leaves an empty string
    // and not the buffer's old contents.
    destination[0] = 0;
    if (!isValidBarType(type)) return;
    const auto& entry = kBarcodeErrorText[static_cast<std::size_t>(type - 1)];
    // The source comes first, unlike in memcpy. The extra byte is the length itself: Incorrect
    // Data has 14 characters, so 15 bytes are copied.
    moveBytes(entry.data(), destination, std::size_t(entry[0]) + 1);
}

// The same text as a view, without a copy or a length byte. An empty result can mean a number
// outside the table or a type without a text.
std::string_view barcodeErrorText(int type) { return isValidBarType(type) ? barTypeInfo(type).errorText : std::string_view(); }

// Every bit of the mask must be set, not just one. HRT | SystemNumber is true for UPC-A (9) but
// false for EAN-13 (11), which has only HRT of the two. A mask of 0 is true for each valid type.
bool barTypeHas(int type, std::uint64_t abilities) {
    // The test on the left must stay first, since barTypeInfo throws for a number it rejects.
    return isValidBarType(type) && (barTypeInfo(type).abilities & abilities) == abilities;
}

// A number outside the table belongs to no family and gives false for each of them.
bool isBarTypeOfFamily(int type, BarcodeFamily family) {
    return isValidBarType(type) && barTypeInfo(type).family == family;
}

// The rows marked NoData are the three FIM types and Bar field, 2 to 5, which are drawn without
// any input from the user.
bool barTypeTakesData(int type) { return type >= kFirstBarType && !barTypeHas(type, NoData); }

// This and the functions below ask for one ability each, so the answer for a type is changed in
// its table row and not here. TextOnly is a separate bit from DrawerTextOnly: Code 128 (31) has
// the first without the second.
bool isTextOnlyCapableType(int type) { return barTypeHas(type, TextOnly); }
// In the table this ability is set for exactly the types of the Matrix family.
bool isResizableType(int type) { return barTypeHas(type, AlwaysResizable); }
// Besides the Matrix types, this holds for the DataBar types 33 and 51.
bool isFixedRatioType(int type) { return barTypeHas(type, FixedRatio); }
// Having HRT does not imply this: UPC-A and EAN-13 have HRT but no TextAlignment.
bool isTextAlignmentType(int type) { return barTypeHas(type, TextAlignment); }
// True for the QR Code types 25 and 50; Micro QR Code (29) does not have it.
bool isImageOverlayType(int type) { return barTypeHas(type, ImageOverlay); }
// Set for the Data Matrix and QR Code types 22, 25, 48 and 50, not for the whole Matrix family.
bool isBlankLineRecordType(int type) { return barTypeHas(type, BlankLineRecords); }
