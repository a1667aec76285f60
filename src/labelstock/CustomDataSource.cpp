/*
 * Keeps the custom label formats in one vector, loaded from a property list on construction and
 * written back in full by save_data. A search text narrows the table: mfilter_idx holds the
 * matching positions in ascending order, and positionOfRow and rowOfPosition translate between
 * rows and positions. Edits by row go through that translation to the edits by position, which
 * rebuild the filter. Edits change memory only and reach the disk when save_data is called. A file
 * that read could neither load nor move away sets _fileInTheWay, which save_data must settle
 * before it writes.
 */
#include "labelstock/CustomDataSource.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/SetAside.h"

namespace {

// The number of a "Custom<n>" key; nothing for any other key.
std::optional<uint64_t> customNumber(std::string_view key) {
    constexpr std::string_view prefix = "Custom";
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = key.substr(prefix.size());
    // Checked up front because from_chars stops quietly at the first non-digit: "Custom1a" would
    // otherwise count as number 1 instead of sorting with the other keys.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    uint64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Numbers past 64 bits still sort after every smaller one.
    if (error == std::errc::result_out_of_range) return std::numeric_limits<uint64_t>::max();
    return number;
}

}  // namespace

CustomDataSource::CustomDataSource() : CustomDataSource(defaultFile()) {}

CustomDataSource::CustomDataSource(std::filesystem::path file) : _file(std::move(file)) { read(); }

std::filesystem::path CustomDataSource::defaultFile() { return applicationSupportFolder() / "custom.plist"; }

std::optional<std::vector<TLabel>> CustomDataSource::formatsFromBytes(std::span<const std::uint8_t> bytes,
                                                                       std::string* error) {
    // Root dictionary, entry dictionaries, texts: anything deeper is no format list.
    PlistLimits limits;
    limits.maxInputBytes = kMaxFileBytes;
    limits.maxDepth = 8;
    auto root = PropertyList::parse(bytes, error, limits);
    if (!root || !root->isDictionary()) {
        // A failed parse has already given its own reason; only a root of the wrong kind needs one
        // here.
        if (root && error) *error = "the file holds no dictionary";
        return std::nullopt;
    }
    struct Entry {
        std::optional<uint64_t> number;
        // Points into root, which therefore has to stay alive and unchanged until the formats are
        // built below.
        const PlistDictionary* dictionary;
    };
    std::vector<Entry> entries;
    for (const auto& [key, value] : root->asDictionary()) {
        if (value.isDictionary()) entries.push_back({customNumber(key), &value.asDictionary()});
    }
    // Numbered entries by their number, then the others in file order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Equal numbers, as in "Custom1" and "Custom01", compare as equivalent, and the stable
        // sort leaves them in file order.
        if (a.number && b.number) return *a.number < *b.number;
        return a.number.has_value() && !b.number.has_value();
    });
    std::vector<TLabel> formats;
    formats.reserve(entries.size());
    for (const Entry& entry : entries) formats.push_back(TLabel::labelWithDictionary(*entry.dictionary, kCustomFormatKeys));
    return formats;
}

void CustomDataSource::read() {
    std::error_code ec;
    // exists also answers false when the check itself fails. Only a clean "not there" returns
    // early; an error in ec goes on to the unreadable branch, so the file is not mistaken for an
    // absent one.
    bool exists = std::filesystem::exists(_file, ec);
    if (!exists && !ec) return;  // no formats yet
    std::string error;
    auto bytes = exists ? readFileBytes(_file, kMaxFileBytes, &error) : std::nullopt;
    // An empty file counts as an empty list: it is neither flagged as unreadable nor set aside,
    // and the next save simply replaces it.
    if (bytes && bytes->empty()) return;  // nothing in it to keep
    auto formats = bytes ? formatsFromBytes(*bytes, &error) : std::nullopt;
    if (!formats) {
        _unreadableFile = true;
        _readError = ec ? ec.message() : error;
        // To the user those formats are simply gone: the file is kept for
        // them under a free name at once, and the window says where.
        std::string asideError;
        if (auto aside = setFileAside(_file, &asideError)) {
            _keptAs = *aside;
            logText("The custom formats file '" + _file.string() + "' could not be read (" + _readError +
                    "); it is kept as '" + aside->string() + "'");
        } else {
            // From here on save_data has to move the file away before it may write to this path.
            _fileInTheWay = true;
            logText("The custom formats file '" + _file.string() + "' could not be read (" + _readError +
                    ") nor kept aside (" + asideError + "); no formats are saved over it");
        }
        return;
    }
    mdata = std::move(*formats);
}

PropertyList CustomDataSource::propertyDictionary() const {
    PlistDictionary root;
    root.reserve(mdata.size());
    for (std::size_t i = 0; i < mdata.size(); ++i) {
        PlistDictionary entry;
        for (auto& [key, value] : mdata[i].propertyDictionary()) entry.set(std::move(key), PropertyList(std::move(value)));
        // Keys come from the current positions, not from the keys that were read, so gaps close: a
        // file holding Custom2 and Custom10 is saved as Custom0 and Custom1.
        root.set("Custom" + std::to_string(i), PropertyList(std::move(entry)));
    }
    return PropertyList(std::move(root));
}

