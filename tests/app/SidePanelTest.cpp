// The side panel, the preferences dialog, the About box and the address-book
// controls of the barcode panel, driven on the real window: header clicks
// remembered across a restart; the preferences typed and clicked, OK writing
// them and Cancel writing nothing; the About box's version and link; a
// contact's card going into a QR code (read back by zxing-cpp), the people
// search, the templates without a person and the note of an empty book.

#include "GuiDriver.h"

#include "app/AboutWindow.h"
#include "app/PreferencesDialog.h"
#include "app/PropertiesView.h"
#include "app/panels/AddressBookControls.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/UnitSpinButton.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "barcodeengine/LinearEngine.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "platform/Contacts.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"
#include "support/DrawnBarcode.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using C = BarcodeInfoControl;
using P = PreferencesControl;

constexpr int kBarcodeSection = static_cast<int>(BarcodeInfoPage::Barcode);

void inInches(Settings& settings) {
    settings.setObject(PropertyList(MeasurementUnit::displayName(UnitKind::Inches)), "Measurements");
}

// Counts, frame by frame, the menus shown under a widget while it lives: a
// menu closed at the first frame after it opened counts once.
class MenusPerFrame {
public:
    explicit MenusPerFrame(Gtk::Widget& widget) : _widget(widget) {
        _tick = gtk_widget_add_tick_callback(
            GTK_WIDGET(widget.gobj()),
            [](GtkWidget* w, GdkFrameClock*, gpointer seen) -> gboolean {
                *static_cast<std::size_t*>(seen) += GuiSession::findAll<Gtk::Popover>(*Glib::wrap(w)).size();
                return G_SOURCE_CONTINUE;
            },
            &_seen, nullptr);
    }
    ~MenusPerFrame() { gtk_widget_remove_tick_callback(GTK_WIDGET(_widget.gobj()), _tick); }
    MenusPerFrame(const MenusPerFrame&) = delete;
    MenusPerFrame& operator=(const MenusPerFrame&) = delete;
    std::size_t seen() const { return _seen; }

private:
    Gtk::Widget& _widget;
    guint _tick = 0;
    std::size_t _seen = 0;
};

// --- the side panel --------------------------------------------------------------------------

TEST(SidePanel, HeaderClicksAreStoredAndARestartOpensTheSameSections) {
    std::optional<std::int64_t> stored;
    runWindowTest([&](GuiSession& s) {
        PropertiesView& panel = s.window().propertiesView();
        // A first launch opens the barcode panel's first page only.
        for (int tag = 1; panel.header(tag); ++tag) EXPECT_EQ(panel.isOpen(tag), tag == kBarcodeSection) << tag;
        s.click(*panel.header(1));
        EXPECT_SOON(s, panel.isOpen(1));
        s.settle(PropertiesView::kSlideMilliseconds + 150);
        EXPECT_EQ(s.view().settings().integerForKey("PropertiesType"), 16);
        s.screenshot("side-panel-light");
        s.setDark(true);
        s.screenshot("side-panel-dark");
        s.setDark(false);
        // Closing the barcode page leaves the first.
        s.clickInSight(*panel.header(kBarcodeSection));
        EXPECT_SOON(s, !panel.isOpen(kBarcodeSection));
        s.settle(PropertiesView::kSlideMilliseconds + 150);
        stored = s.view().settings().integerForKey("PropertiesType");
        EXPECT_EQ(stored, 1);
    });
    ASSERT_TRUE(stored);
    // The restart: sections 1 and 6 stored as 16 open both, at once.
    runWindowTest(
        [&](GuiSession& s) {
            PropertiesView& panel = s.window().propertiesView();
            for (int tag = 1; panel.header(tag); ++tag) {
                const bool open = tag == 1 || tag == kBarcodeSection;
                EXPECT_EQ(panel.isOpen(tag), open) << tag;
                EXPECT_EQ(panel.header(tag)->get_active(), open) << tag;
            }
            EXPECT_TRUE(s.window().barcodeInfoView().page(BarcodeInfoPage::Barcode).get_mapped());
        },
        [](Settings& settings) { settings.setInteger(16, "PropertiesType"); });
}

