/*
 * Turns one workbook at a time into sheet, column and value lists. setZipFile drives a local
 * archive, whose callbacks run before unzip returns and build the reader; selectSheet and
 * selectCell then fill each list from the choice above it. The first error is kept until the next
 * setZipFile.
 */
#include "merge/WorkbookPicker.h"

WorkbookPicker::WorkbookPicker(std::string locale) : _locale(std::move(locale)) {}

// Leaves _error alone, as ErrorMessage stores its reason before clearing.
void WorkbookPicker::clearLists() {
    _reader.reset();
    _sheets.clear();
    _columns.clear();
    _values.clear();
    _selectedSheet.reset();
    _selectedColumn.reset();
    _location.clear();
}

bool WorkbookPicker::setZipFile(const std::string& path) {
    _error.clear();
    clearLists();
    WorkbookArchive archive(this);
    if (!archive.UnzipOpenFile(path)) {
        _error = "The file is not a workbook (no zip archive).";
        return false;
    }
    archive.setObject(path);
    archive.unzip();
    // A reader exists only if every entry was unpacked; true below means just that the archive
    // opened.
    if (_reader) _location = path;
    archive.UnzipCloseFile();
    return true;
}

void WorkbookPicker::ErrorMessage(const std::string& message) {
    // The workbook is no longer usable; the dialog shows the first reason.
    if (_error.empty()) _error = message;
    clearLists();
    if (enableSerializeControls) enableSerializeControls();
}

void WorkbookPicker::unzipToPath(std::shared_ptr<const WorkbookPackage> package, bool finished, const std::any&) {
    if (!finished) {
        clearLists();
        if (_error.empty()) _error = "The workbook could not be unpacked.";
        if (enableSerializeControls) enableSerializeControls();
        return;
    }
    // The reader shares ownership of the package, so it can read on after setZipFile's archive is
    // gone.
    _reader = std::make_unique<WorkbookReader>(std::move(package), _locale);
    _sheets.clear();
    for (const WorkbookSheet& sheet : _reader->sheets()) _sheets.push_back({sheet.name, sheet.sheetId, sheet});
    if (!_sheets.empty()) {
        selectSheet(0);
    } else {
        _selectedSheet.reset();
        if (_error.empty()) _error = _reader->error().empty() ? "The workbook has no sheets." : _reader->error();
    }
    if (enableSerializeControls) enableSerializeControls();
}

void WorkbookPicker::selectSheet(std::size_t index) {
    if (!_reader || index >= _sheets.size()) return;
    _selectedSheet = index;
    _columns = _reader->columns(_sheets[index].sheet);
    if (_error.empty()) _error = _reader->error();
    _values.clear();
    // The old index belongs to the previous sheet's columns; with no columns here, hasChoice()
    // stays false.
    _selectedColumn.reset();
    if (!_columns.empty()) selectCell(0);
}

void WorkbookPicker::selectCell(std::size_t index) {
    if (!_reader || !_selectedSheet || index >= _columns.size()) return;
    _selectedColumn = index;
    _values = _reader->values(_sheets[*_selectedSheet].sheet, _columns[index]);
}
