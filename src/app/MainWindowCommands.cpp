// The window's commands: one Gio action per menu command (and per tag where
// items of one command are enabled or checked apart), the menus and the
// context menu built from the menu tables, the shortcuts, and the validation
// that enables, checks and re-titles every command from the canvas's rules
// once per event or command. Also the About box, the preferences and help.
//
// Shortcuts are fired by a controller of the window in the bubble phase,
// after the focused widget had its turn: a text field or the text editor of
// a text box keeps Ctrl+X, C, V, A, Z, Delete, BackSpace and the arrows. The
// menus show them through the items' "accel" attribute.

#include "app/AboutWindow.h"
#include "app/LocalizedMenus.h"
#include "app/MainWindow.h"
#include "app/MixedCheckMenuItem.h"
#include "app/TextOverlay.h"
#include "app/Version.h"
#include "app/WidgetTree.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"
#include "platform/Log.h"

#include <map>

namespace {

// Commands of the toolbar that follow the toolbar's own rules, with the item
// whose rule they take.
struct ToolbarCommand {
    const char* command;
    const char* identifier;
    bool takesTag;
};
constexpr ToolbarCommand kToolbarCommands[] = {
    {"saveDocument", kSaveDocumentItem, false},
    {"print", kPrintDocumentItem, false},
    {"showHideGraphicOpt", kInspectorItem, false},
    {"showHideBarcodeInfo", kBarcodeInfoItem, false},
    {"matrixZoomItem", kZoomToolItem, true},
};

// How long the About box waits for input before it checks again.
constexpr unsigned kAboutTickMilliseconds = 1000;

// "Undo" or "Redo" with the step's name ("Undo %@"), plain for a nameless step.
MenuTitle undoTitle(const std::string& command, const std::string& stepName) {
    return stepName.empty() ? MenuTitle{command, {}} : MenuTitle{command + " %@", stepName};
}

}  // namespace

// Every event of the window passes here first: a press notes where it was,
// and each event but pointer motion schedules a validation pass.
static gboolean windowEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    const GdkEventType type = gdk_event_get_event_type(event);
    if (type == GDK_BUTTON_PRESS) {
        // Surface coordinates, less the window's own offset in its surface.
        double x = 0, y = 0, sx = 0, sy = 0;
        gdk_event_get_position(event, &x, &y);
        window->get_surface_transform(sx, sy);
        window->notePress({x - sx, y - sy});
    }
    if (type != GDK_MOTION_NOTIFY && type != GDK_ENTER_NOTIFY && type != GDK_LEAVE_NOTIFY) window->scheduleValidation();
    return FALSE;
}

// --- actions ---------------------------------------------------------------------------------

void MainWindow::buildActions() {
    for (const MenuEntry& entry : allMenuCommands()) {
        const std::string name = menuActionName(entry);
        if (_actions.count(name)) continue;
        const MenuItemState state = _view->menuItemState({entry.action, entry.tag});
        Glib::RefPtr<Gio::SimpleAction> action =
            state.state ? Gio::SimpleAction::create_bool(name, *state.state == 1) : Gio::SimpleAction::create(name);
        const std::string command = entry.action;
        const int tag = entry.tag;
        // Checked items run their command; the check follows the canvas.
        action->signal_activate().connect([this, command, tag](const Glib::VariantBase&) { perform(command, tag); });
        add_action(action);
        _actions[name] = action;
        _entries.emplace(name, entry);
    }
    for (const ToolbarCommand& t : kToolbarCommands) {
        const std::string name = "toolbar-" + std::string(t.command);
        auto action = t.takesTag ? Gio::SimpleAction::create(name, Glib::VARIANT_TYPE_INT32)
                                 : Gio::SimpleAction::create(name);
        const std::string command = t.command;
        action->signal_activate().connect([this, command](const Glib::VariantBase& parameter) {
            int tag = 0;
            if (parameter.gobj() && parameter.is_of_type(Glib::VARIANT_TYPE_INT32))
                tag = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(parameter).get();
            perform(command, tag);
        });
        add_action(action);
        _toolbarActions[t.command] = action;
    }
}

