#pragma once
// What the label-format lists need of the window, as two small interfaces whose
// defaults do nothing (a missing list, table or dialog is never a crash):
//
// LabelFormatListsPort: the widgets of the format lists. The stock-format
//   outline is addressed in rows as shown: a category's formats follow its row
//   while it is expanded, and expanding or collapsing a row moves the rows
//   after it at once. Its items are the data source's (DataSource::child);
//   `reloadOutline` shows the data source's top level again, every category
//   collapsed and nothing selected. The custom-format table shows the names it
//   is given. Selections made through the port are not reported back as the
//   user's choice: the host keeps its selection signals quiet while it carries
//   them out, and the lists call their own handlers where a choice follows.
//
// LabelFormatListsHost: what the lists need of the canvas: the current format
//   and unit, making a format current, the description line and the sheet
//   preview, a question, an alert, the beep.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "labelstock/LabelStockItem.h"
#include "labelstock/MeasurementUnit.h"
#include "labelstock/TLabel.h"

class EditCustomLabel;

// The two tabs of the lists, by index: identifiers "Standard" and "Custom".
enum class FormatTab { Standard = 0, Custom = 1 };

class LabelFormatListsPort {
public:
    virtual ~LabelFormatListsPort() = default;

    // ---- the stock-format outline
    virtual std::size_t outlineRowCount() const { return 0; }
    virtual const LabelStockItem* outlineItemAtRow(std::size_t) const { return nullptr; }
    virtual bool isOutlineRowExpanded(std::size_t) const { return false; }
    virtual void expandOutlineRow(std::size_t) {}
    virtual void collapseOutlineRow(std::size_t) {}
    virtual void reloadOutline() {}
    virtual std::optional<std::size_t> selectedOutlineRow() const { return std::nullopt; }
    // Selects the row alone.
    virtual void selectOutlineRow(std::size_t) {}
    virtual void deselectOutline() {}
    virtual void scrollOutlineRowToVisible(std::size_t) {}

    // ---- the custom-format table: one name per row; nothing selected after a reload
    virtual void reloadTable(const std::vector<std::string>&) {}
    virtual std::optional<std::size_t> selectedTableRow() const { return std::nullopt; }
    virtual void selectTableRow(std::size_t) {}
    virtual void deselectTable() {}
    virtual void scrollTableRowToVisible(std::size_t) {}

    // ---- the search field
    // Empties the search field as the user would; its change comes back
    // through the canvas like any other.
    virtual void clearSearchField() {}

    // ---- tabs and buttons
    virtual FormatTab selectedTab() const { return FormatTab::Standard; }
    virtual void selectTab(FormatTab) {}
    // The title of the button that switches the stock list's view.
    virtual void setViewButtonTitle(const std::string&) {}
    // Delete and Edit of the custom table.
    virtual void setCustomFormatButtonsEnabled(bool) {}

    // ---- the custom label editor
    // Shows the editor on `editor` (window-modal) and answers once with the code
    // of the button that ended it: 1 OK, 0 Cancel. A field being typed in is
    // committed before the answer. Without an editor: Cancel at once.
    virtual void runEditor(EditCustomLabel&, std::function<void(int code)> done) { done(0); }
};

class LabelFormatListsHost {
public:
    virtual ~LabelFormatListsHost() = default;

    // The canvas's current format and measurement unit.
    virtual TLabel currentLabel() const { return TLabel(); }
    virtual MeasurementUnit measure() const { return MeasurementUnit(UnitKind::Inches); }
    // Makes a format current with a fresh set of label cells, all enabled
    // (setTLabel with init), and redraws the canvas.
    virtual void setTLabel(const TLabel&) {}
    virtual void setLabelDescription(const std::string&) {}
    virtual void redrawSheetPreview() {}
    // A question with two buttons; answers 1 for the default button, 0 for the
    // other. Without dialogs: 0 at once.
    virtual void question(const std::string& /*message*/, const std::string& /*defaultButton*/,
                          const std::string& /*alternateButton*/, std::function<void(int code)> answer) {
        answer(0);
    }
    // An informational alert with a Close button.
    virtual void alert(const std::string& /*title*/, const std::string& /*message*/) {}
    virtual void beep() {}
};
