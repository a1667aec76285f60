// Export as a user meets it: the label as a picture file named without its
// extension, the format it used offered again for the barcode, and a sequence
// of files into a folder with the question before a file is replaced.

#include "GuiDriver.h"
#include "DialogHelpers.h"
#include "OutputJudges.h"

#include "app/ExportPanels.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace dialogtest;

namespace {

// A folder of the test's own, empty.
std::filesystem::path freshFolder(const std::string& name) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / name;
    // Leftovers of an earlier run have to go: an old label.png would end the wait for the exported
    // file before anything was written, and the exact lists of names below would not hold.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The export formats' drop-down inside a window.
Gtk::DropDown* formatMenu(Gtk::Widget& root) {
    // The menu is recognised by its content, a string list of exactly ten titles that starts with
    // JPEG. Adding a format or moving JPEG from the top makes this return null, and the null
    // checks of the callers then fail.
    for (Gtk::DropDown* drop : GuiSession::findAll<Gtk::DropDown>(root)) {
        auto model = std::dynamic_pointer_cast<Gtk::StringList>(drop->get_model());
        if (model && model->get_n_items() == 10 && model->get_string(0).raw() == "JPEG") return drop;
    }
    return nullptr;
}

// Chooses the format, then clicks the "Format:" label (harmless).
void chooseFormat(GuiSession& s, Gtk::Widget& root, const std::string& title) {
    // A failed ASSERT leaves this helper only; the test that called it runs on.
    Gtk::DropDown* formats = formatMenu(root);
    ASSERT_NE(formats, nullptr);
    Gtk::Label* harmless = labelWithText(root, localizedText("Format:"));
    ASSERT_NE(harmless, nullptr);
    chooseFromDropDown(s, *formats, title, *harmless);
    // The selected position is turned back into its title, so the check does not depend on the
    // order of the formats.
    auto titles = std::dynamic_pointer_cast<Gtk::StringList>(formats->get_model());
    EXPECT_SOON_EQ(s, titles->get_string(formats->get_selected()).raw(), title);
}

}  // namespace

// Both exports run in one session because the second panel is checked for what the first one left
// behind, the format used last.
TEST(Export, LabelAsPngNamedWithoutExtensionThenTheBarcodeOffersPng) {
    const auto folder = freshFolder("stripwise-export-label");
    runWindowTest([&](GuiSession& s) {
        ASSERT_EQ(s.view().getRects().size(), 1u);  // the new label's barcode, selected
        s.chooseMenuItem(localizedText("File"), {localizedText("Export"), localizedText("Label…")});
        Gtk::Window* panel = nullptr;
        // The condition assigns the pointer it tests, so once the wait succeeds the panel is
        // already in hand.
        ASSERT_TRUE(s.waitUntil([&] { return (panel = toplevelOfType("GtkFileChooserDialog")) != nullptr; }));
        s.window().exportPanels().filePanel()->set_current_folder(Gio::File::create_for_path(folder.string()));
        s.focus(*panel);
        // Selecting all first makes the typed name replace the proposed one instead of being added
        // to it.
        s.key("a", ModifierCtrl);
        s.type("label");
        chooseFormat(s, *panel, "PNG");
        s.clickButtonLabelled(*panel, localizedText("Export"));
        ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(folder / "label.png"); }, 5000));
        // A file can exist before its last bytes are written, so there is a pause before it is
        // read.
        s.settle(100);
        // The label at 300 dpi, under the name the format's extension completes.
        const outputjudges::PngFile png = outputjudges::readPng((folder / "label.png").string());
        ASSERT_TRUE(png.ok());
        // PNG stores the resolution as whole pixels per metre: 300 dpi becomes 11811, which reads
        // back as 299.9994, hence the tolerance.
        EXPECT_NEAR(png.dpi, 300, 0.5);
        // The label's width counts in inches here: 4 inches give 1200 pixels, and 3.375 inches
        // give 1012.5, which lround takes up to 1013.
        EXPECT_EQ(png.width, static_cast<int>(std::lround(s.view().getLabel().getwidth() * 300)));
        // Reading the first entry needs a folder that is not empty, which the wait for label.png
        // has already made sure of.
        EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "label.png");

        // Export Barcode starts from PNG, the format used last.
        s.chooseMenuItem(localizedText("File"), {localizedText("Export"), localizedText("Barcode…")});
        ASSERT_TRUE(s.waitUntil([&] { return (panel = toplevelOfType("GtkFileChooserDialog")) != nullptr; }));
        auto chooser = s.window().exportPanels().filePanel();
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->get_choice("format").raw(), "PNG");
        EXPECT_EQ(chooser->get_current_name().raw(), localizedText("Untitled") + ".png");
        Gtk::DropDown* formats = formatMenu(*panel);
        ASSERT_NE(formats, nullptr);
        // Position 4, counted from 0 at JPEG, is PNG. The drop-down is checked apart from the
        // chooser's own choice, since the two could disagree.
        EXPECT_EQ(formats->get_selected(), 4u);
        s.focus(*panel);
        s.key("Escape");
        EXPECT_TRUE(s.waitUntil([&] { return !s.window().exportPanels().filePanel(); }));
    });
}

