/*
 * Builds, draws and measures EAN-13, EAN-8, UPC-A and UPC-E symbols with their 2- and 5-digit
 * add-ons, and the ISBN, ISMN and ISSN forms, which are EAN-13 symbols behind a prefix and under
 * header lines. Digits first go through prepareEANDigits, which settles the length and recomputes
 * the check digit; the pattern and text functions rely on that prepared string. Each bar or space
 * carries a role, which eanExtent turns into a height. The module positions in the text functions
 * and the widths in the size functions repeat the layout of eanMainPattern and eanAddOnPattern, so
 * they must change together.
 */
#include "symbologies1d/EANUPC.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// digit → space, bar, space, bar widths of number set A (ISO/IEC 15420).
// Set B is the same four widths in reverse order; set C is set A with bars
// and spaces exchanged (bar, space, bar, space).
constexpr std::array<const char*, 10> kDigitPatterns{{
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
}};

// leading digit → sets of digits 2 to 7 of EAN-13
constexpr std::array<const char*, 10> kLeadingDigitParity{{
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
}};

// check digit → sets of the six UPC-E digits, number system 0
constexpr std::array<const char*, 10> kUPCEParity{{
    "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB",
}};

// (value of the two digits) mod 4 → sets of a 2-digit add-on
constexpr std::array<const char*, 4> kAddOn2Parity{{"AA", "AB", "BA", "BB"}};

// (3 × (d1 + d3 + d5) + 9 × (d2 + d4)) mod 10 → sets of a 5-digit add-on
constexpr std::array<const char*, 10> kAddOn5Parity{{
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB",
}};

// prefix index (the record's attachment) → bookland prefix
constexpr std::array<std::string_view, 4> kBooklandPrefixes{{"977", "978", "979", "9790"}};

// ISBN hyphenation rows: positions after which a hyphen follows (0: unused)
constexpr std::array<std::array<int, 3>, 16> kISBNHyphenation{{
    {1, 8, 9}, {1, 7, 9}, {1, 6, 9}, {1, 5, 9}, {1, 4, 9}, {1, 3, 9}, {2, 8, 9}, {2, 7, 9},
    {2, 6, 9}, {2, 5, 9}, {2, 4, 9}, {3, 8, 9}, {3, 7, 9}, {3, 6, 9}, {3, 5, 9}, {0, 0, 0},
}};

// Gives 0 past the end and for a non-digit, so the result can index the ten-entry tables without a
// test.
int digitAt(std::string_view s, std::size_t i) {
    return i < s.size() && s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : 0;
}

// GS1 modulo 10 over the first n characters: weight 3 on the character just
// before the check position, then 1 and 3 alternately.
int gs1CheckDigit(std::string_view digits, std::size_t n) {
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += digitAt(digits, i) * ((n - i) % 2 == 1 ? 3 : 1);
    // For "400638133393" the weighted sum is 89, so the check digit is 1. The outer modulo turns
    // 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

// The four widths of a digit add up to 7 modules. Digit 0 is space 3, bar 2, space 1, bar 1 in set
// A; space 1, bar 1, space 2, bar 3 in set B; bar 3, space 2, bar 1, space 1 in set C. The digit
// must be 0 to 9, as it indexes the table directly.
void appendDigit(LinearPattern& pattern, int digit, char set, ElementRole role) {
    const char* w = kDigitPatterns[static_cast<std::size_t>(digit)];
    for (int i = 0; i < 4; ++i) {
        const int width = (set == 'B' ? w[3 - i] : w[i]) - '0';
        const bool bar = set == 'C' ? i % 2 == 0 : i % 2 == 1;
        pattern.push_back(bar ? barOf(width, role) : spaceOf(width, role));
    }
}

// Starts and ends with a bar: two bars take 3 modules, three bars 5. Callers add the outer spaces
// of a centre guard themselves.
void appendGuard(LinearPattern& pattern, int bars) {
    for (int i = 0; i < bars; ++i) {
        if (i) pattern.push_back(spaceOf(1, ElementRole::Guard));
        pattern.push_back(barOf(1, ElementRole::Guard));
    }
}

}  // namespace

// Counts the digits of the main symbol with its check digit. UPC-E has six and the check, without
// the number system; types not listed get 13, which suits the bookland ones.
int eanSymbolLength(int type) {
    switch (type) {
    case kUPCA: return 12;
    case kUPCE: return 7;
    case kEAN8: return 8;
    default: return 13;
    }
}

bool isBooklandType(int type) { return barTypeHas(type, BarAbility::Bookland); }

// Only the ISBN types read the attachment, and a value outside 0 to 3 falls back to 978. The
// returned view points at static text, so it may be kept.
std::string_view booklandPrefix(int type, int attachment) {
    switch (type) {
    case kISSN: return kBooklandPrefixes[0];
    case kISMN: return kBooklandPrefixes[3];
    case kISBN:
    case kISBNPrefixText:
    case kISBNBothTexts: return attachment >= 0 && attachment <= 3 ? kBooklandPrefixes[static_cast<std::size_t>(attachment)] : kBooklandPrefixes[1];
    default: return {};
    }
}

