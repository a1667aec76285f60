#pragma once
// Opens a workbook (.xlsx, a zip archive) and unpacks its entries into memory.
//
// A workbook comes from outside and is hostile until checked, so nothing is
// written to disk: every entry is read into a `WorkbookPackage` under its name,
// and the unpacking refuses entries whose names would leave the archive's own
// tree ("..", absolute names, drive letters, back slashes), names longer than
// kMaxNameBytes, a name that comes twice (which of the two would a reader
// mean? Names compare as parts do: without ASCII case, "." and empty steps), symbolic links, more than kMaxEntries entries, entries larger than
// kMaxEntrySize once inflated, more than kMaxTotalSize in all, and entries that
// inflate beyond kMaxRatio times their compressed size (a zip bomb). Sizes are
// checked on the inflated bytes as they come, never taken from the archive's
// headers on trust: an entry's buffer is sized once from its header's size, as
// far as the limits above allow (so the bytes are not copied as it grows), an
// entry that inflates to more or fewer bytes than its header says is refused
// as damaged, and one that cannot get the memory is refused.
//
// The limits fit what a label workbook needs with room to spare: one worksheet
// of about two million cells, and everything the workbook holds at once well
// inside the reader memory budget (platform/MemoryBudget.h), which also has to
// hold the parsed worksheet (the workbook reader counts that part).
//
// As the merge-data panel and the refresh expect of an unpacker, the callbacks
// run synchronously inside `unzip`: `ErrorMessage` once for each problem, then
// always `unzipToPath` with the unpacked package, whether every entry was
// unpacked, and the object the caller attached beforehand.

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The entries of one unpacked workbook, by their names in the archive.
class WorkbookPackage {
public:
    // The bytes of an entry; nothing when the archive has no entry of that name.
    const std::string* part(std::string_view name) const;
    void add(std::string name, std::string bytes);
    std::size_t count() const { return parts.size(); }
    // The bytes of every entry together: what the package holds in memory.
    std::uint64_t heldBytes() const { return held; }
    // The workbook file the package was unpacked from.
    std::filesystem::path source;

private:
    std::map<std::string, std::string, std::less<>> parts;
    std::uint64_t held = 0;
};

class WorkbookArchiveDelegate {
public:
    virtual ~WorkbookArchiveDelegate() = default;
    virtual void ErrorMessage(const std::string& message) = 0;
    virtual void unzipToPath(std::shared_ptr<const WorkbookPackage> package, bool finished, const std::any& object) = 0;
};

class WorkbookArchive {
public:
    static constexpr std::size_t kMaxEntries = 10000;               // a workbook has a few dozen
    static constexpr std::size_t kMaxNameBytes = 1023;              // part names are short paths
    static constexpr std::uint64_t kMaxEntrySize = 64ull << 20;     // about two million cells of one sheet
    static constexpr std::uint64_t kMaxTotalSize = 128ull << 20;    // every entry together
    static constexpr std::uint64_t kMaxRatio = 300;                 // workbook XML packs 5 to 100 times
    static constexpr std::uint64_t kRatioFloor = 1ull << 20;       // small entries may pack as they like

    explicit WorkbookArchive(WorkbookArchiveDelegate* delegate = nullptr);
    ~WorkbookArchive();
    WorkbookArchive(const WorkbookArchive&) = delete;
    WorkbookArchive& operator=(const WorkbookArchive&) = delete;

    void setDelegate(WorkbookArchiveDelegate* delegate) { _delegate = delegate; }
    // The object handed back to the completion callback.
    void setObject(std::any object) { _object = std::move(object); }

    // What a file that opens and is no zip archive is told.
    static constexpr std::string_view kNoWorkbookMessage = "The file is no workbook.";

    // Opens the archive; false when the file cannot be opened (with the
    // system's reason in `error`: missing, not allowed, a folder, a named
    // pipe; nothing ever waits) or is no zip archive (kNoWorkbookMessage).
    bool UnzipOpenFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Unpacks every entry into a new package, with the callbacks described above.
    // Returns the package (also when some entries were refused), nothing when no
    // archive is open.
    std::shared_ptr<const WorkbookPackage> unzip();
    void UnzipCloseFile();

    // Reading on demand, for a reader that needs only some parts (the
    // workbook, its relationships, styles, shared strings and one sheet):
    // checks every entry's name as unzip() does (safe, short, once, no link,
    // not too many) without unpacking any; false with the first problem in
    // `error`, or when no archive is open. An archive that fails the check
    // unpacks nothing on demand, just as unzip() fails as a whole.
    bool checkEntries(std::string* error = nullptr);
    // Unpacks one entry, passed by checkEntries(), with the limits of unzip():
    // kMaxEntrySize, kMaxRatio and kMaxTotalSize over every entry unpacked
    // this way. Nothing when there is no such entry (`error` left empty) or it
    // is refused (`error` says why).
    std::optional<std::string> unzipEntry(std::string_view name, std::string* error = nullptr);

    // Whether an entry name stays inside the archive's tree.
    static bool isSafeEntryName(std::string_view name);

private:
    struct Handle;
    WorkbookArchiveDelegate* _delegate = nullptr;
    std::any _object;
    // Walks the entries once, checking each (safe name, short, once, no link,
    // not too many): `accept` gets every entry that passes, with the archive
    // standing at it; `fail` each problem.
    void walkEntries(const std::function<void(const std::string&)>& fail,
                     const std::function<void(std::string&&)>& accept);
    // Inflates the entry the archive stands at, with the limits above; false
    // with the reason in `error`.
    bool readCurrentEntry(const std::string& name, std::uint64_t packedSize, std::uint64_t unpackedSize,
                          std::uint64_t alreadyUnpacked, std::string& bytes, std::string& error);
    std::unique_ptr<Handle> _handle;
    std::filesystem::path _path;
    std::uint64_t _unpackedOnDemand = 0;
};

// Unpacks a workbook without callbacks: the package when the archive opened and
// every entry was unpacked; otherwise nothing, with the first problem in `error`.
std::shared_ptr<const WorkbookPackage> unpackWorkbook(const std::filesystem::path& path, std::string* error = nullptr);
