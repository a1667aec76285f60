#pragma once
// The user's own label formats: the custom-format table's data and the file
// that keeps them, "custom.plist" in the application-support folder.
//
// The file is a binary property list whose root dictionary holds one entry per
// format, "Custom0", "Custom1", ... in table order, each the format's
// dictionary (TLabel::propertyDictionary: every value a text). Reading takes
// the "Custom<n>" entries by their number (Custom10 after Custom2), then any
// other entries in file order; values that are not dictionaries are skipped,
// and each entry is narrowed as documents are (TLabel::labelWithDictionary). A
// file that cannot be read leaves the list empty; it is set aside at once under
// a name no earlier copy holds ("custom.plist.unreadable", then
// "custom.plist.unreadable-2", ...: SetAside.h) and the log says why. When it
// cannot be set aside, no save writes over it until it can.
//
// The table shows the formats whose name holds the search text, exactly as
// typed (upper and lower case differ here); a row is a position of that
// filtered list.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "labelstock/TLabel.h"
#include "platform/PropertyList.h"

class CustomDataSource {
public:
    // The file read in one go; thousands of formats take well under a megabyte.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    // Reads the user's file.
    CustomDataSource();
    // Reads the file at a path (it need not exist).
    explicit CustomDataSource(std::filesystem::path file);

    // The formats of a file's bytes, in reading order; nothing (with the reason)
    // when the bytes are no property list with a root dictionary.
    static std::optional<std::vector<TLabel>> formatsFromBytes(std::span<const std::uint8_t> bytes,
                                                               std::string* error = nullptr);

    // applicationSupportFolder()/"custom.plist".
    static std::filesystem::path defaultFile();
    const std::filesystem::path& filePath() const { return _file; }
    // Whether the file existed and could not be read, and why; where it was
    // kept (empty while it could not be set aside).
    bool hasUnreadableFile() const { return _unreadableFile; }
    const std::string& readError() const { return _readError; }
    const std::filesystem::path& setAsidePath() const { return _keptAs; }

    // Writes every format, replacing the file atomically after making its folder.
    // False with the reason when that fails: the old file stays as it was and the
    // formats in memory keep every change, for the next save to write.
    bool save_data(std::string* reason = nullptr);
    // The root dictionary of the file.
    PropertyList propertyDictionary() const;

    const std::vector<TLabel>& formats() const { return mdata; }
    std::size_t count() const { return mdata.size(); }

    // ---- by table row (a position of the filtered list)
    void addNewFormat(TLabel label);
    void changeFormat(TLabel label, std::size_t row);
    void deleteFormat(std::size_t row);
    // The format of a row; nothing for a row the table does not show.
    const TLabel* getData(std::size_t row) const;
    std::optional<std::size_t> positionOfRow(std::size_t row) const;
    // The row showing the format at a position; nothing while the search text hides it.
    std::optional<std::size_t> rowOfPosition(std::size_t position) const;

    // ---- by position in the whole list
    void replaceFormatAt(std::size_t position, TLabel label);
    void removeFormatAt(std::size_t position);
    std::string getItemName(std::size_t position) const;
    // A name no custom format has: the name itself, else the name followed by
    // the smallest number from 1 that is free (Sheet, Sheet1, Sheet2). The format
    // at `except` does not count, so an edited format keeps its own name.
    std::string validateName(const std::string& name, std::optional<std::size_t> except = std::nullopt) const;
    bool nameExists(const std::string& name) const;
    // The position of the first format of exactly that name, -1 when none.
    int64_t indexByName(const std::string& name) const;

    // ---- table answers
    // Narrows the table by a search text and answers its number of rows.
    std::size_t getFilteredCount(const std::string& filter);
    // The name shown in a row; "" for a row the table does not show.
    std::string getFilteredName(std::size_t row) const;
    // The names of every row, in order.
    std::vector<std::string> filteredNames() const;

    // The text form of the list, for logging.
    std::string description() const;

private:
    void read();
    void refilter();

    std::filesystem::path _file;
    std::vector<TLabel> mdata;
    std::string _filter;
    std::vector<std::size_t> mfilter_idx;  // positions shown while _filter is not empty
    bool _unreadableFile = false;
    std::string _readError;
    std::filesystem::path _keptAs;
    bool _fileInTheWay = false;  // unreadable and not yet set aside
};
