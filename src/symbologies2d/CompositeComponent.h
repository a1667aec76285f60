#pragma once
// The 4-column composite component of ISO/IEC 24723 (CC-A and CC-B) that
// stands above a DataBar Expanded symbol: the composite data (GS1 element
// strings without brackets, "#" = FNC1) compacted into bits, cut into
// codewords (base 928 for CC-A, byte compaction for CC-B), given GF(929)
// Reed-Solomon error correction and laid out in rows of 53 element widths
// (light first, 101 modules) with their row address patterns.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using CompositeRow = std::array<std::uint8_t, 53>;

// The rows, or none (with gRSSError set) when the data holds a character
// that cannot be encoded or does not fit the largest size.
std::vector<CompositeRow> composite4ColumnEncode(const std::string& data);

// The codewords of the last encoding (data and error correction), for checks.
const std::vector<int>& lastCompositeCodewords();
// Index of the size chosen by the last encoding (0–4 CC-A, 5–12 CC-B).
int lastCompositeSize();

// GF(929) Reed-Solomon: the error codewords of `data` (k of them) appended.
void reedSolomon929(std::vector<int>& codewords, int dataCount, int errorCount);
