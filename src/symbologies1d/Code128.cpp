/*
 * Encodes data in one fixed Code 128 set and draws or measures it. Prepared data becomes a byte
 * string with start and check characters, code128Values reads that string back into symbol values,
 * and the values select widths in the table. encodeCode128 runs these steps for both drawCode128
 * and sizeCode128, so both refuse the same data. drawCode128Symbol and drawCode128StopBar draw
 * piece by piece for callers that already hold the values.
 */
#include "symbologies1d/Code128.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"

#include <array>
#include <cmath>

namespace {

// value → bar, space, bar, space, bar, space widths in modules
// (ISO/IEC 15417 symbol character table); 106 holds the first six elements of
// the stop pattern, whose final bar (2 modules) drawCode128StopBar adds.
constexpr std::array<const char*, 107> kCode128Patterns{{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "233111",
}};

// None lasts until a start or code-change byte is read; data met in that state is refused.
enum class CodeSet { None, A, B, C };

}  // namespace

bool isDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }
bool isCode128SetAOnlyChar(unsigned char c) { return c < 32; }
bool isCode128SetBOnlyChar(unsigned char c) { return c >= 96 && c <= 127; }
// The gap from 48 to 57 is the digits, which code128CharClass keeps as a class of their own.
bool isCode128SharedChar(unsigned char c) { return (c >= 32 && c <= 47) || (c >= 58 && c <= 95); }

const char* code128Widths(int value) {
    return value >= 0 && value <= 106 ? kCode128Patterns[static_cast<std::size_t>(value)] : nullptr;
}

std::optional<std::string> code128PreparedData(int type, std::string_view data) {
    if (data.empty()) return std::nullopt;
    std::string prepared(data);
    if (type == kCode128C) {
        for (unsigned char c : data)
            if (!isDigitChar(c)) return std::nullopt;
        // Set C reads digits in pairs, so an odd string gets a leading zero: "123" becomes "0123".
        // The length test must follow, as the zero counts.
        if (prepared.size() % 2) prepared.insert(prepared.begin(), '0');
        if (prepared.size() > 255) return std::nullopt;
        return prepared;
    }
    for (unsigned char c : data) {
        // Byte 138 less 32 would be 106, the stop value, which may not occur as data.
        if (c >= 138) return std::nullopt;
        // Set B has no symbol for control characters: refused rather than
        // drawn as a negative table index.
        if (type == kCode128B && c < 32) return std::nullopt;
        // Code set changes and start characters inside the data would make
        // the rest of the string unreadable; FNC1 to FNC3 and Shift may stand.
        if ((c >= kCode128CodeC && c <= kCode128CodeA) || c >= kCode128StartA) return std::nullopt;
    }
    return prepared;
}

// Walks the string with the current set deciding what a byte means. Start, change and FNC1 bytes
// are tested before the data branches, so sets A and B do not take them for data and set C does
// not try to pair them.
std::optional<std::vector<int>> code128Values(std::string_view s) {
    std::vector<int> values;
    values.reserve(s.size());
    CodeSet set = CodeSet::None;
    for (std::size_t i = 0; i < s.size();) {
        const auto byte = static_cast<unsigned char>(s[i]);
        int value = 0;
        std::size_t step = 1;
        // A start or change to C while already in C falls through to the digit branch, which
        // refuses it.
        if ((byte == kCode128StartC || byte == kCode128CodeC) && set != CodeSet::C) {
            value = byte - 32;
            set = CodeSet::C;
        } else if (byte == kCode128StartA || byte == kCode128CodeA) {
            value = byte - 32;
            set = CodeSet::A;
        } else if (byte == kCode128StartB || byte == kCode128CodeB) {
            value = byte - 32;
            set = CodeSet::B;
        } else if (byte == kCode128FNC1) {
            value = 102;
        } else if (set == CodeSet::C) {
            // A single digit left at the end is refused here, before the second byte would be read
            // past the string.
            if (i + 1 >= s.size()) return std::nullopt;
            const auto second = static_cast<unsigned char>(s[i + 1]);
            if (!isDigitChar(byte) || !isDigitChar(second)) return std::nullopt;
            value = 10 * (byte - '0') + (second - '0');
            step = 2;
        } else if (set == CodeSet::A) {
            // Set A places control bytes after the printable ones: byte 1 gives 65, 'A' gives 33.
            // Bytes 96 to 127 share those values, so 97 also gives 65.
            value = byte < 32 ? byte + 64 : byte - 32;
        } else if (set == CodeSet::B) {
            value = byte - 32;
        } else {
            return std::nullopt;  // data before any start character
        }
        // Catches bytes below 32 in set B, which go negative, and bytes from 138 up.
        // code128PreparedData refuses both already, but a direct caller may not have used it.
        if (value < 0 || value > 105) return std::nullopt;
        values.push_back(value);
        i += step;
    }
    return values;
}

