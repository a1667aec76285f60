// The XML form of property lists, written by hand in one walk over the tree
// straight into the caller's bytes.

#include "platform/PropertyListFormats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plist_detail {
namespace {

constexpr const char* kRefusedText =
    "Property list holds a character XML 1.0 cannot carry (a control character); write it in the binary form";

// How each byte of a string or key is written.
enum class ByteKind : std::uint8_t {
    Plain,     // as it stands
    Escaped,   // as an entity or character reference
    Refused,   // a control character XML 1.0 cannot carry
    NonAscii,  // part of a UTF-8 sequence, checked as a whole
};

constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int c = 0; c < 256; ++c)
        kinds[c] = c >= 0x80 ? ByteKind::NonAscii : c < 0x20 ? ByteKind::Refused : ByteKind::Plain;
    kinds['\t'] = kinds['\n'] = ByteKind::Plain;
    // A carriage return is written as a reference, so that a reader's
    // end-of-line normalisation keeps it.
    kinds['\r'] = kinds['&'] = kinds['<'] = kinds['>'] = ByteKind::Escaped;
    return kinds;
}();

// U+FFFE and U+FFFF, whose UTF-8 forms are EF BF BE and EF BF BF, are no
// characters of XML either.
bool isNonCharacter(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xEF && i + 2 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) == 0xBF && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

std::string_view escapeOf(unsigned char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return "&#13;";
    }
}

constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// The opening and closing tags of the elements that hold text.
struct Tags {
    std::string_view open, close;
};
constexpr Tags kKeyTags{"<key>", "</key>\n"};
constexpr Tags kStringTags{"<string>", "</string>\n"};
constexpr Tags kIntegerTags{"<integer>", "</integer>\n"};
constexpr Tags kRealTags{"<real>", "</real>\n"};
constexpr Tags kDateTags{"<date>", "</date>\n"};

// Writes into the caller's bytes (a string for toXml, the byte vector a file is
// written from for serialize). The text is gathered in a small buffer that
// stays in the processor's nearest cache and handed over in blocks, so that
// the output's memory is written once, in order, and no piece of the text
// becomes a string of its own.
template <class Bytes>
class XmlWriter {
public:
    XmlWriter(Bytes& out, std::string& error) : out_(out), error_(error) {}

    // On failure (an empty value, nesting too deep, text XML cannot carry)
    // error says why and out is unfinished.
    bool write(const PropertyList& root) {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n");
        if (!value(root, 0)) return false;
        put("</plist>\n");
        flush();
        return true;
    }

private:
    static constexpr std::size_t kBufferSize = 16 * 1024;
    // The most a number, a date or one line of base64 takes.
    static constexpr std::size_t kLongestPiece = 80;

    // The bytes as the output's own type, so that they are copied as a block.
    void append(const char* from, std::size_t n) {
        using Byte = typename Bytes::value_type;
        const Byte* bytes = reinterpret_cast<const Byte*>(from);
        out_.insert(out_.end(), bytes, bytes + n);
    }

