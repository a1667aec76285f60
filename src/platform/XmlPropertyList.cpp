// The XML form of property lists: reading with pugixml (which expands no
// external or custom entities), writing by hand.

#include "platform/PropertyListFormats.h"
#include "platform/StringValues.h"
#include "platform/MemoryBudget.h"
#include "platform/XmlMeasure.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>

namespace plist_detail {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// ------------------------------------------------------------------ reader

class XmlReader {
public:
    XmlReader(std::string& error, const PlistLimits& limits) : error_(error), limits_(limits) {}

    std::optional<PropertyList> read(std::span<const std::uint8_t> bytes) {
        // The parsed text and the tree made of it, before either is made.
        const XmlShape shape = measureXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (shape.depth > limits_.maxDepth + 1) return fail("Property list nested too deeply");
        const std::uint64_t memory = shape.parseMemory + shape.nodes * kPlistValueMemory;
        if (!withinReaderMemoryBudget(memory)) return fail(readerMemoryRefusal("The property list", memory));
        pugi::xml_document doc;
        // Whitespace-only text is kept when it is an element's only content, so
        // that <string> </string> keeps its blank.
        unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
        pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
        if (!r) return fail(std::string("Malformed XML property list: ") + r.description() + " at offset " +
                            std::to_string(r.offset));
        pugi::xml_node root = firstElement(doc);
        if (!root) return fail("XML property list has no root element");
        if (std::strcmp(root.name(), "plist") == 0) {
            pugi::xml_node value = firstElement(root);
            if (!value) return fail("Empty <plist> element");
            if (nextElement(value)) return fail("<plist> holds more than one value");
            return parseValue(value, 0);
        }
        // A bare value without the <plist> wrapper is accepted as well.
        return parseValue(root, 0);
    }

private:
    static pugi::xml_node firstElement(pugi::xml_node n) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) return c;
        return {};
    }
    static pugi::xml_node nextElement(pugi::xml_node n) {
        for (pugi::xml_node c = n.next_sibling(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) return c;
        return {};
    }

    static std::size_t countElements(pugi::xml_node n) {
        std::size_t count = 0;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) count += c.type() == pugi::node_element;
        return count;
    }

    std::optional<PropertyList> fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return std::nullopt;
    }

    // The text of an element: its text and CDATA children joined; elements inside are refused.
    bool elementText(pugi::xml_node n, std::string& out) {
        out.clear();
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                fail(std::string("Unexpected element <") + c.name() + "> inside <" + n.name() + ">");
                return false;
            }
        }
        return true;
    }

    bool countValue(std::size_t bytes) {
        if (++values_ > limits_.maxValues) {
            fail("Property list holds too many values");
            return false;
        }
        valueBytes_ += bytes;
        if (valueBytes_ > limits_.maxValueBytes) {
            fail("Property list holds too much data");
            return false;
        }
        return true;
    }

    std::optional<PropertyList> parseValue(pugi::xml_node n, std::size_t depth) {
        if (depth > limits_.maxDepth) return fail("Property list nested too deeply");
        const std::string_view name = n.name();
        std::string text;
        if (name == "dict") {
            if (!countValue(0)) return std::nullopt;
            PlistDictionary dict;
            dict.reserve(countElements(n) / 2);
            for (pugi::xml_node k = firstElement(n); k; k = nextElement(k)) {
                if (std::strcmp(k.name(), "key") != 0)
                    return fail(std::string("Expected <key> in <dict>, found <") + k.name() + ">");
                std::string key;
                if (!elementText(k, key) || !countValue(key.size())) return std::nullopt;
                pugi::xml_node v = nextElement(k);
                if (!v) return fail("Key '" + key + "' has no value");
                auto value = parseValue(v, depth + 1);
                if (!value) return std::nullopt;
                dict.set(validUtf8(key), std::move(*value));
                k = v;
            }
            return PropertyList(std::move(dict));
        }
        if (name == "array") {
            if (!countValue(0)) return std::nullopt;
            PlistArray array;
            array.reserve(countElements(n));
            for (pugi::xml_node v = firstElement(n); v; v = nextElement(v)) {
                auto value = parseValue(v, depth + 1);
                if (!value) return std::nullopt;
                array.push_back(std::move(*value));
            }
            return PropertyList(std::move(array));
        }
        if (name == "true" || name == "false") {
            if (firstElement(n)) return fail("<" + std::string(name) + "> must be empty");
            if (!countValue(0)) return std::nullopt;
            return PropertyList(name == "true");
        }
        if (!elementText(n, text)) return std::nullopt;
        if (!countValue(text.size())) return std::nullopt;
        if (name == "string") return PropertyList(validUtf8(text));
        if (name == "integer") return parseInteger(text);
        if (name == "real") return parseReal(text);
        if (name == "date") return parseDate(text);
        if (name == "data") return parseData(text);
        return fail("Unknown element <" + std::string(name) + "> in property list");
    }

    static std::string validUtf8(std::string& s) {
        // Text from pugixml is UTF-8 as given; broken sequences become U+FFFD.
        std::size_t i = 0;
        for (; i < s.size(); ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80) break;
        if (i == s.size()) return std::move(s);
        std::string out;
        out.reserve(s.size());
        i = 0;
        while (i < s.size()) appendUtf8(out, decodeUtf8(s, i));
        return out;
    }

    std::optional<PropertyList> parseInteger(std::string_view text) {
        std::string_view s = trim(text);
        bool negative = false;
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        int base = 10;
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        std::uint64_t magnitude = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size())
            return fail("Invalid <integer> '" + std::string(text) + "'");
        if (!negative) return PropertyList(magnitude);
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1)
            return fail("<integer> out of range '" + std::string(text) + "'");
        return PropertyList(static_cast<std::int64_t>(0 - magnitude));
    }

    std::optional<PropertyList> parseReal(std::string_view text) {
        std::string_view s = trim(text);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        double d = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (s.empty() || p != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
            return fail("Invalid <real> '" + std::string(text) + "'");
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves d unchanged on overflow or underflow.
            d = stringDoubleValue(s);
        }
        return PropertyList(d);
    }

    std::optional<PropertyList> parseDate(std::string_view text) {
        // YYYY-MM-DDTHH:MM:SS[.fraction]Z, the year possibly signed or longer.
        std::string_view s = trim(text);
        auto bad = [&] { return fail("Invalid <date> '" + std::string(text) + "'"); };
        std::size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        std::size_t yearStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        std::size_t yearDigits = i - yearStart;
        if (yearDigits < 4 || yearDigits > 9) return bad();
        std::int64_t year = 0;
        std::from_chars(s.data() + yearStart, s.data() + i, year);
        if (negative) year = -year;
        auto field = [&](char sep, int& out, int lo, int hi) {
            if (i >= s.size() || s[i] != sep) return false;
            ++i;
            if (i + 2 > s.size() || s[i] < '0' || s[i] > '9' || s[i + 1] < '0' || s[i + 1] > '9') return false;
            out = (s[i] - '0') * 10 + (s[i + 1] - '0');
            i += 2;
            return out >= lo && out <= hi;
        };
        CivilTime t{year, 1, 1, 0, 0, 0};
        if (!field('-', t.month, 1, 12) || !field('-', t.day, 1, 31) || !field('T', t.hour, 0, 23) ||
            !field(':', t.minute, 0, 59) || !field(':', t.second, 0, 60))
            return bad();
        double fraction = 0;
        if (i < s.size() && s[i] == '.') {
            std::size_t start = i;
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i == start + 1) return bad();
            std::from_chars(s.data() + start, s.data() + i, fraction);
        }
        if (i < s.size() && s[i] == 'Z') ++i;
        if (i != s.size()) return bad();
        double seconds = static_cast<double>(secondsFromCivil(t)) + fraction;
        return PropertyList(PlistDate{seconds});
    }

    std::optional<PropertyList> parseData(std::string_view text) {
        static const auto table = [] {
            std::array<signed char, 256> t{};
            t.fill(-1);
            for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kBase64[k])] = static_cast<signed char>(k);
            return t;
        }();
        PlistData out;
        out.reserve(text.size() / 4 * 3);
        std::uint32_t acc = 0;
        int bits = 0;
        bool padding = false;
        for (char c : text) {
            if (isSpace(c)) continue;
            if (c == '=') {
                padding = true;
                continue;
            }
            int v = table[static_cast<unsigned char>(c)];
            if (v < 0 || padding) return fail("Invalid base64 in <data>");
            acc = (acc << 6) | static_cast<std::uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<std::uint8_t>(acc >> bits));
                acc &= (1u << bits) - 1;
            }
        }
        return PropertyList(std::move(out));
    }

    std::string& error_;
    const PlistLimits& limits_;
    std::size_t values_ = 0;
    std::size_t valueBytes_ = 0;
};

