/*
 * Parses a bracketed GS1 string into two parallel lists, identifiers and data, and joins them
 * again without brackets for encoding. initWithString clears the error reason and then runs
 * isValid, which both fills the lists and checks them. It returns nothing, so the error reason is
 * the only sign of failure. getDataString builds on elements() and joinElements and repeats none
 * of the checks.
 */
#include "symbologies2d/GS1Datamatrix.h"

#include "barcodeengine/AppIdentifier.h"

#include <glib.h>

#include <algorithm>

#include <string>

namespace {

constexpr char kGroupSeparator = 29;

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        // Empty parts are kept, so n separators always give n + 1 parts. isValid compares bracket
        // counts this way and skips the empty part before the first "(".
        const std::size_t found = text.find(at, start);
        if (found == std::string_view::npos) break;
        parts.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// An AI is two to four digits; anything else cannot be encoded as GS1 data.
bool isWellFormedIdentifier(std::string_view ai) {
    if (ai.size() < 2 || ai.size() > 4) return false;
    for (char c : ai)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

void GS1Datamatrix::initWithString(std::string_view bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    // Invalid UTF-8 is treated as empty and so gets the empty-data message. The check also lets
    // utf16Length rely on well-formed sequences.
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) bytes = {};
    _errorReason.reset();
    isValid(bytes);
}

void GS1Datamatrix::isValid(std::string_view text) {
    if (text.empty()) {
        setErrorReason("Empty barcode data");
        return;
    }
    if (text.front() != '(') {
        setErrorReason("Incorrect Data, Application Identifier in round brackets required.");
        return;
    }
    const std::vector<std::string_view> open = split(text, '(');
    const std::vector<std::string_view> close = split(text, ')');
    if (open.size() <= 1 || open.size() != close.size()) {
        setErrorReason("Incorrect Data");
        return;
    }

    _aiIdents.clear();
    _aiData.clear();
    for (std::size_t i = 1; i < open.size(); ++i) {
        // An empty part comes from "((" or from a "(" at the very end.
        if (open[i].empty()) {
            setErrorReason("Incorrect Data, no close bracket");
            return;
        }
        const std::vector<std::string_view> pieces = split(open[i], ')');
        // More than one ")" in an element would drop the text between them.
        if (pieces.size() > 2) {
            setErrorReason("Incorrect Data");
            return;
        }
        // An element without ")" would give the same text for both lists. As the bracket counts
        // match, another element must then hold two or more, and the parse ends with an error:
        // "(01(02))" fails at "02))".
        _aiIdents.emplace_back(pieces.front());
        _aiData.emplace_back(pieces.back());
    }

    for (std::size_t i = 0; i < _aiIdents.size(); ++i) {
        const std::string& ai = _aiIdents[i];
        // Runs before the skip below: a malformed AI later in the string
        // replaces an earlier range message.
        if (!isWellFormedIdentifier(ai)) {
            setErrorReason("Application Identifier '" + ai + "' not valid");
            return;
        }
        // After a range error, later elements are checked only for a well-formed AI, so the first
        // range message is not replaced by another length message. A wrong fixed length returns at
        // once.
        if (_errorReason) continue;
        const std::int64_t dataLength = utf16Length(_aiData[i]);
        // findAiLength gives −1 without a fixed length, and findAiRange gives 0, 0 without a
        // range. An AI with neither passes with data of any length.
        if (const std::int64_t length = findAiLength(ai); length >= 1) {
            if (dataLength != length) {
                setErrorReason("Data length for AI '" + ai + "' should be " + std::to_string(length));
                return;
            }
        } else if (const auto [min, max] = findAiRange(ai); min != 0 && max != 0) {
            if (dataLength < min || dataLength > max)
                setErrorReason("Data length for AI '" + ai + "' should be from " + std::to_string(min) + " to " +
                               std::to_string(max));
        }
    }
}

std::string GS1Datamatrix::joinElements(const std::vector<GS1Element>& elements, char separator) {
    std::string out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += elements[i].identifier;
        out += elements[i].data;
        // A separator goes only between elements, never after the last one.
        if (i + 1 < elements.size() && AppIdentifier::needsSeparatorAfter(elements[i].identifier)) out += separator;
    }
    return out;
}

std::vector<GS1Element> GS1Datamatrix::elements() const {
    std::vector<GS1Element> list;
    const std::size_t n = std::min(_aiIdents.size(), _aiData.size());
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) list.push_back({_aiIdents[i], _aiData[i]});
    return list;
}

std::string GS1Datamatrix::getDataString() const {
    // appendNSString puts its second argument first, so the leading byte comes before the joined
    // elements.
    return appendNSString(joinElements(elements(), kGroupSeparator), std::string(1, static_cast<char>(leadingByte())));
}

std::string GS1Datamatrix::appendNSString(std::string_view text, std::string_view bytes) {
    std::string out(bytes);
    out += text;
    return out;
}

std::int64_t GS1Datamatrix::findAiLength(std::string_view ai) { return AppIdentifier::fixedLength(ai).value_or(-1); }

std::pair<std::int64_t, std::int64_t> GS1Datamatrix::findAiRange(std::string_view ai) {
    return AppIdentifier::variableRange(ai).value_or(std::pair<std::int64_t, std::int64_t>{0, 0});
}

std::int64_t GS1Datamatrix::utf16Length(std::string_view text) {
    std::int64_t units = 0;
    // Counts lead bytes only: C3 A9 is one unit, and the four bytes F0 9F 98 80 are two.
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}
