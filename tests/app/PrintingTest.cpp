// Printing as a user meets it: the calibration panel, the print dialog's
// Labels tab printing a range of labels through the toolkit's Print to File,
// Page Setup, and clicks on the sheet preview.

#include "GuiDriver.h"
#include "DialogHelpers.h"
#include "OutputJudges.h"

#include "app/CalibrationWindow.h"
#include "app/LabelsPrintTab.h"
#include "app/PrintSystem.h"
#include "app/SheetPreviewArea.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/WindowMenus.h"
#include "localisation/Language.h"
#include "platform/Settings.h"
#include "print/PrintingPanel.h"
#include "print/testPreview.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

using namespace dialogtest;

namespace {

// A sheet of 3 × 10 labels of 2.625 × 1 inches on Letter, as address labels
// come.
void useAddressLabelSheet(GuiSession& s) {
    // The sheet fills Letter across: 0.1875 + 3 × 2.625 + 2 × 0.125 = 8.3125 inches, which leaves
    // 0.1875 of the 8.5 at the right. The column pitch of 2.625 + 0.125 = 2.75 inches and the row
    // pitch of 1 inch come back as plain numbers where the printed PDF is read, so a change here
    // has to be made there too.
    TLabel label;
    label.setwidth(2.625f);
    label.setheight(1);
    label.setnum_label(3);
    label.setnum_downlabel(10);
    label.setleft_margin(0.1875f);
    label.settop_margin(0.5f);
    label.sethor_distance(0.125f);
    label.setvert_distance(0);
    s.view().setTLabel(label, true);
    s.view().setPageSetup(PageSetup(PageSetup::kLetter, 0));
}

// A Code 128 barcode numbered by a counter from 1 in steps of 1: the label of
// record n shows n + 1.
std::shared_ptr<ColorBarcode> addCounterBarcode(GuiSession& s) {
    // At 72 points to the inch the label is 189 × 72, so this rectangle leaves 12 at the left and
    // right and 10 at the top and bottom. The blank border keeps neighbouring barcodes apart when
    // they are read cell by cell.
    auto barcode = std::make_shared<ColorBarcode>(RectF{12, 10, 165, 52});
    // The record is held by value, so the new data and type reach the barcode with setBarInfo. The
    // counter below is held by reference and is changed in place.
    TBarInfo record = barcode->getBarInfo();
    record.setData("1");
    record.type = kCode128B;
    barcode->setBarInfo(record);
    barcode->setDrawBarcode(true);
    Sequence& counter = barcode->getSequence();
    counter.setIsPresent(true);
    counter.setPrefix("");
    counter.setCounter("1");
    counter.setIncrement("1");
    s.view().insertGraphic(barcode, static_cast<std::int64_t>(s.view().getRects().size()));
    s.view().selectRect(barcode);
    // Inserting the barcode is setup, not part of what is tested. Clearing the undo list and the
    // changed flag lets a caller check later that printing itself left the document unchanged.
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    s.window().validateCommands();
    return barcode;
}

// Starts a print from the toolbar and waits until the calibration panel is on screen and has the
// focus, so that keys sent next go to it. The result is null when no panel came, and callers must
// check it. The check in here is an EXPECT with a return because an ASSERT works only in a
// function returning void.
CalibrationWindow* openCalibrationPanel(GuiSession& s) {
    Gtk::Widget* print = s.window().toolbar().item(kPrintDocumentItem);
    EXPECT_NE(print, nullptr);
    if (!print) return nullptr;
    s.click(*print);
    CalibrationWindow* panel = nullptr;
    s.waitUntil([&] { return (panel = s.window().printSystem().calibrationWindow()) && panel->get_mapped(); });
    if (panel) s.focus(*panel);
    return panel;
}

// The toolkit's own dialogs are found by their GTK type name, since the application's classes give
// no handle on them. The tests take null to mean that no such dialog is open, and poll these
// functions both for its coming and its going.
Gtk::Window* printDialog() { return toplevelOfType("GtkPrintUnixDialog"); }
Gtk::Window* pageSetupDialog() { return toplevelOfType("GtkPageSetupUnixDialog"); }

}  // namespace

