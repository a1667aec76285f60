// Editing the label through the window: the barcode tool with its symbology
// menu, undo and redo, the canvas's keys and drops.

#include "GuiDriver.h"

#include "app/CanvasControllers.h"
#include "app/CanvasWidget.h"
#include "app/LocalizedMenus.h"
#include "app/PanelsOfTheWindow.h"
#include "app/TextOverlay.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CanvasEditing, ABarcodeOfAChosenTypeDrawnWithTheToolbarThenUndoneAndRedone) {
    runWindowTest([](GuiSession& s) {
        ASSERT_EQ(s.view().getRects().size(), 1u);  // the default barcode
        // The barcode tool shows its symbology menu.
        s.click(s.window().toolbar().toolButton(ToolBarcode));
        Gtk::PopoverMenu* menu = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (menu = s.window().openPopupMenu()) != nullptr; }));
        s.settle(200);
        s.screenshot("barcode-menu-light");
        Gtk::Widget* item = nullptr;
        for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*menu))
            if (l->get_text().raw() == "Code 128" && l->get_mapped()) item = l;
        ASSERT_NE(item, nullptr);
        s.click(*item);
        // The drag waits until the menu has gone, as a person's hand does: on a
        // busy machine a press too soon still meets the closing menu.
        ASSERT_TRUE(s.waitUntil([&] { return !menu->get_mapped(); }));
        s.settle(100);
        EXPECT_SOON_EQ(s, s.view().getCurrToolClass(), ToolBarcode);
        EXPECT_SOON_EQ(s, s.view().pendingBarcodeType(), 31);
        EXPECT_SOON(s, s.window().toolbar().toolButton(ToolBarcode).get_active());

        // Drawn out on the label: a Code 128 barcode, alone selected.
        s.drag(s.canvasArea(), s.areaPoint({20, 100}), s.areaPoint({200, 135}));
        // The barcode is made at the release, which a busy machine may not
        // have handled by the drag's end.
        ASSERT_TRUE(s.waitUntil([&] { return s.view().getRects().size() == 2u; }));
        auto made = std::dynamic_pointer_cast<ColorBarcode>(s.view().getRects().back());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->barType(), 31);
        EXPECT_EQ(s.view().selectedObjects(), std::vector<GraphicPtr>{made});
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(s.view().getCurrToolClass(), ToolSelect);  // one object per tool choice
        EXPECT_SOON(s, s.window().toolbar().toolButton(ToolSelect).get_active());
        s.screenshot("barcode-drawn-light");

        // Ctrl+Z takes it away, Ctrl+Shift+Z brings it back.
        s.moveTo(s.canvasArea());
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, s.view().getRects().size(), 1u);
        EXPECT_SOON(s, s.window().commandAction("redo")->get_enabled());
        s.key("z", ModifierCtrl | ModifierShift);
        ASSERT_SOON_EQ(s, s.view().getRects().size(), 2u);
        EXPECT_EQ(s.view().getRects().back(), made);
        // Edit > Undo, titled after the step, does the same as the key.
        s.chooseMenuItem(localizedText("Edit"),
                         localizedMenuTitle({"Undo %@", s.view().undoManager()->undoActionName()}));
        EXPECT_SOON_EQ(s, s.view().getRects().size(), 1u);
    });
}

