// The window's own commands through the pointer and the keyboard: the About
// box, help and web pages, the zoom button and the wheel, the toolbar and the
// context menu.

#include "GuiDriver.h"

#include "app/AboutWindow.h"
#include "app/ExportPanels.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <fstream>

namespace {

// Appends the box, so it becomes the topmost object, then drops the undo step and the changed
// mark. A test can therefore read isChanged() afterwards as the result of its own actions alone.
// The box is not selected here; callers that need a selection make it themselves.
std::shared_ptr<ColorRect> placeBox(GuiSession& s, const RectF& frame) {
    auto box = std::make_shared<ColorRect>(frame);
    s.view().insertGraphic(box, static_cast<std::int64_t>(s.view().getRects().size()));
    s.view().undoManager()->removeAllActions();
    s.view().setChanged(false);
    return box;
}

TEST(Commands, AboutBoxKeepsOpenOnItsLinkAndClosesOnAKey) {
    // Declared outside the session because the opener below keeps a reference to it.
    std::vector<std::string> opened;
    runWindowTest([&](GuiSession& s) {
        // Stands in for the browser: each address the window wants opened lands in the list.
        s.window().setUriOpener([&](const std::string& uri) { opened.push_back(uri); });
        s.chooseMenuItem("Stripwise", localizedText("About Stripwise"));
        ASSERT_NE(s.window().aboutSession(), nullptr);
        Gtk::Window& box = s.window().aboutPanel().window();
        ASSERT_TRUE(s.waitUntil([&] { return box.get_mapped(); }));
        s.screenshot("about-light");
        // The link: the site opens, the box stays.
        const RectF link = AboutPanelPort::kLinkRect;
        // The link's rectangle is measured inside the box, while clicks are given in window
        // coordinates, which also include the shadow margin. The margin is therefore added on both
        // axes before taking the link's centre.
        const double margin = AboutWindow::kShadowMargin;
        s.click(box, PointF{margin + link.x + link.width / 2, margin + link.y + link.height / 2});
        // Comparing the whole list also catches a link that opens twice.
        EXPECT_SOON_EQ(s, opened, std::vector<std::string>{"https://www.example.org"});
        EXPECT_TRUE(box.get_visible());
        // Choosing About again while it is open shows no second box.
        s.window().runAbout();
        // Compares addresses: the second call must leave the very same window object in place, not
        // an equal one.
        EXPECT_EQ(&s.window().aboutPanel().window(), &box);
        // Any key closes it.
        s.focus(box);
        s.key("space");
        EXPECT_TRUE(s.waitUntil([&] { return !box.get_visible(); }));
    });
}

TEST(Commands, AboutBoxLeftAloneClosesAfterFourToFiveSeconds) {
    runWindowTest([](GuiSession& s) {
        s.window().runAbout();
        Gtk::Window& box = s.window().aboutPanel().window();
        ASSERT_TRUE(s.waitUntil([&] { return box.get_mapped(); }));
        // Timing starts once the box is on screen, so the time it takes to appear is not counted.
        // The steady clock is immune to changes of the system time.
        const auto start = std::chrono::steady_clock::now();
        // The limit lies well beyond the upper bound checked below, so a box that closes a little
        // late fails with its measured seconds rather than with a bare timeout.
        ASSERT_TRUE(s.waitUntil([&] { return !box.get_visible(); }, 8000));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The nominal four to five seconds get 0.2 s of slack below and 0.8 s above, since polling
        // and a busy machine mostly add time.
        EXPECT_GT(seconds, 3.8);
        EXPECT_LT(seconds, 5.8);
    });
}

TEST(Commands, HelpAndTheWebPagesOpenInTheBrowser) {
    // Filled in the order of the commands below: 0 is Help from the menu, 1 is F1, 2 the web site,
    // 3 the support page. The checks after the session rely on these positions.
    std::vector<std::string> opened;
    runWindowTest([&](GuiSession& s) {
        s.window().setUriOpener([&](const std::string& uri) { opened.push_back(uri); });
        s.chooseMenuItem("Stripwise", localizedText("Help"));
        s.key("F1");
        s.chooseMenuItem("Stripwise", localizedText("Visit our Web Site"));
        s.chooseMenuItem("Stripwise", localizedText("Support"));
        EXPECT_SOON_EQ(s, opened.size(), 4u);
    });
    // Repeated as an assertion because the expectation above lets the test go on, and the indexing
    // below needs all four entries.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], opened[1]);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u);
    EXPECT_NE(opened[0].find("/help/main.htm"), std::string::npos);
    // Converting from the URI undoes its percent escapes, so an install path with spaces, for
    // instance, is still found on disk.
    EXPECT_TRUE(std::filesystem::exists(Glib::filename_from_uri(opened[0])));
    EXPECT_EQ(opened[2], RectsView::siteAddress());
    EXPECT_EQ(opened[3], RectsView::supportAddress("0.1"));
}

TEST(Commands, ZoomButtonWheelAndZoomTools) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        CanvasWidget& canvas = s.window().canvas();
        // The zoom button's menu: 200 %.
        s.click(canvas.zoomButton());
        s.screenshot("zoom-menu-light");
        Gtk::Widget* item = nullptr;
        // The menu's labels are searched below the button itself. The mapped check skips items of
        // a menu that is not on screen yet, so the search repeats until the menu has opened.
        s.waitUntil([&] {
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(canvas.zoomButton()))
                if (l->get_text().raw() == "200%" && l->get_mapped()) item = l;
            return item != nullptr;
        });
        ASSERT_NE(item, nullptr);
        s.click(*item);
        // The result is ignored on purpose: after a timeout the expectation below fails and prints
        // the zoom actually reached.
        s.waitUntil([&] { return s.view().getZoom() == 2.0f; }, kSoonMilliseconds);
        EXPECT_FLOAT_EQ(s.view().getZoom(), 2.0f);
        EXPECT_SOON_EQ(s, canvas.zoomButton().get_label().raw(), "200%");
        // Fit Page from the same menu.
        s.click(canvas.zoomButton());
        // Must be cleared, or the 200% label found before would satisfy the wait at once and be
        // clicked again.
        item = nullptr;
        s.waitUntil([&] {
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(canvas.zoomButton()))
                if (l->get_text().raw() == localizedText("Fit Page") && l->get_mapped()) item = l;
            return item != nullptr;
        });
        ASSERT_NE(item, nullptr);
        s.click(*item);
        EXPECT_SOON_EQ(s, s.view().getZoomFit(), FitPage);
        EXPECT_SOON(s, s.window().commandAction("adjustZoom")->get_enabled());
        // Actual Size from the keyboard.
        s.moveTo(s.canvasArea());
        s.key("0", ModifierCtrl);
        EXPECT_SOON_EQ(s, s.view().getZoomFit(), FitNone);
        EXPECT_FLOAT_EQ(s.view().getZoom(), 1.0f);
        // Ctrl and the wheel: a tenth of 100 % up, then back.
        s.wheel(s.canvasArea(), true, ModifierCtrl);
        // The threshold is halfway between the old zoom 1.0 and the expected 1.1, so the wait ends
        // on any clear step and the next line checks its exact size. The tolerance covers float
        // rounding, as 0.1 has no exact binary form.
        s.waitUntil([&] { return s.view().getZoom() > 1.05f; }, kSoonMilliseconds);
        EXPECT_NEAR(s.view().getZoom(), 1.1f, 1e-5);
        s.wheel(s.canvasArea(), false, ModifierCtrl);
        s.waitUntil([&] { return s.view().getZoom() < 1.05f; }, kSoonMilliseconds);
        EXPECT_NEAR(s.view().getZoom(), 1.0f, 1e-5);
        // The wheel alone scrolls when the label is larger than the area.
        s.view().zoomChange(4.0f);
        // Lets the new zoom reach the layout first, so that the rectangle taken next is a valid
        // starting point for the scroll.
        s.settle();
        const RectF before = canvas.visibleRect();
        s.wheel(s.canvasArea(), false);
        EXPECT_SOON(s, canvas.visibleRect().y > before.y);
        EXPECT_FLOAT_EQ(s.view().getZoom(), 4.0f);
        // The zoom tools want a selection; then they step by 20 %.
        s.view().zoomChange(1.0f);
        auto box = placeBox(s, {20, 20, 40, 40});
        s.settle();
        // The box has been placed but not selected, so the zoom tool must still be off.
        EXPECT_FALSE(s.window().toolbar().zoomButton(0).get_sensitive());
        s.view().selectRect(box);
        // The selection was made directly on the view, and the button's state is read at once
        // without waiting, so the commands are brought up to date here.
        s.window().validateCommands();
        ASSERT_TRUE(s.window().toolbar().zoomButton(0).get_sensitive());
        s.click(s.window().toolbar().zoomButton(0));
        // Again a midpoint: button 0 goes from 1.0 to 1.2, button 1 back from 1.2 to 1.0, and 1.1
        // separates the two.
        s.waitUntil([&] { return s.view().getZoom() > 1.1f; }, kSoonMilliseconds);
        EXPECT_NEAR(s.view().getZoom(), 1.2f, 1e-5);
        s.click(s.window().toolbar().zoomButton(1));
        s.waitUntil([&] { return s.view().getZoom() < 1.1f; }, kSoonMilliseconds);
        EXPECT_NEAR(s.view().getZoom(), 1.0f, 1e-5);
    });
}

