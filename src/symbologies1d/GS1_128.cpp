/*
 * Turns 17 or 13 digits into a bracketed GS1 element string with its check digit and hands it to
 * the automatic Code 128 drawing and measuring. Drawing goes through gs1NumberElementString, which
 * refuses data of the wrong length or with non-digits; measuring builds the string without that
 * test, so a half-typed number still gets a size. Both put the string on a copy of the record. The
 * bracket test and the EAN-14 text are separate helpers that neither step calls directly.
 */
#include "symbologies1d/GS1_128.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Code128Auto.h"

#include <algorithm>
#include <array>

std::vector<std::size_t> positionsOfCharacter(std::string_view text, char c) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == c) positions.push_back(i);
    return positions;
}

bool gs1BracketsAreValid(std::string_view data) {
    if (data.empty() || data.front() != '(') return false;
    const std::vector<std::size_t> open = positionsOfCharacter(data, '(');
    const std::vector<std::size_t> close = positionsOfCharacter(data, ')');
    if (open.size() != close.size()) return false;
    const auto length = static_cast<long>(data.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Signed, so that a ")" standing before its "(" gives a negative distance and fails the
        // next test instead of wrapping to a huge one. Nested brackets fail as well: in "((01))12"
        // the second "(" at 1 lies before the first ")" at 4.
        const auto o = static_cast<long>(open[i]), c = static_cast<long>(close[i]);
        if (c - o < 3) return false;  // an identifier of at least two characters
        if (i + 1 < open.size() && static_cast<long>(open[i + 1]) - c < 2) return false;  // data between elements
        if (i + 1 == open.size() && length - c < 3) return false;  // at least two characters after the last
    }
    return true;
}

bool gs1BracketsAreValid(const TBarInfo& record) { return gs1BracketsAreValid(record.shortData()); }

char gs1CheckDigit(std::string_view digits) {
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int d = (*it >= '0' && *it <= '9') ? *it - '0' : 0;
        sum += weight * d;
        weight = 4 - weight;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of 10. For "0950110153000"
    // the sum is 47, which gives 3.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

namespace {

const char* numberPrefix(int type) { return type == kSSCC18 ? "(00)" : "(01)"; }
std::size_t numberLength(int type) { return type == kSSCC18 ? 17 : 13; }

}  // namespace

std::optional<std::string> gs1NumberElementString(int type, std::string_view data) {
    if (data.size() != numberLength(type)) return std::nullopt;
    for (char c : data)
        if (c < '0' || c > '9') return std::nullopt;
    return numberPrefix(type) + std::string(data) + gs1CheckDigit(data);
}

std::string ean14HumanReadableText(std::string_view elementString, bool showPrefix, long groups) {
    // group sizes of the 14 digits, by the "itf14TextGroups" setting 1 to 5
    static constexpr std::array<std::array<int, 5>, 5> kGroups{{
        {1, 2, 5, 5, 1},
        {1, 5, 7, 1, 0},
        {1, 7, 5, 1, 0},
        {3, 5, 5, 1, 0},
        {2, 11, 1, 0, 0},
    }};
    const std::size_t prefixLength = std::min<std::size_t>(4, elementString.size());
    std::string text = showPrefix ? std::string(elementString.substr(0, prefixLength)) : std::string();
    const std::string_view digits = elementString.substr(prefixLength);
    if (groups < 1 || groups > 5) return text + std::string(digits);
    std::size_t at = 0;
    for (const int size : kGroups[static_cast<std::size_t>(groups - 1)]) {
        // Stopping at the end of the digits avoids a trailing space and a substr start past the
        // end, which would throw. With `groups` 1, "09501101530003" becomes "0 95 01101 53000 3".
        if (size == 0 || at >= digits.size()) break;
        if (at > 0) text += ' ';
        text += digits.substr(at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
    }
    // Digits beyond the row's total of 14 follow the last group without a space.
    if (at < digits.size()) text += digits.substr(at);
    return text;
}

namespace {

int drawNumber(EngineContext& engine, TBarInfo& record) {
    const std::optional<std::string> elementString = gs1NumberElementString(record.type, record.shortData());
    if (!elementString) return 0;
    TBarInfo copy = record;
    copy.setData(*elementString);
    return drawCode128Auto(engine, copy);
}

// Measured whatever the data: the prefix, the data and a check digit.
void sizeNumber(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    TBarInfo copy = record;
    // Non-digits count 0 in the check digit, so unfinished input works too: empty EAN-14 data is
    // measured as "(01)0".
    copy.setData(numberPrefix(record.type) + data + gs1CheckDigit(data));
    sizeCode128Auto(engine, copy, resolution);
    record.BarRect = copy.BarRect;
}

}  // namespace

// The record's type, not the function called, picks the prefix and the required length.
int drawSSCC18(EngineContext& engine, TBarInfo& record) { return drawNumber(engine, record); }
void sizeSSCC18(EngineContext& engine, TBarInfo& record, short resolution) { sizeNumber(engine, record, resolution); }
int drawEAN14(EngineContext& engine, TBarInfo& record) { return drawNumber(engine, record); }
void sizeEAN14(EngineContext& engine, TBarInfo& record, short resolution) { sizeNumber(engine, record, resolution); }