TEST(Export, SequenceOfFiveFilesThenCancelKeepsAnExistingFile) {
    const auto folder = freshFolder("stripwise-export-sequence");
    runWindowTest([&](GuiSession& s) {
        auto barcode = std::dynamic_pointer_cast<ColorBarcode>(s.view().getRects().front());
        ASSERT_TRUE(barcode);
        // This is a copy; the new data and type reach the barcode only through setBarInfo.
        TBarInfo record = barcode->getBarInfo();
        record.setData("1");
        record.type = kCode128B;
        barcode->setBarInfo(record);
        // A reference this time, so the setters need no call to hand the result back. Starting at
        // 1 and adding 1 with no prefix makes record n hold the text n, so record 3 reads "3".
        Sequence& counter = barcode->getSequence();
        counter.setIsPresent(true);
        counter.setPrefix("");
        counter.setCounter("1");
        counter.setIncrement("1");
        s.view().undoManager()->removeAllActions();
        // The barcode was changed directly and not through the menus, so the commands are brought
        // up to date before the action's state is read.
        s.window().validateCommands();
        ASSERT_TRUE(s.window().commandAction("exportSeqBarcode")->get_enabled());

        // Goes from the menu to the click on Export and returns without waiting for a result,
        // because one run ends in files and the other in a question. The caller does the waiting.
        auto runSequence = [&](int first, int last, bool screenshots) {
            s.chooseMenuItem(localizedText("File"), {localizedText("Export"), localizedText("Sequence…")});
            Gtk::Dialog* dialog = nullptr;
            ASSERT_TRUE(s.waitUntil([&] {
                return (dialog = s.window().exportPanels().sequenceDialog()) && dialog->get_mapped();
            }));
            s.focus(*dialog);
            // The flag decides more than the pictures: only this run picks the folder, starting
            // from the button that shows the home folder. A run without it relies on the folder
            // kept from the run before.
            if (screenshots) {
                // The folder, through the toolkit's folder chooser.
                s.clickButtonLabelled(*dialog, Glib::filename_display_basename(Glib::get_home_dir()));
                Gtk::Window* chooser = nullptr;
                ASSERT_TRUE(s.waitUntil([&] { return (chooser = toplevelOfType("GtkFileChooserDialog")) != nullptr; }));
                auto* folders = dynamic_cast<Gtk::FileChooser*>(chooser);
                ASSERT_NE(folders, nullptr);
                folders->set_current_folder(Gio::File::create_for_path(folder.string()));
                s.settle(200);
                s.focus(*chooser);
                s.clickButtonLabelled(*chooser, localizedText("Choose"));
                ASSERT_TRUE(s.waitUntil([&] { return toplevelOfType("GtkFileChooserDialog") == nullptr; }));
                s.focus(*dialog);
            }
            // The folder shown; the next export offers it again.
            EXPECT_NE(GuiSession::findButton(*dialog, Glib::filename_display_basename(folder.string())), nullptr);
            std::vector<Gtk::SpinButton*> fields = GuiSession::findAll<Gtk::SpinButton>(*dialog);
            ASSERT_EQ(fields.size(), 2u);
            typeInto(s, *fields[0], std::to_string(first));
            typeInto(s, *fields[1], std::to_string(last));
            // Leaving the second field makes the spin button take over its typed text as a value,
            // which the checks below read.
            s.key("Tab");
            chooseFormat(s, *dialog, "PNG");
            EXPECT_SOON_EQ(s, fields[0]->get_value(), first);
            EXPECT_SOON_EQ(s, fields[1]->get_value(), last);
            if (screenshots) {
                s.screenshot("sequence-dialog-light");
                s.setDark(true);
                s.screenshot("sequence-dialog-dark");
                s.setDark(false);
            }
            s.clickButtonLabelled(*dialog, localizedText("Export"));
        };

        runSequence(1, 5, true);
        ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(folder / "Untitled5.png"); }, 10000));
        s.settle(100);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared. Comparing the whole list also catches files that should not be there.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Untitled1.png", "Untitled2.png", "Untitled3.png", "Untitled4.png",
                                                   "Untitled5.png"}));
        for (int n = 1; n <= 5; ++n) {
            const auto png = outputjudges::readPng((folder / ("Untitled" + std::to_string(n) + ".png")).string());
            // The search area is the whole picture, and the text read must match the number in the
            // file's name, so swapped or repeated records fail.
            EXPECT_EQ(outputjudges::readBarcodeIn(png, 0, 0, png.width, png.height), std::to_string(n));
        }

        // Record 3 again: its file is there, and Cancel keeps it.
        std::ofstream(folder / "Untitled3.png") << "kept";
        // First and last are both 3, so a single record is exported and it meets the one file that
        // now holds plain text. Overwriting it would lose the word "kept".
        runSequence(3, 3, false);
        Gtk::Dialog* question = nullptr;
        ASSERT_TRUE(s.waitUntil([&] { return (question = s.window().openDialog()) && question->get_mapped(); }));
        s.screenshot("sequence-replace-question");
        s.clickButtonLabelled(*question, localizedText("Cancel"));
        // The file is read only after the export has ended, since a run still going could write to
        // it later.
        EXPECT_TRUE(s.waitUntil([&] { return !s.view().isSequenceExportRunning(); }));
        EXPECT_SOON(s, s.window().openDialog() == nullptr);
        EXPECT_EQ(outputjudges::readText((folder / "Untitled3.png").string()), "kept");
        EXPECT_FALSE(s.view().isChanged());
        EXPECT_TRUE(s.window().commandAction("exportSeqBarcode")->get_enabled());
    });
}

