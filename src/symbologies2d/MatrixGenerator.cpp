#include "symbologies2d/MatrixGenerator.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPointer = std::unique_ptr<zint_symbol, SymbolDeleter>;

SymbolPointer makeSymbol(int symbology, int inputMode) {
    SymbolPointer symbol(ZBarcode_Create());
    if (symbol) {
        symbol->symbology = symbology;
        symbol->input_mode = inputMode;
    }
    return symbol;
}

// zint keeps each module row as a bit string, lowest bit first.
bool moduleIsSet(const zint_symbol& symbol, int row, int column) {
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

// Runs the encoder and copies its module rows, each repeated `rowRepeat` times.
std::optional<ModuleGrid> encode(zint_symbol& symbol, std::string_view bytes, int rowRepeat = 1) {
    // zint refuses empty input itself; the bound keeps the length in an int.
    if (bytes.empty() || bytes.size() > ZINT_MAX_DATA_LEN) return std::nullopt;
    int result = ZBarcode_Encode(&symbol, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    if (result >= ZINT_ERROR) return std::nullopt;
    constexpr int kMaxRows = sizeof symbol.encoded_data / sizeof symbol.encoded_data[0];
    constexpr int kMaxColumns = sizeof symbol.encoded_data[0] * 8;
    if (symbol.rows <= 0 || symbol.width <= 0 || symbol.rows > kMaxRows || symbol.width > kMaxColumns)
        return std::nullopt;

    ModuleGrid grid;
    grid.rows = symbol.rows * rowRepeat;
    grid.columns = symbol.width;
    grid.modules.assign(static_cast<std::size_t>(grid.rows) * grid.columns, 0);
    for (int row = 0; row < symbol.rows; ++row)
        for (int repeat = 0; repeat < rowRepeat; ++repeat) {
            unsigned char* out = &grid.modules[static_cast<std::size_t>(row * rowRepeat + repeat) * grid.columns];
            for (int column = 0; column < grid.columns; ++column) out[column] = moduleIsSet(symbol, row, column);
        }
    return grid;
}

int zintQRLevel(QRErrorLevel level) {
    // zint numbers the levels 1 (L) to 4 (H).
    return static_cast<int>(level) + 1;
}

}  // namespace

bool ModuleGrid::hasDarkModule() const {
    return std::any_of(modules.begin(), modules.end(), [](unsigned char m) { return m != 0; });
}

std::optional<ModuleGrid> MatrixGenerator::qrCode(std::string_view bytes, QRErrorLevel level) {
    SymbolPointer symbol = makeSymbol(BARCODE_QRCODE, DATA_MODE);
    if (!symbol) return std::nullopt;
    symbol->option_1 = zintQRLevel(level);
    return encode(*symbol, bytes);
}

std::optional<ModuleGrid> MatrixGenerator::gs1QRCode(const std::vector<GS1Element>& elements, QRErrorLevel level) {
    if (elements.empty()) return std::nullopt;
    // zint reads GS1 data as "[AI]data[AI]data..." and uses the square
    // bracket as its own FNC1 mark inside, so data holding one cannot be
    // written (the GS1 character set has none).
    if (std::any_of(elements.begin(), elements.end(),
                    [](const GS1Element& e) { return e.data.find_first_of("[]") != std::string::npos; }))
        return std::nullopt;

    std::string message;
    for (const GS1Element& element : elements) {
        if (element.identifier.empty() ||
            !std::all_of(element.identifier.begin(), element.identifier.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        message += '[';
        message += element.identifier;
        message += ']';
        message += element.data;
    }

    // The system checks element strings itself (and more leniently than the
    // library would), so the library's own GS1 checks are off.
    SymbolPointer symbol = makeSymbol(BARCODE_QRCODE, GS1_MODE | GS1NOCHECK_MODE);
    if (!symbol) return std::nullopt;
    symbol->option_1 = zintQRLevel(level);
    return encode(*symbol, message);
}

std::optional<ModuleGrid> MatrixGenerator::aztecCode(std::string_view bytes) {
    SymbolPointer symbol = makeSymbol(BARCODE_AZTEC, DATA_MODE);
    if (!symbol) return std::nullopt;
    return encode(*symbol, bytes);
}

std::optional<ModuleGrid> MatrixGenerator::pdf417(std::string_view bytes, const PDF417Options& options) {
    SymbolPointer symbol = makeSymbol(options.compact ? BARCODE_PDF417COMP : BARCODE_PDF417, DATA_MODE);
    if (!symbol) return std::nullopt;
    symbol->option_1 = std::clamp(options.correctionLevel, 0, 8);
    return encode(*symbol, bytes, kPDF417RowHeight);
}