// A field's menu opened while its section slides shut would ride up with the
// field, past the window's top and off the screen, where the toolkit finds no
// monitor to place it on (a critical, then a menu allocated at a negative
// size). Menus close while a section slides; once it is still, they open.
// The slide is lengthened so that the right click surely lands while it runs.
TEST(SidePanel, AFieldsMenuOpenedWhileItsSectionSlidesShutClosesInsteadOfLeavingTheScreen) {
    runWindowTest([](GuiSession& s) {
        PropertiesView& panel = s.window().propertiesView();
        Gtk::ToggleButton& header = *panel.header(1);
        s.click(header);
        ASSERT_SOON(s, panel.isOpen(1));
        s.settle(PropertiesView::kSlideMilliseconds + 150);
        Gtk::Widget* page = panel.page("Geometry");
        ASSERT_NE(page, nullptr);
        const std::vector<Gtk::Text*> fields = GuiSession::findAll<Gtk::Text>(*page);
        ASSERT_FALSE(fields.empty());
        Gtk::Text& field = *fields.front();
        const PointF middle{field.get_width() / 2.0, field.get_height() / 2.0};

        LogWatch log;
        panel.setSlideMilliseconds(1500);
        {
            MenusPerFrame menus(*page);
            s.clickAtOnce(header, PointF{header.get_width() / 2.0, header.get_height() / 2.0});
            // The field right-clicked before the slide's first frame.
            s.clickAtOnce(field, middle, 3);
            EXPECT_TRUE(s.waitUntil([&] { return !panel.sectionRevealers().front()->get_child_revealed(); }));
            EXPECT_LE(menus.seen(), 1u);  // closed at the first frame after it opened
        }
        panel.setSlideMilliseconds(PropertiesView::kSlideMilliseconds);
        EXPECT_FALSE(panel.isOpen(1));
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();

        s.click(header);
        ASSERT_SOON(s, panel.isOpen(1) && panel.sectionRevealers().front()->get_child_revealed());
        s.settle(PropertiesView::kSlideMilliseconds + 150);
        s.click(field, middle, 3);
        EXPECT_SOON_EQ(s, GuiSession::findAll<Gtk::Popover>(field).size(), 1u);
        s.key("Escape");
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    });
}

// The same with scrolling: a click in the side panel's scroll bar scrolls
// it smoothly, and a field's menu opened meanwhile would ride down with the
// field past the screen's foot. The menu closes before it leaves sight; a
// right click on a field the panel's edge cuts opens its menu, which stays.
TEST(SidePanel, AFieldsMenuOpenedWhileThePanelScrollsClosesAndOneOnAFieldAtTheEdgeStays) {
    runWindowTest([](GuiSession& s) {
        PropertiesView& panel = s.window().propertiesView();
        for (int tag = 1; panel.header(tag); ++tag)
            if (!panel.isOpen(tag)) s.clickInSight(*panel.header(tag));
        s.settle(PropertiesView::kSlideMilliseconds + 150);
        Gtk::TextView& data = s.window().barcodeInfoView().dataView();
        auto scroll = panel.get_vadjustment();
        ASSERT_GT(scroll->get_upper() - scroll->get_page_size(), 600);

        // The data field in sight; the trough clicked at its top scrolls the
        // panel back to its start, carrying the field down, and the right
        // click lands before the first step.
        s.scrollIntoSight(data);
        scroll->set_value(scroll->get_value() + data.get_height() / 2.0);
        s.settle(150);
        Gtk::Scrollbar& bar = *panel.get_vscrollbar();
        LogWatch log;
        const double before = scroll->get_value();
        // The menu may stay for a few frames while the field is still in
        // sight; it must be gone before the field leaves the panel.
        s.clickAtOnce(bar, PointF{bar.get_width() / 2.0, 4.0});
        s.clickAtOnce(data, PointF{data.get_width() / 2.0, data.get_height() / 2.0}, 3);
        EXPECT_SOON(s, scroll->get_value() < before);
        s.settle(600);
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
        EXPECT_TRUE(GuiSession::findAll<Gtk::Popover>(data).empty());

        // The field cut in half by the panel's foot: the right click gives it
        // the keyboard, the panel brings it whole into sight, the menu stays.
        s.key("Escape");
        s.click(s.canvasArea(), PointF{5, 5});
        double x = 0, y = 0;
        ASSERT_TRUE(data.translate_coordinates(panel, 0, 0, x, y));
        scroll->set_value(scroll->get_value() + y - (panel.get_height() - data.get_height() / 2.0));
        s.settle(150);
        ASSERT_TRUE(data.translate_coordinates(panel, 0, 0, x, y));
        ASSERT_GT(y + data.get_height(), panel.get_height());
        const double cut = scroll->get_value();
        s.click(data, PointF{data.get_width() / 2.0, 8.0}, 3);
        EXPECT_SOON(s, scroll->get_value() > cut);
        EXPECT_SOON_EQ(s, GuiSession::findAll<Gtk::Popover>(data).size(), 1u);
        s.settle(400);
        EXPECT_EQ(GuiSession::findAll<Gtk::Popover>(data).size(), 1u);
        s.key("Escape");
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    });
}

