// The XML form of property lists, read with pugixml (which expands no external
// or custom entities). The writer is in XmlPropertyListWriter.cpp.

#include "platform/PropertyListFormats.h"
#include "platform/StringValues.h"
#include "platform/MemoryBudget.h"
#include "platform/XmlMeasure.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cstring>

namespace plist_detail {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text, and is empty when the text holds nothing but white
// space; the number parsers test for that.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// ------------------------------------------------------------------ reader

class XmlReader {
public:
    // Both arguments are kept by reference and must outlive the reader. One reader serves one
    // text, because its counters add up over the whole walk and are never reset.
    XmlReader(std::string& error, const PlistLimits& limits) : error_(error), limits_(limits) {}

    std::optional<PropertyList> read(std::span<const std::uint8_t> bytes) {
        // The parsed text and the tree made of it, before either is made.
        const XmlShape shape = measureXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The measured depth includes the <plist> wrapper, while parseValue counts from 0 at the
        // top value, hence the one extra level. With a maxDepth of 10, a text nested twelve deep
        // is refused here, before pugixml sees it.
        if (shape.depth > limits_.maxDepth + 1) return fail("Property list nested too deeply");
        // The DOM and the PropertyList built from it are alive together until read returns, so
        // their costs are added.
        const std::uint64_t memory = shape.parseMemory + shape.nodes * kPlistValueMemory;
        if (!withinReaderMemoryBudget(memory)) return fail(readerMemoryRefusal("The property list", memory));
        pugi::xml_document doc;
        // Whitespace-only text is kept when it is an element's only content, so
        // that <string> </string> keeps its blank.
        unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
        // The encoding is fixed rather than detected, which matches the byte scan made above.
        // load_buffer works on its own copy, so the caller's bytes stay unchanged.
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
    // Passes over text and other nodes between elements, such as the indentation of a file. A null
    // node, which tests false, means there is none.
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

    // The first message wins: an error already in the string is not overwritten. The empty
    // optional lets callers report and return in one statement.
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

    // The two totals cover the whole document, not one container. Containers and keys count as
    // values too: a dict with one key and one string makes three. The bytes are those of the text
    // as written, so <data> is charged for its base64 characters and white space.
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

    // Recurses once per container level, with depth 0 for the top value; the check bounds the
    // stack used. An empty result anywhere below is passed straight up, so no partly built list
    // gets out.
    std::optional<PropertyList> parseValue(pugi::xml_node n, std::size_t depth) {
        if (depth > limits_.maxDepth) return fail("Property list nested too deeply");
        const std::string_view name = n.name();
        std::string text;
        if (name == "dict") {
            if (!countValue(0)) return std::nullopt;
            PlistDictionary dict;
            // Keys and values alternate, so six child elements mean three entries.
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
                // validUtf8 may move the string out, so key must not be read after this call.
                dict.set(validUtf8(key), std::move(*value));
                // Steps onto the value, so that the loop's nextElement lands on the next key.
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
        // The remaining types are plain text, so they share the extraction and the counting; the
        // name is looked at only afterwards.
        if (!elementText(n, text)) return std::nullopt;
        if (!countValue(text.size())) return std::nullopt;
        if (name == "string") return PropertyList(validUtf8(text));
        if (name == "integer") return parseInteger(text);
        if (name == "real") return parseReal(text);
        if (name == "date") return parseDate(text);
        if (name == "data") return parseData(text);
        return fail("Unknown element <" + std::string(name) + "> in property list");
    }

    // Pure ASCII, the usual case, is moved out without a copy, which leaves the argument
    // unspecified. Otherwise the text is decoded and encoded again one character at a time, with
    // decodeUtf8 advancing the index.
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
        // The sign is taken off by hand because from_chars accepts no minus for an unsigned type.
        // A second sign, as in "--5", therefore fails below.
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        int base = 10;
        // Needs at least one character after the prefix: "0x1F" gives 31, while a bare "0x" stays
        // decimal, stops at the 'x' and is refused.
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        std::uint64_t magnitude = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size())
            return fail("Invalid <integer> '" + std::string(text) + "'");
        // Handed over unsigned, so values up to 2^64 − 1 keep their magnitude.
        if (!negative) return PropertyList(magnitude);
        // The negative range reaches one further than the positive: a magnitude of 2^63 is still
        // allowed.
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1)
            return fail("<integer> out of range '" + std::string(text) + "'");
        // Negating in unsigned arithmetic avoids signed overflow at −2^63. A magnitude of 5 wraps
        // to 2^64 − 5, which converts to −5.
        return PropertyList(static_cast<std::int64_t>(0 - magnitude));
    }

