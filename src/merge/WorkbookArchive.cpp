#include "merge/WorkbookArchive.h"

#include "platform/FileUtil.h"

#include <minizip/unzip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

namespace {

// Unix file-type bits in the high half of an entry's external attributes, as zip
// tools on Unix store them; 0120000 marks a symbolic link.
constexpr unsigned long kUnixTypeMask = 0170000;
constexpr unsigned long kUnixSymbolicLink = 0120000;
constexpr int kMadeByUnix = 3;

// The name under which an entry would be unpacked and looked up: the parts
// of a package are named without regard to ASCII case, and an unpacking tool
// writes "xl/./a.xml" and "xl//a.xml" to the same file as "xl/a.xml". Two
// entries with one such name are one part given twice.
std::string partKey(std::string_view name) {
    std::string key;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view piece = name.substr(start, slash - start);
        start = slash + 1;
        if (piece.empty() || piece == ".") continue;
        if (!key.empty()) key += '/';
        for (char c : piece) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// The archive file as minizip reads it. minizip reads in small steps (a
// header, a name, a block of compressed data) and asks for the position and
// seeks between them; through stdio each of those seeks is a system call, over
// a hundred for a small workbook and more than reading it took. Here a seek
// or a tell only moves a position, and reads come from one buffer, filled by
// pread where a read leaves it. The buffer is made once, on the first read,
// no larger than the file and left uninitialised: only bytes read into it are
// ever handed out, and a workbook is often far smaller than the buffer
// (zeroing 64 KB for every 2 KB workbook opened cost more than reading it).
struct ArchiveFile {
    static constexpr std::size_t kBufferSize = 1 << 16;
    int descriptor = -1;
    std::uint64_t size = 0;  // at opening
    std::uint64_t position = 0;
    std::uint64_t bufferStart = 0;
    std::unique_ptr<char[]> buffer;  // room for bufferCapacity bytes
    std::size_t bufferCapacity = 0;
    std::size_t bufferLength = 0;  // the file's bytes from bufferStart on
    bool failed = false;

    // Up to `length` bytes at `offset`; fewer at the end of the file, and on
    // a read error (which marks the file failed).
    std::size_t readAt(std::uint64_t offset, char* destination, std::size_t length) {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(descriptor, destination + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
};

// The archive is opened as every user's file is, never waiting on a named
// pipe or a device (platform/FileUtil.h); why it could not be opened goes to
// the string the functions' opaque pointer names.
voidpf archiveOpen(voidpf opaque, const void* filename, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !filename) return nullptr;
    std::uint64_t size = 0;
    const int descriptor =
        openRegularFileForReading(static_cast<const char*>(filename), static_cast<std::string*>(opaque), &size);
    if (descriptor < 0) return nullptr;
    auto* file = new (std::nothrow) ArchiveFile;
    if (!file) {
        ::close(descriptor);
        return nullptr;
    }
    file->descriptor = descriptor;
    file->size = size;
    return file;
}

uLong archiveRead(voidpf, voidpf stream, void* destination, uLong length) {
    auto* file = static_cast<ArchiveFile*>(stream);
    auto* out = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < length) {
        const std::uint64_t end = file->bufferStart + file->bufferLength;
        if (file->position >= file->bufferStart && file->position < end) {
            const std::size_t n =
                std::min<std::size_t>(length - done, static_cast<std::size_t>(end - file->position));
            std::memcpy(out + done, file->buffer.get() + (file->position - file->bufferStart), n);
            done += n;
            file->position += n;
            continue;
        }
        // The end of the file as it was when opened.
        if (file->position >= file->size) break;
        if (length - done >= ArchiveFile::kBufferSize) {
            // A large read goes straight to its destination.
            const std::size_t n = file->readAt(file->position, out + done, length - done);
            done += n;
            file->position += n;
            break;
        }
        // The buffer reaches to the end of the file where it can, so that a
        // small archive is read once, and the search for its directory
        // (backwards from the end) and the reads of entries and headers all
        // land in the buffer.
        if (!file->buffer) {
            file->bufferCapacity = static_cast<std::size_t>(std::min<std::uint64_t>(file->size, ArchiveFile::kBufferSize));
            file->buffer.reset(new (std::nothrow) char[file->bufferCapacity]);
            if (!file->buffer) {
                file->failed = true;
                break;
            }
        }
        const std::uint64_t start = std::min(file->position, file->size - file->bufferCapacity);
        const std::size_t n = file->readAt(start, file->buffer.get(), file->bufferCapacity);
        file->bufferLength = n;
        file->bufferStart = start;
        if (start + n <= file->position) break;  // the file is shorter than it was
    }
    return static_cast<uLong>(done);
}

uLong archiveWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T archiveTell(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->position; }

long archiveSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<ArchiveFile*>(stream);
    // Offsets from the current position or the end may be negative, passed
    // as their two's complement; a position before the start (or beyond what
    // a file offset can hold) is refused, as the system refuses it.
    const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? file->position
                               : origin == ZLIB_FILEFUNC_SEEK_END ? file->size
                                                                  : 0;
    const std::uint64_t target = base + offset;
    if (static_cast<std::int64_t>(target) < 0) return -1;
    file->position = target;
    return 0;
}

int archiveClose(voidpf, voidpf stream) {
    auto* file = static_cast<ArchiveFile*>(stream);
    const int result = ::close(file->descriptor);
    delete file;
    return result;
}

int archiveError(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->failed ? -1 : 0; }

}  // namespace