// In these three the count is the symbol length less one, so a check digit already in the string
// is ignored.
int ean13CheckDigit(std::string_view d) { return gs1CheckDigit(d, 12); }
int ean8CheckDigit(std::string_view d) { return gs1CheckDigit(d, 7); }
int upcACheckDigit(std::string_view d) { return gs1CheckDigit(d, 11); }

// The check digit is that of the UPC-A number the six digits stand for. "123456" with number
// system 0 becomes "01234500006", whose weighted sum 45 gives 5. Any length but six gives -1.
int upcECheckDigit(std::string_view s, char numberSystem) {
    if (s.size() != 6) return -1;
    const std::string n(1, numberSystem);
    std::string e;  // the UPC-A expansion, 11 digits
    const std::string d(s);
    // The last digit tells where the zeros were left out. Each branch rebuilds 11 digits: "123450"
    // with number system 0 becomes "01200000345".
    switch (d[5]) {
    case '0': case '1': case '2': e = n + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3); break;
    case '3': e = n + d.substr(0, 3) + "00000" + d.substr(3, 2); break;
    case '4': e = n + d.substr(0, 4) + "00000" + d[4]; break;
    default: e = n + d.substr(0, 5) + "0000" + d[5]; break;
    }
    int sum = 0;
    for (std::size_t i = 0; i < e.size(); ++i) sum += digitAt(e, i) * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

namespace {
int checkDigitFor(int type, std::string_view digits) {
    switch (type) {
    case kUPCA: return upcACheckDigit(digits);
    // The check function takes exactly six digits, so the check position and an add-on are cut off
    // first. Shorter data still yields -1, which the callers raise to 0.
    case kUPCE: return upcECheckDigit(digits.substr(0, std::min<std::size_t>(6, digits.size())));
    case kEAN8: return ean8CheckDigit(digits);
    default: return ean13CheckDigit(digits);
    }
}
}  // namespace

std::string eanInsertCheckPosition(int type, std::string_view digits) {
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    std::string s(digits);
    // One or four characters more than the full symbol means that the check digit was left out
    // before an add-on: (n - 1) + 2 or (n - 1) + 5. For EAN-13 that is 14 or 17 digits, and the
    // check goes in at index 12. Other lengths pass unchanged.
    if (s.size() == n + 1 || s.size() == n + 4) {
        const int check = std::max(0, checkDigitFor(type, s.substr(0, n - 1)));
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(n - 1), static_cast<char>('0' + check));
    }
    return s;
}

// Rounds up to the symbol alone, with 2 or with 5 add-on digits. For EAN-13, 10 gives 13, 15 stays
// 15 and 16 gives 18; 20 also gives 18, so longer data is cut.
int eanPreparedLength(int type, std::size_t length) {
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    if (length <= n) return static_cast<int>(n);
    if (length <= n + 2) return static_cast<int>(n + 2);
    return static_cast<int>(n + 5);
}

// The check position must be inserted before the resize, or the check digit would overwrite the
// first add-on digit. Short data is filled with zeros on the right: EAN-8 "123" becomes "12300000"
// and then, with its check digit, "12300006".
std::string prepareEANDigits(int type, std::string_view digits) {
    std::string s = eanInsertCheckPosition(type, digits);
    const std::size_t t = static_cast<std::size_t>(eanPreparedLength(type, s.size()));
    s.resize(t, '0');
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    // Recomputed in every case, so a check digit given in the data is replaced whether it was
    // right or not.
    s[n - 1] = static_cast<char>('0' + std::max(0, checkDigitFor(type, std::string_view(s).substr(0, n - 1))));
    return s;
}

// Unlike prepareEANDigits, this leaves what follows the main symbol at its own length, neither
// filled nor cut. Types outside the EAN, UPC and bookland groups get their data back unchanged,
// and the digits are not validated.
std::string eanBarcodeString(const TBarInfo& record) {
    const std::string data = record.shortData();
    int type = record.type;
    std::string digits;
    if (type == kUPCA || type == kUPCE || type == kEAN13 || type == kEAN8) {
        digits = data;
    } else if (isBooklandType(type)) {
        digits = std::string(booklandPrefix(type, record.attachment)) + data;
        type = kEAN13;
    } else {
        return data;
    }
    std::string s = eanInsertCheckPosition(type, digits);
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    if (s.size() < n) s.resize(n, '0');
    s[n - 1] = static_cast<char>('0' + std::max(0, checkDigitFor(type, std::string_view(s).substr(0, n - 1))));
    return s;
}

// The leading digit of EAN-13 has no bars of its own: the mix of sets A and B in the left half
// tells it. A non-digit counts as 0, which gives set A throughout.
std::string ean13Sets(char leadingDigit) {
    const int d = leadingDigit >= '0' && leadingDigit <= '9' ? leadingDigit - '0' : 0;
    return kLeadingDigitParity[static_cast<std::size_t>(d)];
}

