// The changed mark after every command of the window: each action the window
// registers (menu bar, context menu, toolbar) has a row saying on which
// document it runs and whether it marks the document changed, so an action
// added without a row fails here. The mark is read from the canvas and from
// what a person sees of it: Save enabled in the menu and in the toolbar.
// Group followed by New is also driven through the pointer and the keyboard:
// New must ask before it drops the grouping.

#include "ChangedMarkRows.h"

#include "app/SheetPreviewArea.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/AttributedText.h"
#include "platform/Image.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The document a row's command runs on; the selection is part of it.
enum class Doc {
    Boxes,        // two boxes, both selected
    OneBox,       // one box, selected
    Grouped,      // two boxes in a group, the group selected
    Image,        // a box holding a picture, selected
    QRCode,       // a QR Code, selected
    Numbered,     // a barcode numbered from a counter, selected
    AfterMove,    // two boxes, one step to undo
    AfterUndo,    // two boxes, one step to redo
    Copied,       // two boxes, one on the clipboard
    Zoomed,       // two boxes, seen zoomed in
    EditingText,  // a text box under editing
};

struct Row {
    const char* action;  // the window's action name
    Doc doc;
    Mark mark;
    Answer answer = Answer::Cancel;
    // Save is offered only for a changed document: its row starts changed,
    // and cancelling the Save panel keeps the mark.
    bool startsChanged = false;
};

// Commands never run here, each with its reason.
const std::map<std::string, const char*> kNotRun = {
    {"terminate", "quits the program; quitting with a changed document is tested in the document tests"},
    {"performClose", "closes the window; closing with a changed document is tested in the document tests"},
    {"show-menubar", "the toolkit's own action of every application window, no command of ours"},
};

