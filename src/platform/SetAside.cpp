#include "platform/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace {

// Renames without replacing: the kernel refuses an existing target with
// EEXIST. A file system that cannot do so (EINVAL) gets a look first, which
// leaves a moment in which another program could take the name.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

}  // namespace

std::filesystem::path setAsideName(const std::filesystem::path& file, std::size_t n) {
    std::filesystem::path name = file;
    name += ".unreadable";
    if (n > 1) name += "-" + std::to_string(n);
    return name;
}

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file, std::string* error) {
    int failure = 0;
    for (std::size_t n = 1; n <= kMaxSetAsideNames; ++n) {
        const std::filesystem::path aside = setAsideName(file, n);
        if (renameWithoutReplacing(file, aside, failure)) return aside;
        if (failure != EEXIST) break;
    }
    if (error) {
        *error = failure == EEXIST
                     ? "every name from '" + setAsideName(file, 1).filename().string() + "' to '" +
                           setAsideName(file, kMaxSetAsideNames).filename().string() + "' is taken"
                     : std::system_category().message(failure);
    }
    return std::nullopt;
}
