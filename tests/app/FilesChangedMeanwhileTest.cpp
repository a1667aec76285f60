// Files that change while the program runs, followed by the window when it
// comes back to the front (another window takes the keyboard and gives it
// back): merge data with fewer records than the one shown, and vCard files
// put into the contacts folder.

#include "GuiDriver.h"

#include "../merge/XlsxFixture.h"

#include "app/PropertiesView.h"
#include "app/panels/AddressBookControls.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/NavigatorBar.h"
#include "app/panels/NumberingView.h"
#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "localisation/Language.h"
#include "platform/Contacts.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

constexpr int kBarcodeSection = static_cast<int>(BarcodeInfoPage::Barcode);

// Another window takes the keyboard, then the main window gets it back, as
// when a person switches to the file manager and back.
void bringToFront(GuiSession& s) {
    Gtk::Window other;
    other.set_default_size(120, 80);
    other.present();
    ASSERT_TRUE(s.waitUntil([&] { return other.get_mapped(); }));
    s.focus(other);
    ASSERT_TRUE(s.waitUntil([&] { return !s.window().is_active(); }));
    s.focus(s.window());
    ASSERT_TRUE(s.waitUntil([&] { return s.window().is_active(); }));
    other.hide();
}

// A Code 128 barcode on an empty label, numbered from merge data by `bind`,
// selected, leaving no undo step.
std::shared_ptr<ColorBarcode> numberedBarcode(GuiSession& s, const std::function<void(ColorBarcode&)>& bind) {
    s.emptyLabel();
    auto b = s.placeBarcode(kCode128B, "A1", {30, 30, 150, 80});
    Sequence seq = b->getSequence();
    seq.setIsPresent(true);
    seq.setIsFile(true);
    b->getSequence() = seq;
    bind(*b);
    s.view().selectRect(b);
    s.view().undoManager()->removeAllActions();
    return b;
}

void writeColumn(const std::filesystem::path& path, const std::vector<const char*>& values) {
    WorkbookFixture fixture;
    std::vector<std::vector<Cell>> rows;
    for (std::size_t r = 0; r < values.size(); ++r) rows.push_back({{"A" + std::to_string(r + 1), "", "", values[r], ""}});
    fixture.sheets.push_back({"Items", 1, "worksheets/sheet1.xml", worksheetXml(rows)});
    ASSERT_TRUE(writeZip(path, fixture.entries()));
    // A date the stored one cannot equal, whatever the clock's resolution.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
}

// The barcode as the canvas shows it: the data of the record shown.
std::string shownData(GuiSession& s, ColorBarcode& b) { return b.recordAt(s.view().sequenceIndex()).data(); }

}  // namespace

