// Editing through the window, by the keyboard, pointer and wheel: Alt as the
// colour target, the undo items' titles, a group's frame going with its
// selection, the Lock item's three states, Shift with the wheel and how the
// text editor breaks words.

#include "GuiDriver.h"

#include "app/LocalizedMenus.h"
#include "app/MixedCheckMenuItem.h"
#include "app/PanelsOfTheWindow.h"
#include "app/TextOverlay.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/AttributedText.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

namespace {

// A rectangle drawn with the tool between two canvas points; it is the
// selection afterwards and the select tool is current again.
GraphicPtr drawRectangle(GuiSession& s, PointF from, PointF to) {
    const std::size_t before = s.view().getRects().size();
    s.click(s.window().toolbar().toolButton(ToolRectangle));
    s.waitUntil([&] { return s.view().getCurrToolClass() == ToolRectangle; }, kSoonMilliseconds);
    s.drag(s.canvasArea(), s.areaPoint(from), s.areaPoint(to));
    // Made at the release, which a busy machine handles later.
    s.waitUntil([&] { return s.view().getRects().size() > before && s.view().getCurrToolClass() == ToolSelect; },
                kSoonMilliseconds);
    return s.view().getRects().size() > before ? s.view().getRects().back() : nullptr;
}

// Text > Colors...: the colour dialog once it is on screen.
Gtk::ColorChooserDialog* openColours(GuiSession& s) {
    s.chooseMenuItem(localizedText("Text"), localizedText("Colors…"));
    Gtk::ColorChooserDialog* colours = s.window().panels().colorPanel();
    if (colours && !s.waitUntil([&] { return colours->get_mapped(); })) return nullptr;
    return colours;
}

// A colour chosen in the open colour dialog.
void pickColour(GuiSession& s, Gtk::ColorChooserDialog& colours, const Gdk::RGBA& colour) {
    colours.set_rgba(colour);
    s.clickButtonLabelled(colours, "Select");
    s.waitUntil([&] { return !colours.get_mapped(); });
}

CanvasCursor::Kind cursorKind(GuiSession& s) { return s.window().canvas().currentCursor().kind; }

TEST(EditingCommands, AltAddressesTheFillExactlyWhileItIsHeld) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        GraphicPtr box = drawRectangle(s, {20, 20}, {80, 60});
        ASSERT_NE(box, nullptr);
        s.click(s.canvasArea(), s.areaPoint(box->frameBounds().center()));
        ASSERT_SOON(s, s.canvasArea().has_focus());
        ASSERT_EQ(s.view().selectedObjects().size(), 1u);
        const std::optional<Colour> fill = box->fillColor();

        // A tap of Alt leaves the stroke the target and the arrow the pointer.
        s.key("Alt_L");
        EXPECT_FALSE(s.view().colorTargetIsFill());
        EXPECT_EQ(cursorKind(s), CanvasCursor::Kind::Arrow);
        Gtk::ColorChooserDialog* colours = openColours(s);
        ASSERT_NE(colours, nullptr);
        pickColour(s, *colours, Gdk::RGBA(0, 0.5, 0, 1));
        ASSERT_SOON(s, box->strokeColor().has_value() && box->strokeColor()->rgba().g > 0.4);
        EXPECT_NEAR(box->strokeColor()->rgba().g, 0.5, 0.01);
        EXPECT_EQ(box->fillColor(), fill);

        // Held, both for as long as it is down; the right Alt key too. The
        // window's own answers to the key (its layout changing under the
        // still pointer) leave the open hand.
        s.click(s.canvasArea(), s.areaPoint(box->frameBounds().center()));
        ASSERT_SOON(s, s.canvasArea().has_focus());
        for (const char* key : {"Alt_L", "Alt_R"}) {
            SCOPED_TRACE(key);
            s.holdKey(key, true);
            EXPECT_SOON(s, s.view().colorTargetIsFill());
            s.settle(400);
            EXPECT_TRUE(s.view().colorTargetIsFill());
            EXPECT_EQ(cursorKind(s), CanvasCursor::Kind::OpenHand);
            s.holdKey(key, false);
            EXPECT_SOON(s, !s.view().colorTargetIsFill());
            EXPECT_SOON_EQ(s, cursorKind(s), CanvasCursor::Kind::Arrow);
        }

