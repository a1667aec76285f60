#pragma once
// The people table of the barcode panel, without its widgets: the people of the
// chosen group sorted by display name, narrowed by the search text, and the
// selected row. The group pop-up lists "All" and then every named group.

#include "platform/Contacts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PeopleList {
public:
    // The title of the pop-up item that lists everyone.
    static constexpr std::string_view allTitle = "All";

    explicit PeopleList(Contacts& contacts) : _contacts(contacts) {}

    // The address book the people come from.
    const Contacts& contacts() const { return _contacts; }

    // updateABGroups: "All", then the names of the groups (unnamed groups are left out).
    std::vector<std::string> groupTitles() const;

    // The title of the pop-up's selected item; none (no pop-up) lists nobody.
    void setSelectedGroupTitle(std::optional<std::string> title) { _groupTitle = std::move(title); }
    const std::optional<std::string>& selectedGroupTitle() const { return _groupTitle; }
    // groupChanged: the list is made again (reading the address book again, so
    // that people added meanwhile appear) and no row stays selected.
    void groupChanged();
    // Reads the address book again when its folder changed since it was last
    // read (true then). The people listed stay until the group changes.
    bool readFolderIfChanged() { return _contacts.reloadIfChanged(); }

    // abPeople: the people of the chosen group, sorted by display name; made
    // on first use and kept until the group changes.
    const std::vector<ContactPersonRef>& abPeople();

    // Editing the search field: the rows are the people whose lower-cased
    // display name contains the lower-cased text. Deselects the selected row.
    void setSearchText(std::string text);
    const std::string& searchText() const { return _searchText; }
    const std::vector<ContactPersonRef>& rows();

    // Table data source: the number of rows, and the display name of a row
    // (the empty text when the table is hidden or the row does not exist).
    int numberOfRows();
    std::string objectValue(int row, bool tableHidden = false);

    // -1 deselects.
    void selectRow(int row) { _selectedRow = row; }
    int selectedRow() const { return _selectedRow; }
    // abPerson: the person of the selected row, nullptr without one.
    ContactPersonRef abPerson();

private:
    Contacts& _contacts;
    std::optional<std::string> _groupTitle = std::string(allTitle);
    std::optional<std::vector<ContactPersonRef>> _people;
    std::string _searchText;
    std::optional<std::vector<ContactPersonRef>> _rows;  // of _people and _searchText
    int _selectedRow = -1;
};