    void flush() {
        append(buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data()));
        at_ = buffer_.data();
    }

    // Room for n more bytes at at_; n is at most kLongestPiece.
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(buffer_.data() + kBufferSize - at_) < n) flush();
        return at_;
    }

    void put(std::string_view text) {
        if (static_cast<std::size_t>(buffer_.data() + kBufferSize - at_) < text.size()) {
            flush();
            if (text.size() > kBufferSize / 2) {
                append(text.data(), text.size());
                return;
            }
        }
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    void indent(std::size_t depth) {
        for (; depth > kTabs.size(); depth -= kTabs.size()) put(kTabs);
        put(kTabs.substr(0, depth));
    }

    bool refuse() {
        error_ = kRefusedText;
        return false;
    }

    // Text with the characters markup needs escaped; broken UTF-8 becomes
    // U+FFFD a byte at a time. Runs that need nothing are copied whole.
    bool escaped(std::string_view s) {
        std::size_t run = 0, i = 0;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            switch (kByteKinds[c]) {
            case ByteKind::Plain: ++i; break;
            case ByteKind::Escaped:
                put(s.substr(run, i - run));
                put(escapeOf(c));
                run = ++i;
                break;
            case ByteKind::Refused: return refuse();
            case ByteKind::NonAscii: {
                if (isNonCharacter(s, i)) return refuse();
                std::size_t next = i;
                decodeUtf8(s, next);
                if (next - i == 1) {
                    // A broken sequence: the decoder moved one byte on.
                    put(s.substr(run, i - run));
                    put("\xEF\xBF\xBD");
                    run = next;
                }
                i = next;
                break;
            }
            }
        }
        put(s.substr(run));
        return true;
    }

    bool textElement(std::size_t depth, const Tags& tags, std::string_view text) {
        indent(depth);
        put(tags.open);
        if (!escaped(text)) return false;
        put(tags.close);
        return true;
    }

    // An element whose text is made by format(char* at), which returns the end
    // of at most kLongestPiece bytes.
    template <class Format>
    void formattedElement(std::size_t depth, const Tags& tags, Format format) {
        indent(depth);
        put(tags.open);
        at_ = format(room(kLongestPiece));
        put(tags.close);
    }

    bool value(const PropertyList& v, std::size_t depth) {
        if (depth > kMaxWriteDepth) {
            error_ = "Property list nested too deeply to write";
            return false;
        }
        switch (v.type()) {
        case PropertyList::Type::None: error_ = "Property list holds an empty value"; return false;
        case PropertyList::Type::Boolean:
            indent(depth);
            put(v.asBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case PropertyList::Type::Integer:
            formattedElement(depth, kIntegerTags, [&](char* at) {
                return v.isUnsignedInteger() ? std::to_chars(at, at + kLongestPiece, v.asUnsigned()).ptr
                                             : std::to_chars(at, at + kLongestPiece, v.asInteger()).ptr;
            });
            return true;
        case PropertyList::Type::Real:
            formattedElement(depth, kRealTags, [&](char* at) { return formatReal(at, v.asReal()); });
            return true;
        case PropertyList::Type::String: return textElement(depth, kStringTags, v.asString());
        case PropertyList::Type::Date:
            formattedElement(depth, kDateTags, [&](char* at) { return formatDate(at, v.asDate().seconds); });
            return true;
        case PropertyList::Type::Data: data(v.asData(), depth); return true;
        case PropertyList::Type::Array: {
            const PlistArray& a = v.asArray();
            indent(depth);
            if (a.empty()) {
                put("<array/>\n");
                return true;
            }
            put("<array>\n");
            for (const PropertyList& item : a)
                if (!value(item, depth + 1)) return false;
            indent(depth);
            put("</array>\n");
            return true;
        }
        case PropertyList::Type::Dictionary: {
            const PlistDictionary& dict = v.asDictionary();
            indent(depth);
            if (dict.empty()) {
                put("<dict/>\n");
                return true;
            }
            put("<dict>\n");
            for (const auto& [key, item] : dict)
                if (!textElement(depth + 1, kKeyTags, key) || !value(item, depth + 1)) return false;
            indent(depth);
            put("</dict>\n");
            return true;
        }
        }
        return false;
    }

    // Base64 in lines of 68 characters (51 bytes), like the files of the
    // platform, each line indented as the element.
    void data(const PlistData& bytes, std::size_t depth) {
        constexpr std::size_t kLineBytes = 51;
        indent(depth);
        put("<data>\n");
        for (std::size_t start = 0; start < bytes.size(); start += kLineBytes) {
            const std::size_t end = std::min(bytes.size(), start + kLineBytes);
            indent(depth);
            char* at = room(kLongestPiece);
            std::size_t i = start;
            for (; i + 3 <= end; i += 3) {
                const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
                *at++ = kBase64Digits[n >> 18];
                *at++ = kBase64Digits[(n >> 12) & 63];
                *at++ = kBase64Digits[(n >> 6) & 63];
                *at++ = kBase64Digits[n & 63];
            }
            if (const std::size_t rest = end - i) {
                std::uint32_t n = bytes[i] << 16;
                if (rest == 2) n |= bytes[i + 1] << 8;
                *at++ = kBase64Digits[n >> 18];
                *at++ = kBase64Digits[(n >> 12) & 63];
                *at++ = rest == 2 ? kBase64Digits[(n >> 6) & 63] : '=';
                *at++ = '=';
            }
            *at++ = '\n';
            at_ = at;
        }
        indent(depth);
        put("</data>\n");
    }

    static char* formatReal(char* at, double d) {
        std::string_view special;
        if (std::isnan(d))
            special = "nan";
        else if (std::isinf(d))
            special = d > 0 ? "+infinity" : "-infinity";
        else
            return std::to_chars(at, at + kLongestPiece, d).ptr;
        return std::copy(special.begin(), special.end(), at);
    }

    static char* formatDate(char* at, double seconds) {
        // The text form holds years 1 to 9999; dates beyond are clamped to them.
        constexpr double kMin = -63113904000.0;  // 0001-01-01T00:00:00Z
        constexpr double kMax = 252423993599.0;  // 9999-12-31T23:59:59Z
        if (std::isnan(seconds)) seconds = 0;
        seconds = std::clamp(seconds, kMin, kMax);
        double whole = std::floor(seconds);
        // The fraction in nanoseconds; one that rounds up to a whole second
        // carries into the seconds.
        long long nanos = std::llround((seconds - whole) * 1e9);
        if (nanos >= 1000000000LL) {
            whole += 1;
            nanos = 0;
        }
        const CivilTime t = civilFromSeconds(static_cast<std::int64_t>(whole));
        // Years 1 to 9999: "YYYY-MM-DDTHH:MM:SS" is 19 characters, ".fffffffff" 10.
        at += std::snprintf(at, 20, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(t.year), t.month, t.day,
                            t.hour, t.minute, t.second);
        if (nanos > 0) {
            at += std::snprintf(at, 11, ".%09lld", nanos);
            while (at[-1] == '0') --at;
        }
        *at++ = 'Z';
        return at;
    }

    Bytes& out_;
    std::string& error_;
    std::array<char, kBufferSize> buffer_;
    char* at_ = buffer_.data();
};

