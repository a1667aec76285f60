/*
 * Turns composite data into the element widths of a printable component. compactGS1Data packs the
 * bits and picks the size, and the index it returns selects the kSizes entry that fixes the
 * codeword and row counts of the later steps. The bits then become codewords, reedSolomon929
 * appends the error codewords, and rowsOf takes the finished list four codewords at a time. A
 * failure in the first step returns an empty result whose size stays −1.
 */
#include "symbologies2d/CompositeComponent.h"

#include "symbologies2d/GS1BitField.h"
#include "symbologies2d/PDF417Tables.h"

#include <cstdio>

namespace {

// The 4-column sizes: kind (0 CC-A, 1 CC-B), rows, data codewords, error
// codewords, data bytes (CC-B), capacity in bits, first left row address
// (1-based), centre and right row address offsets.
struct CompositeSize {
    int ccb, rows, dataCodewords, errorCodewords, bytes, capacity, firstLeft, centreOffset, rightOffset;
};
// In each entry dataCodewords + errorCodewords equals 4 × rows, because rowsOf reads four
// codewords per row (8 + 4 = 12 for 3 rows). For CC-B the capacity is 8 × bytes. Capacities must
// ascend, as freeBits takes the first one that fits.
constexpr CompositeSize kSizes[13] = {
    {0, 3, 8, 4, 0, 78, 40, 32, 64},        {0, 4, 11, 5, 0, 108, 43, 32, 64},
    {0, 5, 14, 6, 0, 138, 46, 32, 64},      {0, 6, 17, 7, 0, 167, 34, 32, 64},
    {0, 7, 20, 8, 0, 197, 29, 32, 64},      {1, 10, 24, 16, 26, 208, 15, 0, 0},
    {1, 12, 30, 18, 33, 264, 25, 0, 0},     {1, 15, 39, 21, 44, 352, 37, 0, 0},
    {1, 20, 54, 26, 62, 496, 1, 16, 32},    {1, 26, 72, 32, 84, 672, 1, 8, 16},
    {1, 32, 90, 38, 105, 840, 21, 8, 16},   {1, 38, 108, 44, 127, 1016, 15, 16, 32},
    {1, 44, 126, 50, 148, 1184, 1, 24, 48},
};

// Left and right row address patterns (ISO/IEC 24728), 10 modules starting
// with a bar, most significant bit first; numbers 1 to 52 in order.
constexpr std::uint16_t kSideRowAddress[52] = {
    0x322, 0x3A2, 0x3B2, 0x332, 0x372, 0x37A, 0x33A, 0x3BA, 0x39A, 0x3DA, 0x3CA, 0x38A, 0x30A,
    0x31A, 0x312, 0x392, 0x3D2, 0x3D6, 0x3D4, 0x394, 0x3B4, 0x3A4, 0x3A6, 0x3AE, 0x3AC, 0x3A8,
    0x328, 0x32C, 0x32E, 0x326, 0x336, 0x3B6, 0x396, 0x316, 0x314, 0x334, 0x374, 0x364, 0x366,
    0x36E, 0x36C, 0x368, 0x348, 0x358, 0x35C, 0x35E, 0x34E, 0x34C, 0x344, 0x346, 0x342, 0x362,
};
// Centre row address patterns, likewise.
constexpr std::uint16_t kCentreRowAddress[52] = {
    0x2CE, 0x24E, 0x26E, 0x22E, 0x226, 0x236, 0x216, 0x212, 0x21A, 0x23A, 0x232, 0x222, 0x262,
    0x272, 0x27A, 0x2FA, 0x2F2, 0x2F6, 0x276, 0x274, 0x264, 0x266, 0x246, 0x242, 0x2C2, 0x2E2,
    0x2E6, 0x2E4, 0x2EC, 0x26C, 0x22C, 0x228, 0x268, 0x2E8, 0x2C8, 0x2CC, 0x2C4, 0x2C6, 0x286,
    0x28E, 0x28C, 0x29C, 0x298, 0x2B8, 0x2B0, 0x290, 0x2D0, 0x250, 0x258, 0x25C, 0x2DC, 0x2DE,
};

// Run lengths of a bit pattern of `bits` modules starting with a bar.
int appendRuns(std::uint32_t pattern, int bits, std::uint8_t* out) {
    // The pattern must start with a 1, or the first width would be 0 and shift the rest. 0x322 is
    // 1100100010 and gives 2, 2, 1, 3, 1, 1; the count of 6 tells the caller how far to advance.
    int count = 0, run = 0;
    bool current = true;
    for (int i = bits - 1; i >= 0; --i) {
        const bool bit = (pattern >> i) & 1;
        if (bit == current) {
            ++run;
        } else {
            out[count++] = static_cast<std::uint8_t>(run);
            current = bit;
            run = 1;
        }
    }
    out[count++] = static_cast<std::uint8_t>(run);
    return count;
}

// GF(929) with the generator 3.
struct GF929 {
    int exp[929];
    int log[929];
    GF929() {
        int v = 1;
        for (int i = 0; i < 928; ++i) {
            exp[i] = v;
            log[v] = i;
            v = v * 3 % 929;
        }
        exp[928] = 1;
        log[0] = 0;
    }
    // log[0] is only a filler, so a zero operand is answered before the tables are used.
    // Logarithms add modulo 928 because the powers of 3 repeat after 928 steps.
    int mul(int a, int b) const { return a && b ? exp[(log[a] + log[b]) % 928] : 0; }
};
const GF929& field() {
    static const GF929 f;
    return f;
}

void base928Compaction(const BitString& bits, int capacity, std::vector<int>& codewords) {
    for (int start = 0; start < capacity; start += 69) {
        const int m = std::min(69, capacity - start);
        // 69 bits just fit seven base 928 digits, and a shorter last group takes m / 10 + 1. For
        // 78 bits that is 7 digits for the first 69 and 1 for the other 9, the 8 data codewords of
        // the smallest size. 69 bits also exceed a 64-bit integer, hence the 128-bit value.
        const int count = m == 69 ? 7 : m / 10 + 1;
        unsigned __int128 value = 0;
        for (int i = 0; i < m; ++i) value = (value << 1) | (bits.bit(start + i) ? 1 : 0);
        std::vector<int> digits(count);
        for (int i = count - 1; i >= 0; --i) {
            digits[i] = static_cast<int>(value % 928);
            value /= 928;
        }
        codewords.insert(codewords.end(), digits.begin(), digits.end());
    }
}

void byteCompaction(const BitString& bits, int byteCount, std::vector<int>& codewords) {
    auto byteAt = [&](int i) { return static_cast<int>(bits.value(8 * i, 8)); };
    int i = 0;
    // Six bytes (48 bits) fit five base 900 digits, while leftover bytes take a codeword each: 44
    // bytes give 7 × 5 + 2 = 37 codewords.
    for (; i + 6 <= byteCount; i += 6) {
        unsigned long long value = 0;
        for (int j = 0; j < 6; ++j) value = (value << 8) | byteAt(i + j);
        int digits[5];
        for (int j = 4; j >= 0; --j) {
            digits[j] = static_cast<int>(value % 900);
            value /= 900;
        }
        codewords.insert(codewords.end(), digits, digits + 5);
    }
    for (; i < byteCount; ++i) codewords.push_back(byteAt(i));
}

std::vector<CompositeRow> rowsOf(const CompositeSize& size, const std::vector<int>& codewords) {
    std::vector<CompositeRow> rows(size.rows);
    for (int r = 0; r < size.rows; ++r) {
        const int L = (size.firstLeft - 1 + r) % 52;
        const int C = (L + size.centreOffset) % 52, R = (L + size.rightOffset) % 52;
        const auto& cluster = kPDF417ClusterPatterns[L % 3];
        auto codeword = [&](int i, std::uint8_t* out) {
            // Bit 16 makes the first of the 17 modules a bar, as appendRuns requires.
            return appendRuns(0x10000u | cluster[codewords[4 * r + i]], 17, out);
        };
        std::uint8_t* e = rows[r].data();
        int k = 0;
        // The widths add up to 53: one light module, three address patterns of 6, four codewords
        // of 8, then a closing bar and light module.
        e[k++] = 1;
        k += appendRuns(kSideRowAddress[L], 10, e + k);
        k += codeword(0, e + k);
        k += codeword(1, e + k);
        k += appendRuns(kCentreRowAddress[C], 10, e + k);
        k += codeword(2, e + k);
        k += codeword(3, e + k);
        k += appendRuns(kSideRowAddress[R], 10, e + k);
        e[k++] = 1;
        e[k++] = 1;
    }
    return rows;
}

}  // namespace