bool CustomDataSource::save_data(std::string* reason) {
    std::string error;
    if (!ensureDirectory(_file.parent_path(), &error)) {
        if (reason) *reason = error;
        return false;
    }
    if (_fileInTheWay) {
        // The user's file may hold formats another version could read: keep it.
        std::string asideError;
        // Tries again what failed in read, since the obstacle may have gone by now.
        std::optional<std::filesystem::path> aside = setFileAside(_file, &asideError);
        std::error_code ec;
        // A failed move blocks the save only while something is still at the path; if the file has
        // been removed meanwhile, nothing is left to keep. symlink_status does not follow links,
        // so a dangling link counts as present too.
        if (!aside && std::filesystem::exists(std::filesystem::symlink_status(_file, ec))) {
            if (reason) *reason = "Could not keep the unreadable file '" + _file.string() + "' aside: " + asideError;
            return false;
        }
        if (aside) _keptAs = *aside;
        // Cleared before the write: even if that fails, the old file is already out of the way and
        // the next save need not move it again.
        _fileInTheWay = false;
    }
    if (!propertyDictionary().writeFile(_file, PlistFormat::Binary, &error)) {
        if (reason) *reason = error;
        return false;
    }
    return true;
}

// Rebuilds the shown positions from scratch. It has to follow every change to mdata or _filter,
// because the stored positions go stale: removing position 2 turns 3 into 2, and a rename can make
// a format match or stop matching. With no search text the list stays empty and rows equal
// positions.
void CustomDataSource::refilter() {
    mfilter_idx.clear();
    if (_filter.empty()) return;
    for (std::size_t i = 0; i < mdata.size(); ++i) {
        const std::string& name = mdata[i].getName();
        if (name.size() >= _filter.size() && name.find(_filter) != std::string::npos) mfilter_idx.push_back(i);
    }
}

std::size_t CustomDataSource::getFilteredCount(const std::string& filter) {
    // Kept after the call, so later edits are filtered by the same text until another one is
    // given.
    _filter = filter;
    refilter();
    return _filter.empty() ? mdata.size() : mfilter_idx.size();
}

std::optional<std::size_t> CustomDataSource::positionOfRow(std::size_t row) const {
    if (_filter.empty()) return row < mdata.size() ? std::optional(row) : std::nullopt;
    // With positions {1, 4} shown, row 1 is position 4 and row 2 is nothing.
    return row < mfilter_idx.size() ? std::optional(mfilter_idx[row]) : std::nullopt;
}

std::optional<std::size_t> CustomDataSource::rowOfPosition(std::size_t position) const {
    if (position >= mdata.size()) return std::nullopt;
    if (_filter.empty()) return position;
    // The inverse of positionOfRow: with positions {1, 4} shown, position 4 is row 1 and position
    // 2 has no row.
    auto found = std::find(mfilter_idx.begin(), mfilter_idx.end(), position);
    if (found == mfilter_idx.end()) return std::nullopt;
    return static_cast<std::size_t>(found - mfilter_idx.begin());
}

std::string CustomDataSource::getFilteredName(std::size_t row) const {
    auto position = positionOfRow(row);
    return position ? mdata[*position].getName() : std::string();
}

std::vector<std::string> CustomDataSource::filteredNames() const {
    std::vector<std::string> names;
    if (_filter.empty()) {
        for (const TLabel& label : mdata) names.push_back(label.getName());
    } else {
        for (std::size_t position : mfilter_idx) names.push_back(mdata[position].getName());
    }
    return names;
}

// Appends at the end of the whole list. While a search text is set, the new format gets a row only
// if its name matches.
void CustomDataSource::addNewFormat(TLabel label) {
    mdata.push_back(std::move(label));
    refilter();
}

void CustomDataSource::changeFormat(TLabel label, std::size_t row) {
    // A row outside the table changes nothing. After a rename the format may leave the filtered
    // list, so the same row number can then mean another format.
    if (auto position = positionOfRow(row)) replaceFormatAt(*position, std::move(label));
}

void CustomDataSource::deleteFormat(std::size_t row) {
    if (auto position = positionOfRow(row)) removeFormatAt(*position);
}

void CustomDataSource::replaceFormatAt(std::size_t position, TLabel label) {
    if (position >= mdata.size()) return;
    mdata[position] = std::move(label);
    refilter();
}

void CustomDataSource::removeFormatAt(std::size_t position) {
    if (position >= mdata.size()) return;
    mdata.erase(mdata.begin() + static_cast<std::ptrdiff_t>(position));
    refilter();
}

// The pointer leads into mdata, so adding or removing a format can invalidate it; use it before
// the next edit.
const TLabel* CustomDataSource::getData(std::size_t row) const {
    auto position = positionOfRow(row);
    return position ? &mdata[*position] : nullptr;
}

std::string CustomDataSource::getItemName(std::size_t position) const {
    return position < mdata.size() ? mdata[position].getName() : std::string();
}

std::string CustomDataSource::validateName(const std::string& name, std::optional<std::size_t> except) const {
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < mdata.size(); ++i) {
        // An empty except equals no index, so then every name counts as taken.
        if (i != except) taken.insert(mdata[i].getName());
    }
    if (!taken.contains(name)) return name;
    // At most every other format holds one of the numbered names, so this ends.
    for (std::size_t n = 1;; ++n) {
        // The number goes after the full name given, even one that ends in a digit: a taken
        // "Sheet1" becomes "Sheet11", not "Sheet2".
        std::string candidate = name + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

bool CustomDataSource::nameExists(const std::string& name) const { return indexByName(name) >= 0; }

// Searches the whole list whatever the search text, so the result is a position and not a table
// row.
int64_t CustomDataSource::indexByName(const std::string& name) const {
    for (std::size_t i = 0; i < mdata.size(); ++i) {
        if (mdata[i].getName() == name) return static_cast<int64_t>(i);
    }
    return -1;
}

std::string CustomDataSource::description() const {
    std::string text = "(";
    // Two formats give "(", each description on its own line with a comma between them, then ")";
    // an empty list gives just the two brackets on separate lines.
    for (std::size_t i = 0; i < mdata.size(); ++i) text += (i ? ",\n" : "\n") + mdata[i].description();
    return text + "\n)";
}
