/*
 * Keeps the stock outline and the custom table in step with one search text, one current format
 * and the remembered choice. A user's selection arrives in a DidChange method, which hands the
 * format to the host, clears the other list's selection and stores the choice; searches and editor
 * commands lead into the same steps. The port stands for the lists on screen, the host for the
 * current format and its preview. Custom formats are addressed in two ways: a row counts within
 * the filtered table, a position within all formats, so rows are turned into positions before a
 * list changes.
 */
#include "labelstock/LabelFormatLists.h"

#include "labelstock/TLabelType.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "platform/Bundle.h"

namespace {

// One shared default port that lives until the program ends. It takes the place of a null port, so
// _port can be called without a test; noHost does the same for the host.
LabelFormatListsPort& noPort() {
    static LabelFormatListsPort port;
    return port;
}

LabelFormatListsHost& noHost() {
    static LabelFormatListsHost host;
    return host;
}

// The English text is both the key for the translation and the pattern passed beside it;
// labelDescription lists its values in the order of these placeholders.
constexpr const char* kDescriptionFormat = "%@ x %@, %d across, %d down";
constexpr const char* kDeleteQuestion = "Are you sure you wish to delete the %@ custom %@?";
constexpr const char* kSaveFailed = "Could not save the custom label formats.";

}  // namespace

std::string labelDescription(const TLabel& label, const MeasurementUnit& unit) {
    return fillPlaceholders(localizedText(kDescriptionFormat), kDescriptionFormat,
                            {unit.convertUnits(label.getwidth()), unit.convertUnits(label.getheight()),
                             std::to_string(label.getnum_label()), std::to_string(label.getnum_downlabel())});
}

LabelFormatLists::LabelFormatLists(std::unique_ptr<DataSource> stock, std::unique_ptr<CustomDataSource> custom,
                                   Settings& settings)
    : _stock(std::move(stock)), _custom(std::move(custom)), _settings(settings), _port(&noPort()), _host(&noHost()) {}

void LabelFormatLists::setPort(LabelFormatListsPort* port) { _port = port ? port : &noPort(); }
void LabelFormatLists::setHost(LabelFormatListsHost* host) { _host = host ? host : &noHost(); }

// ---- lists

void LabelFormatLists::loadLists() {
    _port->setViewButtonTitle(_stock->viewButtonTitle());
    updateOutlineViewData();
    reloadCustomTable();
}

void LabelFormatLists::expandCategoriesShowingPassingFormats() {
    // Without a search text no category has matches of its own, and the categories stay as the
    // reload left them.
    if (_formatFilter.empty()) return;
    // Expanding adds rows below; they are formats and are passed over.
    for (std::size_t row = 0; row < _port->outlineRowCount(); ++row) {
        // The row count is read again on each pass, since an expansion above may have lengthened
        // the list.
        const LabelStockItem* item = _port->outlineItemAtRow(row);
        if (_stock->showsPassingFormats(item) && !_port->isOutlineRowExpanded(row)) _port->expandOutlineRow(row);
    }
}

void LabelFormatLists::updateOutlineViewData() {
    // Remembered as an item and not as a row, because filtering renumbers the rows: a format at
    // row 40 may come back at row 3.
    auto selected = _port->selectedOutlineRow();
    const LabelStockItem* selectedItem = selected ? _port->outlineItemAtRow(*selected) : nullptr;
    // The order matters: the data is narrowed before the outline reloads from it, and categories
    // are expanded before the old selection is looked for, since a format in a collapsed category
    // has no row.
    _stock->recalc(_formatFilter);
    _port->reloadOutline();
    expandCategoriesShowingPassingFormats();
    // The row picked before stays selected while it is still shown.
    for (std::size_t row = 0; selectedItem && row < _port->outlineRowCount(); ++row) {
        if (_port->outlineItemAtRow(row) == selectedItem) {
            _port->selectOutlineRow(row);
            break;
        }
    }
}

void LabelFormatLists::reloadCustomTable() {
    // Called to apply the search text, not for the count; filteredNames then gives the rows that
    // passed.
    _custom->getFilteredCount(_formatFilter);
    _port->reloadTable(_custom->filteredNames());
    // The selection may not survive the reload, so the buttons are set from what is selected now.
    enableCustomFormatButtons();
}

