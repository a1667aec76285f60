/*
 * Parses a strings table in one forward pass over the text, with a single cursor shared by all the
 * reading steps. The main loop takes one entry at a time: a key, then either ';' or '=' with a
 * value and ';', skipping blanks and comments between the parts. A step that fails leaves its
 * message in the parser and returns false, and the loop turns that into an error with the line the
 * cursor had reached. The first error ends the parse, and the entries read so far are dropped.
 */
#include "platform/StringsTable.h"

#include "platform/Utf8.h"

#include <cctype>

namespace {

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : _s(text) {
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _i = 3;
    }

    std::optional<StringsTable> run(std::string* error) {
        StringsTable table;
        for (;;) {
            if (!skipSpaceAndComments()) return fail(error);
            if (_i >= _s.size()) return table;
            // Fresh strings for each entry, because readString appends to its argument when the
            // text is quoted.
            std::string key, value;
            if (!readString(key)) return fail(error);
            if (!skipSpaceAndComments()) return fail(error);
            if (peek() == ';') {
                ++_i;
                table.insert_or_assign(key, key);
                continue;
            }
            if (peek() != '=') return fail(error, "expected '=' or ';'");
            ++_i;
            if (!skipSpaceAndComments() || !readString(value)) return fail(error);
            if (!skipSpaceAndComments()) return fail(error);
            if (peek() != ';') return fail(error, "expected ';'");
            ++_i;
            table.insert_or_assign(std::move(key), std::move(value));
        }
    }

private:
    std::string_view _s;
    // Never passes _s.size(): substr(_i, ...) would throw beyond it.
    size_t _i = 0;
    std::string _message;

    // Bytes come back as 0 to 255 and the end as -1, so a UTF-8 byte cannot be mistaken for the
    // end of the text.
    int peek() const { return _i < _s.size() ? static_cast<unsigned char>(_s[_i]) : -1; }

    // A message given here replaces the one a reading step stored. The line number is one more
    // than the newlines before the cursor.
    std::optional<StringsTable> fail(std::string* error, const char* message = nullptr) {
        if (message) _message = message;
        if (_message.empty()) _message = "malformed input";
        if (error) {
            size_t line = 1;
            for (size_t k = 0; k < _i && k < _s.size(); ++k) line += _s[k] == '\n';
            *error = "line " + std::to_string(line) + ": " + _message;
        }
        return std::nullopt;
    }

    bool skipSpaceAndComments() {
        for (;;) {
            while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) ++_i;
            if (_s.substr(_i, 2) == "//") {
                while (_i < _s.size() && _s[_i] != '\n') ++_i;
            } else if (_s.substr(_i, 2) == "/*") {
                size_t end = _s.find("*/", _i + 2);
                if (end == std::string_view::npos) {
                    _message = "unterminated comment";
                    return false;
                }
                _i = end + 2;
            } else {
                return true;
            }
        }
    }

    // '/' counts as a bare character, so "a//b" without quotes is one string; a comment is
    // recognised only where a new part may begin.
    static bool isBareChar(int c) {
        return c >= 0 && (std::isalnum(c) || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' ||
                          c == '-');
    }

    // Moves the cursor only when all four digits are valid.
    bool readHex4(char32_t& unit) {
        if (_i + 4 > _s.size()) return false;
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            int c = static_cast<unsigned char>(_s[_i + k]);
            if (!std::isxdigit(c)) return false;
            unit = unit * 16 + static_cast<char32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
        }
        _i += 4;
        return true;
    }

    bool readString(std::string& out) {
        if (peek() != '"') {
            size_t start = _i;
            while (isBareChar(peek())) ++_i;
            if (_i == start) {
                _message = _i >= _s.size() ? "unexpected end of input" : "expected a string";
                return false;
            }
            out.assign(_s.substr(start, _i - start));
            return true;
        }
        ++_i;
        while (_i < _s.size()) {
            char c = _s[_i++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as an
            // unterminated string.
            if (_i >= _s.size()) break;
            char e = _s[_i++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '0': out += '\0'; break;
            case 'u':
            case 'U': {
                char32_t unit;
                if (!readHex4(unit)) {
                    _message = "bad \\u escape";
                    return false;
                }
                if (unit >= 0xD800 && unit < 0xDC00) {
                    char32_t low;
                    if (_s.substr(_i, 2) == "\\u" || _s.substr(_i, 2) == "\\U") {
                        _i += 2;
                        if (!readHex4(low) || low < 0xDC00 || low >= 0xE000) {
                            _message = "bad surrogate pair";
                            return false;
                        }
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        unit = 0xFFFD;
                    }
                } else if (unit >= 0xDC00 && unit < 0xE000) {
                    // A low unit without a high one before it cannot be encoded in UTF-8, so it
                    // becomes U+FFFD.
                    unit = 0xFFFD;
                }
                appendUtf8(out, unit);
                break;
            }
            default: out += e; break;  // \" \\ \' and anything else stand for themselves
            }
        }
        _message = "unterminated string";
        return false;
    }
};

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view text, std::string* error) {
    return StringsParser(text).run(error);
}
