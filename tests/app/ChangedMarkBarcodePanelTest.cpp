// The changed mark after every control of the barcode panel's three pages
// (symbology, data, address-book content, symbol options, numbering): each
// control of the panel's own list has a row saying on which document its
// widget is driven and whether that marks the document, or why the control is
// not driven, so a control added without a row fails here. Each widget is
// driven as a person would, then left for the empty canvas, which must log
// no warning or critical.

#include "ChangedMarkRows.h"

#include "app/PropertiesView.h"
#include "app/panels/AddressBookControls.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/NumberingView.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using C = BarcodeInfoControl;

// The document a row's control is driven on; its one barcode is selected.
enum class Doc {
    QR,             // a QR Code
    QRBook,         // a QR Code, with people in the address book
    QRCard,         // a QR Code carrying the vCard of a person of the book
    Code128,        // Code 128 C of fixed dimensions, with its text
    Code39,         // Code 39
    ITF,            // Interleaved 2 of 5 computing its check symbol
    UPCA,           // UPC-A
    ISBN,           // ISBN
    ITF14,          // ITF-14 with bearer bars
    PDF417,         // PDF417
    Numbered,       // Code 128 C numbered from a counter
    NumberedFile,   // Code 128 C numbered from a text file
};

struct Row {
    C control;
    Doc doc;
    Mark mark;
    const char* typed = "7";  // what a text field or view gets typed
};

// The text file a numbered barcode takes its values from, and one typed into the location field.
std::filesystem::path dataFile(const std::string& name) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << "1\n2\n3\n";
    return path;
}

// Controls never driven, each with its reason.
const std::map<C, const char*> kNotDriven = {
    {C::scrolltable, "the people table's scroller: the table is the row abtable"},
    {C::lblWidth, "a caption"},
    {C::lblWidthAdj, "a caption"},
    {C::lblHeight, "a caption"},
    {C::lblCharGap, "a caption"},
    {C::lblAttach, "a caption"},
    {C::lblGrouping, "a caption"},
    {C::tfCorrection, "shows the PDF417 level the slider chose"},
    {C::btnShowTextOnly, "always hidden on the page; the barcode pane's text-only switch sets the flag"},
    {C::lbLabelAlignment, "a caption"},
    {C::tabCounterSample, "a preview of the counter's values"},
    {C::tabExcelData, "a preview of the data file's records"},
    {C::lbCounterNote, "a note under the counter fields"},
};

