#pragma once
// zint (libzint) as the judge of our DataBar and composite module rows: the
// shared zint judge with the DataBar element helpers.

#include "support/ZintSymbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace databar_test {

using ZintRows = zint_judge::Rows;
using zint_judge::trimmed;

// `data` in zint's GS1 form ("[01]…") for the GS1 kinds (gs1 true).
// `primary`: the linear part of a composite symbol (zint's GS1 form).
// `checkElementStrings` false: zint encodes data whose identifiers it would
// refuse ("[12]345") as it stands.
inline ZintRows zintRows(int symbology, const std::string& data, bool gs1, int option2 = 0,
                         const std::string& primary = "", bool checkElementStrings = true) {
    return zint_judge::encode(symbology, data, {option2, gs1, checkElementStrings, primary});
}

// Element widths as modules, the first element light unless `darkFirst`.
inline std::string modulesOf(const std::uint8_t* elements, std::size_t count, bool darkFirst = false) {
    std::string out;
    bool dark = darkFirst;
    for (std::size_t i = 0; i < count; ++i, dark = !dark) out.append(elements[i], dark ? '1' : '0');
    return out;
}

// A row with its guards: one light and one dark module in front, and behind
// it two more modules that go on alternating.
inline std::string withGuards(const std::uint8_t* elements, std::size_t count, bool darkFirst = false) {
    const bool lastDark = (count % 2 == 0) != darkFirst;
    std::string out = darkFirst ? "10" : "01";
    out += modulesOf(elements, count, darkFirst);
    out += lastDark ? "01" : "10";
    return out;
}


}  // namespace databar_test