// Clamping keeps the -1 of upcECheckDigit inside the table.
std::string upcESets(int checkDigit) { return kUPCEParity[static_cast<std::size_t>(std::clamp(checkDigit, 0, 9))]; }

// "34" gives 34 mod 4 = 2, sets BA; "51234" gives 3 × 11 + 9 × 4 = 69, so entry 9, sets AABAB. Any
// other length gives an empty string, which eanAddOnPattern takes as nothing to draw.
std::string addOnSets(std::string_view a) {
    if (a.size() == 2) return kAddOn2Parity[static_cast<std::size_t>((digitAt(a, 0) * 10 + digitAt(a, 1)) % 4)];
    if (a.size() == 5) {
        const int v = 3 * (digitAt(a, 0) + digitAt(a, 2) + digitAt(a, 4)) + 9 * (digitAt(a, 1) + digitAt(a, 3));
        return kAddOn5Parity[static_cast<std::size_t>(v % 10)];
    }
    return {};
}

// Needs a prepared string: only then is the tail sure to be 0, 2 or 5 digits long.
std::string eanAddOnDigits(int type, std::string_view prepared) {
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    return prepared.size() > n ? std::string(prepared.substr(n)) : std::string();
}

// EAN-13 and UPC-A come to 3 + 42 + 5 + 42 + 3 = 95 modules, EAN-8 to 3 + 28 + 5 + 28 + 3 = 67 and
// UPC-E to 3 + 42 + 6 = 51, the widths the size functions use.
LinearPattern eanMainPattern(int type, std::string_view p) {
    LinearPattern pattern;
    pattern.reserve(64);
    const auto S = ElementRole::Symbol;
    switch (type) {
    case kEAN8:
        appendGuard(pattern, 2);
        for (int i = 0; i < 4; ++i) appendDigit(pattern, digitAt(p, i), 'A', S);
        // The centre guard is five modules: space, bar, space, bar, space. The outer spaces are
        // needed because set A ends and set C begins with a bar.
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        appendGuard(pattern, 2);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        for (int i = 4; i < 8; ++i) appendDigit(pattern, digitAt(p, i), 'C', S);
        appendGuard(pattern, 2);
        break;
    case kUPCA:
        appendGuard(pattern, 2);
        // The first and last digits of UPC-A take the guard role so that their bars reach full
        // height; their printed digits stand beside the symbol, not under it.
        appendDigit(pattern, digitAt(p, 0), 'A', ElementRole::Guard);
        for (int i = 1; i < 6; ++i) appendDigit(pattern, digitAt(p, i), 'A', S);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        appendGuard(pattern, 2);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        for (int i = 6; i < 11; ++i) appendDigit(pattern, digitAt(p, i), 'C', S);
        appendDigit(pattern, digitAt(p, 11), 'C', ElementRole::Guard);
        appendGuard(pattern, 2);
        break;
    case kUPCE: {
        // The check digit has no bars; it shows only in the choice of sets for the six digits.
        const std::string sets = upcESets(digitAt(p, 6));
        appendGuard(pattern, 2);
        for (int i = 0; i < 6; ++i) appendDigit(pattern, digitAt(p, i), sets[static_cast<std::size_t>(i)], S);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        appendGuard(pattern, 3);
        break;
    }
    default: {
        const std::string sets = ean13Sets(p.empty() ? '0' : p[0]);
        appendGuard(pattern, 2);
        // The sets string starts at the second digit, hence i - 1.
        for (int i = 1; i < 7; ++i) appendDigit(pattern, digitAt(p, i), sets[static_cast<std::size_t>(i - 1)], S);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        appendGuard(pattern, 2);
        pattern.push_back(spaceOf(1, ElementRole::Guard));
        for (int i = 7; i < 13; ++i) appendDigit(pattern, digitAt(p, i), 'C', S);
        appendGuard(pattern, 2);
        break;
    }
    }
    return pattern;
}

// A gap of 10 modules and a start guard of 4 come first, then 7 for a digit and 2 for the
// separator between digits. Two digits take 10 + 4 + 14 + 2 = 30 modules, five take 10 + 4 + 35 +
// 8 = 57; the space after the last digit is not in these sums.
LinearPattern eanAddOnPattern(std::string_view addOn) {
    LinearPattern pattern;
    const std::string sets = addOnSets(addOn);
    if (sets.empty()) return pattern;
    // The gap after the main symbol and the start guard's double bar are
    // whole modules, without the bar gain.
    pattern.push_back({false, 10, 0, ElementRole::AddOnGuard, false});
    pattern.push_back(barOf(1, ElementRole::AddOnGuard));
    pattern.push_back(spaceOf(1, ElementRole::AddOnGuard));
    pattern.push_back({true, 2, 0, ElementRole::AddOnGuard, false});
    for (std::size_t i = 0; i < addOn.size(); ++i) {
        appendDigit(pattern, digitAt(addOn, i), sets[i], ElementRole::AddOn);
        pattern.push_back(spaceOf(1, ElementRole::AddOnGuard));
        // The separator bar stands only between digits, as an add-on has no right guard.
        if (i + 1 < addOn.size()) pattern.push_back(barOf(1, ElementRole::AddOnGuard));
    }
    return pattern;
}

