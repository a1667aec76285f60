#pragma once
// Small file helpers shared by every module that reads or replaces user files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Replaces the file at path with bytes, atomically: the bytes go to a temporary
// file beside the target, which is flushed to disk and then renamed over it.
// On failure the old file (if any) is left as it was, the temporary file is
// removed, and the reason is put in *error. An existing file's permission bits
// are kept, and a symbolic link keeps pointing at the (new) file. Missing parent
// folders are not created (see ensureDirectory).
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole regular file; nullopt (with *error) when it cannot be read or is
// larger than maxBytes.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                       std::string* error = nullptr);

// Creates the folder and its parents when missing; false (with *error) on failure.
bool ensureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
