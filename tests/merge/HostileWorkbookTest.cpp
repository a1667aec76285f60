// Workbooks made to harm the reader: each gives a clear message and no crash,
// with the process's peak memory far below what the file claims. The same
// tests also run under `ulimit -v 1000000` (tests/CMakeLists.txt), where memory
// reserved on an archive's word would end the program.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "XlsxFixture.h"
#include "merge/WorkbookReader.h"
#include "merge/xmlReader.h"
#include "support/PeakMemory.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Makes every entry of a zip file claim `size` bytes, packed and unpacked, in
// its central directory record and in its local header (where that holds the
// sizes rather than leaving them to a zip64 field).
void claimSizes(const std::filesystem::path& path, std::uint32_t size) {
    std::string bytes = readAll(path);
    for (std::size_t at = 0; (at = bytes.find("PK", at)) != std::string::npos && at + 30 <= bytes.size(); at += 2) {
        if (bytes.compare(at, 4, "PK\x01\x02") == 0) {
            put32(bytes, at + 20, size);
            put32(bytes, at + 24, size);
        } else if (bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 18, 4, "\xFF\xFF\xFF\xFF") != 0) {
            put32(bytes, at + 18, size);
            put32(bytes, at + 22, size);
        }
    }
    writeAll(path, bytes);
}

// The whole-workbook readers the merge data and the panel use; the first
// message either gave, empty when the workbook read.
std::string readWorkbook(const std::filesystem::path& path) {
    std::string unpackError;
    auto package = unpackWorkbook(path, &unpackError);
    std::string error;
    auto column = readWorkbookColumn(path, "Data", "A", "en_US", &error);
    if (!unpackError.empty()) return unpackError;
    return column ? std::string() : error;
}

TEST(HostileWorkbook, EachGivesAClearMessageWithoutTakingTheMemory) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
        std::string expected;  // in the message; empty: the workbook reads, with no message
        std::uint64_t peak = 160u << 20;
    };
    const Case cases[] = {
        {"a sheet nesting 100,000 elements (700 KB inflated)",
         [&] {
             std::string deep;
             for (int i = 0; i < 100000; ++i) deep += "<a>";
             for (int i = 0; i < 100000; ++i) deep += "</a>";
             WorkbookFixture fixture;
             fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", "<worksheet>" + deep + "</worksheet>"});
             auto path = folder.path / "Deep.xlsx";
             writeZip(path, fixture.entries());
             return path;
         },
         "levels deep"},
        {"3,000 tiny entries whose headers claim 512 MB each",
         [&] {
             std::vector<ZipEntry> entries;
             for (int i = 0; i < 3000; ++i) entries.push_back({"xl/media/part" + std::to_string(i) + ".xml", "<a/>"});
             auto path = folder.path / "Lying.xlsx";
             writeZip(path, entries);
             claimSizes(path, 512u << 20);
             return path;
         },
         "damaged"},
        {"two entries of one name",
         [&] {
             auto entries = WorkbookFixture{}.entries();
             entries.push_back({"xl/workbook.xml", "<workbook><sheets><sheet name=\"Other\"/></sheets></workbook>"});
             auto path = folder.path / "Twice.xlsx";
             writeZip(path, entries);
             return path;
         },
         "two entries named \"xl/workbook.xml\""},
        {"a sheet of ten million elements reads without a tree",
         [&] {
             // 40 MB of empty elements, stored: within the entry cap, and
             // ten million nodes, were the sheet parsed into a tree.
             std::string many;
             many.reserve(40u << 20);
             for (int i = 0; i < (10 << 20); ++i) many += "<c/>";
             WorkbookFixture fixture;
             fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", ""});
             auto entries = fixture.entries();
             for (ZipEntry& entry : entries) {
                 if (entry.name == "xl/worksheets/sheet1.xml") entry = {entry.name, "<worksheet>" + many + "</worksheet>", true};
             }
             auto path = folder.path / "Wide.xlsx";
             writeZip(path, entries);
             return path;
         },
         ""},
        {"a column whose shared strings would pass the memory budget",
         [&] {
             // 10,000 cells naming one 64 KB string: a 300 KB sheet whose
             // texts would take 650 MB.
             std::vector<std::vector<Cell>> rows(10000);
             for (std::size_t r = 0; r < rows.size(); ++r) rows[r].push_back({"A" + std::to_string(r + 1), "s", "", "0", ""});
             WorkbookFixture fixture;
             fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", worksheetXml(rows)});
             fixture.sharedStrings = {"<t>" + std::string(64u << 10, 'x') + "</t>"};
             auto path = folder.path / "Echo.xlsx";
             writeZip(path, fixture.entries());
             return path;
         },
         "would need", (512u + 100u) << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = c.make();
        std::string message;
        const auto growth = peakResidentGrowth([&] { message = readWorkbook(path); });
        if (c.expected.empty()) EXPECT_EQ(message, "");
        else EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // The stored 40 MB sheet is unpacked whole; the texts of a column are
        // refused once they reach the budget.
        if (growth) {
            EXPECT_LT(*growth, c.peak);
        }
    }
}

TEST(HostileWorkbook, TheElementSearchWalksAnyDepthWithoutRecursing) {
    // Parsed directly, past the reader's own depth bound: the search keeps a
    // stack of its own and still finds the innermost elements in order.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += "<v>1</v><v>2</v>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(deep.data(), deep.size()));
    auto found = xmlReader::objectsFromElement(document.document_element(), "v");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].child_value(), "1");
    EXPECT_STREQ(found[1].child_value(), "2");
    EXPECT_EQ(xmlReader::stringValue(document.document_element()), "12");
}

}  // namespace