// Columns: control, document, changed afterwards, text typed.
const Row kRows[] = {
    // The "Barcode" page. The larger data field, the correction level (a
    // setting of the program, kept in the user defaults), the address book's
    // group and search change nothing the file holds.
    {C::pbBarType, Doc::QR, Mark::Marked},
    {C::tvBarData, Doc::QR, Mark::Marked, "x"},
    {C::discloseData, Doc::QR, Mark::Unmarked},
    {C::btnABdata, Doc::QRBook, Mark::Marked},
    {C::mxABDataMode, Doc::QRCard, Mark::Marked},
    {C::pbQRCodeTemplate, Doc::QRCard, Mark::Marked},
    {C::abGroups, Doc::QRCard, Mark::Unmarked},
    {C::abSearchField, Doc::QRCard, Mark::Unmarked, "o"},
    {C::abtable, Doc::QRCard, Mark::Marked},
    // The "Symbol" page.
    {C::tvBarWidth, Doc::Code128, Mark::Marked},
    {C::spBarWidth, Doc::Code128, Mark::Marked},
    {C::tvBarAdjust, Doc::Code128, Mark::Marked},
    {C::spBarAdjust, Doc::Code128, Mark::Marked},
    {C::tvBarHeight, Doc::Code128, Mark::Marked},
    {C::spBarHeight, Doc::Code128, Mark::Marked},
    {C::useDimentions, Doc::Code128, Mark::Marked},
    {C::pbBarGap, Doc::Code39, Mark::Marked},
    {C::pbAttach, Doc::ISBN, Mark::Marked},
    {C::pbISBNPattern, Doc::ISBN, Mark::Marked},
    {C::itf14Pattern, Doc::ITF14, Mark::Marked},
    {C::btnHRT, Doc::Code128, Mark::Marked},
    {C::btnSysNumber, Doc::UPCA, Mark::Marked},
    {C::btnCheckChar, Doc::ITF, Mark::Marked},
    {C::btnStartEnd, Doc::Code39, Mark::Marked},
    {C::btnCheckSymb, Doc::Code39, Mark::Marked},
    {C::btnBearers, Doc::ITF, Mark::Marked},
    {C::btnF1, Doc::Code128, Mark::Marked},
    {C::tvHrtOffset, Doc::Code128, Mark::Marked},
    {C::spHrtOffset, Doc::Code128, Mark::Marked},
    {C::errLevel, Doc::QR, Mark::Unmarked},
    // The PDF417 level is the program's too: every PDF417 takes it when drawn.
    {C::slPdf417Level, Doc::PDF417, Mark::Unmarked},
    // The "Numbering" page. Browse is cancelled: nothing changes.
    {C::btnSerialize, Doc::Numbered, Mark::Marked},
    {C::sequenceMode, Doc::Numbered, Mark::Marked},
    {C::tvPrefix, Doc::Numbered, Mark::Marked, "n"},
    {C::tvCounter, Doc::Numbered, Mark::Marked},
    {C::spCounter, Doc::Numbered, Mark::Marked},
    {C::tvPostfix, Doc::Numbered, Mark::Marked, "x"},
    {C::tvIncrement, Doc::Numbered, Mark::Marked},
    {C::spIncrement, Doc::Numbered, Mark::Marked},
    {C::tvRepeatTimes, Doc::Numbered, Mark::Marked},
    {C::spRepeatTimes, Doc::Numbered, Mark::Marked},
    {C::tvRepeatFromFile, Doc::NumberedFile, Mark::Marked},
    {C::spRepeatFromFile, Doc::NumberedFile, Mark::Marked},
    {C::tvLocation, Doc::NumberedFile, Mark::Marked, ""},  // typed: the path of another text file
    {C::btnBrowse, Doc::NumberedFile, Mark::Unmarked},
    {C::pbLabelAlignment, Doc::NumberedFile, Mark::Marked},
};

constexpr const char* kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nTEL;TYPE=WORK:555 0100\r\nEND:VCARD\r\n";

// Lays out the row's document, its barcode selected, unchanged.
void prepare(GuiSession& s, Doc doc) {
    s.emptyLabel();
    const RectF frame{40, 20, 110, 110};
    std::shared_ptr<ColorBarcode> b;
    switch (doc) {
        case Doc::QR:
        case Doc::QRBook:
        case Doc::QRCard: b = s.placeBarcode(kQRCode, "DATA", frame); break;
        case Doc::Code39: b = s.placeBarcode(kCode39, "ABC", frame); break;
        case Doc::ITF: b = s.placeBarcode(kInterleaved2of5, "123456", frame); break;
        case Doc::UPCA: b = s.placeBarcode(kUPCA, "01234567890", frame); break;
        case Doc::ISBN: b = s.placeBarcode(kISBN, "978030640615", frame); break;
        case Doc::ITF14: b = s.placeBarcode(kITF14Bearer, "1234567890123", frame); break;
        case Doc::PDF417: b = s.placeBarcode(kPDF417, "DATA", frame); break;
        case Doc::Code128:
        case Doc::Numbered:
        case Doc::NumberedFile: b = s.placeBarcode(kCode128C, "123456", frame); break;
    }
    TBarInfo record = b->getBarInfo();
    record.HRT = 1;
    record.CheckSymb = doc == Doc::ITF ? 1 : record.CheckSymb;
    b->setBarInfo(record);
    if (doc == Doc::Code128) b->setResizable(false);
    if (doc == Doc::QRCard) {
        b->setUseAddressData(true);
        b->setUseTemplate(5);
    }
    if (doc == Doc::Numbered || doc == Doc::NumberedFile) b->setSequenceEnabled(true);
    if (doc == Doc::NumberedFile) {
        Sequence sequence = b->getSequence();
        sequence.setIsFile(true);
        sequence.setPath(dataFile("mark-numbers.txt").string());
        b->setSequenceInfo(sequence);
    }
    s.view().selectRect(b);
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    s.window().validateCommands();
    s.settle(80);
}