void LabelFormatLists::enableCustomFormatButtons() {
    _port->setCustomFormatButtonsEnabled(_port->selectedTableRow().has_value());
}

void LabelFormatLists::changeLabelDescription() {
    _host->setLabelDescription(labelDescription(_host->currentLabel(), _host->measure()));
}

void LabelFormatLists::showTab(FormatTab tab) {
    _port->selectTab(tab);
    tabDidChange(tab);
}

void LabelFormatLists::tabDidChange(FormatTab tab) {
    // Both lists follow every change of the search text, so the stock list is
    // current whenever its tab is shown.
    if (tab == FormatTab::Custom) enableCustomFormatButtons();
}

void LabelFormatLists::setFormatFilter(const std::string& text) {
    if (text == _formatFilter) return;
    _formatFilter = text;
    std::optional<std::size_t> selectedPosition;
    // Turned into a position before the table is filtered again; afterwards the same row number
    // may belong to another format. Row 2 under the old text may be position 7, which may be row 0
    // under the new one.
    if (auto row = _port->selectedTableRow()) selectedPosition = _custom->positionOfRow(*row);
    // Both lists follow the text, the hidden one too, so that neither shows rows
    // of an older text when its tab comes up or a walk visits it.
    reloadCustomTable();
    // Only the highlight is restored; the host's current format is left alone, also when the new
    // text hides the row.
    if (selectedPosition && _custom->rowOfPosition(*selectedPosition)) showCustomPosition(*selectedPosition);
    updateOutlineViewData();
}

void LabelFormatLists::changeViewType() {
    auto selected = _port->selectedOutlineRow();
    const LabelStockItem* item = selected ? _port->outlineItemAtRow(*selected) : nullptr;
    // The name is copied before the switch because row numbers of one view mean nothing in the
    // other. A selected category leaves it empty, and then nothing is selected afterwards.
    std::string selectedName = item && !item->isExpandable() ? item->getName() : std::string();
    _stock->changeViewType();
    _port->setViewButtonTitle(_stock->viewButtonTitle());
    updateOutlineViewData();
    // The selected format stays selected in the new view. It is not made current
    // again, which would switch on every label cell the user switched off.
    if (selectedName.empty()) return;
    // The search may expand the category that holds the format.
    if (auto row = findStockRow(selectedName)) {
        _port->selectOutlineRow(*row);
        _port->scrollOutlineRowToVisible(*row);
    }
}

// ---- choosing

void LabelFormatLists::rememberChoice(FormatTab tab) {
    // The name is read back from the host, so callers must have passed the format to setTLabel
    // first. selectLabelFormat reads these same three keys to restore the choice.
    _settings.setInteger(static_cast<int>(tab), "LabelFormatType");
    _settings.setBool(_stock->isCategories(), "IsCategory");
    _settings.setObject(PropertyList(_host->currentLabel().getName()), "LabelName");
    _settings.synchronize();
}

// Makes a stock format current without storing the choice, which lets selectLabelFormat use it
// without writing back the settings it is reading.
void LabelFormatLists::outlineViewSelectionChange(std::optional<std::size_t> row) {
    const LabelStockItem* item = row ? _port->outlineItemAtRow(*row) : nullptr;
    if (!item || item->isExpandable()) return;
    _host->setTLabel(static_cast<const TLabelType*>(item)->getLabelStruct());
    _port->deselectTable();
    _host->redrawSheetPreview();
    enableCustomFormatButtons();
}

void LabelFormatLists::outlineViewSelectionDidChange() {
    auto row = _port->selectedOutlineRow();
    // Checked here as well as in the call below, which reports nothing back: without this,
    // selecting a category would store the older current format as a choice from the standard
    // list.
    const LabelStockItem* item = row ? _port->outlineItemAtRow(*row) : nullptr;
    if (!item || item->isExpandable()) return;  // a category changes nothing
    outlineViewSelectionChange(row);
    rememberChoice(FormatTab::Standard);
}

// Without a format in the row the current one stays, but the preview and the buttons are still
// brought up to date.
void LabelFormatLists::tableViewSelectionChange(std::optional<std::size_t> row) {
    if (const TLabel* label = row ? _custom->getData(*row) : nullptr) {
        _host->setTLabel(*label);
        _port->deselectOutline();
    }
    _host->redrawSheetPreview();
    enableCustomFormatButtons();
}