        // Held while the colour dialog opens and let go there, where the
        // canvas no longer has the keyboard: the flag stays, and the colour
        // chosen paints the fill.
        s.holdKey("Alt_L", true);
        ASSERT_SOON(s, s.view().colorTargetIsFill());
        colours = openColours(s);
        ASSERT_NE(colours, nullptr);
        s.focus(*colours);
        s.holdKey("Alt_L", false);
        EXPECT_TRUE(s.view().colorTargetIsFill());
        pickColour(s, *colours, Gdk::RGBA(0, 0, 1, 1));
        ASSERT_SOON(s, box->fillColor().has_value() && box->fillColor()->rgba().b > 0.9);
        EXPECT_NEAR(box->fillColor()->rgba().b, 1, 0.01);
        EXPECT_NEAR(box->strokeColor()->rgba().g, 0.5, 0.01);
    });
}

// The labels of the mapped items of the menu bar's open menu.
bool menuShows(GuiSession& s, const std::string& label) {
    for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(s.window().menuBar()))
        if (l->get_mapped() && l->get_text().raw() == label) return true;
    return false;
}

// Edit > Undo and Redo name the step they take back or do again, in the
// interface's language; a step without a name keeps the plain title.
TEST(EditingCommands, UndoAndRedoNameTheirStep) {
    struct Case {
        const char* language;
        const char* undoMove;
        const char* redoMove;
        const char* undo;
    };
    const Case cases[] = {
        {"en", "Undo Move Object", "Redo Move Object", "Undo"},
        {"de", "Widerrufen: Objekt bewegen", "Wiederholen: Objekt bewegen", "Widerrufen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        InLanguage language(c.language);
        runWindowTest([&](GuiSession& s) {
            s.emptyLabel();
            drawRectangle(s, {20, 20}, {60, 50});
            GraphicPtr b = drawRectangle(s, {90, 20}, {130, 50});
            ASSERT_NE(b, nullptr);
            s.click(s.canvasArea(), s.areaPoint(b->frameBounds().center()));
            ASSERT_SOON(s, s.canvasArea().has_focus());
            const double x = b->frameBounds().x;
            s.key("Right");
            s.waitUntil([&] { return b->frameBounds().x != x; }, kSoonMilliseconds);
            ASSERT_DOUBLE_EQ(b->frameBounds().x, x + 1);
            s.chooseMenuItem(localizedText("Edit"), c.undoMove);
            s.waitUntil([&] { return b->frameBounds().x == x; }, kSoonMilliseconds);
            EXPECT_DOUBLE_EQ(b->frameBounds().x, x);
            // Chosen from the open menu, the step's new title shows the next
            // time the menu opens.
            s.chooseMenuItem(localizedText("Edit"), std::vector<std::string>{});
            ASSERT_TRUE(s.waitUntil([&] { return menuShows(s, c.redoMove); }));
            s.key("Escape");
            // The shortcut while no menu is open: the title follows at once.
            s.moveTo(s.canvasArea());
            s.key("z", ModifierCtrl | ModifierShift);
            EXPECT_DOUBLE_EQ(b->frameBounds().x, x + 1);
            s.chooseMenuItem(localizedText("Edit"), std::vector<std::string>{});
            ASSERT_TRUE(s.waitUntil([&] { return menuShows(s, c.undoMove); }));
            s.screenshot(std::string("undo-titles-") + c.language + "-light");
            s.setDark(true);
            s.screenshot(std::string("undo-titles-") + c.language + "-dark");
            s.setDark(false);
            s.key("Escape");

            // Grouping has no name: the item reads plainly.
            s.moveTo(s.canvasArea());
            s.key("a", ModifierCtrl);
            s.key("g", ModifierCtrl);
            ASSERT_NE(s.view().selectedGroup(), nullptr);
            s.chooseMenuItem(localizedText("Edit"), c.undo);
            EXPECT_EQ(s.view().selectedGroup(), nullptr);
        });
    }
}

// The titles in the other languages: the step's name (already translated when
// the step was named) in the table's sentence.
TEST(EditingCommands, UndoTitlesInEveryLanguage) {
    struct Case {
        const char* language;
        MenuTitle title;
        const char* shown;
    };
    const Case cases[] = {
        {"en", {"Undo %@", "Move Object"}, "Undo Move Object"},
        {"de", {"Undo %@", "Objekt bewegen"}, "Widerrufen: Objekt bewegen"},
        {"de", {"Redo", {}}, "Wiederholen"},
        {"es", {"Redo %@", "Mover objeto"}, "Rehacer: Mover objeto"},
        {"ru", {"Undo %@", "Переместить объект"}, "Отменить: Переместить объект"},
        {"zh", {"Redo %@", "移动对象"}, "重做移动对象"},
    };
    for (const Case& c : cases) {
        Language::setLanguage(c.language);
        EXPECT_EQ(localizedMenuTitle(c.title), c.shown) << c.language;
    }
    Language::setLanguage("en");
}

// The canvas's picture, pixel for pixel.
std::vector<std::uint32_t> picture(GuiSession& s) {
    s.settle();
    cairo_surface_t* surface = s.window().canvas().backingStore().surface();
    if (!surface) return {};
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<std::uint32_t> pixels;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), row, row + w);
    }
    return pixels;
}

