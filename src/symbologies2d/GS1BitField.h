#pragma once
// General-purpose compaction of GS1 data into the bit string that DataBar
// Expanded (ISO/IEC 24724) cuts into 12-bit symbol characters and that the
// composite component (ISO/IEC 24723) turns into codewords: numeric,
// alphanumeric and ISO/IEC 646 modes with their latches, the composite
// encodation methods "0", "10" (date) and "11" (AI 90), the 00100 pad pattern
// and the choice of the smallest symbol size that holds the result.
//
// Input: a GS1 element string without brackets, "#" standing for FNC1 between
// element strings and "^" for the symbol separator.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A bit string, most significant bit first, with the bit writer's limit.
class BitString {
public:
    explicit BitString(int limit = 1184) : _limit(limit) {}
    // Writes the low `count` bits of `value` at the end. A count above 16, or a
    // write that would end beyond the limit, writes nothing, reports
    // "\nputBits error, %d, %d\n" on standard output and marks the string
    // overflowed.
    bool putBits(int count, unsigned value);
    void putString(std::string_view zerosAndOnes);
    void setBit(int position, bool one) { _bits[position] = one ? '1' : '0'; }
    int size() const { return static_cast<int>(_bits.size()); }
    // Whether a write was refused: the string no longer holds the data.
    bool overflowed() const { return _overflowed; }
    int limit() const { return _limit; }
    bool bit(int position) const { return _bits[position] == '1'; }
    // The bits read as a number, most significant first.
    unsigned value(int position, int count) const;
    const std::string& text() const { return _bits; }  // '0' and '1'

private:
    std::string _bits;
    int _limit;
    bool _overflowed = false;
};

enum class CompactionKind { Composite = 0, Expanded = 1 };

// What the compaction fills: the Expanded symbol (with its segments per row)
// or a composite component with its list of bit capacities.
struct CompactionTarget {
    CompactionKind kind = CompactionKind::Expanded;
    int segmentsPerRow = 22;
    std::vector<int> capacities;  // composite sizes, smallest first
};

// Flags of the character table: 1 numeric set, 2 FNC1, 4 alphanumeric set,
// 8 ISO/IEC 646 set, 128 end of data (the NUL byte); 0 not encodable.
unsigned char gs1CharacterFlags(unsigned char c);
// Position of the first byte that cannot be encoded, from the first one on.
std::optional<std::size_t> findIllegalCharacter(std::string_view text);

// Compacts `text` from `start` on. Expanded: the caller has written the
// linkage bit and the encodation method into `bits`; compaction starts in
// numeric mode. Composite: the composite encodation method is written first.
// The result is the number of Expanded data characters or the composite size
// index, or −1 when the data fits no size (or on a mode error).
int compactGS1Data(std::string text, std::size_t start, BitString& bits, const CompactionTarget& target);

// Bits still free in the smallest size that holds `used` bits, or −1; the
// chosen result (data characters or size index) goes to `result`.
int freeBits(int used, const CompactionTarget& target, int* result = nullptr);

// The fixed fields of the Expanded encodation methods.
void gtinGroups(BitString& bits, std::string_view twelveDigits);
void gtinWithFirstDigit(BitString& bits, std::string_view thirteenDigits);
int dateValue(std::string_view sixDigits);
