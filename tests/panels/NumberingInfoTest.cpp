// The numbering page: its setters over a mixed selection, the field and
// stepper pairs, the getters, the counter preview, the first value written
// into barcodes, and the data-file choice (a text file, a workbook through its
// settings dialog), where nothing changes before OK.

#include "BarcodePanelFixture.h"

#include "../merge/XlsxFixture.h"

#include "localisation/Language.h"
#include "objects/ColorLine.h"
#include "panels/NumberingInfo.h"

#include <fstream>

namespace {

using C = BarcodeInfoControl;

// The page under test sits between the inherited barcode panel and the canvas. Tests act either
// through info, which is given the page as its numbering port, or on numberingInfo directly, and
// then read the controls back with shown() and the objects with getSequence() and ed(). The folder
// holds the data files a test writes.
struct NumberingTest : BarcodePanelFixture {
    std::unique_ptr<NumberingInfo> numberingInfo;
    TemporaryFolder folder;

    // The base set-up has to run first, because the page is built from its info and view. The
    // panel gets the port last, once the page exists and has its locale.
    void SetUp() override {
        BarcodePanelFixture::SetUp();
        numberingInfo = std::make_unique<NumberingInfo>(*info, *view);
        numberingInfo->setLocale("en_US");
        info->setNumberingPort(numberingInfo.get());
    }
    // The order is the reverse of SetUp(). The panel was given a raw pointer, so it is cleared
    // before the page is destroyed, and the page goes before the panel and canvas it was built
    // from.
    void TearDown() override {
        info->setNumberingPort(nullptr);
        numberingInfo.reset();
        BarcodePanelFixture::TearDown();
    }
    // A line, a plain box and a barcode, all selected, numbering on.
    std::vector<GraphicPtr> mixedSelection() {
        auto line = std::make_shared<ColorLine>(RectF{10, 60, 50, 0});
        // The index is the present number of rects, so the line goes in after whatever the canvas
        // already holds.
        view->insertGraphic(line, static_cast<std::int64_t>(view->getRects().size()));
        GraphicPtr b = box();
        GraphicPtr code = barcode(20, "12345");
        select({line, b, code});
        info->toggle(C::btnSerialize);
        endEvent();
        // The steps of the set-up itself are dropped, so a test that undoes or counts steps meets
        // its own alone. The changed mark is not reset here; a test that needs it false calls
        // setChanged(false) after this.
        undo.removeAllActions();
        // Tests rely on this order: 0 is the line, which takes no numbering, 1 the box and 2 the
        // barcode.
        return {line, b, code};
    }
    std::filesystem::path textFile(const std::string& name, const std::string& contents) {
        std::filesystem::path path = folder.path / name;
        // Binary mode keeps the line ends as given on each platform. The stream is a temporary, so
        // the file is closed and complete before the path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // A workbook whose sheets each hold columns A and B of plain numbers.
    std::filesystem::path workbook(const std::string& name,
                                   const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& sheets) {
        WorkbookFixture fixture;
        // The id also numbers the sheet's part, so the first sheet is worksheets/sheet1.xml and
        // the second worksheets/sheet2.xml.
        long id = 1;
        for (const auto& [sheetName, rows] : sheets) {
            std::vector<std::vector<Cell>> cells;
            int r = 1;
            // Binding by reference matters: the c_str() pointers below then point into the
            // caller's strings, which outlive the cells. Rows count from 1, so a second pair
            // {"11", "21"} becomes A2 = 11 and B2 = 21.
            for (const auto& [a, b] : rows) {
                cells.push_back({{"A" + std::to_string(r), "", "", a.c_str(), ""}, {"B" + std::to_string(r), "", "", b.c_str(), ""}});
                ++r;
            }
            fixture.sheets.push_back({sheetName, id, "worksheets/sheet" + std::to_string(id) + ".xml", worksheetXml(cells)});
            ++id;
        }
        std::filesystem::path path = folder.path / name;
        // An ASSERT macro needs a function returning void, so a failed write is recorded here and
        // the path is returned all the same.
        EXPECT_TRUE(writeZip(path, fixture.entries()));
        return path;
    }
};

}  // namespace

// Each case works on a new selection: one control acts, the line must keep its sequence, the box
// and the barcode must take the value, and a single undo must bring both back.
TEST_F(NumberingTest, SettersChangeTheBoxAndTheBarcodeNotTheLineInOneUndoStep) {
    struct Case {
        const char* name;
        std::function<void(BarcodeInfo&)> act;
        // Looks at the one property the case sets; that nothing else stays changed is checked
        // after the undo by comparing whole sequences.
        std::function<bool(const Sequence&)> took;
    };
    // Counter and increment are kept as text: "0100" keeps its zero in front, and the stepper's 3
    // is stored as "3". Index 1 of the mode control is the data file.
    const Case cases[] = {
        {"prefix", [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvPrefix, "No. "); },
         [](const Sequence& s) { return s.prefix() == "No. "; }},
        {"counter", [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvCounter, "0100"); },
         [](const Sequence& s) { return s.counter() == "0100"; }},
        {"suffix", [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvPostfix, "-A"); },
         [](const Sequence& s) { return s.postamble() == "-A"; }},
        {"increment", [](BarcodeInfo& i) { i.takeValue(C::spIncrement, 3); },
         [](const Sequence& s) { return s.increment() == "3"; }},
        {"repeat", [](BarcodeInfo& i) { i.controlTextDidEndEditing(C::tvRepeatTimes, "4"); },
         [](const Sequence& s) { return s.repeat() == 4; }},
        {"mode", [](BarcodeInfo& i) { i.takeIndex(C::sequenceMode, 1); },
         [](const Sequence& s) { return s.isFile(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GraphicPtr> objects = mixedSelection();
        const Sequence lineBefore = objects[0]->getSequence();
        const Sequence boxBefore = objects[1]->getSequence();
        const Sequence codeBefore = objects[2]->getSequence();
        c.act(*info);
        endEvent();
        EXPECT_EQ(objects[0]->getSequence(), lineBefore);
        EXPECT_TRUE(c.took(objects[1]->getSequence()));
        EXPECT_TRUE(c.took(objects[2]->getSequence()));
        EXPECT_TRUE(view->isChanged());
        undo.undo();
        EXPECT_EQ(objects[1]->getSequence(), boxBefore);
        EXPECT_EQ(objects[2]->getSequence(), codeBefore);
        // With one undo done, nothing is left, which proves that both objects changed in the same
        // step.
        EXPECT_FALSE(undo.canUndo());
        view->clearSelection();
        // Each index is looked up just before its removal, because taking one object out shifts
        // those behind it. The undo list is emptied afterwards, so the next case starts with none.
        for (const GraphicPtr& o : objects) view->removeGraphicAtIndex(view->indexOfGraphic(o.get()));
        undo.removeAllActions();
    }
}

TEST_F(NumberingTest, FieldsAndSteppersFollowEachOther) {
    mixedSelection();
    // A counter typed with leading zeros: the stepper reads its number, and a
    // step writes the stepper's number.
    info->controlTextDidEndEditing(C::tvCounter, "0007");
    EXPECT_EQ(shown(C::tvCounter).text, "0007");
    EXPECT_EQ(shown(C::spCounter).value, 7);
    // The padding does not survive a step: 8 is written as plain digits, so the field goes from
    // "0007" to "8" and not to "0008".
    info->takeValue(C::spCounter, 8);
    EXPECT_EQ(shown(C::tvCounter).text, "8");

    struct Case {
        BarcodeInfoControl field, stepper;
    };
    // The two directions use different numbers, 5 typed and 6 stepped, so a value left over from
    // the first cannot pass for the second.
    for (const Case& c : {Case{C::tvIncrement, C::spIncrement}, Case{C::tvRepeatTimes, C::spRepeatTimes}}) {
        info->controlTextDidEndEditing(c.field, "5");
        EXPECT_EQ(shown(c.stepper).value, 5);
        info->takeValue(c.stepper, 6);
        EXPECT_EQ(shown(c.field).text, "6");
    }
    // A stepper hands the keyboard back to the canvas (and the refresh runs).
    EXPECT_GT(activations, 0);
}

TEST_F(NumberingTest, GettersAreEmptyWithNumberingOff) {
    GraphicPtr code = barcode(20, "1");
    Sequence s = code->getSequence();
    s.setPrefix("P");
    s.setPath("/tmp/data.txt");
    // The sequence is a copy that is edited and put back. It now holds a prefix and a path while
    // numbering is off, so the empty texts below cannot come from an empty sequence.
    code->setSequenceInfo(s);
    select({code});
    EXPECT_EQ(info->serialize(), 0);
    for (const std::string& text : {info->prefix(), info->counter(), info->postamble(), info->increment(),
                                    info->repeatTimes(), info->repeatFromFile(), info->location()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(shown(C::tvPrefix).text, "");
}

// Ten rows are previewed. With a repeat of 2 each number fills two rows, so they reach only 5.
// From "00098" in steps of 5 the last row is 98 + 9 × 5 = 143, padded to the counter's five digits
// as "00143".
TEST_F(NumberingTest, CounterPreviewShowsWhatPrints) {
    struct Case {
        const char* counter;
        const char* increment;
        const char* repeat;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"1", "1", "2", {"1", "1", "2", "2", "3", "3", "4", "4", "5", "5"}},
        {"00098", "5", "1", {"00098", "00103", "00108", "00113", "00118", "00123", "00128", "00133", "00138", "00143"}},
    };
    std::vector<GraphicPtr> objects = mixedSelection();
    // The prefix is emptied first, so the expected rows need to hold the counter alone.
    info->controlTextDidEndEditing(C::tvPrefix, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        info->controlTextDidEndEditing(C::tvCounter, c.counter);
        info->controlTextDidEndEditing(C::tvIncrement, c.increment);
        info->controlTextDidEndEditing(C::tvRepeatTimes, c.repeat);
        EXPECT_EQ(numberingInfo->counterDataSource().array(), c.rows);
        EXPECT_TRUE(shown(C::tabCounterSample).enabled);
        // The rows are the labels' own values.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(objects[1]->getSequence().counterValue(i), c.rows[static_cast<std::size_t>(i)]);
    }
    // The rows run from 0 to 9; asking for one past the end gives an empty text.
    EXPECT_EQ(numberingInfo->counterDataSource().objectValue(10), "");

    info->toggle(C::btnSerialize);  // numbering off
    EXPECT_TRUE(numberingInfo->counterDataSource().array().empty());
    EXPECT_FALSE(shown(C::tabCounterSample).enabled);
}

TEST_F(NumberingTest, FirstValueGoesIntoBarcodesWithinWhatTheyHold) {
    std::vector<GraphicPtr> objects = mixedSelection();
    // The cast holds because mixedSelection() returns the barcode at index 2.
    auto* code = static_cast<ColorBarcode*>(objects[2].get());
    // 299 characters and the counter's single digit make the 300 expected below.
    info->controlTextDidEndEditing(C::tvPrefix, std::string(299, 'x'));
    info->controlTextDidEndEditing(C::tvCounter, "1");
    TBarInfo record = code->getBarInfo();
    EXPECT_EQ(record.strlength, 300);
    // BarStr[0] stops at 255 while strlength carries the full 300, so the length of long data has
    // to be read from strlength.
    EXPECT_EQ(record.BarStr[0], 255);
    EXPECT_TRUE(shown(C::lbCounterNote).hidden);

    // 4094 bytes and a two-byte character: the cut keeps the character whole.
    info->controlTextDidEndEditing(C::tvPrefix, std::string(4094, 'y') + "\xc3\xa9");
    record = code->getBarInfo();
    // The prefix alone is 4096 bytes and the counter adds one more. Keeping just the first byte of
    // the last character would leave broken UTF-8, so both of its bytes go, and the counter after
    // them is lost too.
    EXPECT_EQ(record.strlength, 4094);
    EXPECT_EQ(record.data(), std::string(4094, 'y'));
    // The note stayed hidden for 300 bytes and shows now that data was cut.
    EXPECT_FALSE(shown(C::lbCounterNote).hidden);
    EXPECT_NE(shown(C::lbCounterNote).text, "");
}

TEST_F(NumberingTest, SetLocationClearsTheBindingAndSetExcelDataStoresIt) {
    std::vector<GraphicPtr> objects = mixedSelection();
    const std::filesystem::path book = workbook("Stock.xlsx", {{"First", {{"1", "2"}}}, {"Second", {{"10", "20"}, {"11", "21"}}}});
    // Each part of the old binding is filled, so the empty values checked below can come only from
    // setLocation().
    ExcelData bound;
    bound.setPath("/old.xlsx");
    bound.setSheet("S");
    bound.setColumn("C");
    bound.setArray({"v"});
    objects[1]->setEd(bound);

    view->setChanged(false);
    numberingInfo->setLocation("/data/records.txt");
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(objects[1]->ed().path(), "");
    EXPECT_EQ(objects[1]->ed().sheet(), "");
    EXPECT_EQ(objects[1]->ed().column(), "");
    EXPECT_TRUE(objects[1]->ed().array().empty());
    EXPECT_EQ(objects[1]->getSequence().path(), "/data/records.txt");
    EXPECT_EQ(shown(C::tvLocation).text, "/data/records.txt");

    // The callback does nothing, because this test stores the choice with setExcelData() itself
    // and does not go through OK. Indexes count from 0: sheet 1 is "Second" and cell 1 is column
    // B, which holds 20 and 21.
    ASSERT_TRUE(numberingInfo->beginWorkbookSettings(book.string(), [](bool) {}));
    numberingInfo->selectSheet(1);
    numberingInfo->selectCell(1);
    numberingInfo->setExcelData();
    for (GraphicPtr o : {objects[1], objects[2]}) {
        EXPECT_EQ(o->ed().path(), book.string());
        EXPECT_EQ(o->ed().sheet(), "Second");
        EXPECT_EQ(o->ed().column(), "B");
        EXPECT_EQ(o->ed().array(), (std::vector<std::string>{"20", "21"}));
        EXPECT_EQ(o->ed().modified(), *MergeFileStatus().modified(book.string()));
        // A text file and a workbook exclude each other: storing the workbook empties the
        // sequence's path, just as setLocation() emptied the binding.
        EXPECT_EQ(o->getSequence().path(), "");
    }
    EXPECT_EQ(objects[0]->ed().path(), "");
}

TEST_F(NumberingTest, BrowseTakesATextFileOnlyOnTheChoosersOk) {
    std::vector<GraphicPtr> objects = mixedSelection();
    info->takeIndex(C::sequenceMode, 1);
    view->setChanged(false);
    const std::filesystem::path data = textFile("codes.txt", "A1\nB2\nC3");

    numberingInfo->openLocation();
    // An ASSERT, since the next lines index the first request.
    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.openFileRequests[0].kind, OpenFileRequest::Kind::MergeData);
    EXPECT_EQ(dialogs.openFileRequests[0].title, localizedText("Select a .txt or Excel workbook file for Barcode Sequence"));
    dialogs.answerOpenFile(std::nullopt);  // Cancel
    EXPECT_FALSE(view->isChanged());
    EXPECT_TRUE(bookmarks.empty());
    EXPECT_EQ(objects[1]->getSequence().path(), "");

    numberingInfo->openLocation();
    dialogs.answerOpenFile(data.string());
    EXPECT_TRUE(view->isChanged());
    // The bookmark is made for the canonical path, while the sequence and the field keep the path
    // as chosen. The two can differ when the temporary folder is reached through a symbolic link.
    EXPECT_EQ(bookmarks, std::vector<std::string>{std::filesystem::canonical(data).string()});
    EXPECT_EQ(objects[1]->getSequence().path(), data.string());
    // The last line, C3, counts although no line end follows it.
    EXPECT_EQ(numberingInfo->excelDataSource().array(), (std::vector<std::string>{"A1", "B2", "C3"}));
    EXPECT_TRUE(shown(C::tabExcelData).enabled);
    EXPECT_EQ(shown(C::tvLocation).text, data.string());
}

TEST_F(NumberingTest, AWorkbookChangesNothingBeforeTheDialogsOk) {
    std::vector<GraphicPtr> objects = mixedSelection();
    info->takeIndex(C::sequenceMode, 1);
    view->setChanged(false);
    undo.removeAllActions();
    const std::filesystem::path book = workbook("Parts.xlsx", {{"One", {{"1", "2"}}}, {"Two", {{"x", "7"}, {"y", "8"}}}});

    // Cancel: the document, its mark and bookmarks stay; the field empties.
    numberingInfo->openLocation();
    dialogs.answerOpenFile(book.string());
    ASSERT_TRUE(numberingInfo->workbookSettingsOpen());
    EXPECT_FALSE(view->isChanged());
    EXPECT_TRUE(bookmarks.empty());
    // The dialog already lists both sheets at this point, so the workbook has been read while the
    // document is still untouched.
    EXPECT_EQ(numberingInfo->picker().sheetItems().size(), 2u);
    // Button 0 is Cancel and button 1 is OK.
    numberingInfo->buttonPressed(0);
    EXPECT_FALSE(numberingInfo->workbookSettingsOpen());
    EXPECT_FALSE(view->isChanged());
    EXPECT_TRUE(bookmarks.empty());
    EXPECT_EQ(objects[1]->ed().path(), "");
    EXPECT_EQ(shown(C::tvLocation).text, "");

    // OK with sheet 2 and column B.
    numberingInfo->openLocation();
    dialogs.answerOpenFile(book.string());
    // Sheet "Two" and column B, neither being the first, so a choice that was ignored would give
    // other values than 7 and 8.
    numberingInfo->selectSheet(1);
    numberingInfo->selectCell(1);
    EXPECT_TRUE(numberingInfo->canConfirmWorkbook());
    numberingInfo->buttonPressed(1);
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(bookmarks, std::vector<std::string>{std::filesystem::canonical(book).string()});
    EXPECT_EQ(objects[2]->ed().sheet(), "Two");
    EXPECT_EQ(objects[2]->ed().column(), "B");
    EXPECT_EQ(objects[2]->ed().array(), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(numberingInfo->excelDataSource().array(), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(shown(C::tvLocation).text, book.string());
}

TEST_F(NumberingTest, AFileThatIsNoWorkbookOpensTheDialogSayingWhyWithOkDisabled) {
    std::vector<GraphicPtr> objects = mixedSelection();
    ExcelData bound;
    bound.setPath("/kept.xlsx");
    bound.setSheet("Kept");
    bound.setColumn("A");
    bound.setArray({"k"});
    objects[1]->setEd(bound);
    const std::filesystem::path good = workbook("Good.xlsx", {{"S", {{"1", "2"}}}});
    // The name ends like a workbook's but the contents are plain text, so it is reading the file
    // that fails.
    const std::filesystem::path bad = textFile("Bad.xlsx", "not a zip archive");

    // A good workbook first: its lists must not stay under the new path.
    ASSERT_TRUE(numberingInfo->beginWorkbookSettings(good.string(), [](bool) {}));
    numberingInfo->buttonPressed(0);
    // Both start as the opposite of what is expected, so the checks at the end pass only if the
    // callback ran and was given false.
    bool ended = false, confirmed = true;
    // The call succeeds for the unreadable file too: the dialog opens and carries the reason in
    // workbookMessage().
    ASSERT_TRUE(numberingInfo->beginWorkbookSettings(bad.string(), [&](bool ok) {
        ended = true;
        confirmed = ok;
    }));
    EXPECT_EQ(numberingInfo->workbookPath(), bad.string());
    EXPECT_TRUE(numberingInfo->picker().sheetItems().empty());
    EXPECT_TRUE(numberingInfo->picker().columnItems().empty());
    EXPECT_TRUE(numberingInfo->picker().values().empty());
    EXPECT_NE(numberingInfo->workbookMessage(), "");
    EXPECT_FALSE(numberingInfo->canConfirmWorkbook());
    numberingInfo->buttonPressed(1);  // OK is disabled: nothing
    EXPECT_TRUE(numberingInfo->workbookSettingsOpen());
    numberingInfo->buttonPressed(0);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(confirmed);
    // The whole binding is compared, so neither the failed reading nor Cancel may touch any part
    // of it.
    EXPECT_EQ(objects[1]->ed(), bound);
}
