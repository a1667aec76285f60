/*
 * Encodes code points as UTF-8 and finds character boundaries by bit tests alone, so the functions
 * share no state and accept bytes that are not valid UTF-8.
 */
#include "platform/Utf8.h"

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Each trailing byte carries six bits: U+20AC splits into 2, 2 and 0x2C, which gives E2 82
        // AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t utf8SafeCut(std::string_view text, std::size_t limit) {
    // Past this check text[limit] exists. For "aé" (3 bytes) and limit 2 it is a continuation
    // byte, so the cut moves back to 1.
    if (text.size() <= limit) return text.size();
    std::size_t n = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that the limit splits; that character is left out whole.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}