Glib::RefPtr<Gio::SimpleAction> MainWindow::commandAction(const std::string& name) const {
    auto it = _actions.find(name);
    return it != _actions.end() ? it->second : Glib::RefPtr<Gio::SimpleAction>();
}

void MainWindow::buildMenus() {
    _menus = std::make_unique<LocalizedMenuBar>([this] {
        // A title changed (a new language): the models are built again.
        later([this] { rebuildMenuModels(); });
    });
    // Made with a model: the constructor without one trips an assertion.
    _menuBar = Gtk::make_managed<Gtk::PopoverMenuBar>(Gio::Menu::create());
    _content.prepend(*_menuBar);
    // The models are built by the first validation, once the canvas has given
    // the titles that change with its state: the menus' widgets are made once.
}

void MainWindow::rebuildMenuModels() {
    _menuBarModel = _menus->menuBar(_titleKeys, _mixedItems);
    _contextMenu = _menus->contextMenu(_titleKeys, _mixedItems);
    _canvas->setContextMenuModel(_contextMenu, [this](Gtk::PopoverMenu& menu) {
        for (const std::string& name : _mixedItems) menu.add_child(mixedMenuItem(name), MixedCheckMenuItem::customId(name));
    });
    if (hasDrawnFirstFrame()) {
        setMenuBarItems();
        return;
    }
    // The first frame shows only the menus' titles: the bar gets them over
    // empty menus, and the items (a popover of widgets for every menu) follow
    // once the window is in sight.
    auto titles = Gio::Menu::create();
    for (int i = 0; i < _menuBarModel->get_n_items(); ++i) {
        const auto label = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(
            _menuBarModel->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING));
        titles->append_submenu(label.gobj() ? label.get() : Glib::ustring(), Gio::Menu::create());
    }
    setMenuBarModel(titles);
    if (_menuItemsWaiting) return;
    _menuItemsWaiting = true;
    afterFirstFrame([this] {
        _menuItemsWaiting = false;
        setMenuBarItems();
    });
}

void MainWindow::setMenuBarItems() {
    setMenuBarModel(_menuBarModel);
    for (const std::string& name : _mixedItems) _menuBar->add_child(mixedMenuItem(name), MixedCheckMenuItem::customId(name));
}

void MainWindow::setMenuBarModel(const Glib::RefPtr<Gio::MenuModel>& model) {
    // New menus get a new bar: GTK 4.8's bar, given another model, goes on
    // holding the title under the pointer, which its old items took with
    // them, and logs criticals at the next press.
    auto* bar = Gtk::make_managed<Gtk::PopoverMenuBar>(model);
    // A menu of the old bar still open (F10 pressed while the window was
    // appearing) closes first: taken away open, its popup leaves the
    // window's frame clock stopped and no event reaches the window again.
    std::vector<GtkWidget*> open;
    collectShownPopovers(GTK_WIDGET(_menuBar->gobj()), open);
    for (auto it = open.rbegin(); it != open.rend(); ++it) gtk_popover_popdown(GTK_POPOVER(*it));
    keyboardOutOfMenuBar();
    watchMenusClosing(*bar);
    _content.insert_child_after(*bar, *_menuBar);
    _content.remove(*_menuBar);
    _menuBar = bar;
}

void MainWindow::keyboardOutOfMenuBar() {
    if (Gtk::Widget* focus = get_focus(); focus && focus->is_ancestor(*_menuBar)) _canvas->focusCanvas();
}

namespace {

// Whether the widget is part of a menu: the menu bar or a popover.
bool inMenu(GtkWidget* widget) {
    return gtk_widget_get_ancestor(widget, GTK_TYPE_POPOVER_MENU_BAR) || gtk_widget_get_ancestor(widget, GTK_TYPE_POPOVER);
}

}  // namespace

