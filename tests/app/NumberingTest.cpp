// The "Numbering" page on the real window: a barcode numbered from a
// workbook chosen with Browse (the file chooser answered by a test port, the
// settings dialog driven as a person does), Cancel and a file that is no
// workbook, the workbook changed on disk and read again when the window
// becomes active, and the record navigator over the canvas.

#include "DialogHelpers.h"
#include "GuiDriver.h"

#include "../merge/XlsxFixture.h"

#include "app/PropertiesView.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/DragDropTextField.h"
#include "app/panels/NavigatorBar.h"
#include "app/panels/NumberingView.h"
#include "app/panels/WorkbookSettingsDialog.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>

namespace {

using C = BarcodeInfoControl;

// PropertiesView addresses its sections by int tag, so the two enum values are converted once here
// for openSection.
constexpr int kBarcodeSection = static_cast<int>(BarcodeInfoPage::Barcode);
constexpr int kNumberingSection = static_cast<int>(BarcodeInfoPage::Numbering);

// The open panels answered with paths the test queues; alerts recorded.
class AnsweringDialogs : public DialogPort {
public:
    // One path is used up per request, front first, so a test pushes a path before each click on
    // Browse. With the queue empty the request is answered with no path.
    std::deque<std::string> paths;
    std::vector<OpenFileRequest> requests;
    std::vector<std::string> alerts;
    // The answer is given before this call returns, unlike a real chooser, so whatever the
    // callback starts is already under way when the click has been handled.
    void requestOpenFile(const OpenFileRequest& request, std::function<void(std::optional<std::string>)> answer) override {
        requests.push_back(request);
        std::optional<std::string> path;
        if (!paths.empty()) {
            path = paths.front();
            paths.pop_front();
        }
        answer(path);
    }
    void alert(const std::string& title, const std::string& message) override { alerts.push_back(title + ": " + message); }
};

// Writes two sheets whose columns can be told apart: First holds 1 and 2 in column A, Second holds
// zeros in A and the given values in B. Reading "7", "8" therefore proves that both the sheet and
// the column chosen were used. An existing file at the path is meant to be replaced, which the
// reload step depends on.
void writeStock(const std::filesystem::path& path, std::vector<const char*> secondB) {
    WorkbookFixture fixture;
    fixture.sheets.push_back({"First", 1, "worksheets/sheet1.xml",
                              worksheetXml({{{"A1", "", "", "1", ""}}, {{"A2", "", "", "2", ""}}})});
    std::vector<std::vector<Cell>> rows;
    for (std::size_t r = 0; r < secondB.size(); ++r) {
        // Cell references count from 1: r = 0 gives A1 and B1.
        const std::string n = std::to_string(r + 1);
        rows.push_back({{"A" + n, "", "", "0", ""}, {"B" + n, "", "", secondB[r], ""}});
    }
    fixture.sheets.push_back({"Second", 2, "worksheets/sheet2.xml", worksheetXml(rows)});
    ASSERT_TRUE(writeZip(path, fixture.entries()));
}

void openSection(GuiSession& s, int tag, bool open) {
    PropertiesView& side = s.window().propertiesView();
    // A click on the header toggles the section, so it is sent only when the state differs from
    // the one wanted.
    if (side.isOpen(tag) != open) s.click(*side.header(tag));
    // The slide must have ended before anything inside is clicked, or the widgets would still be
    // moving under the pointer.
    s.settle(PropertiesView::kSlideMilliseconds + 150);
    ASSERT_SOON_EQ(s, side.isOpen(tag), open);
}

// Takes the text of every label found under the list, so one string per row holds only while a row
// carries a single label.
std::vector<std::string> rowsOf(Gtk::ListBox& list) {
    std::vector<std::string> rows;
    for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(list)) rows.push_back(l->get_text().raw());
    return rows;
}

}  // namespace

