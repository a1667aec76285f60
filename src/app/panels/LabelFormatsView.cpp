#include "app/panels/LabelFormatsView.h"

#include "app/CustomLabelEditor.h"
#include "app/ListScrolling.h"
#include "app/StockPreload.h"
#include "canvas/RectsView.h"
#include "labelstock/LabelFormatLists.h"
#include "localisation/Language.h"

namespace {

// Holds a row of the stock outline until the main loop is next idle.
void keepUntilIdle(Glib::RefPtr<Gtk::TreeListRow> row) {
    if (row) Glib::signal_idle().connect_once([row] {});
}

// A row's tip is its whole name (the row may cut it short), asked for when the
// tip is about to show: setting a tip's text on every bound row makes GTK
// ask the display where the pointer is, a round trip per row.
void showNameAsTooltip(Gtk::Label& label) {
    label.set_has_tooltip(true);
    label.signal_query_tooltip().connect(
        [&label](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            if (label.get_text().empty()) return false;
            tooltip->set_text(label.get_text());
            return true;
        },
        false);
}

// One item of the stock database in the outline's models (the database owns it).
class StockItemObject : public Glib::Object {
public:
    static Glib::RefPtr<StockItemObject> create(const LabelStockItem* item) {
        return Glib::make_refptr_for_instance<StockItemObject>(new StockItemObject(item));
    }
    const LabelStockItem* const item;

protected:
    explicit StockItemObject(const LabelStockItem* stockItem)
        : Glib::ObjectBase(typeid(StockItemObject)), item(stockItem) {}
};

const LabelStockItem* itemOf(const Glib::RefPtr<Glib::ObjectBase>& object) {
    auto stock = std::dynamic_pointer_cast<StockItemObject>(object);
    return stock ? stock->item : nullptr;
}

// The children of one level of the outline (the top level for no parent), as
// the data source answers them.
std::vector<Glib::RefPtr<Glib::Object>> itemsOf(const DataSource& source, const LabelStockItem* parent) {
    std::vector<Glib::RefPtr<Glib::Object>> items;
    const std::size_t count = source.numberOfChildren(parent);
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(StockItemObject::create(source.child(i, parent)));
    return items;
}

}  // namespace

LabelFormatsView::LabelFormatsView(Gtk::Window& window, RectsView& view, std::function<void()> commandsChanged)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6),
      _window(window),
      _view(view),
      _commandsChanged(std::move(commandsChanged)) {
    // The delivered stock (read while the toolkit started) and the user's
    // custom formats, read once.
    _lists = std::make_unique<LabelFormatLists>(std::make_unique<DataSource>(takeStock()),
                                                std::make_unique<CustomDataSource>(),
                                                _view.settings());
    {
        Quiet quiet(_quiet);  // building reports no choice
        buildStockList();
        buildCustomList();
        buildLayout();
    }
    _lists->setPort(this);
    _view.setLabelFormatLists(_lists.get());
    fillHooks();
    _lists->loadLists();
}

LabelFormatsView::~LabelFormatsView() {
    ++_quiet;  // the lists going away are no choice of the user's
    _alive.reset();
    _view.setLabelFormatLists(nullptr);
    _lists->setPort(nullptr);
    WindowHooks& h = _view.windowHooks();
    h.setFormatButtonToolTips = nullptr;
    h.connectFormatDoubleClicks = nullptr;
    h.setListHeaders = nullptr;
}

// --- building ------------------------------------------------------------------------------------

