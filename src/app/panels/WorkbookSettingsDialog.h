#pragma once
// The workbook settings dialog of the numbering page: the workbook's path
// (tag 5) with "Choose…", the sheet and column drop-downs, why the workbook
// cannot be used when it cannot, the chosen column's values, and Cancel and
// OK. It shows NumberingInfo's dialog state and sends the person's choices
// back; OK is enabled only once a sheet and a column are chosen. Closing the
// window is Cancel.

#include "panels/NumberingInfo.h"

#include <gtkmm.h>

#include <memory>

class WorkbookSettingsDialog : public Gtk::Window {
public:
    WorkbookSettingsDialog(Gtk::Window& parent, NumberingInfo& model);
    ~WorkbookSettingsDialog() override;

    // Shows the model's state again.
    void reload();

    Gtk::Entry& pathField() { return _path; }
    Gtk::Button& chooseButton() { return _choose; }
    Gtk::DropDown& sheetPopUp() { return _sheets; }
    Gtk::DropDown& columnPopUp() { return _columns; }
    Gtk::Label& message() { return _message; }
    Gtk::ListBox& values() { return _values; }
    Gtk::Button& okButton() { return _ok; }
    Gtk::Button& cancelButton() { return _cancel; }

private:
    NumberingInfo& _model;
    Gtk::Grid _grid;
    Gtk::Entry _path;
    Gtk::Button _choose;
    Gtk::DropDown _sheets;
    Gtk::DropDown _columns;
    Glib::RefPtr<Gtk::StringList> _sheetItems;
    Glib::RefPtr<Gtk::StringList> _columnItems;
    Gtk::Label _message;
    Gtk::ScrolledWindow _scroller;
    Gtk::ListBox _values;
    Gtk::Box _buttons{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button _cancel;
    Gtk::Button _ok;
    int _showing = 0;
    // Idle callbacks that come after the dialog is gone do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Fills a list box with one label per text, replacing what it held.
void fillListBox(Gtk::ListBox& list, const std::vector<std::string>& rows);
