#pragma once
// Reader of the ".strings" text form of a localised-strings table:
//
//   /* A comment */
//   "Stroke Object" = "Kontur zeichnen";   // another comment
//   "Untranslated";                         (a key alone stands for itself)
//
// Strings are double-quoted UTF-8 (a leading byte-order mark is skipped) with the
// escapes \" \\ \' \n \t \r \0 \a \b \f \v, \uXXXX and \UXXXX (UTF-16 units; a
// surrogate pair makes one character); a run of letters, digits and _$+/:.-
// may stand without quotes. When a key repeats, the last value wins.

#include <map>
#include <optional>
#include <string>
#include <string_view>

using StringsTable = std::map<std::string, std::string, std::less<>>;

// nullopt with *error ("line N: ...") on malformed input.
std::optional<StringsTable> parseStringsTable(std::string_view text, std::string* error = nullptr);
