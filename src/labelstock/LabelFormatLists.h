#pragma once
// The label-format lists of the window, without the toolkit: the stock-format
// outline and the custom-format table, the search text that narrows both, the
// four custom-format commands (new, copy of a stock format, edit, delete), the
// choice of a row and its memory in the settings, and the walk that finds a
// format's row. The window's widgets sit behind a LabelFormatListsPort, the
// canvas behind a LabelFormatListsHost; the canvas's members call these.
//
// Choosing a row (the user's selection) makes its format current with a fresh
// set of label cells and remembers the choice: "LabelFormatType" (0 stock list,
// 1 custom table), "IsCategory" (the stock list's view) and "LabelName".
// Selections the lists make themselves (the walk after a document is opened,
// the start-up restore) only show a format; they never change the current one
// unless said so below.
//
// Under a search text, every step that selects a custom format selects the row
// showing it; when the text hides it, no row is selected (and the format is
// still made current where the step makes it current).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "labelstock/CustomDataSource.h"
#include "labelstock/DataSource.h"
#include "labelstock/EditCustomLabel.h"
#include "labelstock/LabelFormatListsPort.h"
#include "platform/Settings.h"

// The description line of a format: "10.16 cm x 5.08 cm, 2 across, 5 down".
std::string labelDescription(const TLabel& label, const MeasurementUnit& unit);

class LabelFormatLists {
public:
    // The name restored when the settings remember none.
    static constexpr const char* kDefaultLabelName = "3612";

    LabelFormatLists(std::unique_ptr<DataSource> stock, std::unique_ptr<CustomDataSource> custom, Settings& settings);
    LabelFormatLists(const LabelFormatLists&) = delete;
    LabelFormatLists& operator=(const LabelFormatLists&) = delete;

    // A null port or host is one that does nothing.
    void setPort(LabelFormatListsPort* port);
    void setHost(LabelFormatListsHost* host);

    DataSource& dataSource() { return *_stock; }
    CustomDataSource& customDataSource() { return *_custom; }
    const EditCustomLabel& editor() const { return _editor; }
    // True while the editor or the delete question is open: the commands wait.
    bool isBusy() const { return _busy; }

    // ---- start-up
    // Fills both lists and titles the view button.
    void loadLists();
    // Selects the remembered format ("LabelFormatType", "LabelName", else 3612)
    // in its list, found as the list shows it, and makes it current; with
    // `mayChangeView`, first switches the stock list to the flat view when that
    // was the view of the choice. A format the list does not show is not applied.
    void selectLabelFormat(bool mayChangeView);

    // ---- what the user does in the lists (the host forwards these)
    void outlineViewSelectionDidChange();
    void tableViewSelectionDidChange();
    void tabDidChange(FormatTab tab);
    // The search field's text, on every change and when editing ends.
    void setFormatFilter(const std::string& text);
    const std::string& getFormatFilter() const { return _formatFilter; }
    // The view button: by category or flat. A selected format stays selected in
    // the new view; the current format and its label cells stay as they are.
    void changeViewType();

    // Makes the format of a row current; nothing for a category or no row.
    void outlineViewSelectionChange(std::optional<std::size_t> row);
    void tableViewSelectionChange(std::optional<std::size_t> row);

    // ---- commands
    void newCustomLabel();
    // The stock list's double action: a category opens or closes, a format is
    // copied into a new custom format "<name>_custom" through the editor.
    void editStandardLabel();
    // The custom table's Edit button and double action. The edited name is made
    // unique among the other formats.
    void editCustomLabel();
    // Asks, then deletes the selected custom format and chooses the row before it.
    void deleteCustomLabel();

    // Selects the current format's row in whichever list holds it (after a
    // document is opened); the format and its label cells stay as they are.
    void adjustLabelListSelection();
    // Chooses the format of exactly that name, as if the user picked its row;
    // beeps when neither list holds it.
    void searchLabelName(const std::string& name);

    void changeLabelDescription();
    // Delete and Edit are enabled exactly while a custom row is selected.
    void enableCustomFormatButtons();
    // Narrows the stock list by the search text and shows it again.
    void updateOutlineViewData();
    void reloadCustomTable();

    // The format selected in the shown list: the custom row's, or the stock
    // row's (none for a category or without a selection).
    std::optional<TLabel> selectedListFormat() const;

    // ---- for documents
    // Whether either list holds a format of that name.
    bool knowsFormat(const std::string& name) const;
    // Keeps a document's format that neither list holds as a custom format,
    // selects its row and writes the file. A search that would hide the new
    // row is cleared.
    void keepDocumentFormat(const TLabel& label);
    // Writes the custom formats; on failure the user is told why.
    bool saveCustomFormats();

private:
    void showTab(FormatTab tab);
    void expandCategoriesShowingPassingFormats();
    // The row of the first stock format of that name as the outline shows it,
    // expanding its category when it is collapsed.
    std::optional<std::size_t> findStockRow(const std::string& name);
    // Selects and scrolls to the custom format at a position, or clears the
    // table's selection when the search text hides it.
    void showCustomPosition(std::size_t position);
    // showCustomPosition, then makes that format current and remembers the choice.
    void chooseCustomPosition(std::size_t position);
    void rememberChoice(FormatTab tab);
    void openEditor(std::function<void()> confirmed);
    // Adds an edited format and chooses it.
    void addEditedFormat(TLabel label, bool showCustomTab);
    void alertDidEnd(int code, std::size_t position, const std::string& name);
    // Finds a format in the stock list, then in the custom table, and selects
    // its row; with `choose`, as the user's choice.
    bool walk(const std::string& name, bool choose);

    std::unique_ptr<DataSource> _stock;
    std::unique_ptr<CustomDataSource> _custom;
    Settings& _settings;
    LabelFormatListsPort* _port;
    LabelFormatListsHost* _host;
    EditCustomLabel _editor;
    std::string _formatFilter;
    bool _busy = false;
};
