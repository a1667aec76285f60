// The document window as a new user meets it, driven through the pointer and
// the keyboard.

#include "GuiDriver.h"

#include "app/DocumentPanels.h"

#include "canvas/WindowFrame.h"
#include "canvas/WindowMenus.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/Image.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

// A fresh start is read without any input, so a changed default shows up here first. The lambda
// runs inside the session, and a fatal ASSERT in it returns from the lambda, not from the whole
// test.
TEST(Window, StartsAtTheDefaultSizeUnchangedWithSaveOff) {
    runWindowTest([&](GuiSession& s) {
        MainWindow& w = s.window();
        EXPECT_EQ(w.get_width(), 1024);
        EXPECT_EQ(w.get_height(), 768);
        EXPECT_EQ(w.toolbar().identifiers(), toolbarDefaultItemIdentifiers());
        // One default barcode, centred and selected, on an unchanged document
        // on the format a first start chooses, 3612 (3.5 x 2 inches).
        EXPECT_EQ(s.view().getLabel().getName(), "3612");
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(s.view().getRects().size(), 1u);
        const auto& barcode = s.view().getRects().front();
        EXPECT_EQ(barcode->className(), "ColorBarcode");
        // The centre is in points, 72 to the inch: 3.5 x 2 inches is 252 x 144 points, so the
        // middle lies at 126, 72.
        EXPECT_NEAR(barcode->frameBounds().center().x, 126, 1);
        EXPECT_NEAR(barcode->frameBounds().center().y, 72, 1);
        EXPECT_FALSE(s.view().isChanged());
        EXPECT_EQ(w.get_title().raw(), "Stripwise::" + localizedText("Untitled"));
        // Save is off in the menu and in the toolbar.
        EXPECT_FALSE(w.commandAction("saveDocument")->get_enabled());
        Gtk::Widget* save = w.toolbar().item(kSaveDocumentItem);
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(save->get_sensitive());
        // The chosen tool is the select tool; the canvas has the keyboard.
        EXPECT_TRUE(w.toolbar().toolButton(0).get_active());
        EXPECT_SOON(s, s.canvasArea().has_focus());
        // The label is shown whole, centred, at 100 %.
        EXPECT_EQ(w.canvas().zoomButton().get_label().raw(), "100%");
        // The visible rectangle is in label points. A negative left edge and a right edge past 3.5
        // * 72 = 252 mean there is room on both sides of the label.
        const RectF visible = w.canvas().visibleRect();
        EXPECT_LT(visible.x, 0);
        EXPECT_GT(visible.maxX(), s.view().getLabel().getwidth() * 72);
        s.screenshot("start-light");
        s.setDark(true);
        s.screenshot("start-dark");
        s.setDark(false);
    });
}

// Changes the document through the menus: Edit > Select All, then Object >
// Lock on the default barcode.
void changeDocument(GuiSession& s) {
    s.chooseMenuItem(localizedText("Edit"), localizedText("Select All"));
    s.chooseMenuItem(localizedText("Object"), localizedText("Lock"));
    // Waits for the lock to take effect, so callers start from a document that would be asked
    // about on closing. The helper returns void because a fatal assertion leaves with a plain
    // return, and it leaves this helper, not the calling test.
    ASSERT_SOON(s, s.view().isChanged());
    ASSERT_SOON_EQ(s, s.view().isSelectedLocked(), 1);
}

// Waits until the window has a dialog that is also mapped, so it can be pictured and clicked. The
// wait's result is dropped: on a timeout the current dialog is returned, which is null if none
// opened, so callers assert on it first.
Gtk::Dialog* waitForDialog(GuiSession& s) {
    s.waitUntil([&] { return s.window().openDialog() && s.window().openDialog()->get_mapped(); });
    return s.window().openDialog();
}

