#pragma once
// One parsed XML part of a workbook, and the element search the workbook reader
// uses everywhere. Parsing never expands entities beyond the five predefined ones
// and character references, and ignores document type declarations, so a
// workbook cannot make the parser fetch or grow anything. Nothing here recurses
// over the tree: a part may nest elements as deep as its size allows (a 700 KB
// part can nest 100,000 levels), and a walk that recursed once per level would
// run out of stack.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/XmlMeasure.h"

class xmlReader {
public:
    // Workbook parts nest a dozen levels; deeper parts are refused so that no
    // walk over a parsed tree (ours, or one inside the parser library) can run
    // out of stack.
    static constexpr std::size_t kMaxDepth = 256;

    // Parses bytes of a part; a malformed part, or one nested deeper than
    // kMaxDepth, gives a reader that is not initialised (error() says why).
    explicit xmlReader(std::string_view bytes);
    // The same with the bytes measured already.
    xmlReader(std::string_view bytes, const XmlShape& shape);
    // Parses the bytes where they lie, without a copy: the reader keeps them
    // for as long as the parsed tree lives.
    xmlReader(std::string&& bytes, const XmlShape& shape);
    // Reads and parses a file of at most kMaxFileBytes; an unreadable, larger or
    // malformed file gives a reader that is not initialised.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;  // as large as a workbook part may be
    static xmlReader initWithFilePath(const std::filesystem::path& path);

    // What the bytes would make of the parser (platform/XmlMeasure.h).
    static XmlShape measure(std::string_view bytes);
    // The text of a part written in another encoding than UTF-8 (UTF-16, UTF-32,
    // Latin-1; the parser finds which), as UTF-8 XML that reads the same, for
    // the readers that walk UTF-8 only (XmlStream); nothing when it does not
    // parse, with the reason in `error` when there is one.
    static std::optional<std::string> utf8Text(std::string_view bytes, std::string* error = nullptr);

    bool isInitialized() const { return _initialized; }
    // Why the bytes were refused; empty when they parsed or were malformed.
    const std::string& error() const { return _error; }
    // The element search from the root element; empty without a document.
    std::vector<pugi::xml_node> objectsByName(std::string_view name) const;
    // The element search below an element: its direct children of that name when
    // it has any, else the concatenation of the searches in each child element, in
    // document order. Names are compared without a namespace prefix ("x:row" is a row).
    static std::vector<pugi::xml_node> objectsFromElement(pugi::xml_node element, std::string_view name);
    static void objectsFromElement(pugi::xml_node element, std::string_view name, std::vector<pugi::xml_node>& found);

    // The name of an element or attribute without its namespace prefix.
    static std::string_view localName(const char* name);
    // An attribute by its local name; an empty attribute when there is none.
    static pugi::xml_attribute attribute(pugi::xml_node element, std::string_view name);
    // The text of an element and of all its descendants.
    static std::string stringValue(pugi::xml_node element);

private:
    xmlReader() = default;
    std::shared_ptr<pugi::xml_document> _doc;
    std::shared_ptr<std::string> _buffer;  // the bytes a tree parsed in place points into
    bool _initialized = false;
    std::string _error;
};
