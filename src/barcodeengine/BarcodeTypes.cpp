#include "barcodeengine/BarcodeTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

using F = BarcodeFamily;

// type, name, key, family, error text (as the program has always shown it;
// "\n" is one line-feed byte, and type 18 keeps its trailing blank)
constexpr std::array<BarTypeInfo, 63> kBarTypes{{
    {1, "POSTNET", "postnet", F::Engine, "5, 9 or 11 digits allowed"},
    {2, "FIM A", "fima", F::Engine, ""},
    {3, "FIM B", "fimb", F::Engine, ""},
    {4, "FIM C", "fimc", F::Engine, ""},
    {5, "Bar field", "barfield", F::Engine, ""},
    {6, "Interleaved 2 of 5", "i2of5", F::Engine, "Interleaved Incorrect Data"},
    {7, "Code 39", "code39", F::Engine, "Code39 Incorrect Data"},
    {8, "Code 128 B", "code128b", F::Engine, "Code128B Incorrect Data"},
    {9, "UPC-A", "upca", F::Engine, "please enter 11, 13 or 16 digits"},
    {10, "UPC-E", "upce", F::Engine, "please enter 6, 8 or 11 digits"},
    {11, "EAN-13", "ean13", F::Engine, "please enter 12, 14 or 17 digits"},
    {12, "EAN-8", "ean8", F::Engine, "please enter 7, 9 or 12 digits"},
    {13, "ISBN", "isbn", F::Engine, "please enter 9, 11 or 14 digits"},
    {14, "ISSN", "issn", F::Engine, "please enter 9, 11 or 14 digits"},
    {15, "Codabar", "codabar", F::Engine, "Codabar Incorrect Data"},
    {16, "ITF-14 with bearer frame", "itf14bearer", F::Engine, "please enter 13 digits"},
    {17, "Code 11", "code11", F::CodeClass, "Digits and '-' allowed"},
    {18, "Code 93", "code93", F::CodeClass, "Code93 Incorrect Data "},
    {19, "MSI", "msi", F::CodeClass, "Digits allowed"},
    {20, "Japan Post customer code", "japanpost", F::Engine, "JapanPostnet Incorrect Data"},
    {21, "ISBN with the prefix in the text", "isbnprefix", F::Engine, "please enter 9, 11 or 14 digits"},
    {22, "Data Matrix", "datamatrix", F::Matrix, "Incorrect Data"},
    {23, "Intelligent Mail", "intelligentmail", F::SymbolClass, "please enter 20, 25, 29, or 31 digits"},
    {24, "Pharmacode", "pharmacode", F::SymbolClass, "values between 3 and 131070 allowed"},
    {25, "QR Code", "qrcode", F::Matrix, "Incorrect Data"},
    {26, "Code 128 A", "code128a", F::Engine, "Code128A Incorrect Data"},
    {27, "Code 128 C", "code128c", F::Engine, "even number of digits allowed"},
    {28, "ISMN", "ismn", F::Engine, "please enter 9, 11 or 14 digits"},
    {29, "Micro QR Code", "microqr", F::Matrix, "Incorrect Data"},
    {30, "GS1-128", "gs1128", F::Engine, "Enter data in (00)12345678 format"},
    {31, "Code 128", "code128", F::Engine, "Code128 Incorrect Data"},
    {32, "GS1 DataBar Omnidirectional", "databaromni", F::DataBar, "2--"},
    {33, "GS1 DataBar Stacked", "databarstacked", F::DataBar, "3--"},
    {34, "GS1 DataBar Stacked Omnidirectional", "databarstackedomni", F::DataBar, "4--"},
    {35, "GS1 DataBar Limited", "databarlimited", F::DataBar, "5--"},
    {36, "GS1 DataBar Expanded", "databarexpanded", F::DataBar, "6--"},
    {37, "GS1 DataBar Expanded Stacked", "databarexpandedstacked", F::DataBar, "7--"},
    {38, "PLANET", "planet", F::SymbolClass, "8--"},
    {39, "Code 39 with modulo 10 check digit", "code39mod10", F::Engine, "only digits allowed"},
    {40, "Code 39 Full ASCII", "code39ascii", F::Engine, "9--"},
    {41, "SSCC-18", "sscc18", F::Engine, "please enter 17 digits"},
    {42, "EAN-14", "ean14", F::Engine, "please enter 13 digits"},
    {43, "PDF417", "pdf417", F::Matrix, "Incorrect Data"},
    {44, "ISBN with ISBN-13 and ISBN-10 texts", "isbn13", F::Engine, "please enter 9, 11 or 14 digits"},
    {45, "Aztec Code", "aztec", F::Matrix, "Incorrect Data"},
    {46, "PZN", "pzn", F::Engine, "please enter 6 or 7 digits. \nCheck digit calculated automatically"},
    {47, "Interleaved 2 of 5 with check digit", "i2of5check", F::Engine, "please enter 9 digits. \nCheck digit calculated automatically"},
    {48, "GS1 Data Matrix", "gs1datamatrix", F::Matrix, "10--"},
    {49, "ITF-14", "itf14", F::Engine, "please enter 13 digits"},
    {50, "GS1 QR Code", "gs1qrcode", F::Matrix, ""},
    {51, "GS1 DataBar Truncated", "databartruncated", F::DataBar, ""},
    {52, "Code 32", "code32", F::Engine, "please enter 7 or 8 digits"},
    {53, "Pharmacode two-track", "pharmacode2", F::SymbolClass, "values between 4 and 64570080 allowed"},
    {54, "Telepen", "telepen", F::SymbolClass, ""},
    {55, "Telepen numeric", "telepennumeric", F::SymbolClass, ""},
    {56, "RM4SCC", "rm4scc", F::SymbolClass, ""},
    {57, "KIX", "kix", F::SymbolClass, ""},
    {58, "Identcode", "identcode", F::Engine, "please enter 11 digits"},
    {59, "Leitcode", "leitcode", F::Engine, "please enter 13 digits"},
    {60, "Industrial 2 of 5", "industrial2of5", F::Engine, "Industrial Incorrect Data"},
    {61, "Matrix 2 of 5", "matrix2of5", F::Engine, "Matrix 2 of 5 Incorrect Data"},
    {62, "IATA 2 of 5", "iata2of5", F::Engine, "IATA code Incorrect Data"},
    {63, "Datalogic 2 of 5", "datalogic2of5", F::Engine, "Datalogic 2 of 5 Incorrect Data"},
}};