// Follows one print from the toolbar to paper: offsets set in the calibration panel, a range
// chosen in the dialog, a PDF written, then the barcodes read back from its picture. The order
// matters, since the offset typed in the panel is what moves the cells looked for at the end.
TEST(Printing, CalibrationThenARangeOfLabelsPrintedToFile) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "stripwise-print-to-file";
    // An earlier run's labels.pdf would satisfy the wait for the file further down, so the folder
    // starts empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto pdf = folder / "labels.pdf";
    runWindowTest([&](GuiSession& s) {
        s.emptyLabel();
        useAddressLabelSheet(s);
        addCounterBarcode(s);
        PrintingPanel& model = s.view().printingPanel();

        CalibrationWindow* panel = openCalibrationPanel(s);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(s.window().commandAction("print")->get_enabled());
        EXPECT_EQ(panel->offsetXField().get_text().raw(), "0.00 " + localizedText("in"));
        // A drag of the picture moves the print one point per pointer event,
        // the arrow keys one point per press, both only for this print.
        const PointF centre{CalibrationWindow::kPreviewSize.width / 2, CalibrationWindow::kPreviewSize.height / 2};
        s.drag(panel->preview(), centre, {centre.x, centre.y + 40});
        // The model gives offsets in the chosen unit, inches here, so × 72 makes points; this
        // would not hold after the switch to centimetres. How many pointer events a drag makes is
        // not fixed, hence a range of 4 to 9 points instead of one number.
        s.waitUntil([&] { return model.offsetYField() * 72 >= 4; }, kSoonMilliseconds);
        const double dragged = model.offsetYField() * 72;
        EXPECT_GE(dragged, 4);
        EXPECT_LE(dragged, 9);
        // The click must not move the print itself: the value expected after three presses of Up
        // is exactly the dragged one less 3 points.
        s.click(panel->preview(), centre);
        for (int i = 0; i < 3; ++i) s.key("Up");
        s.waitUntil([&] { return std::abs(model.offsetYField() * 72 - (dragged - 3)) < 1e-3; }, kSoonMilliseconds);
        EXPECT_NEAR(model.offsetYField() * 72, dragged - 3, 1e-3);
        // A drag and arrow keys leave no stored offset, unlike the typed offset, which is looked
        // up in the settings below.
        EXPECT_FALSE(Settings::standard().hasKey("Printing OffsetY"));
        s.click(panel->cropCheck());
        EXPECT_SOON(s, model.crop());
        s.screenshot("calibration-light");
        s.setDark(true);
        s.screenshot("calibration-dark");
        s.setDark(false);
        s.click(panel->cropCheck());
        EXPECT_SOON(s, !model.crop());
        // Typed offsets are kept; 0.1 inch typed, then centimetres chosen
        // before the field was left: 0.254 cm.
        typeInto(s, panel->offsetYField(), "0");
        // The text is still uncommitted when the unit changes, so it has to be taken as inches
        // first and converted after: 0.1 × 2.54 = 0.254 cm, stored as 0.1 × 72 = 7.2 points. Taken
        // as centimetres it would be about 2.83 points.
        typeInto(s, panel->offsetXField(), "0.1");
        chooseFromDropDown(s, panel->unitMenu(), localizedText("Centimeters"),
                           *labelWithText(*panel, localizedText("Units:")));
        EXPECT_SOON_EQ(s, model.measure(), PrintingPanel::kCentimeters);
        EXPECT_NEAR(model.offsetXField(), 0.254, 1e-4);
        EXPECT_NEAR(model.offsetYField(), 0, 1e-6);
        EXPECT_NEAR(Settings::standard().floatForKey("Printing OffsetX"), 7.2, 1e-4);
        EXPECT_SOON_EQ(s, panel->offsetXField().get_text().raw(), "0.25 " + localizedText("cm"));
        // Leaving the field that shows 0.25 keeps the offset of 0.254.
        s.click(panel->offsetXField(), PointF{12, panel->offsetXField().get_height() / 2.0});
        // Without the focus in the field, Tab would leave nothing and the check after it would
        // prove nothing.
        ASSERT_SOON(s, GuiSession::hasFocusWithin(panel->offsetXField()));
        s.key("Tab");
        EXPECT_SOON(s, !GuiSession::hasFocusWithin(panel->offsetXField()));
        // A field that read its rounded text again would give 0.25, which is 0.004 off and far
        // outside the tolerance.
        EXPECT_NEAR(model.offsetXField(), 0.254, 1e-4);

        // The print dialog prints to a file of ours.
        auto settings = Gtk::PrintSettings::create();
        // The dialog starts from these settings, so they must be in place before Print is clicked
        // in the panel. They choose the toolkit's file printer and its target, and no file name
        // has to be typed in the dialog.
        settings->set_printer("Print to File");
        settings->set("output-uri", Glib::filename_to_uri(pdf.string()));
        settings->set("output-file-format", "pdf");
        s.window().printSystem().setPrintSettings(settings);
        s.clickButtonLabelled(*panel, localizedText("Print"));
        Gtk::Window* dialog = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (dialog = printDialog()) != nullptr; }, 5000));
        EXPECT_SOON(s, !s.window().get_sensitive());
        s.focus(*dialog);
        // The Labels tab: the range from 5 to 12 of the sheet's 30 records.
        Gtk::Label* tab = nullptr;
        // The dialog builds its tabs itself, so the tab is found by its text. The label must also
        // be mapped, as it is clicked next.
        ASSERT_TRUE(s.waitUntil([&] {
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*dialog))
                if (l->get_text().raw() == localizedText("Labels") && l->get_mapped()) tab = l;
            return tab != nullptr;
        }));
        s.click(*tab);
        LabelsPrintTab* labels = s.window().printSystem().labelsTab();
        ASSERT_NE(labels, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return labels->get_mapped(); }));
        EXPECT_SOON(s, labels->wholeSheet().get_active());
        // The last label starts as the sheet's full count, 3 × 10 = 30.
        EXPECT_EQ(labels->lastField().get_value(), 30);
        s.click(labels->range());
        typeInto(s, labels->firstField(), "5");
        typeInto(s, labels->lastField(), "12");
        s.screenshot("labels-tab-light");
        s.setDark(true);
        s.screenshot("labels-tab-dark");
        s.setDark(false);
        // This button belongs to the toolkit, so its label is given as it stands and not looked up
        // with localizedText, as the panel's Print button is.
        s.clickButtonLabelled(*dialog, "Print");
        ASSERT_TRUE(s.waitUntil([&] { return !s.view().isPrintJobRunning(); }, 10000));
        EXPECT_SOON(s, s.window().get_sensitive());
        EXPECT_SOON(s, s.window().commandAction("print")->get_enabled());
        // The choices stay for the next print.
        EXPECT_EQ(s.view().printViewController().rangeRow(), 1);
        EXPECT_EQ(s.view().printViewController().firstLabel(), 5);
        EXPECT_EQ(s.view().printViewController().lastLabel(), 12);
        // The job's settings carry the two flags, and the next print starts
        // from this one's printer.
        auto used = s.window().printSystem().printSettings();
        ASSERT_TRUE(used);
        EXPECT_TRUE(used->get_bool("labelsNumbering"));
        EXPECT_FALSE(used->get_bool("labelsDirection"));
        EXPECT_EQ(used->get_printer().raw(), "Print to File");
        // The order of the two conditions matters: file_size throws for a file that does not
        // exist. A size above zero may also be seen while the file is still being written, so a
        // short settle follows.
        ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }));
        s.settle(300);
        EXPECT_FALSE(s.view().isChanged());
    });
    // One page; the first eight cells show records 4 to 11, the ninth nothing.
    const outputjudges::PdfPage page = outputjudges::renderPdf(pdf.string(), 300);
    // Eight labels fit on one sheet of thirty, so a second page would mean the range was not kept.
    // The width of 612 points is Letter's 8.5 inches.
    ASSERT_EQ(page.pages, 1);
    EXPECT_NEAR(page.pointsWide, 612, 0.5);
    ASSERT_TRUE(page.ok());
    for (int cell = 0; cell < 9; ++cell) {
        SCOPED_TRACE(cell);
        // Cells run across before they run down, and the range starts in the first cell, not in
        // the fifth. Cell 5 is column 2, row 1: x = 0.1875 + 5.5 + 0.1 = 5.7875 and y = 1.5
        // inches, which at 300 dots per inch is 1736.25, 450, and it must read "10".
        const int column = cell % 3, row = cell / 3;
        // The cell on paper, moved by the calibration offset of 0.1 inch.
        const double x = 0.1875 + column * 2.75 + 0.1, y = 0.5 + row * 1.0;
        const std::string read = outputjudges::readBarcodeIn(page, x * 300, y * 300, 2.625 * 300, 300);
        EXPECT_EQ(read, cell < 8 ? std::to_string(cell + 5) : std::string());
    }
}

