#pragma once
// File names of the export commands: the extension a chosen format adds to a
// name, and the name of each file of a barcode sequence.
//
// A file name (base, dot, extension) holds at most 255 bytes, the limit of
// Linux file systems. Names are cut on UTF-8 character boundaries only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxFileNameBytes = 255;

// The characters a barcode's text loses before it names a file: the path
// separators, what other systems refuse in names, and NUL (which would end
// the path early).
inline constexpr std::string_view kStrippedNameCharacters{"/\\?%*|\"<>:\0", 11};

// A barcode's text as a file name takes it: only what stands before its first
// "|" (a 2-D composite's separator), every stripped character removed.
std::string cleanedBarcodeText(std::string_view text);

// The typed prefix without what would leave the folder or end the path:
// slashes and NUL.
std::string cleanedPrefix(std::string_view prefix);

// The name of one sequence file: prefix, then the cleaned barcode text
// (`useText`) or the record number, then a dot and the extension. When the
// whole would pass kMaxFileNameBytes, leading characters of the text are
// dropped first; a prefix that alone leaves no room is cut at its end. A
// base name left empty takes the record number.
std::string sequenceFileName(std::string_view prefix, std::string_view cleanedText, bool useText,
                             std::int64_t recordNumber, std::string_view extension);

// The base name the Export Barcode panel proposes from the barcode's text:
// cleaned, and short enough for the extension of the format; empty when
// nothing is left.
std::string exportNameFromText(std::string_view text, std::string_view extension);

// Whether the file name of `path` ends with "." and the extension of the
// format (case not regarded; "jpg" counts for JPEG and "tif" for TIFF).
bool hasExportExtension(std::string_view path, int formatTag);
// The path with the format's extension appended unless it already has it.
std::string pathWithExportExtension(std::string_view path, int formatTag);
