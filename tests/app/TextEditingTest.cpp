// The text editor laid over a text box: typing goes into the box with undo,
// and the editing keys act on the text, not on the label's objects.

#include "GuiDriver.h"

#include "app/TextOverlay.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/FontPanel.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// A text box made as a user makes one: the text tool, then a press on empty
// canvas, which places a box there and starts editing it.
std::shared_ptr<ColorRect> editTextBox(GuiSession& s, PointF at) {
    s.emptyLabel();
    s.click(s.window().toolbar().toolButton(ToolText));
    s.click(s.canvasArea(), s.areaPoint(at));
    EXPECT_SOON_EQ(s, s.view().getRects().size(), 1u);
    if (s.view().getRects().empty()) return nullptr;
    auto box = s.view().getRects().front();
    EXPECT_SOON(s, box->isEditable());
    // The editor laid over it has the keyboard before anything is typed.
    EXPECT_SOON(s, s.window().canvas().editingTextView() && s.window().canvas().editingTextView()->has_focus());
    return box;
}

std::string clipboardText(GuiSession& s) {
    std::optional<std::string> text;
    auto clipboard = s.window().get_clipboard();
    clipboard->read_text_async([&](Glib::RefPtr<Gio::AsyncResult>& result) {
        try {
            text = clipboard->read_text_finish(result).raw();
        } catch (const Glib::Error&) {
            text = "";
        }
    });
    s.waitUntil([&] { return text.has_value(); });
    return text.value_or("");
}

TEST(TextEditing, TypingEntersTheBoxWithUndoAndEditingKeysActOnTheText) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        Gtk::TextView* editor = s.window().canvas().editingTextView();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->has_focus());
        s.type("Hello label");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Hello label");
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_TRUE(s.view().undoManager()->canUndo());
        s.screenshot("text-editing-100-light");
        s.setDark(true);
        s.screenshot("text-editing-100-dark");
        s.setDark(false);

        // Ctrl+A and Ctrl+C take the text, not the objects.
        s.key("a", ModifierCtrl);
        s.key("c", ModifierCtrl);
        EXPECT_EQ(clipboardText(s), "Hello label");
        EXPECT_EQ(s.view().selectedObjects().size(), 1u);

        // Delete removes the selected text; the box stays on the label.
        s.key("Delete");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "");
        EXPECT_EQ(s.view().getRects().size(), 1u);
        s.type("Hi");
        // Left arrow moves the caret in the text, not the box.
        const RectF frame = box->frameBounds();
        s.key("Left");
        s.type("!");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "H!i");
        EXPECT_EQ(box->frameBounds(), frame);
        // Ctrl+Z takes back the last typing step in the box and the editor.
        s.key("z", ModifierCtrl);
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Hi");
        EXPECT_SOON_EQ(s, s.window().canvas().editingTextView()->get_buffer()->get_text().raw(), "Hi");
        s.key("z", ModifierCtrl | ModifierShift);
        EXPECT_SOON_EQ(s, box->textStorage().string(), "H!i");

        // The select tool ends the editing: the box draws its text itself again.
        const CanvasBackingStore& store = s.window().canvas().backingStore();
        auto inkInBox = [&] {
            const PointF a = s.areaPoint({box->textFrame().x, box->textFrame().y});
            const PointF b = s.areaPoint({box->textFrame().maxX(), box->textFrame().maxY()});
            cairo_surface_t* picture = store.surface();
            cairo_surface_flush(picture);
            const int scale = store.scale(), stride = cairo_image_surface_get_stride(picture);
            const unsigned char* data = cairo_image_surface_get_data(picture);
            int dark = 0;
            for (int y = int(a.y * scale); y < int(b.y * scale) && y < store.pixelHeight(); ++y)
                for (int x = int(a.x * scale); x < int(b.x * scale) && x < store.pixelWidth(); ++x)
                    if ((*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xff) < 100) ++dark;
            return dark;
        };
        s.settle();
        EXPECT_EQ(inkInBox(), 0);  // the editor shows the glyphs meanwhile
        s.click(s.window().toolbar().toolButton(ToolSelect));
        EXPECT_SOON(s, !box->isEditable());
        EXPECT_SOON(s, s.window().canvas().editingTextView() == nullptr);
        EXPECT_SOON(s, inkInBox() > 20);
    });
}

TEST(TextEditing, TheEditorFollowsTheZoom) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Zoomed text");
        s.view().zoomMenuSelect(5);  // 400 %
        s.view().zoomMenuSelect(3);  // 150 %
        s.view().zoomChange(3.0f);   // 300 %
        s.settle(200);
        Gtk::TextView* editor = s.window().canvas().editingTextView();
        ASSERT_NE(editor, nullptr);
        // The editor's top-left corner lies where the box draws its text: the
        // text frame inside the stroke.
        double x = 0, y = 0;
        ASSERT_TRUE(editor->translate_coordinates(s.canvasArea(), 0, 0, x, y));
        const double w = std::trunc(box->strokeLineWidth());
        const PointF expected = s.areaPoint({box->textFrame().x + w, box->textFrame().y + w});
        EXPECT_NEAR(x, expected.x, 1.5);
        EXPECT_NEAR(y, expected.y, 1.5);
        // Scrolled to the box, as the user would.
        s.window().canvas().scrollTo({0, 0});
        s.settle();
        s.screenshot("text-editing-300-light");
        s.setDark(true);
        s.screenshot("text-editing-300-dark");
        s.setDark(false);
        // The editor's text is the box's.
        s.type(" more");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Zoomed text more");
    });
}

