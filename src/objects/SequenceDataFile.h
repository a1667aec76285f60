#pragma once
// Text data files of numbering: plain text, UTF-8 or else UTF-16, one record
// per line; line ends CR LF, CR or LF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Files larger than this are refused: a data file is a list of label texts.
inline constexpr std::size_t kSequenceDataFileMaxBytes = 64u * 1024 * 1024;

// The records of the file, or nothing when the path is empty, names no
// regular file, cannot be read, is larger than the cap or decodes neither as
// UTF-8 nor as UTF-16.
std::optional<std::vector<std::string>> readSequenceDataFile(const std::string& path);

// The records of file contents: decoded as UTF-8 (a leading byte-order mark
// dropped), else as UTF-16 (a byte-order mark gives the byte order; without
// one the order whose high bytes are mostly zero is taken, big-endian on a
// tie); CR LF and CR become LF; split at every LF, empty pieces included.
std::optional<std::vector<std::string>> sequenceRecordsFromBytes(std::span<const std::uint8_t> bytes);