TEST(CanvasEditing, ArrowsMoveTheSelectionAndBackspaceRemovesIt) {
    runWindowTest([](GuiSession& s) {
        auto barcode = s.view().getRects().front();
        // A click on the barcode selects it (it is already) and gives the canvas the keyboard.
        const PointF middle = barcode->frameBounds().center();
        s.click(s.canvasArea(), s.areaPoint(middle));
        ASSERT_SOON(s, s.canvasArea().has_focus());
        ASSERT_EQ(s.view().selectedObjects().size(), 1u);
        const RectF before = barcode->frameBounds();
        s.key("Right");
        s.waitUntil([&] { return barcode->frameBounds().x != before.x; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(barcode->frameBounds().x, before.x + 1);
        s.key("Down", ModifierShift);
        s.waitUntil([&] { return barcode->frameBounds().y != before.y; }, kSoonMilliseconds);
        EXPECT_DOUBLE_EQ(barcode->frameBounds().y, before.y + 10);
        EXPECT_TRUE(s.view().isChanged());
        s.key("BackSpace");
        EXPECT_SOON(s, s.view().getRects().empty());
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, s.view().getRects().size(), 1u);
        // A drag moves it as one step.
        const double beforeDrag = barcode->frameBounds().x;
        s.drag(s.canvasArea(), s.areaPoint(barcode->frameBounds().center()),
               s.areaPoint({barcode->frameBounds().center().x + 30, barcode->frameBounds().center().y}));
        s.waitUntil([&] { return barcode->frameBounds().x > beforeDrag + 20; }, kSoonMilliseconds);
        EXPECT_NEAR(barcode->frameBounds().x, before.x + 1 + 30, 1.5);
    });
}

// Hands the canvas a drop as the desktop would.
bool drop(GuiSession& s, GValue* value, PointF canvasPoint) {
    const PointF at = s.areaPoint(canvasPoint);
    gboolean handled = FALSE;
    g_signal_emit_by_name(s.window().canvas().controllers().dropTarget()->gobj(), "drop", value, at.x, at.y, &handled);
    s.settle();
    return handled;
}

TEST(CanvasEditing, DroppedImagesAndColours) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "stripwise-window-drop";
    std::filesystem::create_directories(folder);
    const auto png = folder / "square.png";
    {
        const Colour red = Colour::deviceRGB(1, 0, 0);
        auto ctx = DrawingContext::forImage({40, 40}, 72, &red);
        ASSERT_TRUE(ctx->writePNG(png.string()));
    }
    runWindowTest([&](GuiSession& s) {
        s.emptyLabel();
        // A file list with the picture: a new image object.
        GFile* file = g_file_new_for_path(png.c_str());
        GSList* files = g_slist_prepend(nullptr, file);
        GValue value = G_VALUE_INIT;
        g_value_init(&value, GDK_TYPE_FILE_LIST);
        g_value_take_boxed(&value, gdk_file_list_new_from_list(files));
        EXPECT_TRUE(drop(s, &value, {60, 60}));
        g_value_unset(&value);
        g_slist_free(files);
        g_object_unref(file);
        ASSERT_EQ(s.view().getRects().size(), 1u);
        auto picture = s.view().getRects().front();
        EXPECT_TRUE(picture->hasValidImage());

        // A colour on the object fills it.
        GdkRGBA blue{0, 0, 1, 1};
        GValue colour = G_VALUE_INIT;
        g_value_init(&colour, GDK_TYPE_RGBA);
        g_value_set_boxed(&colour, &blue);
        EXPECT_TRUE(drop(s, &colour, picture->frameBounds().center()));
        g_value_unset(&colour);
        EXPECT_TRUE(picture->drawsFill());
        ASSERT_TRUE(picture->fillColor().has_value());
        EXPECT_EQ(picture->fillColor()->rgba(), (RGBA{0, 0, 1, 1}));
    });
}

}  // namespace

namespace {

// The font dialog opened from the menu on selected text of a box under
// editing: the menu command must leave that text selected while the dialog is
// open (see TextEditing.ACommandKeepsTheSelectionAndThePrimarySelection).
TEST(CanvasEditing, TheColourAndFontPanelsChangeTheSelection) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        // A text box with a word in it, all of it selected.
        s.click(s.window().toolbar().toolButton(ToolText));
        s.click(s.canvasArea(), s.areaPoint({30, 30}));
        ASSERT_SOON_EQ(s, s.view().getRects().size(), 1u);
        auto box = s.view().getRects().front();
        ASSERT_SOON(s, s.window().canvas().editingTextView() != nullptr);
        s.type("Word");
        s.key("a", ModifierCtrl);
        // The whole word selected in the editor before the dialog opens.
        ASSERT_TRUE(s.waitUntil([&] {
            Gtk::TextView* text = s.window().canvas().textOverlay().textView();
            return text && text->get_buffer()->get_has_selection();
        }));