TEST(EditingCommands, AGroupFrameGoesWithItsSelection) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        GraphicPtr a = drawRectangle(s, {20, 20}, {60, 50});
        GraphicPtr b = drawRectangle(s, {100, 30}, {140, 60});
        ASSERT_NE(b, nullptr);
        s.moveTo(s.canvasArea());
        s.key("a", ModifierCtrl);
        s.key("g", ModifierCtrl);
        ASSERT_SOON(s, s.view().selectedGroup() != nullptr);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            s.setDark(dark);
            // Selected again by a click on a member, then deselected by a
            // click on the empty label.
            s.click(s.canvasArea(), s.areaPoint(a->frameBounds().center()));
            ASSERT_SOON_EQ(s, s.view().selectedObjects().size(), 2u);
            s.screenshot(std::string("group-selected-") + (dark ? "dark" : "light"));
            s.click(s.canvasArea(), s.areaPoint({80, 10}));
            ASSERT_SOON(s, s.view().selectedObjects().empty());
            const std::vector<std::uint32_t> shown = picture(s);
            s.screenshot(std::string("group-deselected-") + (dark ? "dark" : "light"));
            // Drawn whole again, the picture is the same: nothing stayed.
            s.window().canvas().invalidateAll();
            EXPECT_TRUE(shown == picture(s)) << "parts of the group's frame stayed on the canvas";
        }
        s.setDark(false);
    });
}

// The Lock items of the Object menu and of the context menu in the mixed
// state: a widget of its own; none while the selection is all on or all off.
MixedCheckMenuItem* mixedLockIn(Gtk::Widget& root) {
    for (MixedCheckMenuItem* item : GuiSession::findAll<MixedCheckMenuItem>(root))
        if (item->get_mapped()) return item;
    return nullptr;
}

