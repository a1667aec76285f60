#pragma once
// Small file helpers shared by every module that reads or replaces user files.
//
// Replacing a file: every file the program writes (documents, settings,
// exports, images) goes through AtomicFileWriter or writeFileAtomically, the one
// place that knows the rules:
//   - The bytes go to a new temporary file in the target's folder (so the final
//     rename stays on one file system and is atomic). Where the file system
//     has unnamed files (O_TMPFILE) and /proc is mounted, the file has no name
//     while it is written: a writer killed or crashed before its commit leaves
//     nothing behind. The commit links it under a fresh random hidden name
//     ".NAME.XXXXXX" and renames that over the target at once, so the name
//     exists only between those two calls. Elsewhere the file is created under
//     such a name from the start, and only a writer that ends normally removes it.
//   - A hidden name is random and made exclusively (O_EXCL, or linkat, which
//     never replaces a name): a file or link planted under any name is never
//     opened, followed or truncated.
//   - Only a complete write is renamed over the target; a failed or abandoned
//     one removes the temporary file, and the old file stays as it was.
//   - An existing file keeps its permission bits; a new one gets 0666 less the
//     process's umask (or the folder's default ACL), which the kernel applies
//     at creation of a named or an unnamed file alike (the umask is never
//     changed, so other threads creating files at the same time are unaffected).
//   - A symbolic link at the target stays a link: the file it points to (after
//     every link in the chain) is replaced. A link a user keeps to a file
//     elsewhere goes on working, and nothing is written in the link's place.
//   - By default the data and the rename are flushed to disk before success is
//     reported. Bulk exports (a sequence writes thousands of files) may skip the
//     flush; the rename still makes each file appear whole or not at all.
//   - Missing parent folders are not created (see ensureDirectory).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FileReplaceOptions {
    // Flush the data and the folder entry to disk before the commit returns.
    bool flush = true;
};

// The streaming form: open, write chunks, then commit or discard. A writer that
// is destroyed without a commit discards its temporary file.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;

    // Creates the temporary file for `target`; false (with the reason in
    // error()) when it cannot be created or the target is a folder.
    bool open(const std::filesystem::path& target, FileReplaceOptions options = {});
    bool isOpen() const { return _fd >= 0; }
    // Appends bytes; false once any write has failed (later writes do nothing).
    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view bytes);
    // Renames the complete file over the target; false (the temporary file
    // removed, the target untouched) when any write, the flush or the rename
    // failed. The writer is closed either way.
    bool commit();
    // Removes the temporary file; the target is untouched.
    void discard();

    // The reason for the last failure.
    const std::string& error() const { return _error; }
    // The file that a commit replaces (the target with its links followed).
    const std::filesystem::path& destination() const { return _destination; }
    // The temporary file's name while the writer is open; empty while it is
    // an unnamed file (it is named only inside commit()).
    const std::filesystem::path& temporaryPath() const { return _temporary; }

private:
    // How many fresh random names are tried before giving up (36^6 names).
    static constexpr int kNameAttempts = 100;
    bool openUnnamed(const std::filesystem::path& dir, unsigned mode);
    bool openNamed(const std::filesystem::path& dir, unsigned mode);
    std::filesystem::path hiddenName(const std::filesystem::path& dir) const;
    bool linkUnnamed();
    void fail(const std::string& what, int err);
    int _fd = -1;
    bool _failed = false;
    FileReplaceOptions _options;
    std::filesystem::path _destination, _temporary, _dir;
    std::string _error;
};

// The whole-buffer form of the same: replaces the file at path with bytes.
// On failure the old file (if any) is left as it was and the reason is put in
// *error.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr, FileReplaceOptions options = {});
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                         FileReplaceOptions options = {});

// Opens a regular file for reading, and never waits: a named pipe, a folder,
// a device or a socket is refused with the reason ("Not a regular file: 'x' is
// a named pipe") before it is read, and a device is not even opened. The open
// descriptor (the caller closes it; reads on it wait as usual), with the
// file's size when asked; -1 with *error when the path names no regular file
// or it cannot be opened (the system's reason). Every reader of a user's file
// opens it through here.
int openRegularFileForReading(const std::filesystem::path& path, std::string* error = nullptr,
                              std::uint64_t* size = nullptr);

// Reads a whole regular file; nullopt (with *error) when it cannot be read or is
// larger than maxBytes. Every reader of outside files states its own bound.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                       std::string* error = nullptr);
// The same as text (the bytes as they are, no decoding).
std::optional<std::string> readFileText(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string* error = nullptr);

// Creates the folder and its parents when missing; false (with *error) on failure.
bool ensureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
