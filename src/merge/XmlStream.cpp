/*
 * Walks XML text held in memory and hands it out one token a call, checking on the way that tags
 * nest and close. next() looks at the byte at _at and passes tags to startTag(), endTag() or
 * skipDoctype(), which move _at on when they succeed. _open and _hasChild are pushed and popped
 * together, so their last entries describe the innermost open element. Names, attributes and text
 * are views into the caller's bytes, which must outlive the reader. References and line ends are
 * handled later, when appendText() or attributeValue() is called, so skipped content costs no
 * copying.
 */
#include "merge/XmlStream.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Character classes, one table lookup a byte: the tokenizer's inner loops.
constexpr unsigned char kSpace = 1, kNameStart = 2, kNameChar = 4;

constexpr std::array<unsigned char, 256> characterClasses() {
    std::array<unsigned char, 256> classes{};
    // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and the
    // loop would not end.
    for (int c = 0; c < 256; ++c) {
        // Names start with a letter, "_", ":" or any byte of a multi-byte
        // UTF-8 character, and go on with those, digits, "-" and ".".
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // A byte can be in several classes at once: ":" gets kNameStart and kNameChar (2 | 4 = 6),
        // "-" only kNameChar, a tab only kSpace.
        classes[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>((space ? kSpace : 0) | (start ? kNameStart : 0) | (name ? kNameChar : 0));
    }
    return classes;
}
constexpr std::array<unsigned char, 256> kClasses = characterClasses();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise be a negative index
// into the table.
inline bool isSpace(char c) { return kClasses[static_cast<unsigned char>(c)] & kSpace; }
inline bool isNameStart(char c) { return kClasses[static_cast<unsigned char>(c)] & kNameStart; }
inline bool isNameChar(char c) { return kClasses[static_cast<unsigned char>(c)] & kNameChar; }

// Judges the text as written, before expansion, so "&#32;" does not count as white space here.
bool onlySpace(std::string_view text) {
    for (char c : text) {
        if (!isSpace(c)) return false;
    }
    return true;
}

// The characters XML allows; a reference to any other stays as written.
bool isXmlCharacter(std::uint32_t c) {
    // Zero, the surrogates (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF fall outside these ranges, so a
    // reference cannot put them in the output.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Makes no range check of its own: the caller passes only values isXmlCharacter() accepts. For
// example 0x20AC takes the three-byte branch and gives 0xE2 0x82 0xAC.
void appendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The reference at the start of `text` (which starts with "&"): how many bytes
// it takes, with its expansion appended to `out`; 0 when it is none this
// reader expands.
std::size_t expandReference(std::string_view text, std::string& out) {
    struct Entity {
        std::string_view name;
        char character;
    };
    static constexpr Entity kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    // Three bytes are needed before text[1] and text[2] may be read below.
    if (text.size() < 3) return 0;
    if (text[1] != '#') {
        for (const Entity& e : kEntities) {
            if (text.starts_with(e.name)) {
                out += e.character;
                return e.name.size();
            }
        }
        return 0;
    }
    // Only a lower case "x" means hexadecimal. With "&#X41;" the digit loop stops at once at "X",
    // so the reference is left as written.
    const bool hex = text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    const std::size_t digitsStart = i;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else break;
        // "&#x41;" runs 4, then 4 * 16 + 1 = 65, the letter "A", and the function returns 6, the
        // bytes taken. Testing the limit after each digit keeps the next multiplication within 32
        // bits however many digits follow.
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF) return 0;  // no character, and no overflow on
    }
    // Nothing is appended before all these tests pass, so a result of 0 leaves `out` as it was and
    // the caller can write the "&" itself.
    if (i == digitsStart || i >= text.size() || text[i] != ';' || !isXmlCharacter(value)) return 0;
    appendUtf8(value, out);
    return i + 1;
}

