// The changed mark after every control of the two option panes (graphic
// options, barcode options): each control of a pane's own list has a row
// saying on which document its widget is driven and whether that marks the
// document, or why the control is not driven, so a control added without a
// row fails here. Each widget is driven as a person would, then left for the
// empty canvas, which must log no warning or critical.

#include "ChangedMarkRows.h"

#include "app/panels/OptionPanes.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using G = GraphicOptionsControl;
using B = BarcodeDrawerControl;

// A point of the canvas away from every object of these documents.
constexpr PointF kAway{20, 160};

void leaveUnchanged(GuiSession& s) {
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    s.window().validateCommands();
    s.settle(80);
}

// Opens a pane by its View item and waits until it is in sight.
void openPane(GuiSession& s, const char* action, Gtk::Revealer& pane) {
    if (!pane.get_reveal_child()) s.window().commandAction(action)->activate();
    ASSERT_TRUE(s.waitUntil([&] { return pane.get_child_revealed(); }));
    s.settle();
}

// --- the graphic-options pane ------------------------------------------------------------------

struct GraphicRow {
    G control;
    Mark mark;
    const char* typed = "";
};

// Every command of the pane changes the selected objects. Columns: control,
// changed afterwards, text typed.
const GraphicRow kGraphicRows[] = {
    {G::Stroke, Mark::Marked},
    {G::Fill, Mark::Marked},
    {G::LineWidthSlider, Mark::Marked},
    {G::YImageOffset, Mark::Marked, "0.5"},
    {G::DrawsImage, Mark::Marked},
    {G::XImageScale, Mark::Marked, "50"},
    {G::YImageScale, Mark::Marked, "50"},
    {G::LineWidth, Mark::Marked, "3"},
    {G::Angle, Mark::Marked, "30"},
    {G::XImageOffset, Mark::Marked, "0.5"},
    {G::FitImage, Mark::Marked},
    {G::AlignLeft, Mark::Marked},
    {G::AlignCenterH, Mark::Marked},
    {G::AlignRight, Mark::Marked},
    {G::AlignTop, Mark::Marked},
    {G::AlignCenterV, Mark::Marked},
    {G::AlignBottom, Mark::Marked},
    {G::SameWidth, Mark::Marked},
    {G::SameHeight, Mark::Marked},
};

TEST(ChangedMark, EveryControlOfTheGraphicOptionsPaneMarksTheDocumentAsItsRowSays) {
    runWindowTest(
        [](GuiSession& s) {
            std::map<int, const GraphicRow*> rows;
            for (const GraphicRow& r : kGraphicRows) rows[static_cast<int>(r.control)] = &r;
            for (const PaneControlInfo& info : GraphicOptionsDrawer::controls())
                EXPECT_EQ(rows.count(info.tag), 1u) << "the control of tag " << info.tag << " has no row";

            GraphicOptionsPane& pane = s.window().optionPanes().graphicOptions();
            GraphicOptionsDrawer& model = s.window().optionPanes().models().graphicOptions();
            openPane(s, "showHideGraphicOptDrawer", pane);
            for (const GraphicRow& r : kGraphicRows) {
                SCOPED_TRACE("tag " + std::to_string(static_cast<int>(r.control)));
                // Two boxes of other sizes and places, both selected.
                s.emptyLabel();
                auto a = richBox({40, 20, 80, 50});
                auto b = richBox({140, 70, 60, 40});
                for (const GraphicPtr& o : {GraphicPtr(a), GraphicPtr(b)}) {
                    s.view().insertGraphic(o, static_cast<std::int64_t>(s.view().getRects().size()));
                    s.view().selectRect(o);
                }
                leaveUnchanged(s);
                ASSERT_TRUE(model.control(r.control).enabled) << "the document does not offer the control";
                driveRow(s, pane.widget(r.control), Drive::Person, r.typed, r.mark, kAway);
            }
            s.view().selectAll();
            s.settle();
            s.screenshot("changed-mark-graphic-pane-light");
            s.setDark(true);
            s.screenshot("changed-mark-graphic-pane-dark");
            s.setDark(false);
        },
        {}, 300);
}

// --- the barcode-options pane -------------------------------------------------------------------

// The document a row's control is driven on; its one barcode is selected.
enum class Doc {
    Code39,    // Code 39
    ITF,       // Interleaved 2 of 5
    UPCA,      // UPC-A
    ISBN,      // ISBN
    Numbered,      // Code 39 numbered from a counter
    NumberedFile,  // Code 39 numbered from a text file
};

struct BarcodeRow {
    B control;
    Doc doc;
    Mark mark;
    const char* typed = "7";
};

// Controls never driven, each with its reason.
const std::map<B, const char*> kNotDriven = {
    {B::GapLabel, "the caption of the gap or prefix pop-up"},
    {B::Path, "shows the data file Browse chose"},
};

