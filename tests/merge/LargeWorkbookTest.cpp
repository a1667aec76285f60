// A column of 100,000 rows, read by us and by an independent reader (xlsx2csv).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "XlsxFixture.h"
#include "merge/WorkbookReader.h"

namespace {

// Shared strings in column A, plain numbers in column B, a styled number in C.
WorkbookFixture largeWorkbook(int rows) {
    WorkbookFixture fixture;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><sheetData>";
    for (int r = 1; r <= rows; ++r) {
        std::string n = std::to_string(r);
        // Row 12 points at shared string 12 and holds 36.2 in column B; row 1001 points at string
        // 1 again, so the same thousand texts serve the whole column.
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 1000) + "</v></c><c r=\"B" +
               n + "\"><v>" + std::to_string(r * 3) + "." + std::to_string(r % 10) + "</v></c></row>";
    }
    xml += "</sheetData></worksheet>";
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", xml});
    // The position in this list is the index a cell names, so the list must cover 0 to 999, the
    // range of r % 1000.
    for (int i = 0; i < 1000; ++i) fixture.sharedStrings.push_back("<t>Item " + std::to_string(i) + "</t>");
    return fixture;
}

// Splits at every comma and knows nothing of quoting, which is enough here because neither "Item
// 7" nor 21.7 contains a comma. An empty last field would be dropped and the row would come out
// shorter.
std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream fieldsIn(line);
        std::string field;
        while (std::getline(fieldsIn, field, ',')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace

TEST(LargeWorkbook, ColumnsMatchAnIndependentReader) {
    constexpr int kRows = 100000;
    TemporaryFolder folder;
    std::filesystem::path book = folder.path / "Large.xlsx";
    ASSERT_TRUE(writeZip(book, largeWorkbook(kRows).entries()));
    std::filesystem::path csv = folder.path / "Large.csv";
    // The single quotes keep a folder name with spaces as one argument to the shell. The tool must
    // be on the path: its own messages are discarded, and an exit status other than 0 ends the
    // test.
    std::string command = "xlsx2csv -s 1 '" + book.string() + "' '" + csv.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto expected = readCsv(csv);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRows));

    WorkbookReader reader(unpackWorkbook(book), "en_US");
    auto sheet = reader.sheetNamed("Data");
    ASSERT_TRUE(sheet);
    auto a = reader.values(*sheet, "A");
    auto b = reader.values(*sheet, "B");
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kRows));
    ASSERT_EQ(b.size(), static_cast<std::size_t>(kRows));
    std::size_t mismatches = 0;
    for (int r = 0; r < kRows; ++r) {
        // Stops before the comparison indexes a field the row lacks.
        ASSERT_EQ(expected[r].size(), 2u) << "row " << r + 1;
        if (a[r] != expected[r][0] || b[r] != expected[r][1]) {
            // At most five differing rows are printed, while the count goes on for the rest.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "row " << r + 1 << ": " << a[r] << "," << b[r] << " against " << expected[r][0] << ","
                              << expected[r][1];
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}
