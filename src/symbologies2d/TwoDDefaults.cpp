/*
 * Integer lookups go through one reader shared by the whole process, held in a function-local
 * static that setReader replaces.
 */
#include "symbologies2d/TwoDDefaults.h"

namespace {

TwoDDefaults::Reader& currentReader() {
    static TwoDDefaults::Reader reader;
    return reader;
}

}  // namespace

std::optional<long> TwoDDefaults::integerForKey(std::string_view key) {
    if (const Reader& reader = currentReader()) return reader(key);
    return std::nullopt;
}

void TwoDDefaults::setReader(Reader reader) { currentReader() = std::move(reader); }