void MainWindow::watchMenusClosing(Gtk::Widget& root) {
    std::vector<GtkWidget*> popovers;
    collectPopovers(GTK_WIDGET(root.gobj()), popovers);
    for (GtkWidget* popover : popovers)
        Glib::wrap(GTK_POPOVER(popover))->signal_closed().connect([this] { later([this] { keyboardBackFromMenu(); }); });
}

void MainWindow::noteKeyboardOwner(GtkWidget* widget) {
    if (widget == _keyboardOwner || (widget && inMenu(widget))) return;
    auto** slot = reinterpret_cast<gpointer*>(&_keyboardOwner);
    if (_keyboardOwner) g_object_remove_weak_pointer(G_OBJECT(_keyboardOwner), slot);
    _keyboardOwner = widget;
    if (_keyboardOwner) g_object_add_weak_pointer(G_OBJECT(_keyboardOwner), slot);
}

void MainWindow::keyboardBackFromMenu() {
    // Another menu took over (the next title of the bar), or the keyboard
    // already went somewhere else (a command's dialog, the canvas).
    if (!openMenus().empty() || !get_visible()) return;
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gobj())); focus && !inMenu(focus)) return;
    GtkWidget* owner = _keyboardOwner;
    if (owner && gtk_widget_get_mapped(owner) && gtk_widget_is_sensitive(owner) && gtk_widget_get_focusable(owner) &&
        gtk_widget_get_root(owner) == GTK_ROOT(gobj()) && gtk_widget_grab_focus(owner))
        return;
    _canvas->focusCanvas();
}

Gtk::Widget& MainWindow::mixedMenuItem(const std::string& name) {
    const MenuEntry& entry = _entries.at(name);
    return *Gtk::make_managed<MixedCheckMenuItem>(localizedText(entry.titleKey), "win." + name, entry.accel);
}

void MainWindow::installShortcuts() {
    auto controller = Gtk::ShortcutController::create();
    controller->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    for (const MenuEntry& entry : allMenuCommands()) {
        if (!*entry.accel) continue;
        auto trigger = Gtk::ShortcutTrigger::parse_string(entry.accel);
        if (!trigger) {
            logMessage("Shortcut %s of %s is not understood", entry.accel, entry.action);
            continue;
        }
        controller->add_shortcut(Gtk::Shortcut::create(trigger, Gtk::NamedAction::create("win." + menuActionName(entry))));
    }
    add_controller(controller);

    // Every event the window handles ends in one validation pass (pointer
    // motion aside: it changes nothing a command depends on).
    // gtkmm has no wrapper for the legacy controller.
    GtkEventController* events = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(events, GTK_PHASE_CAPTURE);
    g_signal_connect(events, "event", G_CALLBACK(windowEvent), this);
    gtk_widget_add_controller(GTK_WIDGET(gobj()), events);
}

// --- validation --------------------------------------------------------------------------------