void LabelFormatsView::buildStockList() {
    _stockRoot = Gio::ListStore<Glib::Object>::create();
    // A category's formats are asked for when it is first expanded; the tree
    // is made anew at each reload, so they always follow the search text.
    _stockTree = Gtk::TreeListModel::create(
        _stockRoot,
        [this](const Glib::RefPtr<Glib::ObjectBase>& object) -> Glib::RefPtr<Gio::ListModel> {
            const LabelStockItem* item = itemOf(object);
            if (!_lists || !_lists->dataSource().isItemExpandable(item)) return {};
            auto level = Gio::ListStore<Glib::Object>::create();
            level->splice(0, 0, itemsOf(_lists->dataSource(), item));
            return level;
        },
        false, false);
    _stockSelection = Gtk::SingleSelection::create(_stockTree);
    _stockSelection->set_autoselect(false);
    _stockSelection->set_can_unselect(true);
    _stockSelection->signal_selection_changed().connect([this](guint, guint) {
        if (_quiet) return;
        _view.outlineViewSelectionDidChange();
        if (_commandsChanged) _commandsChanged();
    });

    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
        auto* expander = Gtk::make_managed<Gtk::TreeExpander>();
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->add_css_class("format-small");
        showNameAsTooltip(*label);
        expander->set_child(*label);
        listItem->set_child(*expander);
    });
    factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& listItem) {
        auto* expander = dynamic_cast<Gtk::TreeExpander*>(listItem->get_child());
        auto row = std::dynamic_pointer_cast<Gtk::TreeListRow>(listItem->get_item());
        if (!expander || !row) return;
        keepUntilIdle(expander->get_list_row());
        expander->set_list_row(row);
        // The flat list has no expanders to leave room for.
        expander->set_indent_for_icon(_lists->dataSource().isCategories());
        if (auto* label = dynamic_cast<Gtk::Label*>(expander->get_child())) {
            const std::string name = _lists->dataSource().objectValue(itemOf(row->get_item()));
            label->set_text(name);
        }
    });
    // The expander keeps its row until it is bound to another, and the row it
    // held then lives until the main loop is idle. A click on it expands the
    // row through the expander's own pointer, without a reference of its own;
    // the list changing under the expansion rebinds and drops list items, and
    // a row dropped there would be gone before the expansion ends.
    factory->signal_teardown().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
        if (auto* expander = dynamic_cast<Gtk::TreeExpander*>(listItem->get_child()))
            keepUntilIdle(expander->get_list_row());
    });
    _stockList = Gtk::make_managed<Gtk::ListView>(_stockSelection, factory);
    _stockList->set_name("stock-formats");
    endScrollingOnNewRows(*_stockList);
    _stockList->signal_map().connect([this] { later([this] { applyScroll(*_stockList, _pendingStockScroll); }); });
    _stockScroller.set_child(*_stockList);
}

void LabelFormatsView::buildCustomList() {
    _customNames = Gtk::StringList::create(std::vector<Glib::ustring>{});
    _customSelection = Gtk::SingleSelection::create(_customNames);
    _customSelection->set_autoselect(false);
    _customSelection->set_can_unselect(true);
    _customSelection->signal_selection_changed().connect([this](guint, guint) {
        if (_quiet) return;
        _view.tableViewSelectionDidChange();
        if (_commandsChanged) _commandsChanged();
    });
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_margin_start(6);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->add_css_class("format-small");
        showNameAsTooltip(*label);
        listItem->set_child(*label);
    });
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
        auto* label = dynamic_cast<Gtk::Label*>(listItem->get_child());
        auto name = std::dynamic_pointer_cast<Gtk::StringObject>(listItem->get_item());
        if (!label || !name) return;
        label->set_text(name->get_string());
    });
    _customList = Gtk::make_managed<Gtk::ListView>(_customSelection, factory);
    _customList->set_name("custom-formats");
    endScrollingOnNewRows(*_customList);
    _customList->signal_map().connect([this] { later([this] { applyScroll(*_customList, _pendingTableScroll); }); });
    _customScroller.set_child(*_customList);
}