void reedSolomon929(std::vector<int>& codewords, int dataCount, int errorCount) {
    const GF929& gf = field();
    // Generator ∏ (x − 3^i), i = 1 … k, lowest coefficient first.
    std::vector<int> g(errorCount + 1, 0);
    g[0] = 1;
    for (int i = 1; i <= errorCount; ++i) {
        const int root = gf.exp[i];
        // Runs downwards so that g[j - 1] still holds its value from before this factor.
        for (int j = i; j >= 1; --j) g[j] = (g[j - 1] + 929 - gf.mul(g[j], root)) % 929;
        g[0] = (929 - gf.mul(g[0], root)) % 929;
    }
    std::vector<int> ecc(errorCount, 0);
    for (int i = 0; i < dataCount; ++i) {
        // Long division in a shift register: ecc holds the remainder so far, highest power last.
        // The data must hold at least dataCount codewords, and errorCount must be at least 1.
        const int t1 = (codewords[i] + ecc[errorCount - 1]) % 929;
        for (int j = errorCount - 1; j >= 1; --j) ecc[j] = (ecc[j - 1] + 929 - gf.mul(t1, g[j])) % 929;
        ecc[0] = (929 - gf.mul(t1, g[0])) % 929;
    }
    codewords.resize(dataCount);
    // The error codewords are the negated remainder, highest power first, which makes the whole
    // message divisible by the generator. The outer modulo turns 929 back into 0.
    for (int j = errorCount - 1; j >= 0; --j) codewords.push_back((929 - ecc[j]) % 929);
}