TEST(EditingCommands, LockShowsOnOffAndMixedAndTheMixedItemLocksAll) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        GraphicPtr a = drawRectangle(s, {20, 20}, {60, 50});
        GraphicPtr b = drawRectangle(s, {100, 20}, {140, 50});
        ASSERT_NE(b, nullptr);
        auto lockAction = s.window().commandAction("lock");
        auto checked = [&] {
            bool on = false;
            lockAction->get_state(on);
            return on;
        };
        const std::string object = localizedText("Object"), lock = localizedText("Lock");

        // On: the first alone, locked with its shortcut.
        s.click(s.canvasArea(), s.areaPoint(a->frameBounds().center()));
        ASSERT_SOON(s, s.canvasArea().has_focus());
        s.key("l", ModifierCtrl);
        ASSERT_SOON(s, a->isLocked());
        EXPECT_SOON(s, checked());
        s.chooseMenuItem(object, std::vector<std::string>{});
        s.settle();
        EXPECT_EQ(mixedLockIn(s.window().menuBar()), nullptr);
        s.screenshot("lock-on-light");
        s.key("Escape");
        // Off: the second alone.
        s.click(s.canvasArea(), s.areaPoint(b->frameBounds().center()));
        ASSERT_SOON(s, s.view().selectedObjects() == std::vector<GraphicPtr>{b});
        EXPECT_SOON(s, !checked());
        s.chooseMenuItem(object, std::vector<std::string>{});
        s.settle();
        EXPECT_EQ(mixedLockIn(s.window().menuBar()), nullptr);
        s.screenshot("lock-off-light");
        s.key("Escape");

        // Mixed: both. The Object menu shows the mixed item with the shortcut.
        s.moveTo(s.canvasArea());
        s.key("a", ModifierCtrl);
        ASSERT_SOON_EQ(s, s.view().isSelectedLocked(), -1);
        for (bool dark : {false, true}) {
            s.setDark(dark);
            s.chooseMenuItem(object, std::vector<std::string>{});
            MixedCheckMenuItem* mixed = nullptr;
            ASSERT_TRUE(s.waitUntil([&] { return (mixed = mixedLockIn(s.window().menuBar())) != nullptr; }));
            std::vector<std::string> texts;
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*mixed)) texts.push_back(l->get_text());
            EXPECT_EQ(texts, (std::vector<std::string>{lock, "Ctrl+L"}));
            s.screenshot(std::string("lock-mixed-menu-") + (dark ? "dark" : "light"));
            s.key("Escape");
        }
        s.setDark(false);
        // Chosen there: every selected object locked.
        s.chooseMenuItem(object, std::vector<std::string>{});
        MixedCheckMenuItem* mixed = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (mixed = mixedLockIn(s.window().menuBar())) != nullptr; }));
        s.click(*mixed);
        ASSERT_TRUE(s.waitUntil([&] { return a->isLocked() && b->isLocked(); }));
        EXPECT_SOON(s, checked());
        EXPECT_SOON(s, mixedLockIn(s.window().menuBar()) == nullptr);

        // Back to mixed; the shortcut locks all too.
        s.moveTo(s.canvasArea());
        s.key("z", ModifierCtrl);
        ASSERT_SOON_EQ(s, s.view().isSelectedLocked(), -1);
        s.key("l", ModifierCtrl);
        EXPECT_SOON(s, a->isLocked() && b->isLocked());
        s.key("z", ModifierCtrl);
        ASSERT_SOON_EQ(s, s.view().isSelectedLocked(), -1);

        // The context menu: reached with the arrow keys, chosen with Return.
        s.click(s.canvasArea(), s.areaPoint(b->frameBounds().center()), 3);
        Gtk::PopoverMenu& context = s.window().canvas().contextMenu();
        ASSERT_TRUE(s.waitUntil([&] { return context.get_mapped() && mixedLockIn(context) != nullptr; }));
        EXPECT_EQ(s.view().selectedObjects().size(), 2u);
        MixedCheckMenuItem* item = mixedLockIn(context);
        for (int i = 0; i < 20 && !item->has_focus(); ++i) {
            s.key("Down");
            s.waitUntil([&] { return item->has_focus(); }, 300);
        }
        ASSERT_TRUE(item->has_focus());
        s.screenshot("lock-mixed-context-light");
        s.key("Return");
        ASSERT_TRUE(s.waitUntil([&] { return a->isLocked() && b->isLocked(); }));
        EXPECT_SOON(s, !context.get_mapped());
    });
}