TEST(Numbering, ABarcodeNumberedFromAWorkbookChosenWithBrowse) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        TemporaryFolder folder;
        const std::filesystem::path book = folder.path / "Stock.xlsx";
        writeStock(book, {"7", "8"});
        const std::filesystem::path broken = folder.path / "Broken.xlsx";
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the dialog opens it.
        std::ofstream(broken) << "not a workbook";

        auto b = std::make_shared<ColorBarcode>(RectF{30, 30, 150, 80});
        TBarInfo record = b->getBarInfo();
        record.type = kCode128B;
        record.setData("A1");
        b->setBarInfo(record);
        b->setBarType(kCode128B);
        b->setDrawBarcode(true);
        s.view().insertGraphic(b, 0);
        s.view().selectRect(b);
        s.view().undoManager()->removeAllActions();
        openSection(s, kBarcodeSection, false);
        openSection(s, kNumberingSection, true);

        NumberingView& n = s.window().numberingView();
        BarcodeInfo& info = s.window().barcodeInfoView().model();
        // Numbering off: the mode tabs take no clicks and are faded.
        EXPECT_FALSE(n.modeStack().get_parent()->get_can_target());
        EXPECT_LT(n.modeStack().get_parent()->get_opacity(), 1.0);
        s.click(n.serializeBox());
        EXPECT_SOON(s, b->getSequence().isPresent());
        EXPECT_SOON(s, n.modeStack().get_parent()->get_can_target());
        EXPECT_SOON(s, n.model().counterDataSource().numberOfRows() > 0);
        s.clickButtonLabelled(n.modeSwitcher(), localizedText("Data File"));
        EXPECT_SOON(s, b->getSequence().isFile());
        s.screenshot("numbering-page");

        AnsweringDialogs dialogs;
        s.view().setDialogPort(&dialogs);
        // Cleared here so that the two later checks of isChanged tell apart choosing a file, which
        // must not mark the document, and OK, which must.
        s.view().setChanged(false);
        dialogs.paths.push_back(book.string());
        s.click(n.browseButton());
        // The pointer may be null until the first Browse, hence the null test before asking
        // whether the dialog is mapped.
        ASSERT_TRUE(s.waitUntil([&] { return n.workbookDialog() && n.workbookDialog()->get_mapped(); }));
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].kind, OpenFileRequest::Kind::MergeData);
        // The later rounds of Browse wait on this same reference, so the view has to keep one
        // dialog and hide it between uses rather than make a new one.
        WorkbookSettingsDialog& d = *n.workbookDialog();
        EXPECT_FALSE(s.view().isChanged());  // nothing before OK
        // The sheet is chosen before the column because only Second has cells in column B.
        dialogtest::chooseFromDropDown(s, d.sheetPopUp(), "Second", d.pathField());
        dialogtest::chooseFromDropDown(s, d.columnPopUp(), "B", d.pathField());
        EXPECT_SOON_EQ(s, rowsOf(d.values()), (std::vector<std::string>{"7", "8"}));
        s.screenshot("numbering-workbook-settings");
        s.click(d.okButton());
        ASSERT_TRUE(s.waitUntil([&] { return !d.get_visible(); }));
        // Only the path is polled for; sheet, column and values are read at once after it, so they
        // must be in place by the time the path is.
        EXPECT_SOON_EQ(s, b->ed().path(), book.string());
        EXPECT_EQ(b->ed().sheet(), "Second");
        EXPECT_EQ(b->ed().column(), "B");
        EXPECT_EQ(b->ed().array(), (std::vector<std::string>{"7", "8"}));
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_SOON_EQ(s, rowsOf(n.table(C::tabExcelData)), (std::vector<std::string>{"7", "8"}));
        EXPECT_SOON_EQ(s, n.locationField().get_text().raw(), book.string());

        // Cancel empties the location field; the binding stays.
        dialogs.paths.push_back(book.string());
        s.click(n.browseButton());
        ASSERT_TRUE(s.waitUntil([&] { return d.get_mapped(); }));
        s.click(d.cancelButton());
        ASSERT_TRUE(s.waitUntil([&] { return !d.get_visible(); }));
        EXPECT_SOON_EQ(s, info.control(C::tvLocation).text, "");
        EXPECT_SOON_EQ(s, n.locationField().get_text().raw(), "");
        EXPECT_EQ(b->ed().sheet(), "Second");

        // A file that is no workbook: the dialog says why and OK stays off.
        dialogs.paths.push_back(broken.string());
        s.click(n.browseButton());
        ASSERT_TRUE(s.waitUntil([&] { return d.get_mapped(); }));
        EXPECT_SOON(s, !d.okButton().get_sensitive());
        EXPECT_SOON(s, d.message().get_visible());
        EXPECT_NE(d.message().get_text().raw(), "");
        s.screenshot("numbering-workbook-refused");
        // A click on the disabled button must do nothing, which is seen by the dialog still being
        // open.
        s.click(d.okButton());
        EXPECT_TRUE(d.get_visible());
        s.click(d.cancelButton());
        ASSERT_TRUE(s.waitUntil([&] { return !d.get_visible(); }));
        // The refused file leaves the values of the earlier workbook in the barcode.
        EXPECT_EQ(b->ed().array(), (std::vector<std::string>{"7", "8"}));

        // The workbook changes on disk; the window becomes active again.
        writeStock(book, {"70", "80", "90"});
        // Two writes close together can get the same modification time on a coarse clock; five
        // seconds more makes the new file plainly later than the one already read.
        std::filesystem::last_write_time(book, std::filesystem::last_write_time(book) + std::chrono::seconds(5));
        // The hook is called directly, so the reload doesn't depend on a window manager handing
        // over the focus.
        s.view().windowHooks().windowDidBecomeKey();
        EXPECT_SOON_EQ(s, b->ed().array(), (std::vector<std::string>{"70", "80", "90"}));
        EXPECT_SOON_EQ(s, rowsOf(n.table(C::tabExcelData)), (std::vector<std::string>{"70", "80", "90"}));
        // Neither the reload nor the refused workbook raised an alert; the refusal was shown in
        // the dialog's own message.
        EXPECT_TRUE(dialogs.alerts.empty());

        // The navigator steps through the three records.
        NavigatorBar& bar = n.navigator();
        ASSERT_TRUE(s.waitUntil([&] { return bar.get_mapped(); }));
        // The caption counts from 1 and sequenceIndex from 0: index 0 reads "Label 1 of 3" and
        // index 2 "Label 3 of 3".
        EXPECT_SOON_EQ(s, bar.caption().get_text().raw(), "Label 1 of 3");
        EXPECT_SOON(s, !bar.button(1).get_sensitive());
        // Three clicks for two moves: the expected index is min(1, 2) = 1, then 2, then min(3, 2)
        // = 2, so the last click shows that the navigator stops at the final record.
        for (int record = 1; record <= 3; ++record) {
            s.click(bar.button(2));
            // The wait only paces the clicks and its result is dropped; the index is checked after
            // the loop.
            s.waitUntil([&] { return s.view().sequenceIndex() == std::min(record, 2); }, kSoonMilliseconds);
        }
        EXPECT_EQ(s.view().sequenceIndex(), 2);
        EXPECT_SOON_EQ(s, bar.caption().get_text().raw(), "Label 3 of 3");
        EXPECT_SOON(s, !bar.button(2).get_sensitive());
        s.screenshot("numbering-navigator");

        s.setDark(true);
        s.settle(300);
        s.screenshot("numbering-page-dark");
        // The earlier paths have all been used up, so this Browse needs one of its own to open the
        // dialog.
        dialogs.paths.push_back(book.string());
        s.click(n.browseButton());
        ASSERT_TRUE(s.waitUntil([&] { return d.get_mapped(); }));
        s.screenshot("numbering-workbook-settings-dark");
        s.click(d.cancelButton());
        s.setDark(false);
        // The view was given the address of dialogs, which ends with this lambda, so the window
        // takes over as the port first.
        s.view().setDialogPort(&s.window());
    });
}
