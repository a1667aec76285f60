#pragma once
// What the barcode panel asks of its numbering half: the data-file setters,
// the previews and the workbook settings dialog. The barcode panel routes a
// data-file path typed into or dropped on its location field, and reloads the
// previews with the panel; the numbering half does the rest. Every member has
// a default that does nothing (the dialog is cancelled at once).

#include <functional>
#include <string>

class NumberingPort {
public:
    virtual ~NumberingPort() = default;

    // The numbering objects take this data file (a text file's path, or a
    // confirmed workbook's): their text-file records and workbook binding are
    // cleared; the location field shows the path.
    virtual void setLocation(const std::string& path) { (void)path; }
    // Empties the data preview.
    virtual void clearPreview() {}
    // Loads the first numbering object's text data file into the preview;
    // false when it has none, numbering is off or the file gave no records.
    virtual bool updateFileLocation() { return false; }
    // Shows the workbook's column values of the first numbering object.
    virtual void updateExcelData() {}
    // Stores the workbook, sheet, column and values chosen in the settings
    // dialog in every numbering object.
    virtual void setExcelData() {}
    // The workbook settings dialog for a workbook at `path`: it is read in
    // memory, its sheets and columns listed, and onEnd runs once the dialog is
    // closed, with true for OK. A workbook that cannot be read opens the
    // dialog too, saying why, with OK disabled. False only when a settings
    // dialog is already open: onEnd then never runs.
    virtual bool beginWorkbookSettings(const std::string& path, std::function<void(bool confirmed)> onEnd) {
        (void)path;
        if (onEnd) onEnd(false);
        return true;
    }
    // Rebuilds the counter preview from the numbering fields (empty when
    // `numbering` is false).
    virtual void updateCounterData(bool numbering) { (void)numbering; }
    // The data preview lists nothing.
    virtual bool previewIsEmpty() const { return true; }
};
