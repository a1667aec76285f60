// Documents in the window, driven through the pointer, the keyboard and the
// file panels as a person would: New after a change, Save into a folder that
// cannot be written and the quit after it, Save As PDF, Save and Open.

#include "GuiDriver.h"

#include "app/DocumentPanels.h"
#include "document/DocumentDictionary.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/PropertyList.h"
#include "support/RefusedPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

Gtk::Dialog* waitForDialog(GuiSession& s) {
    s.waitUntil([&] { return s.window().openDialog() && s.window().openDialog()->get_mapped(); });
    return s.window().openDialog();
}

// The file panel on screen: the toolkit's own file chooser dialog.
Gtk::Window* waitForPanel(GuiSession& s) {
    Gtk::Window* panel = nullptr;
    s.waitUntil([&] {
        if (!s.window().documentPanels().panel()) return false;
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (GTK_IS_FILE_CHOOSER_DIALOG(w->gobj()) && w->get_mapped()) panel = w;
        return panel != nullptr;
    });
    s.settle(300);
    return panel;
}

// In the panel on screen: the folder, then the name typed and Return.
void chooseInPanel(GuiSession& s, Gtk::Window& panel, const std::filesystem::path& folder, const std::string& name) {
    s.window().documentPanels().panel()->set_current_folder(Gio::File::create_for_path(folder.string()));
    s.settle(300);
    s.focus(panel);
    s.key("a", ModifierCtrl);
    s.type(name);
    s.key("Return");
}

// A change made with the rectangle tool: a box dragged out on the label.
void drawABox(GuiSession& s) {
    s.click(s.window().toolbar().toolButton(2));
    s.drag(s.canvasArea(), s.areaPoint({20, 20}), s.areaPoint({80, 60}));
    s.waitUntil([&] { return s.view().getRects().size() == 2; });
    ASSERT_EQ(s.view().getRects().size(), 2u);
    ASSERT_TRUE(s.view().isChanged());
}

std::filesystem::path freshFolder(const char* name) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The alerts on screen that say a document could not be opened.
std::vector<Gtk::MessageDialog*> openAlertsOnScreen() {
    std::vector<Gtk::MessageDialog*> alerts;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* alert = dynamic_cast<Gtk::MessageDialog*>(w);
            alert && alert->get_mapped() && alert->property_text().get_value().raw() == localizedText("Open Document:"))
            alerts.push_back(alert);
    return alerts;
}

// Each alert says why, belongs to the window and lies above it; Close ends it.
void expectAlertsAboveTheWindowThenClose(GuiSession& s, std::size_t count, const std::string& name) {
    std::vector<Gtk::MessageDialog*> alerts;
    s.waitUntil([&] {
        alerts = openAlertsOnScreen();
        return alerts.size() >= count;
    });
    s.settle(300);
    alerts = openAlertsOnScreen();
    ASSERT_EQ(alerts.size(), count);
    for (Gtk::MessageDialog* alert : alerts) {
        EXPECT_EQ(alert->property_secondary_text().get_value().raw(), localizedText("Could not Open Document!"));
        EXPECT_EQ(alert->get_transient_for(), &s.window());
        EXPECT_TRUE(GuiSession::isStackedAbove(*alert, s.window()));
    }
    s.screenshot(name + "-light");
    s.setDark(true);
    s.screenshot(name + "-dark");
    s.setDark(false);
    for (Gtk::MessageDialog* alert : alerts) s.clickButtonLabelled(*alert, localizedText("Close"));
    EXPECT_TRUE(s.waitUntil([] { return openAlertsOnScreen().empty(); }));
}

TEST(DocumentWindow, DocumentsThatCannotBeOpenedAreReportedAboveTheWindow) {
    const auto folder = freshFolder("stripwise-unopenable");
    const std::string missing = (folder / "missing.stwd").string();
    const std::string damaged = (folder / "damaged.stwd").string();
    std::ofstream(damaged) << "<plist><dict><key>ObjectsList";
    // Handed over at start-up: one alert for each, once the window is on screen.
    runWindowTest(
        [&](GuiSession& s) {
            expectAlertsAboveTheWindowThenClose(s, 2, "unopenable-at-start");
            // The label stays empty and unchanged, as with any document handed over.
            EXPECT_TRUE(s.view().getRects().empty());
            EXPECT_FALSE(s.view().isChanged());

            // Handed to the running program.
            s.app().open(Gio::File::create_for_path(damaged));
            expectAlertsAboveTheWindowThenClose(s, 1, "unopenable-handed-over");
        },
        {}, 120, {missing, damaged});
}