TEST(Commands, ToolButtonsChooseToolsAndTheInspectorSlidesTheSidePanel) {
    runWindowTest([](GuiSession& s) {
        WindowToolbar& toolbar = s.window().toolbar();
        s.click(toolbar.toolButton(2));
        EXPECT_SOON_EQ(s, s.view().getCurrToolClass(), ToolRectangle);
        EXPECT_SOON(s, toolbar.toolButton(2).get_active());
        // The buttons exclude one another: pressing the rectangle tool must have released the
        // selection tool.
        EXPECT_FALSE(toolbar.toolButton(0).get_active());
        s.click(toolbar.toolButton(0));
        EXPECT_SOON_EQ(s, s.view().getCurrToolClass(), ToolSelect);
        // The canvas choosing a tool shows it on the buttons.
        s.window().toolChanged(ToolText);
        EXPECT_TRUE(toolbar.toolButton(1).get_active());

        EXPECT_TRUE(s.window().sidePanelRevealer().get_reveal_child());
        auto action = s.window().commandAction("showHideGraphicOpt");
        bool checked = false;
        action->get_state(checked);
        EXPECT_TRUE(checked);
        s.click(*toolbar.item(kInspectorItem));
        // get_child_revealed() changes only when the slide has finished, unlike
        // get_reveal_child(), which gives the target state. Waiting on it means the panel is
        // really gone.
        EXPECT_TRUE(s.waitUntil([&] { return !s.window().sidePanelRevealer().get_child_revealed(); }));
        // Mind the sense of opened(): it is true while the side panel is hidden and turns false
        // when the panel is back.
        EXPECT_TRUE(s.waitUntil([&] { return s.view().opened(); }));
        s.settle();
        // The comma expression reads the action's state afresh on every poll before testing it;
        // testing `checked` alone would look at a stale value.
        EXPECT_SOON(s, (action->get_state(checked), !checked));
        s.chooseMenuItem(localizedText("View"), localizedText("Graphic Options"));
        EXPECT_TRUE(s.waitUntil([&] { return !s.view().opened(); }));
    });
}

