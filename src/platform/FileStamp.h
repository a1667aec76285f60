#pragma once
// What a file on disk was at one moment: which file (device and inode), its
// size and its modification time to the nanosecond. Two stamps of one path
// differ when the file was written or replaced in between, which is how a
// Save notices that another program saved over the document since it was
// opened or last saved (an atomic replace gives a new inode even when size
// and time happen to agree).

#include <cstdint>
#include <filesystem>
#include <optional>

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file a path names (a link is followed); nothing when there
// is none or it cannot be looked at.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);