// A document whose picture the reader refuses opens with one alert naming the
// object, above the window; the document opens all the same.
TEST(DocumentWindow, PicturesThatCannotBeShownAreNamedInOneAlertAboveTheWindow) {
    const auto folder = freshFolder("stripwise-refused-picture");
    const std::string file = (folder / "picture.stwd").string();
    runWindowTest([&](GuiSession& s) {
        PropertyList document = drawDocumentDictionaryForGraphics(s.view().document(), s.view().getRects());
        PlistArray& objects = document.dictionary()["ObjectsList"].array();
        ASSERT_FALSE(objects.empty());
        objects.front().set("Image", imageValueHolding(refusedPictures().front().bytes));
        ASSERT_TRUE(document.writeFile(file, PlistFormat::Binary));

        s.app().open(Gio::File::create_for_path(file));
        const std::string title = localizedText("Some pictures of the document cannot be shown:");
        Gtk::MessageDialog* alert = nullptr;
        ASSERT_TRUE(s.waitUntil([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels())
                if (auto* a = dynamic_cast<Gtk::MessageDialog*>(w);
                    a && a->get_mapped() && a->property_text().get_value().raw() == title)
                    alert = a;
            return alert != nullptr;
        }));
        s.settle(300);
        EXPECT_EQ(s.view().getRects().size(), objects.size());
        EXPECT_EQ(alert->get_transient_for(), &s.window());
        EXPECT_TRUE(GuiSession::isStackedAbove(*alert, s.window()));
        s.screenshot("refused-picture-light");
        s.setDark(true);
        s.screenshot("refused-picture-dark");
        s.setDark(false);
    });
}

TEST(DocumentWindow, NewAfterAChangeAsksCancelKeepsAllDontSaveStartsAfresh) {
    runWindowTest([](GuiSession& s) {
        drawABox(s);
        s.view().bookmarks() = {{'/', 'a'}};
        const std::string title = s.window().get_title();

        s.focus(s.window());
        s.key("n", ModifierCtrl);
        Gtk::Dialog* question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.screenshot("new-question-light");
        s.setDark(true);
        s.screenshot("new-question-dark");
        s.setDark(false);
        s.clickButtonLabelled(*question, localizedText("Cancel"));
        ASSERT_SOON(s, s.window().openDialog() == nullptr);
        s.settle();
        EXPECT_EQ(s.view().getRects().size(), 2u);
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(s.view().bookmarks().size(), 1u);
        EXPECT_TRUE(s.view().undoManager()->canUndo());

        s.focus(s.window());
        s.key("n", ModifierCtrl);
        question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.clickButtonLabelled(*question, localizedText("Don't Save"));
        s.settle();
        // Untitled, on the format the lists show (the default when none is
        // chosen), one default barcode, unchanged, nothing to undo.
        ASSERT_SOON_EQ(s, s.view().getRects().size(), 1u);
        EXPECT_EQ(s.view().getRects().front()->className(), "ColorBarcode");
        EXPECT_EQ(s.view().getLabel(), s.view().selectedListFormat().value_or(TLabel()));
        EXPECT_FALSE(s.view().isChanged());
        EXPECT_FALSE(s.view().undoManager()->canUndo());
        EXPECT_TRUE(s.view().bookmarks().empty());
        EXPECT_SOON_EQ(s, s.window().get_title().raw(), "Stripwise::" + localizedText("Untitled"));
        EXPECT_SOON(s, !s.window().commandAction("saveDocument")->get_enabled());
        s.screenshot("new-document");
    });
}