void LabelFormatLists::tableViewSelectionDidChange() {
    auto row = _port->selectedTableRow();
    // Nothing was chosen, so the stored choice must stay as it is.
    if (!row || !_custom->getData(*row)) {
        enableCustomFormatButtons();
        return;
    }
    tableViewSelectionChange(row);
    rememberChoice(FormatTab::Custom);
}

// Moves the highlight only; chooseCustomPosition adds the current format, the preview and the
// stored choice. When the search text hides the position, the table is left with no selection, so
// that the buttons do not act on another format.
void LabelFormatLists::showCustomPosition(std::size_t position) {
    if (auto row = _custom->rowOfPosition(position)) {
        _port->selectTableRow(*row);
        _port->scrollTableRowToVisible(*row);
    } else {
        _port->deselectTable();
    }
    enableCustomFormatButtons();
}

void LabelFormatLists::chooseCustomPosition(std::size_t position) {
    if (position >= _custom->count()) return;
    showCustomPosition(position);
    // Done even when the search text hides the row: the format becomes current although no row is
    // highlighted.
    _host->setTLabel(_custom->formats()[position]);
    _port->deselectOutline();
    _host->redrawSheetPreview();
    rememberChoice(FormatTab::Custom);
}

// Returns a copy, so the result stays valid when the lists change. A selected category, like no
// selection, gives nothing.
std::optional<TLabel> LabelFormatLists::selectedListFormat() const {
    if (_port->selectedTab() == FormatTab::Custom) {
        auto row = _port->selectedTableRow();
        const TLabel* label = row ? _custom->getData(*row) : nullptr;
        return label ? std::optional<TLabel>(*label) : std::nullopt;
    }
    auto row = _port->selectedOutlineRow();
    const LabelStockItem* item = row ? _port->outlineItemAtRow(*row) : nullptr;
    if (!item || item->isExpandable()) return std::nullopt;
    return static_cast<const TLabelType*>(item)->getLabelStruct();
}

// ---- finding a format's row

std::optional<std::size_t> LabelFormatLists::findStockRow(const std::string& name) {
    // Finds only what the search text lets through, from the top, so the first row of that name
    // wins.
    for (std::size_t row = 0; row < _port->outlineRowCount(); ++row) {
        const LabelStockItem* item = _port->outlineItemAtRow(row);
        if (!item) continue;
        if (!item->isExpandable()) {
            if (item->getName() == name) return row;
            continue;
        }
        // An expanded category's formats are the next rows, visited in turn. A
        // collapsed one is opened only when it shows the format, so no category
        // is left open in vain and the list is not opened and closed row by row.
        if (_port->isOutlineRowExpanded(row) || !_stock->isItemExpandable(item)) continue;
        std::size_t children = _stock->numberOfChildren(item);
        for (std::size_t child = 0; child < children; ++child) {
            const LabelStockItem* format = _stock->child(child, item);
            if (!format || format->getName() != name) continue;
            _port->expandOutlineRow(row);
            // The children of a category just opened follow it directly: for a category at row 4,
            // child 2 stands at row 4 + 1 + 2 = 7. The row is compared with the expected item
            // before it is trusted.
            if (_port->outlineItemAtRow(row + 1 + child) == format) return row + 1 + child;
            _port->collapseOutlineRow(row);  // the list shows other rows than its data
            break;
        }
    }
    return std::nullopt;
}

// The stock list is tried first, so a stock format that is showing wins over a custom one of the
// same name. With choose the format becomes current and is remembered; without it only the tab and
// the highlight move.
bool LabelFormatLists::walk(const std::string& name, bool choose) {
    if (auto row = findStockRow(name)) {
        showTab(FormatTab::Standard);
        _port->selectOutlineRow(*row);
        _port->scrollOutlineRowToVisible(*row);
        if (choose) {
            // Reads the selected row back from the port, so the row must have been selected above.
            outlineViewSelectionDidChange();
        } else {
            _port->deselectTable();
            enableCustomFormatButtons();
        }
        return true;
    }
    // This gives a position among all custom formats, so one whose row the search text hides still
    // counts as found.
    int64_t position = _custom->indexByName(name);
    if (position < 0) return false;
    showTab(FormatTab::Custom);
    if (choose) {
        chooseCustomPosition(static_cast<std::size_t>(position));
    } else {
        showCustomPosition(static_cast<std::size_t>(position));
        _port->deselectOutline();
    }
    return true;
}

