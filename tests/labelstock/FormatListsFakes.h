/*
 * Lets tests drive the format lists without a window and then read what they did. The outline fake
 * flattens the data source's tree into rows with a level; expanding, collapsing and reloading edit
 * that vector, while the selection is kept as an item, so it survives rows moving. Editor and
 * question callbacks are held until a test answers them, unless an editor script answers at once.
 * The host keeps each applied label in order, which shows both what was made current and how
 * often.
 */
#pragma once
// Recording stand-ins for the window's format lists and the canvas, and a small
// stock database for them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "StockFixtures.h"
#include "labelstock/DataSource.h"
#include "labelstock/EditCustomLabel.h"
#include "labelstock/LabelFormatListsPort.h"

// The outline as a tree list shows it: the data source's top level, each
// expanded category followed by its formats. Selections through the port are
// silent, as the window keeps them; `user...` calls act as the user does.
class FakeFormatListsPort : public LabelFormatListsPort {
public:
    // A row points at an item of the data source and does not own it; level 0 is the top level and
    // sets the indent of the shown name.
    struct Row {
        const LabelStockItem* item;
        int level;
        bool expanded;
    };

    // The source is kept by reference, so the port may be used only while that data source lives.
    explicit FakeFormatListsPort(const DataSource& source) : source(source) {}

    std::size_t outlineRowCount() const override { return rows.size(); }
    const LabelStockItem* outlineItemAtRow(std::size_t row) const override {
        return row < rows.size() ? rows[row].item : nullptr;
    }
    bool isOutlineRowExpanded(std::size_t row) const override { return row < rows.size() && rows[row].expanded; }
    // Bad rows, open rows and items without children are ignored. Otherwise the children go in
    // right below: opening row 3 with three formats fills rows 4 to 6 and moves the old row 4 to
    // 7. Row numbers taken before an expansion may therefore be stale after it.
    void expandOutlineRow(std::size_t row) override {
        if (row >= rows.size() || rows[row].expanded || !source.isItemExpandable(rows[row].item)) return;
        std::vector<Row> children;
        for (std::size_t i = 0; i < source.numberOfChildren(rows[row].item); ++i) {
            children.push_back({source.child(i, rows[row].item), rows[row].level + 1, false});
        }
        rows[row].expanded = true;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row) + 1, children.begin(), children.end());
    }
    // The contents of a row are the rows after it with a greater level, up to the first that is
    // not deeper.
    void collapseOutlineRow(std::size_t row) override {
        if (row >= rows.size() || !rows[row].expanded) return;
        std::size_t end = row + 1;
        while (end < rows.size() && rows[end].level > rows[row].level) {
            // A selected format that disappears with its category loses the selection; kept, it
            // would come back selected when the category is opened again.
            if (rows[end].item == selectedItem) selectedItem = nullptr;
            ++end;
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row) + 1, rows.begin() + static_cast<std::ptrdiff_t>(end));
        rows[row].expanded = false;
    }
    // After a reload every category is closed and nothing is selected, so whoever reloads has to
    // open and select again.
    void reloadOutline() override {
        ++outlineReloads;
        rows.clear();
        selectedItem = nullptr;
        for (std::size_t i = 0; i < source.numberOfChildren(nullptr); ++i) rows.push_back({source.child(i, nullptr), 0, false});
    }
    // The row is looked up from the item each time, since opening a category above moves it.
    // Without a selection the loop ends at once and the result is nullopt.
    std::optional<std::size_t> selectedOutlineRow() const override {
        for (std::size_t row = 0; selectedItem && row < rows.size(); ++row) {
            if (rows[row].item == selectedItem) return row;
        }
        return std::nullopt;
    }
    // A row past the end clears the selection, and the table below does the same.
    void selectOutlineRow(std::size_t row) override { selectedItem = row < rows.size() ? rows[row].item : nullptr; }
    void deselectOutline() override { selectedItem = nullptr; }
    void scrollOutlineRowToVisible(std::size_t row) override { scrolledOutlineRow = row; }

    // New names drop the selection, because the old row number could now stand for another format.
    void reloadTable(const std::vector<std::string>& names) override {
        table = names;
        tableSelection.reset();
    }
    std::optional<std::size_t> selectedTableRow() const override { return tableSelection; }
    void selectTableRow(std::size_t row) override {
        tableSelection = row < table.size() ? std::optional(row) : std::nullopt;
    }
    void deselectTable() override { tableSelection.reset(); }
    void scrollTableRowToVisible(std::size_t row) override { scrolledTableRow = row; }

    void clearSearchField() override { ++searchClears; }

    FormatTab selectedTab() const override { return tab; }
    void selectTab(FormatTab t) override { tab = t; }
    void setViewButtonTitle(const std::string& title) override { viewButtonTitle = title; }
    void setCustomFormatButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }

    // The editor runs `editorScript` on the model and answers its code at once;
    // without one it stays open until `finishEditor`.
    void runEditor(EditCustomLabel& editor, std::function<void(int)> done) override {
        ++editorRuns;
        if (editorScript) {
            // The callback runs before runEditor returns, so the caller must have its own state
            // ready before the call.
            done(editorScript(editor));
        } else {
            // Only the address of the editor is kept, so its owner must keep it alive until
            // finishEditor.
            openEditor = &editor;
            pendingEditor = std::move(done);
        }
    }
    void finishEditor(int code) {
        // The callback is moved out and the members cleared before it runs, so one that opens
        // another editor does not have its new callback wiped. Setting nullptr is needed because a
        // moved-from std::function has no defined content.
        auto done = std::move(pendingEditor);
        pendingEditor = nullptr;
        openEditor = nullptr;
        if (done) done(code);
    }

    // The rows as shown: category names, formats inside a category indented.
    std::vector<std::string> shownRows() const {
        std::vector<std::string> names;
        // Two spaces for each level, so a format inside a category reads "  5161" and the same
        // format in the flat list "5161".
        for (const Row& row : rows) names.push_back(std::string(2 * row.level, ' ') + row.item->getName());
        return names;
    }
    // The text must match with its indent, and the first such row is returned.
    std::optional<std::size_t> rowNamed(const std::string& shown) const {
        auto names = shownRows();
        for (std::size_t row = 0; row < names.size(); ++row) {
            if (names[row] == shown) return row;
        }
        return std::nullopt;
    }
    std::string selectedOutlineName() const { return selectedItem ? selectedItem->getName() : std::string(); }

    const DataSource& source;
    std::vector<Row> rows;
    const LabelStockItem* selectedItem = nullptr;
    int outlineReloads = 0;
    std::optional<std::size_t> scrolledOutlineRow;
    std::vector<std::string> table;
    std::optional<std::size_t> tableSelection;
    std::optional<std::size_t> scrolledTableRow;
    FormatTab tab = FormatTab::Standard;
    std::string viewButtonTitle;
    bool buttonsEnabled = false;
    std::function<int(EditCustomLabel&)> editorScript;
    std::function<void(int)> pendingEditor;
    EditCustomLabel* openEditor = nullptr;
    int editorRuns = 0;
    int searchClears = 0;
};

