#pragma once
// zint (libzint) as the judge of our DataBar and composite module rows.

#include <zint.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace databar_test {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

struct ZintRows {
    std::string error;              // zint's error text when it refused the data
    std::vector<std::string> rows;  // '1' dark module, '0' light
};

// `data` in zint's GS1 form ("[01]…") for the GS1 kinds (gs1 true).
// `primary`: the linear part of a composite symbol (zint's GS1 form).
// `checkElementStrings` false: zint encodes data whose identifiers it would
// refuse ("[12]345") as it stands.
inline ZintRows zintRows(int symbology, const std::string& data, bool gs1, int option2 = 0,
                         const std::string& primary = "", bool checkElementStrings = true) {
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    primary.copy(symbol->primary, sizeof symbol->primary - 1);
    if (gs1) symbol->input_mode = checkElementStrings ? GS1_MODE : GS1_MODE | GS1NOCHECK_MODE;
    ZintRows out;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    if (error >= ZINT_ERROR) {
        out.error = symbol->errtxt;
        return out;
    }
    for (int y = 0; y < symbol->rows; ++y) {
        std::string row;
        for (int x = 0; x < symbol->width; ++x) row += ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1) ? '1' : '0';
        out.rows.push_back(row);
    }
    return out;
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

inline std::string trimmed(const std::string& modules) {
    const std::size_t first = modules.find('1'), last = modules.rfind('1');
    return first == std::string::npos ? std::string() : modules.substr(first, last - first + 1);
}

}  // namespace databar_test
