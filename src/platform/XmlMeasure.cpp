/*
 * One forward scan estimates a DOM's size without building it: each pass of the loop takes the
 * text up to the next '<', then jumps past the markup that starts there. Nothing is allocated and
 * nothing is rejected, so broken XML still gets a measure. An unclosed construct simply runs to
 * the end of the bytes, which ends the scan.
 */
#include "platform/XmlMeasure.h"

#include <algorithm>

XmlShape measureXml(std::string_view bytes) {
    constexpr std::uint64_t kNodeBytes = 64;       // pugixml's element and text node
    constexpr std::uint64_t kAttributeBytes = 40;  // pugixml's attribute record
    std::uint64_t nodes = 0, attributes = 0;
    std::size_t depth = 0, deepest = 0;
    const std::size_t n = bytes.size();
    auto skipPast = [&](std::size_t from, std::string_view end) {
        std::size_t at = bytes.find(end, from);
        return at == std::string_view::npos ? n : at + end.size();
    };
    std::size_t i = 0;
    while (i < n) {
        std::size_t open = bytes.find('<', i);
        if (open == std::string_view::npos) open = n;
        // Text between tags becomes a node unless it is only white space.
        for (std::size_t k = i; k < open; ++k) {
            const char c = bytes[k];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                ++nodes;
                break;
            }
        }
        if (open >= n) break;
        std::string_view rest = bytes.substr(open);
        if (rest.starts_with("<!--")) {
            i = skipPast(open + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            ++nodes;
            i = skipPast(open + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(open + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = skipPast(open + 2, ">");
        } else if (rest.starts_with("</")) {
            // A stray end tag at depth 0 must not wrap the unsigned counter round to a huge value.
            if (depth > 0) --depth;
            i = skipPast(open + 2, ">");
        } else {
            // A start tag: its attributes up to the '>' outside quotes.
            ++nodes;
            std::size_t k = open + 1;
            char quote = 0;
            for (; k < n; ++k) {
                const char c = bytes[k];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    // Counts the equals sign, not the name; one inside quotes is part of a value,
                    // so <a b="x=y"> has one attribute.
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
            }
            // A self-closing tag has no end tag to lower the depth again, so it must not raise it.
            // <a><b/></a> measures a depth of 1, <a><b></b></a> a depth of 2.
            if (k >= n || bytes[k - 1] != '/') deepest = std::max(deepest, ++depth);
            i = k + 1;
        }
    }
    return {n + nodes * kNodeBytes + attributes * kAttributeBytes, nodes, deepest};
}
