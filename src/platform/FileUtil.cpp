#include "platform/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " '" + path.string() + "': " + std::strerror(err);
}

void setError(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
    if (error) *error = describe(what, path, err);
}

// Closes the descriptor on every exit path.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The name of an open descriptor in /proc, which linkat follows to the file.
std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Six random letters or digits: 36^6 names, tried afresh on every collision.
std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kAlphabet[pick(generator)];
    return suffix;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { discard(); }

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept { *this = std::move(other); }

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        discard();
        _fd = std::exchange(other._fd, -1);
        _failed = other._failed;
        _options = other._options;
        _destination = std::move(other._destination);
        _temporary = std::move(other._temporary);
        _dir = std::move(other._dir);
        _error = std::move(other._error);
        other._temporary.clear();
    }
    return *this;
}

void AtomicFileWriter::fail(const std::string& what, int err) {
    _failed = true;
    _error = describe(what, _destination, err);
}

// An unnamed file in the folder: nothing is left behind when the process dies
// before the commit. It can be given a name later only through /proc (linkat
// from a descriptor needs a privilege); without /proc the named rule is used.
bool AtomicFileWriter::openUnnamed(const std::filesystem::path& dir, unsigned mode) {
#ifdef O_TMPFILE
    FileDescriptor fd{::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)};
    if (fd.fd < 0) return false;  // not every file system has unnamed files
    if (::access(procPath(fd.fd).c_str(), F_OK) != 0) return false;
    _fd = std::exchange(fd.fd, -1);
    _dir = dir;
    return true;
#else
    (void)dir;
    (void)mode;
    return false;
#endif
}

// A hidden file with a fresh random name, created exclusively.
bool AtomicFileWriter::openNamed(const std::filesystem::path& dir, unsigned mode) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate = hiddenName(dir);
        // O_EXCL: a name that exists (a planted file or link) is never opened.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            _fd = fd;
            _temporary = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) {
            _error = describe("Could not create file at path", _destination, errno);
            return false;
        }
    }
    _error = describe("Could not create file at path", _destination, EEXIST);
    return false;
}

std::filesystem::path AtomicFileWriter::hiddenName(const std::filesystem::path& dir) const {
    return dir / ("." + _destination.filename().string() + "." + randomSuffix());
}

// Gives the unnamed file a fresh hidden name beside the target, for the rename.
bool AtomicFileWriter::linkUnnamed() {
    const std::string source = procPath(_fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate = hiddenName(_dir);
        // linkat never replaces a name: a planted file or link is left alone.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            _temporary = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) {
            fail("Could not replace file", errno);
            return false;
        }
    }
    fail("Could not replace file", EEXIST);
    return false;
}

