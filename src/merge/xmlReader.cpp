#include "merge/xmlReader.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Whitespace-only text is kept where it is an element's only content, so a shared
// string of one space stays a space; the indentation between elements is dropped.
// An element's only text is kept in the element itself: a worksheet of 100,000
// rows then needs a third fewer nodes.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
}  // namespace

xmlReader::xmlReader(std::string_view bytes) : _doc(std::make_shared<pugi::xml_document>()) {
    pugi::xml_parse_result result = _doc->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    _initialized = result && _doc->document_element();
}

xmlReader xmlReader::initWithFilePath(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return xmlReader();
    std::ostringstream data;
    data << file.rdbuf();
    return xmlReader(data.str());
}

std::string_view xmlReader::localName(const char* name) {
    std::string_view text(name);
    std::size_t colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

pugi::xml_attribute xmlReader::attribute(pugi::xml_node element, std::string_view name) {
    for (pugi::xml_attribute a : element.attributes()) {
        if (localName(a.name()) == name) return a;
    }
    return {};
}

void xmlReader::objectsFromElement(pugi::xml_node element, std::string_view name, std::vector<pugi::xml_node>& found) {
    std::size_t before = found.size();
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element && localName(child.name()) == name) found.push_back(child);
    }
    if (found.size() != before) return;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element) objectsFromElement(child, name, found);
    }
}

std::vector<pugi::xml_node> xmlReader::objectsFromElement(pugi::xml_node element, std::string_view name) {
    std::vector<pugi::xml_node> found;
    if (element) objectsFromElement(element, name, found);
    return found;
}

std::vector<pugi::xml_node> xmlReader::objectsByName(std::string_view name) const {
    if (!_initialized) return {};
    return objectsFromElement(_doc->document_element(), name);
}

std::string xmlReader::stringValue(pugi::xml_node element) {
    std::string text = element.value();  // text embedded in the element itself
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.type() == pugi::node_element) {
            text += node.value();
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        }
        while (node && !node.next_sibling() && node != element) node = node.parent();
        if (!node || node == element) break;
        node = node.next_sibling();
    }
    return text;
}