TEST(Commands, TheMeasurementButtonStepsThroughTheUnits) {
    runWindowTest([](GuiSession& s) {
        Gtk::Button& button = s.window().measureButton();
        EXPECT_EQ(button.get_label().raw(), localizedText("inch"));
        s.click(button);
        EXPECT_SOON_EQ(s, button.get_label().raw(), localizedText("cm"));
        // The view reports the unit's full name, while the button shows the short one.
        EXPECT_EQ(s.view().measure(), localizedText("Centimeters"));
        EXPECT_FALSE(s.view().isChanged());
        // The menu command continues from where the button stopped, cm to pt, so both advance the
        // same unit.
        s.chooseMenuItem(localizedText("View"), localizedText("Change Measurement Units"));
        EXPECT_SOON_EQ(s, button.get_label().raw(), localizedText("pt"));
    });
}

TEST(Commands, RightClickShowsTheContextMenuAndKeepsTheSelection) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        // The first box covers x 20 to 80 and the second 120 to 180, both y 20 to 60. The right
        // click at (150, 40) thus hits the middle of the second while the first stays selected.
        auto first = placeBox(s, {20, 20, 60, 40});
        auto second = placeBox(s, {120, 20, 60, 40});
        s.view().selectRect(first);
        s.settle();
        // A right click on the unselected object.
        s.click(s.canvasArea(), s.areaPoint({150, 40}), 3);
        // Its Bring To Front acts on the selection.
        Gtk::Widget* item = nullptr;
        s.waitUntil([&] {
            for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(s.canvasArea()))
                if (l->get_text().raw() == localizedText("Bring To Front") && l->get_mapped()) item = l;
            return item != nullptr;
        }, kSoonMilliseconds);
        EXPECT_EQ(s.view().selectedObjects().size(), 1u);
        EXPECT_EQ(s.view().selectedObjects().front(), first);
        s.screenshot("context-menu-light");
        ASSERT_NE(item, nullptr);
        s.click(*item);
        // The last object in the list is the topmost. The first box started below the second, so
        // finding it there shows the command acted on the selection and not on the object under
        // the pointer.
        EXPECT_SOON_EQ(s, s.view().getRects().back(), first);
        EXPECT_TRUE(s.view().isChanged());
    });
}

