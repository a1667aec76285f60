#include "objects/SequenceDataFile.h"

#include "platform/FileUtil.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            std::uint8_t d = s[i + k];
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<std::string> decodeUtf16(std::span<const std::uint8_t> s) {
    if (s.size() % 2 != 0) return std::nullopt;
    bool bigEndian;
    std::size_t start = 0;
    if (s.size() >= 2 && s[0] == 0xFE && s[1] == 0xFF) {
        bigEndian = true;
        start = 2;
    } else if (s.size() >= 2 && s[0] == 0xFF && s[1] == 0xFE) {
        bigEndian = false;
        start = 2;
    } else {
        // Text of the Latin scripts has a zero high byte in most units.
        std::size_t evenZeros = 0, oddZeros = 0;
        for (std::size_t i = 0; i < s.size(); i += 2) {
            evenZeros += s[i] == 0;
            oddZeros += s[i + 1] == 0;
        }
        bigEndian = evenZeros >= oddZeros;
    }
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = start; i < s.size(); i += 2) {
        auto unit = [&](std::size_t at) -> std::uint32_t {
            return bigEndian ? (std::uint32_t(s[at]) << 8) | s[at + 1] : (std::uint32_t(s[at + 1]) << 8) | s[at];
        };
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= s.size()) return std::nullopt;
            std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
        appendUtf8(out, u);
    }
    return out;
}

}  // namespace

namespace {

// Calls `take` with each line of the text, the one place that knows how a
// file splits: at CR LF, CR and LF, empty pieces included.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        take(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    take(text.substr(start));
}

}  // namespace

std::optional<std::vector<std::string>> sequenceRecordsFromBytes(std::span<const std::uint8_t> bytes,
                                                                 std::string* reason) {
    auto refuse = [reason](const char* why) -> std::optional<std::vector<std::string>> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    // UTF-8 is split where it lies; only UTF-16 is decoded into a copy.
    std::string decoded;
    std::string_view text;
    if (isValidUtf8(bytes)) {
        std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text = std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
    } else if (std::optional<std::string> utf16 = decodeUtf16(bytes)) {
        decoded = std::move(*utf16);
        text = decoded;
    } else {
        return refuse("The data file is neither UTF-8 nor UTF-16 text");
    }
    // The line end at the very end of a file closes its last line and starts
    // no record of its own (nearly every text file ends with one); a file
    // that is empty or holds only that line end is one empty record.
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    // Counted before a record is made, so that a refused file costs no records.
    std::size_t lines = 0;
    forEachLine(text, [&lines](std::string_view) { ++lines; });
    if (lines > kSequenceDataFileMaxRecords) return refuse("The data file holds more than 2,000,000 lines");
    std::vector<std::string> records;
    records.reserve(lines);
    forEachLine(text, [&records](std::string_view line) { records.emplace_back(line); });
    return records;
}

std::vector<std::string> recordsFromLines(std::vector<std::string> lines, RecordRule rule) {
    if (rule == RecordRule::Lines) return lines;
    // Blocks end at an empty line; the lines of a block keep their breaks.
    std::vector<std::string> records;
    std::string block;
    bool open = false;
    for (std::string& line : lines) {
        if (line.empty() && open) {
            records.push_back(std::move(block));
            block.clear();
            open = false;
            continue;
        }
        if (open) block += '\n';
        block += line;
        open = true;
    }
    records.push_back(std::move(block));
    return records;
}

std::optional<DataFileStamp> DataFileAccess::stamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return DataFileStamp{static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<std::vector<std::uint8_t>> DataFileAccess::read(const std::string& path) {
    return readFileBytes(path, kSequenceDataFileMaxBytes);
}

SequenceRecordsCache& SequenceRecordsCache::shared() {
    static SequenceRecordsCache cache;
    return cache;
}

void SequenceRecordsCache::setAccess(DataFileAccess* access) {
    std::lock_guard lock(_mutex);
    _access = access;
    _entries.clear();
}

SharedRecords SequenceRecordsCache::loaded(const std::string& path, RecordRule rule) {
    std::lock_guard lock(_mutex);
    for (const Entry& entry : _entries)
        if (entry.path == path && entry.rule == rule) return entry.records;
    return nullptr;
}

void SequenceRecordsCache::clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

SharedRecords SequenceRecordsCache::load(const std::string& path, RecordRule rule, std::string* reason) {
    static DataFileAccess files;
    std::lock_guard lock(_mutex);
    DataFileAccess& access = _access ? *_access : files;
    auto refuse = [reason](const char* why) -> SharedRecords {
        if (reason) *reason = why;
        return nullptr;
    };
    const std::optional<DataFileStamp> stamp = access.stamp(path);
    if (!stamp) return refuse("The data file is no regular file");
    if (stamp->size > kSequenceDataFileMaxBytes) return refuse("The data file is larger than 64 MB");
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->path != path || it->rule != rule) continue;
        if (it->stamp == *stamp) {
            _entries.splice(_entries.begin(), _entries, it);
            return it->records;
        }
        _entries.erase(it);
        break;
    }
    std::optional<std::vector<std::uint8_t>> bytes = access.read(path);
    if (!bytes) return refuse("The data file cannot be read");
    std::optional<std::vector<std::string>> lines = sequenceRecordsFromBytes(*bytes, reason);
    if (!lines) return nullptr;
    auto records = std::make_shared<const std::vector<std::string>>(recordsFromLines(std::move(*lines), rule));
    _entries.push_front({path, rule, *stamp, records});
    if (_entries.size() > kFilesKept) _entries.pop_back();
    return records;
}

std::optional<std::vector<std::string>> readSequenceDataFile(const std::string& path, std::string* reason) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        if (reason) *reason = "The data file is no regular file";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kSequenceDataFileMaxBytes, reason);
    if (!bytes) return std::nullopt;
    return sequenceRecordsFromBytes(*bytes, reason);
}
