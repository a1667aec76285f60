// The menus and the keyboard: a menu opened from the keyboard before the
// window is ready, a menu closed with Escape, the context menu near the
// window's foot and the barcode tool's menu leave the window working, the
// keyboard where it was and no toolkit warning behind.

#include "GuiDriver.h"

#include "app/LocalizedMenus.h"
#include "app/TextOverlay.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/LabelFormatsView.h"
#include "app/PropertiesView.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"

#include <gtest/gtest.h>

namespace {

void expectNoWarnings(const LogWatch& log) {
    for (const std::string& m : log.messages()) ADD_FAILURE() << m;
}

// The label of the menu bar's title, or of a row of an open menu, that reads
// the text and is on screen.
Gtk::Label* shownLabel(GuiSession& s, const std::string& text) {
    for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(s.window().menuBar()))
        if (l->get_text().raw() == text && l->get_mapped()) return l;
    return nullptr;
}

void openMenu(GuiSession& s, const std::string& title) {
    Gtk::Label* label = shownLabel(s, title);
    ASSERT_NE(label, nullptr) << title;
    s.click(*label);
    ASSERT_TRUE(s.waitUntil([&] { return !s.window().openMenus().empty(); })) << title;
}

bool holdsLabel(Gtk::Widget& root, const std::string& text) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_text().raw() == text) return true;
    for (Gtk::Widget* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (holdsLabel(*child, text)) return true;
    return false;
}

// The menu bar's items are in place once the first frame is on screen (the
// bar shows the menus' titles alone before).
bool menusReady(GuiSession& s) {
    return s.window().hasDrawnFirstFrame() && holdsLabel(s.window().menuBar(), localizedMenuTitle({"Bring To Front", {}}));
}

TEST(MenuKeys, F10BeforeTheFirstFrameLeavesTheWindowWorking) {
    const std::vector<std::vector<std::string>> sequences = {{"F10"}, {"F10", "Down", "Down", "Return"}};
    for (const std::vector<std::string>& keys : sequences) {
        SCOPED_TRACE(keys.size() == 1 ? "F10" : "F10, Down, Down, Return");
        LogWatch log;
        bool sentEarly = false;
        runWindowTest(
            [&](GuiSession& s) {
                ASSERT_TRUE(sentEarly);
                ASSERT_TRUE(s.waitUntil([&] { return menusReady(s); }));
                s.settle(300);
                // A menu the keys left open closes with Escape, as any would.
                for (int i = 0; i < 3 && !s.window().openMenus().empty(); ++i) s.key("Escape");
                ASSERT_TRUE(s.window().openMenus().empty());
                // The pointer reaches the toolbar and the canvas: a box drawn.
                s.emptyLabel();
                s.click(s.window().toolbar().toolButton(2));
                ASSERT_TRUE(s.waitUntil([&] { return s.view().getCurrToolClass() == 2; }));
                s.drag(s.canvasArea(), s.areaPoint({30, 20}), s.areaPoint({90, 60}));
                ASSERT_TRUE(s.waitUntil([&] { return s.view().getRects().size() == 1; }));
                // The keyboard reaches the window: the box goes again, and Quit quits.
                s.key("z", ModifierCtrl);
                ASSERT_TRUE(s.waitUntil([&] { return s.view().getRects().empty(); }));
                // Quit asks about the drawn box, and closes the window without it.
                s.key("q", ModifierCtrl);
                ASSERT_TRUE(s.waitUntil([&] { return s.window().openDialog() != nullptr; }));
                s.clickButtonLabelled(*s.window().openDialog(), localizedText("Don't Save"));
                EXPECT_TRUE(s.waitUntil([&] { return !s.window().get_visible(); }));
            },
            {}, 60, {},
            [&](GuiSession& s) {
                sentEarly = !s.window().hasDrawnFirstFrame();
                for (const std::string& k : keys) s.keyAtOnce(k);
            });
        expectNoWarnings(log);
    }
}