// ------------------------------------------------------------------ writer

// Writes into the caller's bytes (a string for toXml, the byte vector a file is
// written from for serialize), so that the text is made once and never copied.
template <class Bytes>
class XmlWriter {
public:
    XmlWriter(Bytes& out, std::string& error) : out_(out), error_(error) {}

    // The tree must be one XML can carry (see fitsXml).
    bool write(const PropertyList& root) {
        put(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n");
        if (!value(root, 0)) return false;
        put("</plist>\n");
        return true;
    }

private:
    void put(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
    void put(char c) { out_.push_back(static_cast<typename Bytes::value_type>(c)); }
    void putUtf8(char32_t c) {
        std::string bytes;
        appendUtf8(bytes, c);
        put(bytes);
    }

    void indent(std::size_t depth) { out_.insert(out_.end(), depth, '\t'); }

    void escaped(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                putUtf8(decodeUtf8(s, i));
                continue;
            }
            ++i;
            switch (c) {
            case '&': put("&amp;"); break;
            case '<': put("&lt;"); break;
            case '>': put("&gt;"); break;
            case '\r': put("&#13;"); break;  // kept through end-of-line normalisation
            default: put(static_cast<char>(c));  // write() refused what XML cannot carry
            }
        }
    }

    void element(std::size_t depth, const char* tag, std::string_view text, bool escape) {
        indent(depth);
        put('<');
        put(tag);
        put('>');
        if (escape)
            escaped(text);
        else
            put(text);
        put("</");
        put(tag);
        put(">\n");
    }

