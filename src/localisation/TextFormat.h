#pragma once
// Fills the placeholders of an interface text taken from a string table.
//
// Texts such as "%@ x %@, %d across, %d down" come from files a translator
// edits, so they are never handed to printf: only these placeholders are
// replaced, each by one of the given argument texts:
//   %@, %d, %ld   the next argument, in order
//   %1$@, %2$d    the argument of that number (a translation may reorder them)
//   %%            a percent sign
// A translation that uses a placeholder this does not know, names an argument
// that does not exist or leaves one of the arguments out falls back to the
// English text, so a broken translation never shows a wrong or missing value.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The translation filled with the arguments, or the English text filled with
// them when the translation does not fit the arguments. When neither fits, the
// English text with every placeholder it can fill filled and the rest kept.
std::string fillPlaceholders(std::string_view translation, std::string_view english,
                             std::span<const std::string> arguments);
std::string fillPlaceholders(std::string_view translation, std::string_view english,
                             std::initializer_list<std::string> arguments);