TEST(Window, CloseAsksAndCancelKeepsTheWindowThenDontSaveQuitsAtOnce) {
    runWindowTest([](GuiSession& s) {
        changeDocument(s);
        // The counterpart of the start state: the menu action and the toolbar button are separate
        // objects, and both must follow the document's change.
        EXPECT_SOON(s, s.window().commandAction("saveDocument")->get_enabled());
        EXPECT_SOON(s, s.window().toolbar().item(kSaveDocumentItem)->get_sensitive());

        s.chooseMenuItem(localizedText("File"), localizedText("Close"));
        Gtk::Dialog* question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.screenshot("save-question-light");
        s.setDark(true);
        s.screenshot("save-question-dark");
        s.setDark(false);
        s.clickButtonLabelled(*question, localizedText("Cancel"));
        EXPECT_SOON(s, s.window().openDialog() == nullptr);
        // That the window stays open can't be waited for, so time is given in which a late close
        // would show.
        s.settle(200);
        EXPECT_TRUE(s.window().get_visible());
        // The change must outlive Cancel, or the next close would have no reason to ask.
        EXPECT_TRUE(s.view().isChanged());

        // Ctrl+W closes again; "Don't Save" ends the program without a second question.
        s.moveTo(s.canvasArea());
        s.key("w", ModifierCtrl);
        question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.clickButtonLabelled(*question, localizedText("Don't Save"));
        EXPECT_TRUE(s.waitUntil([&] { return !s.window().get_visible(); }));
        // A second question would show up here as an open dialog.
        EXPECT_SOON(s, s.window().openDialog() == nullptr);
    });
    // The end wrote the window's size and the unit.
    Settings stored(settingsFolder());
    // The unit is stored under its localized title, so the expected value goes through the same
    // lookup.
    EXPECT_EQ(stored.stringForKey("Measurements"), localizedText("Inches"));
    const PlistDictionary frame = stored.dictionaryForKey("Stripwise");
    ASSERT_NE(frame.find("Width"), nullptr);
    // The window was never resized in this session, so the stored size equals the default one.
    EXPECT_EQ(frame.find("Width")->asInteger(), 1024);
    EXPECT_EQ(frame.find("Height")->asInteger(), 768);
}

// Cancelling the Save panel must also call off the close that opened it: the window stays, and the
// document still counts as changed.
TEST(Window, ASaveThatIsCancelledKeepsTheWindowAndQuitAsksAgain) {
    runWindowTest([&](GuiSession& s) {
        changeDocument(s);
        s.key("w", ModifierCtrl);
        Gtk::Dialog* question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.clickButtonLabelled(*question, localizedText("Save..."));
        // The untitled document's Save panel, cancelled by the user.
        ASSERT_TRUE(s.waitUntil([&] { return s.window().documentPanels().panel() != nullptr; }));
        // Lets the panel finish opening before Escape is sent to it.
        s.settle(300);
        s.key("Escape");
        ASSERT_TRUE(s.waitUntil([&] { return s.window().documentPanels().panel() == nullptr; }));
        s.settle(200);
        EXPECT_TRUE(s.window().get_visible());
        EXPECT_TRUE(s.view().isChanged());
        // Quit asks again.
        s.focus(s.window());
        s.key("q", ModifierCtrl);
        question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        // Ends the session through the question, leaving the document unsaved.
        s.clickButtonLabelled(*question, localizedText("Don't Save"));
        EXPECT_TRUE(s.waitUntil([&] { return !s.window().get_visible(); }));
    });
}

// A stored 900 x 700 is used as it is, while 500 x 300 is dropped as a whole for 1024 x 768 rather
// than raised to some minimum. Each pair gets a session of its own, since the size is taken at the
// start.
TEST(Window, StoredSizeIsUsedAndTooSmallOnesAreNot) {
    for (const auto& [stored, expected] : {std::pair{std::pair{900, 700}, std::pair{900, 700}},
                                           std::pair{std::pair{500, 300}, std::pair{1024, 768}}}) {
        runWindowTest(
            [&](GuiSession& s) {
                EXPECT_EQ(s.window().get_width(), expected.first);
                EXPECT_EQ(s.window().get_height(), expected.second);
            },
            [&](Settings& settings) { storeWindowFrame(settings, {stored.first, stored.second, false}); });
    }
}