// A data file of 3 lines or a workbook of 4 rows, the last record shown; the
// file shrinks to 2: the navigator names the last record there is, its
// buttons lead back only, and the canvas draws that record.
TEST(FilesChangedMeanwhile, FewerMergeRecordsShowTheLastOne) {
    runWindowTest([](GuiSession& s) {
        LogWatch log;
        TemporaryFolder folder;
        const std::filesystem::path text = folder.path / "lines.txt";
        const std::filesystem::path book = folder.path / "Items.xlsx";
        std::ofstream(text) << "L1\nL2\nL3\n";
        writeColumn(book, {"10", "20", "30", "40"});

        struct Case {
            const char* name;
            std::function<void(ColorBarcode&)> bind;
            int before;
            std::function<void()> shrink;
            std::string lastValue;
        };
        const Case cases[] = {
            {"text file",
             [&](ColorBarcode& b) {
                 b.getSequence().setPath(text.string());
                 b.getseq_datafile();
             },
             3, [&] { std::ofstream(text, std::ios::trunc) << "L1\nL2\n"; }, "L2"},
            {"workbook",
             [&](ColorBarcode& b) {
                 b.ed().setPath(book.string());
                 b.ed().setSheet("Items");
                 b.ed().setColumn("A");
             },
             4, [&] { writeColumn(book, {"10", "20"}); }, "20"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto b = numberedBarcode(s, c.bind);
            bringToFront(s);  // the workbook is read the first time
            NavigatorBar& bar = s.window().numberingView().navigator();
            const std::string all = "Label 1 of " + std::to_string(c.before);
            ASSERT_TRUE(s.waitUntil([&] { return bar.get_mapped() && bar.caption().get_text().raw() == all; }))
                << bar.caption().get_text().raw();
            s.click(bar.button(4));  // the last record
            const std::string last = "Label " + std::to_string(c.before) + " of " + std::to_string(c.before);
            ASSERT_TRUE(s.waitUntil([&] { return bar.caption().get_text().raw() == last; }));

            c.shrink();
            bringToFront(s);
            EXPECT_TRUE(s.waitUntil([&] { return bar.caption().get_text().raw() == "Label 2 of 2"; }))
                << bar.caption().get_text().raw();
            EXPECT_EQ(s.view().sequenceIndex(), 1);
            EXPECT_EQ(shownData(s, *b), c.lastValue);
            EXPECT_FALSE(bar.button(2).get_sensitive());
            EXPECT_FALSE(bar.button(4).get_sensitive());
            EXPECT_TRUE(bar.button(1).get_sensitive());
            if (c.before == 3) {
                s.screenshot("navigator-after-shrink-light");
                s.setDark(true);
                s.screenshot("navigator-after-shrink-dark");
                s.setDark(false);
            }
            // Previous steps from the record shown.
            s.click(bar.button(1));
            EXPECT_TRUE(s.waitUntil([&] { return bar.caption().get_text().raw() == "Label 1 of 2"; }));
        }
        EXPECT_EQ(log.messages(), std::vector<std::string>{});
    });
}

namespace {

constexpr const char* kJohn = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\nEND:VCARD\r\n";
constexpr const char* kAnn = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nEND:VCARD\r\n";

// Opens the group pop-up and clicks the item with this title.
void chooseGroup(GuiSession& s, AddressBookControls& book, const std::string& title) {
    s.clickInSight(book.groups());
    Gtk::Popover* list = nullptr;
    ASSERT_TRUE(s.waitUntil([&] {
        for (Gtk::Popover* p : GuiSession::findAll<Gtk::Popover>(book.groups()))
            if (p->get_mapped()) list = p;
        return list != nullptr;
    }));
    Gtk::Label* item = nullptr;
    ASSERT_TRUE(s.waitUntil([&] {
        for (Gtk::Label* l : GuiSession::findAll<Gtk::Label>(*list))
            if (l->get_text().raw() == title && l->get_mapped()) item = l;
        return item != nullptr;
    }));
    s.click(*item);
    ASSERT_TRUE(s.waitUntil([&] { return !list->get_mapped(); }));
}

}  // namespace

// No vCard file at first: the address book is off. A file put into the
// folder enables it when the window comes back to the front, and another
// person added later is listed when "All" is chosen again.
TEST(FilesChangedMeanwhile, ContactsAddedWhileTheProgramRunsCanBeReached) {
    ContactsFixture contacts("");
    const std::filesystem::path john = contacts.folder / "added-john.vcf";
    const std::filesystem::path ann = contacts.folder / "added-ann.vcf";
    struct Remove {
        std::vector<std::filesystem::path> files;
        ~Remove() {
            std::error_code ignored;
            for (const auto& f : files) std::filesystem::remove(f, ignored);
            Contacts::shared().reload();
        }
    } remove{{john, ann}};
    runWindowTest([&](GuiSession& s) {
        LogWatch log;
        AddressBookControls& book = s.window().addressBookControls();
        book.reloadPeople();
        s.emptyLabel();
        auto qr = s.placeBarcode(kQRCode, "TYPED", {30, 20, 110, 110});
        s.view().selectRect(qr);
        ASSERT_TRUE(s.waitUntil([&] { return book.placeholder().get_mapped(); }));
        EXPECT_FALSE(book.useAddressBook().get_sensitive());

        std::ofstream(john, std::ios::binary) << kJohn;
        bringToFront(s);
        ASSERT_TRUE(s.waitUntil([&] { return book.useAddressBook().get_sensitive(); }));
        EXPECT_FALSE(book.placeholder().get_visible());
        s.clickInSight(book.useAddressBook());
        ASSERT_TRUE(s.waitUntil([&] { return book.table().get_mapped() && book.groups().get_sensitive(); }));
        EXPECT_EQ(book.rows(), std::vector<std::string>{"John Doe"});

        // Another person: listed once the group shown is chosen again.
        std::ofstream(ann, std::ios::binary) << kAnn;
        chooseGroup(s, book, localizedText("All"));
        EXPECT_TRUE(s.waitUntil([&] { return book.rows() == std::vector<std::string>{"Ann Smith", "John Doe"}; }));
        EXPECT_TRUE(book.search().get_sensitive());
        s.screenshot("address-book-added-light");
        s.setDark(true);
        s.screenshot("address-book-added-dark");
        s.setDark(false);

        // Both files gone, the barcode page shown again: the book is empty
        // and says where cards go.
        std::error_code ignored;
        std::filesystem::remove(john, ignored);
        std::filesystem::remove(ann, ignored);
        PropertiesView& side = s.window().propertiesView();
        s.click(*side.header(kBarcodeSection));
        ASSERT_TRUE(s.waitUntil([&] { return !side.isOpen(kBarcodeSection); }));
        s.click(*side.header(kBarcodeSection));
        ASSERT_TRUE(s.waitUntil([&] { return side.isOpen(kBarcodeSection); }));
        EXPECT_TRUE(s.waitUntil([&] { return book.placeholder().get_visible(); }));
        EXPECT_FALSE(book.useAddressBook().get_sensitive());
        EXPECT_EQ(log.messages(), std::vector<std::string>{});
    });
}