// A right click in the editor opens the window's context menu at the
// pointer, at any zoom, with the text still being edited: the editor's own
// menu would be placed through the layer's scaling, off the screen.
TEST(TextEditing, ARightClickInTheEditorOpensTheContextMenuAtThePointer) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Menu here");
        for (int zoomItem : {3, 5}) {  // 150 %, 400 %
            SCOPED_TRACE(zoomItem);
            s.view().zoomMenuSelect(zoomItem);
            s.window().canvas().scrollTo({0, 0});
            s.settle(200);
            Gtk::TextView* editor = s.window().canvas().editingTextView();
            ASSERT_NE(editor, nullptr);
            LogWatch log;
            s.click(*editor, PointF{8, 6}, 3);
            Gtk::PopoverMenu& menu = s.window().canvas().contextMenu();
            EXPECT_SOON(s, menu.get_visible());
            s.settle(300);
            EXPECT_TRUE(log.messages().empty()) << log.messages().front();
            // No menu of the editor's own is open beside it.
            int editorMenus = 0;
            for (Gtk::Widget* child = editor->get_first_child(); child; child = child->get_next_sibling())
                if (dynamic_cast<Gtk::Popover*>(child) && child->get_visible()) ++editorMenus;
            EXPECT_EQ(editorMenus, 0);
            if (zoomItem == 5) {
                s.screenshot("text-editing-menu-light");
                s.setDark(true);
                s.screenshot("text-editing-menu-dark");
                s.setDark(false);
            }
            s.key("Escape");
            EXPECT_SOON(s, !menu.get_visible());
            s.settle(200);
            EXPECT_EQ(s.window().canvas().editingTextView(), editor);
        }
        // The keyboard's way to the same menu.
        s.key("F10", ModifierShift);
        EXPECT_SOON(s, s.window().canvas().contextMenu().get_visible());
        s.settle(300);
        s.key("Escape");
        EXPECT_SOON(s, !s.window().canvas().contextMenu().get_visible());
        s.settle(200);
        s.type("!");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Menu here!");
    });
}

// The menu key with the caret scrolled out of the canvas's sight: the menu
// opens at the canvas's nearest edge, not at the caret far past the window's
// edge, where the toolkit finds no monitor to place it on.
TEST(TextEditing, TheMenuKeyWithTheCaretOutOfSightOpensTheMenuInsideTheCanvas) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Caret");
        s.view().zoomMenuSelect(5);  // 400 %
        s.window().canvas().scrollTo({100000, 100000});
        s.settle(200);
        ASSERT_NE(s.window().canvas().editingTextView(), nullptr);
        LogWatch log;
        s.key("F10", ModifierShift);
        Gtk::PopoverMenu& menu = s.window().canvas().contextMenu();
        EXPECT_SOON(s, menu.get_visible());
        s.settle(300);
        Gdk::Rectangle at;
        ASSERT_TRUE(menu.get_pointing_to(at));
        Gtk::DrawingArea& area = s.canvasArea();
        EXPECT_GE(at.get_x(), 0);
        EXPECT_GE(at.get_y(), 0);
        EXPECT_LT(at.get_x(), area.get_width());
        EXPECT_LT(at.get_y(), area.get_height());
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
        s.key("Escape");
        EXPECT_SOON(s, !menu.get_visible());
        s.settle(200);
        s.type("!");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Caret!");
    });
}

TEST(TextEditing, TheFontPanelChangesTheSelectedRunsAsOneStep) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Serif here");
        Gtk::TextView* editor = s.window().canvas().editingTextView();
        ASSERT_NE(editor, nullptr);
        // "Serif" selected, the panel's family chosen.
        auto buffer = editor->get_buffer();
        buffer->select_range(buffer->get_iter_at_offset(0), buffer->get_iter_at_offset(5));
        s.settle();
        const std::size_t stepsBefore = s.view().undoManager()->undoCount();
        FontPanel& panel = FontPanel::shared();
        panel.chooseFamily("DejaVu Serif");
        s.window().canvas().changeEditingFont(panel);
        panel.clearChange();
        s.settle();
        const AttributedText& text = box->textStorage();
        EXPECT_EQ(text.attributesAt(0).font.value_or(Font()).family(), "DejaVu Serif");
        EXPECT_EQ(text.attributesAt(4).font.value_or(Font()).family(), "DejaVu Serif");
        EXPECT_NE(text.attributesAt(6).font.value_or(Font()).family(), "DejaVu Serif");
        EXPECT_EQ(s.view().undoManager()->undoCount(), stepsBefore + 1);
        // The editor shows the new run in its font.
        bool tagged = false;
        for (const auto& tag : buffer->get_iter_at_offset(1).get_tags())
            if (tag->property_font_desc().get_value().get_family() == "DejaVu Serif") tagged = true;
        EXPECT_TRUE(tagged);
        // Undo brings the old font back in one step.
        s.view().undo();
        EXPECT_NE(box->textStorage().attributesAt(0).font.value_or(Font()).family(), "DejaVu Serif");
    });
}