bool AtomicFileWriter::open(const std::filesystem::path& target, FileReplaceOptions options) {
    discard();
    _failed = false;
    _error.clear();
    _options = options;
    if (target.empty() || !target.has_filename()) {
        _error = "No file name given";
        return false;
    }
    // A link stays a link: the file at the end of the chain is what is replaced.
    std::error_code ec;
    _destination = target;
    if (std::filesystem::is_symlink(target, ec)) {
        _destination = std::filesystem::weakly_canonical(target, ec);
        if (ec) {
            _error = describe("Could not follow the link", target, ec.value());
            return false;
        }
    }
    struct stat old {};
    const bool exists = ::stat(_destination.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        _error = describe("Could not replace", _destination, EISDIR);
        return false;
    }
    std::filesystem::path dir = _destination.parent_path();
    if (dir.empty()) dir = ".";
    // An existing file's mode is set below. A new file is created 0666 and the
    // kernel takes the umask off; reading the umask would mean changing it.
    const mode_t createMode = exists ? 0600 : 0666;
    if (!openUnnamed(dir, createMode) && !openNamed(dir, createMode)) return false;
    if (exists && S_ISREG(old.st_mode) && ::fchmod(_fd, old.st_mode & 07777) != 0) {
        fail("Could not set the permissions of", errno);
        discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (_fd < 0 || _failed) return false;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(_fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Could not write file", errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool AtomicFileWriter::commit() {
    if (_fd < 0) {
        if (_error.empty()) _error = "No file is open";
        return false;
    }
    if (!_failed && _options.flush && ::fsync(_fd) != 0) fail("Could not write file", errno);
    // An unnamed file gets its name only now, just before the rename.
    if (!_failed && _temporary.empty()) linkUnnamed();
    const int fd = std::exchange(_fd, -1);
    if (::close(fd) != 0 && !_failed) fail("Could not write file", errno);
    if (!_failed && ::rename(_temporary.c_str(), _destination.c_str()) != 0) fail("Could not replace file", errno);
    if (_failed) {
        if (!_temporary.empty()) ::unlink(_temporary.c_str());
        _temporary.clear();
        return false;
    }
    _temporary.clear();
    if (_options.flush) {
        // Make the rename itself durable.
        std::filesystem::path dir = _destination.parent_path();
        if (dir.empty()) dir = ".";
        FileDescriptor folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd >= 0) ::fsync(folder.fd);
    }
    return true;
}

void AtomicFileWriter::discard() {
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
    if (!_temporary.empty()) {
        ::unlink(_temporary.c_str());
        _temporary.clear();
    }
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                         FileReplaceOptions options) {
    AtomicFileWriter writer;
    if (writer.open(path, options) && writer.write(bytes) && writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                         FileReplaceOptions options) {
    return writeFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error,
        options);
}

namespace {

// What a path that is no regular file names instead, for the refusal.
const char* kindOfNonRegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

bool refuseNonRegular(const struct stat& st, const std::filesystem::path& path, std::string* error) {
    if (S_ISREG(st.st_mode)) return false;
    if (error) *error = "Not a regular file: '" + path.string() + "' is " + kindOfNonRegularFile(st.st_mode);
    return true;
}

}  // namespace

// Nothing here may wait: opening a named pipe for reading waits for a writer,
// and reading a device (a terminal, /dev/zero) may never end. So the path is
// looked at before it is opened (a device is never opened at all: opening some
// has effects of its own), then opened without waiting (O_NONBLOCK) and
// without becoming the process's terminal (O_NOCTTY), and the file that was
// opened is checked again, in case the name changed in between.
int openRegularFileForReading(const std::filesystem::path& path, std::string* error, std::uint64_t* size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        setError(error, "Could not open file", path, errno);
        return -1;
    }
    if (refuseNonRegular(st, path, error)) return -1;
    FileDescriptor f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f.fd < 0) {
        setError(error, "Could not open file", path, errno);
        return -1;
    }
    if (::fstat(f.fd, &st) != 0) {
        setError(error, "Could not read file", path, errno);
        return -1;
    }
    if (refuseNonRegular(st, path, error)) return -1;
    // A regular file is read as usual from here (a file system may honour
    // O_NONBLOCK on regular files that are locked).
    if (const int flags = ::fcntl(f.fd, F_GETFL); flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return std::exchange(f.fd, -1);
}

namespace {

// Reads a regular file of at most maxBytes into a container of bytes.
template <typename Container>
std::optional<Container> readBounded(const std::filesystem::path& path, std::size_t maxBytes, std::string* error) {
    std::uint64_t size = 0;
    FileDescriptor f{openRegularFileForReading(path, error, &size)};
    if (f.fd < 0) return std::nullopt;
    if (size > maxBytes) {
        if (error) *error = "File too large: '" + path.string() + "'";
        return std::nullopt;
    }
    Container out;
    try {
        out.reserve(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        if (error) *error = "Not enough memory to read '" + path.string() + "'";
        return std::nullopt;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "Could not read file", path, errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read; the bound still holds.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            if (error) *error = "File too large: '" + path.string() + "'";
            return std::nullopt;
        }
        try {
            out.insert(out.end(), buf, buf + n);
        } catch (const std::bad_alloc&) {
            if (error) *error = "Not enough memory to read '" + path.string() + "'";
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                       std::string* error) {
    return readBounded<std::vector<std::uint8_t>>(path, maxBytes, error);
}

std::optional<std::string> readFileText(const std::filesystem::path& path, std::size_t maxBytes, std::string* error) {
    return readBounded<std::string>(path, maxBytes, error);
}

bool ensureDirectory(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        if (error) *error = "Could not create folder '" + dir.string() + "': " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}
