/*
 * Decides whether a drop on a file field is taken: the first item is followed through a symbolic
 * link, and the folder and extension checks run on the file it leads to, whose path is also the
 * result.
 */
#include "panels/DroppedFile.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string DroppedFile::resolveAlias(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::path(path), error) || error) return path;
    fs::path target = fs::canonical(fs::path(path), error);
    return error ? path : target.string();
}

bool DroppedFile::checkExtension(std::string_view extension) { return extension == "txt" || extension == "xlsx"; }

std::optional<std::string> DroppedFile::acceptedPath(const std::vector<Item>& items, bool fieldEnabled) {
    if (!fieldEnabled || items.empty() || !items.front() || items.front()->empty()) return std::nullopt;
    const std::string& dragged = *items.front();
    // The field shows the path as text and the panels store it in documents.
    if (!g_utf8_validate(dragged.data(), static_cast<gssize>(dragged.size()), nullptr)) return std::nullopt;
    const std::string path = resolveAlias(dragged);
    // Tested again because a link with a UTF-8 name can lead to a file whose name is not.
    if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) return std::nullopt;

    std::error_code error;
    if (fs::is_directory(fs::path(path), error)) return std::nullopt;
    // "/a/list.txt" gives ".txt" and then "txt"; a name without a dot gives "" and is refused.
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);  // the dot
    if (!checkExtension(extension)) return std::nullopt;
    return path;
}
