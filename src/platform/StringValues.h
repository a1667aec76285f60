#pragma once
// Numbers and flags read from texts the way the platform's string values do,
// used where settings and document dictionaries keep numbers as texts
// ("%.2f" measures, "YES"/"1" flags). All ignore leading blanks, read the
// longest valid prefix and ignore the rest; the decimal point is always '.'.

#include <cstdint>
#include <string_view>

// True when the text, after blanks, an optional sign and leading zeros, begins
// with 'Y', 'y', 'T', 't' or a digit 1-9 ("YES", "true", "1", "007").
bool stringBoolValue(std::string_view text);
// The leading decimal integer ("-42px" -> -42), clamped to the 64-bit range; 0
// when the text does not begin with one.
std::int64_t stringIntegerValue(std::string_view text);
// The leading decimal number with optional fraction and exponent ("2.54cm" ->
// 2.54, "1e3" -> 1000, ".5" -> 0.5); 0 when the text does not begin with one,
// +/-HUGE_VAL on overflow.
double stringDoubleValue(std::string_view text);
float stringFloatValue(std::string_view text);
