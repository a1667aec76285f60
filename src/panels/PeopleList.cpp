/*
 * Builds the table's rows in two cached stages: the chosen group's people in name order, then
 * those that match the search text. Each stage is made on first request and kept until it is
 * reset. A new search resets the second stage only, a group change both, and either one clears the
 * selection, because a row number means something only in the list it was chosen from.
 */
#include "panels/PeopleList.h"

#include "panels/ContactContent.h"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace {
// Bytes that are not UTF-8 become U+FFFD first, in the names and the search text alike, so both
// sides of the comparison have the same form.
std::string lowercased(std::string_view text) {
    // g_utf8_strdown needs valid UTF-8.
    std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())),
                                                   g_free);
    if (!valid) return std::string(text);
    std::unique_ptr<gchar, decltype(&g_free)> lower(g_utf8_strdown(valid.get(), -1), g_free);
    return lower ? std::string(lower.get()) : std::string(text);
}
}  // namespace

std::vector<std::string> PeopleList::groupTitles() const {
    std::vector<std::string> titles{std::string(allTitle)};
    for (const ContactGroup& group : _contacts.groups())
        if (!group.name.empty()) titles.push_back(group.name);
    return titles;
}

// Call it after setSelectedGroupTitle, which leaves lists already built as they are.
void PeopleList::groupChanged() {
    _people.reset();
    _rows.reset();
    _selectedRow = -1;
    _contacts.reload();
}

const std::vector<ContactPersonRef>& PeopleList::abPeople() {
    if (_people) return *_people;
    std::vector<ContactPersonRef> people;
    // No title, or one that matches no group, leaves the list empty, and the empty list is cached
    // too.
    if (_groupTitle) {
        if (*_groupTitle == allTitle) people = _contacts.people();
        else if (const ContactGroup* group = _contacts.groupNamed(*_groupTitle)) people = group->members;
    }
    // Stable, so people whose names compare equal keep the order they came in.
    std::stable_sort(people.begin(), people.end(), [](const ContactPersonRef& a, const ContactPersonRef& b) {
        return comparePersonsByDisplayName(a.get(), b.get()) < 0;
    });
    _people = std::move(people);
    return *_people;
}

void PeopleList::setSearchText(std::string text) {
    _searchText = std::move(text);
    _rows.reset();
    _selectedRow = -1;
}

const std::vector<ContactPersonRef>& PeopleList::rows() {
    if (_rows) return *_rows;
    const std::vector<ContactPersonRef>& people = abPeople();
    if (_searchText.empty()) {
        _rows = people;
        return *_rows;
    }
    const std::string needle = lowercased(_searchText);
    std::vector<ContactPersonRef> found;
    for (const ContactPersonRef& person : people)
        if (lowercased(abPersonDisplayName(person.get())).find(needle) != std::string::npos) found.push_back(person);
    _rows = std::move(found);
    return *_rows;
}

int PeopleList::numberOfRows() {
    if (abPeople().empty()) return 0;
    return static_cast<int>(rows().size());
}

std::string PeopleList::objectValue(int row, bool tableHidden) {
    if (tableHidden || abPeople().empty() || row < 0) return {};
    const std::vector<ContactPersonRef>& list = rows();
    if (static_cast<std::size_t>(row) >= list.size()) return {};
    return abPersonDisplayName(list[static_cast<std::size_t>(row)].get());
}

ContactPersonRef PeopleList::abPerson() {
    if (_selectedRow < 0) return nullptr;
    const std::vector<ContactPersonRef>& list = rows();
    // selectRow stores any number unchecked, so a row past the end is caught here.
    if (static_cast<std::size_t>(_selectedRow) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(_selectedRow)];
}
