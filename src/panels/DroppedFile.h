#pragma once
// What a file field accepts when files are dragged onto it: the data-file
// fields of the inspector panels take one text file (".txt") or one workbook
// (".xlsx") from the file system, show its path and announce the drop.
//
// Only the first dragged item counts. A symbolic link is followed to the file
// it names (the desktop's stand-in for an alias file); a link that cannot be
// followed is taken as it is. A folder, another extension, an item without a
// local path (a remote file) or a path that is not UTF-8 is refused, and so is
// any drop on a disabled field. Extensions are compared exactly: "TXT" is not
// "txt".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DroppedFile {
public:
    DroppedFile() = delete;

    // Posted on the default NotificationCenter after a drop, with the field as
    // the object; every panel acts only on its own fields.
    static constexpr const char* notification = "DragAndDropFieldDidChange";

    // One dragged item: its local path, or nothing when it has none.
    using Item = std::optional<std::string>;

    // The path the field shows for a drop of these items, or nothing when the
    // drop is refused (the pointer then shows that nothing can be dropped).
    static std::optional<std::string> acceptedPath(const std::vector<Item>& items, bool fieldEnabled);
    // The file a symbolic link leads to; any other path, or a link that
    // cannot be followed, unchanged.
    static std::string resolveAlias(const std::string& path);
    // "txt" or "xlsx", exactly.
    static bool checkExtension(std::string_view extension);
};