void LabelFormatLists::adjustLabelListSelection() { walk(_host->currentLabel().getName(), false); }

// An empty name is ignored silently; the beep is for a name that neither list has.
void LabelFormatLists::searchLabelName(const std::string& name) {
    if (name.empty()) return;
    if (!walk(name, true)) _host->beep();
}

void LabelFormatLists::selectLabelFormat(bool mayChangeView) {
    // The key is looked for first, so a choice never stored leaves the view alone. The switch goes
    // one way, from categories to flat.
    if (mayChangeView && _settings.hasKey("IsCategory") && _settings.integerForKey("IsCategory") == 0 &&
        _stock->isCategories()) {
        _stock->changeViewType();
        _port->setViewButtonTitle(_stock->viewButtonTitle());
        updateOutlineViewData();
    }
    int64_t list = _settings.integerForKey("LabelFormatType");
    if (list != 0 && list != 1) return;  // no list of that number
    FormatTab tab = list == 0 ? FormatTab::Standard : FormatTab::Custom;
    showTab(tab);
    std::string name = _settings.hasKey("LabelName") ? _settings.stringForKey("LabelName") : kDefaultLabelName;
    if (tab == FormatTab::Standard) {
        auto row = findStockRow(name);
        if (!row) return;
        // The variant that does not store the choice: a restore must not overwrite the settings it
        // reads.
        outlineViewSelectionChange(row);
        _port->selectOutlineRow(*row);
        _port->scrollOutlineRowToVisible(*row);
        return;
    }
    int64_t position = _custom->indexByName(name);
    // A format hidden by the search text has no row and is not restored.
    auto row = position >= 0 ? _custom->rowOfPosition(static_cast<std::size_t>(position)) : std::nullopt;
    if (!row) return;
    tableViewSelectionChange(row);
    _port->selectTableRow(*row);
    _port->scrollTableRowToVisible(*row);
    enableCustomFormatButtons();
}

// ---- commands

void LabelFormatLists::openEditor(std::function<void()> confirmed) {
    // There is one _editor for all commands, so a second dialog would overwrite the format being
    // edited; each command returns while _busy is set. The flag is cleared before confirmed runs,
    // and on cancel too. The callback holds this, so the object must outlive the open dialog.
    _busy = true;
    _port->runEditor(_editor, [this, confirmed = std::move(confirmed)](int code) {
        _busy = false;
        if (code == 1) confirmed();
    });
}

bool LabelFormatLists::saveCustomFormats() {
    std::string reason;
    // A failed save is reported but nothing is taken back. The callers go on, and the change stays
    // in the list in memory.
    if (_custom->save_data(&reason)) return true;
    _host->alert(localizedText(kSaveFailed), reason);
    return false;
}

// Expects a name that has already been through validateName. The new format is added at the end,
// so with 5 formats before it, position 5 is chosen.
void LabelFormatLists::addEditedFormat(TLabel label, bool showCustomTab) {
    _custom->addNewFormat(std::move(label));
    reloadCustomTable();
    saveCustomFormats();
    if (showCustomTab) showTab(FormatTab::Custom);
    chooseCustomPosition(_custom->count() - 1);
}

void LabelFormatLists::newCustomLabel() {
    if (_busy) return;
    _editor.setup(_host->measure());
    openEditor([this] {
        TLabel label = _editor.label();
        // The name is validated on confirmation, against the list as it is then and not as it was
        // when the editor opened.
        label.setname(_custom->validateName(label.getName()));
        addEditedFormat(std::move(label), false);
    });
}