// Appends the ISBN-10 check character: digits weighted by position, modulo 11, with X for 10.
// "030640615" sums to 145, remainder 2, and row 4 sets hyphens after 1, 4 and 9: "0-306-40615-2".
std::string isbnHyphenate(long row, std::string_view digits) {
    if (digits.empty()) return "0";
    // A row outside 0 to 15 uses the last one, whose zeros match no position, so no hyphen is set.
    const auto& hyphens = kISBNHyphenation[static_cast<std::size_t>(row >= 0 && row <= 15 ? row : 15)];
    std::string out;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const int position = static_cast<int>(i) + 1;
        sum += position * digitAt(digits, i);
        if (position == hyphens[0] || position == hyphens[1] || position == hyphens[2]) out += '-';
    }
    const int check = sum % 11;
    out += check == 10 ? 'X' : static_cast<char>('0' + check);
    return out;
}

// Weights run from 8 down to 2, and the check completes the sum to a multiple of 11, with X for
// 10. "0378595" sums to 160, remainder 6, check 5: "0378-5955". Missing digits count as 0 in the
// sum and are filled in as zeros in the text.
std::string issnFormat(std::string_view seven) {
    int sum = 0;
    for (std::size_t i = 0; i < 7; ++i) sum += digitAt(seven, i) * (8 - static_cast<int>(i));
    const int r = sum % 11;
    const char check = r == 0 ? '0' : r == 1 ? 'X' : static_cast<char>('0' + 11 - r);
    std::string s(seven.substr(0, std::min<std::size_t>(7, seven.size())));
    s.resize(7, '0');
    return s.substr(0, 4) + "-" + s.substr(4) + check;
}

// --- engine operations

