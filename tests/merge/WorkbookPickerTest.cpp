/*
 * Drives a picker through a sound, a broken, a sheetless and a path-escaping workbook and reads
 * back what it would offer for choice. setZipFile replaces the whole state, then selectSheet and
 * selectCell move through it by position while the column and value lists follow. The first test
 * keeps one picker for all its files, so the order of its calls matters: each load has to clear
 * what the one before it left.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "XlsxFixture.h"
#include "merge/WorkbookPicker.h"

TEST(WorkbookPicker, ListsSheetsColumnsAndValuesOfTheChoice) {
    WorkbookFixture fixture;
    // Position, id and part number disagree here: the first sheet has id 5 and lies in sheet2.xml,
    // so a mix-up of the three shows itself.
    fixture.sheets.push_back({"Items", 5, "worksheets/sheet2.xml",
                           worksheetXml({{{"A1", "s", "", "0", ""}, {"B1", "", "", "2", ""}},
                                         {{"A2", "s", "", "1", ""}, {"B2", "", "", "3", ""}}})});
    fixture.sheets.push_back({"Codes", 2, "worksheets/sheet1.xml", worksheetXml({{}, {{"C2", "", "", "77", ""}}})});
    fixture.sharedStrings = {"<t>Name</t>", "<t>Pen</t>"};
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Prices.xlsx";
    ASSERT_TRUE(writeZip(path, fixture.entries()));

    WorkbookPicker picker("en_US");
    int enabled = 0;
    picker.enableSerializeControls = [&] { ++enabled; };
    ASSERT_TRUE(picker.setZipFile(path.string()));
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(picker.hasChoice());
    EXPECT_EQ(picker.error(), "");
    EXPECT_EQ(picker.location(), path.string());
    ASSERT_EQ(picker.sheetItems().size(), 2u);
    EXPECT_EQ(picker.sheetItems()[0].title, "Items");
    // The tag carries the sheet's id, while selectSheet and selectedSheet count positions from 0.
    EXPECT_EQ(picker.sheetItems()[0].tag, 5);
    EXPECT_EQ(picker.selectedSheet(), 0u);
    EXPECT_EQ(picker.columnItems(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(picker.values(), (std::vector<std::string>{"Name", "Pen"}));

    picker.selectCell(1);
    EXPECT_EQ(picker.values(), (std::vector<std::string>{"2", "3"}));
    picker.selectSheet(1);  // its first row has no cells: the columns come from the next
    EXPECT_EQ(picker.columnItems(), std::vector<std::string>{"C"});
    EXPECT_EQ(picker.values(), std::vector<std::string>{"77"});
    // This sheet has one column, so 5 is out of range and the selection stays at 0.
    picker.selectCell(5);
    EXPECT_EQ(picker.selectedColumn(), 0u);

    // A file that is no workbook lists nothing of the earlier workbook under
    // its own path, and says why.
    std::filesystem::path text = folder.path / "notes.xlsx";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // picker opens it.
    std::ofstream(text) << "plain text";
    EXPECT_FALSE(picker.setZipFile(text.string()));
    EXPECT_EQ(picker.location(), "");
    EXPECT_TRUE(picker.sheetItems().empty());
    EXPECT_TRUE(picker.columnItems().empty());
    EXPECT_TRUE(picker.values().empty());
    EXPECT_FALSE(picker.hasWorkbook());
    EXPECT_FALSE(picker.hasChoice());
    EXPECT_NE(picker.error(), "");

    // A workbook without sheets says so.
    WorkbookFixture empty;
    std::filesystem::path bare = folder.path / "Bare.xlsx";
    ASSERT_TRUE(writeZip(bare, empty.entries()));
    // Loads the sound workbook again first, so that the empty lists below prove that the bare one
    // replaced it.
    ASSERT_TRUE(picker.setZipFile(path.string()));
    EXPECT_TRUE(picker.setZipFile(bare.string()));
    EXPECT_TRUE(picker.sheetItems().empty());
    EXPECT_FALSE(picker.hasChoice());
    EXPECT_EQ(picker.error(), "The workbook has no sheets.");
}

TEST(WorkbookPicker, AnUnpackErrorDropsTheWorkbook) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Slip.xlsx";
    WorkbookFixture fixture;
    fixture.sheets.push_back({"S", 1, "worksheets/sheet1.xml", worksheetXml({{{"A1", "", "", "1", ""}}})});
    auto entries = fixture.entries();
    entries.push_back({"../outside.txt", "x"});
    ASSERT_TRUE(writeZip(path, entries));
    WorkbookPicker picker;
    int enabled = 0;
    picker.enableSerializeControls = [&] { ++enabled; };
    // The call returns true although unpacking fails, unlike for the plain text file above. A
    // caller has to ask hasWorkbook() or error() as well.
    EXPECT_TRUE(picker.setZipFile(path.string()));
    EXPECT_FALSE(picker.hasWorkbook());
    EXPECT_TRUE(picker.sheetItems().empty());
    EXPECT_EQ(picker.location(), "");
    EXPECT_EQ(enabled, 2);  // after the error and after the failed completion
    // The first reason is kept for the dialog.
    EXPECT_EQ(picker.error(), "The workbook entry \"../outside.txt\" points outside the workbook.");
}
