#pragma once
// The pattern of a linear symbol as the pure encoders compute it: bars and
// spaces in modules, each with the role that decides its height. The drawers
// turn a pattern into paths with the widths of the barcode record:
//   module m = (barW + spaceW) / 2, gain d = (barW − spaceW) / 2,
//   a bar n modules wide is n·m + d, a space n·m − d,
// so a narrow bar is barW and a narrow space spaceW whatever the width
// adjustment. A few elements take no gain (the add-on gap, the double bar of
// the add-on start guard), and the Code 39 inter-character gap has a width of
// its own (the record's chargap).

#include <cstdint>
#include <string>
#include <vector>

enum class ElementRole : std::uint8_t {
    Symbol,      // an ordinary symbol character (shortened by the text where the symbology says so)
    Guard,       // EAN/UPC guard bars and digits drawn at full height
    AddOn,       // EAN/UPC add-on digits: start lower, under the add-on text
    AddOnGuard,  // add-on start guard and delineators
};

struct BarElement {
    bool bar = true;
    std::uint8_t modules = 1;
    // +1: n·m + d, −1: n·m − d, 0: n·m (no gain)
    std::int8_t gain = 1;
    ElementRole role = ElementRole::Symbol;
    // The Code 39 inter-character gap: chargap wide; one module in moduleString.
    bool charGap = false;
    friend bool operator==(const BarElement&, const BarElement&) = default;
};

using LinearPattern = std::vector<BarElement>;

inline BarElement barOf(int modules, ElementRole role = ElementRole::Symbol) {
    return {true, static_cast<std::uint8_t>(modules), 1, role, false};
}
inline BarElement spaceOf(int modules, ElementRole role = ElementRole::Symbol) {
    return {false, static_cast<std::uint8_t>(modules), -1, role, false};
}

// '1' for every bar module, '0' for every space module: the form zint and the
// standards' figures use, for comparing patterns exactly.
std::string moduleString(const LinearPattern& pattern);
// Total width in modules (the Code 39 gap counted as one).
int moduleCount(const LinearPattern& pattern);