TEST(MenuKeys, EscapeFromAMenuGivesTheKeyboardBack) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        ASSERT_TRUE(s.waitUntil([&] { return menusReady(s); }));
        // A selected object: Edit, Escape, and the arrow nudges it.
        auto barcode = s.view().getRects().front();
        s.click(s.canvasArea(), s.areaPoint(barcode->frameBounds().center()));
        ASSERT_EQ(s.view().selectedObjects().size(), 1u);
        const RectF before = barcode->frameBounds();
        openMenu(s, "Edit");
        s.key("Escape");
        ASSERT_TRUE(s.waitUntil([&] { return s.window().openMenus().empty(); }));
        s.key("Right");
        EXPECT_TRUE(s.waitUntil([&] { return barcode->frameBounds().x == before.x + 1; }, 2000));

        // A text being edited: Text, Escape, and the characters go into it.
        s.emptyLabel();
        s.click(s.window().toolbar().toolButton(ToolText));
        s.click(s.canvasArea(), s.areaPoint({20, 20}));
        ASSERT_EQ(s.view().getRects().size(), 1u);
        auto box = s.view().getRects().front();
        ASSERT_TRUE(s.waitUntil([&] { return box->isEditable(); }));
        s.type("ab");
        ASSERT_TRUE(s.waitUntil([&] { return box->textStorage().string() == "ab"; }));
        openMenu(s, "Text");
        s.key("Escape");
        ASSERT_TRUE(s.waitUntil([&] { return s.window().openMenus().empty(); }));
        s.type("cd");
        EXPECT_TRUE(s.waitUntil([&] { return box->textStorage().string() == "abcd"; }, 2000))
            << box->textStorage().string();
        expectNoWarnings(log);
    });
}

// Paths from a fresh start that each once logged a toolkit critical: the
// focus given to a widget that was not there.
TEST(MenuKeys, PathsFromAFreshStartLeaveNoToolkitWarning) {
    const std::vector<std::pair<std::string, std::function<void(GuiSession&)>>> paths = {
        {"Ctrl+drag from the left pane's edge onto the canvas",
         [](GuiSession& s) {
             Gtk::Widget& pane = s.window().labelFormatsView();
             s.drag(pane, PointF{pane.get_width() - 2.0, pane.get_height() / 2.0},
                    PointF{pane.get_width() + 200.0, pane.get_height() / 2.0}, ModifierCtrl);
         }},
        {"a click on the label-format list",
         [](GuiSession& s) {
             s.click(s.window().labelFormatsView().stockList(), PointF{60, 40});
         }},
        {"a double click on the canvas", [](GuiSession& s) { s.doubleClick(s.canvasArea(), s.areaPoint({200, 150})); }},
        {"Object, and 0.4 s later its Same Size row",
         [](GuiSession& s) {
             openMenu(s, "Object");
             s.settle(400);
             Gtk::Label* row = shownLabel(s, "Same Size");
             ASSERT_NE(row, nullptr);
             s.click(*row);
         }},
        {"F10, Left, Down four times, Return",
         [](GuiSession& s) {
             for (const char* k : {"F10", "Left", "Down", "Down", "Down", "Down", "Return"}) s.key(k);
         }},
    };
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        runWindowTest([&, &path = path](GuiSession& s) {
            LogWatch log;
            ASSERT_TRUE(s.waitUntil([&] { return menusReady(s); }));
            path(s);
            s.settle(600);
            for (int i = 0; i < 3 && !s.window().openMenus().empty(); ++i) s.key("Escape");
            s.click(s.canvasArea(), s.areaPoint({300, 200}));
            s.key("Right");
            expectNoWarnings(log);
        });
    }
}

// The data text's scroll bar comes with a long text and goes when it is
// replaced by a short one, without a warning from its parts. Disabled: GTK
// 4.8 draws the vertical bar's trough (a GtkGizmo of its GtkRange) before
// laying it out again, and warns; a bar beside the text in place of one
// over it only makes the warning come at some runs instead of every run.
TEST(MenuKeys, DISABLED_ALongDataTextReplacedByAShortOneLeavesNoToolkitWarning) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        ASSERT_TRUE(s.waitUntil([&] { return menusReady(s); }));
        auto barcode = s.view().getRects().front();
        s.click(s.canvasArea(), s.areaPoint(barcode->frameBounds().center()));
        ASSERT_EQ(s.view().selectedObjects().size(), 1u);
        Gtk::TextView& data = s.window().barcodeInfoView().dataView();
        s.clickInSight(data);
        ASSERT_TRUE(s.waitUntil([&] { return data.has_focus(); }));
        s.window().get_clipboard()->set_text(std::string(4000, 'A'));
        s.key("a", ModifierCtrl);
        s.key("v", ModifierCtrl);
        auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(data.get_parent());
        ASSERT_NE(scroller, nullptr);
        ASSERT_TRUE(s.waitUntil([&] { return data.get_buffer()->get_char_count() == 4000; }));
        ASSERT_TRUE(s.waitUntil([&] { return scroller->get_vscrollbar()->get_mapped(); }));
        s.settle(300);
        s.key("a", ModifierCtrl);
        s.type("12");
        ASSERT_TRUE(s.waitUntil([&] { return data.get_buffer()->get_text().raw() == "12"; }));
        EXPECT_TRUE(s.waitUntil([&] { return !scroller->get_vscrollbar()->get_mapped(); }));
        s.settle(500);
        s.screenshot("data-text-short-again");
        expectNoWarnings(log);
    });
}