TEST(EditingCommands, ShiftTurnsTheWheelSidewaysAndCtrlZooms) {
    runWindowTest([](GuiSession& s) {
        // Zoomed in far enough to scroll both ways.
        s.moveTo(s.canvasArea());
        for (int i = 0; i < 6; ++i) s.key("equal", ModifierCtrl);
        auto h = s.window().canvas().horizontalScrollbar().get_adjustment();
        auto v = s.window().canvas().verticalScrollbar().get_adjustment();
        ASSERT_SOON(s, h->get_upper() - h->get_page_size() > 100);
        h->set_value(h->get_lower());
        v->set_value(v->get_lower());
        s.settle();
        const double x = h->get_value(), y = v->get_value();

        s.wheel(s.canvasArea(), false, ModifierShift);
        EXPECT_SOON(s, h->get_value() > x);
        EXPECT_EQ(v->get_value(), y);
        // Without Shift the same wheel does not scroll sideways.
        const double sideways = h->get_value();
        s.wheel(s.canvasArea(), false);
        s.waitUntil([&] { return v->get_value() > y; }, kSoonMilliseconds);  // handled: it scrolled down
        EXPECT_EQ(h->get_value(), sideways);

        const float zoom = s.view().getZoom();
        s.wheel(s.canvasArea(), false, ModifierCtrl);
        EXPECT_SOON(s, s.view().getZoom() < zoom);
    });
}

// The lines of the text editor: the offset of each line's first character.
std::vector<int> editorLines(Gtk::TextView& editor) {
    std::vector<int> starts;
    Gtk::TextIter line = editor.get_buffer()->begin();
    do starts.push_back(line.get_offset());
    while (editor.forward_display_line(line) && !line.is_end());
    return starts;
}

// The editor shows a text box's words broken where the label breaks them,
// with no hyphen (which would take room of its own): the view keeps room for
// its caret and places glyphs unrounded, as the label does. Boxes of several
// widths, each breaking the word elsewhere.
TEST(EditingCommands, TheTextEditorBreaksWordsAsTheLabelDoes) {
    runWindowTest([](GuiSession& s) {
        // One word longer than the boxes are wide.
        const std::string word = "Warehouseshelvingunitsandpallets";
        for (double width : {60.0, 71.0, 100.0, 130.0}) {
            SCOPED_TRACE(width);
            s.emptyLabel();
            s.click(s.window().toolbar().toolButton(ToolText));
            s.click(s.canvasArea(), s.areaPoint({20, 20}));
            ASSERT_SOON_EQ(s, s.view().getRects().size(), 1u);
            GraphicPtr box = s.view().getRects().front();
            ASSERT_SOON(s, s.window().canvas().textOverlay().textView() != nullptr);
            RectF frame = box->frameBounds();
            frame.width = width;
            box->setFrameBounds(frame);
            s.window().canvas().textOverlay().reposition();
            s.type(word);
            Gtk::TextView* editor = s.window().canvas().textOverlay().textView();
            ASSERT_NE(editor, nullptr);
            ASSERT_SOON_EQ(s, box->textStorage().string(), word);
            s.settle(300);

            const double w = std::trunc(box->strokeLineWidth());
            const TextLayout label(box->textStorage(), box->textFrame().width - 2 * w, 5);
            std::vector<int> drawn;
            for (const TextLine& l : label.lines()) drawn.push_back(static_cast<int>(l.range.location));
            ASSERT_GE(drawn.size(), 2u);  // the word broke
            EXPECT_EQ(editorLines(*editor), drawn);
            if (width == 100.0) {
                s.screenshot("text-editor-breaks-light");
                s.setDark(true);
                s.screenshot("text-editor-breaks-dark");
                EXPECT_EQ(editorLines(*editor), drawn) << "in the dark appearance";
                s.setDark(false);
            }
            s.key("Escape");
            s.click(s.window().toolbar().toolButton(ToolSelect));
            if (width == 100.0) {
                // The label's own drawing of the same lines, to set beside the editor's.
                s.click(s.canvasArea(), s.areaPoint({200, 120}));
                s.settle();
                s.screenshot("text-editor-breaks-label-light");
            }
        }
    });
}

}  // namespace
