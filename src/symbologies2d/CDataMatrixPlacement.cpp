// Data Matrix ECC 200, the symbol side: the table of symbol sizes, the
// Reed-Solomon error correction over GF(256) and the placement of the
// codewords' bits in the module grid (ISO/IEC 16022). The encodation of the
// data into codewords is in CDataMatrix.cpp, the drawing in CDataMatrixDrawing.cpp.

#include "symbologies2d/CDataMatrix.h"

#include <algorithm>
#include <cstring>

const std::array<CDataMatrix::SizeRecord, 30> CDataMatrix::SymbolSizes = {{
    // rows, cols, regionRows, regionCols, dataCodewords, blockDataCodewords, blockEccCodewords
    {10, 10, 10, 10, 3, 3, 5},
    {12, 12, 12, 12, 5, 5, 7},
    {8, 18, 8, 18, 5, 5, 7},
    {14, 14, 14, 14, 8, 8, 10},
    {8, 32, 8, 16, 10, 10, 11},
    {16, 16, 16, 16, 12, 12, 12},
    {12, 26, 12, 26, 16, 16, 14},
    {18, 18, 18, 18, 18, 18, 14},
    {20, 20, 20, 20, 22, 22, 18},
    {12, 36, 12, 18, 22, 22, 18},
    {22, 22, 22, 22, 30, 30, 20},
    {16, 36, 16, 18, 32, 32, 24},
    {24, 24, 24, 24, 36, 36, 24},
    {26, 26, 26, 26, 44, 44, 28},
    {16, 48, 16, 24, 49, 49, 28},
    {32, 32, 16, 16, 62, 62, 36},
    {36, 36, 18, 18, 86, 86, 42},
    {40, 40, 20, 20, 114, 114, 48},
    {44, 44, 22, 22, 144, 144, 56},
    {48, 48, 24, 24, 174, 174, 68},
    {52, 52, 26, 26, 204, 102, 42},
    {64, 64, 16, 16, 280, 140, 56},
    {72, 72, 18, 18, 368, 92, 36},
    {80, 80, 20, 20, 456, 114, 48},
    {88, 88, 22, 22, 576, 144, 56},
    {96, 96, 24, 24, 696, 174, 68},
    {104, 104, 26, 26, 816, 136, 56},
    {120, 120, 20, 20, 1050, 175, 68},
    {132, 132, 22, 22, 1304, 163, 62},
    {144, 144, 24, 24, 1558, 156, 62},
}};

namespace {

// --- GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (0x12D)

struct GaloisTables {
    std::array<std::uint8_t, 256> exp{};  // 2^i
    std::array<std::uint8_t, 256> log{};  // log[0] unused
};

constexpr GaloisTables makeGaloisTables() {
    GaloisTables t;
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        t.exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x);
        t.log[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x & 0x100) x ^= 0x12D;
    }
    t.exp[255] = t.exp[0];
    return t;
}

constexpr GaloisTables Galois = makeGaloisTables();

constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return Galois.exp[static_cast<std::size_t>((Galois.log[a] + Galois.log[b]) % 255)];
}

// The error-correction lengths of the size table, and for each the
// coefficients of the product of (x - 2^i), i = 1..n, constant term first
// with the leading 1 left out.
constexpr int EccLengths[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int MaxEccLength = 68;
using GeneratorTable = std::array<std::uint8_t, MaxEccLength>;

constexpr GeneratorTable makeGenerator(int n) {
    std::array<std::uint8_t, MaxEccLength + 1> c{};  // c[k]: coefficient of x^k
    c[0] = 1;
    for (int i = 1; i <= n; ++i) {
        std::uint8_t root = Galois.exp[static_cast<std::size_t>(i)];
        // Multiply by (x + root); minus is plus in GF(2^8).
        for (int k = i; k >= 1; --k)
            c[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k - 1)] ^ gfMul(c[static_cast<std::size_t>(k)], root);
        c[0] = gfMul(c[0], root);
    }
    GeneratorTable g{};
    for (int k = 0; k < n; ++k) g[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
    return g;
}

constexpr std::array<GeneratorTable, std::size(EccLengths)> makeGenerators() {
    std::array<GeneratorTable, std::size(EccLengths)> all{};
    for (std::size_t i = 0; i < std::size(EccLengths); ++i) all[i] = makeGenerator(EccLengths[i]);
    return all;
}

constexpr auto Generators = makeGenerators();

}  // namespace