// Columns: action, document, changed afterwards, dialog answer.
const Row kRows[] = {
    // The application menu: nothing of the document.
    {"runAbout", Doc::Boxes, Mark::Unmarked},
    {"preferences", Doc::Boxes, Mark::Unmarked},
    {"displayHelp", Doc::Boxes, Mark::Unmarked},
    {"visitSite", Doc::Boxes, Mark::Unmarked},
    {"visitSiteSupport", Doc::Boxes, Mark::Unmarked},
    // File: New and Open leave a document unchanged; Save As, Print and
    // export leave the mark alone; Page Setup sets it.
    {"newDocument", Doc::Boxes, Mark::Unmarked},
    {"openDocument", Doc::Boxes, Mark::Unmarked},
    {"saveDocument", Doc::Boxes, Mark::Marked, Answer::Cancel, true},
    {"saveDocumentAs", Doc::Boxes, Mark::Unmarked},
    {"exportLabel", Doc::Boxes, Mark::Unmarked},
    {"exportObject", Doc::QRCode, Mark::Unmarked},
    {"exportSeqBarcode", Doc::Numbered, Mark::Unmarked},
    {"runPageLayout", Doc::Boxes, Mark::Marked, Answer::Accept},
    {"print", Doc::Boxes, Mark::Unmarked},
    // Edit.
    {"undo", Doc::AfterMove, Mark::Marked},
    {"redo", Doc::AfterUndo, Mark::Marked},
    {"cut", Doc::Boxes, Mark::Marked},
    {"copy", Doc::Boxes, Mark::Unmarked},
    {"paste", Doc::Copied, Mark::Marked},
    {"duplicate", Doc::Boxes, Mark::Marked},
    {"delete_", Doc::Boxes, Mark::Marked},
    {"selectAll", Doc::OneBox, Mark::Unmarked},
    // Object.
    {"bringToFront", Doc::OneBox, Mark::Marked},
    {"sendToBack", Doc::OneBox, Mark::Marked},
    {"group", Doc::Boxes, Mark::Marked},
    {"ungroup", Doc::Grouped, Mark::Marked},
    {"lock", Doc::Boxes, Mark::Marked},
    {"rotate", Doc::OneBox, Mark::Marked},
    {"setObjectAlign-1", Doc::Boxes, Mark::Marked},
    {"setObjectAlign-2", Doc::Boxes, Mark::Marked},
    {"setObjectAlign-3", Doc::Boxes, Mark::Marked},
    {"setObjectAlign-4", Doc::Boxes, Mark::Marked},
    {"setObjectAlign-5", Doc::Boxes, Mark::Marked},
    {"setObjectAlign-6", Doc::Boxes, Mark::Marked},
    {"setObjectSize-1", Doc::Boxes, Mark::Marked},
    {"setObjectSize-2", Doc::Boxes, Mark::Marked},
    {"setObjectSize-3", Doc::Boxes, Mark::Marked},
    {"setObjectFitImage", Doc::Image, Mark::Marked},
    {"openImage", Doc::OneBox, Mark::Unmarked},
    // Add Image asks for the picture first: cancelled, nothing changes.
    {"toggleQRCodeImage", Doc::QRCode, Mark::Unmarked},
    // Text.
    {"alignLeft", Doc::EditingText, Mark::Marked},
    {"alignCenter", Doc::EditingText, Mark::Marked},
    {"alignJustified", Doc::EditingText, Mark::Marked},
    {"alignRight", Doc::EditingText, Mark::Marked},
    {"showTextFont", Doc::QRCode, Mark::Unmarked},
    {"addFontTrait-1", Doc::EditingText, Mark::Marked},
    {"addFontTrait-2", Doc::EditingText, Mark::Marked},
    {"modifyFont-3", Doc::EditingText, Mark::Marked},
    {"modifyFont-4", Doc::EditingText, Mark::Marked},
    {"showColorPanel", Doc::OneBox, Mark::Unmarked},
    // View: how the document is looked at, not what it holds. The unit
    // button changes the unit the file stores, yet it leaves the mark.
    {"zoomIn", Doc::Boxes, Mark::Unmarked},
    {"zoomOut", Doc::Boxes, Mark::Unmarked},
    {"adjustZoom", Doc::Zoomed, Mark::Unmarked},
    {"showHideRuler", Doc::Boxes, Mark::Unmarked},
    {"snapToGuides", Doc::Boxes, Mark::Unmarked},
    // The sections first: hiding the side panel disables them.
    {"openProperties-1", Doc::Boxes, Mark::Unmarked},
    {"openProperties-2", Doc::Boxes, Mark::Unmarked},
    {"openProperties-3", Doc::Boxes, Mark::Unmarked},
    {"openProperties-4", Doc::Boxes, Mark::Unmarked},
    {"openProperties-5", Doc::Boxes, Mark::Unmarked},
    {"openProperties-6", Doc::Boxes, Mark::Unmarked},
    {"openProperties-7", Doc::Boxes, Mark::Unmarked},
    {"openProperties-8", Doc::Boxes, Mark::Unmarked},
    {"showHideGraphicOpt", Doc::Boxes, Mark::Unmarked},
    {"showHideGraphicOptDrawer", Doc::Boxes, Mark::Unmarked},
    {"showHideBarcodeOptDrawer", Doc::Boxes, Mark::Unmarked},
    {"showHideBarcodeInfo", Doc::Boxes, Mark::Unmarked},
    {"changeMesurement", Doc::Boxes, Mark::Unmarked},
    // The toolbar's own actions.
    {"toolbar-saveDocument", Doc::Boxes, Mark::Marked, Answer::Cancel, true},
    {"toolbar-print", Doc::Boxes, Mark::Unmarked},
    {"toolbar-showHideGraphicOpt", Doc::Boxes, Mark::Unmarked},
    {"toolbar-showHideBarcodeInfo", Doc::Boxes, Mark::Unmarked},
    {"toolbar-matrixZoomItem", Doc::Boxes, Mark::Unmarked},
};

std::shared_ptr<ColorRect> put(GuiSession& s, std::shared_ptr<ColorRect> o) {
    s.view().insertGraphic(o, static_cast<std::int64_t>(s.view().getRects().size()));
    return o;
}

