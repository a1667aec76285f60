#pragma once
// The numbering half of the barcode panel: the two previews of the numbering
// page (the counter's first values; the data file's records or the workbook
// column), the choice of the data file with Browse, and the workbook settings
// dialog (sheet, column, the column's values) that binds the numbering
// objects to a workbook column. It is the barcode panel's NumberingPort and
// shows the location field and the tables through the panel's controls.
//
// Nothing changes before the user confirms: while the file chooser is open
// nothing is read; a chosen workbook is unpacked in memory only to fill the
// settings dialog; only the dialog's OK (for a text file, the chooser's OK)
// adds the bookmark, changes the objects and marks the document changed.
// Cancel in either leaves the document, its mark and its bookmarks as they were.
//
// A workbook that cannot be read still opens the dialog, which says why; its
// lists are then empty and OK stays disabled until a sheet and a column are
// chosen.

#include "merge/MergeRefresh.h"
#include "merge/WorkbookPicker.h"
#include "panels/BarcodeInfoControls.h"
#include "panels/CounterDataSource.h"
#include "panels/ExcelDataSource.h"
#include "panels/NumberingPort.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BarcodeInfo;
class RectsView;

// The window side of the numbering half.
class NumberingInfoPort {
public:
    virtual ~NumberingInfoPort() = default;
    // The rows of a preview table (tabCounterSample or tabExcelData) changed.
    virtual void previewChanged(BarcodeInfoControl table) { (void)table; }
    // The workbook settings dialog opens; shows its state again; closes.
    virtual void showWorkbookSettings() {}
    virtual void workbookSettingsChanged() {}
    virtual void closeWorkbookSettings() {}
};

class NumberingInfo : public NumberingPort {
public:
    // The panel and the canvas must outlive this half.
    NumberingInfo(BarcodeInfo& info, RectsView& view);
    ~NumberingInfo() override;
    NumberingInfo(const NumberingInfo&) = delete;
    NumberingInfo& operator=(const NumberingInfo&) = delete;

    // Null puts back the port that does nothing.
    void setPort(NumberingInfoPort* port);
    // The file dates the workbook binding stores (null: the real files).
    void setFileStatus(MergeFileStatus* status);
    // The locale of the workbook's dates and numbers ("" the user's).
    void setLocale(std::string locale) { _locale = std::move(locale); }

    const CounterDataSource& counterDataSource() const { return _counterDataSource; }
    const ExcelDataSource& excelDataSource() const { return _excelDataSource; }

    // --- NumberingPort ---------------------------------------------------------------
    void setLocation(const std::string& path) override;
    void clearPreview() override;
    bool updateFileLocation() override;
    void updateExcelData() override;
    // Binds every numbering object to the dialog's workbook, sheet and column
    // with the column's values and the file's date; their text-file path goes.
    void setExcelData() override;
    // Opens the settings dialog on the workbook (read in memory); false only
    // while another settings dialog is open.
    bool beginWorkbookSettings(const std::string& path, std::function<void(bool confirmed)> onEnd) override;
    void updateCounterData(bool numbering) override;
    bool previewIsEmpty() const override { return _excelDataSource.array().empty(); }

    // --- Browse ------------------------------------------------------------------------
    // The open panel for one ".txt" file or workbook; its answer goes to openPanelDidEnd.
    void openLocation();
    // The chooser's answer (nothing: cancelled). A text file is taken at once;
    // a workbook opens the settings dialog; any other file changes nothing.
    void openPanelDidEnd(const std::optional<std::string>& path);

    // --- the workbook settings dialog --------------------------------------------------
    bool workbookSettingsOpen() const { return static_cast<bool>(_settingsEnd); }
    // The path field (tag 5): the workbook the dialog shows.
    const std::string& workbookPath() const { return _workbookPath; }
    // The sheets (titles, tags = "sheetId"), columns and values it lists.
    const WorkbookPicker& picker() const { return _picker; }
    // Why the workbook cannot be used, translated; "" when it can.
    std::string workbookMessage() const;
    // OK is enabled: a sheet and a column are chosen.
    bool canConfirmWorkbook() const { return _picker.hasChoice(); }
    void selectSheet(std::size_t index);
    void selectCell(std::size_t index);
    // "Choose…": another workbook for the dialog, through an open panel.
    void selectExcelFile();
    // The dialog's buttons: tag 1 is OK (ends with −1002), any other Cancel (−1000).
    void buttonPressed(int tag);
    static constexpr int kOK = -1002;
    static constexpr int kCancel = -1000;

private:
    void endWorkbookSettings(int response);
    void setTableEnabled(BarcodeInfoControl table, bool enabled);
    void showLocation(const std::string& path);
    void bookmark(const std::string& path);

    BarcodeInfo& _info;
    RectsView& _view;
    NumberingInfoPort* _port;
    MergeFileStatus* _status;
    std::string _locale;
    CounterDataSource _counterDataSource;
    ExcelDataSource _excelDataSource;
    WorkbookPicker _picker;
    std::string _workbookPath;
    std::function<void(bool)> _settingsEnd;
    // Answers that come after this half is gone are dropped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
