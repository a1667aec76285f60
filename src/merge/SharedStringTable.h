#pragma once
// The shared strings of a workbook, read in one pass over their XML
// (XmlStream) into one block of text: no tree is kept, and a cell's string is
// found by its index.
//
// The strings ("si") are found as the workbook's element search finds them
// (xmlReader::objectsFromElement) from the document element, and in each the
// runs ("t"): its direct "t" children, else those below its other children,
// such as the "t" of each rich-text run ("r"). A string's text is the texts of
// its runs joined, each run's text being everything inside it; a string
// without a run has no text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SharedStringTable {
public:
    SharedStringTable() = default;
    // Reads the part; a part that is not well formed gives an empty table and
    // `error` says why.
    static SharedStringTable read(std::string_view xml, std::string* error = nullptr);

    std::size_t size() const { return _entries.size(); }
    // String K's text; nothing when K is out of range or the string has no run.
    std::optional<std::string_view> text(std::uint64_t index) const;
    // The memory the table holds.
    std::uint64_t heldBytes() const { return _texts.capacity() + _entries.capacity() * sizeof(Entry); }

    struct Entry {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
        bool hasText = false;
    };

private:
    std::string _texts;
    std::vector<Entry> _entries;
};
