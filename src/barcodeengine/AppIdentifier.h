#pragma once
// GS1 application identifiers (AIs): the two built-in tables that the
// element-string check (GS1Datamatrix), GS1-128 and the DataBar encoders read.
//
// A GS1 element string is a run of elements, each an AI in round brackets
// followed by its data, with nothing between the elements:
//   (01)09501101530003(17)260101(10)AB12
//
// An entry's AI may end in "y": that position matches any single character,
// so "310y" stands for 3100 to 3109 and "9y" for 91 to 99. A lookup walks a
// table in order and takes the first entry that matches, which is why "90"
// stands before "9y" in the variable-length table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AppIdentifier {
public:
    // An entry of the fixed-length table: `min` and `max` are 0.
    AppIdentifier(std::string ai, std::int32_t length) : ai(std::move(ai)), _length(length) {}
    // An entry of the variable-length table: `length` is 0.
    AppIdentifier(std::string ai, std::int64_t min, std::int64_t max)
        : ai(std::move(ai)), _min(min), _max(max) {}

    // The AI text; a final "y" matches any character. Read directly by the
    // lookups, as the tables' users always have.
    std::string ai;

    std::int64_t length() const { return _length; }
    std::int64_t min() const { return _min; }
    std::int64_t max() const { return _max; }
    void setLength(std::int64_t length) { _length = length; }
    void setMin(std::int64_t min) { _min = min; }
    void setMax(std::int64_t max) { _max = max; }

    // Whether this entry stands for `identifier`: the texts are equal, or the
    // entry ends in "y", both have the same length and they agree before it.
    bool matches(std::string_view identifier) const { return aiMatches(ai, identifier); }
    static bool aiMatches(std::string_view entry, std::string_view identifier);

    // New lists of new entries, in table order, on every call: the caller owns
    // its copy and may change it.
    static std::vector<AppIdentifier> fixedLengthAiAray();    // 89 entries
    static std::vector<AppIdentifier> variableLengthAiAray(); // 56 entries

    // The same lookups straight on the constant tables, without building lists.
    // Data length of the first matching fixed-length entry.
    static std::optional<std::int64_t> fixedLength(std::string_view identifier);
    // (min, max) of the first matching variable-length entry.
    static std::optional<std::pair<std::int64_t, std::int64_t>> variableRange(std::string_view identifier);

    // Whether the identifier's first two digits are one of the prefixes whose
    // data length GS1 fixes for every reader (00 to 04, 11 to 20, 31 to 36,
    // 41). Only such an element may be followed directly by the next one; every
    // other element that is not the last needs a separator (GS or FNC1) after
    // its data, whatever its length, or a reader cannot tell where it ends.
    static bool hasPredefinedLength(std::string_view identifier);
    static bool needsSeparatorAfter(std::string_view identifier) { return !hasPredefinedLength(identifier); }

private:
    std::int64_t _length = 0;
    std::int64_t _min = 0;
    std::int64_t _max = 0;
};