TEST(DocumentWindow, ASaveThatCannotBeWrittenIsReportedAndQuitKeepsTheWindow) {
    runWindowTest([](GuiSession& s) {
        drawABox(s);
        s.focus(s.window());
        s.key("s", ModifierCtrl);
        Gtk::Window* panel = waitForPanel(s);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(s.window().documentPanels().panel()->get_current_name().raw(), localizedText("Untitled"));
        s.screenshot("save-panel-light");
        // /proc takes no new files, not even from root.
        chooseInPanel(s, *panel, "/proc", "label");
        Gtk::Dialog* alert = waitForDialog(s);
        ASSERT_NE(alert, nullptr);
        EXPECT_NE(GuiSession::findButton(*alert, localizedText("Close")), nullptr);
        s.screenshot("save-failed-light");
        s.setDark(true);
        s.screenshot("save-failed-dark");
        s.setDark(false);
        s.clickButtonLabelled(*alert, localizedText("Close"));
        ASSERT_SOON(s, s.window().openDialog() == nullptr);
        s.settle();
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(s.view().getFilePath(), "/proc/label.stwd");  // the chosen file stays the document's

        // Quit, "Save...": the save fails again, the window and the mark stay.
        s.focus(s.window());
        s.key("q", ModifierCtrl);
        Gtk::Dialog* question = waitForDialog(s);
        ASSERT_NE(question, nullptr);
        s.clickButtonLabelled(*question, localizedText("Save..."));
        s.settle();
        alert = waitForDialog(s);
        ASSERT_NE(alert, nullptr);
        s.clickButtonLabelled(*alert, localizedText("Close"));
        EXPECT_SOON(s, !s.view().isAskingToSave());
        s.settle(300);
        EXPECT_TRUE(s.window().get_visible());
        EXPECT_TRUE(s.view().isChanged());
    });
}

TEST(DocumentWindow, SaveAsPdfSaveAndOpenThroughThePanels) {
    const auto folder = freshFolder("stripwise-document-panels");
    runWindowTest([&](GuiSession& s) {
        drawABox(s);
        // Save As, the format PDF chosen in the panel, the name without extension.
        s.focus(s.window());
        s.key("s", ModifierCtrl | ModifierShift);
        Gtk::Window* panel = waitForPanel(s);
        ASSERT_NE(panel, nullptr);
        auto chooser = s.window().documentPanels().panel();
        EXPECT_EQ(chooser->get_choice("type").raw(), "1");
        s.screenshot("save-as-panel-light");
        s.setDark(true);
        s.screenshot("save-as-panel-dark");
        s.setDark(false);
        std::vector<Gtk::DropDown*> dropDowns = GuiSession::findAll<Gtk::DropDown>(*panel);
        Gtk::DropDown* types = nullptr;
        for (Gtk::DropDown* d : dropDowns)
            if (d->get_model() && d->get_model()->get_n_items() == kSaveAsTypes.size()) types = d;
        ASSERT_NE(types, nullptr);
        types->set_selected(1);  // PDF
        EXPECT_SOON_EQ(s, chooser->get_choice("type").raw(), "2");
        chooseInPanel(s, *panel, folder, "name");
        ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(folder / "name.pdf"); }, 5000));
        std::ifstream pdf(folder / "name.pdf", std::ios::binary);
        std::string head(5, '\0');
        pdf.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-");
        // Save As of a sheet leaves the document untitled and changed.
        EXPECT_TRUE(s.view().isChanged());
        EXPECT_EQ(s.view().getFilePath(), "");

        // Save: the document's file, and the title names it.
        s.focus(s.window());
        s.key("s", ModifierCtrl);
        panel = waitForPanel(s);
        ASSERT_NE(panel, nullptr);
        chooseInPanel(s, *panel, folder, "label");
        ASSERT_TRUE(s.waitUntil([&] { return !s.view().isChanged(); }, 5000));
        EXPECT_EQ(s.view().getFilePath(), (folder / "label.stwd").string());
        EXPECT_EQ(s.window().get_title().raw(), "label.stwd");
        PlistFormat format{};
        ASSERT_TRUE(PropertyList::readFile(folder / "label.stwd", nullptr, {}, &format));
        EXPECT_EQ(format, PlistFormat::Binary);

        // New, then Open that file: its two objects come back.
        s.focus(s.window());
        s.key("n", ModifierCtrl);
        ASSERT_SOON_EQ(s, s.view().getRects().size(), 1u);
        s.focus(s.window());
        s.key("o", ModifierCtrl);
        panel = waitForPanel(s);
        ASSERT_NE(panel, nullptr);
        s.screenshot("open-panel-light");
        s.window().documentPanels().panel()->set_file(Gio::File::create_for_path((folder / "label.stwd").string()));
        s.settle(300);
        s.clickButtonLabelled(*panel, localizedText("Open"));
        ASSERT_TRUE(s.waitUntil([&] { return s.view().getRects().size() == 2; }, 5000));
        EXPECT_EQ(s.view().getFilePath(), (folder / "label.stwd").string());
        EXPECT_FALSE(s.view().isChanged());
        EXPECT_FALSE(s.view().undoManager()->canUndo());
        s.screenshot("opened-document");
    });
}

}  // namespace