    bool value(const PropertyList& v, std::size_t depth) {
        if (depth > kMaxWriteDepth) {
            error_ = "Property list nested too deeply to write";
            return false;
        }
        std::size_t d = depth;
        switch (v.type()) {
        case PropertyList::Type::None:
            error_ = "Property list holds an empty value";
            return false;
        case PropertyList::Type::Boolean:
            indent(d);
            put(v.asBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case PropertyList::Type::Integer:
            element(d, "integer",
                    v.isUnsignedInteger() ? std::to_string(v.asUnsigned()) : std::to_string(v.asInteger()), false);
            return true;
        case PropertyList::Type::Real: element(d, "real", formatReal(v.asReal()), false); return true;
        case PropertyList::Type::String: element(d, "string", v.asString(), true); return true;
        case PropertyList::Type::Date: element(d, "date", formatDate(v.asDate().seconds), false); return true;
        case PropertyList::Type::Data: data(v.asData(), d); return true;
        case PropertyList::Type::Array: {
            const PlistArray& a = v.asArray();
            indent(d);
            if (a.empty()) {
                put("<array/>\n");
                return true;
            }
            put("<array>\n");
            for (const PropertyList& item : a)
                if (!value(item, depth + 1)) return false;
            indent(d);
            put("</array>\n");
            return true;
        }
        case PropertyList::Type::Dictionary: {
            const PlistDictionary& dict = v.asDictionary();
            indent(d);
            if (dict.empty()) {
                put("<dict/>\n");
                return true;
            }
            put("<dict>\n");
            for (const auto& [key, item] : dict) {
                element(d + 1, "key", key, true);
                if (!value(item, depth + 1)) return false;
            }
            indent(d);
            put("</dict>\n");
            return true;
        }
        }
        return false;
    }

    void data(const PlistData& bytes, std::size_t depth) {
        indent(depth);
        put("<data>\n");
        // 68 characters a line, like the files of the platform.
        constexpr std::size_t kLine = 68;
        std::size_t col = 0;
        auto encoded = [&](char c) {
            if (col == 0) indent(depth);
            put(c);
            if (++col == kLine) {
                put('\n');
                col = 0;
            }
        };
        std::size_t i = 0;
        for (; i + 3 <= bytes.size(); i += 3) {
            std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            encoded(kBase64[n >> 18]);
            encoded(kBase64[(n >> 12) & 63]);
            encoded(kBase64[(n >> 6) & 63]);
            encoded(kBase64[n & 63]);
        }
        if (std::size_t rest = bytes.size() - i) {
            std::uint32_t n = bytes[i] << 16;
            if (rest == 2) n |= bytes[i + 1] << 8;
            encoded(kBase64[n >> 18]);
            encoded(kBase64[(n >> 12) & 63]);
            encoded(rest == 2 ? kBase64[(n >> 6) & 63] : '=');
            encoded('=');
        }
        if (col != 0) put('\n');
        indent(depth);
        put("</data>\n");
    }

    static std::string formatReal(double d) {
        if (std::isnan(d)) return "nan";
        if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, ec == std::errc() ? p : buf);
    }