TEST(SidePanel, HeadersAreVeiledWhileSelectedOrDisabledAndTitledOnePointSmaller) {
    runWindowTest([](GuiSession& s) {
        PropertiesView& panel = s.window().propertiesView();
        auto* header = dynamic_cast<BaseColoredButton*>(panel.header(1));
        ASSERT_NE(header, nullptr);
        int width = 0, height = 0;
        header->get_size_request(width, height);
        EXPECT_EQ(width, 205);
        EXPECT_EQ(height, 32);
        // The image stands left of the title.
        double imageX = 0, titleX = 0, y = 0;
        ASSERT_TRUE(header->image().translate_coordinates(*header, 0, 0, imageX, y));
        ASSERT_TRUE(header->title().translate_coordinates(*header, 0, 0, titleX, y));
        EXPECT_LT(imageX + 26, titleX + 1);

        EXPECT_FALSE(header->showsSelectionVeil());
        s.press(*header, PointF{100, 16});
        EXPECT_SOON(s, header->showsSelectionVeil());  // pressed
        s.release();
        EXPECT_SOON(s, panel.isOpen(1));
        s.settle(PropertiesView::kSlideMilliseconds + 100);
        EXPECT_TRUE(header->showsSelectionVeil());  // on
        header->set_sensitive(false);
        EXPECT_TRUE(header->showsDisabledVeil());
        header->set_sensitive(true);
        EXPECT_FALSE(header->showsDisabledVeil());

        // Verdana when installed, else the button's family; one point smaller.
        const Pango::FontDescription button = header->get_pango_context()->get_font_description();
        const Pango::FontDescription title = panel.headerTitleFont(1);
        EXPECT_EQ(title.get_size(), button.get_size() - PANGO_SCALE);
        const Pango::FontDescription missing = PropertiesView::titleFont(button, false);
        EXPECT_EQ(missing.get_family(), button.get_family());
        EXPECT_EQ(PropertiesView::titleFont(button, true).get_family(), "Verdana");
    });
}

// --- the preferences dialog ------------------------------------------------------------------

Gtk::Dialog& openPreferences(GuiSession& s) {
    s.chooseMenuItem("Stripwise", localizedText("Preferences…"));
    PreferencesDialog& prefs = s.window().preferencesDialog();
    EXPECT_TRUE(s.waitUntil([&] { return prefs.dialog() && prefs.dialog()->get_mapped(); }));
    s.focus(*prefs.dialog());
    return *prefs.dialog();
}

// Selects all of a field's text and types over it.
void typeOver(GuiSession& s, Gtk::Widget& field, const std::string& text) {
    s.click(field, PointF{16, field.get_height() / 2.0});
    s.key("a", ModifierCtrl);
    s.type(text);
}

