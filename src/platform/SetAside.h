#pragma once
// A user's file the program could not read (settings, custom formats) is
// never written over: it is renamed beside itself under a name no file has
// yet, "<name>.unreadable", else "<name>.unreadable-2", "-3", ..., so that a
// second damaged file never replaces the copy of the first. The user is told
// where it went.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// A file that could not be read, and where it was kept.
struct UnreadableFile {
    std::filesystem::path file;
    std::filesystem::path keptAs;  // empty when it could not be set aside
    std::string reason;            // why it could not be read
};

// The names tried are bounded so that a folder full of earlier copies ends
// the search; a hundred damaged copies of one file are a matter for the user.
inline constexpr std::size_t kMaxSetAsideNames = 100;

// The n-th name a file is set aside under, counted from 1:
// "<file>.unreadable", "<file>.unreadable-2", ...
std::filesystem::path setAsideName(const std::filesystem::path& file, std::size_t n);

// Renames the file to the first of those names that nothing holds, never
// replacing what is there. The new path, or nothing with the reason.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file, std::string* error = nullptr);