TEST(Printing, CancelInTheCalibrationPanelPrintsNothing) {
    runWindowTest([](GuiSession& s) {
        CalibrationWindow* panel = openCalibrationPanel(s);
        ASSERT_NE(panel, nullptr);
        // The job counts as running from the moment the panel opens, before any print dialog.
        EXPECT_TRUE(s.view().isPrintJobRunning());
        s.clickButtonLabelled(*panel, localizedText("Cancel"));
        EXPECT_TRUE(s.waitUntil([&] { return !s.view().isPrintJobRunning(); }));
        // A dialog opened by mistake might come a little late, and the check for none would pass
        // at once, so time is given first.
        s.settle(200);
        EXPECT_SOON(s, s.window().printSystem().calibrationWindow() == nullptr);
        EXPECT_SOON(s, !s.window().printSystem().operation());
        EXPECT_SOON(s, printDialog() == nullptr);
        EXPECT_SOON(s, s.window().get_sensitive());
        EXPECT_SOON(s, s.window().commandAction("print")->get_enabled());
        // Escape cancels as well.
        panel = openCalibrationPanel(s);
        ASSERT_NE(panel, nullptr);
        s.key("Escape");
        EXPECT_TRUE(s.waitUntil([&] { return !s.view().isPrintJobRunning(); }));
        EXPECT_SOON(s, printDialog() == nullptr);
    });
}

