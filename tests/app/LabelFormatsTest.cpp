// The label-format pane and the custom label editor, driven through the
// pointer and the keyboard: searching, copying a stock format into a custom
// one, editing it, deleting, and the choice coming back at the next start.

#include "GuiDriver.h"

#include "app/CustomLabelEditor.h"
#include "app/DocumentPanels.h"
#include "app/panels/LabelFormatsView.h"
#include "document/DocumentDictionary.h"
#include "labelstock/LabelFormatLists.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

using Field = EditCustomLabel::Field;

// The label of a shown row of a list with that text, or null.
Gtk::Label* rowLabel(Gtk::ListView& list, const std::string& text) {
    for (Gtk::Label* label : GuiSession::findAll<Gtk::Label>(list))
        if (label->get_text().raw() == text && label->get_mapped()) return label;
    return nullptr;
}

std::vector<std::string> customNames(LabelFormatsView& formats) {
    std::vector<std::string> names;
    for (const TLabel& label : formats.lists().customDataSource().formats()) names.push_back(label.getName());
    return names;
}

// Waits for the editor and gives it the keyboard.
CustomLabelEditor* waitForEditor(GuiSession& s) {
    LabelFormatsView& formats = s.window().labelFormatsView();
    s.waitUntil([&] { return formats.editor() && formats.editor()->isRunning() && formats.editor()->get_mapped(); });
    CustomLabelEditor* editor = formats.editor();
    if (editor) s.focus(*editor);
    return editor;
}

// No custom formats left by an earlier test of the same program.
void removeCustomFormats() {
    std::error_code ignored;
    std::filesystem::remove(CustomDataSource::defaultFile(), ignored);
}

// Double-clicks a stock row by its name (it must be shown) and waits for the editor.
CustomLabelEditor* copyStockFormat(GuiSession& s, const std::string& name) {
    LabelFormatsView& formats = s.window().labelFormatsView();
    Gtk::Label* row = rowLabel(formats.stockList(), name);
    EXPECT_NE(row, nullptr) << name;
    if (!row) return nullptr;
    // The first click makes the format current before the driver sends the
    // second one; on a busy machine that may take longer than a person's
    // double click does.
    auto settings = Gtk::Settings::get_default();
    const int doubleClickTime = settings->property_gtk_double_click_time();
    settings->property_gtk_double_click_time() = 2000;
    s.settle(200);
    s.doubleClick(*row, PointF{row->get_width() / 2.0, row->get_height() / 2.0});
    settings->property_gtk_double_click_time() = doubleClickTime;
    return waitForEditor(s);
}

