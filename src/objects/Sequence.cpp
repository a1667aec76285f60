/*
 * Builds the text of a numbered record from settings kept as text. counterValue parses start and
 * step through the saturating readers, advances the start by one step per completed run of
 * repeats, and pads the number from the counter text itself. It changes no state, so records can
 * be asked for in any order.
 */
#include "objects/Sequence.h"

#include "platform/Utf8.h"

#include <cctype>
#include <limits>

namespace {

// Reads a decimal integer, saturating at [lo, hi].
std::int64_t readSaturating(std::string_view text, std::int64_t lo, std::int64_t hi) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (!negative) {
            // Tested before multiplying, so the signed arithmetic cannot overflow: with hi
            // 2147483647, value 214748364 and digit 8 pass the bound 214748363 and give hi.
            if (value > (hi - digit) / 10) return hi;
            value = value * 10 + digit;
        } else {
            // Negative numbers are built downward, because lo has no positive counterpart to
            // negate.
            if (value < (lo + digit) / 10) return lo;
            value = value * 10 - digit;
        }
    }
    return value;
}

// The first `count` characters of s, never splitting a UTF-8 sequence.
std::string_view leadingCharacters(std::string_view s, std::size_t count) {
    std::size_t i = 0, seen = 0;
    while (i < s.size()) {
        // Stopping only at a lead byte keeps the last character's continuation bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return s.substr(0, i);
}

}  // namespace

std::int64_t Sequence::readInt64(std::string_view text) {
    return readSaturating(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::int32_t Sequence::readInt32(std::string_view text) {
    return static_cast<std::int32_t>(
        readSaturating(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::string> Sequence::counterValue(std::int64_t n) const {
    if (_counter.empty()) return std::nullopt;
    const std::int64_t start = readInt64(_counter);
    const std::int64_t step = readInt32(_increment);
    // Also prevents division by zero; with a repeat of 3, records 0 to 2 share q = 0.
    const std::int64_t r = _repeat < 1 ? 1 : _repeat;
    const std::int64_t q = n / r;

    // start + q × step, held at the limits of the type instead of wrapping.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t product, value;
    if (__builtin_mul_overflow(q, step, &product)) {
        value = (q < 0) != (step < 0) ? kMin : kMax;
    } else if (__builtin_add_overflow(start, product, &value)) {
        // A sum overflows only when both terms share a sign, so the product's sign picks the
        // limit.
        value = product < 0 ? kMin : kMax;
    }

    std::string digits = std::to_string(value);
    const std::size_t width = utf8CharacterCount(_counter);
    // Counter "001" and value 10 give "0" + "10"; longer numbers are not cut.
    if (digits.size() < width) digits.insert(0, leadingCharacters(_counter, width - digits.size()));
    return _prefix + digits + _postamble;
}
