/*
 * Connects the numbering objects of the selection with their data, a text file or a workbook
 * column, and fills the preview tables. A chosen file arrives in openPanelDidEnd(): a text file is
 * bound and loaded at once, while a workbook first goes through the settings dialog, whose picker
 * holds the choice until the end callback binds it. Binding one kind of source clears the other in
 * the same objects. The previews are read back from the first numbering object, so binding has to
 * come before updating them. Controls and their states belong to the BarcodeInfo, which this class
 * changes and asks to refresh.
 */
#include "panels/NumberingInfo.h"

#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "panels/BarcodeInfo.h"

#include <filesystem>
#include <system_error>

namespace {

using C = BarcodeInfoControl;

// This port and the file status below are shared fallbacks, so that _port and _status are never
// null and can be used without a check.
NumberingInfoPort& noPort() {
    static NumberingInfoPort none;
    return none;
}

MergeFileStatus& realFiles() {
    static MergeFileStatus files;
    return files;
}

// The numbering takes ".txt" and ".xlsx" exactly as written.
std::string extensionOf(const std::string& path) { return std::filesystem::path(path).extension().string(); }

// A path that cannot be resolved, for example because the file is gone, is returned as it was
// given.
std::string canonicalPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

}  // namespace

NumberingInfo::NumberingInfo(BarcodeInfo& info, RectsView& view)
    : _info(info), _view(view), _port(&noPort()), _status(&realFiles()) {}

NumberingInfo::~NumberingInfo() = default;

void NumberingInfo::setPort(NumberingInfoPort* port) { _port = port ? port : &noPort(); }

void NumberingInfo::setFileStatus(MergeFileStatus* status) { _status = status ? status : &realFiles(); }

void NumberingInfo::setTableEnabled(BarcodeInfoControl table, bool enabled) {
    _info._controls.setEnabled(table, enabled);
    // Sent even when the enabled state stays the same, because the rows may have changed.
    _port->previewChanged(table);
}

void NumberingInfo::showLocation(const std::string& path) {
    // An unchanged path ends here, so callers that need the serialize controls updated in any case
    // do that themselves.
    if (_info.control(C::tvLocation).text == path) return;
    _info._controls.setText(C::tvLocation, path);
    // The label alignment follows whether a data file is shown.
    _info.enableSerializeControls();
}

void NumberingInfo::bookmark(const std::string& path) {
    if (_info._addBookmark) _info._addBookmark(canonicalPath(path));
}

// --- the previews ---------------------------------------------------------------------------

void NumberingInfo::updateCounterData(bool numbering) {
    // The fields are disabled while the first numbering object has numbering off.
    _counterDataSource.makeSeqBarData(numbering && _info.control(C::tvCounter).enabled, _info.counterFields());
    setTableEnabled(C::tabCounterSample, _counterDataSource.numberOfRows() > 0);
}

void NumberingInfo::clearPreview() {
    _excelDataSource.removeAllObjects();
    setTableEnabled(C::tabExcelData, false);
}

bool NumberingInfo::updateFileLocation() {
    ColorRect* first = _info.firstNumberingObject();
    // A false result leaves the preview as it was; a caller that must not keep old rows calls
    // clearPreview() first.
    if (!first || !first->getSequence().isPresent()) return false;
    // An explicit load: the records of the last load, or the file read once.
    if (first->fileRecords().empty()) first->getseq_datafile();
    const std::vector<std::string>& records = first->fileRecords();
    if (records.empty()) return false;
    _excelDataSource.setArray(records);
    showLocation(first->getSequence().path());
    setTableEnabled(C::tabExcelData, _excelDataSource.numberOfRows() > 0);
    return true;
}

void NumberingInfo::updateExcelData() {
    ColorRect* first = _info.firstNumberingObject();
    const ExcelData none;
    const ExcelData& ed = first ? first->ed() : none;
    _excelDataSource.setArray(ed.array());
    if (_excelDataSource.numberOfRows() > 0) showLocation(ed.path());
    setTableEnabled(C::tabExcelData, _excelDataSource.numberOfRows() > 0);
}

// --- binding the objects --------------------------------------------------------------------

void NumberingInfo::setLocation(const std::string& path) {
    {
        BarcodeInfo::ActionScope scope(_info);
        for (ColorRect* o : _info.numberingObjects()) {
            Sequence copy = o->getSequence();
            copy.setPath(path);
            // The records belong to the former file. Dropping them makes updateFileLocation() find
            // none and read the new one, provided setSequenceInfo() has taken over the copy.
            copy.setSdata({});
            o->setSequenceInfo(copy);
            // The binding keeps its date; it has no undo.
            ExcelData& ed = o->ed();
            // An object has one data source at a time, so the workbook binding is emptied when a
            // text file is set.
            ed.setPath("");
            ed.setSheet("");
            ed.setColumn("");
            ed.setArray({});
        }
        showLocation(path);
        // The data file's path is part of the document.
        _view.wasChanged();
    }
    // Needed besides the call in showLocation(), which is skipped when the same path is chosen
    // again.
    _info.enableSerializeControls();
}

void NumberingInfo::setExcelData() {
    // Guards the two optional selections, which are dereferenced below without a further check.
    if (!_picker.hasChoice()) return;
    const std::string& sheet = _picker.sheetItems()[*_picker.selectedSheet()].title;
    const std::string& column = _picker.columnItems()[*_picker.selectedColumn()];
    const std::optional<PlistDate> date = _status->modified(_workbookPath);
    for (ColorRect* o : _info.numberingObjects()) {
        ExcelData& ed = o->ed();
        ed.setPath(_workbookPath);
        ed.setSheet(sheet);
        ed.setColumn(column);
        ed.setArray(_picker.values());
        // If the file's date cannot be had, the binding keeps the date it already holds.
        if (date) ed.setModified(*date);
        // The workbook takes the text file's place (no undo, as the binding).
        Sequence& s = o->getSequence();
        s.setPath("");
        s.setSdata({});
        // Comes after both sources are set, so the size is worked out from the new data.
        o->updateframeSize();
    }
    showLocation(_workbookPath);
    _view.wasChanged();
    _info.enableSerializeControls();
}

