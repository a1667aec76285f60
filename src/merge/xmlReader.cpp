#include "merge/xmlReader.h"

#include <algorithm>
#include <optional>

#include "platform/FileUtil.h"

namespace {
// Whitespace-only text is kept where it is an element's only content, so a shared
// string of one space stays a space; the indentation between elements is dropped.
// An element's only text is kept in the element itself: a worksheet of 100,000
// rows then needs a third fewer nodes.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
}  // namespace

xmlReader::xmlReader(std::string_view bytes) : xmlReader(bytes, measure(bytes)) {}

xmlReader::xmlReader(std::string_view bytes, const XmlShape& shape) : _doc(std::make_shared<pugi::xml_document>()) {
    if (shape.depth > kMaxDepth) {
        _error = "The part nests elements more than " + std::to_string(kMaxDepth) + " levels deep.";
        return;
    }
    pugi::xml_parse_result result = _doc->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    _initialized = result && _doc->document_element();
}

xmlReader::xmlReader(std::string&& bytes, const XmlShape& shape) : _doc(std::make_shared<pugi::xml_document>()) {
    if (shape.depth > kMaxDepth) {
        _error = "The part nests elements more than " + std::to_string(kMaxDepth) + " levels deep.";
        return;
    }
    _buffer = std::make_shared<std::string>(std::move(bytes));
    pugi::xml_parse_result result =
        _doc->load_buffer_inplace(_buffer->data(), _buffer->size(), kParseOptions, pugi::encoding_auto);
    _initialized = result && _doc->document_element();
}

xmlReader xmlReader::initWithFilePath(const std::filesystem::path& path) {
    std::optional<std::string> text = readFileText(path, kMaxFileBytes);
    if (!text) return xmlReader();
    return xmlReader(*text);
}

XmlShape xmlReader::measure(std::string_view bytes) { return measureXml(bytes); }

std::optional<std::string> xmlReader::utf8Text(std::string_view bytes, std::string* error) {
    xmlReader reader(bytes);
    if (!reader.isInitialized()) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    // Written without indentation: no white space is added between elements.
    struct Collector : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    } collector;
    reader._doc->save(collector, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(collector.text);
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

namespace {

// The children of that name, appended; whether there were any.
bool appendNamedChildren(pugi::xml_node element, std::string_view name, std::vector<pugi::xml_node>& found) {
    std::size_t before = found.size();
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element && xmlReader::localName(child.name()) == name) found.push_back(child);
    }
    return found.size() != before;
}

// The child elements, pushed so that the first is popped first.
void pushChildElements(pugi::xml_node element, std::vector<pugi::xml_node>& pending) {
    std::size_t first = pending.size();
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element) pending.push_back(child);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

}  // namespace

void xmlReader::objectsFromElement(pugi::xml_node element, std::string_view name, std::vector<pugi::xml_node>& found) {
    // Most searches (the cells of a row, the value of a cell) end at the
    // element's own children.
    if (appendNamedChildren(element, name, found)) return;
    // Otherwise depth first with a stack of its own, in document order: an
    // element with children of that name gives them and is not searched
    // further; one without gives the searches of its child elements in turn.
    std::vector<pugi::xml_node> pending;
    pushChildElements(element, pending);
    while (!pending.empty()) {
        pugi::xml_node current = pending.back();
        pending.pop_back();
        if (!appendNamedChildren(current, name, found)) pushChildElements(current, pending);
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