namespace {

// An empty string passes, so a record without data is treated as a symbol of zeros.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Measuring and drawing both come here, so a record without a font gets the same fallback in both.
Font recordFont(const TBarInfo& r) { return r.font ? *r.font : Font::userFont(12); }
double w(const TBarInfo& r, char c) { return charSizeInFont(static_cast<unsigned char>(c), recordFont(r)); }

// Heights of the EAN/UPC elements. Digits are shortened by the text (they
// skip, without advancing, once the text has eaten them up); guards stand at
// full height; the add-on's bars start one text line lower, under its digits.
BarExtentRule eanExtent(EngineContext& engine, const TBarInfo& r) {
    const double res = engine.resolution;
    const double full = res * r.barH;
    const bool text = r.HRT;
    const double line = res * engine.hrtLineHeight;
    const double textHeight = engine.hrtHeight;
    // Captures plain values only, so the rule does not depend on the engine or the record staying
    // alive.
    return [=](const BarElement& e, double v) -> BarExtent {
        switch (e.role) {
        case ElementRole::Symbol: {
            // The bars give up the text height less two units: with a full height of 72 and text
            // of 12 they are 62 tall.
            const double h = text ? full - (res * textHeight - 2) : full;
            return {v, v + h, h > 0};
        }
        case ElementRole::AddOn: {
            // The top moves down by one line and the height shrinks by as much, so these bars
            // still end level with the guards.
            const double top = text ? v + line : v;
            const double h = text ? full - line : full;
            return {top, top + h, h > 0};
        }
        case ElementRole::AddOnGuard:
            return {text ? v + line : v, v + full, true};
        case ElementRole::Guard:
        default:
            return {v, v + full, true};
        }
    };
}

void drawSymbolAndAddOn(EngineContext& engine, TBarInfo& r, int type, const std::string& prepared, double position[2]) {
    // Without bar height the symbol is text only.
    if (r.barH == 0) return;
    const BarExtentRule extent = eanExtent(engine, r);
    drawPattern(engine, position, eanMainPattern(type, prepared), r, extent);
    const std::string addOn = eanAddOnDigits(type, prepared);
    // Goes on with the same position array and begins with its own gap, so it must come after the
    // main symbol.
    if (!addOn.empty()) drawPattern(engine, position, eanAddOnPattern(addOn), r, extent);
}

// Baseline of the digits under the bars.
double digitBaseline(EngineContext& engine, const TBarInfo& r) {
    const double res = engine.resolution;
    // With bars, the digits keep the text offset from their lower end; without bars, the text
    // height takes its place.
    return r.pt.v + res * r.barH + 3 + (r.barH != 0 ? res * r.hrtOffset / 72 : res * engine.hrtHeight - 1);
}

// Baseline of the add-on digits above the add-on bars.
double addOnBaseline(EngineContext& engine, const TBarInfo& r) { return r.pt.v + (r.barH > 0 ? engine.resolution * r.TextHeight : 0); }

// Each digit is centred in its own cell by its width in the record's font, so the digits stay in
// line with the bars in a proportional font too.
void drawCentred(EngineContext& engine, const TBarInfo& r, std::string_view digits, double x0, double cell, double y) {
    for (std::size_t k = 0; k < digits.size(); ++k)
        drawBarcodeChar(engine, static_cast<unsigned char>(digits[k]), y, x0 + double(k) * cell + (cell - w(r, digits[k])) / 2);
}

void drawEAN13Text(EngineContext& engine, const TBarInfo& r, const std::string& p) {
    const double m = moduleWidth(r);
    const double res = engine.resolution;
    const double Q = engine.settings.spaceAroundBarcode * res;
    const double width = r.BarRect.right - r.BarRect.left;
    // The six digits of a half share 41 of its 42 modules. They start at module 4, one past the
    // 3-module guard; the second half starts at 4 + 47 = 51, one past 3 + 42 + 5 = 50.
    const double cell = 41 * m / 6;
    // A leading digit beside the bars moves everything right by two modules and its width.
    // drawEAN13 shifts the bars by the same sum, and the two must stay equal.
    const double x0 = r.pt.h + 4 * m + (r.sSymbol ? 2 * m + w(r, p[0]) : 0);
    const double y = digitBaseline(engine, r);
    drawCentred(engine, r, std::string_view(p).substr(1, 6), x0, cell, y);
    drawCentred(engine, r, std::string_view(p).substr(7, 6), x0 + 47 * m, cell, y);
    if (r.sSymbol) drawBarcodeChar(engine, static_cast<unsigned char>(p[0]), y, r.pt.h);
    const std::string addOn = eanAddOnDigits(kEAN13, p);
    const double ya = r.pt.v + (r.barH > 0 ? res * r.TextHeight : 0) - r.hrtOffset;
    if (!addOn.empty()) {
        // Right-aligned at the symbol's right end.
        double xr = r.pt.h + width - 2 * Q - (r.eSymbol ? m + w(r, '>') : 0);
        // Runs from the last digit to the first. The test comes before the decrement, so the
        // unsigned index ends at 0 without wrapping.
        for (std::size_t k = addOn.size(); k-- > 0;) {
            xr -= w(r, addOn[k]);
            drawBarcodeChar(engine, static_cast<unsigned char>(addOn[k]), ya, xr);
            xr -= 2 * m;
        }
    }
    // The closing mark stands level with the add-on digits when there are some, otherwise with the
    // digits under the bars.
    if (r.eSymbol) drawBarcodeChar(engine, '>', addOn.empty() ? y : ya, r.pt.h + width - w(r, '>') - 2 * Q);
}

void drawEAN8Text(EngineContext& engine, const TBarInfo& r, const std::string& p) {
    const double m = moduleWidth(r);
    const double y = digitBaseline(engine, r);
    drawCentred(engine, r, std::string_view(p).substr(0, 4), r.pt.h + 4 * m, 7 * m, y);
    // The bars of the second half begin after 3 + 28 + 5 = 36 modules, and a 7-module cell matches
    // the bars of one digit.
    drawCentred(engine, r, std::string_view(p).substr(4, 4), r.pt.h + 36 * m, 7 * m, y);
    const std::string addOn = eanAddOnDigits(kEAN8, p);
    // A cell of 8.6 modules spreads five digits over the 5 × 7 + 4 × 2 = 43 modules that their
    // bars and separators take.
    if (!addOn.empty()) drawCentred(engine, r, addOn, r.pt.h + 80 * m, addOn.size() == 2 ? 7 * m : 8.6 * m, addOnBaseline(engine, r));
}

// The number-system and check digits of UPC-A and UPC-E beside the bars: at
// 0.8 of the text size unless "UPC_characters_Equal_Size" asks for the full size.
void drawUPCSideDigit(EngineContext& engine, const TBarInfo& r, char digit, double x) {
    const double res = engine.resolution;
    const double yS = r.pt.v + res * r.barH + 3;
    // A setting that is absent counts as 0, which selects the smaller digits.
    const bool equalSize = engine.integerDefault("UPC_characters_Equal_Size").value_or(0) >= 1;
    Font font = recordFont(r);
    double y;
    if (equalSize) {
        y = r.barH != 0 ? yS + res * r.hrtOffset / 72 : yS + res * engine.hrtHeight - 1;
    } else if (r.barH != 0) {
        // Only digits beside bars are reduced; without bars they keep the size of the rest of the
        // text line.
        font = font.withSize(font.size() * 0.8);
        y = yS + res * r.hrtOffset / 72;
    } else {
        y = yS + res * engine.hrtHeight;
    }
    drawBarcodeCharInFont(engine, font, static_cast<unsigned char>(digit), y, x);
}

void drawUPCAText(EngineContext& engine, const TBarInfo& r, const std::string& p) {
    const double m = moduleWidth(r);
    const double lead = r.sSymbol ? 2 * m + w(r, p[0]) : 0;
    // Five digits share 34 of 35 modules, as the outer two stand beside the bars. They start at 3
    // + 7 + 1 = 11, and the second group 40 further at 51, one past the centre guard.
    const double cell = 34 * m / 5;
    const double x0 = r.pt.h + 11 * m + lead;
    const double y = digitBaseline(engine, r);
    drawCentred(engine, r, std::string_view(p).substr(1, 5), x0, cell, y);
    drawCentred(engine, r, std::string_view(p).substr(6, 5), x0 + 40 * m, cell, y);
    const std::string addOn = eanAddOnDigits(kUPCA, p);
    // A prepared UPC-A string has 14 digits with a short add-on and 17 with a long one, so 15
    // tells them apart.
    if (!addOn.empty())
        drawCentred(engine, r, addOn, r.pt.h + 108 * m + lead + 2 * m, p.size() < 15 ? 7 * m : 8.6 * m, addOnBaseline(engine, r));
    if (r.sSymbol) drawUPCSideDigit(engine, r, p[0], r.pt.h);
    // The check digit stands three modules past the 95 of the symbol, at 98. If the first digit
    // has moved the bars, its width and two more modules come on top, hence 100.
    if (r.eSymbol) drawUPCSideDigit(engine, r, p[11], r.sSymbol ? r.pt.h + 100 * m + w(r, p[0]) : r.pt.h + 98 * m);
}

void drawUPCEText(EngineContext& engine, const TBarInfo& r, const std::string& p) {
    const double m = moduleWidth(r);
    const double lead = r.sSymbol ? 2 * m + w(r, p[0]) : 0;
    const double y = digitBaseline(engine, r);
    drawCentred(engine, r, std::string_view(p).substr(0, 6), r.pt.h + 4 * m + lead, 41 * m / 6, y);
    const std::string addOn = eanAddOnDigits(kUPCE, p);
    if (!addOn.empty())
        drawCentred(engine, r, addOn, r.pt.h + 63 * m + lead + 2 * m, p.size() < 10 ? 7 * m : 8.6 * m, addOnBaseline(engine, r));
    // The number system printed is a fixed 0, the one kUPCEParity is laid out for.
    if (r.sSymbol) drawUPCSideDigit(engine, r, '0', r.pt.h);
    // The check digit stands three modules past the 51 of the symbol, at 54, or at 56 and the
    // width of the 0 when that stands in front.
    if (r.eSymbol) drawUPCSideDigit(engine, r, p[6], r.sSymbol ? r.pt.h + 56 * m + w(r, '0') : r.pt.h + 54 * m);
}

// Width of the add-on (gap included) by the prepared length.
double addOnWidth(int type, std::size_t preparedLength, double m) {
    const std::size_t n = static_cast<std::size_t>(eanSymbolLength(type));
    if (preparedLength == n + 2) return (type == kEAN8 ? 32 : 30) * m;
    if (preparedLength == n + 5) return 57 * m;
    return 0;
}

// The digits an EAN-13 measure or draw works on: bookland data behind its
// prefix. Nothing when the data holds a non-digit or would not fit a
// length-prefixed string with its prefix.
std::optional<std::string> ean13Digits(const TBarInfo& r) {
    const std::string data = r.shortData();
    if (!allDigits(data)) return std::nullopt;
    if (!isBooklandType(r.type)) return data;
    const std::string_view prefix = booklandPrefix(r.type, r.attachment);
    if (prefix.size() + data.size() > 255) return std::nullopt;
    return std::string(prefix) + data;
}

// Gives invalid data a frame all the same: as wide as its error text and as tall as the bars or,
// without bars, one text line.
void measureInvalid(EngineContext& engine, TBarInfo& r, short resolution) {
    setMeasuredRect(engine, r, resolution, errorTextWidth(r.type), resolution * r.barH + (r.barH == 0 ? resolution * engine.hrtHeight : 0));
}

}  // namespace

