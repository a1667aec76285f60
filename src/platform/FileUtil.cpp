#include "platform/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
    if (error) *error = what + " '" + path.string() + "': " + std::strerror(err);
}

// Closes the descriptor on every exit path.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

}  // namespace

bool writeFileAtomically(const std::filesystem::path& requested, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    if (requested.empty() || !requested.has_filename()) {
        if (error) *error = "No file name given";
        return false;
    }
    // A symbolic link stays a link: the file it points to is replaced.
    std::filesystem::path path = requested;
    std::error_code ec;
    if (std::filesystem::is_symlink(requested, ec)) {
        path = std::filesystem::weakly_canonical(requested, ec);
        if (ec) {
            setError(error, "Could not follow the link", requested, ec.value());
            return false;
        }
    }
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary file lies in the target's folder so that the rename stays on
    // one file system and is atomic.
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    FileDescriptor f;
    f.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (f.fd < 0) {
        setError(error, "Could not create file at path", path, errno);
        return false;
    }
    const std::string tmpPath(name.data());
    auto fail = [&](const char* what, int err) {
        setError(error, what, path, err);
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tmpPath.c_str());
        return false;
    };

    // mkostemp creates 0600; keep the old file's mode, else the usual 0644 less umask.
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(f.fd, mode) != 0) return fail("Could not set the permissions of", errno);

    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(f.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("Could not write file", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(f.fd) != 0) return fail("Could not write file", errno);
    if (::close(f.release()) != 0) return fail("Could not write file", errno);
    if (::rename(tmpPath.c_str(), path.c_str()) != 0) return fail("Could not replace file", errno);
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return writeFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        error);
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                       std::string* error) {
    FileDescriptor f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) {
        setError(error, "Could not open file", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        setError(error, "Could not read file", path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = "Not a regular file: '" + path.string() + "'";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        if (error) *error = "File too large: '" + path.string() + "'";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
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
        out.insert(out.end(), buf, buf + n);
    }
    return out;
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