// --- Browse -----------------------------------------------------------------------------------

void NumberingInfo::openLocation() {
    OpenFileRequest request;
    request.title = localizedText("Select a .txt or Excel workbook file for Barcode Sequence");
    request.kind = OpenFileRequest::Kind::MergeData;
    // The answer may come after this object is gone. The weak pointer does not keep it alive, and
    // when lock() gives null the answer is dropped before any member is touched.
    std::weak_ptr<int> alive = _alive;
    _view.dialogPort().requestOpenFile(request, [this, alive](std::optional<std::string> path) {
        if (alive.lock()) openPanelDidEnd(path);
    });
}

void NumberingInfo::openPanelDidEnd(const std::optional<std::string>& path) {
    if (!path) return;  // cancelled: nothing was read, nothing changes
    const std::string extension = extensionOf(*path);
    if (extension == ".txt") {
        {
            BarcodeInfo::ActionScope scope(_info);
            // The order matters: bind the file, empty the old preview, then load. If the new file
            // gives no records, the table stays empty instead of showing rows of the former one.
            setLocation(*path);
            clearPreview();
            updateFileLocation();
            bookmark(*path);
            _view.invalidateGraphic(nullptr);
            _view.wasChanged();
        }
        // Runs after the action scope has closed, unlike the steps above.
        _info.refresh();
        return;
    }
    // Any other extension changes nothing; the comparison is exact, so ".XLSX" ends here too.
    if (extension != ".xlsx") return;
    const std::string chosen = *path;
    std::weak_ptr<int> alive = _alive;
    beginWorkbookSettings(chosen, [this, alive, chosen](bool confirmed) {
        if (!alive.lock()) return;
        if (!confirmed) {
            showLocation("");
            return;
        }
        // Binds first, because updateExcelData() reads its rows from the first object's binding
        // and not from the picker.
        setExcelData();
        updateExcelData();
        // Uses the member and not the path first chosen, since selectExcelFile() may have put
        // another workbook in its place while the dialog was open.
        bookmark(_workbookPath);
        _view.invalidateGraphic(nullptr);
        _view.wasChanged();
        _info.refresh();
    });
}

// --- the workbook settings dialog --------------------------------------------------------------

bool NumberingInfo::beginWorkbookSettings(const std::string& path, std::function<void(bool)> onEnd) {
    // One dialog at a time: a second request returns false, and its path and callback are not
    // kept.
    if (workbookSettingsOpen()) return false;
    _workbookPath = path;
    _picker = WorkbookPicker(_locale);
    // The new picker replaced the old one together with its hook, so the hook is set again, and
    // before the workbook is loaded.
    _picker.enableSerializeControls = [this] { _info.enableSerializeControls(); };
    _picker.setZipFile(path);
    // A missing callback becomes one that does nothing, so endWorkbookSettings() can call it
    // without a check.
    _settingsEnd = onEnd ? std::move(onEnd) : [](bool) {};
    _port->showWorkbookSettings();
    return true;
}

std::string NumberingInfo::workbookMessage() const {
    // Without an error the text is empty when the choice is complete or no workbook is loaded;
    // otherwise it says what is still wanting.
    if (_picker.error().empty()) {
        if (_picker.hasChoice()) return {};
        if (!_picker.hasWorkbook()) return {};
        return localizedText(_picker.sheetItems().empty() ? "The workbook has no sheets."
                                                          : "Choose a sheet and a column.");
    }
    return localizedText("This workbook cannot be read:") + " " + localizedText(_picker.error());
}

void NumberingInfo::selectSheet(std::size_t index) {
    _picker.selectSheet(index);
    _port->workbookSettingsChanged();
}

void NumberingInfo::selectCell(std::size_t index) {
    _picker.selectCell(index);
    _port->workbookSettingsChanged();
}

void NumberingInfo::selectExcelFile() {
    if (!workbookSettingsOpen()) return;
    OpenFileRequest request;
    request.title = localizedText("Select a .txt or Excel workbook file for Barcode Sequence");
    request.kind = OpenFileRequest::Kind::Workbook;
    std::weak_ptr<int> alive = _alive;
    _view.dialogPort().requestOpenFile(request, [this, alive](std::optional<std::string> path) {
        // The settings dialog may have been closed while the file dialog was open; the chosen file
        // is then ignored.
        if (!alive.lock() || !path || !workbookSettingsOpen()) return;
        _workbookPath = *path;
        _picker = WorkbookPicker(_locale);
        _picker.enableSerializeControls = [this] { _info.enableSerializeControls(); };
        _picker.setZipFile(*path);
        _port->workbookSettingsChanged();
    });
}

void NumberingInfo::buttonPressed(int tag) {
    if (!workbookSettingsOpen()) return;
    if (tag == 1 && !canConfirmWorkbook()) return;  // OK waits for a sheet and a column
    // Tag 1 confirms and any other tag cancels.
    endWorkbookSettings(tag == 1 ? kOK : kCancel);
}

void NumberingInfo::endWorkbookSettings(int response) {
    // The callback is moved out and the member cleared before it runs, so the callback can open
    // the dialog again without its new callback being overwritten here. The explicit nullptr is
    // needed because a moved-from std::function has no specified content.
    std::function<void(bool)> end = std::move(_settingsEnd);
    _settingsEnd = nullptr;
    _port->closeWorkbookSettings();
    end(response == kOK);
}
