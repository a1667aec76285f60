#pragma once
// The window's menus as localised controls: every menu and item of the menu
// tables (canvas/WindowMenus.h) is a LocalizedMenu or LocalizedMenuItem, so
// the language service re-titles them like every other control, and the Gio
// menu models the window shows are built from their current titles. A change
// of any title calls back so the window can rebuild its models.

#include "canvas/WindowMenus.h"
#include "localisation/LocalizedControl.h"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TableMenu;

// A title that a command's state gives its items: a key of the string tables
// and, for a key with "%@", the text put in its place (the name of an undo
// step, already in the interface's language).
struct MenuTitle {
    std::string key;
    std::string argument;
    bool operator==(const MenuTitle&) const = default;
};
// The title in the current language.
std::string localizedMenuTitle(const MenuTitle& title);

// Gives the item that runs `action` ("win.undo") the label, searching the
// menu's sections and submenus: the item is replaced by a copy that differs
// only in its label, so the menu's widgets for the other items stay. False
// when no item runs the action or it already reads so.
bool relabelMenuItem(const Glib::RefPtr<Gio::Menu>& menu, const std::string& action, const std::string& label);

class TableMenuItem : public LocalizedMenuItem {
public:
    TableMenuItem(const MenuEntry& entry, std::function<void()> changed);
    ~TableMenuItem() override;
    const MenuEntry& entry() const { return _entry; }
    std::string title() const override { return _title; }
    void setTitle(const std::string& title) override;
    LocalizedMenu* submenu() const override;
    TableMenu* tableSubmenu() const { return _submenu.get(); }

private:
    const MenuEntry& _entry;
    std::string _title;
    std::unique_ptr<TableMenu> _submenu;
    std::function<void()> _changed;
};

class TableMenu : public LocalizedMenu {
public:
    TableMenu(std::string title, std::span<const MenuEntry> entries, std::function<void()> changed);
    std::string title() const override { return _title; }
    void setTitle(const std::string& title) override;
    std::vector<LocalizedMenuItem*> items() const override;
    const std::vector<std::unique_ptr<TableMenuItem>>& entries() const { return _items; }
    // Loads the keys: each item keeps its English title.
    void awakeAll();

private:
    std::string _title;
    std::vector<std::unique_ptr<TableMenuItem>> _items;
    std::function<void()> _changed;
};

class LocalizedMenuBar {
public:
    explicit LocalizedMenuBar(std::function<void()> changed);

    // The Gio models; `titles` gives some commands, by their action name, the
    // title their state asks for (translated here). The commands in `mixed`
    // are checked items in their mixed state: each is a place for a custom
    // widget (id MixedCheckMenuItem::customId of the action name).
    Glib::RefPtr<Gio::Menu> menuBar(const std::map<std::string, MenuTitle>& titles,
                                    const std::set<std::string>& mixed = {}) const;
    Glib::RefPtr<Gio::Menu> contextMenu(const std::map<std::string, MenuTitle>& titles,
                                        const std::set<std::string>& mixed = {}) const;
    const std::vector<std::unique_ptr<TableMenu>>& menus() const { return _menus; }

private:
    std::vector<std::unique_ptr<TableMenu>> _menus;
    std::unique_ptr<TableMenu> _context;
};
