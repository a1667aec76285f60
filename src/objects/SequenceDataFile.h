#pragma once
// Text data files of numbering: plain text, UTF-8 or else UTF-16, one record
// per line; line ends CR LF, CR or LF.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files larger than this are refused: a data file is a list of label texts.
inline constexpr std::size_t kSequenceDataFileMaxBytes = 64u * 1024 * 1024;

// Files of more lines than this are refused before a record is made. Each
// record is a string of its own (32 bytes, and a heap block past 15 bytes of
// text), so a file of bare line ends would cost about 35 times its size; two
// million records, far more labels than a print run holds, keep the records
// of the largest file within about 200 MB beside its text.
inline constexpr std::size_t kSequenceDataFileMaxRecords = 2'000'000;

// The records of the file, or nothing (with the reason when asked) when the
// path is empty, names no regular file, cannot be read, is larger than the
// cap, decodes neither as UTF-8 nor as UTF-16 or holds too many lines.
std::optional<std::vector<std::string>> readSequenceDataFile(const std::string& path, std::string* reason = nullptr);

// Why a data file that was read is refused: its bytes are not text this
// reader takes (the user is asked to save it as UTF-8).
inline constexpr std::string_view kDataFileNotTextReason = "The data file is neither UTF-8 nor UTF-16 text";

// The records of file contents: decoded as UTF-8 (a leading byte-order mark
// dropped), else as UTF-16 with a byte-order mark giving the byte order, else
// as UTF-16 without one only where its zero bytes show it (at least one unit
// in eight has a zero high byte, the order being the one whose high bytes hold
// more zeros, big-endian on a tie, and the low bytes far fewer: so Latin-1,
// Windows-1252 and binary files are refused, not read as garbage). UTF-8 that
// holds zero bytes showing UTF-16 that way is read as UTF-16. CR LF and CR
// become LF; one LF at the very end is dropped; split at every LF, empty
// pieces included. Nothing (with the reason when asked:
// kDataFileNotTextReason, or too many lines) when the bytes decode as neither
// or hold more than kSequenceDataFileMaxRecords lines.
std::optional<std::vector<std::string>> sequenceRecordsFromBytes(std::span<const std::uint8_t> bytes,
                                                                 std::string* reason = nullptr);

// How a file's lines become records: one record per line, or blocks of lines
// ended by an empty line (the 2-D codes whose data holds several lines).
enum class RecordRule { Lines, BlankLineBlocks };

// The records of lines under a rule.
std::vector<std::string> recordsFromLines(std::vector<std::string> lines, RecordRule rule);

// What is known of a data file without reading it.
struct DataFileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    friend bool operator==(const DataFileStamp&, const DataFileStamp&) = default;
};

// The file system as the records cache sees it; tests put a counting one in.
class DataFileAccess {
public:
    virtual ~DataFileAccess() = default;
    // The size and modification time of a regular file; nothing otherwise.
    virtual std::optional<DataFileStamp> stamp(const std::string& path);
    // The bytes of the file, up to kSequenceDataFileMaxBytes; nothing otherwise.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& path);
};

using SharedRecords = std::shared_ptr<const std::vector<std::string>>;

// The records of data files, kept once read. A data file may be large (up to
// 64 MB) and on a slow or network folder, so nothing reads it while labels are
// drawn or counted: objects hold the records of their last load. A load asks
// for the file's size and modification time and reads it again only when one
// of them changed since it was read under the same rule; the records of the
// last few files stay here, shared by every object that merges them.
class SequenceRecordsCache {
public:
    static SequenceRecordsCache& shared();

    // The records of the file under the rule; nothing (with the reason when
    // asked) when the file cannot be read or decoded (see readSequenceDataFile).
    SharedRecords load(const std::string& path, RecordRule rule, std::string* reason = nullptr);
    // The records of the last load of the file under the rule, from memory:
    // the file system is not asked; nothing when none is kept.
    SharedRecords loaded(const std::string& path, RecordRule rule);
    // Forgets every file (the next load of each reads it).
    void clear();
    // The access used from now on; nullptr: the real files.
    void setAccess(DataFileAccess* access);

private:
    struct Entry {
        std::string path;
        RecordRule rule;
        DataFileStamp stamp;
        SharedRecords records;
    };
    static constexpr std::size_t kFilesKept = 8;
    std::mutex _mutex;
    std::list<Entry> _entries;  // most recently loaded first
    DataFileAccess* _access = nullptr;
};