// Types into a spin button as a person does: click, select all, type.
void typeInto(GuiSession& s, Gtk::SpinButton& spin, const std::string& text) {
    s.click(spin, PointF{20, spin.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
}

void clickTab(GuiSession& s, int page) {
    Gtk::Notebook& tabs = s.window().labelFormatsView().tabs();
    Gtk::Widget* title = tabs.get_tab_label(*tabs.get_nth_page(page));
    ASSERT_NE(title, nullptr);
    s.click(*title);
}

TEST(LabelFormats, SearchCopyEditDeleteAndTheChoiceComesBackAtTheNextStart) {
    removeCustomFormats();
    std::vector<std::pair<std::string, PropertyList>> remembered;
    runWindowTest([&](GuiSession& s) {
        LabelFormatsView& formats = s.window().labelFormatsView();
        // The remembered format of a first start: 3612, selected and shown.
        EXPECT_EQ(s.view().getLabel().getName(), "3612");
        EXPECT_EQ(formats.selectedTab(), FormatTab::Standard);
        ASSERT_TRUE(formats.selectedOutlineRow());
        EXPECT_EQ(formats.stockRowName(*formats.selectedOutlineRow()), "3612");
        EXPECT_TRUE(s.window().commandAction("newDocument")->get_enabled());

        // Searching: L71 narrows the list to the formats holding it, their
        // categories open.
        s.click(formats.searchField());
        s.type("L71");
        ASSERT_TRUE(s.waitUntil([&] { return rowLabel(formats.stockList(), "L7160") != nullptr; }));
        EXPECT_EQ(s.view().formatFilter(), "L71");
        EXPECT_NE(rowLabel(formats.stockList(), "L7161"), nullptr);
        EXPECT_EQ(rowLabel(formats.stockList(), "3612"), nullptr);
        s.screenshot("label-formats-search-light");
        s.setDark(true);
        s.screenshot("label-formats-search-dark");
        s.setDark(false);

        // A double click on L7160 picks it and opens the editor on a copy.
        CustomLabelEditor* editor = copyStockFormat(s, "L7160");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(s.view().getLabel().getName(), "L7160");
        EXPECT_EQ(editor->nameField().get_text().raw(), "L7160");
        s.screenshot("custom-label-editor-light");
        s.setDark(true);
        s.screenshot("custom-label-editor-dark");
        s.setDark(false);

        // A width typed and OK pressed at once, without leaving the field.
        typeInto(s, editor->field(Field::Width), "3");
        s.click(editor->okButton());
        ASSERT_TRUE(s.waitUntil([&] { return !editor->get_visible(); }));
        s.focus(s.window());
        EXPECT_EQ(customNames(formats), (std::vector<std::string>{"L7160_custom"}));
        EXPECT_EQ(s.view().getLabel().getName(), "L7160_custom");
        EXPECT_FLOAT_EQ(s.view().getLabel().getwidth(), 3);
        EXPECT_EQ(formats.tabs().get_current_page(), 1);
        EXPECT_EQ(formats.selectedTableRow(), std::optional<std::size_t>(0));
        EXPECT_TRUE(formats.deleteButton().get_sensitive());
        EXPECT_EQ(formats.descriptionLabel().get_text().raw(), "3.00 inch x 1.50 inch, 3 across, 7 down");

        // A second copy takes the next free name.
        clickTab(s, 0);
        ASSERT_EQ(formats.tabs().get_current_page(), 0);
        editor = copyStockFormat(s, "L7160");
        ASSERT_NE(editor, nullptr);
        s.click(editor->okButton());
        ASSERT_TRUE(s.waitUntil([&] { return !editor->get_visible(); }));
        s.focus(s.window());
        EXPECT_EQ(customNames(formats), (std::vector<std::string>{"L7160_custom", "L7160_custom1"}));
        EXPECT_NEAR(s.view().getLabel().getwidth(), 2.519, 0.001);  // L7160 as delivered

        // Delete asks; OK deletes the selected one and chooses the row before.
        s.click(formats.deleteButton());
        Gtk::Dialog* question = nullptr;
        s.waitUntil([&] { return (question = s.window().openDialog()) && question->get_mapped(); });
        ASSERT_NE(question, nullptr);
        s.screenshot("label-formats-delete-light");
        s.clickButtonLabelled(*question, localizedText("OK"));
        ASSERT_TRUE(s.waitUntil([&] { return customNames(formats).size() == 1; }));
        EXPECT_EQ(customNames(formats), (std::vector<std::string>{"L7160_custom"}));
        EXPECT_EQ(s.view().getLabel().getName(), "L7160_custom");
        EXPECT_EQ(formats.selectedTableRow(), std::optional<std::size_t>(0));
        s.screenshot("label-formats-custom-light");
        s.setDark(true);
        s.screenshot("label-formats-custom-dark");
        s.setDark(false);

        Settings& settings = Settings::standard();
        for (const char* key : {"LabelFormatType", "IsCategory", "LabelName"}) {
            ASSERT_TRUE(settings.hasKey(key)) << key;
            remembered.emplace_back(key, *settings.objectForKey(key));
        }
    });

    // A new start on the same folders: the custom format and the choice are back.
    runWindowTest(
        [&](GuiSession& s) {
            LabelFormatsView& formats = s.window().labelFormatsView();
            EXPECT_EQ(customNames(formats), (std::vector<std::string>{"L7160_custom"}));
            EXPECT_EQ(formats.tabs().get_current_page(), 1);
            EXPECT_EQ(formats.selectedTableRow(), std::optional<std::size_t>(0));
            EXPECT_EQ(s.view().getLabel().getName(), "L7160_custom");
            EXPECT_FLOAT_EQ(s.view().getLabel().getwidth(), 3);
            EXPECT_EQ(formats.descriptionLabel().get_text().raw(), "3.00 inch x 1.50 inch, 3 across, 7 down");
        },
        [&](Settings& settings) {
            for (const auto& [key, value] : remembered) settings.setObject(value, key);
        });
}

TEST(LabelFormats, TheEditorShowsTheUnitRefusesWhatNoSheetHasAndCancelAddsNothing) {
    removeCustomFormats();
    runWindowTest([](GuiSession& s) {
        LabelFormatsView& formats = s.window().labelFormatsView();
        s.click(s.window().measureButton());  // inches to centimetres
        ASSERT_EQ(s.view().measure(), localizedText("Centimeters"));
        clickTab(s, 1);
        ASSERT_EQ(formats.tabs().get_current_page(), 1);
        s.click(formats.newButton());
        CustomLabelEditor* editor = waitForEditor(s);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->field(Field::Width).get_text().raw(), "10.160 cm");
        EXPECT_EQ(editor->field(Field::NumberX).get_text().raw(), "2");

        // One arrow click is one point.
        s.click(editor->field(Field::Width), PointF{editor->field(Field::Width).get_width() - 10.0,
                                                     editor->field(Field::Width).get_height() / 2.0});
        EXPECT_EQ(editor->field(Field::Width).get_text().raw(), "10.195 cm");
        // No sheet has 1001 labels across or a width of 0: the fields go back.
        typeInto(s, editor->field(Field::NumberX), "1001");
        s.key("Tab");
        EXPECT_EQ(editor->field(Field::NumberX).get_text().raw(), "2");
        typeInto(s, editor->field(Field::Height), "0");
        s.key("Tab");
        EXPECT_EQ(editor->field(Field::Height).get_text().raw(), "5.080 cm");
        typeInto(s, editor->field(Field::NumberY), "3.5");
        s.key("Tab");
        EXPECT_EQ(editor->field(Field::NumberY).get_text().raw(), "3");

        // Without a name OK is off.
        s.click(editor->nameField());
        s.key("a", ModifierCtrl);
        s.key("BackSpace");
        EXPECT_FALSE(editor->okButton().get_sensitive());

        const std::string before = s.view().getLabel().getName();
        s.click(editor->cancelButton());
        ASSERT_TRUE(s.waitUntil([&] { return !editor->get_visible(); }));
        EXPECT_TRUE(customNames(formats).empty());
        EXPECT_EQ(s.view().getLabel().getName(), before);
    });
}

// A document whose format neither list holds, opened through the Open panel
// while the search holds a text its name does not: the search is cleared, and
// the Custom tab shows the new row, selected.
TEST(LabelFormats, ADocumentWithANewFormatOpensWithItsRowShownAndSelectedWhateverTheSearchHolds) {
    removeCustomFormats();
    const auto file = std::filesystem::path(::testing::TempDir()) / "new-format.stwd";
    const std::string name = "Brought by a document";
    runWindowTest([&](GuiSession& s) {
        LabelFormatsView& formats = s.window().labelFormatsView();
        PropertyList document = drawDocumentDictionaryForGraphics(s.view().document(), s.view().getRects());
        document.dictionary()["TLabel"].array().front().set("name", name);
        ASSERT_TRUE(document.writeFile(file.string(), PlistFormat::Binary));

        s.click(formats.searchField());
        s.type("5160");
        ASSERT_TRUE(s.waitUntil([&] { return s.view().formatFilter() == "5160"; }));
        s.focus(s.window());
        s.key("o", ModifierCtrl);
        Gtk::Window* panel = nullptr;
        ASSERT_TRUE(s.waitUntil([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels())
                if (GTK_IS_FILE_CHOOSER_DIALOG(w->gobj()) && w->get_mapped()) panel = w;
            return panel != nullptr && s.window().documentPanels().panel();
        }));
        s.window().documentPanels().panel()->set_file(Gio::File::create_for_path(file.string()));
        s.settle(300);
        s.clickButtonLabelled(*panel, localizedText("Open"));
        ASSERT_TRUE(s.waitUntil([&] { return s.view().getLabel().getName() == name; }, 5000));

        EXPECT_TRUE(s.waitUntil([&] { return rowLabel(formats.customList(), name) != nullptr; }));
        EXPECT_EQ(formats.searchField().get_text().raw(), "");
        EXPECT_EQ(s.view().formatFilter(), "");
        EXPECT_EQ(formats.tabs().get_current_page(), 1);
        EXPECT_EQ(customNames(formats), std::vector<std::string>{name});
        EXPECT_EQ(formats.selectedTableRow(), std::optional<std::size_t>(0));
        EXPECT_TRUE(formats.deleteButton().get_sensitive());
        s.screenshot("label-formats-new-document-format-light");
        s.setDark(true);
        s.screenshot("label-formats-new-document-format-dark");
        s.setDark(false);
    });
    removeCustomFormats();
}

}  // namespace

