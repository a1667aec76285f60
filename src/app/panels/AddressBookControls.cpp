#include "app/panels/AddressBookControls.h"

#include "app/ListScrolling.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/PaneWidgets.h"
#include "app/WidgetTree.h"
#include "localisation/Language.h"
#include "platform/Contacts.h"

#include <algorithm>

namespace {

using C = BarcodeInfoControl;

// The people table shows this many rows before it scrolls.
constexpr int kTableHeight = 140;

// The empty book's note wraps at about this many characters.
constexpr int kNoteLineLength = 24;

// The position of the item with this tag, or none.
unsigned positionOfTag(const std::vector<BarcodeInfo::PopUpItem>& items, int tag) {
    const auto found = std::find_if(items.begin(), items.end(), [tag](const auto& i) { return i.tag == tag; });
    return found == items.end() ? GTK_INVALID_LIST_POSITION : static_cast<unsigned>(found - items.begin());
}

std::vector<Glib::ustring> titlesOf(const std::vector<BarcodeInfo::PopUpItem>& items) {
    std::vector<Glib::ustring> titles;
    for (const auto& item : items) titles.emplace_back(item.title);
    return titles;
}

// Replaces a list's strings when they differ (a reload keeps the selection
// of an unchanged list).
void setStrings(const Glib::RefPtr<Gtk::StringList>& list, const std::vector<Glib::ustring>& strings) {
    bool same = list->get_n_items() == strings.size();
    for (unsigned i = 0; same && i < strings.size(); ++i) same = list->get_string(i) == strings[i];
    if (!same) list->splice(0, list->get_n_items(), strings);
}

}  // namespace

AddressBookControls::AddressBookControls(BarcodeInfoView& view)
    : _view(view), _info(view.model()), _people(Contacts::shared()) {
    build();
    _changed = _view.signalControlChanged().connect([this](BarcodeInfoControl c) { show(c); });
    _info.setPeopleList(&_people);
    showAll();
}

AddressBookControls::~AddressBookControls() {
    _followLater.disconnect();
    _changed.disconnect();
    _info.setPeopleList(nullptr);
}

void AddressBookControls::reloadPeople() {
    Contacts::shared().reload();
    _people.groupChanged();
    _info.setPeopleList(&_people);
    showAll();
}

void AddressBookControls::followFolder() {
    if (_info.followContactsFolder()) showAll();
}

Gtk::Widget* AddressBookControls::widget(BarcodeInfoControl control) const {
    switch (control) {
        case C::btnABdata: return const_cast<Gtk::CheckButton*>(&_useAddressBook);
        case C::pbQRCodeTemplate: return _templates;
        case C::mxABDataMode: return const_cast<Gtk::Box*>(&_mode);
        case C::abGroups: return _groups;
        case C::abSearchField: return const_cast<Gtk::SearchEntry*>(&_search);
        case C::scrolltable: return const_cast<Gtk::ScrolledWindow*>(&_scroller);
        case C::abtable: return _table;
        default: return nullptr;
    }
}

std::vector<std::string> AddressBookControls::rows() const {
    std::vector<std::string> out;
    for (unsigned i = 0; i < _names->get_n_items(); ++i) out.push_back(_names->get_string(i));
    return out;
}

// --- building --------------------------------------------------------------------------------

Gtk::Box& AddressBookControls::captioned(BarcodeInfoControl control, Gtk::Widget& widget) {
    // The caption over its control, as the page's other captions: the
    // controls take no width beyond the page's.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    auto* caption = Gtk::make_managed<Gtk::Label>(controlCaption(control));
    caption->set_xalign(0);
    row->append(*caption);
    widget.set_hexpand(true);
    setAccessibleLabel(widget, controlCaption(control));
    row->append(widget);
    _rowOf[controlIndex(control)] = row;
    return *row;
}