        // Text > Font...: the family and size chosen go to the selected text.
        s.chooseMenuItem(localizedText("Text"), localizedText("Font…"));
        Gtk::FontChooserDialog* fonts = s.window().panels().fontPanel();
        ASSERT_NE(fonts, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return fonts->get_mapped(); }));
        // It opens on the font of the selected text once its list is filled.
        const std::string family = box->textStorage().attributesAt(0).font.value_or(Font()).resolvedFamily();
        EXPECT_TRUE(s.waitUntil([&] {
            const Pango::FontDescription shown = fonts->get_font_desc();
            return shown.gobj() && shown.get_family().raw() == family;
        }, 10000));
        // Chosen once the dialog has settled on the selection's font: until
        // then it brings itself back to that font every frame.
        ASSERT_TRUE(s.waitUntil([&] { return !s.window().panels().fontPanelSettling(); }, 20000));
        // The dialog fills its list a few rows a frame: the family is asked
        // for until it is listed and shown, as a person would wait for it.
        ASSERT_TRUE(s.waitUntil([&] {
            const Pango::FontDescription now = fonts->get_font_desc();
            if (now.gobj() && now.get_family().raw() == "DejaVu Serif") return true;
            fonts->set_font_desc(Pango::FontDescription("DejaVu Serif 20"));
            return false;
        }, 10000));
        s.settle();
        s.screenshot("font-panel-light");
        s.clickButtonLabelled(*fonts, "Select");
        s.waitUntil([&] { return box->textStorage().attributesAt(0).font.value_or(Font()).family() == "DejaVu Serif"; });
        const Font font = box->textStorage().attributesAt(0).font.value_or(Font());
        EXPECT_EQ(font.family(), "DejaVu Serif");
        EXPECT_NEAR(font.size(), 20, 0.01);

        // The select tool, then Text > Colors...: the stroke takes the colour.
        s.click(s.window().toolbar().toolButton(ToolSelect));
        s.view().clearSelection();
        s.view().selectRect(box);
        s.window().validateCommands();
        s.chooseMenuItem(localizedText("Text"), localizedText("Colors…"));
        Gtk::ColorChooserDialog* colours = s.window().panels().colorPanel();
        ASSERT_NE(colours, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return colours->get_mapped(); }));
        colours->set_rgba(Gdk::RGBA(0, 0.5, 0, 1));
        s.clickButtonLabelled(*colours, "Select");
        ASSERT_SOON(s, box->strokeColor().has_value());
        s.waitUntil([&] { return std::abs(box->strokeColor()->rgba().g - 0.5) < 0.01; }, kSoonMilliseconds);
        EXPECT_NEAR(box->strokeColor()->rgba().g, 0.5, 0.01);
        EXPECT_TRUE(s.view().isChanged());
    });
}

// The colour and font panels come and go without a critical from the toolkit
// (GTK 4.8's font dialog logs one when a C++ subclass of it is disposed).
TEST(CanvasEditing, ThePanelsGoAwayWithoutACritical) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        {
            PanelsOfTheWindow panels(s.window(), s.view());
            panels.showFontPanel();
            ASSERT_TRUE(s.waitUntil([&] { return panels.fontPanel()->get_mapped(); }));
            panels.showColorPanel();
            ASSERT_TRUE(s.waitUntil([&] { return panels.colorPanel()->get_mapped(); }));
            s.settle(100);
        }
        s.settle(200);
        for (const std::string& m : log.messages())
            if (m.find("[Gtk]") != std::string::npos) ADD_FAILURE() << m;
    });
}

}  // namespace

// While the window is taken apart the drawing area is unmapped after the
// canvas's controllers are gone; with the pointer over it, the pointer
// leaving it reached them (a use after free at quit). Controllers that go
// take their handlers off the area with them.
TEST(CanvasEditing, ControllersThatGoLeaveTheDrawingArea) {
    runWindowTest([](GuiSession& s) {
        Gtk::DrawingArea& area = s.canvasArea();
        auto count = [&] {
            GListModel* controllers = gtk_widget_observe_controllers(GTK_WIDGET(area.gobj()));
            const guint n = g_list_model_get_n_items(controllers);
            g_object_unref(controllers);
            return n;
        };
        const guint before = count();
        {
            CanvasControllers more(s.window().canvas());
            EXPECT_GT(count(), before);
        }
        EXPECT_EQ(count(), before);
        // The window's own go the same way at quit, the pointer on the canvas.
        s.moveTo(area);
    });
}