    static std::string formatDate(double seconds) {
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
        CivilTime t = civilFromSeconds(static_cast<std::int64_t>(whole));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(t.year), t.month,
                      t.day, t.hour, t.minute, t.second);
        std::string s = buf;
        if (nanos > 0) {
            char frac[16];
            std::snprintf(frac, sizeof frac, ".%09lld", nanos);
            std::string f = frac;
            while (f.back() == '0') f.pop_back();
            s += f;
        }
        s += 'Z';
        return s;
    }

    Bytes& out_;
    std::string& error_;
};

// About as many bytes as the text form of the tree takes, a little more for
// the characters that are escaped, so that the output is allocated once;
// nothing when the tree holds text XML cannot carry (as fitsXml). One walk
// does both: over a large tree every walk is a pass through memory.
std::optional<std::size_t> xmlSizeEstimate(const PropertyList& v, std::size_t depth) {
    constexpr std::size_t kTags = 24;  // "<string></string>\n" and the like
    if (depth > kMaxWriteDepth) return 0;
    switch (v.type()) {
    case PropertyList::Type::String:
        if (!xmlCanCarry(v.asString())) return std::nullopt;
        return depth + kTags + v.asString().size() + v.asString().size() / 8;
    case PropertyList::Type::Data: {
        const std::size_t encoded = (v.asData().size() + 2) / 3 * 4;
        return 2 * (depth + kTags) + encoded + (encoded / 68 + 1) * (depth + 1);
    }
    case PropertyList::Type::Array: {
        std::size_t n = 2 * (depth + kTags);
        for (const PropertyList& item : v.asArray()) {
            const std::optional<std::size_t> itemSize = xmlSizeEstimate(item, depth + 1);
            if (!itemSize) return std::nullopt;
            n += *itemSize;
        }
        return n;
    }
    case PropertyList::Type::Dictionary: {
        std::size_t n = 2 * (depth + kTags);
        for (const auto& [key, item] : v.asDictionary()) {
            if (!xmlCanCarry(key)) return std::nullopt;
            const std::optional<std::size_t> itemSize = xmlSizeEstimate(item, depth + 1);
            if (!itemSize) return std::nullopt;
            n += depth + 1 + kTags + key.size() + key.size() / 8 + *itemSize;
        }
        return n;
    }
    default: return depth + kTags + 32;
    }
}

}  // namespace

std::optional<PropertyList> readXml(std::span<const std::uint8_t> bytes, std::string& error,
                                    const PlistLimits& limits) {
    return XmlReader(error, limits).read(bytes);
}

bool xmlCanCarry(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        // U+FFFE and U+FFFF are no characters of XML either.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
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

template <class Bytes>
bool writeXmlInto(const PropertyList& root, Bytes& out, std::string& error) {
    out.clear();
    const std::optional<std::size_t> size = xmlSizeEstimate(root, 0);
    if (!size) {
        error = "Property list holds a character XML 1.0 cannot carry (a control character); write it in the "
                "binary form";
        return false;
    }
    out.reserve(256 + *size);
    return XmlWriter<Bytes>(out, error).write(root);
}

bool writeXml(const PropertyList& root, std::string& out, std::string& error) { return writeXmlInto(root, out, error); }
bool writeXml(const PropertyList& root, PlistData& out, std::string& error) { return writeXmlInto(root, out, error); }

}  // namespace plist_detail