// The context menu opened low on the window of the first start lies inside
// the window, every row in sight without scrolling, and its last row does
// what it says.
TEST(MenuKeys, TheContextMenuFitsTheWindow) {
    for (const auto& [language, dark] : {std::pair{"en", false}, std::pair{"de", true}}) {
        SCOPED_TRACE(language);
        InLanguage inLanguage(language);
        runWindowTest([&, dark = dark, language = std::string(language)](GuiSession& s) {
            LogWatch log;
            ASSERT_TRUE(s.waitUntil([&] { return menusReady(s); }));
            s.setDark(dark);
            ASSERT_EQ(s.window().get_height(), 768);
            auto barcode = s.view().getRects().front();
            s.click(s.canvasArea(), s.areaPoint(barcode->frameBounds().center()));
            ASSERT_EQ(s.view().selectedObjects().size(), 1u);
            const float angle = barcode->angle();
            s.click(s.canvasArea(), PointF{s.canvasArea().get_width() / 2.0, s.canvasArea().get_height() * 2.0 / 3},
                    3);
            Gtk::PopoverMenu& menu = s.window().canvas().contextMenu();
            ASSERT_TRUE(s.waitUntil([&] { return menu.get_mapped(); }));
            s.settle(300);
            s.screenshot("context-menu-low-" + language + (dark ? "-dark" : "-light"));
            const std::string rotate = localizedMenuTitle({"Rotate", {}});
            Gtk::Label* last = nullptr;
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(menu))
                if (l->get_text().raw() == rotate && l->get_mapped()) last = l;
            ASSERT_NE(last, nullptr) << rotate;
            // Every row is in sight as the menu opens, none to be scrolled to:
            // the last one lies inside the menu's viewport.
            auto* rows = dynamic_cast<Gtk::ScrolledWindow*>(menu.get_child());
            ASSERT_NE(rows, nullptr);
            const auto scroll = rows->get_vadjustment();
            EXPECT_EQ(scroll->get_value(), 0);
            EXPECT_LE(scroll->get_upper(), scroll->get_page_size());
            const RectF window = GuiSession::screenBounds(s.window()), row = GuiSession::screenBounds(*last),
                        shown = GuiSession::screenBounds(menu), viewport = GuiSession::screenBounds(*rows);
            EXPECT_GE(row.y, viewport.y);
            EXPECT_LE(row.y + row.height, viewport.y + viewport.height);
            EXPECT_GE(shown.y, window.y);
            EXPECT_LE(shown.y + shown.height, window.y + window.height);
            s.click(*last);
            EXPECT_TRUE(s.waitUntil([&] { return barcode->angle() != angle; }, 2000));
            s.setDark(false);
            expectNoWarnings(log);
        });
    }
}

// Each click on the barcode tool, the tool already chosen or not, pops the
// symbology menu up.
TEST(MenuKeys, TheBarcodeToolOpensItsMenuEveryTime) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // The hand leaves the button between the clicks (a click at the
            // very place a menu under a still pointer closed is not seen by GTK).
            s.moveTo(s.canvasArea());
            s.click(s.window().toolbar().toolButton(ToolBarcode));
            ASSERT_TRUE(s.waitUntil([&] { return s.window().openPopupMenu() != nullptr; }));
            s.key("Escape");
            ASSERT_TRUE(s.waitUntil([&] { return s.window().openPopupMenu() == nullptr; }));
            s.settle(200);
        }
        EXPECT_EQ(s.view().getCurrToolClass(), ToolBarcode);
        expectNoWarnings(log);
    });
}

}  // namespace
