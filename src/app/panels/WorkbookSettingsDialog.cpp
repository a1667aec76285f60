/*
 * Builds the dialog's controls once and from then on copies the model's state into them. The
 * constructor lays out the grid, connects the handlers and ends with a first reload, which takes
 * path, lists, selections, message and values from NumberingInfo. In the other direction the
 * handlers pass clicks and choices to the model and change no control themselves. While reload
 * runs, _showing is above zero, so the selections it sets are not sent back as the person's
 * choices.
 */
#include "app/panels/WorkbookSettingsDialog.h"

#include "app/panels/PaneWidgets.h"

#include "localisation/Language.h"

// Taking row 0 until there is none empties the list, since the rows behind it move up.
void fillListBox(Gtk::ListBox& list, const std::vector<std::string>& rows) {
    while (Gtk::ListBoxRow* row = list.get_row_at_index(0)) list.remove(*row);
    for (const std::string& text : rows) {
        auto* label = Gtk::make_managed<Gtk::Label>(text);
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->set_margin_start(4);
        label->set_margin_end(4);
        // append puts a row around the label by itself, and the loop above removes that row on the
        // next fill.
        list.append(*label);
    }
}

namespace {

// Replaces the items only when they differ: a drop-down whose list is in use
// must not have its items remade under it.
void setItems(const Glib::RefPtr<Gtk::StringList>& list, const std::vector<std::string>& titles) {
    // The sizes are compared first, so get_string is not asked for a position past the end.
    bool same = list->get_n_items() == titles.size();
    for (guint i = 0; same && i < titles.size(); ++i) same = list->get_string(i).raw() == titles[i];
    if (same) return;
    std::vector<Glib::ustring> items(titles.begin(), titles.end());
    // One splice swaps the whole content in a single change of the list.
    list->splice(0, list->get_n_items(), items);
}

}  // namespace

WorkbookSettingsDialog::WorkbookSettingsDialog(Gtk::Window& parent, NumberingInfo& model) : _model(model) {
    set_title(localizedText("Workbook Settings"));
    set_transient_for(parent);
    set_modal(true);
    set_default_size(420, 420);
    set_hide_on_close(true);

    _grid.set_row_spacing(8);
    _grid.set_column_spacing(8);
    _grid.set_margin(14);
    int row = 0;
    auto caption = [&](const char* key) {
        auto* label = Gtk::make_managed<Gtk::Label>(localizedText(key));
        label->set_xalign(0);
        return label;
    };
    _path.set_editable(false);
    _path.set_hexpand(true);
    _choose.set_label(localizedText("Choose…"));
    _grid.attach(*caption("Workbook:"), 0, row);
    _grid.attach(_path, 1, row);
    // The row number moves on with the last widget of a row, so one attached before it shares the
    // row.
    _grid.attach(_choose, 2, row++);

    _sheetItems = Gtk::StringList::create({});
    _columnItems = Gtk::StringList::create({});
    _sheets.set_model(_sheetItems);
    _columns.set_model(_columnItems);
    useOwnWords(_sheets);
    useOwnWords(_columns);
    _grid.attach(*caption("Sheet:"), 0, row);
    _grid.attach(_sheets, 1, row++, 2, 1);
    _grid.attach(*caption("Column:"), 0, row);
    _grid.attach(_columns, 1, row++, 2, 1);

    _message.set_xalign(0);
    _message.set_wrap(true);
    _message.set_max_width_chars(50);
    _message.add_css_class("error");
    _grid.attach(_message, 0, row++, 3, 1);

    _values.set_selection_mode(Gtk::SelectionMode::NONE);
    _values.add_css_class("rich-list");
    _scroller.set_child(_values);
    _scroller.set_vexpand(true);
    _scroller.set_has_frame(true);
    _scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    _grid.attach(_scroller, 0, row++, 3, 1);

    _cancel.set_label(localizedText("Cancel"));
    _ok.set_label(localizedText("OK"));
    _ok.add_css_class("suggested-action");
    _buttons.set_halign(Gtk::Align::END);
    _buttons.append(_cancel);
    _buttons.append(_ok);
    _grid.attach(_buttons, 0, row++, 3, 1);
    set_child(_grid);
    set_default_widget(_ok);

    _choose.signal_clicked().connect([this] { _model.selectExcelFile(); });
    // The choice reaches the model once the drop-down has finished with its list.
    _sheets.property_selected().signal_changed().connect([this] {
        if (_showing > 0 || _sheets.get_selected() == GTK_INVALID_LIST_POSITION) return;
        // Read now, because a reload before the idle callback may change the selection.
        const guint selected = _sheets.get_selected();
        Glib::signal_idle().connect_once([this, selected, alive = std::weak_ptr<bool>(_alive)] {
            // The test of alive comes first because _model is reached through this. The dialog may
            // also have been closed between the choice and the callback, which then sends nothing.
            if (!alive.expired() && _model.workbookSettingsOpen()) _model.selectSheet(selected);
        });
    });
    _columns.property_selected().signal_changed().connect([this] {
        if (_showing > 0 || _columns.get_selected() == GTK_INVALID_LIST_POSITION) return;
        const guint selected = _columns.get_selected();
        Glib::signal_idle().connect_once([this, selected, alive = std::weak_ptr<bool>(_alive)] {
            if (!alive.expired() && _model.workbookSettingsOpen()) _model.selectCell(selected);
        });
    });
    _ok.signal_clicked().connect([this] { _model.buttonPressed(1); });
    _cancel.signal_clicked().connect([this] { _model.buttonPressed(0); });
    // Connected to run before GTK's default handler. Returning true stops that one, so closing the
    // window goes to the model as Cancel does and GTK does not hide it by itself.
    signal_close_request().connect(
        [this] {
            _model.buttonPressed(0);
            return true;
        },
        false);
    reload();
}

WorkbookSettingsDialog::~WorkbookSettingsDialog() = default;

void WorkbookSettingsDialog::reload() {
    // Raised until the last line: an early return in between would leave the drop-downs' choices
    // ignored from then on.
    ++_showing;
    const WorkbookPicker& picker = _model.picker();
    if (_path.get_text().raw() != _model.workbookPath()) _path.set_text(_model.workbookPath());
    std::vector<std::string> sheets;
    for (const WorkbookPicker::SheetItem& item : picker.sheetItems()) sheets.push_back(item.title);
    // The items go in before the selection, as a position has a meaning only in the new list and
    // replacing the items can move the selection.
    setItems(_sheetItems, sheets);
    const guint sheet = picker.selectedSheet() ? static_cast<guint>(*picker.selectedSheet()) : GTK_INVALID_LIST_POSITION;
    if (_sheets.get_selected() != sheet) _sheets.set_selected(picker.selectedSheet() ? static_cast<guint>(*picker.selectedSheet())
                                                : GTK_INVALID_LIST_POSITION);
    setItems(_columnItems, picker.columnItems());
    const guint column = picker.selectedColumn() ? static_cast<guint>(*picker.selectedColumn()) : GTK_INVALID_LIST_POSITION;
    if (_columns.get_selected() != column) _columns.set_selected(picker.selectedColumn() ? static_cast<guint>(*picker.selectedColumn())
                                                  : GTK_INVALID_LIST_POSITION);
    _sheets.set_sensitive(!sheets.empty());
    _columns.set_sensitive(!picker.columnItems().empty());
    const std::string message = _model.workbookMessage();
    _message.set_text(message);
    _message.set_visible(!message.empty());
    fillListBox(_values, picker.values());
    _ok.set_sensitive(_model.canConfirmWorkbook());
    --_showing;
}