// A command chosen while text is selected in the editor (Text > Bold leaves
// the words as they were, a change from elsewhere replaces them) keeps the
// selection and the editor's hold on the primary selection: giving it up and
// taking it back let the display's late notice clear the selection now and
// then, and a font chosen next went to the caret only.
TEST(TextEditing, ACommandKeepsTheSelectionAndThePrimarySelection) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Keep this");
        Gtk::TextView* editor = s.window().canvas().editingTextView();
        ASSERT_NE(editor, nullptr);
        auto buffer = editor->get_buffer();
        auto primary = editor->get_display()->get_primary_clipboard();
        // Times the editor's text stopped being the primary selection (the
        // signal also comes when only the selected text changes).
        GdkContentProvider* held = nullptr;
        int primaryLosses = 0;
        auto watch = primary->signal_changed().connect([&] {
            if (!primary->is_local() || gdk_clipboard_get_content(primary->gobj()) != held) ++primaryLosses;
        });
        auto selected = [&] {
            Gtk::TextBuffer::iterator a, b;
            buffer->get_selection_bounds(a, b);
            return std::pair{a.get_offset(), b.get_offset()};
        };

        struct Case {
            const char* what;
            std::function<void()> command;
            std::string text;
            std::pair<int, int> selection;
        };
        const Case cases[] = {
            {"Text > Bold", [&] { s.chooseMenuItem(localizedText("Text"), localizedText("Bold")); }, "Keep this",
             {5, 9}},
            {"new words from elsewhere",
             [&] {
                 AttributedText changed = box->textStorage();
                 changed.replaceCharacters({0, 4}, "Hold");
                 box->setContents(changed);
                 box->setSelectedRange({0, 4});
                 s.window().canvas().textOverlay().reload();
             },
             "Hold this", {0, 4}},
        };
        buffer->select_range(buffer->get_iter_at_offset(5), buffer->get_iter_at_offset(9));
        s.settle();
        ASSERT_TRUE(primary->is_local());
        held = gdk_clipboard_get_content(primary->gobj());
        ASSERT_NE(held, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            primaryLosses = 0;
            c.command();
            EXPECT_SOON_EQ(s, buffer->get_text().raw(), c.text);
            EXPECT_SOON_EQ(s, selected(), c.selection);
            s.settle(200);
            EXPECT_EQ(selected(), c.selection);
            EXPECT_EQ(primaryLosses, 0);
            EXPECT_TRUE(primary->is_local());
        }
        EXPECT_TRUE(box->textStorage().attributesAt(6).font.value_or(Font()).isBold());
        watch.disconnect();
    });
}

// The canvas is laid out again at its own size whenever a menu hanging from
// it changes size, for example the context menu opened over a text being
// edited. If the canvas answered that layout by moving the editor at once,
// inside the toolkit's layout, and the divider's side was laid out in the
// same frame, the canvas's half of the window was left waiting for a layout
// that never came: the window stopped drawing it ("without a current
// allocation") until something else changed size.
TEST(TextEditing, LayingOutTheCanvasAgainWhileEditingKeepsItsHalfOfTheWindowDrawn) {
    runWindowTest([](GuiSession& s) {
        auto box = editTextBox(s, {20, 20});
        ASSERT_NE(box, nullptr);
        s.type("Still drawn");
        s.settle(200);
        Gtk::Widget* paned = &s.canvasArea();
        while (paned && !dynamic_cast<Gtk::Paned*>(paned)) paned = paned->get_parent();
        ASSERT_NE(paned, nullptr);
        Gtk::TextView* editor = s.window().canvas().editingTextView();
        ASSERT_NE(editor, nullptr);
        LogWatch log;
        for (int round = 0; round < 3; ++round) {
            // What a menu's new size asks of the widget it hangs from, in the
            // frame in which the divider's side is laid out too.
            gtk_widget_queue_allocate(GTK_WIDGET(s.canvasArea().gobj()));
            gtk_widget_queue_allocate(GTK_WIDGET(paned->gobj()));
            s.settle(100);
            // The caret blinks: the editor alone is drawn again.
            editor->queue_draw();
            s.settle(100);
        }
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
        s.type("!");
        EXPECT_SOON_EQ(s, box->textStorage().string(), "Still drawn!");
    });
}

}  // namespace