// Text with references expanded and line ends (CR LF, a lone CR) made LF, or
// in attribute values made spaces with the tabs.
void appendExpanded(std::string_view raw, std::string& out, bool attribute) {
    std::size_t i = 0;
    while (i < raw.size()) {
        // Finds the longest run that needs no change, so that it is copied in one append. A "\n"
        // in element text belongs to such a run; in an attribute value it ends it.
        std::size_t plain = i;
        while (plain < raw.size()) {
            const char c = raw[plain];
            if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t'))) break;
            ++plain;
        }
        out.append(raw.data() + i, plain - i);
        i = plain;
        if (i >= raw.size()) break;
        const char c = raw[i];
        if (c == '&') {
            // What a reference expands to is not scanned again: "&amp;lt;" gives "&lt;", and
            // "&#13;" stays a carriage return. When nothing was expanded only the "&" is passed,
            // and the rest follows as ordinary text.
            const std::size_t taken = expandReference(raw.substr(i), out);
            if (taken == 0) {
                out += '&';
                ++i;
            } else {
                i += taken;
            }
        } else if (c == '\r') {
            out += attribute ? ' ' : '\n';
            // CR LF is taken as one line end, so it gives a single "\n" or a single space, not
            // two.
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
        } else {
            out += ' ';
            ++i;
        }
    }
}

}  // namespace

XmlStream::XmlStream(std::string_view bytes) : _bytes(bytes) {
    // Byte positions in error messages still count the three bytes of the mark.
    if (_bytes.starts_with("\xEF\xBB\xBF")) _at = 3;
}

void XmlStream::appendText(std::string& out) const {
    if (!_cdata) {
        appendExpanded(_text, out, false);
        return;
    }
    // A CDATA section expands no reference; its line ends are made LF too.
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] != '\r') {
            out += _text[i];
        } else {
            out += '\n';
            if (i + 1 < _text.size() && _text[i + 1] == '\n') ++i;
        }
    }
}

void XmlStream::appendAttributeValue(std::string_view raw, std::string& out) { appendExpanded(raw, out, true); }

std::string_view XmlStream::attributeValue(std::string_view raw, std::string& scratch) {
    // The common case returns without copying. Otherwise the result points into `scratch` and the
    // next call using the same string overwrites it, so two values needed together need two
    // strings.
    if (raw.find_first_of("&\r\n\t") == std::string_view::npos) return raw;
    scratch.clear();
    appendExpanded(raw, scratch, true);
    return scratch;
}

bool XmlStream::isUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return true;
    // A "<" in UTF-16 is 3C 00 or 00 3C, so a zero in the first two bytes shows the wider
    // encodings even without a mark.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')) return false;  // UTF-16 or UTF-32
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return false;
    if (!bytes.starts_with("<?xml")) return true;
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return true;
    const std::size_t quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos) return true;
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    // A name without its closing quote is taken as empty, which matches neither spelling below and
    // so gives false.
    std::string name(declaration.substr(quote + 1, close == std::string_view::npos ? 0 : close - quote - 1));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name == "utf-8" || name == "utf8";
}

// Sets the state that makes later calls of next() return Error at once. It returns the token so
// that callers can fail in one statement.
XmlStream::Token XmlStream::fail(std::string message) {
    _failed = true;
    _error = std::move(message);
    return Token::Error;
}

