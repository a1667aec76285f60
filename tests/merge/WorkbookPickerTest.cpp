#include <gtest/gtest.h>

#include <fstream>

#include "XlsxFixture.h"
#include "merge/WorkbookPicker.h"

TEST(WorkbookPicker, ListsSheetsColumnsAndValuesOfTheChoice) {
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Items", 5, "worksheets/sheet2.xml",
                           worksheetXml({{{"A1", "s", "", "0", ""}, {"B1", "", "", "2", ""}},
                                         {{"A2", "s", "", "1", ""}, {"B2", "", "", "3", ""}}})});
    fixture.sheets.push_back({"Codes", 2, "worksheets/sheet1.xml", worksheetXml({{}, {{"C2", "", "", "77", ""}}})});
    fixture.sharedStrings = {"<t>Name</t>", "<t>Pen</t>"};
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Prices.xlsx";
    ASSERT_TRUE(writeZip(path, fixture.entries()));

    WorkbookPicker picker("en_US");
    int changed = 0, enabled = 0;
    picker.wasChanged = [&] { ++changed; };
    picker.enableSerializeControls = [&] { ++enabled; };
    ASSERT_TRUE(picker.setZipFile(path.string()));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(picker.location(), path.string());
    ASSERT_EQ(picker.sheetItems().size(), 2u);
    EXPECT_EQ(picker.sheetItems()[0].title, "Items");
    EXPECT_EQ(picker.sheetItems()[0].tag, 5);
    EXPECT_EQ(picker.selectedSheet(), 0u);
    EXPECT_EQ(picker.columnItems(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(picker.values(), (std::vector<std::string>{"Name", "Pen"}));

    picker.selectCell(1);
    EXPECT_EQ(picker.values(), (std::vector<std::string>{"2", "3"}));
    picker.selectSheet(1);  // its first row has no cells: the columns come from the next
    EXPECT_EQ(picker.columnItems(), std::vector<std::string>{"C"});
    EXPECT_EQ(picker.values(), std::vector<std::string>{"77"});
    picker.selectCell(5);
    EXPECT_EQ(picker.selectedColumn(), 0u);

    // A file that is no workbook changes nothing.
    std::filesystem::path text = folder.path / "notes.xlsx";
    std::ofstream(text) << "plain text";
    EXPECT_FALSE(picker.setZipFile(text.string()));
    EXPECT_EQ(picker.location(), path.string());
    EXPECT_EQ(picker.sheetItems().size(), 2u);
    EXPECT_TRUE(picker.hasWorkbook());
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
    int enabled = 0, changed = 0;
    picker.enableSerializeControls = [&] { ++enabled; };
    picker.wasChanged = [&] { ++changed; };
    EXPECT_TRUE(picker.setZipFile(path.string()));
    EXPECT_FALSE(picker.hasWorkbook());
    EXPECT_EQ(picker.location(), "");
    EXPECT_EQ(enabled, 2);  // after the error and after the failed completion
    EXPECT_EQ(changed, 0);
}