// Answers 0 with nothing drawn when the data holds a non-digit. The record's type is not looked at
// here, so drawBooklandEAN can pass a bookland record whose data already has its prefix.
int drawEAN13(EngineContext& engine, TBarInfo& record) {
    const std::string data = record.shortData();
    if (!allDigits(data)) return 0;
    const std::string p = prepareEANDigits(kEAN13, data);
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.HRT) {
        drawEAN13Text(engine, record, p);
        if (record.sSymbol) position[1] += 2 * moduleWidth(record) + w(record, p[0]);
    }
    drawSymbolAndAddOn(engine, record, 11, p, position);
    return 1;
}

// EAN-8 has no digit beside the bars, so the start position needs no shift, and sSymbol and
// eSymbol are not read.
int drawEAN8(EngineContext& engine, TBarInfo& record) {
    const std::string data = record.shortData();
    if (!allDigits(data)) return 0;
    const std::string p = prepareEANDigits(kEAN8, data);
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.HRT) drawEAN8Text(engine, record, p);
    drawSymbolAndAddOn(engine, record, 12, p, position);
    return 1;
}

int drawUPCA(EngineContext& engine, TBarInfo& record) {
    const std::string data = record.shortData();
    if (!allDigits(data)) return 0;
    const std::string p = prepareEANDigits(kUPCA, data);
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.HRT) {
        drawUPCAText(engine, record, p);
        // Must equal lead in drawUPCAText, or the digits would no longer stand under their bars.
        if (record.sSymbol) position[1] += 2 * moduleWidth(record) + w(record, p[0]);
    }
    drawSymbolAndAddOn(engine, record, 9, p, position);
    return 1;
}

