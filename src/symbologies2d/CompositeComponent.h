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

struct CompositeEncoding {
    // The rows, or none when the data holds a character that cannot be
    // encoded or does not fit the largest size.
    std::vector<CompositeRow> rows;
    std::vector<int> codewords;  // data and error correction
    int size = -1;               // index of the size chosen: 0–4 CC-A, 5–12 CC-B
};
CompositeEncoding composite4ColumnEncode(const std::string& data);

// GF(929) Reed-Solomon: the error codewords of `data` (k of them) appended.
void reedSolomon929(std::vector<int>& codewords, int dataCount, int errorCount);