// Columns: control, document, changed afterwards, text typed. Browse is
// cancelled: nothing changes.
const BarcodeRow kBarcodeRows[] = {
    {B::Data, Doc::Code39, Mark::Marked, "X"},
    {B::BarType, Doc::Code39, Mark::Marked},
    {B::BarWidth, Doc::Code39, Mark::Marked},
    {B::WidthAdjust, Doc::Code39, Mark::Marked},
    {B::BarHeight, Doc::Code39, Mark::Marked},
    {B::GapOrAttachment, Doc::Code39, Mark::Marked},
    {B::HRT, Doc::Code39, Mark::Marked},
    {B::SSymbol, Doc::UPCA, Mark::Marked},
    {B::ESymbol, Doc::ITF, Mark::Marked},
    {B::PrintChChar, Doc::Code39, Mark::Marked},
    {B::CheckSymb, Doc::Code39, Mark::Marked},
    {B::Bearers, Doc::ITF, Mark::Marked},
    {B::BarWidthStepper, Doc::Code39, Mark::Marked},
    {B::WidthAdjustStepper, Doc::Code39, Mark::Marked},
    {B::Sequence, Doc::Numbered, Mark::Marked},
    {B::Counter, Doc::Numbered, Mark::Marked},
    {B::CounterStepper, Doc::Numbered, Mark::Marked},
    {B::Postamble, Doc::Numbered, Mark::Marked, "x"},
    {B::Increment, Doc::Numbered, Mark::Marked},
    {B::IncrementStepper, Doc::Numbered, Mark::Marked},
    {B::Repeat, Doc::Numbered, Mark::Marked},
    {B::RepeatStepper, Doc::Numbered, Mark::Marked},
    {B::ISBNFormat, Doc::ISBN, Mark::Marked},
    {B::Prefix, Doc::Numbered, Mark::Marked, "n"},
    {B::TextOnly, Doc::Numbered, Mark::Marked},
    {B::BarHeightStepper, Doc::Code39, Mark::Marked},
    {B::SequenceTabs, Doc::Numbered, Mark::Marked},
    {B::Browse, Doc::NumberedFile, Mark::Unmarked},
};

bool isStepper(B c) {
    return c == B::BarWidthStepper || c == B::WidthAdjustStepper || c == B::BarHeightStepper ||
           c == B::CounterStepper || c == B::IncrementStepper || c == B::RepeatStepper;
}

void prepare(GuiSession& s, Doc doc) {
    s.emptyLabel();
    const RectF frame{40, 20, 110, 60};
    std::shared_ptr<ColorBarcode> b;
    switch (doc) {
        case Doc::ITF: b = s.placeBarcode(kInterleaved2of5, "123456", frame); break;
        case Doc::UPCA: b = s.placeBarcode(kUPCA, "01234567890", frame); break;
        case Doc::ISBN: b = s.placeBarcode(kISBN, "978030640615", frame); break;
        case Doc::Code39:
        case Doc::Numbered:
        case Doc::NumberedFile: b = s.placeBarcode(kCode39, "ABC", frame); break;
    }
    if (doc == Doc::Numbered || doc == Doc::NumberedFile) b->setSequenceEnabled(true);
    if (doc == Doc::NumberedFile) {
        const auto path = std::filesystem::path(::testing::TempDir()) / "pane-numbers.txt";
        std::ofstream(path) << "1\n2\n3\n";
        Sequence sequence = b->getSequence();
        sequence.setIsFile(true);
        sequence.setPath(path.string());
        b->setSequenceInfo(sequence);
    }
    s.view().selectRect(b);
    leaveUnchanged(s);
}

TEST(ChangedMark, EveryControlOfTheBarcodeOptionsPaneMarksTheDocumentAsItsRowSays) {
    runWindowTest(
        [](GuiSession& s) {
            std::map<int, const BarcodeRow*> rows;
            for (const BarcodeRow& r : kBarcodeRows) rows[drawerTag(r.control)] = &r;
            for (const PaneControlInfo& info : barcodeDrawerControls())
                EXPECT_EQ(rows.count(info.tag) + kNotDriven.count(static_cast<B>(info.tag)), 1u)
                    << "the control of tag " << info.tag << " needs one row or one reason";

            BarcodeOptionsPane& pane = s.window().optionPanes().barcode();
            BarcodeDrawer& model = s.window().optionPanes().models().barcode();
            openPane(s, "showHideBarcodeOptDrawer", pane);
            for (const BarcodeRow& r : kBarcodeRows) {
                SCOPED_TRACE("tag " + std::to_string(drawerTag(r.control)));
                prepare(s, r.doc);
                ASSERT_TRUE(model.control(r.control).enabled && !model.control(r.control).hidden)
                    << "the row's document does not offer the control";
                driveRow(s, pane.widget(r.control), isStepper(r.control) ? Drive::Arrows : Drive::Person, r.typed,
                         r.mark, kAway);
            }
            prepare(s, Doc::Numbered);
            s.screenshot("changed-mark-barcode-pane-light");
            s.setDark(true);
            s.screenshot("changed-mark-barcode-pane-dark");
            s.setDark(false);
        },
        {}, 300);
}

}  // namespace
