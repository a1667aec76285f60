#pragma once
// The refresh of merge data: when the document window becomes the active one
// (and when a panel hands the keyboard back to the canvas) the files objects
// merge are read again.
//
// - A text data file is loaded again on every refresh, through the records
//   cache (which reads the file only when its size or date changed).
// - A workbook whose modification date differs from the one stored with an
//   object (older too: a file put back from a backup) is unpacked once, in
//   memory, and every object bound to that workbook reads its own sheet, found
//   by its stored name, and its own column, through one WorkbookReader: the
//   same rules as the workbook settings, so labels do not change on refresh.
// - A workbook that cannot be read (it vanished, is no workbook, lost the
//   sheet) leaves the objects' values and stored dates as they are; a sheet
//   that lost the column gives an empty list. Either way the refresh reports
//   one alert per workbook, and only once for the same workbook in the same
//   state, so that the alert, whose closing activates the window again, does
//   not come back. The date is stored only after a successful read, so a
//   repaired file is read at the next refresh.
//
// Nothing here draws or asks the user: the canvas marks the document changed,
// redraws and shows the alerts from the result.

#include "merge/WorkbookArchive.h"
#include "platform/PropertyList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ColorRect;

// What the refresh knows of a file without reading it; tests put a fake in.
class MergeFileStatus {
public:
    virtual ~MergeFileStatus() = default;
    // The modification date of a regular file to the whole second, nothing
    // when there is none.
    virtual std::optional<PlistDate> modified(const std::string& path);
};

// One alert of a refresh: the workbook and why it could not be read.
struct MergeAlert {
    std::string path;
    std::string reason;  // an English key of the string tables, or the unpacker's own text
    std::string detail;  // the sheet or column it concerns ("" for none)
    friend bool operator==(const MergeAlert&, const MergeAlert&) = default;
};

class MergeRefresh {
public:
    explicit MergeRefresh(MergeFileStatus* status = nullptr);

    // The file status asked from now on; nullptr: the real files.
    void setStatus(MergeFileStatus* status);
    // How a changed workbook is unpacked; by default unpackWorkbook (in memory).
    std::function<std::shared_ptr<const WorkbookPackage>(const std::filesystem::path&, std::string* error)> unpack;
    // The locale of dates and numbers of cells ("" the user's).
    std::string locale;

    struct Result {
        bool reread = false;          // an object's values or stored date changed: mark changed, redraw
        bool recordsChanged = false;  // a text data file gave other records: redraw
        std::vector<MergeAlert> alerts;
    };
    // One refresh over the canvas's objects, in stacking order.
    Result updateSequentialObjects(const std::vector<std::shared_ptr<ColorRect>>& objects);

    // The alert for an object's text data file that was read but is no text
    // the reader takes: once for each file while it stays so (a file read
    // again fine is forgotten); nothing otherwise.
    std::optional<MergeAlert> dataFileAlert(const ColorRect& object);

    // The reasons of the alerts (English keys of the string tables).
    static constexpr const char* kVanished = "The workbook no longer exists.";
    static constexpr const char* kNotText =
        "The file is neither UTF-8 nor UTF-16 text. Save it as UTF-8 text and choose it again.";
    static constexpr const char* kNoSheet = "The workbook has no sheet of that name:";
    static constexpr const char* kNoColumn = "The sheet has no such column any more:";

private:
    // Reads one workbook for every object bound to it; its alert, if any.
    std::optional<MergeAlert> reread(const std::string& path, const PlistDate& date,
                                     const std::vector<std::shared_ptr<ColorRect>>& objects, Result& result);
    // Whether this failure of the workbook was already reported.
    bool alreadyAlerted(const std::string& path, const std::string& state);

    MergeFileStatus* _status;
    // The state of each workbook or text data file whose failure was last reported.
    std::map<std::string, std::string> _alerted;
};
