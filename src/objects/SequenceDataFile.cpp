#include "objects/SequenceDataFile.h"

#include "platform/FileUtil.h"
#include "platform/Utf8.h"

#include <algorithm>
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

// UTF-16 without a byte-order mark is taken only where its zero bytes show
// it. Text of the Latin scripts in UTF-16 has a zero high byte in nearly every
// unit, and text of other scripts still in its spaces, digits and line ends;
// text in a one-byte code page (Latin-1, Windows-1252) has no zero byte at
// all, and random bytes one in 256. So the high bytes are the half with more
// zeros (big-endian on a tie), and the bytes are UTF-16 only when at least one
// unit in kUnmarkedUtf16ZeroShare has a zero high byte and the low bytes hold
// fewer than half as many zeros (binary data has zeros in both halves).
constexpr std::size_t kUnmarkedUtf16ZeroShare = 8;

struct Utf16Order {
    bool bigEndian = true;
    std::size_t start = 0;  // past the byte-order mark
};

std::optional<Utf16Order> utf16Order(std::span<const std::uint8_t> s) {
    if (s.size() % 2 != 0) return std::nullopt;
    if (s.size() >= 2 && s[0] == 0xFE && s[1] == 0xFF) return Utf16Order{true, 2};
    if (s.size() >= 2 && s[0] == 0xFF && s[1] == 0xFE) return Utf16Order{false, 2};
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        evenZeros += s[i] == 0;
        oddZeros += s[i + 1] == 0;
    }
    const bool bigEndian = evenZeros >= oddZeros;
    const std::size_t high = bigEndian ? evenZeros : oddZeros;
    const std::size_t low = bigEndian ? oddZeros : evenZeros;
    const std::size_t units = s.size() / 2;
    if (high == 0 || high * kUnmarkedUtf16ZeroShare < units || low * 2 >= high) return std::nullopt;
    return Utf16Order{bigEndian, 0};
}

std::optional<std::string> decodeUtf16(std::span<const std::uint8_t> s) {
    const std::optional<Utf16Order> order = utf16Order(s);
    if (!order) return std::nullopt;
    const bool bigEndian = order->bigEndian;
    const std::size_t start = order->start;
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
    // Zero bytes are valid UTF-8, but no text file holds them: UTF-8 with
    // zeros that show UTF-16 (text of the Latin scripts without a mark) is
    // read as UTF-16, not as records full of zeros.
    const bool utf8 = isValidUtf8(bytes);
    std::optional<std::string> utf16;
    if (!utf8 || std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) utf16 = decodeUtf16(bytes);
    if (utf16) {
        decoded = std::move(*utf16);
        text = decoded;
    } else if (utf8) {
        std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text = std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
    } else {
        return refuse(kDataFileNotTextReason.data());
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
    // Anything but a regular file is refused by the reader, with what it is.
    if (path.empty()) {
        if (reason) *reason = "The data file is no regular file";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kSequenceDataFileMaxBytes, reason);
    if (!bytes) return std::nullopt;
    return sequenceRecordsFromBytes(*bytes, reason);
}