// A click in the list's scroll bar trough glides the list over several
// frames; the view switched meanwhile puts other rows under the glide. The
// list stops gliding, with no toolkit warning, whichever way it glided.
TEST(LabelFormats, TheViewSwitchedWhileTheListGlidesStopsTheGlideWithoutAWarning) {
    runWindowTest([&](GuiSession& s) {
        LabelFormatsView& formats = s.window().labelFormatsView();
        Gtk::Scrollbar* bar = nullptr;
        for (Gtk::Scrollbar* b : GuiSession::findAll<Gtk::Scrollbar>(formats))
            if (b->get_mapped() && b->get_orientation() == Gtk::Orientation::VERTICAL) bar = b;
        ASSERT_NE(bar, nullptr);
        LogWatch watch;
        for (int round = 0; round < 4; ++round) {
            const bool down = round % 2 == 0;
            const std::string before = formats.viewButton().get_label();
            s.clickAtOnce(*bar, {3, down ? bar->get_height() - 10.0 : 10.0});
            s.clickAtOnce(formats.viewButton(), {10, 10});
            s.settle(600);
            EXPECT_NE(formats.viewButton().get_label().raw(), before);  // the view did switch
        }
        EXPECT_EQ(watch.messages(), std::vector<std::string>{});
    });
}
