#pragma once
// zint (libzint) as the judge of our symbols' module patterns: the data run
// through zint's own encoder and read back as rows of modules, '1' dark and
// '0' light, as the symbology and DataBar tests compare them.

#include <zint.h>

#include <memory>
#include <string>
#include <vector>

namespace zint_judge {

struct Options {
    int option2 = 0;                   // zint's option_2 (check digit mode, columns, version)
    bool gs1 = false;                  // the data in zint's GS1 form ("[01]…")
    bool checkElementStrings = true;   // false: zint encodes identifiers it would refuse as they stand
    std::string primary;               // the linear part of a composite symbol (zint's GS1 form)
};

struct Rows {
    std::string error;              // zint's error text when it refused the data
    std::vector<std::string> rows;  // '1' dark module, '0' light
};

inline Rows encode(int symbology, const std::string& data, const Options& options = {}) {
    struct Deleter {
        void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
    };
    std::unique_ptr<zint_symbol, Deleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    symbol->option_2 = options.option2;
    symbol->show_hrt = 0;
    options.primary.copy(symbol->primary, sizeof symbol->primary - 1);
    if (options.gs1) symbol->input_mode = options.checkElementStrings ? GS1_MODE : GS1_MODE | GS1NOCHECK_MODE;
    Rows out;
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

// The modules from the first dark one to the last.
inline std::string trimmed(const std::string& modules) {
    const std::size_t first = modules.find('1'), last = modules.rfind('1');
    return first == std::string::npos ? std::string() : modules.substr(first, last - first + 1);
}

}  // namespace zint_judge
