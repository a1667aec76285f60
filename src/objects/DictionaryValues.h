#pragma once
// Value forms of the object dictionaries: flags as "YES"/"NO", measures as
// "%.2f" texts, whole numbers as "%d" texts. Texts are written and read with '.'
// as the decimal point whatever the locale.

#include "platform/PropertyList.h"
#include "platform/StringValues.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdint>
#include <string>

inline std::string flagString(bool on) { return on ? "YES" : "NO"; }

// Only the exact text "YES" is on.
inline bool isYes(const PropertyList& dict, std::string_view key) {
    const PropertyList* v = dict.get(key);
    return v && v->isString() && v->asString() == "YES";
}

inline std::string measureString(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    std::string s(buf, end);
    return s == "-0.00" ? "0.00" : s;
}

inline std::string wholeString(std::int64_t value) { return std::to_string(value); }

// A stored number made fit for the float fields: not a number reads as 0,
// anything beyond the float range as the range's limit.
inline double storableMeasure(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

// The floating-point value of a text (or of a number), nullopt when absent.
inline std::optional<double> measureValue(const PropertyList& dict, std::string_view key) {
    const PropertyList* v = dict.get(key);
    if (!v) return std::nullopt;
    if (v->isString()) return storableMeasure(stringDoubleValue(v->asString()));
    if (v->isNumber()) return storableMeasure(v->asReal());
    return 0.0;
}

inline std::optional<std::int64_t> wholeValue(const PropertyList& dict, std::string_view key) {
    const PropertyList* v = dict.get(key);
    if (!v) return std::nullopt;
    if (v->isString()) return stringIntegerValue(v->asString());
    if (v->isNumber()) return v->asInteger();
    return 0;
}

inline std::optional<std::string> textValue(const PropertyList& dict, std::string_view key) {
    const PropertyList* v = dict.get(key);
    if (!v) return std::nullopt;
    return v->isString() ? v->asString() : std::string();
}