struct WorkbookArchive::Handle {
    unzFile file = nullptr;
    // Where each checked entry starts, for reading on demand.
    std::map<std::string, unz64_file_pos, std::less<>> entries;
    bool checked = false;
    ~Handle() {
        if (file) unzClose(file);
    }
};

const std::string* WorkbookPackage::part(std::string_view name) const {
    auto found = parts.find(name);
    return found == parts.end() ? nullptr : &found->second;
}

void WorkbookPackage::add(std::string name, std::string bytes) {
    std::string& stored = parts[std::move(name)];
    held = held - stored.size() + bytes.size();
    stored = std::move(bytes);
}

WorkbookArchive::WorkbookArchive(WorkbookArchiveDelegate* delegate) : _delegate(delegate) {}
WorkbookArchive::~WorkbookArchive() = default;

bool WorkbookArchive::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        if (name.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool WorkbookArchive::UnzipOpenFile(const std::filesystem::path& path, std::string* error) {
    UnzipCloseFile();
    std::string openProblem;
    zlib_filefunc64_def functions{archiveOpen, archiveRead, archiveWrite, archiveTell, archiveSeek,
                                  archiveClose, archiveError, &openProblem};
    unzFile file = unzOpen2_64(path.c_str(), &functions);
    if (!file) {
        if (error) *error = openProblem.empty() ? std::string(kNoWorkbookMessage) : openProblem;
        return false;
    }
    _handle = std::make_unique<Handle>();
    _handle->file = file;
    _path = path;
    return true;
}

void WorkbookArchive::UnzipCloseFile() { _handle.reset(); }

bool WorkbookArchive::readCurrentEntry(const std::string& name, std::uint64_t packedSize, std::uint64_t unpackedSize,
                                       std::uint64_t alreadyUnpacked, std::string& bytes, std::string& error) {
    unzFile file = _handle->file;
    if (unzOpenCurrentFile(file) != UNZ_OK) {
        error = "The workbook entry \"" + name + "\" cannot be opened.";
        return false;
    }
    bool refused = false;
    try {
        // The buffer is sized once from the header, within the limits: a
        // header that lies reserves no more than an honest entry may take,
        // and reserved pages that are never written take no memory.
        const std::uint64_t totalLeft = alreadyUnpacked < kMaxTotalSize ? kMaxTotalSize - alreadyUnpacked : 0;
        bytes.clear();
        bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
            {unpackedSize, kMaxEntrySize, totalLeft, kMaxRatio * (packedSize + 1) + kRatioFloor})));
        char buffer[1 << 16];
        while (true) {
            int n = unzReadCurrentFile(file, buffer, sizeof buffer);
            if (n < 0) {
                error = "The workbook entry \"" + name + "\" is damaged.";
                refused = true;
                break;
            }
            if (n == 0) break;
            std::uint64_t size = bytes.size() + static_cast<std::uint64_t>(n);
            bool tooLarge = size > kMaxEntrySize || alreadyUnpacked + size > kMaxTotalSize;
            bool bomb = size > kRatioFloor && size > kMaxRatio * (packedSize + 1);
            if (!tooLarge && !bomb && size > unpackedSize) {
                // More than the header says: damaged, and known before the end.
                error = "The workbook entry \"" + name + "\" is damaged: it holds more than the " +
                        std::to_string(unpackedSize) + " bytes its header says.";
                refused = true;
                break;
            }
            if (tooLarge || bomb) {
                error = "The workbook entry \"" + name + "\" unpacks to more than a workbook can hold (" +
                        std::to_string(kMaxEntrySize >> 20) + " MB for one entry, " +
                        std::to_string(kMaxTotalSize >> 20) + " MB in all).";
                refused = true;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        // An entry shorter than its header says would also escape the CRC check.
        if (!refused && bytes.size() != unpackedSize) {
            error = "The workbook entry \"" + name + "\" is damaged: it holds " + std::to_string(bytes.size()) +
                    " bytes, its header says " + std::to_string(unpackedSize) + ".";
            refused = true;
        }
    } catch (const std::bad_alloc&) {
        error = "The workbook entry \"" + name + "\" does not fit in memory.";
        refused = true;
    }
    // Closing checks the entry's CRC once it was read to the end.
    int closed = unzCloseCurrentFile(file);
    if (!refused && closed != UNZ_OK) {
        error = "The workbook entry \"" + name + "\" is damaged.";
        refused = true;
    }
    if (refused) bytes = std::string();
    return !refused;
}

