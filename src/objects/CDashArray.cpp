/*
 * Turns a line pattern number into dash and gap lengths. The patterns are kept as short texts, and
 * building a table splits them into lists. dashLengths keeps one table for all its calls and
 * scales the chosen row by the stroke width, while array() builds a new table on each call.
 */
#include "objects/CDashArray.h"

#include <cstdlib>

namespace {

// index: dash and gap lengths in stroke widths
constexpr std::array<const char*, CDashArray::kPatternCount> kPatterns = {
    "1",            // 0 solid
    "4 2",          // 1
    "3 2",          // 2
    "3 3",          // 3
    "2 3",          // 4
    "1 3",          // 5
    "2 2",          // 6
    "5 3",          // 7
    "1 2",          // 8
    "3 3 1 2",      // 9
    "3 3 1 2 1 2",  // 10
    "5 2 5 2 1 2",  // 11
    "8 3 3 3",      // 12
    "5 2 3 2 3 3",  // 13
    "3 2 1 2",      // 14
    "3 2 1 2 1 2",  // 15
    "4 2 4 2 1 2",  // 16
    "7 2 1 2",      // 17
    "7 2 1 2 1 2",  // 18
    "8 3",          // 19
    "1 6",          // 20
    "8 3 1 3",      // 21
};

// A space ends a part, so "4 2" gives "4" and "2"; the last part has no space after it and is
// added once the loop is done.
std::vector<std::string> split(const char* text) {
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            parts.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

}  // namespace

CDashArray::CDashArray() {
    _dashArray.reserve(kPatterns.size());
    for (const char* pattern : kPatterns) _dashArray.push_back(split(pattern));
}

std::vector<std::vector<std::string>> CDashArray::array() { return CDashArray().dashArray(); }

std::vector<double> CDashArray::dashLengths(std::int32_t index, double width) {
    if (index <= 0 || index >= kPatternCount) return {};
    // Built on the first call that gets past the range check, then reused.
    static const CDashArray table;
    double unit = width > 0 ? width : 1;
    std::vector<double> lengths;
    // Pattern 9 ("3 3 1 2") at width 2 gives 6, 6, 2, 4.
    for (const std::string& entry : table.dashArray()[static_cast<std::size_t>(index)])
        lengths.push_back(std::atoi(entry.c_str()) * unit);  // entries are read as integers
    return lengths;
}