void LabelFormatLists::editStandardLabel() {
    if (_busy) return;
    auto row = _port->selectedOutlineRow();
    const LabelStockItem* item = row ? _port->outlineItemAtRow(*row) : nullptr;
    if (!item) return;
    // On a category the command opens or closes the row instead of editing.
    if (item->isExpandable()) {
        if (!_stock->isItemExpandable(item)) return;
        if (_port->isOutlineRowExpanded(*row)) _port->collapseOutlineRow(*row);
        else _port->expandOutlineRow(*row);
        return;
    }
    _editor.setLabel(static_cast<const TLabelType*>(item)->getLabelStruct(), _host->measure());
    openEditor([this] {
        TLabel label = _editor.label();
        // The ending is added to whatever the name field holds: "X1" goes to validateName as
        // "X1_custom". The stock format itself is not changed, since the editor works on a copy.
        label.setname(_custom->validateName(label.getName() + "_custom"));
        addEditedFormat(std::move(label), true);
    });
}

void LabelFormatLists::editCustomLabel() {
    if (_busy) return;
    auto row = _port->selectedTableRow();
    auto position = row ? _custom->positionOfRow(*row) : std::nullopt;
    if (!position) return;
    _editor.setLabel(_custom->formats()[*position], _host->measure());
    // The position is kept, not the row, because a new search text renumbers the rows while the
    // editor is open. The test against the count covers a list that has become shorter meanwhile.
    openEditor([this, position = *position] {
        if (position >= _custom->count()) return;
        TLabel label = _editor.label();
        // Another format's name would make the restore and documents find the wrong one.
        label.setname(_custom->validateName(label.getName(), position));
        _custom->replaceFormatAt(position, std::move(label));
        reloadCustomTable();
        saveCustomFormats();
        chooseCustomPosition(position);
    });
}

void LabelFormatLists::deleteCustomLabel() {
    if (_busy) return;
    auto row = _port->selectedTableRow();
    auto position = row ? _custom->positionOfRow(*row) : std::nullopt;
    if (!position) return;
    std::string name = _custom->formats()[*position].getName();
    const Bundle& bundle = Bundle::main();
    std::string message =
        fillPlaceholders(bundle.localizedString(kDeleteQuestion), kDeleteQuestion, {name, bundle.localizedString("format")});
    // Blocks the other commands until the answer arrives. The name travels with the position so
    // that alertDidEnd can tell whether the list still matches the question.
    _busy = true;
    _host->question(message, localizedText("OK"), localizedText("Cancel"),
                    [this, position = *position, name](int code) {
                        _busy = false;
                        alertDidEnd(code, position, name);
                    });
}

void LabelFormatLists::alertDidEnd(int code, std::size_t position, const std::string& name) {
    if (code != 1) return;
    // Delete what the question named, and nothing if the list changed meanwhile.
    if (position >= _custom->count() || _custom->formats()[position].getName() != name) return;
    // Read before the removal; afterwards this position belongs to the next format or to none.
    auto deletedRow = _custom->rowOfPosition(position);
    _custom->removeFormatAt(position);
    reloadCustomTable();
    // The row before the deleted one, or the new first row; none when no row is left.
    std::size_t row = deletedRow && *deletedRow > 0 ? *deletedRow - 1 : 0;
    // Deleting row 3 chooses row 2; deleting row 0 chooses the format that moved up to row 0. With
    // no row left, the host keeps its current format.
    if (auto next = _custom->positionOfRow(row)) chooseCustomPosition(*next);
    saveCustomFormats();
}

// ---- documents

bool LabelFormatLists::knowsFormat(const std::string& name) const {
    // Only the sign of each answer counts, so it does not matter whether the stock index is packed
    // or flat.
    return _stock->indexByName(name) >= 0 || _custom->indexByName(name) >= 0;
}

// The name is kept as the document gives it, without validateName, so that a later search for the
// document's name finds this format. The format is highlighted but not handed to the host or
// stored as the choice.
void LabelFormatLists::keepDocumentFormat(const TLabel& label) {
    _custom->addNewFormat(label);
    reloadCustomTable();
    const std::size_t position = _custom->count() - 1;
    // The row is shown whatever the search held: a row kept but hidden would
    // leave the user a list without the format the document brought.
    if (!_custom->rowOfPosition(position)) {
        _port->clearSearchField();
        // Filters both lists again with no text. If clearing the field has already led here, the
        // text is equal and the call returns at once.
        setFormatFilter({});
    }
    showCustomPosition(position);
    _port->deselectOutline();
    saveCustomFormats();
}
