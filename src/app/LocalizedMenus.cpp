/*
 * Turns the menu tables into a tree of titled objects and, on request, into Gio menu models.
 * LocalizedMenuBar makes a TableMenu for each table; menus own their items and items own their
 * submenus, and a changed title anywhere in the tree calls the same callback. A built model is a
 * snapshot of the titles, so later changes reach it only through a rebuild or through
 * relabelMenuItem(), which edits it in place.
 */
#include "app/LocalizedMenus.h"

#include "app/MixedCheckMenuItem.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"

std::string localizedMenuTitle(const MenuTitle& title) {
    // The key decides, not its translation: an argument given with a plain key is ignored.
    if (title.key.find("%@") == std::string::npos) return localizedText(title.key);
    const std::string arguments[] = {title.argument};
    return fillPlaceholders(localizedText(title.key), title.key, arguments);
}

namespace {

// A string attribute of a model's item, empty when it has none.
std::string itemString(GMenuModel* model, int index, const char* attribute) {
    char* value = nullptr;
    // The "s" format hands over a newly allocated string, hence the copy and g_free below. An
    // attribute of another type counts as missing too.
    if (!g_menu_model_get_item_attribute(model, index, attribute, "s", &value)) return {};
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

// Searches depth first and stops at the first label it changes. False from a nested menu can mean
// "not found" or "already reads so"; either way the caller goes on with the next items.
bool relabel(GMenu* menu, const std::string& action, const std::string& label) {
    GMenuModel* model = G_MENU_MODEL(menu);
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        if (itemString(model, i, G_MENU_ATTRIBUTE_ACTION) == action) {
            if (itemString(model, i, G_MENU_ATTRIBUTE_LABEL) == label) return false;
            // An item inside a GMenu cannot be edited, so a copy with all its attributes and links
            // takes over the same index.
            GMenuItem* copy = g_menu_item_new_from_model(model, i);
            g_menu_item_set_label(copy, label.c_str());
            g_menu_remove(menu, i);
            g_menu_insert_item(menu, i, copy);
            g_object_unref(copy);
            return true;
        }
        for (const char* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
            GMenuModel* inner = g_menu_model_get_item_link(model, i, link);
            if (!inner) continue;
            // The models are built here, of GMenus only.
            const bool done = G_IS_MENU(inner) && relabel(G_MENU(inner), action, label);
            // The link came with its own reference, which must go before the early return.
            g_object_unref(inner);
            if (done) return true;
        }
    }
    return false;
}

// Collects items into a section and appends it at a separator or at the end, if it has any. A, B,
// separator, separator, C gives two sections, [A, B] and [C].
void fill(const Glib::RefPtr<Gio::Menu>& menu, const TableMenu& table, const std::map<std::string, MenuTitle>& titles,
          const std::set<std::string>& mixed) {
    auto section = Gio::Menu::create();
    for (const auto& item : table.entries()) {
        const MenuEntry& e = item->entry();
        switch (e.kind) {
            case MenuEntry::Kind::Separator:
                if (section->get_n_items() > 0) menu->append_section(section);
                // The menu shares the appended section, so further items need a new one or they
                // would land above the separator.
                section = Gio::Menu::create();
                break;
            case MenuEntry::Kind::Command: {
                const std::string name = menuActionName(e);
                // `titles` and `mixed` use the bare action name, whereas relabelMenuItem() expects
                // the "win." prefix.
                auto replaced = titles.find(name);
                const std::string label = replaced != titles.end() ? localizedMenuTitle(replaced->second) : item->title();
                auto entry = Gio::MenuItem::create(label, "win." + name);
                // The pointer is read directly: an entry without a shortcut needs an empty string,
                // not null.
                if (*e.accel) entry->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(e.accel));
                if (mixed.count(name))
                    entry->set_attribute_value(
                        "custom", Glib::Variant<Glib::ustring>::create(MixedCheckMenuItem::customId(name)));
                section->append_item(entry);
                break;
            }
            case MenuEntry::Kind::Submenu: {
                auto sub = Gio::Menu::create();
                // Not null here, since the item's constructor makes a submenu for this kind.
                fill(sub, *item->tableSubmenu(), titles, mixed);
                section->append_submenu(item->title(), sub);
                break;
            }
        }
    }
    if (section->get_n_items() > 0) menu->append_section(section);
}

}  // namespace