void LabelFormatsView::buildLayout() {
    set_margin(6);
    // The rows and the description in the small system size.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(".format-small { font-size: 0.9em; }");
    Gtk::StyleContext::add_provider_for_display(get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    _search.property_placeholder_text() = localizedText("Search");
    // Every change narrows the lists at once, and so does Return.
    _search.signal_changed().connect([this] {
        _view.setFormatFilter(_search.get_text());
        if (_commandsChanged) _commandsChanged();
    });
    _search.signal_activate().connect([this] { _view.setFormatFilter(_search.get_text()); });
    append(_search);

    for (Gtk::Label* header : {&_standardHeader, &_customHeader}) {
        header->set_xalign(0);
        header->set_margin_start(4);
        header->add_css_class("heading");
    }
    for (Gtk::ScrolledWindow* scroller : {&_stockScroller, &_customScroller}) {
        scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
        scroller->set_vexpand(true);
        scroller->set_has_frame(true);
    }

    _standardPage.set_margin(4);
    _standardPage.append(_standardHeader);
    _standardPage.append(_stockScroller);
    _viewButton.set_focus_on_click(false);
    _viewButton.signal_clicked().connect([this] { _view.changeViewType(); });
    _viewButton.awakeFromNib();
    _standardPage.append(_viewButton);

    _customPage.set_margin(4);
    _customPage.append(_customHeader);
    _customPage.append(_customScroller);
    const std::pair<Gtk::Button*, const char*> buttons[] = {
        {&_newButton, "list-add-symbolic"},
        {&_deleteButton, "list-remove-symbolic"},
        {&_editButton, "document-edit-symbolic"},
    };
    for (const auto& [button, icon] : buttons) {
        button->set_icon_name(icon);
        button->set_focus_on_click(false);
        _customButtons.append(*button);
    }
    _newButton.signal_clicked().connect([this] { _view.newCustomLabel(); });
    _deleteButton.signal_clicked().connect([this] { _view.deleteCustomLabel(); });
    _editButton.signal_clicked().connect([this] { _view.editCustomLabel(); });
    _deleteButton.set_sensitive(false);
    _editButton.set_sensitive(false);
    _customPage.append(_customButtons);

    _tabs.append_page(_standardPage, localizedText("Standard"));
    _tabs.append_page(_customPage, localizedText("Custom"));
    _tabs.set_vexpand(true);
    _tabs.signal_switch_page().connect([this](Gtk::Widget*, guint page) {
        if (_quiet) return;
        _view.tabViewDidSelectItem(page == 1 ? FormatTab::Custom : FormatTab::Standard);
        if (_commandsChanged) _commandsChanged();
    });
    append(_tabs);

    _description.set_xalign(0);
    _description.set_wrap(true);
    _description.set_margin_start(4);
    _description.add_css_class("format-small");
    _description.set_name("label-description");
    append(_description);
}

void LabelFormatsView::fillHooks() {
    WindowHooks& h = _view.windowHooks();
    h.setFormatButtonToolTips = [this] {
        _newButton.set_tooltip_text(localizedText("Create New Format"));
        _deleteButton.set_tooltip_text(localizedText("Delete Format"));
        _editButton.set_tooltip_text(localizedText("Edit Format"));
    };
    // A double click (or Return) on a row: a stock format is copied into a new
    // custom one, a category opens or closes, a custom format is edited.
    h.connectFormatDoubleClicks = [this] {
        _stockList->signal_activate().connect([this](guint position) {
            if (selectedOutlineRow() != std::optional<std::size_t>(position)) {
                _stockSelection->set_selected(position);
            }
            _view.editStandardLabel();
        });
        _customList->signal_activate().connect([this](guint position) {
            if (selectedTableRow() != std::optional<std::size_t>(position)) _customSelection->set_selected(position);
            _view.editCustomLabel();
        });
    };
    h.setListHeaders = [this] {
        _standardHeader.set_text(localizedText("Label Formats"));
        _customHeader.set_text(localizedText("Label Formats"));
    };
}

void LabelFormatsView::setDescription(const std::string& text) { _description.set_text(text); }

// --- the stock outline ---------------------------------------------------------------------------

Glib::RefPtr<Gtk::TreeListRow> LabelFormatsView::stockRow(std::size_t row) const {
    if (row >= _stockTree->get_n_items()) return {};
    return _stockTree->get_row(static_cast<guint>(row));
}

std::string LabelFormatsView::stockRowName(std::size_t row) const {
    const LabelStockItem* item = outlineItemAtRow(row);
    return item ? _lists->dataSource().objectValue(item) : std::string();
}

std::size_t LabelFormatsView::outlineRowCount() const { return _stockTree->get_n_items(); }

const LabelStockItem* LabelFormatsView::outlineItemAtRow(std::size_t row) const {
    auto treeRow = stockRow(row);
    return treeRow ? itemOf(treeRow->get_item()) : nullptr;
}

bool LabelFormatsView::isOutlineRowExpanded(std::size_t row) const {
    auto treeRow = stockRow(row);
    return treeRow && treeRow->get_expanded();
}

void LabelFormatsView::expandOutlineRow(std::size_t row) {
    Quiet quiet(_quiet);
    if (auto treeRow = stockRow(row)) treeRow->set_expanded(true);
}

void LabelFormatsView::collapseOutlineRow(std::size_t row) {
    Quiet quiet(_quiet);
    if (auto treeRow = stockRow(row)) treeRow->set_expanded(false);
}

void LabelFormatsView::reloadOutline() {
    Quiet quiet(_quiet);
    _stockSelection->unselect_all();
    _stockRoot->splice(0, _stockRoot->get_n_items(), itemsOf(_lists->dataSource(), nullptr));
}

std::optional<std::size_t> LabelFormatsView::selectedOutlineRow() const {
    const guint selected = _stockSelection->get_selected();
    if (selected == GTK_INVALID_LIST_POSITION) return std::nullopt;
    return selected;
}

void LabelFormatsView::selectOutlineRow(std::size_t row) {
    Quiet quiet(_quiet);
    if (row < outlineRowCount()) _stockSelection->set_selected(static_cast<guint>(row));
}

void LabelFormatsView::deselectOutline() {
    Quiet quiet(_quiet);
    _stockSelection->unselect_all();
}

void LabelFormatsView::scrollOutlineRowToVisible(std::size_t row) {
    scrollWhenShown(*_stockList, _pendingStockScroll, row);
}

void LabelFormatsView::later(std::function<void()> function) {
    Glib::signal_idle().connect_once(
        [alive = std::weak_ptr<bool>(_alive), function = std::move(function)] {
            if (!alive.expired()) function();
        },
        Glib::PRIORITY_LOW);
}

void LabelFormatsView::scrollWhenShown(Gtk::ListView& list, std::optional<std::size_t>& pending, std::size_t row) {
    // A list scrolls by the heights of rows it has measured: the scroll waits
    // until the list is on screen (see the map handlers) and laid out.
    pending = row;
    if (list.get_mapped()) later([this, &list, &pending] { applyScroll(list, pending); });
}

void LabelFormatsView::applyScroll(Gtk::ListView& list, std::optional<std::size_t>& pending) {
    if (!pending || !list.get_mapped()) return;
    const std::size_t row = *pending;
    pending.reset();
    if (row < g_list_model_get_n_items(G_LIST_MODEL(list.get_model()->gobj())))
        list.activate_action("list.scroll-to-item", Glib::Variant<guint32>::create(static_cast<guint32>(row)));
}

// --- the custom table ----------------------------------------------------------------------------

void LabelFormatsView::reloadTable(const std::vector<std::string>& names) {
    Quiet quiet(_quiet);
    _customSelection->unselect_all();
    std::vector<Glib::ustring> strings(names.begin(), names.end());
    _customNames->splice(0, _customNames->get_n_items(), strings);
}

std::optional<std::size_t> LabelFormatsView::selectedTableRow() const {
    const guint selected = _customSelection->get_selected();
    if (selected == GTK_INVALID_LIST_POSITION) return std::nullopt;
    return selected;
}

void LabelFormatsView::selectTableRow(std::size_t row) {
    Quiet quiet(_quiet);
    if (row < _customNames->get_n_items()) _customSelection->set_selected(static_cast<guint>(row));
}

void LabelFormatsView::deselectTable() {
    Quiet quiet(_quiet);
    _customSelection->unselect_all();
}

void LabelFormatsView::scrollTableRowToVisible(std::size_t row) {
    scrollWhenShown(*_customList, _pendingTableScroll, row);
}

// --- tabs, buttons, editor -----------------------------------------------------------------------

FormatTab LabelFormatsView::selectedTab() const {
    return _tabs.get_current_page() == 1 ? FormatTab::Custom : FormatTab::Standard;
}

void LabelFormatsView::selectTab(FormatTab tab) {
    Quiet quiet(_quiet);
    _tabs.set_current_page(tab == FormatTab::Custom ? 1 : 0);
}

void LabelFormatsView::setViewButtonTitle(const std::string& title) {
    _viewButton.set_label(title);
    // Outside English the title is also the key the button re-titles itself by.
    if (!Language::isEnglish()) {
        _viewButton.setIdentifier(title);
        _viewButton.refreshLanguage();
    }
}

// Not held back: the emptied text reaches the canvas and both lists as the
// user's own would.
void LabelFormatsView::clearSearchField() { _search.set_text(""); }

void LabelFormatsView::setCustomFormatButtonsEnabled(bool enabled) {
    _deleteButton.set_sensitive(enabled);
    _editButton.set_sensitive(enabled);
}

void LabelFormatsView::runEditor(EditCustomLabel& editor, std::function<void(int code)> done) {
    if (!_editor) _editor = std::make_unique<CustomLabelEditor>(_window);
    _editor->run(editor, [this, done = std::move(done)](int code) {
        done(code);
        if (_commandsChanged) _commandsChanged();
    });
}