// ---------------------------------------------------------------- Reed-Solomon

std::uint8_t CDataMatrix::gfMultiply(std::uint8_t a, std::uint8_t b) { return gfMul(a, b); }

std::span<const std::uint8_t> CDataMatrix::rsGenerator(int eccLength) {
    for (std::size_t i = 0; i < std::size(EccLengths); ++i)
        if (EccLengths[i] == eccLength) return {Generators[i].data(), static_cast<std::size_t>(eccLength)};
    return {};
}

std::vector<std::uint8_t> CDataMatrix::rsEncodeBlock(std::span<const std::uint8_t> data, int eccLength) {
    const auto g = rsGenerator(eccLength);
    if (g.empty()) return {};
    const std::size_t n = g.size();
    std::vector<std::uint8_t> r(n + 1, 0);
    for (std::uint8_t d : data) {
        const std::uint8_t f = d ^ r[0];
        for (std::size_t j = 0; j < n; ++j) r[j] = r[j + 1] ^ gfMul(f, g[n - 1 - j]);
    }
    r.resize(n);
    return r;
}

// The blocks are interleaved through the whole codeword sequence: block b
// holds every B-th codeword from position b, its data codewords first and its
// error-correction codewords continuing on the same stride. Where all blocks
// are equally long this puts the k-th ECC codeword of block b at
// dataCount + b + k B. In 144x144 the two shorter blocks (155 data codewords
// against 156) reach the error-correction part first, so their ECC codewords
// lead each round: the layout zint, BWIPP and zxing use and scanners expect.
void CDataMatrix::rsEncode(std::span<std::uint8_t> buffer, int dataCount, int blockData, int blockEcc) {
    const int blocks = (dataCount + 2) / blockData;
    std::vector<std::uint8_t> block;
    for (int b = 0; b < blocks; ++b) {
        block.clear();
        for (int k = b; k < dataCount; k += blocks) block.push_back(buffer[static_cast<std::size_t>(k)]);
        const auto ecc = rsEncodeBlock(block, blockEcc);
        const int blockLength = static_cast<int>(block.size());
        for (std::size_t k = 0; k < ecc.size(); ++k)
            buffer[static_cast<std::size_t>(b + (blockLength + static_cast<int>(k)) * blocks)] = ecc[k];
    }
}

// ---------------------------------------------------------------- placement

namespace {

// The module placement walk of ISO/IEC 16022 over a data area of nrow × ncol.
class PlacementWalk {
public:
    PlacementWalk(int nrow, int ncol)
        : nrow(nrow), ncol(ncol), table(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol), 0) {}

