#pragma once
// The model behind the workbook settings of the barcode panel: a workbook is
// unpacked, its sheets fill the sheet list, the chosen sheet's columns fill the
// column list, and the chosen column's texts fill the preview. The panel's widgets
// show this state and forward the user's choices; nothing here needs a toolkit.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merge/WorkbookArchive.h"
#include "merge/WorkbookReader.h"

class WorkbookPicker : public WorkbookArchiveDelegate {
public:
    // One item of the sheet list: titled with the sheet's name, tagged with its id.
    struct SheetItem {
        std::string title;
        long tag = 0;
        WorkbookSheet sheet;
    };

    explicit WorkbookPicker(std::string locale = {});

    // Unpacks a workbook in memory and, through the callbacks, lists its sheets,
    // selects the first and its first column. Whatever the earlier workbook
    // listed goes first, so a failure leaves every list empty, never another
    // workbook's under the new path: a file that is no zip archive returns false
    // with the reason in error(); an unpack that failed, or a workbook without
    // sheets, lists nothing and says why. The location shows the path once
    // unpacking succeeded. Nothing is marked changed: that is the dialog's OK.
    bool setZipFile(const std::string& path);

    // Archive callbacks, run inside setZipFile.
    void ErrorMessage(const std::string& message) override;
    void unzipToPath(std::shared_ptr<const WorkbookPackage> package, bool finished, const std::any& object) override;

    // Choosing a sheet lists its columns and selects the first; choosing a column
    // lists its texts. An index outside the list selects nothing.
    void selectSheet(std::size_t index);
    void selectCell(std::size_t index);

    const std::vector<SheetItem>& sheetItems() const { return _sheets; }
    const std::vector<std::string>& columnItems() const { return _columns; }
    std::optional<std::size_t> selectedSheet() const { return _selectedSheet; }
    std::optional<std::size_t> selectedColumn() const { return _selectedColumn; }
    // The texts of the chosen column, one per cell that has a value.
    const std::vector<std::string>& values() const { return _values; }
    // The path shown in the location field.
    const std::string& location() const { return _location; }
    // Whether a workbook is unpacked and readable (the unpack folder of the panel).
    bool hasWorkbook() const { return _reader != nullptr; }
    // Why the last workbook could not be unpacked, or its sheet not read (the
    // first reason given); empty when nothing went wrong.
    const std::string& error() const { return _error; }
    // A sheet and a column are chosen: the choice can be stored.
    bool hasChoice() const { return _selectedSheet && _selectedColumn; }

    // The panel re-enables its numbering controls after every unpack.
    std::function<void()> enableSerializeControls;

private:
    void clearLists();

    std::string _locale;
    std::unique_ptr<WorkbookReader> _reader;
    std::vector<SheetItem> _sheets;
    std::vector<std::string> _columns;
    std::vector<std::string> _values;
    std::optional<std::size_t> _selectedSheet;
    std::optional<std::size_t> _selectedColumn;
    std::string _location;
    std::string _error;
};
