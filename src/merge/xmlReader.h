#pragma once
// One parsed XML part of a workbook, and the element search the workbook reader
// uses everywhere. Parsing never expands entities beyond the five predefined ones
// and character references, and ignores document type declarations, so a
// workbook cannot make the parser fetch or grow anything.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class xmlReader {
public:
    // Parses bytes of a part; a malformed part gives a reader that is not initialised.
    explicit xmlReader(std::string_view bytes);
    // Reads and parses a file; an unreadable or malformed file gives a reader that is not initialised.
    static xmlReader initWithFilePath(const std::filesystem::path& path);

    bool isInitialized() const { return _initialized; }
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
    bool _initialized = false;
};