    std::optional<PropertyList> parseReal(std::string_view text) {
        std::string_view s = trim(text);
        // from_chars takes a leading minus but no plus.
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        double d = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // An out-of-range number such as "1e999" is well formed and from_chars still reports where
        // it ends, so it passes here and is converted again below.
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
        // At most nine digits, so the conversion below cannot overflow and its result needs no
        // check.
        if (yearDigits < 4 || yearDigits > 9) return bad();
        std::int64_t year = 0;
        std::from_chars(s.data() + yearStart, s.data() + i, year);
        if (negative) year = -year;
        // Reads one separator and exactly two digits at i, then moves i past them. For "-07" with
        // the separator '-' it stores 7. False means a wrong shape or a value outside lo to hi.
        auto field = [&](char sep, int& out, int lo, int hi) {
            if (i >= s.size() || s[i] != sep) return false;
            ++i;
            if (i + 2 > s.size() || s[i] < '0' || s[i] > '9' || s[i + 1] < '0' || s[i + 1] > '9') return false;
            out = (s[i] - '0') * 10 + (s[i + 1] - '0');
            i += 2;
            return out >= lo && out <= hi;
        };
        CivilTime t{year, 1, 1, 0, 0, 0};
        // The calls must stay in this order: each starts where the one before left i, and || stops
        // at the first failure. A second of 60 admits a leap second.
        if (!field('-', t.month, 1, 12) || !field('-', t.day, 1, 31) || !field('T', t.hour, 0, 23) ||
            !field(':', t.minute, 0, 59) || !field(':', t.second, 0, 60))
            return bad();
        double fraction = 0;
        if (i < s.size() && s[i] == '.') {
            std::size_t start = i;
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i == start + 1) return bad();
            // Converts from the dot on, so ".25" gives 0.25; the check above has made sure that a
            // digit follows it.
            std::from_chars(s.data() + start, s.data() + i, fraction);
        }
        // The Z may be missing; the time is then computed in the same way.
        if (i < s.size() && s[i] == 'Z') ++i;
        if (i != s.size()) return bad();
        double seconds = static_cast<double>(secondsFromCivil(t)) + fraction;
        return PropertyList(PlistDate{seconds});
    }

    std::optional<PropertyList> parseData(std::string_view text) {
        // Built once, on first use: maps a character to its 6-bit value, or to −1 when it is no
        // base64 digit.
        static const auto table = [] {
            std::array<signed char, 256> t{};
            t.fill(-1);
            for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kBase64Digits[k])] = static_cast<signed char>(k);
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
            // Once a '=' has been seen, just white space and further '=' may follow.
            if (v < 0 || padding) return fail("Invalid base64 in <data>");
            acc = (acc << 6) | static_cast<std::uint32_t>(v);
            bits += 6;
            // Four digits make three bytes: the second digit brings 12 bits, giving a byte and
            // leaving 4; the third leaves 2, the fourth none. Masking off the written bits keeps
            // the accumulator small however long the data is.
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<std::uint8_t>(acc >> bits));
                acc &= (1u << bits) - 1;
            }
        }
        // Bits short of a full byte are dropped: two digits give one byte and 4 unused bits.
        return PropertyList(std::move(out));
    }

    std::string& error_;
    const PlistLimits& limits_;
    std::size_t values_ = 0;
    std::size_t valueBytes_ = 0;
};

}  // namespace

// Makes a fresh reader for each call, so the limits apply to each text separately. Pass an empty
// error string, or the reason for a failure is not recorded.
std::optional<PropertyList> readXml(std::span<const std::uint8_t> bytes, std::string& error,
                                    const PlistLimits& limits) {
    return XmlReader(error, limits).read(bytes);
}

}  // namespace plist_detail
