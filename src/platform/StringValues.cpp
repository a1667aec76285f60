/*
 * Turns the start of a text into a flag, an integer or a real number without ever failing: text
 * that does not fit gives false or 0. Each parser first drops blanks through skipBlanks, then
 * takes an optional sign and stops at the first character it cannot use. The integer parser also
 * reads the exponent when the real-number parser has to tell overflow from underflow.
 */
#include "platform/StringValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

}  // namespace

bool stringBoolValue(std::string_view text) {
    std::string_view s = skipBlanks(text);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    while (!s.empty() && s.front() == '0') s.remove_prefix(1);
    if (s.empty()) return false;
    char c = s.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t stringIntegerValue(std::string_view text) {
    std::string_view s = skipBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : s) {
        if (!isDigit(c)) break;
        unsigned d = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so the product cannot wrap. With magnitude
        // 1844674407370955161, a next digit 5 still fits (it makes UINT64_MAX), while 6 lowers the
        // limit to 1844674407370955160 and counts as overflow.
        if (magnitude > (UINT64_MAX - d) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + d;
    }
    if (negative) {
        if (overflow || magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return INT64_MIN;
        // Negates while still unsigned, so a magnitude of 2^63 becomes INT64_MIN without signed
        // overflow.
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (overflow || magnitude > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
    return static_cast<std::int64_t>(magnitude);
}

double stringDoubleValue(std::string_view text) {
    std::string_view s = skipBlanks(text);
    // Measure the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together: "5." and ".5" pass, a lone "." gives
    // 0.
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only when a digit follows, so "2em" reads as 2.
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    // Starts after the sign because from_chars rejects a leading '+'.
    auto [p, ec] = std::from_chars(s.data() + start, s.data() + i, value);
    (void)p;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: estimate the decimal exponent of
        // the number to tell overflow (HUGE_VAL) from underflow (0).
        std::string_view num = s.substr(start, i - start);
        std::int64_t scale = 0;
        std::size_t k = 0;
        bool seen = false;  // a non-zero digit met
        for (; k < num.size() && isDigit(num[k]); ++k)
            if (seen || num[k] != '0') seen = true, ++scale;
        if (k < num.size() && num[k] == '.') {
            for (++k; k < num.size() && isDigit(num[k]) && !seen; ++k) {
                if (num[k] == '0')
                    --scale;
                else
                    seen = true;
            }
        }
        while (k < num.size() && num[k] != 'e' && num[k] != 'E') ++k;
        // "1e400" gives 1 + 400 = 401, hence HUGE_VAL; "0.001e-400" gives -2 - 400 = -402, hence
        // 0. The clamp keeps the sum from overflowing.
        if (k < num.size()) scale += std::clamp<std::int64_t>(stringIntegerValue(num.substr(k + 1)), -100000, 100000);
        value = scale > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

float stringFloatValue(std::string_view text) { return static_cast<float>(stringDoubleValue(text)); }
