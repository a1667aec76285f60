/*
 * Validates Codabar data, turns it into bars and spaces, and draws or measures the result.
 * encodeCodabar builds the drawn string and the readable text, codabarPattern expands the drawn
 * string into elements, and the engine operations place them. drawCodabar and sizeCodabar both
 * start from encodeCodabar with the same data and check settings, so they refuse the same records.
 * A character's position in kCodabarAlphabet is both its row in kCodabarPatterns and its value in
 * the check sums, so the two orders must stay equal.
 */
#include "symbologies1d/Codabar.h"

#include "barcodeengine/LinearEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bar and space flags of each character, '1' wide, in the order of the
// alphabet (USS-Codabar / EN 798). Elements run bar, space, bar, space, bar,
// space, bar; the fourth space, the inter-character gap, is always narrow.
struct CodabarRow {
    char character;
    const char* bars;    // 4 bars
    const char* spaces;  // 3 spaces
};

// character, bars, spaces
constexpr std::array<CodabarRow, 20> kCodabarPatterns{{
    {'0', "0001", "001"}, {'1', "0010", "001"}, {'2', "0001", "010"}, {'3', "1000", "100"},
    {'4', "0100", "001"}, {'5', "1000", "001"}, {'6', "0001", "100"}, {'7', "0010", "100"},
    {'8', "0100", "100"}, {'9', "1000", "010"}, {'-', "0010", "010"}, {'$', "0100", "010"},
    {':', "1011", "000"}, {'/', "1101", "000"}, {'.', "1110", "000"}, {'+', "0111", "000"},
    {'A', "0100", "011"}, {'B', "0001", "110"}, {'C', "0001", "011"}, {'D', "0010", "011"},
}};

// Membership of the alphabet is the only test, so A to D, in either case, also pass inside the
// data.
bool isCodabarDataChar(unsigned char c) { return codabarCharIndex(c) >= 0; }

}  // namespace

char codabarStartStopCharacter(long tag) { return tag >= 2 && tag <= 4 ? static_cast<char>('@' + tag) : 'A'; }

int codabarCharIndex(unsigned char c) {
    if (c >= 'a' && c <= 'd') c = static_cast<unsigned char>(c - 'a' + 'A');
    const auto pos = kCodabarAlphabet.find(static_cast<char>(c));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Each row makes eight elements, gap included. Rows 0 to 11 have two wide ones, 8 + 2 = 10
// modules; rows from 12 on have three, 8 + 3 = 11. sizeCodabar needs this to agree with the widths
// codabarPattern makes.
int codabarCharModules(unsigned char c) { return codabarCharIndex(c) >= 12 ? 11 : 10; }

// Works from the left: values at even indexes are doubled, then a value of 10 or more loses 9.
// "123" gives 2 + 2 + 6 = 10 and so position 0; "15" gives 2 + 5 = 7 and so position 3.
char codabarCheckChar(std::string_view data) {
    int sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        int v = std::max(0, codabarCharIndex(static_cast<unsigned char>(data[i])));
        if (i % 2 == 0) v *= 2;
        if (v >= 10) v -= 9;
        sum += v;
    }
    const int position = sum <= 10 ? 10 - sum : (10 - sum % 10) % 10;
    return kCodabarAlphabet[static_cast<std::size_t>(position)];
}

char codabarCheckCharMod16(std::string_view text) {
    int sum = 0;
    for (unsigned char c : text) sum += std::max(0, codabarCharIndex(c));
    // "A1B" sums to 16 + 1 + 17 = 34, so next is 48 and position 14 gives '.'. A sum of 0 takes
    // 16, which the modulo brings back to position 0.
    const int next = std::max(16, (sum + 15) / 16 * 16);
    return kCodabarAlphabet[static_cast<std::size_t>((next - sum) % 16)];
}