TEST(PreferencesWindow, TypedAndClickedSettingsAreWrittenByOKAndTheQuietZoneApplies) {
    runWindowTest(
        [](GuiSession& s) {
            s.view().setSpaceAroundBarcode(1.0 / 18.0);
            Gtk::Dialog& dialog = openPreferences(s);
            PreferencesDialog& prefs = s.window().preferencesDialog();
            auto& resolution = *dynamic_cast<Gtk::Entry*>(prefs.widget(P::exportRes));
            auto& space = *dynamic_cast<UnitSpinButton*>(prefs.widget(P::tfSpace));
            EXPECT_EQ(resolution.get_text(), "300");
            EXPECT_EQ(space.get_text(), "0.0556 in");
            EXPECT_EQ(s.view().settings().stringForKey("Export Format"), "PDF");  // written on opening
            s.screenshot("preferences-light");
            s.setDark(true);
            s.screenshot("preferences-dark");
            s.setDark(false);

            typeOver(s, resolution, "600");
            // The format chosen from its list.
            auto& format = *dynamic_cast<Gtk::DropDown*>(prefs.widget(P::exportFormat));
            format.set_selected(1);
            const std::string formatTitle = Preferences::items(P::exportFormat)[1].title;
            s.click(*prefs.secondRadio(P::colorModel));                          // CMYK
            s.click(*prefs.widget(P::upcEqualSize));                             // a check box
            typeOver(s, space, "0.1");
            s.key("Tab");
            EXPECT_SOON_EQ(s, space.get_text(), "0.1000 in");
            // One more press of the up arrow, at the field's right end.
            s.click(space, PointF{space.get_width() - 12.0, space.get_height() / 2.0});
            EXPECT_SOON_EQ(s, space.get_text(), "0.1100 in");
            EXPECT_DOUBLE_EQ(s.view().spaceAroundBarcode(), 1.0 / 18.0);  // not before OK
            s.clickButtonLabelled(dialog, localizedText("OK"));
            EXPECT_TRUE(s.waitUntil([&] { return !dialog.get_visible(); }));

            Settings& settings = s.view().settings();
            EXPECT_EQ(settings.stringForKey("Export Res"), "600");
            EXPECT_EQ(settings.stringForKey("Export Format"), formatTitle);
            EXPECT_EQ(settings.integerForKey("useCMYK"), 1);
            EXPECT_EQ(settings.integerForKey("UPC_characters_Equal_Size"), 1);
            EXPECT_NEAR(settings.floatForKey("spaceAroundBarcode"), 0.11, 1e-6);
            EXPECT_NEAR(s.view().spaceAroundBarcode(), 0.11, 1e-6);

            // Cancel, and Escape, write nothing.
            openPreferences(s);
            typeOver(s, resolution, "72");
            s.click(*prefs.widget(P::upcEqualSize));
            s.clickButtonLabelled(*prefs.dialog(), localizedText("Cancel"));
            EXPECT_TRUE(s.waitUntil([&] { return !prefs.dialog(); }));
            openPreferences(s);
            EXPECT_SOON_EQ(s, resolution.get_text(), "600");
            s.key("Escape");
            EXPECT_TRUE(s.waitUntil([&] { return !prefs.dialog(); }));
            EXPECT_EQ(settings.stringForKey("Export Res"), "600");
            EXPECT_EQ(settings.integerForKey("UPC_characters_Equal_Size"), 1);
            s.view().setSpaceAroundBarcode(1.0 / 18.0);
        },
        inInches);
}

TEST(PreferencesWindow, InCentimetresTheZoneShowsInCentimetresAndOKMeasuresTheBarcodesAgain) {
    runWindowTest(
        [](GuiSession& s) {
            s.view().setSpaceAroundBarcode(1.0 / 18.0);
            s.emptyLabel();
            auto code = std::make_shared<ColorBarcode>(RectF{20, 20, 150, 60});
            s.view().insertGraphic(code, 0);
            const RectF before = code->drawingBounds();
            Gtk::Dialog& dialog = openPreferences(s);
            auto& space = *dynamic_cast<UnitSpinButton*>(s.window().preferencesDialog().widget(P::tfSpace));
            EXPECT_EQ(space.get_text(), "0.1411 cm");
            typeOver(s, space, "0.5");
            s.key("Return");
            s.clickButtonLabelled(dialog, localizedText("OK"));
            EXPECT_TRUE(s.waitUntil([&] { return !dialog.get_visible(); }));
            EXPECT_NEAR(s.view().settings().floatForKey("spaceAroundBarcode"), 0.5 / 2.54, 1e-6);
            EXPECT_NEAR(s.view().spaceAroundBarcode(), 0.5 / 2.54, 1e-6);
            // The barcode was measured again with the wider zone.
            EXPECT_NE(code->drawingBounds(), before);
            s.view().setSpaceAroundBarcode(1.0 / 18.0);
        },
        [](Settings& settings) {
            settings.setObject(PropertyList(MeasurementUnit::displayName(UnitKind::Centimeters)), "Measurements");
        });
}

