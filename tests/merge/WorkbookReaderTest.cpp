/*
 * Zips small workbooks built in memory, reads them back and checks the text of their columns and
 * the reasons given on failure. A fixture becomes a file, unpackWorkbook turns the file into a
 * package, and a WorkbookReader over that package lists the sheets, their columns and the values
 * of one column. readWorkbookColumn goes from path to values in one call and returns nullopt when
 * it fails. The last tests call the format rules, the table of built-in formats and the XML search
 * directly, without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "XlsxFixture.h"
#include "merge/CellRules.h"
#include "merge/NumberingFormat.h"
#include "merge/WorkbookReader.h"

namespace {

// Writes a workbook and unpacks it again.
std::shared_ptr<const WorkbookPackage> roundTrip(const WorkbookFixture& fixture, const TemporaryFolder& folder) {
    std::filesystem::path path = folder.path / "Book.xlsx";
    EXPECT_TRUE(writeZip(path, fixture.entries()));
    std::string error;
    auto package = unpackWorkbook(path, &error);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failure the test goes on with a null package, which the reader takes as a
    // workbook without sheets.
    EXPECT_TRUE(package) << error;
    return package;
}

// The name "Sheet1" is part of the contract: tests that call readWorkbookColumn on such a workbook
// pass it literally.
WorkbookFixture oneSheet(const std::vector<std::vector<Cell>>& rows) {
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Sheet1", 1, "worksheets/sheet1.xml", worksheetXml(rows)});
    return fixture;
}

}  // namespace

TEST(WorkbookReader, ColumnACollectsOnlyItsOwnCells) {
    std::vector<std::vector<Cell>> rows;
    for (int r = 1; r <= 3; ++r) {
        std::vector<Cell> row;
        for (int c = 0; c < 60; ++c) {
            // Two-letter names start at 26: c = 26 gives 26 / 26 - 1 = 0 and 26 % 26 = 0, so "AA";
            // c = 52 gives "BA" and the last, c = 59, "BH". The formula holds up to "ZZ" only.
            std::string letters = c < 26 ? std::string(1, char('A' + c)) : std::string(1, char('A' + c / 26 - 1)) + char('A' + c % 26);
            row.push_back({letters + std::to_string(r), "", "", nullptr, ""});
        }
        rows.push_back(row);
    }
    // Values: column letters and row number, so a stray cell shows itself.
    std::vector<std::string> texts;
    for (auto& row : rows) {
        for (Cell& cell : row) texts.push_back(cell.ref);
    }
    // The cells hold bare pointers into texts, so they are set in a second pass, once texts has
    // its final size. Taken while it still grew, they would dangle after a reallocation. For the
    // same reason texts has to outlive the writing of the workbook.
    std::size_t k = 0;
    for (auto& row : rows) {
        for (Cell& cell : row) cell.value = texts[k++].c_str();
    }
    TemporaryFolder folder;
    WorkbookReader reader(roundTrip(oneSheet(rows), folder), "en_US");
    auto sheets = reader.sheets();
    ASSERT_EQ(sheets.size(), 1u);
    auto columns = reader.columns(sheets[0]);
    ASSERT_EQ(columns.size(), 60u);
    EXPECT_EQ(columns[0], "A");
    EXPECT_EQ(columns[26], "AA");
    EXPECT_EQ(columns[52], "BA");
    // "AA1" and "BA1" also contain an A, so a match on part of the reference would bring strays
    // into this list.
    EXPECT_EQ(reader.values(sheets[0], "A"), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(reader.values(sheets[0], "BA"), (std::vector<std::string>{"BA1", "BA2", "BA3"}));
    // A column that the sheet does not have gives an empty list.
    EXPECT_TRUE(reader.values(sheets[0], "ZZ").empty());
}

TEST(WorkbookReader, CellKindsAndRecords) {
    WorkbookFixture fixture = oneSheet({
        {},                                                        // a first row without cells
        {{"A2", "s", "", "0", ""}, {"B2", "", "", "7", ""}},       // header row: a record like any other
        {{"B3", "", "", "8", ""}},                                 // no value in column A: no record
        {{"A4", "", "", "", ""}},                                  // an empty value element: an empty record
        {{"A5", "inlineStr", "", nullptr, "<is><t>inline</t></is>"}},  // no value element: no record
        {{"A6", "b", "", "1", ""}},                                // a boolean stays 1, no shared string
        {{"A7", "s", "", "1", ""}},                                // a shared string of two runs
        {{"A8", "s", "", "3", ""}},                                // a string without a run: empty
        {{"A9", "str", "", "formula text", ""}},
        {{"A10", "s", "", " 2\n", ""}},                            // spaces around an index, as around any integer
        {{"A11", "s", "", "2", ""}},                               // a space kept as it is
    });
    fixture.sharedStrings = {"<t>Name</t>", "<r><t>Ab</t></r><r><rPr><b/></rPr><t>cd</t></r>",
                          "<t xml:space=\"preserve\"> </t>", ""};
    TemporaryFolder folder;
    WorkbookReader reader(roundTrip(fixture, folder), "en_US");
    auto sheet = reader.sheets().at(0);
    // The columns come from the first row that has cells, here the second one.
    EXPECT_EQ(reader.columns(sheet), (std::vector<std::string>{"A", "B"}));
    // Eight records from ten cells in column A or fewer rows than the sheet has: A5 has no value
    // element and row 3 no A cell, so both are skipped, while A4 and A8 count as empty texts. A7
    // joins its two runs to "Abcd".
    EXPECT_EQ(reader.values(sheet, "A"),
              (std::vector<std::string>{"Name", "", "1", "Abcd", "", "formula text", " ", " "}));
    EXPECT_EQ(reader.valuesError(), "");
    // Column B has two records against eight in A. Since skipped cells leave no gap, the same
    // position in two columns need not mean the same row.
    EXPECT_EQ(reader.values(sheet, "B"), (std::vector<std::string>{"7", "8"}));
}

TEST(WorkbookReader, DatesCurrencyAndPercent) {
    // All twelve cells sit in one row of the fixture though their references name rows 1 to 12;
    // the reader collects them by column letters. The third field is a position in cellXfs below,
    // not a format id.
    WorkbookFixture fixture = oneSheet({{
        {"A1", "", "1", "61", ""},       // m/d/yyyy
        {"A2", "", "1", "60", ""},
        {"A3", "", "1", "1", ""},
        {"A4", "", "2", "61.75", ""},    // m/d/yyyy h:mm: the fraction is the time
        {"A5", "", "3", "44927", ""},    // built-in 14
        {"A6", "", "4", "44927", ""},    // built-in 17 is no date
        {"A7", "", "5", "1234.56", ""},  // $#,##0.00
        {"A8", "", "6", "0.125", ""},    // built-in 10, 0.00%
        {"A9", "", "1", "not a number", ""},
        {"A10", "", "99", "5", ""},      // style out of range
        {"A11", "", "7", "0.5", ""},     // built-in 18, h:mm AM/PM
        {"A12", "", "8", "-1234.5", ""}, // [$EUR-407] #,##0.00
    }});
    fixture.numFmts = {{164, "m/d/yyyy"}, {165, "m/d/yyyy h:mm"}, {166, "&quot;$&quot;#,##0.00"}, {167, "[$EUR-407] #,##0.00"}};
    // Style 5 is the sixth entry, 166, and so the quoted dollar format; style 6 is 10, a built-in
    // id that needs no entry in numFmts.
    fixture.cellXfs = {0, 164, 165, 14, 17, 166, 10, 18, 167};
    TemporaryFolder folder;
    WorkbookReader reader(roundTrip(fixture, folder), "en_US");
    auto sheet = reader.sheets().at(0);
    std::vector<std::string> values = reader.values(sheet, "A");
    // Serial 1 is 1/1/1900 and 61 is 3/1/1900. The serials count a February 29, 1900 that did not
    // exist, so 60 has no real date and falls on 2/28, as 59 would. In 61.75 the fraction is 0.75
    // * 24 = 18 hours. Values with an unusable style, and text that is no number, come through
    // unchanged.
    std::vector<std::string> expected = {"3/1/1900", "2/28/1900", "1/1/1900", "3/1/1900 18:00", "01-01-23", "44927",
                                         "$1,234.56", "12.50%", "not a number", "5", "12:00 PM", "-EUR 1,234.50"};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(values[i], expected[i]) << "row " << i + 1;

    // Style 3 leads to id 14 and from there to the built-in code.
    EXPECT_EQ(reader.checkStyle(3), "MM-dd-yy");
    EXPECT_EQ(reader.checkStyle(0), std::nullopt);  // General (id 0) has no built-in code
    // cellXfs has nine entries, 0 to 8, so 9 is the first position past the end.
    EXPECT_EQ(reader.checkStyle(9), std::nullopt);
}

TEST(WorkbookReader, Workbook1904CountsFrom1904) {
    // Serial 0 is the first day in this system. It runs 1462 days behind the 1900 one: 43465 +
    // 1462 = 44927, the serial that stands for the same January 1, 2023 in the test above.
    WorkbookFixture fixture = oneSheet({{{"A1", "", "1", "0", ""}, }, {{"A2", "", "1", "43465", ""}}});
    fixture.numFmts = {{164, "yyyy-mm-dd"}};
    fixture.cellXfs = {0, 164};
    fixture.date1904 = true;
    TemporaryFolder folder;
    WorkbookReader reader(roundTrip(fixture, folder), "en_US");
    EXPECT_TRUE(reader.date1904());
    EXPECT_EQ(reader.values(reader.sheets().at(0), "A"), (std::vector<std::string>{"1904-01-01", "2023-01-01"}));
}

TEST(WorkbookReader, SheetsAreFoundThroughTheirRelationships) {
    // Sheet order, ids and part numbers all differ, as after moving, renaming and
    // deleting sheets.
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Prices", 3, "worksheets/sheet1.xml", worksheetXml({{{"A1", "", "", "10", ""}}})});
    // Id 1 with part sheet3.xml: a reader that built the part name from the id would open
    // sheet1.xml and return "10" instead of "20".
    fixture.sheets.push_back({"Names", 1, "worksheets/sheet3.xml", worksheetXml({{{"A1", "", "", "20", ""}}})});
    // A target with a leading slash counts from the root of the package, the others from the
    // folder xl. Both end up as part names without a leading slash.
    fixture.sheets.push_back({"Sheet2", 2, "/xl/worksheets/other.xml", worksheetXml({{{"A1", "", "", "30", ""}}})});
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Order.xlsx";
    ASSERT_TRUE(writeZip(path, fixture.entries()));
    WorkbookReader reader(unpackWorkbook(path), "en_US");
    auto sheets = reader.sheets();
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0], (WorkbookSheet{"Prices", 3, "xl/worksheets/sheet1.xml"}));
    EXPECT_EQ(sheets[2].part, "xl/worksheets/other.xml");
    EXPECT_EQ(reader.values(sheets[0], "A"), std::vector<std::string>{"10"});
    EXPECT_EQ(reader.values(sheets[1], "A"), std::vector<std::string>{"20"});
    EXPECT_EQ(reader.values(sheets[2], "A"), std::vector<std::string>{"30"});

    // The refresh reads by the stored name, also for names that are not "Sheet<n>".
    EXPECT_EQ(readWorkbookColumn(path, "Names", "A", "en_US"), std::vector<std::string>{"20"});
    EXPECT_EQ(readWorkbookColumn(path, "Sheet2", "A", "en_US"), std::vector<std::string>{"30"});
    // A part sheet3.xml and a sheet with id 3 both exist, yet neither may answer to this name.
    EXPECT_EQ(readWorkbookColumn(path, "Sheet3", "A", "en_US"), std::nullopt);  // no such sheet: values stay
    EXPECT_EQ(readWorkbookColumn(folder.path / "missing.xlsx", "Names", "A"), std::nullopt);

    // Two sheets that share an id still read each its own part.
    WorkbookFixture twins;
    twins.sheets.push_back({"One", 1, "worksheets/sheet1.xml", worksheetXml({{{"A1", "", "", "1", ""}}})});
    twins.sheets.push_back({"Two", 1, "worksheets/sheet2.xml", worksheetXml({{{"A1", "", "", "2", ""}}})});
    std::filesystem::path twinPath = folder.path / "Twins.xlsx";
    ASSERT_TRUE(writeZip(twinPath, twins.entries()));
    WorkbookReader twinReader(unpackWorkbook(twinPath));
    auto twinSheets = twinReader.sheets();
    ASSERT_EQ(twinSheets.size(), 2u);
    // Works only if values() goes by the part of the sheet it is given; a lookup by id would
    // return the same column twice.
    EXPECT_EQ(twinReader.values(twinSheets[0], "A"), std::vector<std::string>{"1"});
    EXPECT_EQ(twinReader.values(twinSheets[1], "A"), std::vector<std::string>{"2"});
}

TEST(WorkbookReader, MissingPartsReadAsEmpty) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Bare.xlsx";
    // Only two parts, with no relationships, styles or shared strings. Id 4 is what leads to
    // sheet4.xml.
    ASSERT_TRUE(writeZip(path, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" sheetId=\"4\"/></sheets></workbook>"},
                                {"xl/worksheets/sheet4.xml",
                                 "<worksheet><sheetData><row><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                 "<c r=\"B1\" s=\"1\"><v>2.5</v></c></row></sheetData></worksheet>"}}));
    WorkbookReader reader(unpackWorkbook(path), "en_US");
    auto sheets = reader.sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].part, "xl/worksheets/sheet4.xml");  // without relationships: by its id
    // A text cell without shared strings has no text: its index is no value.
    EXPECT_EQ(reader.values(sheets[0], "A"), std::vector<std::string>{});
    EXPECT_NE(reader.valuesError().find("\"xl/sharedStrings.xml\" is missing"), std::string::npos)
        << reader.valuesError();
    // The style index 1 has nothing to point to without a styles part, so the number is shown as
    // stored. The failure of column A does not carry over.
    EXPECT_EQ(reader.values(sheets[0], "B"), std::vector<std::string>{"2.5"});

    // A null package is a valid argument and reads as a workbook without sheets.
    WorkbookReader none(nullptr);
    EXPECT_TRUE(none.sheets().empty());
}

// A text cell's value is an index into the shared strings. When the string
// cannot be had, the column is refused with the reason by the picker's reader
// and by the refresh alike; the index never stands in for the text (a damaged
// part once read "0" and "42" and reported success). Columns without text
// cells still read.
TEST(WorkbookReader, TextCellsWhoseStringCannotBeHadRefuseTheColumn) {
    std::string deep = "<si><t>deep</t></si>";
    // Wraps the string in 5000 elements. The XML is well formed, so the refusal comes from the
    // nesting depth alone.
    for (int i = 0; i < 5000; ++i) deep = "<x>" + deep + "</x>";
    struct Case {
        const char* name;
        std::optional<std::string> sharedStrings;  // the part's XML; nothing: no part
        const char* index;
        std::string reason;  // in the message; empty: the column reads
    } cases[] = {
        {"sound", "<sst><si><t>Anna</t></si></sst>", "0", ""},
        {"malformed part", "<sst><si><t>Anna</t></si>", "0", "xl/sharedStrings.xml"},
        {"missing part", std::nullopt, "0", "\"xl/sharedStrings.xml\" is missing"},
        {"part nested too deep", "<sst>" + deep + "</sst>", "0", "levels deep"},
        {"index past the end", "<sst><si><t>Anna</t></si></sst>", "42", "shared string 42, but the workbook has only 1"},
        {"index no number", "<sst><si><t>Anna</t></si></sst>", "zero", "no index"},
        {"empty index", "<sst><si><t>Anna</t></si></sst>", "", "no index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookFixture fixture = oneSheet({{{"A1", "s", "", c.index, ""}, {"B1", "", "", "7", ""}}});
        auto entries = fixture.entries();
        // Drops the fixture's own part before the case adds its own, so the archive can't hold two
        // entries of that name, and the missing part is really absent.
        std::erase_if(entries, [](const ZipEntry& e) { return e.name == "xl/sharedStrings.xml"; });
        if (c.sharedStrings) entries.push_back({"xl/sharedStrings.xml", *c.sharedStrings});
        TemporaryFolder folder;
        const std::filesystem::path path = folder.path / "Book.xlsx";
        ASSERT_TRUE(writeZip(path, entries));

        WorkbookReader reader(unpackWorkbook(path), "en_US");
        const WorkbookSheet sheet = reader.sheets().at(0);
        std::string error;
        // The same column is read twice, through the reader and through the one-call path, so that
        // both have to agree on success, refusal and reason.
        const auto refreshed = readWorkbookColumn(path, "Sheet1", "A", "en_US", &error);
        if (c.reason.empty()) {
            EXPECT_EQ(reader.values(sheet, "A"), std::vector<std::string>{"Anna"});
            EXPECT_EQ(refreshed, std::vector<std::string>{"Anna"}) << error;
        } else {
            // An empty list alone does not tell a refused column from an empty one; valuesError()
            // does. readWorkbookColumn marks the refusal with nullopt instead.
            EXPECT_EQ(reader.values(sheet, "A"), std::vector<std::string>{});
            EXPECT_NE(reader.valuesError().find(c.reason), std::string::npos) << reader.valuesError();
            EXPECT_EQ(refreshed, std::nullopt);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_EQ(reader.values(sheet, "B"), std::vector<std::string>{"7"});
        // The error belongs to the latest values() call: reading column B clears the reason that
        // column A left.
        EXPECT_EQ(reader.valuesError(), "");
        EXPECT_EQ(readWorkbookColumn(path, "Sheet1", "B", "en_US"), std::vector<std::string>{"7"});
    }
}

// A workbook that cannot be opened is refused with the system's reason; only
// a file that is read and is no zip archive is "no workbook".
TEST(WorkbookReader, AFileThatCannotBeOpenedSaysWhy) {
    TemporaryFolder folder;
    const auto text = folder.path / "text.xlsx";
    std::ofstream(text) << "no zip";
    const auto locked = folder.path / "locked.xlsx";
    // The copy has to come before the permissions are taken away, and it holds the same text, so
    // only the permissions set the two files apart.
    std::filesystem::copy_file(text, locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const auto loop = folder.path / "loop.xlsx";
    // A link to itself can't be resolved, so opening it fails with an error other than that of a
    // missing file.
    std::filesystem::create_symlink(loop, loop);
    std::filesystem::create_directory(folder.path / "folder.xlsx");
    // The expected texts are matched as parts of the message. The three taken from the system are
    // its English wording, while the folder case has a wording of the reader's own.
    struct Case {
        std::filesystem::path path;
        std::string said;
    } cases[] = {
        {text, "The file is no workbook."},
        {folder.path / "missing.xlsx", "No such file or directory"},
        {loop, "Too many levels of symbolic links"},
        {folder.path / "folder.xlsx", "is a folder"},
        // The superuser reads any file.
        {locked, geteuid() == 0 ? "The file is no workbook." : "Permission denied"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readWorkbookColumn(c.path, "Sheet1", "A", "en_US", &error));
        EXPECT_NE(error.find(c.said), std::string::npos) << c.path << ": " << error;
    }
}

// The two functions answer separately: datePattern also rewrites formats that isDate refuses, such
// as "dddd, mmmm d". So a changed pattern is no sign of a date.
TEST(CellRules, DateRecognitionAndPatterns) {
    struct Case {
        const char* format;
        bool date;
        const char* pattern;
    };
    // In the patterns M is the month and m the minute, so "m/d" becomes "M/d" while the mm in
    // "h:mm" stays. The hour depends on AM/PM: with it h stays and the marker becomes "a", without
    // it h turns into the 24-hour H. Quotes around literal text are dropped.
    const Case cases[] = {
        {"General", false, "General"},
        {"m/d/yyyy", true, "M/d/yyyy"},
        {"mm/dd/yy", true, "MM/dd/yy"},
        {"d-mmm-yy", true, "d-MMM-yy"},
        {"MM-dd-yy", true, "MM-dd-yy"},
        {"MMM-yy", false, "MMM-yy"},
        {"h:mm AM/PM", true, "h:mm a"},
        {"H:MM", true, "H:MM"},
        {"h:mm:ss", true, "H:mm:ss"},
        {"mm:ss", false, "mm:ss"},
        {"dddd, mmmm d", false, "EEEE, MMMM d"},  // month names count only in upper case
        {"mmmm d, yyyy", true, "MMMM d, yyyy"},
        {"dd.mm.yyyy", true, "dd.mm.yyyy"},
        {"0.00", false, "0.00"},
        {"\"Day\" d-m", true, "Day d-M"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellRules::isDate(c.format), c.date) << c.format;
        EXPECT_EQ(CellRules::datePattern(c.format), c.pattern) << c.format;
    }
}

// isCurrency returns the cleaned number pattern and not a yes or no; nullopt means no currency.
TEST(CellRules, CurrencyPercentAndNumbers) {
    struct Case {
        const char* format;
        std::optional<std::string> pattern;
    };
    // A symbol in brackets loses its "[$", its locale suffix and the "]". The euro sign is three
    // bytes in UTF-8 but counts as one character. Longer symbols are set off by a space: the
    // trailing USD gets one in addition to the space already in the format, hence two.
    const Case cases[] = {
        {"$#,##0.00", "$#,##0.00"},
        {"\"$\"#,##0.00", "$#,##0.00"},
        {"[$\xE2\x82\xAC-407]#,##0.00", "\xE2\x82\xAC#,##0.00"},  // one-character symbol: glued
        {"[$CHF-807] #,##0.00", "CHF #,##0.00"},
        {"[$US$-409]#,##0", "US$#,##0"},                           // ends in "$": glued
        {"#,##0.00 [$USD]", "#,##0.00  USD"},
        {"#,##0.00", std::nullopt},
        {"$0.00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CellRules::isCurrency(c.format), c.pattern) << c.format;

    EXPECT_EQ(CellRules::isPercent("0.00%"), "0.00%");
    EXPECT_EQ(CellRules::isPercent("0.00"), std::nullopt);
    EXPECT_TRUE(CellRules::isNumber("0123"));
    // isNumber asks whether there is anything but digits, so an empty text passes. Code that goes
    // on to convert the text has to handle the empty case itself.
    EXPECT_TRUE(CellRules::isNumber(""));
    EXPECT_FALSE(CellRules::isNumber("1.5"));
    // Surrounding spaces are accepted, but the rest has to be a number to its last character and
    // finite.
    EXPECT_EQ(CellRules::numberValue(" 1.5e3 "), 1500.0);
    EXPECT_EQ(CellRules::numberValue("12abc"), std::nullopt);
    EXPECT_EQ(CellRules::numberValue("inf"), std::nullopt);
    EXPECT_EQ(CellRules::numberText(0.125, "0.00%", "en_US"), "12.50%");
    // The pattern is written with a comma for groups and a point for decimals whatever the locale;
    // the locale picks the separators in the result.
    EXPECT_EQ(CellRules::numberText(1234.5, "#,##0.00", "de_DE"), "1.234,50");
    // A serial far beyond the calendar gives no text, so the caller needs a fallback.
    EXPECT_EQ(CellRules::dateText(1e12, "yyyy", false), std::nullopt);
}

TEST(NumberingFormat, TwentySixBuiltInFormats) {
    int entries = 0;
    // The ids are looked up as text. The range runs past 163 to show that the table has no entries
    // among the ids that the fixtures above use for their own formats.
    for (int id = 0; id < 200; ++id) {
        if (NumberingFormat::shared().format(std::to_string(id))) ++entries;
    }
    EXPECT_EQ(entries, 26);
    // The backslashes only keep the compiler from reading a trigraph; the text compared is a hash,
    // a space, two question marks, a slash and two more.
    EXPECT_EQ(NumberingFormat::shared().format("13"), "# ?\?/?\?");
    EXPECT_EQ(NumberingFormat::shared().format("49"), "@");
    // The ids have gaps, and a missing one gives nullopt, not a default format.
    EXPECT_EQ(NumberingFormat::shared().format("5"), std::nullopt);
}

TEST(xmlReader, ElementSearchPrefersDirectChildren) {
    xmlReader reader("<a><x id='1'/><b><x id='2'/></b></a>");
    ASSERT_TRUE(reader.isInitialized());
    // The root has an x of its own, so the search stops at that level and the x inside b is not
    // returned.
    auto direct = reader.objectsByName("x");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_STREQ(direct[0].attribute("id").value(), "1");

    xmlReader nested("<a><b><x id='1'/><c><x id='9'/></c></b><d><e><x id='2'/></e></d><x:y xmlns:x='u'/></a>");
    // Without a direct x the search goes down each branch by itself: b stops at id 1, while d has
    // to go on through e to reach id 2. Results keep document order.
    auto found = nested.objectsByName("x");
    ASSERT_EQ(found.size(), 2u);  // b's direct x hides the one inside c
    EXPECT_STREQ(found[1].attribute("id").value(), "2");
    EXPECT_EQ(nested.objectsByName("y").size(), 1u);  // names compare without their prefix

    EXPECT_FALSE(xmlReader("<a><b></a>").isInitialized());
    // Searching a document that failed to parse is allowed and finds nothing, so callers may skip
    // the isInitialized() check when an empty result will do.
    EXPECT_TRUE(xmlReader("<a><b></a>").objectsByName("b").empty());
    // No entity of a document type declaration is expanded.
    xmlReader entity("<!DOCTYPE a [<!ENTITY e \"expanded\">]><a><t>&e;</t></a>");
    // Both outcomes pass: the parser may refuse the document, or accept it and leave the entity
    // unexpanded.
    if (entity.isInitialized()) {
        EXPECT_EQ(xmlReader::stringValue(entity.objectsByName("t").at(0)).find("expanded"), std::string::npos);
    }
}