XmlStream::Token XmlStream::next() {
    if (_failed) return Token::Error;
    // "<x/>" thus gives the same two tokens as "<x></x>". The name is read before the pop, since
    // the stack holds it.
    if (_pendingEnd) {
        _pendingEnd = false;
        _name = _open.back();
        _open.pop_back();
        _hasChild.pop_back();
        return Token::EndElement;
    }
    const std::size_t n = _bytes.size();
    while (true) {
        // _at stays at the end, so calling again after End gives End again.
        if (_at >= n) {
            if (!_open.empty()) return fail("The text ends inside the element \"" + std::string(_open.back()) + "\".");
            if (!_sawElement) return fail("The text holds no element.");
            return Token::End;
        }
        if (_bytes[_at] != '<') {
            const void* found = std::memchr(_bytes.data() + _at, '<', n - _at);
            const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - _bytes.data()) : n;
            const std::string_view text = _bytes.substr(_at, end - _at);
            _at = end;
            if (_open.empty()) continue;
            // White space is text only where the element ends right after it
            // and holds nothing else.
            if (onlySpace(text) && (_hasChild.back() || end + 1 >= n || _bytes[end + 1] != '/')) continue;
            _hasChild.back() = true;
            _text = text;
            _cdata = false;
            return Token::Text;
        }
        const std::string_view rest = _bytes.substr(_at);
        // startTag() relies on this check: it reads the byte after "<" without testing for the
        // end.
        if (rest.size() < 2) return fail("The text ends inside a tag.");
        if (rest[1] == '/') return endTag(_at);
        if (rest[1] == '?') {
            const std::size_t end = _bytes.find("?>", _at + 2);
            if (end == std::string_view::npos) return fail("A processing instruction does not end.");
            _at = end + 2;
            continue;
        }
        if (rest[1] == '!') {
            if (rest.starts_with("<!--")) {
                // The search starts after the four opening bytes, so the dashes of "<!-->" do not
                // also serve as its end.
                const std::size_t end = _bytes.find("-->", _at + 4);
                if (end == std::string_view::npos) return fail("A comment does not end.");
                _at = end + 3;
                continue;
            }
            if (rest.starts_with("<![CDATA[")) {
                const std::size_t end = _bytes.find("]]>", _at + 9);
                if (end == std::string_view::npos) return fail("A CDATA section does not end.");
                const std::string_view text = _bytes.substr(_at + 9, end - _at - 9);
                _at = end + 3;
                if (_open.empty()) continue;
                // Unlike plain text, a CDATA section is not tested for white space: it gives a
                // Text token even when blank or empty.
                _hasChild.back() = true;
                _text = text;
                _cdata = true;
                return Token::Text;
            }
            if (rest.starts_with("<!DOCTYPE") && _open.empty()) {
                if (!skipDoctype(_at)) return fail("The document type declaration does not end.");
                continue;
            }
            return fail("A tag at byte " + std::to_string(_at) + " is not well formed.");
        }
        return startTag(_at);
    }
}