// Lays out the row's document, leaves it unchanged and validates the commands.
void prepare(GuiSession& s, Doc doc) {
    // Escape ends the editing of a text left by the row before.
    if (s.view().isEditingText()) {
        s.key("Escape");
        s.settle(50);
    }
    s.emptyLabel();
    RectsView& v = s.view();
    std::vector<GraphicPtr> selected;
    switch (doc) {
        case Doc::OneBox: selected = {put(s, std::make_shared<ColorRect>(RectF{30, 20, 60, 40}))}; break;
        case Doc::EditingText: {
            auto box = std::make_shared<ColorRect>(RectF{30, 20, 120, 40});
            box->setEdit(true);
            box->setText(AttributedText("Label"));
            selected = {put(s, box)};
            break;
        }
        case Doc::Image: {
            auto box = std::make_shared<ColorRect>(RectF{30, 20, 60, 40});
            box->setImage(Image::create(8, 4));
            selected = {put(s, box)};
            break;
        }
        case Doc::QRCode: selected = {s.placeBarcode(kQRCode, "MARK", {30, 20, 70, 70})}; break;
        case Doc::Numbered: {
            auto b = s.placeBarcode(kQRCode, "MARK", {30, 20, 70, 70});
            b->setSequenceEnabled(true);
            selected = {b};
            break;
        }
        default:
            selected = {put(s, std::make_shared<ColorRect>(RectF{30, 20, 60, 40})),
                        put(s, std::make_shared<ColorRect>(RectF{120, 60, 50, 30}))};
            break;
    }
    v.clearSelection();
    for (const GraphicPtr& o : selected) v.selectRect(o);
    if (doc == Doc::Grouped) v.group();
    v.undoManager()->removeAllActions();
    if (doc == Doc::AfterMove || doc == Doc::AfterUndo) {
        v.moveSelectedGraphicsByPoint(5, 5);
        if (doc == Doc::AfterUndo) v.undo();
    }
    if (doc == Doc::Copied) v.copy();
    if (doc == Doc::Zoomed) v.zoomIn();
    if (doc == Doc::EditingText) {
        // A double click on the text starts editing it.
        const RectF f = selected.front()->frameBounds();
        s.doubleClick(s.canvasArea(), s.areaPoint({f.x + f.width / 2, f.y + f.height / 2}));
        ASSERT_SOON(s, v.isEditingText());
    }
    v.setChanged(false);
    s.window().validateCommands();
    s.settle(50);
}

TEST(ChangedMark, EveryCommandOfTheWindowMarksTheDocumentAsItsRowSays) {
    std::vector<std::string> opened;
    runWindowTest([&](GuiSession& s) {
        s.window().setUriOpener([&](const std::string& uri) { opened.push_back(uri); });
        std::set<std::string> rowNames;
        for (const Row& r : kRows) rowNames.insert(r.action);
        // Every action of the window has a row or a reason.
        for (const Glib::ustring& name : s.window().list_actions())
            EXPECT_TRUE(rowNames.count(name.raw()) || kNotRun.count(name.raw()))
                << "the action " << name.raw() << " has no row";

        for (const Row& r : kRows) {
            SCOPED_TRACE(r.action);
            auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(s.window().lookup_action(r.action));
            ASSERT_TRUE(action) << "no such action";
            prepare(s, r.doc);
            if (r.startsChanged) {
                s.view().setChanged(true);
                s.window().validateCommands();
            }
            ASSERT_TRUE(action->get_enabled()) << "the row's document does not enable the command";
            const Glib::VariantType type = action->get_parameter_type();
            if (type.gobj() && type.equal(Glib::VARIANT_TYPE_INT32)) action->activate(Glib::Variant<int>::create(0));
            else action->activate();
            answerDialogs(s, r.answer);
            expectMark(s, r.mark == Mark::Marked);
        }
    });
}

