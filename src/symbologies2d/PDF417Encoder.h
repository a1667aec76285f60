#pragma once
// A self-contained PDF417 encoder (ISO/IEC 15438): it splits a text into text,
// byte and numeric compaction segments, chooses the error-correction level and
// the rows and columns from an aspect ratio, adds the Reed-Solomon codewords
// and paints the symbol into a bitmap of whole bytes per row, which it can
// return as one vector path.
//
// The barcode object draws PDF417 through the generator of MatrixGenerator;
// this encoder is complete in itself and used by nothing that draws.

#include "platform/BezierPath.h"

#include <array>
#include <string_view>
#include <vector>

class PDF417 {
public:
    // Bit flags of `_pdf417param::options`.
    enum Option : int {
        kFixedRectangle = 1,    // rows and columns as set
        kFixedColumns = 2,
        kFixedRows = 4,
        kUseErrorLevel = 16,    // the given error level instead of one by size
        kUseRawCodewords = 64,  // `codewords` given, no compaction
        kInvertBitmap = 128,    // 1 bits mark light modules
    };
    // `_pdf417param::error` values.
    enum Error : int { kErrorNone = 0, kErrorTextTooBig = 1, kErrorInvalidCodewords = 2 };

    static constexpr int kMaxCodewords = 928;
    static constexpr int kMaxTextLength = 5420;

    // The encoder record.
    struct _pdf417param {
        std::vector<unsigned char> outBits;  // rows of whole bytes, most significant bit first
        int lenBits = 0;                     // bytes in outBits
        int bitColumns = 0;                  // modules per row: 17 × codeColumns + 69
        int codeRows = 0;                    // 3 to 90
        int codeColumns = 0;                 // 1 to 30
        // [0] length descriptor, then data, pad codewords 900, error codewords.
        std::array<int, kMaxCodewords> codewords{};
        int lenCodewords = 0;  // input in raw mode; rows × columns on output
        int errorLevel = 0;    // 0 to 8: 2^(level + 1) error codewords
        const char* text = nullptr;  // not owned
        int lenText = -1;            // -1: up to the text's NUL
        int options = 0;
        float aspectRatio = 0.5f;  // layout target, clamped to 0.001 … 1000
        float yHeight = 3;         // row height in modules
        int error = kErrorNone;
    };

    // Encodes at once. `height` is the row height in modules; `ratio` 1 to 4
    // selects the aspect ratio 1/2, 1/3, 1/4 or 2/3 (any other value 1/2).
    void initWithText(const char* text, long height, long ratio);
    // The same for bytes that may hold NUL.
    void initWithText(std::string_view text, long height, long ratio);

    long columns() const { return _p.bitColumns; }  // symbol width in modules
    long rows() const { return _p.codeRows; }
    long error() const { return _p.error; }
    const _pdf417param& param() const { return _p; }

    // The symbol with modules `moduleWidth` wide and `moduleWidth` × the row
    // height high: the frame rectangle with every light module cut out
    // (non-zero winding), line width 0. After an error only the empty frame.
    BezierPath pdf417_Draw(double moduleWidth) const;

    // The encoder: fills codewords, level, rows, columns and the bitmap of `p`
    // from its text (or raw codewords), or sets `p.error` and clears the bitmap.
    static void paintCode(_pdf417param& p);
    // Frees the bitmap.
    static void freeBitmap(_pdf417param& p);

    // Error-correction codewords of `level` for `data`, in symbol order.
    static std::vector<int> errorCodewords(const int* data, int count, int level);

private:
    void encode(const char* text, int length, long height, long ratio);

    _pdf417param _p;
    double _scale = 3;  // row height in modules used for drawing
};
