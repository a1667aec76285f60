#pragma once
// Reader of "lblformats.xml": one sheet format per child element of the root
// element (the element names of the root and of its children are not interpreted).
// Inside a format element, the first element of each name counts:
//   Title     its first word is a list of product codes separated by "/"; the whole
//             text is the description
//   Category  the category text
//   Labels    its first child element holds the geometry in inches: TopMargin,
//             LeftMargin, Height, Width, VSpace (gap between rows), HSpace (gap
//             between columns), Cols, Rows, CornerRadius; a missing one counts 0

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "labelstock/TLabelType.h"

class xmlFormatsReader {
public:
    // The shipped list is half a megabyte; a formats file is never near this.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    // Opens and parses a formats file of at most kMaxFileBytes. Malformed
    // markup is repaired as far as the parser got: the elements read before the
    // fault are kept. Nothing when the file is missing, unreadable or larger,
    // or holds no element at all.
    static std::optional<xmlFormatsReader> open(const std::filesystem::path& path);
    static std::optional<xmlFormatsReader> fromText(std::string_view text);

    // The entries of the file, in document order; a format element without a
    // Title, and an entry that fails the soundness checks of the text files
    // (counts of at least 1, finite non-negative lengths), is left out.
    std::vector<TLabelType> readFormats() const;
    // The entry of one code of a format element.
    static TLabelType createLabelFormat(pugi::xml_node format, std::string_view code);
    // The text of the first child element of that name; nothing when there is none.
    static std::optional<std::string> objectFromElement(pugi::xml_node element, const char* name);

private:
    struct Parsed {
        std::string text;  // the file, which the tree points into
        pugi::xml_document tree;
    };
    xmlFormatsReader() = default;
    static std::optional<xmlFormatsReader> fromOwnedText(std::string&& text);
    std::shared_ptr<Parsed> document;
};
