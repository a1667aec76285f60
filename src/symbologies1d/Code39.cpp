/*
 * Turns data of the Code 39 family into a printed text and a string of characters to draw, then
 * into bar and space widths. encodeCode39 validates the data, adds the check character and frames
 * it with asterisks; code39Pattern looks up each framed character in kCode39Patterns, whose row
 * order is also the character value used by the modulo-43 check. Drawing goes through both, while
 * sizing only counts characters with code39MeasuredCharacters, so the data rules stand in two
 * places and must change together. Drawing also reads record.BarRect, which must already hold the
 * symbol's frame.
 */
#include "symbologies1d/Code39.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"

#include <array>
#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// In each row three of the nine elements are wide: two bars and one space, or three spaces for $ /
// + and %. That makes a character 3 × 2 + 6 × 1 = 12 modules, the width sizeCode39 counts on.
struct Code39Row {
    char character;
    const char* bars;    // five bars, '1' wide (2 modules), '0' narrow
    const char* spaces;  // four spaces
};

// character, bars, spaces — in value order (ISO/IEC 16388 character patterns)
constexpr std::array<Code39Row, 44> kCode39Patterns{{
    {'0', "00110", "0100"}, {'1', "10001", "0100"}, {'2', "01001", "0100"}, {'3', "11000", "0100"},
    {'4', "00101", "0100"}, {'5', "10100", "0100"}, {'6', "01100", "0100"}, {'7', "00011", "0100"},
    {'8', "10010", "0100"}, {'9', "01010", "0100"}, {'A', "10001", "0010"}, {'B', "01001", "0010"},
    {'C', "11000", "0010"}, {'D', "00101", "0010"}, {'E', "10100", "0010"}, {'F', "01100", "0010"},
    {'G', "00011", "0010"}, {'H', "10010", "0010"}, {'I', "01010", "0010"}, {'J', "00110", "0010"},
    {'K', "10001", "0001"}, {'L', "01001", "0001"}, {'M', "11000", "0001"}, {'N', "00101", "0001"},
    {'O', "10100", "0001"}, {'P', "01100", "0001"}, {'Q', "00011", "0001"}, {'R', "10010", "0001"},
    {'S', "01010", "0001"}, {'T', "00110", "0001"}, {'U', "10001", "1000"}, {'V', "01001", "1000"},
    {'W', "11000", "1000"}, {'X', "00101", "1000"}, {'Y', "10100", "1000"}, {'Z', "01100", "1000"},
    {'-', "00011", "1000"}, {'.', "10010", "1000"}, {' ', "01010", "1000"}, {'$', "00000", "1110"},
    {'/', "00000", "1101"}, {'+', "00000", "1011"}, {'%', "00000", "0111"}, {'*', "00110", "1000"},
}};

// The two Code 39 characters that stand for each ASCII code in Full ASCII
// (ISO/IEC 16388 Annex); characters Code 39 holds itself stand for themselves.
constexpr std::array<const char*, 128> kFullASCII{{
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
}};

constexpr std::string_view kCode32Alphabet = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";

// A length-prefixed string holds 255 bytes.
constexpr std::size_t kMaxString = 255;

// An empty string passes, so callers test emptiness or length themselves.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The asterisk is left out although the pattern table holds it: it is the start and stop
// character, and inside the data a reader would take it for the end.
bool isCode39DataChar(unsigned char c) {
    return std::isdigit(c) || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '+' || c == '-' ||
           c == '.' || c == '/';
}

}  // namespace

// The row index is the value, so reordering the table would change the modulo-43 check.
int code39Value(unsigned char c) {
    for (std::size_t i = 0; i < kCode39Patterns.size(); ++i)
        if (static_cast<unsigned char>(kCode39Patterns[i].character) == c) return static_cast<int>(i);
    return -1;
}

// This class and the next together make up exactly what isCode39DataChar accepts. The unsigned
// parameter keeps std::isdigit defined for bytes of 128 and above.
bool isCode39BasicChar(unsigned char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '.'; }
bool isCode39SymbolChar(unsigned char c) { return c == ' ' || c == '$' || c == '+' || c == '/' || c == '%'; }

// Works on the unframed characters. "CODE39" gives 12 + 24 + 13 + 14 + 3 + 9 = 75, and 75 mod 43 =
// 32 is W. The remainder stays below 43, so the asterisk cannot come out; a character without a
// value adds 0 instead of -1.
char code39Mod43Check(std::string_view bars) {
    int sum = 0;
    for (unsigned char c : bars) sum += std::max(0, code39Value(c));
    return kCode39Patterns[static_cast<std::size_t>(sum % 43)].character;
}

std::optional<std::string> code39FullASCII(std::string_view data) {
    std::string out;
    for (unsigned char c : data) {
        // The table ends at 127, so this test also guards the index below.
        if (c >= 128) return std::nullopt;  // no Full ASCII entry
        out += kFullASCII[c];
    }
    return out;
}

