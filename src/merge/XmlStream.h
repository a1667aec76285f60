#pragma once
// A pull reader over one XML text held in memory: start tags with their
// attributes, end tags and runs of text, in document order, without building a
// tree. The large workbook parts (a worksheet of a hundred thousand rows, its
// shared strings) are walked with it once, keeping only what a read asks for.
//
// It reads what the workbook's tree parser (xmlReader) reads, the same way:
// - the five predefined entities and character references are expanded when
//   the text is asked for; any other reference (one a document type
//   declaration would define, a malformed one, one naming no character XML
//   allows) stays as written, so nothing a workbook says can make the reader
//   fetch or grow anything;
// - document type declarations, comments and processing instructions are
//   skipped; CDATA sections are text;
// - line ends become "\n"; in attribute values tabs and line ends become
//   spaces;
// - text of white space only is dropped unless it is all of its element's
//   content (so a string of one space stays a space and the indentation
//   between elements is not text), as the tree parser's option that keeps
//   such text where it is an element's single child does;
// - text outside the document element is ignored.
// What it refuses, with a message, and after which it reads nothing more: a
// tag that does not close or is not well formed, an end tag that does not name
// the element open, an attribute without "=" and a quoted value, elements left
// open at the end, no element at all, and nesting deeper than kMaxDepth.
// The text is UTF-8 (a byte order mark is skipped); a caller with text in
// another encoding (isUtf8() says so) converts it first.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class XmlStream {
public:
    // Workbook parts nest a dozen levels: the tree reader's own bound, kept
    // here so that both readers refuse the same parts.
    static constexpr std::size_t kMaxDepth = 256;

    enum class Token { StartElement, EndElement, Text, End, Error };

    struct Attribute {
        std::string_view name;  // as written, with its prefix
        std::string_view raw;   // the value between the quotes, references not expanded
    };

    explicit XmlStream(std::string_view bytes);

    Token next();

    // The qualified name of the element just started or ended.
    std::string_view name() const { return _name; }
    // The attributes of the element just started, in the order written.
    const std::vector<Attribute>& attributes() const { return _attributes; }
    // The text just read, as written (a CDATA section without its brackets).
    std::string_view rawText() const { return _text; }
    bool isCData() const { return _cdata; }
    // The text just read with references expanded (none in a CDATA section)
    // and line ends made "\n", appended to `out`.
    void appendText(std::string& out) const;
    // Elements open around the current position (a start tag counts itself).
    std::size_t depth() const { return _open.size(); }
    // Why the text was refused; empty while it reads well.
    const std::string& error() const { return _error; }

    // The name without its namespace prefix: "x:row" gives "row".
    static std::string_view localName(std::string_view name) {
        const std::size_t colon = name.rfind(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }
    // An attribute value with references expanded, tabs and line ends made
    // spaces, appended to `out`.
    static void appendAttributeValue(std::string_view raw, std::string& out);
    // An attribute value as above; a view of `raw` itself when it holds
    // nothing to expand, else of `scratch`, which holds the expanded value.
    static std::string_view attributeValue(std::string_view raw, std::string& scratch);

    // Whether the text is UTF-8 as far as this reader is concerned: no byte
    // order mark or declaration of another encoding, no UTF-16 or UTF-32 shape.
    static bool isUtf8(std::string_view bytes);

private:
    Token fail(std::string message);
    Token startTag(std::size_t at);
    Token endTag(std::size_t at);
    bool skipDoctype(std::size_t at);

    std::string_view _bytes;
    std::size_t _at = 0;
    std::string_view _name;
    std::string_view _text;
    bool _cdata = false;
    std::vector<Attribute> _attributes;
    // Names of the open elements, and whether each has had a child node yet
    // (an element or text), which decides whether white space is its text.
    std::vector<std::string_view> _open;
    std::vector<char> _hasChild;
    bool _pendingEnd = false;  // a start tag written "<x/>": its end comes next
    bool _sawElement = false;
    bool _failed = false;
    std::string _error;
};
