#include "merge/MergeRefresh.h"

#include "merge/WorkbookReader.h"
#include "objects/ColorRect.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>

std::optional<PlistDate> MergeFileStatus::modified(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(time);
    // Whole seconds: a document written as XML keeps dates to the second, and a
    // date that lost its fraction on the way must still match the file's.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(system.time_since_epoch()).count();
    return PlistDate::fromUnixTime(static_cast<double>(seconds));
}

namespace {

MergeFileStatus& realFiles() {
    static MergeFileStatus files;
    return files;
}

// A date as a key of the alert memory: its exact bits.
std::string dateKey(const PlistDate& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", date.seconds);
    return text;
}

}  // namespace

MergeRefresh::MergeRefresh(MergeFileStatus* status) : _status(status ? status : &realFiles()) {
    unpack = [](const std::filesystem::path& path, std::string* error) { return unpackWorkbook(path, error); };
}

void MergeRefresh::setStatus(MergeFileStatus* status) { _status = status ? status : &realFiles(); }

bool MergeRefresh::alreadyAlerted(const std::string& path, const std::string& state) {
    auto [it, added] = _alerted.try_emplace(path, state);
    if (added) return false;
    if (it->second == state) return true;
    it->second = state;
    return false;
}

std::optional<MergeAlert> MergeRefresh::dataFileAlert(const ColorRect& object) {
    static constexpr const char* kNotTextState = "not text";
    const Sequence& sequence = object.getSequence();
    const std::string& path = sequence.path();
    if (path.empty()) return std::nullopt;
    if (!sequence.dataFileNotText()) {
        // Read fine (or failed otherwise): text again later is news again.
        if (auto it = _alerted.find(path); it != _alerted.end() && it->second == kNotTextState) _alerted.erase(it);
        return std::nullopt;
    }
    if (alreadyAlerted(path, kNotTextState)) return std::nullopt;
    return MergeAlert{path, kNotText, {}};
}

MergeRefresh::Result MergeRefresh::updateSequentialObjects(const std::vector<std::shared_ptr<ColorRect>>& objects) {
    Result result;
    // Workbooks to read again, each once, in the order their first object comes.
    std::vector<std::pair<std::string, PlistDate>> changed;
    std::set<std::string> listed;
    std::set<std::string> vanished;

    for (const std::shared_ptr<ColorRect>& o : objects) {
        if (!o->getSequence().isPresent()) continue;
        const ExcelData& ed = o->ed();
        if (!ed.path().empty()) {
            // A workbook binding never reloads a text file.
            const std::optional<PlistDate> date = _status->modified(ed.path());
            if (!date) {
                vanished.insert(ed.path());
                continue;
            }
            // Back after it vanished: vanishing again is news.
            if (auto it = _alerted.find(ed.path()); it != _alerted.end() && it->second == "gone") _alerted.erase(it);
            if (*date == ed.modified()) continue;
            if (listed.insert(ed.path()).second) changed.emplace_back(ed.path(), *date);
            continue;
        }
        const std::string& path = o->getSequence().path();
        if (path.empty() || !_status->modified(path)) continue;
        const std::vector<std::string> before = o->fileRecords();
        o->getseq_datafile();
        if (o->fileRecords() != before) result.recordsChanged = true;
        if (std::optional<MergeAlert> alert = dataFileAlert(*o)) result.alerts.push_back(std::move(*alert));
    }

    for (const std::string& path : vanished)
        if (!alreadyAlerted(path, "gone")) result.alerts.push_back({path, kVanished, {}});

    for (const auto& [path, date] : changed) {
        std::optional<MergeAlert> alert = reread(path, date, objects, result);
        if (!alert) {
            _alerted.erase(path);
            continue;
        }
        if (!alreadyAlerted(path, dateKey(date) + "\x1f" + alert->reason + "\x1f" + alert->detail))
            result.alerts.push_back(std::move(*alert));
    }
    return result;
}

std::optional<MergeAlert> MergeRefresh::reread(const std::string& path, const PlistDate& date,
                                               const std::vector<std::shared_ptr<ColorRect>>& objects,
                                               Result& result) {
    std::string error;
    std::shared_ptr<const WorkbookPackage> package = unpack(path, &error);
    if (!package) return MergeAlert{path, error.empty() ? "The file is not a workbook (no zip archive)." : error, {}};

    WorkbookReader reader(std::move(package), locale);
    std::optional<MergeAlert> alert;
    auto note = [&](MergeAlert a) {
        if (!alert) alert = std::move(a);
    };
    // Every object of that workbook, also one whose date was current: they
    // all show the workbook as it is now.
    for (const std::shared_ptr<ColorRect>& o : objects) {
        ExcelData& ed = o->ed();
        if (ed.path() != path) continue;
        const std::optional<WorkbookSheet> sheet = reader.sheetNamed(ed.sheet());
        if (!sheet || !reader.hasWorksheet(*sheet)) {
            note({path, kNoSheet, ed.sheet()});
            continue;
        }
        const std::vector<std::string> columns = reader.columns(*sheet);
        std::vector<std::string> values;
        const bool hasColumn = std::find(columns.begin(), columns.end(), ed.column()) != columns.end();
        if (hasColumn) values = reader.values(*sheet, ed.column());
        // A column whose texts would pass the reader's memory budget is
        // refused while it is read: the values stay as they were.
        if (!reader.hasWorksheet(*sheet)) {
            note({path, kNoSheet, ed.sheet()});
            continue;
        }
        if (values != ed.array()) {
            ed.setArray(std::move(values));
            result.reread = true;
        }
        if (!hasColumn) {
            // The values are gone with the column; the date stays, so the
            // repaired workbook is read again.
            note({path, kNoColumn, ed.sheet() + " " + ed.column()});
            continue;
        }
        if (!(ed.modified() == date)) {
            ed.setModified(date);
            result.reread = true;
        }
        o->updateframeSize();
    }
    return alert;
}
