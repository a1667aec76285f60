#include "labelstock/xmlFormatsReader.h"

#include <cmath>
#include <iterator>

#include "labelstock/LabelStockReader.h"
#include "platform/FileUtil.h"

namespace {

// The text of an element and all its descendants, as the element's string
// value, in document order. The walk keeps no stack: a file may nest elements
// as deep as its size allows, and a recursion per level would run out of stack.
void collectText(pugi::xml_node node, std::string& text) {
    pugi::xml_node child = node.first_child();
    while (child) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element && child.first_child()) {
            child = child.first_child();
            continue;
        }
        // Up to the next sibling of this node or of its nearest ancestor below `node`.
        while (child != node && !child.next_sibling()) child = child.parent();
        if (child == node) break;
        child = child.next_sibling();
    }
}

// The fields of a stock entry are ASCII: any other character becomes "?".
std::string asAscii(std::string_view text) {
    std::string ascii;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            ascii += '?';  // one mark for each character, not for each byte
        }
    }
    return ascii;
}

pugi::xml_node firstChildElement(pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) return child;
    }
    return {};
}

}  // namespace

std::optional<xmlFormatsReader> xmlFormatsReader::fromText(std::string_view text) {
    return fromOwnedText(std::string(text));
}

std::optional<xmlFormatsReader> xmlFormatsReader::fromOwnedText(std::string&& text) {
    xmlFormatsReader reader;
    reader.document = std::make_shared<Parsed>();
    reader.document->text = std::move(text);
    // Parsed in place: the document's texts point into the kept buffer. A parse
    // error leaves the elements read so far in the document, so a damaged file
    // still gives the formats before the damage.
    std::string& buffer = reader.document->text;
    reader.document->tree.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!reader.document->tree.document_element()) return std::nullopt;
    return reader;
}

std::optional<xmlFormatsReader> xmlFormatsReader::open(const std::filesystem::path& path) {
    std::optional<std::string> data = readFileText(path, kMaxFileBytes);
    if (!data) return std::nullopt;
    return fromOwnedText(std::move(*data));
}

std::optional<std::string> xmlFormatsReader::objectFromElement(pugi::xml_node element, const char* name) {
    pugi::xml_node child = element.child(name);
    if (!child) return std::nullopt;
    std::string text;
    collectText(child, text);
    return text;
}

TLabelType xmlFormatsReader::createLabelFormat(pugi::xml_node format, std::string_view code) {
    TLabelType entry;
    std::string title = objectFromElement(format, "Title").value_or("");
    TLabelType::copyText(entry.productCategory, asAscii(objectFromElement(format, "Category").value_or("")));
    TLabelType::copyText(entry.productDescription, asAscii(title));
    TLabelType::copyText(entry.productCode, asAscii(code));

    pugi::xml_node geometry = firstChildElement(format.child("Labels"));
    // Each value is read as single precision; a missing element counts 0.
    auto number = [&](const char* name) -> double {
        auto text = objectFromElement(geometry, name);
        return text ? static_cast<double>(LabelStockReader::leadingFloat(*text)) : 0.0;
    };
    auto count = [&](const char* name) -> int64_t {
        double value = std::trunc(number(name));
        return std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int64_t>(value) : -1;
    };
    entry.topMargin = number("TopMargin");
    entry.leftMargin = number("LeftMargin");
    entry.labelHeight = number("Height");
    entry.labelWidth = number("Width");
    entry.verPitch = entry.labelHeight + number("VSpace");
    entry.horPitch = entry.labelWidth + number("HSpace");
    entry.numberAcross = count("Cols");
    entry.numberDown = count("Rows");
    entry.labelRadius = number("CornerRadius");
    return entry;
}

std::vector<TLabelType> xmlFormatsReader::readFormats() const {
    std::vector<TLabelType> entries;
    if (!document) return entries;
    pugi::xml_node root = document->tree.document_element();
    entries.reserve(static_cast<std::size_t>(std::distance(root.begin(), root.end())) * 2);
    for (pugi::xml_node format : root.children()) {
        if (format.type() != pugi::node_element) continue;
        auto title = objectFromElement(format, "Title");
        if (!title) continue;
        std::string_view codes(*title);
        codes = codes.substr(0, codes.find(' '));
        std::size_t start = 0;
        while (start <= codes.size()) {
            std::size_t slash = codes.find('/', start);
            if (slash == std::string_view::npos) slash = codes.size();
            std::string_view code = codes.substr(start, slash - start);
            start = slash + 1;
            // An empty code names nothing, and a code cut to fit would name another product.
            if (code.empty() || asAscii(code).size() >= TLabelType::kCodeSize) continue;
            TLabelType entry = createLabelFormat(format, code);
            if (LabelStockReader::isSound(entry)) entries.push_back(entry);
        }
    }
    return entries;
}
