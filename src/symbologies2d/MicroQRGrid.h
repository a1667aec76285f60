#pragma once
// The module grid of a Micro QR Code symbol, from the zint library's encoder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// n × n bytes (n is 11, 13, 15 or 17 for versions M1 to M4), row by row from
// the top, one byte per module, bit 0 set for a dark module; no quiet zone.
// `utf8`: the bytes are UTF-8 text (otherwise they are encoded as they are);
// `eccLevel` 0 chooses automatically, 1 to 3 ask for L, M, Q; `version` 0 takes
// the smallest symbol that holds the data, 1 to 4 ask for M1 to M4. None when
// the data cannot be encoded, when the level or the version lies outside those
// values, or when the level does not exist in the version (M1 takes only 0,
// M2 and M3 no Q); `errorCode` (when given) receives zint's code.
std::optional<std::vector<std::uint8_t>> encodeMicroQRGrid(const unsigned char* data, std::size_t length, bool utf8,
                                                           int eccLevel, int version, int* errorCode);