// A type other than A or B starts in set C, and fnc1 has an effect for set C only.
std::optional<std::string> buildCode128String(int type, std::string_view preparedData, bool checkSymb, bool fnc1) {
    std::string s;
    s += static_cast<char>(type == kCode128B ? kCode128StartB : type == kCode128A ? kCode128StartA : kCode128StartC);
    if (type == kCode128C && fnc1) s += static_cast<char>(kCode128FNC1);
    s += preparedData;
    if (checkSymb) {
        // The check is computed from symbol values, not bytes, so the unfinished string is read
        // first; a digit pair then counts as one symbol.
        auto values = code128Values(s);
        if (!values || values->empty()) return std::nullopt;
        // The start value and the first symbol after it both have weight 1, the next 2, and so on.
        // "AB" in set B gives 104 + 33 + 2 * 34 = 205, and 205 % 103 = 102.
        long sum = (*values)[0];
        for (std::size_t k = 1; k < values->size(); ++k) sum += static_cast<long>(k) * (*values)[k];
        const int check = static_cast<int>(sum % 103);
        if (type == kCode128C) {
            s += static_cast<char>('0' + check / 10);
            s += static_cast<char>('0' + check % 10);
        } else {
            // The 102 of that example becomes byte 134, the same as FNC1. Checks of 99 to 102
            // coincide with change or FNC1 bytes, yet code128Values still yields byte - 32, and
            // nothing follows that a changed set could affect.
            s += static_cast<char>(check + 32);
        }
    }
    if (s.size() > 255) return std::nullopt;
    return s;
}

Code128Encoding encodeCode128(int type, std::string_view data, bool checkSymb, bool fnc1) {
    Code128Encoding result;
    auto prepared = code128PreparedData(type, data);
    if (!prepared) return result;
    auto symbolString = buildCode128String(type, *prepared, checkSymb, fnc1);
    if (!symbolString) return result;
    // The finished string is read again so that the values include the check symbol.
    auto values = code128Values(*symbolString);
    if (!values) return result;
    // Must come before values is moved from below.
    if (checkSymb) result.check = values->back();
    if (type == kCode128A) {
        // In set A bytes from 96 up do not encode as themselves, so the text leaves them out.
        for (unsigned char c : data)
            if (c <= 95) result.text += static_cast<char>(c);
    } else {
        // Taken from the original data, so the zero added to an odd set C string is drawn but not
        // printed.
        result.text = std::string(data);
    }
    result.symbolString = std::move(*symbolString);
    result.values = std::move(*values);
    result.valid = true;
    return result;
}

// Needs values from 0 to 106, because a null from code128Widths is not tested here; code128Values
// gives 0 to 105. Each value adds six elements, the stop pattern seven.
LinearPattern code128Pattern(const std::vector<int>& values) {
    LinearPattern pattern;
    pattern.reserve((values.size() + 1) * 6 + 1);
    auto add = [&](int value) {
        const char* widths = code128Widths(value);
        for (int i = 0; i < 6; ++i) pattern.push_back(i % 2 == 0 ? barOf(widths[i] - '0') : spaceOf(widths[i] - '0'));
    };
    for (int v : values) add(v);
    add(kCode128StopValue);
    pattern.push_back(barOf(2));
    return pattern;
}

