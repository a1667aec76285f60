#pragma once
// The generators behind the QR Code, Aztec Code and PDF417 symbols: they turn
// the bytes of a barcode's text into a module grid, one cell per module, row 0
// at the top, without a quiet zone. The zint library does the encoding; this
// layer only sets it up and reads its module rows back.
//
// Every generator takes the bytes exactly as given (the UTF-8 form of the text)
// in zint's binary data mode: no ECI header is added and no character set is
// guessed, so a reader returns the same bytes.
//
// A generator answers nothing when the data cannot be encoded (too long for
// the largest symbol, empty, or refused by the symbology).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ModuleGrid {
    int rows = 0;
    int columns = 0;
    // rows × columns bytes, row by row from the top; 1 marks a dark module.
    std::vector<unsigned char> modules;

    bool isDark(int row, int column) const {
        return row >= 0 && row < rows && column >= 0 && column < columns &&
               modules[static_cast<std::size_t>(row) * columns + column] != 0;
    }
    bool hasDarkModule() const;
};

// QR Code error-correction levels, in the order of the "QRCodeErrorLevel"
// setting (0 to 3).
enum class QRErrorLevel : int { L = 0, M = 1, Q = 2, H = 3 };

// One element of a GS1 element string: the application identifier (digits,
// without brackets) and its data.
struct GS1Element {
    std::string identifier;
    std::string data;
};

struct PDF417Options {
    int correctionLevel = 0;  // 0 to 8; values outside are clamped
    // The compaction mode is kept for the settings' sake; the encoder always
    // chooses text, byte and numeric compaction itself, segment by segment.
    int compactionMode = 0;
    bool compact = false;  // compact PDF417: no right row indicator, one-module stop
};

class MatrixGenerator {
public:
    // Height of one PDF417 row in modules: the PDF417 grid repeats each row of
    // codewords this many times, so that the grid keeps the symbol's aspect.
    static constexpr int kPDF417RowHeight = 3;

    static std::optional<ModuleGrid> qrCode(std::string_view bytes, QRErrorLevel level);
    // A GS1 QR Code: FNC1 in first position and the elements in GS1 form, so
    // that a reader reports the GS1 symbology identifier "]Q3". The elements'
    // own rules (data lengths) are the caller's business and are not checked
    // again here; data outside printable ASCII cannot be encoded.
    static std::optional<ModuleGrid> gs1QRCode(const std::vector<GS1Element>& elements, QRErrorLevel level);
    // Aztec Code with the library's default error correction (23 % plus three
    // codewords) and the smallest symbol that holds the data.
    static std::optional<ModuleGrid> aztecCode(std::string_view bytes);
    static std::optional<ModuleGrid> pdf417(std::string_view bytes, const PDF417Options& options);
};
