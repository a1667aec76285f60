#pragma once
// What an XML text would make of a DOM parser (pugixml), found by one pass over
// its bytes before it is parsed, so that readers of outside XML (workbook
// parts, property lists) can refuse a text before it takes the memory or
// nests deeper than their walks allow.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct XmlShape {
    // An upper bound of the memory a parse holds: the copy the parser keeps, a
    // node for each element and for each run of text that is not only white
    // space, an attribute record for each attribute (the sizes of the parser's
    // records on a 64-bit system). A worksheet parses into about six and a
    // half times its size.
    std::uint64_t parseMemory = 0;
    // Elements and text runs: the nodes of the parsed tree.
    std::uint64_t nodes = 0;
    // The deepest nesting of elements.
    std::size_t depth = 0;
};

XmlShape measureXml(std::string_view bytes);