// For "A12345678" the sum is 1 + 4 + 3 + 8 + 5 + 3 + 7 + 7 = 38, so the digit is 8. The remainder
// itself is the digit, not its complement to 10.
char code32CheckDigit(std::string_view text) {
    // text: "A" and 8 digits. Odd positions count as they are, even positions
    // doubled with their digit sum.
    int sum = 0;
    for (std::size_t i = 1; i < text.size() && i <= 8; ++i) {
        int v = text[i] - '0';
        if (i % 2 == 0) {
            v *= 2;
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    return static_cast<char>('0' + sum % 10);
}

// Nine digits reach at most 999999999, below 32^6 = 1073741824, so six characters suffice.
// Remainders come out lowest first, hence the fill from the right: 123456788 becomes "3PRM8N".
std::string code32ToBase32(std::string_view text) {
    std::uint64_t n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) n = n * 10 + static_cast<unsigned>(text[i] - '0');
    std::string out(6, '0');
    for (int k = 5; k >= 0; --k) {
        out[static_cast<std::size_t>(k)] = kCode32Alphabet[n % 32];
        n /= 32;
    }
    return out;
}

// Each case either refuses the data by returning the still invalid result, or leaves the printed
// form in text and the drawn form in bars for the shared steps after the switch. Callers must look
// at valid first: check can be set on a result that is then refused for its length.
Code39Encoding encodeCode39(int type, std::string_view data, bool checkSymb, bool printChChar) {
    Code39Encoding result;
    if (data.empty()) return result;
    std::string text(data), bars(data);

    switch (type) {
    case kCode32: {  // Code 32: "A", 8 digits and a check digit in the text; base 32 in the bars
        if ((data.size() != 7 && data.size() != 8) || !allDigits(data)) return result;
        std::string number = (data.size() == 7 ? "0" : "") + std::string(data);
        text = "A" + number;
        text += code32CheckDigit(text);
        bars = code32ToBase32(text);
        // The check digit is already part of the number, so the general check step below must not
        // add a second one.
        checkSymb = false;
        printChChar = false;
        break;
    }
    case kCode39:
        for (char& c : bars) {
            const auto u = static_cast<unsigned char>(c);
            // Only bars is folded to capitals; the printed text keeps lower case as entered.
            if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
            else if (!isCode39DataChar(u)) return result;
        }
        break;
    case kCode39Mod10:
        if (!allDigits(data)) return result;
        break;
    case kPZN:
        if ((data.size() != 6 && data.size() != 7) || !allDigits(data)) return result;
        text = "PZN-" + std::string(data);
        break;
    case kCode39FullASCII: {
        auto expanded = code39FullASCII(data);
        if (!expanded) return result;
        bars = *expanded;
        break;
    }
    default:
        return result;
    }

    if (checkSymb) {
        char check = 0;
        if (type == kPZN) {
            // The last digit has weight 7 for both lengths, so a leading zero leaves the check
            // unchanged. "123456" gives 2 + 6 + 12 + 20 + 30 + 42 = 112, and 112 mod 11 = 2.
            const int first = data.size() == 6 ? 2 : 1;
            int sum = 0;
            for (std::size_t i = 0; i < data.size(); ++i) sum += (data[i] - '0') * (first + static_cast<int>(i));
            const int r = sum % 11;
            if (r == 10) return result;  // no PZN has this number
            check = static_cast<char>('0' + r);
        } else if (type == kCode39Mod10) {
            int sum = 0;
            for (std::size_t i = 0; i < data.size(); ++i) {
                int v = data[i] - '0';
                // Counted from the left, every second digit is doubled and reduced to its digit
                // sum: "1234" gives 1 + 4 + 3 + 8 = 16, check 6.
                if (i % 2 == 1) {
                    v *= 2;
                    if (v >= 10) v -= 9;
                }
                sum += v;
            }
            check = static_cast<char>('0' + sum % 10);
        } else {
            // Taken over bars, so Full ASCII data is checked in its expanded form and lower case
            // as capitals.
            check = code39Mod43Check(bars);
        }
        bars += check;
        text += check;
        result.check = check;
    }

    // The PZN hyphen goes in after the check is computed, and only here; the text already has its
    // own from "PZN-".
    bars = "*" + (type == kPZN ? "-" + bars : bars) + "*";
    if (printChChar && type != kPZN) text = "*" + text + "*";
    // Both strings are length-prefixed in the engine; data that would not fit
    // once expanded and framed is refused rather than cut.
    if (bars.size() > kMaxString || text.size() > kMaxString) return result;
    result.valid = true;
    result.text = std::move(text);
    result.bars = std::move(bars);
    return result;
}

// Counts what encodeCode39 would put in bars without building it. A lower-case letter counts one
// in Code 39, where it is folded, but two in Full ASCII.
std::optional<int> code39MeasuredCharacters(int type, std::string_view data, bool checkSymb) {
    std::size_t n = 0;
    switch (type) {
    case kCode39:
        if (data.empty()) return std::nullopt;
        for (unsigned char c : data)
            if (!isCode39DataChar(c) && !(c >= 'a' && c <= 'z')) return std::nullopt;
        n = data.size();
        break;
    case kCode39Mod10:
    case kPZN:
        if (data.empty() || !allDigits(data)) return std::nullopt;
        n = data.size();
        break;
    case kCode39FullASCII:
        if (data.empty()) return std::nullopt;
        for (unsigned char c : data) {
            if (c >= 128) return std::nullopt;
            // Characters that kFullASCII maps to themselves take one place, the rest a pair: "Ab"
            // counts 1 + 2 = 3.
            n += (std::isdigit(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == ' ') ? 1 : 2;
        }
        break;
    case kCode32:
        if ((data.size() != 7 && data.size() != 8) || !allDigits(data)) return std::nullopt;
        return 6 + 2;
    default:
        return std::nullopt;
    }
    // Seven PZN digits with a check make 7 + 1 + 1 + 2 = 11: hyphen, check character and two
    // asterisks are added.
    n += (type == kPZN ? 1 : 0) + (checkSymb ? 1 : 0) + 2;
    // The same bound as drawing: the framed bars string must fit 255 bytes
    // (the PZN length itself is left to drawing).
    if (n > kMaxString) return std::nullopt;
    if (type != kPZN && data.size() + (checkSymb ? 1 : 0) + 2 > kMaxString) return std::nullopt;
    return static_cast<int>(n);
}

// A character gives nine elements, beginning and ending with a bar, and the gap makes ten, hence
// the reserve.
LinearPattern code39Pattern(std::string_view bars) {
    LinearPattern pattern;
    pattern.reserve(bars.size() * 10);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const int value = code39Value(static_cast<unsigned char>(bars[k]));
        if (value < 0) continue;
        const Code39Row& row = kCode39Patterns[static_cast<std::size_t>(value)];
        for (int i = 0; i < 5; ++i) {
            pattern.push_back(barOf(row.bars[i] == '1' ? 2 : 1));
            if (i < 4) pattern.push_back(spaceOf(row.spaces[i] == '1' ? 2 : 1));
        }
        if (k + 1 < bars.size()) {
            BarElement gap = spaceOf(1);
            // Marks the space as the gap between characters, whose width sizeCode39 takes from
            // record.chargap and not from the module width.
            gap.charGap = true;
            pattern.push_back(gap);
        }
    }
    return pattern;
}

// --- engine operations

namespace {

// Bars of the Code 39 and Code 128 families: from position.v down by
// res × barH less one text line when the text shows; with the text above the
// bars, both ends move down by the text line, the offset and one unit.
BarExtentRule code39Extent(EngineContext& engine, const TBarInfo& r) {
    const double res = engine.resolution;
    const double t = (r.HRT && r.barH > 0) ? std::trunc(res * r.TextHeight) + 1 : 0;
    const double shift = textAboveBars(engine) ? res * r.hrtOffset / 72 + t + 1 : 0;
    // The lambda copies what it uses, the record included, so the rule stays usable after this
    // function returns.
    return [=](const BarElement&, double v) { return BarExtent{v + shift, v + res * r.barH - t + shift, true}; };
}

}  // namespace

int drawCode39(EngineContext& engine, TBarInfo& record) {
    const Code39Encoding enc = encodeCode39(record.type, record.shortData(), record.CheckSymb, record.printChChar);
    if (!enc.valid) return 0;
    const double res = engine.resolution;
    const double Q = engine.settings.spaceAroundBarcode * res;
    const double S = record.BarRect.bottom - record.BarRect.top - 2 * Q;
    if (record.HRT) {
        // The text position is changed on a copy, since the bars below still start from the
        // record's own point.
        TBarInfo textCopy = record;
        if (textAboveBars(engine)) {
            const double t = record.barH > 0 ? std::trunc(res * record.TextHeight) + 1 : 0;
            textCopy.pt.v = static_cast<std::int16_t>(std::trunc(record.pt.v + t - S));
        } else {
            textCopy.pt.v = static_cast<std::int16_t>(record.pt.v + 1);
        }
        drawHRT(engine, textCopy, enc.text);
    }
    if (record.barH > 0) {
        // The vertical coordinate comes first.
        double position[2] = {double(record.pt.v), double(record.pt.h)};
        drawPattern(engine, position, code39Pattern(enc.bars), record, code39Extent(engine, record));
    }
    return 1;
}

void sizeCode39(EngineContext& engine, TBarInfo& record, short resolution) {
    const double res = resolution;
    double H = res * record.barH;
    // With bars, the text takes its line out of the bar height, so only the offset and one unit
    // are added; without bars, the text line is the whole height.
    if (record.HRT) H += record.barH == 0 ? res * engine.hrtHeight : res * record.hrtOffset / 72 + 1;
    const auto n = code39MeasuredCharacters(record.type, record.shortData(), record.CheckSymb);
    if (!n) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    // There is one gap fewer than characters: three characters make 36 modules and two gaps.
    const double W = 12 * moduleWidth(record) * *n + (*n - 1) * record.chargap;
    setMeasuredRect(engine, record, resolution, W, H);
}