bool relabelMenuItem(const Glib::RefPtr<Gio::Menu>& menu, const std::string& action, const std::string& label) {
    return menu && relabel(menu->gobj(), action, label);
}

// Keeps a reference to the entry, so the table must outlive the item. The submenu takes its
// callback from _changed because `changed` has already been moved from.
TableMenuItem::TableMenuItem(const MenuEntry& entry, std::function<void()> changed)
    : _entry(entry), _title(entry.titleKey), _changed(std::move(changed)) {
    if (entry.kind == MenuEntry::Kind::Submenu)
        _submenu = std::make_unique<TableMenu>(entry.titleKey, entry.submenu, _changed);
}

// Defined here because deleting _submenu needs the complete TableMenu, which the header declares
// only after this class.
TableMenuItem::~TableMenuItem() = default;

void TableMenuItem::setTitle(const std::string& title) {
    // An unchanged title makes no call, which spares a needless rebuild.
    if (title == _title) return;
    _title = title;
    if (_changed) _changed();
}

LocalizedMenu* TableMenuItem::submenu() const { return _submenu.get(); }

TableMenu::TableMenu(std::string title, std::span<const MenuEntry> entries, std::function<void()> changed)
    : _title(std::move(title)), _changed(std::move(changed)) {
    for (const MenuEntry& e : entries) _items.push_back(std::make_unique<TableMenuItem>(e, _changed));
}

void TableMenu::setTitle(const std::string& title) {
    if (title == _title) return;
    _title = title;
    if (_changed) _changed();
}

// Separators are left out, so positions here do not match those in entries(). The pointers stay
// owned by the menu.
std::vector<LocalizedMenuItem*> TableMenu::items() const {
    std::vector<LocalizedMenuItem*> out;
    for (const auto& item : _items)
        if (item->entry().kind != MenuEntry::Kind::Separator) out.push_back(item.get());
    return out;
}

void TableMenu::awakeAll() {
    awakeFromNib();
    for (LocalizedMenuItem* item : items()) {
        item->awakeFromNib();
        // The cast holds because items() takes its pointers from _items alone.
        if (auto* sub = static_cast<TableMenuItem*>(item)->tableSubmenu()) sub->awakeAll();
    }
}

LocalizedMenuBar::LocalizedMenuBar(std::function<void()> changed) {
    for (const MenuDefinition& m : windowMenuBar()) {
        _menus.push_back(std::make_unique<TableMenu>(m.titleKey, m.entries, changed));
        // Must come before refreshLanguage() below, while the titles are still the tables' keys.
        _menus.back()->awakeAll();
    }
    _context = std::make_unique<TableMenu>("Contextual Menu", canvasContextMenu(), changed);
    _context->awakeAll();
    // Loaded in another language than English, the menus take its titles now.
    if (!Language::isEnglish()) {
        // A title changed here calls `changed` before the constructor has returned, so the
        // callback cannot count on a finished object.
        for (const auto& m : _menus) m->refreshLanguage();
        _context->refreshLanguage();
    }
}

// Builds a new model on each call; a label set by relabelMenuItem() on an earlier one is lost
// unless `titles` carries it.
Glib::RefPtr<Gio::Menu> LocalizedMenuBar::menuBar(const std::map<std::string, MenuTitle>& titles,
                                                  const std::set<std::string>& mixed) const {
    auto bar = Gio::Menu::create();
    for (const auto& m : _menus) {
        auto menu = Gio::Menu::create();
        fill(menu, *m, titles, mixed);
        bar->append_submenu(m->title(), menu);
    }
    return bar;
}

Glib::RefPtr<Gio::Menu> LocalizedMenuBar::contextMenu(const std::map<std::string, MenuTitle>& titles,
                                                      const std::set<std::string>& mixed) const {
    auto menu = Gio::Menu::create();
    // The sections go straight into the top level, so the title of _context does not appear in the
    // model.
    fill(menu, *_context, titles, mixed);
    return menu;
}