void AddressBookControls::build() {
    Gtk::Box& box = _view.contactsBox();

    _useAddressBook.set_label(controlCaption(C::btnABdata));
    _useAddressBook.signal_toggled().connect([this] {
        if (_showing > 0) return;
        _info.toggle(C::btnABdata);
        show(C::btnABdata);
    });
    box.append(_useAddressBook);

    _templates = Gtk::make_managed<Gtk::DropDown>(titlesOf(BarcodeInfo::popUpItems(C::pbQRCodeTemplate)));
    useOwnWords(*_templates);
    _templates->property_selected().signal_changed().connect([this] {
        if (_showing > 0) return;
        const auto items = BarcodeInfo::popUpItems(C::pbQRCodeTemplate);
        const unsigned index = _templates->get_selected();
        if (index < items.size()) _info.takeTag(C::pbQRCodeTemplate, items[index].tag);
        show(C::pbQRCodeTemplate);
    });
    box.append(captioned(C::pbQRCodeTemplate, *_templates));

    // The vCard mode: two cells, one chosen.
    const auto modes = BarcodeInfo::popUpItems(C::mxABDataMode);
    _mode.add_css_class("linked");
    _fullCard.set_label(modes.size() > 0 ? modes[0].title : "");
    _valuesOnly.set_label(modes.size() > 1 ? modes[1].title : "");
    _valuesOnly.set_group(_fullCard);
    for (int cell = 0; cell < 2; ++cell) {
        Gtk::ToggleButton& button = modeCell(cell);
        button.set_hexpand(true);
        button.signal_toggled().connect([this, cell, &button] {
            if (_showing > 0 || !button.get_active()) return;
            _info.takeIndex(C::mxABDataMode, cell);
            show(C::mxABDataMode);
        });
        _mode.append(button);
    }
    box.append(captioned(C::mxABDataMode, _mode));

    _groupTitles = Gtk::StringList::create({});
    _groups = Gtk::make_managed<Gtk::DropDown>(_groupTitles, Glib::RefPtr<Gtk::Expression<Glib::ustring>>());
    useOwnWords(*_groups);
    _groups->property_selected().signal_changed().connect([this] {
        if (_showing > 0) return;
        const auto items = _info.groupItems();
        const unsigned index = _groups->get_selected();
        if (index < items.size()) _info.takeTag(C::abGroups, items[index].tag);
        show(C::abGroups);
    });
    // The drop-down says nothing when the group already shown is chosen
    // again (its selection does not change); its list's activation does,
    // after the drop-down's own handler has taken a new choice: a choice that
    // leaves the selection as it was when the list opened is that group again.
    if (auto* popover = firstDescendant<Gtk::Popover>(*_groups))
        popover->signal_show().connect([this] { _selectedWhenOpened = _groups->get_selected(); });
    if (auto* list = firstDescendant<Gtk::ListView>(*_groups)) {
        list->signal_activate().connect(
            [this](guint) {
                if (_showing > 0 || _groups->get_selected() != _selectedWhenOpened) return;
                const auto items = _info.groupItems();
                const unsigned index = _groups->get_selected();
                if (index < items.size()) _info.takeTag(C::abGroups, items[index].tag);
                show(C::abGroups);
            },
            true);
    }
    box.append(captioned(C::abGroups, *_groups));
    // The page (or these controls) coming into sight: after the frame that
    // maps them, not while GTK maps them.
    box.signal_map().connect([this] {
        if (_followLater.connected()) return;
        _followLater = Glib::signal_idle().connect([this] {
            followFolder();
            return false;
        });
    });

    _search.property_placeholder_text() = localizedText("Search");
    _search.signal_changed().connect([this] {
        if (_showing > 0) return;
        _info.controlTextDidChange(C::abSearchField, _search.get_text().raw());
    });
    box.append(_search);

    _names = Gtk::StringList::create({});
    _selection = Gtk::SingleSelection::create(_names);
    _selection->set_autoselect(false);
    _selection->set_can_unselect(true);
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        item->set_child(*label);
    });
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto name = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        if (auto* label = dynamic_cast<Gtk::Label*>(item->get_child())) label->set_text(name ? name->get_string() : "");
    });
    _table = Gtk::make_managed<Gtk::ListView>(_selection, factory);
    endScrollingOnNewRows(*_table);
    _selection->property_selected().signal_changed().connect([this] {
        if (_showing > 0) return;
        const unsigned selected = _selection->get_selected();
        _info.takeIndex(C::abtable, selected == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(selected));
        show(C::abtable);
    });
    _scroller.set_child(*_table);
    _scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    _scroller.set_min_content_height(kTableHeight);
    _scroller.set_has_frame(true);
    box.append(_scroller);

    // The note names a folder a person has to find: all of it is shown,
    // wrapped at words and, inside the folder's path (one long word), after
    // its slashes or anywhere, and it can be selected and copied.
    _placeholder.set_xalign(0);
    _placeholder.set_wrap(true);
    _placeholder.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    // Its natural width stays inside the page; a wrapping label would
    // otherwise ask for the whole note on one line and widen the panel.
    _placeholder.set_max_width_chars(kNoteLineLength);
    _placeholder.set_selectable(true);
    _placeholder.add_css_class("dim-label");
    box.append(_placeholder);
}