// --- the About box ---------------------------------------------------------------------------

TEST(AboutWindow, ShowsTheVersionAndItsLinkHandsTheSiteToTheBrowser) {
    std::vector<std::string> opened;
    runWindowTest([&](GuiSession& s) {
        s.window().setUriOpener([&](const std::string& uri) { opened.push_back(uri); });
        s.chooseMenuItem("Stripwise", localizedText("About Stripwise"));
        auto* about = dynamic_cast<AboutWindow*>(&s.window().aboutPanel());
        ASSERT_NE(about, nullptr);
        Gtk::Window& box = about->window();
        ASSERT_TRUE(s.waitUntil([&] { return box.get_mapped(); }));
        EXPECT_FALSE(box.get_decorated());
        EXPECT_EQ(about->versionLabel().get_text(), "version 0.1");
        EXPECT_EQ(about->linkLabel().get_text(), "www.example.org");
        ASSERT_TRUE(about->linkLabel().get_cursor());
        EXPECT_EQ(about->linkLabel().get_cursor()->get_hotspot_x(), 0);
        EXPECT_EQ(about->linkLabel().get_cursor()->get_hotspot_y(), 0);
        s.screenshot("about-box-light");
        // A press on the link label itself opens the site and keeps the box.
        s.click(const_cast<Gtk::Label&>(about->linkLabel()));
        EXPECT_SOON_EQ(s, opened, std::vector<std::string>{"https://www.example.org"});
        EXPECT_TRUE(box.get_visible());
        // A press beside it closes the box.
        s.click(box, PointF{AboutWindow::kShadowMargin + 20.0, AboutWindow::kShadowMargin + 20.0});
        EXPECT_TRUE(s.waitUntil([&] { return !box.get_visible(); }));
        s.setDark(true);
        s.window().runAbout();
        ASSERT_TRUE(s.waitUntil([&] { return box.get_mapped(); }));
        s.screenshot("about-box-dark");
        s.focus(box);
        s.key("Escape");
        EXPECT_TRUE(s.waitUntil([&] { return !box.get_visible(); }));
        s.setDark(false);
    });
}

// --- the address-book controls ---------------------------------------------------------------

constexpr const char* kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nTEL;TYPE=WORK:555 0100\r\nEND:VCARD\r\n";

std::shared_ptr<ColorBarcode> addQRCode(GuiSession& s) {
    s.emptyLabel();
    auto b = s.placeBarcode(kQRCode, "TYPED", {30, 20, 110, 110});
    s.view().selectRect(b);
    s.settle(50);
    return b;
}

Gtk::Widget* rowLabelled(AddressBookControls& book, const std::string& name) {
    for (Gtk::Label* label : GuiSession::findAll<Gtk::Label>(book.table()))
        if (label->get_text().raw() == name) return label;
    return nullptr;
}

std::string decodeDrawn(ColorBarcode& b) {
    const ZXing::Result read = readDrawnBarcode(b);
    return read.isValid() ? read.text() : "(no symbol read)";
}

