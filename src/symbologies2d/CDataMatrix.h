#pragma once
// Data Matrix ECC 200 (ISO/IEC 16022): encodation into codewords, the choice of
// symbol size, Reed-Solomon error correction, module placement and drawing.
//
// The barcode object makes one encoder per drawing, hands it the data with
// `setData` and draws the result with `draw` (one path with holes) or
// `drawModules` (one square per dark module, for vector export).

#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class BezierPath;
class Colour;
class DrawingContext;

class CDataMatrix {
public:
    // One symbol size of the standard's table of symbol attributes. The region
    // sizes include the two-module border of finder and timing pattern.
    struct SizeRecord {
        std::int32_t rows, cols;
        std::int32_t regionRows, regionCols;
        std::int32_t dataCodewords;
        std::int32_t blockDataCodewords, blockEccCodewords;
    };

    // The 30 ECC 200 sizes of ISO/IEC 16022, ordered by data codewords.
    static const std::array<SizeRecord, 30> SymbolSizes;

    // Results of `encode` and `setData`.
    enum Result : int { Encoded = 0, DataTooLong = 1, NoSuchSize = 3, BadHeader = 5 };

    // Encodation modes, `flags` bits 0 to 2.
    enum Mode : std::uint32_t {
        ModeAutomatic = 0, ModeAscii = 1, ModeC40 = 2, ModeText = 3,
        ModeBase256 = 4, ModeX12 = 5, ModeEdifact = 6, ModeRaw = 7,
    };
    static constexpr std::uint32_t ModeMask = 0x07;
    static constexpr std::uint32_t FlagHeaderOptions = 0x20;  // data starts with options ended by "."
    static constexpr std::uint32_t FlagSizeOnly = 0x40;       // stop after choosing the size

    static constexpr int MaxDataCodewords = 1558;
    static constexpr int CodewordBufferSize = 2500;

    CDataMatrix();
    ~CDataMatrix();
    CDataMatrix(const CDataMatrix&) = delete;
    CDataMatrix& operator=(const CDataMatrix&) = delete;

    // Encodes a NUL-terminated byte string. Bytes of 128 or more force ASCII
    // encodation; with `gs1` set, byte 232 is FNC1.
    int setData(const char* data, bool gs1);
    // Encodes `length` bytes from `start` with the current `flags`, `rows` and
    // `cols` (0 and 0: the smallest square size that holds the data). After a
    // failure the bitmap and size of an earlier encoding stay as they were.
    int encode(const unsigned char* data, int start, int length);

    // Draws the symbol into `rect` (row 0 at the top) as one filled path: the
    // whole rectangle with a reversed square cut out for each light module.
    void draw(DrawingContext& context, const RectF& rect, const Colour& colour) const;
    // Draws each dark module as its own filled square, 1.03 modules wide and
    // high so neighbours overlap and no hairline gaps open in vector output.
    void drawModules(DrawingContext& context, const RectF& rect, const Colour& colour) const;
    // The path `draw` fills (empty without a bitmap) and the squares
    // `drawModules` fills, for callers that collect paths themselves.
    BezierPath symbolPath(const RectF& rect) const;
    std::vector<BezierPath> modulePaths(const RectF& rect) const;

    // --- results
    bool hasBitmap() const { return !bitmap.empty(); }
    // Dark module at symbol row r (0 at the top) and column c.
    bool module(int r, int c) const;
    int symbolRows() const { return bitmapRows; }
    int symbolCols() const { return bitmapCols; }
    // Data codewords followed by the error-correction codewords of the last
    // encoding that built a symbol.
    const std::vector<std::uint8_t>& codewords() const { return lastCodewords; }
    // Placement table of the last symbol: codeword number × 8 + bit (bit 0 the
    // most significant), 1 for an always-dark module, 0 for an empty place.
    const std::vector<std::int16_t>& placementTable() const { return placement; }
    int placementRows() const { return placementRowCount; }
    int placementCols() const { return placementColCount; }
    const std::vector<SizeRecord>& sizeTable() const { return sizes; }

    // --- the steps, open for tests
    // Appends the interleaved error-correction codewords behind `dataCount` data
    // codewords in `buffer` (which must have room for them).
    static void rsEncode(std::span<std::uint8_t> buffer, int dataCount, int blockData, int blockEcc);
    // Remainder of one block's data codewords divided by the generator
    // polynomial of `eccLength` (one of the lengths the size table uses).
    static std::vector<std::uint8_t> rsEncodeBlock(std::span<const std::uint8_t> data, int eccLength);
    // Generator coefficients, constant term first, leading 1 implicit; empty
    // for a length the size table never uses.
    static std::span<const std::uint8_t> rsGenerator(int eccLength);
    // The codeword-bit map of a data area of nrow × ncol modules.
    static std::vector<std::int16_t> buildPlacement(int nrow, int ncol);
    // Product in GF(256) with the prime polynomial 0x12D.
    static std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b);

    // --- state, as the barcode object and tests set and read it
    std::int32_t headerLength = 0;  // input characters taken by header options
    std::int32_t rows = 0;          // requested size (0, 0: automatic); after encoding the size used
    std::int32_t cols = 0;
    std::uint32_t flags = 0;        // mode in bits 0 to 2, FlagHeaderOptions, FlagSizeOnly
    bool gs1 = false;               // byte 232 is FNC1

private:
    using Buffer = std::vector<std::uint8_t>;

    int encodeHeader(const unsigned char* data, int length, Buffer& out);
    // Encodes the data behind position `pos` of `out` within `capacity`
    // codewords; returns the count written or -1. `sizeKnown` tells whether the
    // capacity ends at the symbol's last data codeword (a requested size).
    int encodeData(const unsigned char* data, int length, Buffer& out, int pos, int capacity, bool sizeKnown);
    int encodeAscii(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const;
    int encodeC40Text(const unsigned char* data, int length, Buffer& out, int pos, int capacity, bool text) const;
    int encodeBase256(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const;
    int encodeX12(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const;
    int encodeEdifact(const unsigned char* data, int length, Buffer& out, int pos, int capacity, bool sizeKnown) const;
    int encodeEdifactToEnd(const unsigned char* data, int length, Buffer& out, int pos, int symbolEnd) const;
    void fillBitmap(const Buffer& codewords, const SizeRecord& size);

    std::vector<SizeRecord> sizes;
    const char* x12Set;
    std::vector<std::int16_t> placement;
    int placementRowCount = 0;
    int placementColCount = 0;
    std::vector<std::uint8_t> bitmap;  // ((cols + 7) / 8) bytes per row, top row first, MSB leftmost
    int bitmapRows = 0;  // size of the symbol in `bitmap`, which a later
    int bitmapCols = 0;  // size-only or failed encoding leaves as it was
    std::vector<std::uint8_t> lastCodewords;
};
