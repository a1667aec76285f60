/*
 * Joins and converts length-prefixed strings, checking the combined length before any byte moves,
 * so a refused append leaves the destination as it was.
 */
#include "barcodeengine/PString.h"

#include <cstring>

bool appendPString(Str255 destination, const Str255 source) {
    // Summed as unsigned because the count byte would wrap: 200 + 100 gives 300 and is refused,
    // not 44.
    const unsigned total = unsigned(destination[0]) + source[0];
    if (total > 255) return false;
    moveBytes(source + 1, destination + 1 + destination[0], source[0]);
    destination[0] = static_cast<unsigned char>(total);
    return true;
}

bool appendCStringToPString(Str255 destination, const char* source) {
    if (!source) return true;
    const std::size_t n = std::strlen(source);
    if (destination[0] + n > 255) return false;
    moveBytes(source, destination + 1 + destination[0], n);
    destination[0] = static_cast<unsigned char>(destination[0] + n);
    return true;
}

void cToPStringInPlace(char buffer[256]) {
    // The count stops at 255, so the shifted bytes end at buffer[255] even when no terminating
    // zero is found.
    std::size_t n = strnlen(buffer, 255);
    std::memmove(buffer + 1, buffer, n);  // overlapping areas: not moveBytes
    buffer[0] = static_cast<char>(static_cast<unsigned char>(n));
}

bool pStringFrom(Str255 destination, std::string_view text) {
    destination[0] = 0;
    if (text.size() > 255) return false;
    moveBytes(text.data(), destination + 1, text.size());
    destination[0] = static_cast<unsigned char>(text.size());
    return true;
}
