#pragma once
// Small UTF-8 helpers shared by every reader and writer that handles text as
// bytes. Texts are cut and counted by whole characters, never inside one.

#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 form of one code point; surrogates and values beyond
// U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// The byte length of the longest prefix of text that holds at most limit bytes
// and does not split a character.
std::size_t utf8SafeCut(std::string_view text, std::size_t limit);

// The number of characters (lead bytes) in text.
std::size_t utf8CharacterCount(std::string_view text);