int drawUPCE(EngineContext& engine, TBarInfo& record) {
    // Prepared first: characters cut away or standing at the check position
    // do not make the data invalid.
    const std::string p = prepareEANDigits(kUPCE, record.shortData());
    if (!allDigits(p)) return 0;
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.HRT) {
        drawUPCEText(engine, record, p);
        if (record.sSymbol) position[1] += 2 * moduleWidth(record) + w(record, p[0]);
    }
    drawSymbolAndAddOn(engine, record, 10, p, position);
    return 1;
}

// Data is cut or filled with zeros to the length of its format before hyphenation, so short or
// long data still gives a complete line. Only kISBNBothTexts fills lineB.
BooklandHeader booklandHeaderLines(const TBarInfo& record, int headerFlag) {
    const std::string data = record.shortData();
    const std::string prefix(booklandPrefix(record.type, record.attachment));
    auto cutOrFill = [](std::string s, std::size_t n) {
        s.resize(n, '0');
        return s;
    };
    BooklandHeader header;
    switch (record.type) {
    case kISMN:
        // The 0 put before the data is the last digit of the prefix 9790, so eight digits of data
        // make up the nine that are hyphenated.
        header.lineA = "ISMN 979-" + isbnHyphenate(record.isbnFormat, cutOrFill("0" + data, 9));
        break;
    case kISBNBothTexts: {
        const std::string d = isbnHyphenate(record.isbnFormat, cutOrFill(data, 9));
        header.lineA = "ISBN-13:  " + prefix + "-" + d;
        header.lineB = "ISBN-10:  " + d;
        break;
    }
    case kISSN:
        header.lineA = "ISSN  " + issnFormat(cutOrFill(data, 7));
        break;
    default:
        header.lineA = "ISBN  " + (headerFlag ? prefix + "-" : std::string()) +
                       isbnHyphenate(record.isbnFormat, cutOrFill(data, 9));
        break;
    }
    // The ISBN-13 and ISMN headers show the 13-digit number's check digit in
    // place of the modulo-11 one.
    if (headerFlag || record.type == kISMN) {
        // "978" and "030640615" give the weighted sum 93 and so the check digit 7, where the
        // ISBN-10 form of the same number ends in 2.
        std::string first12 = (prefix + data).substr(0, std::min<std::size_t>(12, prefix.size() + data.size()));
        first12.resize(12, '0');
        // isbnHyphenate puts its check character last, so replacing the last character is enough.
        // lineB keeps its own.
        header.lineA.back() = static_cast<char>('0' + ean13CheckDigit(first12));
    }
    return header;
}