// --- engine operations

namespace {

// The shared vertical rule of the Code 128 and Code 39 bars.
BarExtent code128Extent(EngineContext& engine, const TBarInfo& r, double v) {
    const double res = engine.resolution;
    // t is the height the text takes from the bars; it is 0 when the record has no text or no
    // bars.
    const double t = (r.HRT && r.barH > 0) ? std::trunc(res * r.TextHeight) + 1 : 0;
    const double shift = textAboveBars(engine) ? res * r.hrtOffset / 72 + t + 1 : 0;
    return {v + shift, v + res * r.barH - t + shift, true};
}

void drawElements(EngineContext& engine, double position[2], const LinearPattern& pattern, const TBarInfo& record) {
    // A record without bar height draws no bars and leaves the position where it was.
    if (record.barH == 0) return;
    // Fixed once per call, so all elements share one top and bottom; the lambda ignores the
    // position it is given.
    const BarExtent extent = code128Extent(engine, record, position[0]);
    drawPattern(engine, position, pattern, record, [&](const BarElement&, double) { return extent; });
}

}  // namespace

void drawCode128Symbol(EngineContext& engine, double position[2], int value, const TBarInfo& record) {
    const char* widths = code128Widths(value);
    if (!widths) return;
    LinearPattern pattern;
    for (int i = 0; i < 6; ++i) pattern.push_back(i % 2 == 0 ? barOf(widths[i] - '0') : spaceOf(widths[i] - '0'));
    drawElements(engine, position, pattern, record);
}

// Completes the pattern begun by value 106, so that symbol must be drawn first.
void drawCode128StopBar(EngineContext& engine, double position[2], const TBarInfo& record) {
    drawElements(engine, position, LinearPattern{barOf(2)}, record);
}

int drawCode128(EngineContext& engine, TBarInfo& record) {
    // Bit 0 of flags asks for FNC1. sizeCode128 must pass the same arguments, or the measured
    // width would not match the drawn symbol.
    const Code128Encoding enc = encodeCode128(record.type, record.shortData(), record.CheckSymb, record.flags & 1);
    if (!enc.valid) return 0;
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    // One pattern for the whole symbol: the same bars as drawing value by value.
    drawElements(engine, position, code128Pattern(enc.values), record);
    if (record.HRT && !enc.text.empty()) {
        const double res = engine.resolution;
        const double S = record.BarRect.bottom - record.BarRect.top - 2 * engine.settings.spaceAroundBarcode * res;
        // Works on a copy so that moving the text leaves the caller's pt alone.
        TBarInfo textCopy = record;
        if (textAboveBars(engine))
            textCopy.pt.v = static_cast<std::int16_t>(record.barH > 0 ? std::trunc(record.pt.v - S + res * record.TextHeight + 1)
                                                                       : std::trunc(record.pt.v - S + 1));
        else
            textCopy.pt.v = static_cast<std::int16_t>(record.pt.v + 1);
        drawHRT(engine, textCopy, enc.text);
    }
    return 1;
}

void sizeCode128(EngineContext& engine, TBarInfo& record, short resolution) {
    const double res = resolution;
    double H = res * record.barH;
    if (record.HRT) H += record.barH == 0 ? res * engine.hrtHeight : res * record.hrtOffset / 72 + 1;
    const Code128Encoding enc = encodeCode128(record.type, record.shortData(), record.CheckSymb, record.flags & 1);
    if (!enc.valid) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    // n symbols, the stop symbol and the 2-module stop bar.
    const double n = static_cast<double>(enc.values.size());
    // n includes start and check: "AB" in set B with a check has 4 values, so 11 * 5 + 2 = 57
    // modules.
    setMeasuredRect(engine, record, resolution, moduleWidth(record) * (11 * (n + 1) + 2), H);
}