// --- showing ---------------------------------------------------------------------------------

void AddressBookControls::showAll() {
    for (C c : {C::btnABdata, C::pbQRCodeTemplate, C::mxABDataMode, C::abGroups, C::abSearchField, C::abtable})
        show(c);
}

void AddressBookControls::show(BarcodeInfoControl control) {
    const BarcodeInfoControlState& state = _info.control(control);
    ++_showing;
    Gtk::Widget* row = _rowOf[controlIndex(control)];
    Gtk::Widget* shown = row ? row : widget(control);
    switch (control) {
        case C::btnABdata:
            _useAddressBook.set_inconsistent(state.state == -1);
            _useAddressBook.set_active(state.state == 1);
            showPlaceholder();
            break;
        case C::pbQRCodeTemplate:
            _templates->set_selected(positionOfTag(BarcodeInfo::popUpItems(control), state.state));
            break;
        case C::mxABDataMode: modeCell(state.state == 1 ? 1 : 0).set_active(true); break;
        case C::abGroups: showGroupItems(); break;
        case C::abSearchField:
            if (_search.get_text().raw() != state.text) _search.set_text(state.text);
            break;
        case C::scrolltable:
        case C::abtable: showRows(); shown = nullptr; break;
        default: shown = nullptr; break;
    }
    if (shown) {
        // A control that goes away while it has the keyboard gives it up first.
        if (state.hidden) setPaneSensitive(*shown, false);
        shown->set_visible(!state.hidden);
        if (!state.hidden) shown->set_sensitive(true);
        setPaneSensitive(*widget(control), state.enabled);
    }
    --_showing;
}

void AddressBookControls::showGroupItems() {
    const auto items = _info.groupItems();
    setStrings(_groupTitles, titlesOf(items));
    _groups->set_selected(positionOfTag(items, _info.control(C::abGroups).state));
}

void AddressBookControls::showRows() {
    const BarcodeInfoControlState& table = _info.control(C::abtable);
    const BarcodeInfoControlState& scroller = _info.control(C::scrolltable);
    const bool tableShown = !table.hidden && !scroller.hidden;
    if (!tableShown) setPaneSensitive(_scroller, false);
    _scroller.set_visible(tableShown);
    setPaneSensitive(_scroller, table.enabled && scroller.enabled);
    if (!table.hidden) {
        std::vector<Glib::ustring> names;
        const int count = _info.numberOfRows();
        for (int row = 0; row < count; ++row) names.emplace_back(_info.objectValue(row));
        setStrings(_names, names);
    }
    const int selected = table.state;
    _selection->set_selected(selected >= 0 && selected < static_cast<int>(_names->get_n_items())
                                 ? static_cast<unsigned>(selected)
                                 : GTK_INVALID_LIST_POSITION);
}

void AddressBookControls::showPlaceholder() {
    const std::string note = _info.peoplePlaceholder();
    _placeholder.set_text(note);
    // Beside the codes that can carry a contact, while the book lists nobody.
    _placeholder.set_visible(!note.empty() && !_info.control(C::btnABdata).hidden);
}