// Skip flags are stored in the document: a click on a cell of the sheet
// preview marks it; a click beside the sheet changes nothing.
TEST(ChangedMark, SheetPreviewCellClickMarksTheDocument) {
    runWindowTest([](GuiSession& s) {
        TLabel label;
        label.setwidth(4);
        label.setheight(2);
        label.setnum_label(2);
        label.setnum_downlabel(5);
        label.setleft_margin(0.15625f);
        label.settop_margin(0.5f);
        s.view().setTLabel(label, true);
        s.view().setChanged(false);
        s.settle(100);
        SheetPreviewArea& preview = s.window().sheetPreview();
        s.click(preview, PointF{1, 1});  // the corner, outside the sheet
        expectMark(s, false);
        s.click(preview);  // the middle: a label cell
        s.waitUntil([&] { return s.view().isChanged(); }, kSoonMilliseconds);
        EXPECT_NE(std::count(s.view().getEnableLabelFlags().begin(), s.view().getEnableLabelFlags().end(), 1), 0);
        expectMark(s, true);
    });
}

// Group by its shortcut, then New by its shortcut: New asks to save first,
// and Cancel keeps the grouped document.
TEST(ChangedMark, GroupThenNewAsksToSave) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        auto a = put(s, std::make_shared<ColorRect>(RectF{30, 20, 60, 40}));
        auto b = put(s, std::make_shared<ColorRect>(RectF{120, 60, 50, 30}));
        s.view().undoManager()->removeAllActions();
        s.settle(50);
        s.click(s.canvasArea(), s.areaPoint({60, 40}));
        ASSERT_SOON_EQ(s, s.view().selectedObjects().size(), 1u);
        s.click(s.canvasArea(), s.areaPoint({145, 75}), 1, ModifierShift);
        ASSERT_SOON_EQ(s, s.view().selectedObjects().size(), 2u);
        ASSERT_FALSE(s.view().isChanged());
        s.key("g", ModifierCtrl);
        ASSERT_SOON(s, s.view().selectedGroup() != nullptr);
        expectMark(s, true);

        s.key("n", ModifierCtrl);
        Gtk::Dialog* question = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (question = s.window().openDialog()) != nullptr; }));
        s.clickButtonLabelled(*question, localizedText("Cancel"));
        EXPECT_SOON(s, s.window().openDialog() == nullptr);
        EXPECT_EQ(s.view().getRects().size(), 2u);
        EXPECT_NE(s.view().selectedGroup(), nullptr);
        EXPECT_TRUE(s.view().isChanged());
    });
}

}  // namespace

namespace {

// Two commands that leave the file as it was still mark the document, as the
// editing commands do: starting to edit a text (a double click) and each
// button of the record navigator.
TEST(ChangedMark, TextEditingAndTheNavigatorMarkTheDocument) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        auto box = std::make_shared<ColorRect>(RectF{30, 20, 120, 40});
        box->setEdit(true);
        box->setText(AttributedText("Label"));
        put(s, box);
        s.view().selectRect(box);
        s.view().undoManager()->removeAllActions();
        s.view().setChanged(false);
        s.settle(50);
        s.doubleClick(s.canvasArea(), s.areaPoint({90, 40}));
        ASSERT_SOON(s, box->isEditable());
        expectMark(s, true);
        s.key("Escape");
        s.settle(100);

        prepare(s, Doc::Numbered);
        s.view().enableSequenceNavigate();
        s.settle(100);
        int clicked = 0;
        for (Gtk::Button* button : GuiSession::findAll<Gtk::Button>(s.window().navigatorSlot())) {
            if (!button->get_mapped() || !button->is_sensitive()) continue;
            s.view().setChanged(false);
            s.window().validateCommands();
            s.click(*button);
            s.settle(50);
            expectMark(s, true);
            ++clicked;
        }
        EXPECT_GT(clicked, 0) << "no navigator button to click";
    });
}

}  // namespace