Gtk::Widget* widgetOf(GuiSession& s, C c) {
    if (Gtk::Widget* w = s.window().barcodeInfoView().widget(c)) return w;
    if (Gtk::Widget* w = s.window().addressBookControls().widget(c)) return w;
    return s.window().numberingView().widget(c);
}

// Opens the barcode panel's three sections, and only them.
void openBarcodeSections(GuiSession& s) {
    PropertiesView& side = s.window().propertiesView();
    for (int tag = 1; side.header(tag); ++tag) {
        const bool barcodePage = tag >= static_cast<int>(BarcodeInfoPage::Barcode);
        if (side.isOpen(tag) != barcodePage) {
            s.clickInSight(*side.header(tag));
            s.settle(PropertiesView::kSlideMilliseconds + 150);
        }
    }
}

TEST(ChangedMark, EveryControlOfTheBarcodePanelMarksTheDocumentAsItsRowSays) {
    ContactsFixture contacts(kCards);
    runWindowTest(
        [](GuiSession& s) {
            s.window().addressBookControls().reloadPeople();
            // Every control of the panel has a row or a reason.
            std::map<C, const Row*> rows;
            for (const Row& r : kRows) rows[r.control] = &r;
            for (std::size_t i = 0; i < kBarcodeInfoControlCount; ++i) {
                const C c = static_cast<C>(i);
                EXPECT_TRUE(rows.count(c) + kNotDriven.count(c) == 1)
                    << "control " << i << " (" << controlInfo(c).caption << ") needs one row or one reason";
            }
            openBarcodeSections(s);
            const std::string location = dataFile("mark-location.txt").string();
            BarcodeInfo& info = s.window().barcodeInfoView().model();
            for (const Row& r : kRows) {
                SCOPED_TRACE("control " + std::to_string(controlIndex(r.control)) + " (" +
                             controlInfo(r.control).caption + ")");
                prepare(s, r.doc);
                ASSERT_TRUE(info.control(r.control).enabled && !info.control(r.control).hidden)
                    << "the row's document does not offer the control";
                Gtk::Widget* widget = widgetOf(s, r.control);
                ASSERT_NE(widget, nullptr);
                const Drive how = controlInfo(r.control).kind == BarcodeControlKind::Stepper ? Drive::Arrows : Drive::Person;
                const BarcodeInfoControlState before = info.control(r.control);
                // An unmarked row must still have changed what the control
                // shows (a button shows nothing of its own).
                const bool showsChange = r.mark == Mark::Unmarked && controlInfo(r.control).kind != BarcodeControlKind::Button;
                driveRow(s, *widget, how, r.control == C::tvLocation ? location : r.typed, r.mark, {20, 160}, [&] {
                    if (showsChange) {
                        EXPECT_NE(info.control(r.control), before) << "the drive changed nothing";
                    }
                });
            }
            for (const auto& [doc, name] : {std::pair{Doc::QRCard, "barcode"}, std::pair{Doc::Code128, "symbol"},
                                            std::pair{Doc::NumberedFile, "numbering"}}) {
                prepare(s, doc);
                Gtk::Widget* page = widgetOf(s, doc == Doc::QRCard      ? C::abtable
                                                : doc == Doc::Code128 ? C::tvHrtOffset
                                                                      : C::pbLabelAlignment);
                s.scrollIntoSight(*page);
                s.screenshot(std::string("changed-mark-") + name + "-light");
                s.setDark(true);
                s.screenshot(std::string("changed-mark-") + name + "-dark");
                s.setDark(false);
            }
        },
        {}, 600);
}

}  // namespace