TEST(Printing, PageSetupToA4MarksTheDocumentChanged) {
    runWindowTest([](GuiSession& s) {
        s.view().setPageSetup(PageSetup(PageSetup::kLetter, 0));
        // The flag is cleared after the paper is set, so that a change seen later can come only
        // from the dialog.
        s.view().setChanged(false);
        s.chooseMenuItem(localizedText("File"), localizedText("Page Setup…"));
        Gtk::Window* dialog = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (dialog = pageSetupDialog()) != nullptr; }, 5000));
        s.focus(*dialog);
        // The paper drop-down lists the toolkit's page setups: A4 is chosen.
        bool chosen = false;
        for (Gtk::DropDown* drop : GuiSession::findAll<Gtk::DropDown>(*dialog)) {
            auto model = drop->get_model();
            // The dialog may hold other drop-downs, so each list is searched for items that are
            // page setups; an item of another kind casts to null and is not asked for its paper.
            // The choice is set on the drop-down directly, without opening its list.
            for (unsigned i = 0; model && i < model->get_n_items(); ++i) {
                auto setup = std::dynamic_pointer_cast<Gtk::PageSetup>(model->get_object(i));
                const Gtk::PaperSize paper = setup ? setup->get_paper_size() : Gtk::PaperSize();
                if (paper && paper.get_name() == "iso_a4") {
                    drop->set_selected(i);
                    chosen = true;
                    break;
                }
            }
        }
        ASSERT_TRUE(chosen);
        s.clickButtonLabelled(*dialog, "Apply");
        ASSERT_TRUE(s.waitUntil([&] { return s.view().isChanged(); }));
        // A4 is 210 × 297 mm, about 595.28 × 841.89 points, so the sizes are compared with a
        // tolerance of half a point.
        EXPECT_NEAR(s.view().pageSetup().paperSize().width, PageSetup::kA4.width, 0.5);
        EXPECT_NEAR(s.view().pageSetup().paperSize().height, PageSetup::kA4.height, 0.5);
        EXPECT_EQ(s.view().pageSetup().orientation(), 0);
        EXPECT_SOON(s, pageSetupDialog() == nullptr);
    });
}

