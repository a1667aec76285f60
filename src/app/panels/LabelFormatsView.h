#pragma once
// The label-format pane of the window: a search field over two tabs,
// "Standard" (the stock formats as an outline of categories and their formats,
// or flat, with the button that switches the view) and "Custom" (the user's
// formats with the buttons New, Delete and Edit), and the line describing the
// current format below them. The sheet preview sits under the pane.
//
// It owns the lists' controller (LabelFormatLists) and is its port: it shows
// the rows the controller asks for and hands every choice of the user to the
// canvas, which decides. Selections the controller makes are carried out with
// the selection signals held back, so they never count as the user's choice.
//
// The stock outline is a list view over a tree list model: its positions are
// the rows as shown, a category's formats following it while it is expanded.

#include "labelstock/LabelFormatListsPort.h"
#include "app/panels/WrappingLabel.h"
#include "localisation/LocalizedControl.h"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

class CustomLabelEditor;
class DataSource;
class LabelFormatLists;
class RectsView;
class Settings;

class LabelFormatsView : public Gtk::Box, public LabelFormatListsPort {
public:
    // `window` is the document window the editor opens over; `commandsChanged`
    // runs after each choice (the menus are validated again).
    LabelFormatsView(Gtk::Window& window, RectsView& view, std::function<void()> commandsChanged);
    ~LabelFormatsView() override;

    LabelFormatLists& lists() { return *_lists; }
    // The line describing the current format.
    void setDescription(const std::string& text);

    // ---- the widgets, for the window's tests
    Gtk::SearchEntry& searchField() { return _search; }
    Gtk::Notebook& tabs() { return _tabs; }
    Gtk::ListView& stockList() { return *_stockList; }
    Gtk::ListView& customList() { return *_customList; }
    Gtk::Button& viewButton() { return _viewButton; }
    Gtk::Button& newButton() { return _newButton; }
    Gtk::Button& deleteButton() { return _deleteButton; }
    Gtk::Button& editButton() { return _editButton; }
    Gtk::Label& descriptionLabel() { return _description; }
    // The custom label editor while it has been opened once, else null.
    CustomLabelEditor* editor() const { return _editor.get(); }
    // The name shown in a row of the stock outline, or "".
    std::string stockRowName(std::size_t row) const;

    // ---- LabelFormatListsPort
    std::size_t outlineRowCount() const override;
    const LabelStockItem* outlineItemAtRow(std::size_t row) const override;
    bool isOutlineRowExpanded(std::size_t row) const override;
    void expandOutlineRow(std::size_t row) override;
    void collapseOutlineRow(std::size_t row) override;
    void reloadOutline() override;
    std::optional<std::size_t> selectedOutlineRow() const override;
    void selectOutlineRow(std::size_t row) override;
    void deselectOutline() override;
    void scrollOutlineRowToVisible(std::size_t row) override;
    void reloadTable(const std::vector<std::string>& names) override;
    std::optional<std::size_t> selectedTableRow() const override;
    void selectTableRow(std::size_t row) override;
    void deselectTable() override;
    void scrollTableRowToVisible(std::size_t row) override;
    FormatTab selectedTab() const override;
    void selectTab(FormatTab tab) override;
    void setViewButtonTitle(const std::string& title) override;
    void setCustomFormatButtonsEnabled(bool enabled) override;
    void clearSearchField() override;
    void runEditor(EditCustomLabel& editor, std::function<void(int code)> done) override;

private:
    // The view button re-titles itself when the language is applied again.
    class ViewButton : public Gtk::Button, public LocalizedButton {
    protected:
        std::string title() const override { return get_label(); }
        void setTitle(const std::string& title) override { set_label(title); }
    };
    // Holds the selection signals back while the controller changes the lists.
    class Quiet {
    public:
        explicit Quiet(int& depth) : _depth(depth) { ++_depth; }
        ~Quiet() { --_depth; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        int& _depth;
    };

    void buildStockList();
    void buildCustomList();
    void buildLayout();
    void fillHooks();
    // Runs the function from the main loop, unless the view is gone by then.
    void later(std::function<void()> function);
    // Scrolls a list to a row once it has been laid out.
    void scrollWhenShown(Gtk::ListView& list, std::optional<std::size_t>& pending, std::size_t row);
    void applyScroll(Gtk::ListView& list, std::optional<std::size_t>& pending);
    Glib::RefPtr<Gtk::TreeListRow> stockRow(std::size_t row) const;

    Gtk::Window& _window;
    RectsView& _view;
    std::function<void()> _commandsChanged;
    std::unique_ptr<LabelFormatLists> _lists;
    int _quiet = 0;

    Gtk::SearchEntry _search;
    Gtk::Notebook _tabs;
    Gtk::Box _standardPage{Gtk::Orientation::VERTICAL, 4};
    Gtk::Box _customPage{Gtk::Orientation::VERTICAL, 4};
    Gtk::Label _standardHeader;
    Gtk::Label _customHeader;
    Gtk::ScrolledWindow _stockScroller;
    Gtk::ScrolledWindow _customScroller;
    Gtk::ListView* _stockList = nullptr;
    Gtk::ListView* _customList = nullptr;
    ViewButton _viewButton;
    Gtk::Box _customButtons{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Button _newButton;
    Gtk::Button _deleteButton;
    Gtk::Button _editButton;
    // The pane is never narrower than 240 points; the line inside its margins
    // is a little narrower still.
    WrappingLabel _description{200};

    Glib::RefPtr<Gio::ListStore<Glib::Object>> _stockRoot;
    Glib::RefPtr<Gtk::TreeListModel> _stockTree;
    Glib::RefPtr<Gtk::SingleSelection> _stockSelection;
    Glib::RefPtr<Gtk::StringList> _customNames;
    Glib::RefPtr<Gtk::SingleSelection> _customSelection;

    std::unique_ptr<CustomLabelEditor> _editor;
    std::optional<std::size_t> _pendingStockScroll;
    std::optional<std::size_t> _pendingTableScroll;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