// Empty data is accepted and gives just start and stop. At most 253 data characters fit, or 252
// with a check character.
CodabarEncoding encodeCodabar(std::string_view data, bool checkSymb, bool showCheck, long startTag, long endTag) {
    CodabarEncoding result;
    for (unsigned char c : data)
        if (!isCodabarDataChar(c)) return result;
    std::string body(data);
    for (char& c : body)
        if (c >= 'a' && c <= 'd') c = static_cast<char>(c - 'a' + 'A');
    // The text keeps the letter case as given; only body, which is drawn, is folded to capitals.
    result.text = std::string(data);
    if (checkSymb) {
        result.check = codabarCheckChar(data);
        body += result.check;
        if (showCheck) result.text += result.check;
    }
    // Data, check character and start/stop live in length-prefixed strings.
    if (body.size() + 2 > 255) return CodabarEncoding{};
    result.symbol = codabarStartStopCharacter(startTag) + body + codabarStartStopCharacter(endTag);
    result.valid = true;
    return result;
}

LinearPattern codabarPattern(std::string_view symbol) {
    LinearPattern pattern;
    pattern.reserve(symbol.size() * 8);
    for (unsigned char c : symbol) {
        const int index = codabarCharIndex(c);
        if (index < 0) continue;
        const CodabarRow& row = kCodabarPatterns[static_cast<std::size_t>(index)];
        for (int i = 0; i < 4; ++i) {
            pattern.push_back(barOf(row.bars[i] == '1' ? 2 : 1));
            pattern.push_back(spaceOf(i < 3 && row.spaces[i] == '1' ? 2 : 1));
        }
    }
    return pattern;
}

// --- engine operations

int drawCodabar(EngineContext& engine, TBarInfo& record) {
    const CodabarEncoding enc =
        encodeCodabar(record.shortData(), record.CheckSymb, record.eSymbol, engine.integerDefault("codabarStart").value_or(0),
                      engine.integerDefault("codabarEnd").value_or(0));
    if (!enc.valid) return 0;
    const double res = engine.resolution;
    const double Q = engine.settings.spaceAroundBarcode * res;
    const double S = record.BarRect.bottom - record.BarRect.top - 2 * Q;
    const bool above = textAboveBars(engine);
    if (record.HRT) {
        TBarInfo textCopy = record;
        if (above) {
            const double t = record.barH > 0 ? std::trunc(res * record.TextHeight) + 1 : 1;
            // Moves the text up by the inner height S, then down by its own height; without bars t
            // is just 1.
            textCopy.pt.v = static_cast<std::int16_t>(std::trunc(record.pt.v + t - S));
        } else {
            textCopy.pt.v = static_cast<std::int16_t>(record.pt.v + 1);
        }
        drawHRT(engine, textCopy, enc.text);
    }
    if (record.barH > 0) {
        const bool text = record.HRT && record.barH > 0;
        // The bars give up the height of the text. With res 72, barH 1 and TextHeight 0.125 they
        // are 72 - 9 = 63 high.
        const double height = res * record.barH - (text ? res * record.TextHeight : 0);
        const double shift = above ? res * record.hrtOffset / 72 + (text ? std::trunc(res * record.TextHeight) + 2 : 1) : 0;
        double position[2] = {double(record.pt.v), double(record.pt.h)};
        drawPattern(engine, position, codabarPattern(enc.symbol), record,
                    [=](const BarElement&, double v) { return BarExtent{v + shift, v + height + shift, true}; });
    }
    return 1;
}

void sizeCodabar(EngineContext& engine, TBarInfo& record, short resolution) {
    const double res = resolution;
    // The offset and the extra unit count even without HRT, because drawCodabar shifts the bars by
    // them whenever text is set above.
    const double H = res * record.barH +
                     ((record.HRT && record.barH == 0) ? res * engine.hrtHeight : res * record.hrtOffset / 72 + 1);
    // The tags can be 0 here: A to D are all 11 modules wide, so the choice does not change the
    // width.
    const CodabarEncoding enc = encodeCodabar(record.shortData(), record.CheckSymb, record.eSymbol, 0, 0);
    if (!enc.valid) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    int modules = 22;  // start and stop character
    // Leaves out the first and last characters, already in the 22. "12" without a check character
    // gives 22 + 20 = 42 modules.
    for (std::size_t i = 1; i + 1 < enc.symbol.size(); ++i) modules += codabarCharModules(static_cast<unsigned char>(enc.symbol[i]));
    setMeasuredRect(engine, record, resolution, moduleWidth(record) * modules, H);
}