TEST(Printing, SheetPreviewClicksChangeWhichLabelsPrint) {
    runWindowTest([](GuiSession& s) {
        // Two columns of five labels fill Letter exactly: 2 × 0.15625 + 2 × 4 + 0.1875 = 8.5
        // inches. Cell numbers run across, so cell 7 is row 3, column 1.
        TLabel label;
        label.setwidth(4);
        label.setheight(2);
        label.setnum_label(2);
        label.setnum_downlabel(5);
        label.setleft_margin(0.15625f);
        label.settop_margin(0.5f);
        label.sethor_distance(0.1875f);
        label.setvert_distance(0);
        s.view().setTLabel(label, true);
        s.view().setPageSetup(PageSetup(PageSetup::kLetter, 0));
        SheetPreviewArea& preview = s.window().sheetPreview();
        s.settle(100);
        const SizeF bounds = preview.previewBounds();
        const SizeF paper = s.view().pageSetup().paperSize();
        // The centre of a cell in the widget's coordinates.
        auto cellCentre = [&](int index) {
            const auto page = testPreview::pageRect(bounds, paper);
            const RectF cell = testPreview::cellRect(*page, label, index / 2, index % 2);
            // The cell's y is counted upwards from the bottom and the widget's downwards from the
            // top, so y is turned over within the bounds. The inset is added afterwards because
            // the bounds do not include it.
            return PointF{cell.center().x + SheetPreviewArea::kInset,
                          bounds.height - cell.center().y + SheetPreviewArea::kInset};
        };
        // Held by reference, since skipped reads the flags anew after every click. A set flag
        // stands for a label left out.
        const auto& flags = s.view().getEnableLabelFlags();
        auto skipped = [&] {
            std::vector<int> cells;
            for (std::size_t i = 0; i < flags.size(); ++i)
                if (flags[i]) cells.push_back(static_cast<int>(i));
            return cells;
        };
        s.click(preview, cellCentre(4));
        EXPECT_SOON_EQ(s, skipped(), (std::vector<int>{4}));
        // Shift extends from the cell clicked before, 4, to this one, both included.
        s.click(preview, cellCentre(7), 1, ModifierShift);
        EXPECT_SOON_EQ(s, skipped(), (std::vector<int>{4, 5, 6, 7}));
        s.screenshot("sheet-preview-light");
        s.setDark(true);
        s.screenshot("sheet-preview-dark");
        s.setDark(false);
        // Control makes the clicked cell the first to print: those before it, 0 to 2, are set, and
        // the earlier 4 to 7 are cleared.
        s.click(preview, cellCentre(3), 1, ModifierCtrl);
        EXPECT_SOON_EQ(s, skipped(), (std::vector<int>{0, 1, 2}));
        // A plain click turns over one flag, so cell 1, left out by the step before, prints again.
        s.click(preview, cellCentre(1));
        EXPECT_SOON_EQ(s, skipped(), (std::vector<int>{0, 2}));
    });
}

// The document's paper survives the trip through the toolkit's page setup
// (the print and page-setup dialogs start from it and answer with one).
TEST(Printing, PaperGoesToTheToolkitAndBackTurnedAsItLies) {
    runWindowTest([](GuiSession&) {
        struct Case {
            const char* name;
            // Width and height as the paper lies, so a landscape case has the larger number first.
            SizeF oriented;
            int orientation;
            const char* toolkitName;  // empty: a custom size
        };
        const Case cases[] = {
            {"Letter portrait", {612, 792}, 0, "na_letter"},
            {"Letter landscape", {792, 612}, 1, "na_letter"},
            {"A4 landscape", {PageSetup::kA4.height, PageSetup::kA4.width}, 1, "iso_a4"},
            {"custom portrait", {300, 400}, 0, ""},
            {"custom landscape", {500, 200}, 1, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const PageSetup setup(c.oriented, c.orientation);
            const Glib::RefPtr<Gtk::PageSetup> toolkit = toolkitPageSetup(setup);
            // The toolkit's page setup gives width and height with the orientation applied, while
            // its paper size knows nothing of it. Landscape Letter is therefore 792 wide here and
            // still named na_letter below.
            EXPECT_NEAR(toolkit->get_paper_width(Gtk::Unit::POINTS), c.oriented.width, 0.01);
            EXPECT_NEAR(toolkit->get_paper_height(Gtk::Unit::POINTS), c.oriented.height, 0.01);
            const Gtk::PaperSize paper = toolkit->get_paper_size();
            EXPECT_EQ(paper.is_custom(), *c.toolkitName == 0);
            if (*c.toolkitName) {
                EXPECT_EQ(paper.get_name().raw(), c.toolkitName);
            }
            // The way back must restore size, orientation and name together; a size turned twice
            // or not at all would show as swapped numbers in the landscape cases.
            const PageSetup back = pageSetupFromToolkit(*toolkit);
            EXPECT_NEAR(back.paperSize().width, c.oriented.width, 0.01);
            EXPECT_NEAR(back.paperSize().height, c.oriented.height, 0.01);
            EXPECT_EQ(back.orientation(), c.orientation);
            EXPECT_EQ(back.paperName(), c.toolkitName);
        }
    });
}
