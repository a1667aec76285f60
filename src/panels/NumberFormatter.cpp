/*
 * Splits a decimal pattern once, in the constructor, into prefix, suffix, digit counts and group
 * size, and uses these parts in both directions. format() rounds to a plain digit string first and
 * then trims, pads and groups it before adding the affixes. parse() goes the other way: it strips
 * blanks and affixes, copies the accepted characters into a plain number, converts that and tests
 * the bounds last. Neither direction changes the formatter.
 */
#include "panels/NumberFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr std::string_view kNumberPartCharacters = "#0,.";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only A to Z are folded; the bytes of other UTF-8 letters pass unchanged and must match exactly.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// Blanks a person or a toolkit may leave around a number: ASCII white space and
// the no-break spaces (U+00A0, U+202F) that some number texts carry.
std::string_view trimmed(std::string_view s) {
    auto blankAtFront = [&](std::size_t& n) {
        if (s.empty()) return false;
        // The comma expression stores the number of bytes to remove and then returns true; the
        // no-break spaces below take two and three bytes.
        if (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\r') return n = 1, true;
        if (s.starts_with("\xC2\xA0")) return n = 2, true;
        if (s.starts_with("\xE2\x80\xAF")) return n = 3, true;
        return false;
    };
    auto blankAtBack = [&](std::size_t& n) {
        if (s.empty()) return false;
        char c = s.back();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return n = 1, true;
        if (s.ends_with("\xC2\xA0")) return n = 2, true;
        if (s.ends_with("\xE2\x80\xAF")) return n = 3, true;
        return false;
    };
    std::size_t n = 0;
    while (blankAtFront(n)) s.remove_prefix(n);
    while (blankAtBack(n)) s.remove_suffix(n);
    return s;
}

// Takes an affix off the text when the text carries it (letter case aside).
void dropAffix(std::string_view& text, std::string_view affix, bool atFront) {
    // The affix loses its own blanks too, so a pattern ending in " cm" accepts both "5cm" and "5
    // cm".
    affix = trimmed(affix);
    if (affix.empty() || text.size() < affix.size()) return;
    if (atFront && equalsIgnoringCase(text.substr(0, affix.size()), affix)) {
        text.remove_prefix(affix.size());
        text = trimmed(text);
    } else if (!atFront && equalsIgnoringCase(text.substr(text.size() - affix.size()), affix)) {
        text.remove_suffix(affix.size());
        text = trimmed(text);
    }
}

}  // namespace

NumberFormatter::NumberFormatter() : NumberFormatter("#,##0.##") {}

NumberFormatter::NumberFormatter(std::string_view pattern) : _pattern(pattern) {
    const std::size_t start = pattern.find_first_of(kNumberPartCharacters);
    // A pattern without a number part is all prefix: numbers follow it rounded to whole ones and
    // ungrouped.
    if (start == std::string_view::npos) {
        _prefix = std::string(pattern);
        _grouping = 0;
        _maxFraction = 0;
        return;
    }
    std::size_t end = pattern.find_first_not_of(kNumberPartCharacters, start);
    if (end == std::string_view::npos) end = pattern.size();
    _prefix = std::string(pattern.substr(0, start));
    _suffix = std::string(pattern.substr(end));

    const std::string_view number = pattern.substr(start, end - start);
    const std::size_t point = number.find('.');
    const std::string_view integer = number.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);

    _minInteger = static_cast<int>(std::count(integer.begin(), integer.end(), '0'));
    const std::size_t comma = integer.rfind(',');
    // Counts the digits after the last comma: in "#,##0" the comma is at 1 of 5 characters, so 5 -
    // 1 - 1 = 3. A comma at the very end gives 0, which means no grouping.
    _grouping = comma == std::string_view::npos ? 0 : static_cast<int>(integer.size() - comma - 1);
    _minFraction = static_cast<int>(std::count(fraction.begin(), fraction.end(), '0'));
    _maxFraction = _minFraction + static_cast<int>(std::count(fraction.begin(), fraction.end(), '#'));
}

std::string NumberFormatter::format(double value) const {
    if (!std::isfinite(value)) return {};
    // The largest double has 309 integer digits, which leaves room for a sign, a point and 89
    // fraction digits. If a pattern asks for more than fits, to_chars reports an error and the
    // text is empty.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, _maxFraction);
    if (error != std::errc()) return {};
    std::string digits(buffer, end);

    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    std::string integer = digits.substr(0, digits.find('.'));
    std::string fraction = digits.find('.') == std::string::npos ? std::string() : digits.substr(digits.find('.') + 1);
    while (static_cast<int>(fraction.size()) > _minFraction && fraction.back() == '0') fraction.pop_back();
    // A value that rounds to zero shows no minus sign.
    if (negative && integer.find_first_not_of('0') == std::string::npos &&
        fraction.find_first_not_of('0') == std::string::npos)
        negative = false;

    // With a pattern such as "#.##", 0.5 shows as ".5"; zero itself keeps its "0", since otherwise
    // no digit would be left.
    if (integer == "0" && _minInteger == 0 && !fraction.empty()) integer.clear();
    while (static_cast<int>(integer.size()) < _minInteger) integer.insert(0, 1, '0');
    // Goes from right to left so that an inserted comma does not shift the places still to come:
    // 1234567 takes commas at 4 and then at 1 and becomes "1,234,567".
    if (_grouping > 0)
        for (int i = static_cast<int>(integer.size()) - _grouping; i > 0; i -= _grouping)
            integer.insert(static_cast<std::size_t>(i), 1, ',');

    std::string text = _prefix;
    // The minus stands between the prefix and the digits, whereas parse() takes a sign only after
    // the prefix has been removed.
    if (negative) text += '-';
    text += integer;
    if (!fraction.empty()) text += '.' + fraction;
    text += _suffix;
    return text;
}

std::optional<double> NumberFormatter::parse(std::string_view text) const {
    text = trimmed(text);
    dropAffix(text, _prefix, true);
    dropAffix(text, _suffix, false);

    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') number += '-';
        ++i;
    } else if (text.substr(i).starts_with("\xE2\x88\x92")) {  // U+2212 MINUS SIGN
        number += '-';
        i += 3;
    }
    bool digitSeen = false;
    bool pointSeen = false;
    // Commas are checked but not copied, so "1,5" reads as 15 and not as 1.5. A comma after the
    // point or a second point is refused.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            number += c;
            digitSeen = true;
        } else if (c == ',' && !pointSeen) {
            // Grouping only between integer digits.
            if (!digitSeen || i + 1 >= text.size() || !isDigit(text[i + 1])) return std::nullopt;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            number += '.';
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text, a lone sign and a lone point.
    if (!digitSeen) return std::nullopt;

    double value = 0;
    const char* first = number.data();
    if (*first == '-') ++first;  // from_chars takes no sign of its own here
    auto [end, error] = std::from_chars(first, number.data() + number.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    if (number[0] == '-') value = -value;
    if (value == 0) value = 0;  // no negative zero
    // The bounds are tested after the sign is applied, so a minimum of 0 refuses "-1" but takes
    // "-0".
    if (_minimum && value < *_minimum) return std::nullopt;
    if (_maximum && value > *_maximum) return std::nullopt;
    return value;
}