TEST(Commands, MenusShowTheirItemsInBothAppearances) {
    runWindowTest([](GuiSession& s) {
        placeBox(s, {20, 20, 60, 40});
        // With an object selected, the menus show the commands that need a selection as available.
        s.view().selectAll();
        s.settle();
        for (bool dark : {false, true}) {
            s.setDark(dark);
            const std::string suffix = dark ? "-dark" : "-light";
            for (const char* menu : {"Edit", "Object", "View"}) {
                Gtk::Widget* title = nullptr;
                for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(s.window().menuBar()))
                    if (l->get_text().raw() == localizedText(menu)) title = l;
                ASSERT_NE(title, nullptr);
                s.click(*title);
                // The picture is named after the English key, not the translated title, so file
                // names do not depend on the language.
                s.screenshot(std::string("menu-") + menu + suffix);
                s.key("Escape");
            }
        }
        s.setDark(false);
    });
}

TEST(Commands, TheClipboardCarriesTheCanvasFormatsBothWays) {
    runWindowTest([](GuiSession& s) {
        CanvasWidget& canvas = s.window().canvas();
        // The payload includes a zero byte, so a transfer that treated it as text and stopped
        // there would come back short.
        const std::vector<std::uint8_t> graphic{'<', 'p', 'l', 'i', 's', 't', '>', 0, 1, 2};
        canvas.setContents({{"application/x-stripwise-graphic", graphic}, {"application/pdf", {'%', 'P', 'D', 'F'}}});
        s.settle();
        EXPECT_TRUE(canvas.offers("application/x-stripwise-graphic"));
        EXPECT_TRUE(canvas.offers("application/pdf"));
        EXPECT_FALSE(canvas.offers("text/plain"));
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // any data. Without the two levels, "no answer yet" and "nothing of that type" would look
        // alike.
        std::optional<std::optional<std::vector<std::uint8_t>>> read;
        canvas.read("application/x-stripwise-graphic", [&](std::optional<std::vector<std::uint8_t>> bytes) { read = bytes; });
        ASSERT_TRUE(s.waitUntil([&] { return read.has_value(); }));
        EXPECT_EQ(*read, graphic);
        // A type the clipboard does not hold answers nothing.
        read.reset();
        canvas.read("image/png", [&](std::optional<std::vector<std::uint8_t>> bytes) { read = bytes; });
        ASSERT_TRUE(s.waitUntil([&] { return read.has_value(); }));
        EXPECT_FALSE(read->has_value());
    });
}

TEST(Commands, PointerShapesComeFromTheArtworkWithTheirHotSpots) {
    runWindowTest([](GuiSession& s) {
        CanvasWidget& canvas = s.window().canvas();
        canvas.setCursor({CanvasCursor::Kind::Image, "bar", {9, 9}});
        // Read again after each setCursor() call, since each may install a different cursor
        // object.
        auto cursor = s.canvasArea().get_cursor();
        ASSERT_TRUE(cursor);
        ASSERT_TRUE(cursor->get_texture());
        EXPECT_EQ(cursor->get_texture()->get_width(), 24);
        EXPECT_EQ(cursor->get_hotspot_x(), 9);
        EXPECT_EQ(cursor->get_hotspot_y(), 9);
        // A cursor of this kind is looked up by name, so the hot spot passed along plays no part
        // in the check.
        canvas.setCursor({CanvasCursor::Kind::IBeam, "", {9, 9}});
        EXPECT_EQ(s.canvasArea().get_cursor()->get_name().raw(), "text");
        // A missing image falls back to the arrow.
        canvas.setCursor({CanvasCursor::Kind::Image, "noSuchCursor", {9, 9}});
        EXPECT_EQ(s.canvasArea().get_cursor()->get_name().raw(), "default");
    });
}

