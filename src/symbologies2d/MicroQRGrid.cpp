#include "symbologies2d/MicroQRGrid.h"

#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeMicroQRGrid(const unsigned char* data, std::size_t length, bool utf8,
                                                           int eccLevel, int version, int* errorCode) {
    if (errorCode) *errorCode = 0;
    if (!data || length == 0 || length > 128) {
        if (errorCode) *errorCode = ZINT_ERROR_TOO_LONG;
        return std::nullopt;
    }
    // A level or version that Micro QR does not have is refused rather than
    // quietly chosen for the caller: H (4) exists only in full-size QR Code,
    // and M1 detects errors without correcting them, so it has no level at all.
    if (eccLevel < 0 || eccLevel > 3 || version < 0 || version > 4 || (version == 1 && eccLevel != 0)) {
        if (errorCode) *errorCode = ZINT_ERROR_INVALID_OPTION;
        return std::nullopt;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_MICROQR;
    symbol->input_mode = utf8 ? UNICODE_MODE : DATA_MODE;
    if (eccLevel > 0) symbol->option_1 = eccLevel;
    if (version > 0) symbol->option_2 = version;
    const int result = ZBarcode_Encode(symbol.get(), data, static_cast<int>(length));
    if (errorCode) *errorCode = result;
    if (result >= ZINT_ERROR) return std::nullopt;
    const int n = symbol->width;
    if (n < 11 || n > 17 || symbol->rows != n) return std::nullopt;
    std::vector<std::uint8_t> grid(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            grid[static_cast<std::size_t>(row * n + column)] =
                static_cast<std::uint8_t>((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1);
    return grid;
}