    std::vector<std::int16_t> run() {
        int codeword = 1, row = 4, col = 0;
        do {
            if (row == nrow && col == 0) corner1(codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 4 != 0) corner2(codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 8 == 4) corner3(codeword++);
            if (row == nrow + 4 && col == 2 && ncol % 8 == 0) corner4(codeword++);
            do {  // up and to the right
                if (row < nrow && col >= 0 && empty(row, col)) utah(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol);
            row += 1;
            col += 3;
            do {  // down and to the left
                if (row >= 0 && col < ncol && empty(row, col)) utah(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < nrow && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow || col < ncol);
        // An untouched bottom-right corner gets the fixed pattern.
        if (empty(nrow - 1, ncol - 1)) {
            at(nrow - 1, ncol - 1) = 1;
            at(nrow - 2, ncol - 2) = 1;
        }
        return std::move(table);
    }

private:
    std::int16_t& at(int r, int c) { return table[static_cast<std::size_t>(r) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(c)]; }
    bool empty(int r, int c) { return at(r, c) == 0; }

    void module(int r, int c, int codeword, int bit) {
        if (r < 0) {
            r += nrow;
            c += 4 - ((nrow + 4) % 8);
        }
        if (c < 0) {
            c += ncol;
            r += 4 - ((ncol + 4) % 8);
        }
        at(r, c) = static_cast<std::int16_t>(codeword * 8 + bit);
    }
    void utah(int r, int c, int cw) {
        module(r - 2, c - 2, cw, 0);
        module(r - 2, c - 1, cw, 1);
        module(r - 1, c - 2, cw, 2);
        module(r - 1, c - 1, cw, 3);
        module(r - 1, c, cw, 4);
        module(r, c - 2, cw, 5);
        module(r, c - 1, cw, 6);
        module(r, c, cw, 7);
    }
    void corner1(int cw) {
        module(nrow - 1, 0, cw, 0);
        module(nrow - 1, 1, cw, 1);
        module(nrow - 1, 2, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 1, cw, 5);
        module(2, ncol - 1, cw, 6);
        module(3, ncol - 1, cw, 7);
    }
    void corner2(int cw) {
        module(nrow - 3, 0, cw, 0);
        module(nrow - 2, 0, cw, 1);
        module(nrow - 1, 0, cw, 2);
        module(0, ncol - 4, cw, 3);
        module(0, ncol - 3, cw, 4);
        module(0, ncol - 2, cw, 5);
        module(0, ncol - 1, cw, 6);
        module(1, ncol - 1, cw, 7);
    }
    void corner3(int cw) {
        module(nrow - 3, 0, cw, 0);
        module(nrow - 2, 0, cw, 1);
        module(nrow - 1, 0, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 1, cw, 5);
        module(2, ncol - 1, cw, 6);
        module(3, ncol - 1, cw, 7);
    }
    void corner4(int cw) {
        module(nrow - 1, 0, cw, 0);
        module(nrow - 1, ncol - 1, cw, 1);
        module(0, ncol - 3, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 3, cw, 5);
        module(1, ncol - 2, cw, 6);
        module(1, ncol - 1, cw, 7);
    }

    int nrow, ncol;
    std::vector<std::int16_t> table;
};

} // namespace

std::vector<std::int16_t> CDataMatrix::buildPlacement(int nrow, int ncol) {
    if (nrow < 6 || ncol < 6) return {};
    return PlacementWalk(nrow, ncol).run();
}

// ---------------------------------------------------------------- bitmap

void CDataMatrix::fillBitmap(const Buffer& codewords, const SizeRecord& size) {
    const int bytesPerRow = (size.cols + 7) / 8;
    bitmap.assign(static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(size.rows), 0);
    auto set = [&](int r, int c) {
        bitmap[static_cast<std::size_t>(r * bytesPerRow + c / 8)] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
    };

    for (int top = 0; top < size.rows; top += size.regionRows) {
        for (int left = 0; left < size.cols; left += size.regionCols) {
            const int bottom = top + size.regionRows - 1, right = left + size.regionCols - 1;
            for (int r = top; r <= bottom; ++r) set(r, left);               // solid left edge
            for (int c = left; c <= right; ++c) set(bottom, c);             // solid bottom edge
            for (int c = left; c <= right; c += 2) set(top, c);             // top timing, dark at the left corner
            for (int r = top + 1; r <= bottom; r += 2) set(r, right);       // right timing, top-right light
        }
    }

    const int innerRows = size.regionRows - 2, innerCols = size.regionCols - 2;
    for (int dr = 0; dr < placementRowCount; ++dr) {
        const int r = dr / innerRows * size.regionRows + 1 + dr % innerRows;
        for (int dc = 0; dc < placementColCount; ++dc) {
            const int v = placement[static_cast<std::size_t>(dr * placementColCount + dc)];
            bool dark = v == 1;
            if (v >= 8) {
                const int n = v / 8, b = v % 8;
                dark = (codewords[static_cast<std::size_t>(n - 1)] << b) & 0x80;
            }
            if (dark) set(r, dc / innerCols * size.regionCols + 1 + dc % innerCols);
        }
    }
}

bool CDataMatrix::module(int r, int c) const {
    if (bitmap.empty() || r < 0 || c < 0 || r >= bitmapRows || c >= bitmapCols) return false;
    const int bytesPerRow = (bitmapCols + 7) / 8;
    return bitmap[static_cast<std::size_t>(r * bytesPerRow + c / 8)] & (0x80 >> (c % 8));
}
