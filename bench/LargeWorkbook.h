// The 100,000-row sheet the workbook benches read: shared strings in A,
// dates in B, numbers in C.
#pragma once

#include "../tests/merge/XlsxFixture.h"

#include <string>

// Fills a workbook fixture with generated sheet XML and the tables its cells refer to, so loop and
// tables must change together. Column A holds indexes, not text: r % 1000 stays within the 1,000
// shared strings, and row 1000 wraps to "Item 0".
inline void addLargeDataSheet(WorkbookFixture& fixture) {
    constexpr int kRows = 100000;
    std::string xml = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 1000) + "</v></c><c r=\"B" +
               n + "\" s=\"1\"><v>" + std::to_string(40000 + r % 5000) + "</v></c><c r=\"C" + n + "\"><v>" +
               std::to_string(r) + ".25</v></c></row>";
    }
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", xml + "</sheetData></worksheet>"});
    for (int i = 0; i < 1000; ++i) fixture.sharedStrings.push_back("<t>Item " + std::to_string(i) + "</t>");
    fixture.numFmts = {{164, "m/d/yyyy"}};
    // Cells in B carry s="1", which picks entry 1 here, format 164, so their numbers read as
    // dates.
    fixture.cellXfs = {0, 164};
}