TEST(Commands, TheVeilAroundTheLabelFollowsTheAppearance) {
    runWindowTest([](GuiSession& s) {
        // Reads the top left pixel, which lies in the veil. In cairo's 32-bit formats the low byte
        // is blue; for a grey veil one channel is enough to judge brightness. The flush is
        // required before touching the surface's memory directly.
        auto cornerPixel = [&] {
            const CanvasBackingStore& store = s.window().canvas().backingStore();
            cairo_surface_t* picture = store.surface();
            cairo_surface_flush(picture);
            return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture)) & 0xff;
        };
        s.settle();
        // The limits 150 and 60 leave a wide gap, so the checks pass for any clearly light or dark
        // grey and do not pin the exact shade.
        EXPECT_SOON(s, cornerPixel() > 150u);  // light grey veil
        s.setDark(true);
        EXPECT_SOON(s, cornerPixel() < 60u);   // dark veil
        s.setDark(false);
        EXPECT_SOON(s, cornerPixel() > 150u);
    });
}

TEST(Commands, BecomingTheActiveWindowRunsItsHook) {
    int activations = 0;
    runWindowTest([&](GuiSession& s) {
        s.view().windowHooks().windowDidBecomeKey = [&] { ++activations; };
        s.window().runAbout();  // another window takes the keyboard
        s.focus(s.window().aboutPanel().window());
        s.key("Escape");
        s.focus(s.window());
        // Asks for at least one activation, not an exact count, as focus may change hands more
        // than once on the way.
        EXPECT_TRUE(s.waitUntil([&] { return activations > 0; }));
    });
}

}  // namespace

namespace {

// The window on screen other than the document window and its own dialogs.
Gtk::Window* otherToplevel(GuiSession& s) {
    // The About window is left out even when visible, so an open About box is never mistaken for
    // the panel sought. The pointer returned is borrowed, and null means no such window is on
    // screen yet.
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w != &s.window() && w->get_visible() && w != &s.window().aboutPanel().window()) return w;
    return nullptr;
}

TEST(Commands, ExportLabelAsksForAFileAndWritesIt) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "stripwise-export-panel";
    // A label.pdf left by an earlier run would satisfy the wait for the file at once, so the
    // folder starts empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    runWindowTest([&](GuiSession& s) {
        auto box = std::make_shared<ColorRect>(RectF{20, 20, 80, 40});
        s.view().insertGraphic(box, 0);
        // Clears the mark left by placing the box; the check at the end then shows that exporting
        // does not set it.
        s.view().setChanged(false);
        s.window().validateCommands();
        s.chooseMenuItem(localizedText("File"), {localizedText("Export"), localizedText("Label…")});
        Gtk::Window* panel = nullptr;
        // The assignment inside the condition keeps the window found for use below. Null and not
        // yet mapped both mean: keep waiting.
        ASSERT_TRUE(s.waitUntil([&] { return (panel = otherToplevel(s)) && panel->get_mapped(); }));
        s.screenshot("export-panel-light");
        // The folder as the user would pick it; the name typed, then Return.
        auto chooser = s.window().exportPanels().filePanel();
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->get_current_name().raw(), localizedText("Untitled") + ".pdf");
        EXPECT_EQ(chooser->get_choice("format").raw(), "PDF");  // the stored format
        chooser->set_current_folder(Gio::File::create_for_path(folder.string()));
        s.focus(*panel);
        // Selects the suggested name so that typing replaces it. Only "label" is typed, yet
        // label.pdf is expected: the extension has to come from the chosen format.
        s.key("a", ModifierCtrl);
        s.type("label");
        s.key("Return");
        ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(folder / "label.pdf"); }, 5000));
        EXPECT_FALSE(s.view().isChanged());
    });
    std::ifstream file(folder / "label.pdf", std::ios::binary);
    // Starts as five zero bytes, so a file that is missing or too short fails the comparison below
    // instead of passing unnoticed.
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

}  // namespace