// The canvas: the current format is the last one made current.
class FakeFormatListsHost : public LabelFormatListsHost {
public:
    struct Question {
        std::string message, defaultButton, alternateButton;
        std::function<void(int)> answer;
    };

    TLabel currentLabel() const override { return current; }
    MeasurementUnit measure() const override { return unit; }
    // Writing to current directly, as some tests do, changes the format without adding to applied.
    void setTLabel(const TLabel& label) override {
        current = label;
        applied.push_back(label);
    }
    void setLabelDescription(const std::string& text) override { description = text; }
    void redrawSheetPreview() override { ++previews; }
    // The question only waits here; a second one asked before the answer replaces it.
    void question(const std::string& message, const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int)> answer) override {
        pending = Question{message, defaultButton, alternateButton, std::move(answer)};
    }
    void alert(const std::string& title, const std::string& message) override { alerts.push_back({title, message}); }
    void beep() override { ++beeps; }

    // In the delete question 1 confirms and 0 cancels. The pending question is cleared before its
    // callback runs, so the callback may ask the next one.
    void answer(int code) {
        ASSERT_TRUE(pending);
        auto answerIt = std::move(pending->answer);
        pending.reset();
        answerIt(code);
    }
    std::vector<std::string> appliedNames() const {
        std::vector<std::string> names;
        for (const TLabel& label : applied) names.push_back(label.getName());
        return names;
    }

    TLabel current;
    MeasurementUnit unit{UnitKind::Inches};
    std::vector<TLabel> applied;
    std::string description;
    int previews = 0;
    int beeps = 0;
    std::optional<Question> pending;
    std::vector<std::pair<std::string, std::string>> alerts;
};

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small stock database, written into `folder` as "AveryA4.txt". Sorted
// categories: Address {L7160, L7161, J8160}, Badges {5395}, CD {CD123},
// Mailing {5160, 5161, 3612}, Size 5160 compatible {X1, X2}. The flat list keeps
// the load order: L7160, 5160, L7161, 5395, 5161, CD123, J8160, 3612, X1, X2.
// Each format's width tells it apart: 1 + its flat position / 10 inches.
inline void writeSampleStock(const std::filesystem::path& folder) {
    const std::pair<const char*, const char*> formats[] = {
        {"L7160", "Address"}, {"5160", "Mailing"}, {"L7161", "Address"}, {"5395", "Badges"},
        {"5161", "Mailing"},  {"CD123", "CD"},     {"J8160", "Address"}, {"3612", "Mailing"},
        {"X1", "Size 5160 compatible"},            {"X2", "Size 5160 compatible"},
    };
    std::string data;
    int position = 0;
    for (const auto& [code, category] : formats) {
        // One digit is enough for the ten formats: 3612 at position 7 gets "1.7". An eleventh
        // would get "1.10", which equals the width of the second.
        std::string width = "1." + std::to_string(position++);
        // A record has 13 columns and ends in CR. Appending "5" to the width gives a value 0.05
        // greater, so "1.7" becomes "1.75".
        data += std::string(code) + "\t" + category + "\tLabels\tRect\t1\t" + width + "\t0\t2\t5\t0.5\t0.5\t" + width +
                "5\t1.25\r";
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a database reads it.
    std::ofstream(folder / "AveryA4.txt", std::ios::binary) << data;
}