// Draws an EAN-13 symbol from the prefixed data, then the header above it. All changes are made to
// a copy, so the caller's record keeps its data, position, font and frame.
int drawBooklandEAN(EngineContext& engine, TBarInfo& record, int headerFlag) {
    const std::string data = record.shortData();
    const std::string prefix(booklandPrefix(record.type, record.attachment));
    if (prefix.size() + data.size() > 255) return 0;
    const BooklandHeader header = booklandHeaderLines(record, headerFlag);
    const std::string& lineA = header.lineA;
    const std::string& lineB = header.lineB;

    TBarInfo copy = record;
    copy.setData(prefix + data);
    const double res = engine.resolution;
    const double m = moduleWidth(copy);
    const double t = copy.HRT ? res * copy.TextHeight : 0;
    const Font font = recordFont(copy);
    const Font headerFont = font.withSize(font.size() - 1);
    const double t2 = copy.type == kISBNBothTexts ? 2 * t - headerFont.descender() : t;

    // The symbol is drawn lower and shorter, under the header lines.
    const double barH = copy.barH;
    const std::int16_t v0 = copy.pt.v;
    // What is taken off the height is added to the top, so the bars end at the same level as
    // before. A symbol too low to give up the header space keeps its height.
    if (res * copy.barH - t2 > 0) {
        copy.barH -= (t2 + 2) / res;
        copy.pt.v = static_cast<std::int16_t>(std::trunc(copy.pt.v + t2 + 2));
    }
    const std::int16_t v1 = copy.pt.v;
    copy.pt.v = static_cast<std::int16_t>(std::trunc(copy.pt.v + copy.hrtOffset));
    const int drawn = drawEAN13(engine, copy);
    copy.barH = barH;
    // Takes back the move under the header but keeps the shift by the text offset, because the
    // header position below is worked out from the full height just restored.
    copy.pt.v = static_cast<std::int16_t>(v0 + (copy.pt.v - v1));

    // The header is left out when text is off, when there are no bars or when the digits were
    // refused.
    if (copy.HRT && drawn && t > 1 && copy.barH > 0) {
        copy.pt.v = static_cast<std::int16_t>(
            std::trunc(copy.pt.v - res * copy.barH + res * engine.hrtLineHeight - 2 * copy.hrtOffset - m - 0.5));
        const char first = copy.shortData().empty() ? '0' : copy.shortData()[0];
        // Moves the frame for the header past the leading digit, as the bars were moved; the next
        // step cuts it short of the closing mark.
        if (copy.sSymbol) {
            const double shift = 2 * m + w(copy, first);
            copy.BarRect.left = static_cast<std::int16_t>(std::trunc(copy.BarRect.left + shift));
            copy.BarRect.right = static_cast<std::int16_t>(std::trunc(copy.BarRect.right + shift));
        }
        if (copy.eSymbol)
            copy.BarRect.right = static_cast<std::int16_t>(std::trunc(copy.BarRect.right - (2 * m + w(copy, '>')) + 0.5));
        copy.font = std::make_shared<const Font>(headerFont);
        float gap = 0;
        // The gap found for the first line is kept for the second, so both justified lines are
        // spaced alike.
        if (copy.textAlign == 3) gap = drawHRTJustified(engine, copy, lineA);
        else drawHRT(engine, copy, lineA);
        if (copy.type == kISBNBothTexts) {
            copy.pt.v = static_cast<std::int16_t>(copy.pt.v + std::trunc(t - headerFont.descender()));
            if (copy.textAlign == 3) drawHRTJustifiedWithGap(engine, copy, lineB, gap);
            else drawHRT(engine, copy, lineB);
        }
    }
    return drawn;
}

void sizeEAN13(EngineContext& engine, TBarInfo& record, short resolution) {
    const auto digits = ean13Digits(record);
    if (!digits) return measureInvalid(engine, record, resolution);
    const std::string p = prepareEANDigits(kEAN13, *digits);
    const double res = resolution;
    const double m = moduleWidth(record);
    const std::string data = record.shortData();
    double W = 95 * m, H = res * record.barH;
    if (record.HRT) {
        // Counted twice for bookland types, whose symbol drawBooklandEAN also moves down by the
        // offset.
        if (record.barH != 0) H += res * record.hrtOffset / 72 * (isBooklandType(record.type) ? 2 : 1);
        if (record.sSymbol) W += 2 * m + w(record, data.empty() ? p[0] : data[0]);
        if (record.eSymbol) W += 2 * m + w(record, '>');
    }
    W += addOnWidth(kEAN13, p.size(), m);
    setMeasuredRect(engine, record, resolution, W, H);
}

void sizeEAN8(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    if (!allDigits(data)) return measureInvalid(engine, record, resolution);
    const std::string p = prepareEANDigits(kEAN8, data);
    const double res = resolution;
    double H = res * record.barH;
    if (record.HRT && record.barH > 0) H += res * record.hrtOffset / 72;
    // Unlike the other sizes, this one has no digits beside the bars to allow for.
    setMeasuredRect(engine, record, resolution, 67 * moduleWidth(record) + addOnWidth(kEAN8, p.size(), moduleWidth(record)), H);
}

namespace {
void sizeUPC(EngineContext& engine, TBarInfo& record, short resolution, int type, std::size_t eSymbolLimit, double modules) {
    const std::string data = record.shortData();
    const std::string p = prepareEANDigits(type, data);
    // UPC-E validates the prepared digits, as drawing does.
    if (!allDigits(type == kUPCE ? std::string_view(p) : std::string_view(data))) return measureInvalid(engine, record, resolution);
    const double res = resolution;
    const double m = moduleWidth(record);
    double W = modules * m, H = res * record.barH;
    if (record.HRT) {
        if (record.barH != 0) H += res * record.hrtOffset / 72;
        if (record.sSymbol) W += 2 * m + w(record, '0');
        // Data longer than the limit has an add-on, and the check digit then falls into its
        // 10-module gap and adds no width. The test for empty data protects data.back().
        if (record.eSymbol && data.size() <= eSymbolLimit && !data.empty()) W += w(record, data.back());
    }
    W += addOnWidth(type, p.size(), m);
    setMeasuredRect(engine, record, resolution, W, H);
}
}  // namespace

// Here and below, the limit is the symbol length with its check digit, the longest data without an
// add-on, and the last number is the module count of eanMainPattern.
void sizeUPCA(EngineContext& engine, TBarInfo& record, short resolution) { sizeUPC(engine, record, resolution, kUPCA, 12, 95); }
void sizeUPCE(EngineContext& engine, TBarInfo& record, short resolution) { sizeUPC(engine, record, resolution, kUPCE, 7, 51); }
