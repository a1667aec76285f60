#pragma once
// The address-book controls on the barcode panel's "Barcode" page, for the
// two-dimensional codes that carry content: the "Use Address Book" check box
// (btnABdata), the content template (pbQRCodeTemplate), the vCard mode
// (mxABDataMode, full card or values only), the group pop-up (abGroups), the
// people search (abSearchField) and the people table (abtable). With an empty
// address book a note names the contacts folder in place of the people.
//
// Thin like the rest of the panel: BarcodeInfo (src/panels) decides what each
// control shows, shown or hidden, enabled or not, and what a choice does; the
// widgets show it after each change the panel view signals and hand the
// person's choices back. The people come from the program's address book
// (Contacts::shared(), the vCard files of the contacts folder). Choosing a
// group, the one shown included, reads them again; the page coming into
// sight and the window becoming active follow a changed folder.

#include "app/panels/WrappingLabel.h"
#include "panels/BarcodeInfo.h"
#include "panels/PeopleList.h"

#include <gtkmm.h>

#include <array>
#include <string>
#include <vector>

class BarcodeInfoView;

class AddressBookControls {
public:
    explicit AddressBookControls(BarcodeInfoView& view);
    ~AddressBookControls();
    AddressBookControls(const AddressBookControls&) = delete;
    AddressBookControls& operator=(const AddressBookControls&) = delete;

    // Reads the contacts folder again and starts over with its people, as at
    // start-up (the group "All", no search, the first person selected).
    void reloadPeople();
    // The controls follow the contacts folder when it changed since it was
    // read (BarcodeInfo::followContactsFolder): called when the window
    // becomes active; the page coming into sight does it by itself.
    void followFolder();

    // The widget of a control, or null for one not built here.
    Gtk::Widget* widget(BarcodeInfoControl control) const;
    Gtk::CheckButton& useAddressBook() { return _useAddressBook; }
    Gtk::DropDown& templates() { return *_templates; }
    Gtk::DropDown& groups() { return *_groups; }
    Gtk::SearchEntry& search() { return _search; }
    Gtk::ListView& table() { return *_table; }
    Gtk::ToggleButton& modeCell(int index) { return index == 0 ? _fullCard : _valuesOnly; }
    Gtk::Label& placeholder() { return _placeholder; }
    // The names the table lists now.
    std::vector<std::string> rows() const;

private:
    // The narrowest the barcode page lays the note out (the side panel's
    // width less the page's margins); the note asks for its height there.
    static constexpr int kNoteLeastWidth = 180;

    void build();
    void show(BarcodeInfoControl control);
    void showAll();
    void showRows();
    void showTemplateItems();
    void showGroupItems();
    void showPlaceholder();
    Gtk::Box& captioned(BarcodeInfoControl control, Gtk::Widget& widget);

    BarcodeInfoView& _view;
    BarcodeInfo& _info;
    PeopleList _people;

    Gtk::CheckButton _useAddressBook;
    Gtk::DropDown* _templates = nullptr;
    Gtk::Box _mode{Gtk::Orientation::HORIZONTAL};
    Gtk::ToggleButton _fullCard;
    Gtk::ToggleButton _valuesOnly;
    Gtk::DropDown* _groups = nullptr;
    Glib::RefPtr<Gtk::StringList> _groupTitles;
    Gtk::SearchEntry _search;
    Gtk::ScrolledWindow _scroller;
    Gtk::ListView* _table = nullptr;
    Glib::RefPtr<Gtk::StringList> _names;
    Glib::RefPtr<Gtk::SingleSelection> _selection;
    WrappingLabel _placeholder{kNoteLeastWidth};
    // The rows that hold a captioned control, shown and hidden with it.
    std::array<Gtk::Widget*, kBarcodeInfoControlCount> _rowOf{};

    sigc::connection _changed;
    sigc::connection _followLater;
    // The group pop-up's selection when its list opened.
    unsigned _selectedWhenOpened = GTK_INVALID_LIST_POSITION;
    // Above zero while a control is being shown: its handlers then do nothing.
    int _showing = 0;
};
