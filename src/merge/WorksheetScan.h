#pragma once
// One pass over a worksheet's XML (XmlStream) that keeps only what a read asks
// for: the column names of the sheet, or the texts of one column, or nothing
// (whether the sheet reads at all). No tree is built, so a sheet of a hundred
// thousand rows costs its text and the texts asked for.
//
// Rows, cells and values are found as the workbook's element search finds
// them (xmlReader::objectsFromElement): below an element, its children of that
// name when it has any, else the searches of its child elements in turn. The
// rows are searched from the document element, the cells ("c") from each row,
// the value ("v", the first found) from each cell; names compare without
// their namespace prefix, and so do the attributes read: the cell's reference
// "r", type "t" and style "s" (the first of each name counts). A value is the
// text of its element and everything inside it. A sheet that is not well
// formed gives nothing at all: its error says why.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct WorksheetScan {
    // Whether the sheet read to its end (false: not well formed, or over the
    // memory allowed; `texts` then empty).
    bool ok = false;
    bool overMemory = false;  // the texts would have taken more than allowed
    std::uint64_t heldBytes = 0;  // what the texts held when the walk ended
    std::string error;
    std::vector<std::string> texts;

    // The cell text of a value, its type and its style, as written.
    using CellFormatter = std::function<std::string(std::string_view value, std::string_view type, std::string_view style)>;

    // Whether the sheet is well formed.
    static WorksheetScan check(std::string_view xml);
    // The letters of the cell references of the first row that has cells, each once.
    static WorksheetScan columns(std::string_view xml);
    // The texts `format` makes of each cell of the column (its reference's
    // letters equal `column`) that has a value, in document order. The texts
    // may hold at most `memoryAllowed` bytes (with their string records).
    static WorksheetScan values(std::string_view xml, std::string_view column, const CellFormatter& format,
                                std::uint64_t memoryAllowed = std::numeric_limits<std::uint64_t>::max());
};