CompositeEncoding composite4ColumnEncode(const std::string& data) {
    if (const auto bad = findIllegalCharacter(data)) {
        std::printf("\nillegal character in 2D data = '%c'", data[*bad]);
        return {};
    }
    CompactionTarget target{CompactionKind::Composite, 0, {}};
    for (const auto& s : kSizes) target.capacities.push_back(s.capacity);
    BitString bits(1184);
    const int index = compactGS1Data(data, 0, bits, target);
    if (index < 0 || index >= 13) {
        std::printf("\ndata error");
        return {};
    }
    // On success the bits have been padded to exactly size.capacity, so the unchecked bit reads in
    // base928Compaction stay in range.
    const CompositeSize& size = kSizes[index];
    std::vector<int> codewords;
    if (!size.ccb) {
        base928Compaction(bits, size.capacity, codewords);
    } else {
        codewords.push_back(920);
        // The two leading codewords count as data: 44 bytes give 2 + 37 = 39. 924 is the PDF417
        // byte latch for a byte count divisible by 6, here only 84, and 901 the one for other
        // counts.
        codewords.push_back(size.bytes % 6 == 0 ? 924 : 901);
        byteCompaction(bits, size.bytes, codewords);
    }
    reedSolomon929(codewords, size.dataCodewords, size.errorCodewords);
    CompositeEncoding result;
    result.rows = rowsOf(size, codewords);
    result.codewords = std::move(codewords);
    result.size = index;
    return result;
}
