/*
 * Expands or totals a pattern's modules; a charGap element counts as one, whatever its modules
 * field holds.
 */
#include "barcodeengine/LinearPattern.h"

std::string moduleString(const LinearPattern& pattern) {
    std::string s;
    for (const auto& e : pattern) s.append(e.charGap ? 1 : e.modules, e.bar ? '1' : '0');
    return s;
}

int moduleCount(const LinearPattern& pattern) {
    int n = 0;
    for (const auto& e : pattern) n += e.charGap ? 1 : e.modules;
    return n;
}
