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
// The path as the format writes it: unchanged when it has the format's
// extension; a known export extension of another format (see
// isKnownExportExtension) replaced by the format's; any other extension kept
// and the format's added after it.
std::string pathWithExportExtension(std::string_view path, int formatTag);

// Whether `extension` (without the dot, case not regarded) is one an export
// format is known by: the ten formats' own, "jpg" and "tif".
bool isKnownExportExtension(std::string_view extension);

// The path with "." and `extension` at the end of its file name, in place of
// a final extension that `isKnown` accepts; any other final extension stays.
// A file name that is only a dot and an extension (".pdf") keeps it, so that
// a name is never emptied. Callers first check that the path lacks `extension`.
std::string pathWithReplacedExtension(std::string_view path, std::string_view extension,
                                      bool (*isKnown)(std::string_view extension));