bool XmlStream::skipDoctype(std::size_t at) {
    // The declaration ends at the first ">" outside quotes, comments and its
    // internal subset in brackets; nothing in it is used.
    const std::size_t n = _bytes.size();
    int brackets = 0;
    // Starts after the nine bytes of "<!DOCTYPE". In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first
    // ">" is met with brackets at 1 and passed over; the last one, at 0, ends the declaration.
    for (std::size_t i = at + 9; i < n; ++i) {
        const char c = _bytes[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = _bytes.find(c, i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (_bytes.substr(i).starts_with("<!--")) {
            const std::size_t close = _bytes.find("-->", i + 4);
            if (close == std::string_view::npos) return false;
            // Lands on the ">" of "-->", and the loop's own step moves past it; otherwise that ">"
            // could be taken for the declaration's end. Jumping over the comment also keeps an
            // apostrophe in it from opening a quote.
            i = close + 2;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            if (brackets > 0) --brackets;
        } else if (c == '>' && brackets == 0) {
            _at = i + 1;
            return true;
        }
    }
    return false;
}

XmlStream::Token XmlStream::startTag(std::size_t at) {
    const std::size_t n = _bytes.size();
    std::size_t i = at + 1;
    if (!isNameStart(_bytes[i])) return fail("A tag at byte " + std::to_string(at) + " is not well formed.");
    while (i < n && isNameChar(_bytes[i])) ++i;
    _name = _bytes.substr(at + 1, i - at - 1);
    // The views from the previous start tag's attributes() end here, so a caller copies what it
    // wants to keep.
    _attributes.clear();
    bool spaced = false;  // attributes are set apart from what comes before
    while (true) {
        const std::size_t before = i;
        while (i < n && isSpace(_bytes[i])) ++i;
        // Measured anew before each attribute: in <a b="1"c="2"> no space precedes "c", so the tag
        // is refused.
        spaced = i != before;
        if (i >= n) return fail("The text ends inside the tag \"" + std::string(_name) + "\".");
        const char c = _bytes[i];
        if (c == '>' || c == '/') {
            if (c == '/' && (i + 1 >= n || _bytes[i + 1] != '>')) {
                return fail("The tag \"" + std::string(_name) + "\" is not well formed.");
            }
            // Tested before the push, so 256 elements may be open at once and the 257th is
            // refused.
            if (_open.size() >= kMaxDepth) {
                return fail("The part nests elements more than " + std::to_string(kMaxDepth) + " levels deep.");
            }
            // Must come before the push, while the last entry is still the parent: having a child
            // element, it drops white space that follows.
            if (!_hasChild.empty()) _hasChild.back() = true;
            _open.push_back(_name);
            _hasChild.push_back(false);
            _sawElement = true;
            // An element written "<x/>" is pushed like any other; the next call of next() pops it.
            _pendingEnd = c == '/';
            _at = i + (c == '/' ? 2 : 1);
            return Token::StartElement;
        }
        if (!spaced || !isNameStart(c)) {
            return fail("An attribute of the tag \"" + std::string(_name) + "\" is not well formed.");
        }
        const std::size_t nameStart = i;
        while (i < n && isNameChar(_bytes[i])) ++i;
        const std::string_view attributeName = _bytes.substr(nameStart, i - nameStart);
        while (i < n && isSpace(_bytes[i])) ++i;
        if (i >= n || _bytes[i] != '=') return fail("The attribute \"" + std::string(attributeName) + "\" has no value.");
        ++i;
        while (i < n && isSpace(_bytes[i])) ++i;
        if (i >= n || (_bytes[i] != '"' && _bytes[i] != '\'')) {
            return fail("The value of the attribute \"" + std::string(attributeName) + "\" is not quoted.");
        }
        // Only the quote that opened the value closes it, so "it's" in double quotes is read
        // whole.
        const char quote = _bytes[i];
        std::size_t close = i + 1;  // values are short: a plain loop beats a library call
        while (close < n && _bytes[close] != quote) ++close;
        if (close >= n) return fail("The value of the attribute \"" + std::string(attributeName) + "\" does not end.");
        _attributes.push_back({attributeName, _bytes.substr(i + 1, close - i - 1)});
        i = close + 1;
    }
}

XmlStream::Token XmlStream::endTag(std::size_t at) {
    const std::size_t n = _bytes.size();
    if (_open.empty()) return fail("An end tag at byte " + std::to_string(at) + " closes no element.");
    const std::string_view open = _open.back();
    std::size_t i = at + 2;
    // The name must match with its prefix and stop there: with "c" open, "</cols>" begins alike,
    // but the "o" after it is a name character, so it is refused. at + 2 may equal the text's
    // length, where substr() gives an empty view and the comparison fails.
    if (_bytes.substr(i, open.size()) != open || (i + open.size() < n && isNameChar(_bytes[i + open.size()]))) {
        return fail("The element \"" + std::string(open) + "\" is closed by another end tag.");
    }
    i += open.size();
    while (i < n && isSpace(_bytes[i])) ++i;
    if (i >= n || _bytes[i] != '>') return fail("The end tag of \"" + std::string(open) + "\" is not well formed.");
    _at = i + 1;
    // `open` is a view into the text, not into the stack, so it stays valid after the pop.
    _name = open;
    _open.pop_back();
    _hasChild.pop_back();
    return Token::EndElement;
}