TEST(Window, TheDividerKeepsTheFormatPaneAndStaysClearOfTheEnds) {
    runWindowTest([](GuiSession& s) {
        Gtk::Paned& divider = s.window().splitter();
        EXPECT_EQ(divider.get_position(), 240);
        divider.set_position(60);
        // Both ends keep 240 pixels clear. A request for 60 must come back to at least 240, and in
        // a window 1024 wide a request for 964 must come back to at most 784.
        EXPECT_SOON(s, divider.get_position() >= 240);
        divider.set_position(s.window().get_width() - 60);
        EXPECT_SOON(s, divider.get_position() <= s.window().get_width() - 240);
        // A wider window goes to the canvas; the format pane keeps its width.
        divider.set_position(300);
        // 300 lies between both limits, so neither affects the widths measured next. The layout
        // has to settle before they are read.
        s.settle();
        const int before = s.window().labelFormatSlot().get_width();
        const double canvasBefore = s.window().canvas().clipFrame().width;
        s.window().set_default_size(1200, 768);
        // Going from 1024 to 1200 adds 176 pixels. Growth of over 100 shows that the canvas took
        // them, with some slack, and waiting for it ensures the pane is compared after the resize.
        EXPECT_SOON(s, s.window().canvas().clipFrame().width > canvasBefore + 100);
        s.settle(300);
        EXPECT_EQ(s.window().labelFormatSlot().get_width(), before);
        // The canvas was fitted to its new area: the label stays centred.
        const RectF visible = s.window().canvas().visibleRect();
        // The middle of the visible area must match the middle of the label, 252 / 2 = 126 points
        // for the default format, within 2.
        EXPECT_NEAR(visible.x + visible.width / 2, s.view().getLabel().getwidth() * 72 / 2, 2);
    });
}

// One menu item serves both commands, and its title depends on whether the selected rectangle
// holds an image.
TEST(Window, TheImageItemIsReplacedByItsNewTitle) {
    runWindowTest([](GuiSession& s) {
        s.emptyLabel();
        auto box = std::make_shared<ColorRect>(RectF{20, 20, 80, 40});
        s.view().insertGraphic(box, 0);
        s.view().selectRect(box);
        // Brings the menu up to date with the selection at once; the same call is needed again
        // after the image is set.
        s.window().validateCommands();
        // Collects the labels from the menu model itself, going down through sections and
        // submenus, so no menu has to be opened. The lambda calls itself, which is why it is held
        // in a std::function.
        auto titles = [&] {
            std::vector<std::string> found;
            std::function<void(const Glib::RefPtr<Gio::MenuModel>&)> walk = [&](const Glib::RefPtr<Gio::MenuModel>& m) {
                for (int i = 0; i < m->get_n_items(); ++i) {
                    // An item that merely holds a section may have no label; the variant is then
                    // empty and must not be cast.
                    Glib::VariantBase label =
                        m->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
                    if (label.gobj())
                        found.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get());
                    for (auto link : {Gio::MenuModel::Link::SECTION, Gio::MenuModel::Link::SUBMENU})
                        if (auto sub = m->get_item_link(i, link)) walk(sub);
                }
            };
            walk(s.window().menuBarModel());
            return found;
        };
        // Reads the menu afresh on every call, so it sees the titles as the last validation left
        // them.
        auto has = [&](const std::string& title) {
            const auto all = titles();
            return std::find(all.begin(), all.end(), title) != all.end();
        };
        EXPECT_TRUE(has(localizedText("Add Image")));
        box->setImage(Image::create(4, 4));
        s.window().validateCommands();
        EXPECT_TRUE(has(localizedText("Delete Image")));
        // The old title must be gone as well, which tells a replaced item from one added beside
        // it.
        EXPECT_FALSE(has(localizedText("Add Image")));
    });
}

}  // namespace
