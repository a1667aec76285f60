/*
 * Encodes Code 11, Code 93 and MSI data and draws the symbol with its text. Prepare runs the steps
 * in order: validate, adapt the data, compute the check characters, build codeString, measure it.
 * codeString is a length-prefixed byte string that includes start and stop; the width, text and
 * drawing methods work from it and look up each byte through Pattern. A pattern is a row of
 * digits, each an element's width in modules, with bars at even positions and spaces at odd ones.
 * Drawing needs a preceding Prepare that left valid set.
 */
#include "symbologies1d/CBarCode.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"

#include <array>
#include <cmath>

namespace {

// Code 11: character, module widths (five elements and the inter-character space)
struct Code11Row {
    char character;
    std::string_view modules;
};
constexpr std::array<Code11Row, 11> kCode11Patterns{{
    {'0', "111121"}, {'1', "211121"}, {'2', "121121"}, {'3', "221111"}, {'4', "112121"}, {'5', "212111"},
    {'6', "122111"}, {'7', "111221"}, {'8', "211211"}, {'9', "211111"}, {'-', "112111"},
}};
// Serves both ends. Its sixth element is a space, so the measured width includes one blank module
// after the last bar.
constexpr std::string_view kCode11StartStop = "112211";

// Code 93: value, module widths (three bars and three spaces, 9 modules)
constexpr std::array<std::string_view, 47> kCode93Patterns{
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",  // 0-9
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",  // A-J
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",  // K-T
    "221121", "222111", "112122", "112221", "122121", "123111",                                          // U-Z
    "121131", "311112", "311211", "321111", "112131", "113121", "211131",  // - . space $ / + %
    "121221", "312111", "311121", "122211",                                // shift ($) (%) (/) (+)
};
constexpr std::string_view kCode93Start = "111141";
constexpr std::string_view kCode93Stop = "1111411";  // the stop and its termination bar
constexpr std::string_view kCode93Symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr unsigned char kCode93FirstShift = 143;

// MSI: a digit is its four bits, most significant first: 1 → bar 2, space 1; 0 → bar 1, space 2
constexpr std::array<std::string_view, 10> kMSIPatterns{
    "12121212", "12121221", "12122112", "12122121", "12211212",
    "12211221", "12212112", "12212121", "21121212", "21121221",
};
constexpr std::string_view kMSIStart = "21";
// An odd number of elements, so the symbol ends with a bar and no blank module is added to its
// width.
constexpr std::string_view kMSIStop = "121";

// Total width of a pattern in modules; the Code 93 stop "1111411" gives 10, an empty pattern 0.
int modulesOf(std::string_view pattern) {
    int n = 0;
    for (char c : pattern) n += c - '0';
    return n;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// --- check values

long code11CheckValue(std::string_view data, int maxWeight) {
    // Weights run from 1 at the rightmost character up to maxWeight and start again at 1. "123-45"
    // with maxWeight 10 sums 5×1 + 4×2 + 10×3 + 3×4 + 2×5 + 1×6 = 71, and 71 % 11 = 5.
    long sum = 0;
    int weight = 1;
    for (std::size_t i = data.size(); i-- > 0;) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        sum += (c == '-' ? 10 : isDigit(c) ? c - '0' : 0) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 11;
}

int code93Value(unsigned char c) {
    // Bytes 143 to 146 stand for values 43 to 46, which have no printable character.
    // code93CheckChar does the reverse, so a check character can itself be weighed and drawn.
    if (c >= kCode93FirstShift && c < kCode93FirstShift + 4) return 43 + (c - kCode93FirstShift);
    const auto pos = kCode93Symbols.find(static_cast<char>(c));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

unsigned char code93CheckChar(long value) {
    // Returns 0 outside the table. A remainder from code93CheckValue is 0 to 46 and does not get
    // here.
    if (value < 0 || value > 46) return 0;
    if (value >= 43) return static_cast<unsigned char>(kCode93FirstShift + (value - 43));
    return static_cast<unsigned char>(kCode93Symbols[static_cast<std::size_t>(value)]);
}

long code93CheckValue(std::string_view data, int maxWeight) {
    // "TEST93" with maxWeight 20 sums 3×1 + 9×2 + 29×3 + 28×4 + 14×5 + 29×6 = 464, and 464 % 47 =
    // 41, the character '+'. A character without a value adds 0 instead of -1.
    long sum = 0;
    int weight = 1;
    for (std::size_t i = data.size(); i-- > 0;) {
        sum += std::max(0, code93Value(static_cast<unsigned char>(data[i]))) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

long msiCheckValue(std::string_view digits) {
    long sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(digits[digits.size() - 1 - i]);
        int v = isDigit(c) ? c - '0' : 0;
        if (i % 2 == 0) {  // odd places counted from the right
            v *= 2;
            // Subtracting 9 equals adding the two digits of the doubled value: 7 becomes 14 and
            // then 5.
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    // The digit that lifts the sum to a multiple of ten. "1234567" sums to 26 and gives 4. The
    // outer remainder turns 10 into 0 when the sum already is such a multiple.
    return (10 - sum % 10) % 10;
}

std::string_view code93Pattern(unsigned char c) {
    // Start and stop are tested before the value lookup because they are control codes with no
    // value of their own.
    if (c == kCodeStart) return kCode93Start;
    if (c == kCodeStop) return kCode93Stop;
    const int v = code93Value(c);
    return v < 0 ? std::string_view{} : kCode93Patterns[static_cast<std::size_t>(v)];
}

// --- base class

CBarCode::CBarCode() = default;

int CBarCode::Validate(const TBarInfo& record) {
    const int length = record.BarStr[0];
    // A bad length returns without touching valid; Prepare clears it for every error.
    if (const int code = CheckLength(length)) return code;
    valid = true;
    for (int i = 1; i <= length; ++i) {
        if (const int code = CheckChar(record.BarStr[i])) {
            valid = false;
            return code;
        }
    }
    return 0;
}

double CBarCode::Prepare(const TBarInfo& record) {
    startChar = kCodeStart;
    stopChar = kCodeStop;
    if (Validate(record) != 0 || !valid) {
        valid = false;
        codeString[0] = 0;
        return 0;
    }
    std::string data = WorkingData(record.shortData());
    ComputeChecks(data);
    // ComputeChecks may already have appended C to data, and MakeCodeString adds K, so the two
    // must run in this order. If the string cannot be built, codeString is empty and the width
    // below comes out as 0.
    MakeCodeString(data);
    widestWidth = static_cast<short>(MaxCharWidth(narrowWidth));
    totalWidth = StringWidth(pStringView(codeString), narrowWidth);
    return totalWidth;
}

void CBarCode::MakeCodeString(std::string_view dataWithCheck) {
    // start, data, C and K when they are added, stop: at most 1 + 251 + 2 + 1 bytes.
    std::string s(1, static_cast<char>(startChar));
    s += dataWithCheck;
    // Only K is added here, since C is already at the end of the data. For Code 11, "123-45"
    // arrives as "123-455" and leaves as "123-4552" between start and stop.
    if (addCheckChars) s += static_cast<char>(checkCharK);
    s += static_cast<char>(stopChar);
    if (!pStringFrom(codeString, s)) {
        valid = false;
        codeString[0] = 0;
    }
}

Rect CBarCode::GetBarRect() const {
    double bottom = barHeight;
    // textOffset is in points, so it is scaled to the resolution: 12 points at 300 give 50, plus
    // 2.
    if (showText) bottom += resolution * textOffset / 72 + 2;
    Rect r;
    setShortRect(r, 0, 0, totalWidth, bottom);
    return r;
}

// A byte without a pattern has width 0, matching DrawBars, which draws nothing for it and does not
// advance.
double CBarCode::CharWidth(unsigned char c, double module) const { return modulesOf(Pattern(c)) * module; }

double CBarCode::MaxCharWidth(double module) { return 16 * module; }

double CBarCode::StringWidth(std::string_view s, double module) const {
    double w = 0;
    for (unsigned char c : s) w += CharWidth(c, module);
    return w;
}

double CBarCode::TextAscent() const {
    if (!showText) return 0;
    return (textFont ? *textFont : Font::userFont(12)).ascender() - 3;
}

long CBarCode::SetNarrowWidth(double width) {
    // totalWidth keeps the value from the last Prepare; CCode11's version measures again.
    narrowWidth = width;
    return 0;
}

std::string CBarCode::HumanReadableText() const {
    const std::string_view s = pStringView(codeString);
    if (s.size() < 2) return {};
    // Drops start and stop, then the two check characters when they are encoded but not to be
    // shown: "123-4552" reads "123-45".
    std::string_view inner = s.substr(1, s.size() - 2);
    if (addCheckChars && !showCheckChars && inner.size() >= 2) inner.remove_suffix(2);
    std::string text;
    for (unsigned char c : inner) {
        // Shift characters can only be check characters; they show as the
        // bracketed signs the standard prints for them.
        if (c >= kCode93FirstShift && c < kCode93FirstShift + 4) text += std::array{"($)", "(%)", "(/)", "(+)"}[c - kCode93FirstShift];
        else text += static_cast<char>(c);
    }
    return text;
}

void CBarCode::drawTextAndBars(EngineContext& engine) {
    if (!valid) return;
    const double res = double(resolution);
    if (showText) {
        TBarInfo text;
        text.pt = origin;
        text.barH = barHeight / res;
        text.hrtOffset = static_cast<float>(textOffset);
        text.BarRect = barRect;
        text.textAlign = textAlignment;
        text.HRT = showText;
        text.TextHeight = textHeight;
        text.font = textFont;
        const std::string s = HumanReadableText();
        text.setData(s);
        if (textAboveBars(engine)) {
            const double q = engine.settings.spaceAroundBarcode * res;
            const double L = (barHeight > 0) ? std::trunc(textHeight * res) + 1 : 0;
            // Raises the text from below the bars to above them by the rectangle's height less
            // both margins and the text line. A height of 200 with q = 10 and L = 31 moves it by
            // 200 - 20 - 31 + 1 = 150.
            text.pt.v = static_cast<std::int16_t>(text.pt.v - ((barRect.bottom - barRect.top) - 2 * q - L + 1));
        }
        if (textAlignment == 3) drawHRTJustified(engine, text, s);
        else drawHRT(engine, text, s);
    }
    DrawBars(engine);
}

void CBarCode::DrawBars(EngineContext& engine) {
    const bool above = textAboveBars(engine);
    const std::string_view s = pStringView(codeString);
    if (!valid || s.empty()) return;
    const double res = double(resolution);
    // The text's height is taken from the bars, so they get shorter when text is shown. With
    // barHeight 300, resolution 300 and textHeight 0.1, T is 30 and the bars are 270 high.
    const double T = (showText && barHeight > 0) ? res * textHeight : 0;
    double top = origin.v, bottom = origin.v + barHeight - T;
    if (above) {
        // Moves the bars down, length unchanged, to make room for text above: an offset of 12
        // points at resolution 300 and T = 30 give 50 + 1 + 30 = 81.
        const double shift = res * textOffset / 72 + 1 + T;
        top += shift;
        bottom += shift;
    }
    double x = 0;
    for (unsigned char c : s) {
        const std::string_view pattern = Pattern(c);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const int m = pattern[i] - '0';
            if (i % 2 == 0 && bottom > top)
                drawBar(engine, top, origin.h + x + BarShift(), bottom, origin.h + x + BarShift(), (narrowWidth - widthCorrection) * m);
            // Advances by the uncorrected width for bars and spaces alike, so widthCorrection
            // changes the bars but not the length of the symbol. With narrowWidth 4 and a
            // correction of 0.5, a two-module bar is drawn 7 wide and takes up 8.
            x += m * narrowWidth;
        }
    }
}

// --- Code 11

int CCode11::CheckLength(int length) const { return length >= 1 && length <= 251 ? 0 : kCode11BadData; }

int CCode11::CheckChar(unsigned char c) const { return isDigit(c) || c == '-' ? 0 : kCode11BadData; }

double CCode11::MaxCharWidth(double module) {
    widestWidth = static_cast<short>(16 * module);
    return 16 * module;
}

long CCode11::SetNarrowWidth(double width) {
    narrowWidth = width;
    MaxCharWidth(width);
    // Measures the existing codeString again, so after Prepare the module width can change without
    // encoding anew. The returned width loses its fraction.
    totalWidth = StringWidth(pStringView(codeString), width);
    return static_cast<long>(totalWidth);
}

std::string_view CCode11::Pattern(unsigned char c) const {
    if (c == kCodeStart || c == kCodeStop) return kCode11StartStop;
    for (const Code11Row& row : kCode11Patterns)
        if (static_cast<unsigned char>(row.character) == c) return row.modules;
    return {};
}

void CCode11::ComputeChecks(std::string& data) {
    checkValueC = code11CheckValue(data, 10);
    checkCharC = checkValueC == 10 ? '-' : static_cast<unsigned char>('0' + checkValueC);
    // K must cover C, so C is appended before the second sum. "123-45" gets C = 5, then "123-455"
    // sums to 101 and 101 % 11 = 2 gives K. A value of 10 is written as '-'.
    if (addCheckChars) data += static_cast<char>(checkCharC);
    checkValueK = code11CheckValue(data, 9);
    checkCharK = checkValueK == 10 ? '-' : static_cast<unsigned char>('0' + checkValueK);
}

// --- Code 93

int CCode93::CheckLength(int length) const { return length >= 1 && length <= 251 ? 0 : kCode93BadLength; }

int CCode93::CheckChar(unsigned char c) const {
    // Lower case passes because WorkingData turns it into capitals before encoding. The limit of
    // 128 keeps the shift bytes 143 to 146 out of user data, though code93Value knows them.
    if (c >= 'a' && c <= 'z') return 0;
    return code93Value(c) >= 0 && c < 128 ? 0 : kCode93BadChar;
}

double CCode93::MaxCharWidth(double module) { return 16 * module; }

std::string_view CCode93::Pattern(unsigned char c) const { return code93Pattern(c); }

std::string CCode93::WorkingData(std::string_view data) const {
    // Works on a copy, so the record keeps its spelling, while the checks, the bars and the
    // readable text use capitals.
    std::string s(data);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void CCode93::ComputeChecks(std::string& data) {
    checkValueC = code93CheckValue(data, 20);
    checkCharC = code93CheckChar(checkValueC);
    if (addCheckChars) data += static_cast<char>(checkCharC);
    // With C = '+' appended, "TEST93+" sums to 617 and 617 % 47 = 6. The weights wrap at 15 here,
    // not at 20 as for C.
    checkValueK = code93CheckValue(data, 15);
    checkCharK = code93CheckChar(checkValueK);
}

// --- MSI

int CMSI::CheckLength(int length) const { return length >= 1 && length <= 251 ? 0 : kMSIBadLength; }

int CMSI::CheckChar(unsigned char c) const { return isDigit(c) ? 0 : kMSIBadChar; }

double CMSI::MaxCharWidth(double module) { return 16 * module; }

std::string_view CMSI::Pattern(unsigned char c) const {
    if (c == kCodeStart) return kMSIStart;
    if (c == kCodeStop) return kMSIStop;
    return isDigit(c) ? kMSIPatterns[static_cast<std::size_t>(c - '0')] : std::string_view{};
}

void CMSI::ComputeChecks(std::string& data) {
    checkValueC = msiCheckValue(data);
    checkCharC = static_cast<unsigned char>('0' + checkValueC);
    if (addCheckChars) data += static_cast<char>(checkCharC);
    // The same rule runs again over the data with C: "1234567" gets 4, then "12345674" sums to 39
    // and gives K = 1.
    checkValueK = msiCheckValue(data);
    checkCharK = static_cast<unsigned char>('0' + checkValueK);
}

// --- helpers

std::unique_ptr<CBarCode> makeCodeClass(const TBarInfo& record) {
    // An unlisted type yields null, so the caller has to test the result.
    switch (record.type) {
    case kCode11: return std::make_unique<CCode11>(record);
    case kCode93: return std::make_unique<CCode93>(record);
    case kMSI: return std::make_unique<CMSI>(record);
    default: return nullptr;
    }
}

std::string codeStringModules(const CBarCode& code) {
    std::string out;
    for (unsigned char c : pStringView(code.codeString)) {
        const std::string_view pattern = code.Pattern(c);
        // Writes one character per module, '1' for bar and '0' for space; the MSI start "21"
        // becomes "110". The length of the result times narrowWidth is the symbol's width.
        for (std::size_t i = 0; i < pattern.size(); ++i) out.append(std::size_t(pattern[i] - '0'), i % 2 == 0 ? '1' : '0');
    }
    return out;
}