constexpr std::array<std::array<unsigned char, 256>, 63> makeErrorTexts() {
    std::array<std::array<unsigned char, 256>, 63> table{};
    for (std::size_t i = 0; i < kBarTypes.size(); ++i) {
        const std::string_view text = kBarTypes[i].errorText;
        table[i][0] = static_cast<unsigned char>(text.size());
        for (std::size_t k = 0; k < text.size(); ++k) table[i][k + 1] = static_cast<unsigned char>(text[k]);
    }
    return table;
}

constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kBarTypes.size(); ++i)
        if (kBarTypes[i].type != static_cast<int>(i) + 1 || kBarTypes[i].errorText.size() > 255) return false;
    return true;
}
static_assert(rowsInOrder(), "row t - 1 must describe type t");

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names compared as a reader orders them: runs of digits by their value,
// everything else letter by letter without regard to case.
constexpr bool titleBefore(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Names hold short numbers: the values fit easily.
            unsigned long long x = 0, y = 0;
            for (std::size_t k = i; k < ei; ++k) x = x * 10 + static_cast<unsigned>(a[k] - '0');
            for (std::size_t k = j; k < ej; ++k) y = y * 10 + static_cast<unsigned>(b[k] - '0');
            if (x != y) return x < y;
            i = ei;
            j = ej;
            continue;
        }
        const char x = lowerAscii(a[i]), y = lowerAscii(b[j]);
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

constexpr std::array<BarTypeMenuItem, 63> makeMenuItems() {
    std::array<BarTypeMenuItem, 63> items{};
    for (std::size_t i = 0; i < kBarTypes.size(); ++i) items[i] = {kBarTypes[i].name, kBarTypes[i].type};
    std::sort(items.begin(), items.end(),
              [](const BarTypeMenuItem& x, const BarTypeMenuItem& y) { return titleBefore(x.title, y.title); });
    return items;
}

constexpr std::array<BarTypeMenuItem, 63> kMenuItems = makeMenuItems();

template <std::size_t N>
bool inSet(const std::int16_t (&set)[N], int type) {
    return std::find(std::begin(set), std::end(set), type) != std::end(set);
}

constexpr std::int16_t kTextOnlyCapable[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 26,
                                             27, 28, 31, 32, 33, 34, 35, 36, 37, 44, 51, 60, 61, 62, 63};
constexpr std::int16_t kResizable[] = {22, 25, 29, 43, 45, 48, 50};
constexpr std::int16_t kFixedRatio[] = {22, 25, 29, 33, 43, 45, 48, 50, 51};
constexpr std::int16_t kTextAlignment[] = {6,  7,  8,  13, 14, 15, 16, 17, 18, 19, 21, 26, 27, 28, 30, 31, 32, 33, 34,
                                           35, 36, 37, 39, 40, 41, 42, 44, 46, 47, 49, 51, 52, 54, 55, 56, 57, 58, 59};
constexpr std::int16_t kImageOverlay[] = {25, 50};
constexpr std::int16_t kBlankLineRecords[] = {22, 25, 48, 50};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::array<std::array<unsigned char, 256>, 63> kBarcodeErrorText = makeErrorTexts();

const std::array<BarTypeMenuItem, 63>& barTypeMenuItems() { return kMenuItems; }

const BarTypeInfo& barTypeInfo(int type) { return kBarTypes.at(static_cast<std::size_t>(type - 1)); }

std::optional<int> barTypeFromString(std::string_view text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size())
        return isValidBarType(number) ? std::optional<int>(number) : std::nullopt;
    for (const auto& row : kBarTypes)
        if (equalsIgnoringCase(row.key, text) || equalsIgnoringCase(row.name, text)) return row.type;
    return std::nullopt;
}

void getBarcodeErrorText(int type, Str255 destination) {
    destination[0] = 0;
    if (!isValidBarType(type)) return;
    const auto& entry = kBarcodeErrorText[static_cast<std::size_t>(type - 1)];
    moveBytes(entry.data(), destination, std::size_t(entry[0]) + 1);
}

std::string_view barcodeErrorText(int type) { return isValidBarType(type) ? barTypeInfo(type).errorText : std::string_view(); }

bool isTextOnlyCapableType(int type) { return inSet(kTextOnlyCapable, type); }
bool isResizableType(int type) { return inSet(kResizable, type); }
bool isFixedRatioType(int type) { return inSet(kFixedRatio, type); }
bool isTextAlignmentType(int type) { return inSet(kTextAlignment, type); }
bool isImageOverlayType(int type) { return inSet(kImageOverlay, type); }
bool isBlankLineRecordType(int type) { return inSet(kBlankLineRecords, type); }