// The chosen format settles the name's extension: the proposed name's and a
// typed one of another format give way to it, in the name field at once and in
// the file written.
TEST(Export, TheChosenFormatReplacesAnotherFormatsExtension) {
    const auto folder = freshFolder("stripwise-export-names");
    // A case with typedLast set needs a typed name: typeName hands the pointer on without testing
    // it for null.
    struct Case {
        const char* typed;  // nullptr: the name the panel proposes
        const char* format;
        bool typedLast;     // the name typed after the format was chosen
        const char* written;
    };
    // The order matters: the first case expects a proposed name ending in .pdf, and a later export
    // changes the format offered. In label.v2 the ending belongs to no format, so .png is added
    // and nothing is cut off.
    const Case cases[] = {
        {nullptr, "JPEG", false, "Untitled.jpeg"},
        {"label.png", "PDF", false, "label.pdf"},
        {"label.v2", "PNG", false, "label.v2.png"},
        {"tag.png", "GIF", true, "tag.gif"},
    };
    runWindowTest([&](GuiSession& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.written);
            s.chooseMenuItem(localizedText("File"), {localizedText("Export"), localizedText("Label…")});
            Gtk::Window* panel = nullptr;
            ASSERT_TRUE(s.waitUntil([&] { return (panel = toplevelOfType("GtkFileChooserDialog")) != nullptr; }));
            auto chooser = s.window().exportPanels().filePanel();
            ASSERT_TRUE(chooser);
            chooser->set_current_folder(Gio::File::create_for_path(folder.string()));
            s.focus(*panel);
            if (!c.typed) {
                EXPECT_EQ(chooser->get_current_name().raw(), localizedText("Untitled") + ".pdf");
            }
            // The name field is found as the visible entry whose text equals the chooser's current
            // name, so other entries in the panel are passed over. The click puts the keyboard
            // there before the old name is selected and typed over.
            auto typeName = [&] {
                s.focus(*panel);
                // Into the name field, wherever the keyboard is after the format's choice.
                for (Gtk::Entry* entry : GuiSession::findAll<Gtk::Entry>(*panel))
                    if (entry->get_mapped() && entry->get_text() == chooser->get_current_name()) s.click(*entry);
                s.key("a", ModifierCtrl);
                s.type(c.typed);
            };
            if (c.typed && !c.typedLast) typeName();
            chooseFormat(s, *panel, c.format);
            // With the name typed last, the field is not checked; the case looks only at the file,
            // where tag.png exported as GIF must arrive as tag.gif.
            if (c.typedLast) {
                typeName();
            } else {
                EXPECT_SOON_EQ(s, chooser->get_current_name().raw(), c.written);  // the name follows at once
            }
            s.clickButtonLabelled(*panel, localizedText("Export"));
            ASSERT_TRUE(s.waitUntil([&] { return std::filesystem::exists(folder / c.written); }, 5000));
            // The panel must be gone before the next round, or the search by type could find the
            // old one again.
            EXPECT_TRUE(s.waitUntil([&] { return !s.window().exportPanels().filePanel(); }));
            s.settle(100);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        // Capitals sort before small letters, so Untitled.jpeg leads. The full list also shows
        // that no label.png or tag.png was written beside the corrected names.
        EXPECT_EQ(names, (std::vector<std::string>{"Untitled.jpeg", "label.pdf", "label.v2.png", "tag.gif"}));
    });
}