void MainWindow::scheduleValidation() {
    if (_validation.connected()) return;
    _validation = Glib::signal_idle().connect(
        [this] {
            validateCommands();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void MainWindow::validateCommands() {
    _validation.disconnect();
    bool retitled = false, undoRetitled = false;
    std::set<std::string> mixed;
    for (const auto& [name, action] : _actions) {
        const MenuEntry& entry = _entries.at(name);
        const MenuItemState state = _view->menuItemState({entry.action, entry.tag});
        if (action->get_enabled() != state.enabled) action->set_enabled(state.enabled);
        if (state.state) {
            // A mixed state is unchecked for the action, so choosing the item
            // turns it on; the menus show the mixed mark in its place.
            const bool on = *state.state == 1;
            if (*state.state == -1) mixed.insert(name);
            bool current = false;
            action->get_state(current);
            if (current != on) action->change_state(on);
        }
        // Undo and Redo name the step they take back or do again; a step
        // without a name leaves the plain command. Their items change in
        // place (showUndoTitles): they change after nearly every edit.
        if (entry.action == std::string_view("undo") || entry.action == std::string_view("redo")) {
            const bool undo = entry.action == std::string_view("undo");
            const UndoManager& steps = *_view->undoManager();
            const MenuTitle title =
                undoTitle(undo ? "Undo" : "Redo", undo ? steps.undoActionName() : steps.redoActionName());
            if (_titleKeys[name] != title) {
                _titleKeys[name] = title;
                undoRetitled = true;
            }
            continue;
        }
        std::optional<MenuTitle> wanted;
        if (state.titleKey) wanted = MenuTitle{*state.titleKey, {}};
        if (wanted) {
            MenuTitle& title = _titleKeys[name];
            if (title != *wanted) {
                title = *wanted;
                retitled = true;
            }
        }
    }
    for (const ToolbarCommand& t : kToolbarCommands) {
        const bool enabled = _view->validateToolbarItem(t.identifier);
        auto& action = _toolbarActions.at(t.command);
        if (action->get_enabled() != enabled) action->set_enabled(enabled);
    }
    if (mixed != _mixedItems) {
        _mixedItems = std::move(mixed);
        retitled = true;
    }
    // Items whose title or mixed state changes are replaced in the models.
    if (retitled || !_menuBarModel)
        rebuildMenuModels();
    else if (undoRetitled)
        showUndoTitles();
}

std::vector<GtkWidget*> MainWindow::openMenus() const {
    std::vector<GtkWidget*> open;
    collectShownPopovers(GTK_WIDGET(_menuBar->gobj()), open);
    collectShownPopovers(GTK_WIDGET(_canvas->contextMenu().gobj()), open);
    if (Gtk::PopoverMenu* popup = openPopupMenu()) collectShownPopovers(GTK_WIDGET(popup->gobj()), open);
    return open;
}

void MainWindow::showUndoTitles() {
    for (sigc::connection& c : _undoTitlesWaiting) c.disconnect();
    _undoTitlesWaiting.clear();
    // An open menu keeps its items as they are (replacing the widgets of a
    // menu in use upsets GTK's focus and pointer tracking): the titles
    // change once it closes.
    if (const std::vector<GtkWidget*> open = openMenus(); !open.empty()) {
        for (GtkWidget* w : open)
            _undoTitlesWaiting.push_back(Glib::wrap(GTK_POPOVER(w))->signal_closed().connect([this] {
                later([this] { showUndoTitles(); });
            }));
        return;
    }
    for (const char* name : {"undo", "redo"}) {
        auto it = _titleKeys.find(name);
        if (it == _titleKeys.end()) continue;
        const std::string label = localizedMenuTitle(it->second), action = std::string("win.") + name;
        relabelMenuItem(_menuBarModel, action, label);
        relabelMenuItem(_contextMenu, action, label);
    }
}

// --- commands ----------------------------------------------------------------------------------

void MainWindow::perform(const std::string& action, int tag) {
    RectsView& v = *_view;
    // Commands the canvas does not enable now are not run (a shortcut may
    // reach an action between two validation passes).
    if (auto it = _entries.find(action + (tag ? "-" + std::to_string(tag) : std::string())); it != _entries.end()) {
        if (!v.menuItemState({action, tag}).enabled) return;
    }
    using Command = std::function<void(RectsView&, int)>;
    static const std::map<std::string, Command> kCommands = {
        {"newDocument", [](RectsView& r, int) { r.newDocument(); }},
        {"openDocument", [](RectsView& r, int) { r.openDocument(); }},
        {"saveDocument", [](RectsView& r, int) { r.saveDocument(); }},
        {"saveDocumentAs", [](RectsView& r, int) { r.saveDocumentAs(); }},
        {"exportLabel", [](RectsView& r, int) { r.exportLabel(); }},
        {"exportObject", [](RectsView& r, int) { r.exportObject(); }},
        {"exportSeqBarcode", [](RectsView& r, int) { r.exportSeqBarcode(); }},
        {"runPageLayout", [](RectsView& r, int) { r.runPageLayout(); }},
        {"print", [](RectsView& r, int) { r.print(); }},
        {"undo", [](RectsView& r, int) { r.undo(); }},
        {"redo", [](RectsView& r, int) { r.redo(); }},
        {"cut", [](RectsView& r, int) { r.cut(); }},
        {"copy", [](RectsView& r, int) { r.copy(); }},
        {"paste", [](RectsView& r, int) { r.paste(); }},
        {"duplicate", [](RectsView& r, int) { r.duplicate(); }},
        {"delete_", [](RectsView& r, int) { r.delete_(); }},
        {"selectAll", [](RectsView& r, int) { r.selectAll(); }},
        {"rotate", [](RectsView& r, int) { r.rotate(); }},
        {"toggleQRCodeImage", [](RectsView& r, int) { r.toggleQRCodeImage(); }},
        {"alignLeft", [](RectsView& r, int) { r.alignLeft(); }},
        {"alignCenter", [](RectsView& r, int) { r.alignCenter(); }},
        {"alignRight", [](RectsView& r, int) { r.alignRight(); }},
        {"alignJustified", [](RectsView& r, int) { r.alignJustified(); }},
        {"bringToFront", [](RectsView& r, int) { r.bringToFront(); }},
        {"sendToBack", [](RectsView& r, int) { r.sendToBack(); }},
        {"group", [](RectsView& r, int) { r.group(); }},
        {"ungroup", [](RectsView& r, int) { r.ungroup(); }},
        {"lock", [](RectsView& r, int) { r.lock(r.isSelectedLocked() == 1); }},
        {"setObjectAlign", [](RectsView& r, int t) { r.setObjectAlign(t); }},
        {"setObjectSize", [](RectsView& r, int t) { r.setObjectSize(t); }},
        {"setObjectFitImage", [](RectsView& r, int) { r.setObjectFitImage(); }},
        {"openImage", [](RectsView& r, int) { r.openImage(); }},
        {"showTextFont", [](RectsView& r, int) { r.showTextFont(); }},
        {"addFontTrait", [](RectsView& r, int t) { r.addFontTrait(t); }},
        {"modifyFont", [](RectsView& r, int t) { r.modifyFont(t); }},
        {"showColorPanel", [](RectsView& r, int) { r.showColorPanel(); }},
        {"zoomIn", [](RectsView& r, int) { r.zoomIn(); }},
        {"zoomOut", [](RectsView& r, int) { r.zoomOut(); }},
        {"adjustZoom", [](RectsView& r, int) { r.adjustZoom(); }},
        {"matrixZoomItem", [](RectsView& r, int t) { t == 0 ? r.zoomIn() : t == 1 ? r.zoomOut() : void(); }},
        {"showHideRuler", [](RectsView& r, int) { r.showHideRuler(); }},
        {"snapToGuides", [](RectsView& r, int) { r.snapToGuides(); }},
        {"showHideGraphicOpt", [](RectsView& r, int) { r.showHideGraphicOpt(); }},
        {"showHideGraphicOptDrawer", [](RectsView& r, int) { r.showHideGraphicOptDrawer(); }},
        {"showHideBarcodeOptDrawer", [](RectsView& r, int) { r.showHideBarcodeOptDrawer(); }},
        {"showHideBarcodeInfo", [](RectsView& r, int) { r.showHideBarcodeInfo(); }},
        {"openProperties", [](RectsView& r, int t) { r.openProperties(t); }},
        {"changeMesurement", [](RectsView& r, int) { r.changeMesurement(); }},
    };
    if (auto it = kCommands.find(action); it != kCommands.end()) {
        it->second(v, tag);
    } else if (action == "runAbout") {
        runAbout();
    } else if (action == "preferences") {
        runPreferences();
    } else if (action == "displayHelp") {
        displayHelp();
    } else if (action == "visitSite") {
        openUri(RectsView::siteAddress());
    } else if (action == "visitSiteSupport") {
        openUri(RectsView::supportAddress(STRIPWISE_VERSION));
    } else if (action == "performClose") {
        close();
    } else if (action == "terminate") {
        if (_quit) _quit();
    } else {
        logMessage("The command %s is not available yet", action.c_str());
    }
    // A command may have changed the text under editing (alignment, fonts).
    _canvas->textOverlay().reload();
    // A command chosen in the menu bar leaves the keyboard with the canvas,
    // so that the arrows go on moving the selection.
    keyboardOutOfMenuBar();
    scheduleValidation();
}

// --- web pages, help, preferences ----------------------------------------------------------------

void MainWindow::openUri(const std::string& uri) {
    if (_openUri) {
        _openUri(uri);
        return;
    }
    try {
        Gio::AppInfo::launch_default_for_uri(uri);
    } catch (const Glib::Error& e) {
        logMessage("Cannot open %s: %s", uri.c_str(), e.what());
        _canvas->beep();
    }
}

void MainWindow::displayHelp() {
    std::optional<std::filesystem::path> page = Bundle::main().pathForResource("main", "htm", "help");
    if (!page) {
        logMessage("The help page is missing from the resources");
        _canvas->beep();
        return;
    }
    openUri(Glib::filename_to_uri(page->string()));
}

void MainWindow::runPreferences() {
    if (!_preferences) return;
    _preferences([this] {
        _view->didEndPreferences();
        scheduleValidation();
    });
}

// --- the About box -------------------------------------------------------------------------------

void MainWindow::setAboutPanel(std::unique_ptr<AboutPanel> panel) {
    // One About box at a time: a new one replaces the one there was.
    if (_aboutSession && _aboutSession->isOpen()) endAbout();
    _aboutPanel = std::move(panel);
}

AboutPanel& MainWindow::aboutPanel() {
    if (!_aboutPanel)
        _aboutPanel = std::make_unique<AboutWindow>(*this, [this](const std::string& uri) { openUri(uri); });
    return *_aboutPanel;
}

void MainWindow::runAbout() {
    if (_aboutSession && _aboutSession->isOpen()) return;
    _aboutSession = std::make_unique<AboutSession>(aboutPanel(), [] { return g_get_monotonic_time() / 1e6; });
    Gtk::Window& box = aboutPanel().window();

    auto restartTimer = [this] {
        _aboutTimer.disconnect();
        _aboutTimer = Glib::signal_timeout().connect(
            [this] {
                if (!_aboutSession) return false;
                _aboutSession->quietSecond();
                if (!_aboutSession->isOpen()) {
                    endAbout();
                    return false;
                }
                return true;
            },
            kAboutTickMilliseconds);
    };
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_pressed().connect([this, restartTimer](int, double x, double y) {
        if (!_aboutSession) return;
        _aboutSession->press({x, y});
        if (!_aboutSession->isOpen()) return endAbout();
        restartTimer();
    });
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint, guint, Gdk::ModifierType) {
            if (_aboutSession) _aboutSession->key();
            endAbout();
            return true;
        },
        false);
    box.add_controller(click);
    box.add_controller(keys);
    _aboutControllers = {click, keys};
    _aboutSession->begin();
    restartTimer();
}

void MainWindow::endAbout() {
    _aboutTimer.disconnect();
    if (_aboutPanel) {
        for (auto& c : _aboutControllers) _aboutPanel->window().remove_controller(c);
    }
    _aboutControllers.clear();
    if (_aboutSession && _aboutSession->isOpen()) _aboutSession->key();
    // Deleted after the event that ended it.
    later([this] {
        if (_aboutSession && !_aboutSession->isOpen()) _aboutSession.reset();
    });
}