// About as many bytes as the text form of the tree takes, a little more for
// the characters that are escaped, so that the output is allocated once.
std::size_t xmlSizeEstimate(const PropertyList& v, std::size_t depth) {
    constexpr std::size_t kTags = 24;  // "<string></string>\n" and the like
    if (depth > kMaxWriteDepth) return 0;
    switch (v.type()) {
    case PropertyList::Type::String: return depth + kTags + v.asString().size() + v.asString().size() / 8;
    case PropertyList::Type::Data: {
        const std::size_t encoded = (v.asData().size() + 2) / 3 * 4;
        return 2 * (depth + kTags) + encoded + (encoded / 68 + 1) * (depth + 1);
    }
    case PropertyList::Type::Array: {
        std::size_t n = 2 * (depth + kTags);
        for (const PropertyList& item : v.asArray()) n += xmlSizeEstimate(item, depth + 1);
        return n;
    }
    case PropertyList::Type::Dictionary: {
        std::size_t n = 2 * (depth + kTags);
        for (const auto& [key, item] : v.asDictionary())
            n += depth + 1 + kTags + key.size() + key.size() / 8 + xmlSizeEstimate(item, depth + 1);
        return n;
    }
    default: return depth + kTags + 32;
    }
}

template <class Bytes>
bool writeXmlInto(const PropertyList& root, Bytes& out, std::string& error) {
    out.clear();
    out.reserve(256 + xmlSizeEstimate(root, 0));
    // The writer's buffer lives on the heap: the stack is the walk's.
    auto writer = std::make_unique<XmlWriter<Bytes>>(out, error);
    return writer->write(root);
}

}  // namespace

bool xmlCanCarry(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kByteKinds[static_cast<unsigned char>(text[i])] == ByteKind::Refused || isNonCharacter(text, i))
            return false;
    return true;
}

bool fitsXml(const PropertyList& value, std::size_t depth) {
    // Deeper trees are refused by the writers anyway.
    if (depth > kMaxWriteDepth) return true;
    switch (value.type()) {
    case PropertyList::Type::String: return xmlCanCarry(value.asString());
    case PropertyList::Type::Array:
        for (const PropertyList& item : value.asArray())
            if (!fitsXml(item, depth + 1)) return false;
        return true;
    case PropertyList::Type::Dictionary:
        for (const auto& [key, item] : value.asDictionary())
            if (!xmlCanCarry(key) || !fitsXml(item, depth + 1)) return false;
        return true;
    default: return true;
    }
}

bool writeXml(const PropertyList& root, std::string& out, std::string& error) { return writeXmlInto(root, out, error); }
bool writeXml(const PropertyList& root, PlistData& out, std::string& error) { return writeXmlInto(root, out, error); }

}  // namespace plist_detail
