// Data files typed into or dropped on the barcode panel's location field: what
// the numbering side is asked to do, when the document bookmarks the file, and
// what a cancelled or unreadable workbook leaves. Also the option items the
// barcode editors share, whose sample titles must say what the symbols print.

#include "BarcodePanelFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/EANUPC.h"
#include "symbologies1d/GS1_128.h"
#include "symbologies1d/TwoOfFive.h"
#include "panels/BarcodeOptionItems.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using C = BarcodeInfoControl;
using Calls = std::vector<std::string>;

class DataFilePanel : public BarcodePanelFixture {
protected:
    void SetUp() override {
        BarcodePanelFixture::SetUp();
        folder = fs::path(::testing::TempDir()) / "panel-data-files";
        fs::remove_all(folder);
        fs::create_directories(folder / "folder.txt");
        ASSERT_TRUE(writeFileAtomically(folder / "records.txt", "A\nB\n"));
        // The dialog is faked: the workbook's bytes are never read here.
        ASSERT_TRUE(writeFileAtomically(folder / "prices.xlsx", "PK"));
        ASSERT_TRUE(writeFileAtomically(folder / "notes.csv", "A,B\n"));
        // Drops arrive with numbering on, the location field enabled.
        target = barcode(kCode128Auto, "ABC");
        Sequence s = target->getSequence();
        s.setIsPresent(true);
        target->setSequenceInfo(s);
        select({target});
        ASSERT_TRUE(shown(C::tvLocation).enabled);
    }
    void TearDown() override {
        BarcodePanelFixture::TearDown();
        fs::remove_all(folder);
    }
    std::string path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
    std::shared_ptr<ColorBarcode> target;
};

TEST_F(DataFilePanel, ATypedPathMustNameADataFile) {
    struct Case {
        const char* name;
        Calls calls;
    };
    const Case cases[] = {
        {"records.txt", {"setLocation " + path("records.txt"), "clearPreview", "updateFileLocation"}},
        {"prices.xlsx", {"beginWorkbookSettings " + path("prices.xlsx")}},
        {"folder.txt", {}},
        {"missing.txt", {}},
        {"notes.csv", {}},
    };
    for (const Case& c : cases) {
        numbering.calls.clear();
        EXPECT_TRUE(info->controlTextDidEndEditing(C::tvLocation, path(c.name)));
        EXPECT_EQ(numbering.calls, c.calls) << c.name;
    }
    numbering.calls.clear();
    numbering.answer(true);
    EXPECT_EQ(numbering.calls, (Calls{"setExcelData", "updateExcelData"}));
    EXPECT_TRUE(bookmarks.empty()) << "a typed path is not bookmarked";
}

TEST_F(DataFilePanel, ADroppedFileIsBookmarkedOnceTaken) {
    // A text file is taken at once, under its canonical path.
    info->locationChanged((folder / "." / "records.txt").string());
    EXPECT_EQ(numbering.calls, (Calls{"setLocation " + (folder / "." / "records.txt").string(), "clearPreview",
                                      "updateFileLocation"}));
    EXPECT_EQ(bookmarks, (std::vector<std::string>{fs::canonical(folder / "records.txt").string()}));

    // A workbook only with the dialog's OK.
    bookmarks.clear();
    numbering.calls.clear();
    info->locationChanged(path("prices.xlsx"));
    EXPECT_EQ(shown(C::tvLocation).text, path("prices.xlsx"));
    EXPECT_TRUE(bookmarks.empty());
    numbering.answer(true);
    EXPECT_EQ(numbering.calls, (Calls{"beginWorkbookSettings " + path("prices.xlsx"), "setLocation " + path("prices.xlsx"),
                                      "setExcelData", "updateExcelData"}));
    EXPECT_EQ(bookmarks, (std::vector<std::string>{fs::canonical(folder / "prices.xlsx").string()}));
}

TEST_F(DataFilePanel, ACancelledOrUnreadableWorkbookChangesNothing) {
    info->locationChanged(path("prices.xlsx"));
    numbering.answer(false);
    EXPECT_EQ(shown(C::tvLocation).text, "");
    EXPECT_EQ(numbering.calls, (Calls{"beginWorkbookSettings " + path("prices.xlsx")}));
    EXPECT_TRUE(bookmarks.empty());

    // No dialog at all: the field shows what it showed before the drop.
    info->controlTextDidEndEditing(C::tvLocation, path("records.txt"));
    numbering.calls.clear();
    numbering.workbookOpens = false;
    info->locationChanged(path("prices.xlsx"));
    EXPECT_EQ(shown(C::tvLocation).text, path("records.txt"));
    EXPECT_EQ(numbering.calls, (Calls{"beginWorkbookSettings " + path("prices.xlsx")}));
    EXPECT_TRUE(bookmarks.empty());
    EXPECT_FALSE(view->isChanged());

    // A dialog answered after the panel is gone is dropped.
    numbering.workbookOpens = true;
    info->locationChanged(path("prices.xlsx"));
    view->setBarcodeInfoOutlet(nullptr);
    info.reset();
    numbering.calls.clear();
    numbering.answer(true);
    EXPECT_TRUE(numbering.calls.empty());
    EXPECT_TRUE(bookmarks.empty());
}

TEST_F(DataFilePanel, ADisabledFieldTakesNoDrop) {
    select({box()});
    ASSERT_FALSE(shown(C::tvLocation).enabled);
    info->locationChanged(path("records.txt"));
    EXPECT_TRUE(numbering.calls.empty());
    EXPECT_TRUE(bookmarks.empty());
}

// The sample titles of the hyphenation and grouping items are what the
// barcodes print for each choice.
TEST(BarcodeOptionItems, SampleTitlesAreWhatTheSymbolsPrint) {
    for (const BarcodeOptionItem& item : barcodeOptionItems(BarcodeOption::ISBNPattern))
        EXPECT_EQ(item.title, isbnHyphenate(item.tag, kISBNSampleDigits)) << item.tag;
    for (const BarcodeOptionItem& item : barcodeOptionItems(BarcodeOption::TextGrouping)) {
        EXPECT_EQ(item.title, itf14GroupedText(kGroupingSampleDigits, item.tag)) << item.tag;
        EXPECT_EQ(item.title, ean14HumanReadableText("(01)" + std::string(kGroupingSampleDigits), false, item.tag))
            << item.tag;
    }
    EXPECT_EQ(barcodeOptionItems(BarcodeOption::ISBNPattern).size(), 16u);
    EXPECT_EQ(barcodeOptionItems(BarcodeOption::TextGrouping).size(), 6u);

    struct Case {
        BarcodeOption option;
        std::vector<int> tags;
    };
    const Case cases[] = {
        {BarcodeOption::CharacterGap, {1, 2, 3, 4, 5}},
        {BarcodeOption::Attachment, {1, 2, 3}},
        {BarcodeOption::LabelAlignment, {1, 2, 3}},
        {BarcodeOption::QRErrorLevel, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> tags;
        for (const BarcodeOptionItem& item : barcodeOptionItems(c.option)) tags.push_back(item.tag);
        EXPECT_EQ(tags, c.tags) << static_cast<int>(c.option);
    }
    // The attachment items are the bookland prefixes the barcodes print.
    for (const BarcodeOptionItem& item : barcodeOptionItems(BarcodeOption::Attachment))
        EXPECT_EQ(item.title, booklandPrefix(kISBN, item.tag)) << item.tag;
}

}  // namespace