TEST(AddressBookControls, AContactsFullCardGoesIntoTheQRCodeAndTheSearchFindsHim) {
    ContactsFixture contacts(kCards);
    runWindowTest([](GuiSession& s) {
        AddressBookControls& book = s.window().addressBookControls();
        book.reloadPeople();
        auto qr = addQRCode(s);
        ASSERT_TRUE(s.window().propertiesView().isOpen(kBarcodeSection));
        EXPECT_TRUE(book.useAddressBook().get_visible());
        EXPECT_TRUE(book.useAddressBook().get_sensitive());
        EXPECT_FALSE(book.placeholder().get_visible());
        EXPECT_FALSE(book.templates().get_sensitive());

        const int panelWidth = s.window().propertiesView().get_width();
        s.clickInSight(book.useAddressBook());
        EXPECT_SOON(s, qr->useAddressData());
        EXPECT_EQ(qr->saveBarData(), std::optional<std::string>("TYPED"));
        ASSERT_TRUE(s.waitUntil([&] { return book.table().get_mapped(); }));
        EXPECT_EQ(book.rows(), (std::vector<std::string>{"Ann Smith", "John Doe"}));
        // The controls shown take no width from the canvas.
        EXPECT_EQ(s.window().propertiesView().get_width(), panelWidth);

        // The full card of John Doe.
        s.clickInSight(book.modeCell(0));
        s.scrollIntoSight(book.table());
        Gtk::Widget* john = rowLabelled(book, "John Doe");
        ASSERT_NE(john, nullptr);
        s.click(*john);
        const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nFN:John  Doe\r\nEND:VCARD";
        EXPECT_SOON_EQ(s, qr->barInfo().data(), card);
        EXPECT_TRUE(qr->useVCardData());
        s.screenshot("address-book-light");
        s.setDark(true);
        s.screenshot("address-book-dark");
        s.setDark(false);
        EXPECT_EQ(decodeDrawn(*qr), card);

        // "OE" finds him, and only him; the search deselects.
        s.clickInSight(book.search());
        s.type("OE");
        EXPECT_TRUE(s.waitUntil([&] { return book.rows() == std::vector<std::string>{"John Doe"}; }));
        EXPECT_EQ(book.table().get_model()->get_selection()->get_size(), 0u);

        // A text message with no row selected.
        book.templates().set_selected(3);
        EXPECT_EQ(qr->barInfo().data(), "smsto:pnonenumber:message");
        EXPECT_EQ(qr->useTemplate(), 3);
        EXPECT_EQ(s.view().settings().integerForKey("QRCodeTemplate"), 3);
        EXPECT_FALSE(book.table().get_mapped());  // no contact content: no table

        // Off: the barcode has its own data back, and one Undo brings the content back.
        s.clickInSight(book.useAddressBook());
        EXPECT_SOON(s, !qr->useAddressData());
        EXPECT_SOON_EQ(s, qr->barInfo().data(), "TYPED");
        s.view().undoManager()->undo();
        s.settle(50);
        EXPECT_TRUE(qr->useAddressData());
        EXPECT_EQ(qr->barInfo().data(), "smsto:pnonenumber:message");
        EXPECT_TRUE(book.useAddressBook().get_active());
    });
}

TEST(AddressBookControls, AnEmptyBookNamesTheContactsFolderAndKeepsTheBoxOff) {
    ContactsFixture contacts("");
    runWindowTest([&](GuiSession& s) {
        AddressBookControls& book = s.window().addressBookControls();
        book.reloadPeople();
        s.emptyLabel();
        EXPECT_FALSE(book.placeholder().get_visible());  // nothing that carries content
        const int panelWidth = s.window().propertiesView().get_width();
        addQRCode(s);
        EXPECT_TRUE(book.placeholder().get_visible());
        s.settle(50);
        EXPECT_EQ(s.window().propertiesView().get_width(), panelWidth);
        EXPECT_FALSE(book.useAddressBook().get_sensitive());
        EXPECT_FALSE(book.table().get_mapped());
        s.scrollIntoSight(book.placeholder());
        s.screenshot("address-book-empty");

        // The whole folder, wrapped inside the page and selectable: nothing
        // is cut off or left out, and no line runs past the label.
        Gtk::Label& note = book.placeholder();
        EXPECT_NE(note.get_text().raw().find(contacts.folder.string()), std::string::npos);
        EXPECT_TRUE(note.get_selectable());
        auto layout = note.get_layout();
        EXPECT_FALSE(layout->is_ellipsized());
        int layoutWidth = 0, layoutHeight = 0;
        layout->get_pixel_size(layoutWidth, layoutHeight);
        EXPECT_LE(layoutWidth, note.get_width());
        EXPECT_LE(layoutHeight, note.get_height());
        EXPECT_GT(layout->get_line_count(), 2);
        EXPECT_EQ(s.window().propertiesView().get_width(), panelWidth);
        s.setDark(true);
        s.scrollIntoSight(note);
        s.screenshot("address-book-empty-dark");
        s.setDark(false);
    });
}

}  // namespace