void WorkbookArchive::walkEntries(const std::function<void(const std::string&)>& report,
                                  const std::function<void(std::string&&)>& accept) {
    bool failed = false;
    auto fail = [&](const std::string& message) {
        failed = true;
        report(message);
    };
    unzFile file = _handle->file;
    std::size_t entries = 0;
    std::unordered_set<std::string> names;
    int status = unzGoToFirstFile(file);
    if (status != UNZ_OK) fail("The workbook holds no readable entry.");
    for (; status == UNZ_OK; status = unzGoToNextFile(file)) {
        if (++entries > kMaxEntries) {
            fail("The workbook holds too many entries.");
            return;
        }
        unz_file_info64 info;
        char rawName[kMaxNameBytes + 1];
        if (unzGetCurrentFileInfo64(file, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            fail("An entry of the workbook cannot be read.");
            return;
        }
        // A name cut to fit the buffer would be another name.
        if (info.size_filename > kMaxNameBytes) {
            fail("A workbook entry has a name longer than " + std::to_string(kMaxNameBytes) + " bytes.");
            continue;
        }
        std::string name(rawName, info.size_filename);
        if (!name.empty() && name.back() == '/') continue;  // a folder: nothing to read
        if (!isSafeEntryName(name)) {
            fail("The workbook entry \"" + name + "\" points outside the workbook.");
            continue;
        }
        if ((info.version >> 8) == kMadeByUnix && ((info.external_fa >> 16) & kUnixTypeMask) == kUnixSymbolicLink) {
            fail("The workbook entry \"" + name + "\" is a link.");
            continue;
        }
        // The first of two entries of one name is kept.
        if (!names.insert(partKey(name)).second) {
            fail("The workbook holds two entries named \"" + name + "\".");
            continue;
        }
        accept(std::move(name));
    }
    // A directory that breaks off is damage of its own only when nothing
    // before it said what was wrong.
    if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE && !failed) fail("The workbook is damaged.");
}

bool WorkbookArchive::checkEntries(std::string* error) {
    if (!_handle) return false;
    // As in unzip(), a refused entry is left out and the others stay readable.
    bool allFine = true;
    auto fail = [&](const std::string& message) {
        if (error && allFine) *error = message;
        allFine = false;
    };
    _handle->entries.clear();
    walkEntries(fail, [&](std::string&& name) {
        unz64_file_pos position;
        if (unzGetFilePos64(_handle->file, &position) != UNZ_OK) {
            fail("The workbook entry \"" + name + "\" cannot be read.");
            return;
        }
        _handle->entries.emplace(std::move(name), position);
    });
    // Only an archive that passed reads on demand: every path into a
    // workbook refuses what unzip() refuses.
    _handle->checked = allFine;
    if (!allFine) _handle->entries.clear();
    return allFine;
}

std::optional<std::string> WorkbookArchive::unzipEntry(std::string_view name, std::string* error) {
    if (!_handle || !_handle->checked) return std::nullopt;
    auto found = _handle->entries.find(name);
    if (found == _handle->entries.end()) return std::nullopt;
    unzFile file = _handle->file;
    unz64_file_pos position = found->second;
    unz_file_info64 info;
    std::string problem;
    std::string bytes;
    if (unzGoToFilePos64(file, &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        problem = "The workbook entry \"" + found->first + "\" cannot be read.";
    } else if (readCurrentEntry(found->first, info.compressed_size, info.uncompressed_size, _unpackedOnDemand, bytes,
                                problem)) {
        _unpackedOnDemand += bytes.size();
        return bytes;
    }
    if (error) *error = problem;
    return std::nullopt;
}

std::shared_ptr<const WorkbookPackage> WorkbookArchive::unzip() {
    if (!_handle) return nullptr;
    auto package = std::make_shared<WorkbookPackage>();
    package->source = _path;
    bool finished = true;
    auto fail = [&](const std::string& message) {
        finished = false;
        if (_delegate) _delegate->ErrorMessage(message);
    };

    unzFile file = _handle->file;
    std::uint64_t total = 0;
    walkEntries(fail, [&](std::string&& name) {
        unz_file_info64 info;
        std::string bytes, problem;
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            fail("The workbook entry \"" + name + "\" cannot be read.");
            return;
        }
        if (!readCurrentEntry(name, info.compressed_size, info.uncompressed_size, total, bytes, problem)) {
            fail(problem);
            return;
        }
        total += bytes.size();
        package->add(std::move(name), std::move(bytes));
    });
    if (_delegate) _delegate->unzipToPath(package, finished, _object);
    return package;
}

namespace {
class Collector : public WorkbookArchiveDelegate {
public:
    void ErrorMessage(const std::string& message) override {
        if (first.empty()) first = message;
    }
    void unzipToPath(std::shared_ptr<const WorkbookPackage>, bool finished, const std::any&) override { ok = finished; }
    std::string first;
    bool ok = false;
};
}  // namespace

std::shared_ptr<const WorkbookPackage> unpackWorkbook(const std::filesystem::path& path, std::string* error) {
    Collector collector;
    WorkbookArchive archive(&collector);
    if (!archive.UnzipOpenFile(path, error)) return nullptr;
    auto package = archive.unzip();
    if (!collector.ok) {
        if (error) *error = collector.first;
        return nullptr;
    }
    return package;
}
