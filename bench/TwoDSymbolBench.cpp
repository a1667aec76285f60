// Generated 2-D symbols, made again on every redraw of a barcode: a QR grid of
// version 40 and its drawing at the default level, a large PDF417 from the
// zint generator and from the system's own encoder.
#include "platform/DrawingContext.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/MatrixGenerator.h"
#include "symbologies2d/PDF417Encoder.h"
#include "symbologies2d/TwoDCode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string sampleText(std::size_t length) {
    std::string text;
    for (int i = 0; text.size() < length; ++i) text += "Item " + std::to_string(i) + ", lot 0042; ";
    text.resize(length);
    return text;
}

void BM_QRCodeLargestGrid(benchmark::State& state) {
    const std::string data = sampleText(2900);
    if (!MatrixGenerator::qrCode(data, QRErrorLevel::L)) state.SkipWithError("no symbol");
    for (auto _ : state) benchmark::DoNotOptimize(MatrixGenerator::qrCode(data, QRErrorLevel::L));
}
BENCHMARK(BM_QRCodeLargestGrid);

void BM_QRCodeLargestDrawn(benchmark::State& state) {
    CIQRCode code;
    code.initWithData(sampleText(2300));  // near the capacity of level M
    auto context = DrawingContext::forImage({300, 300}, 300);
    if (!code.drawInRect(*context, {10, 10, 280, 280}, Colour::black())) state.SkipWithError("no symbol");
    for (auto _ : state) benchmark::DoNotOptimize(code.drawInRect(*context, {10, 10, 280, 280}, Colour::black()));
}
BENCHMARK(BM_QRCodeLargestDrawn);

void BM_PDF417Generator(benchmark::State& state) {
    const std::string data = sampleText(800);
    if (!MatrixGenerator::pdf417(data, {})) state.SkipWithError("no symbol");
    for (auto _ : state) benchmark::DoNotOptimize(MatrixGenerator::pdf417(data, {}));
}
BENCHMARK(BM_PDF417Generator);

void BM_PDF417OwnEncoder(benchmark::State& state) {
    const std::string data = sampleText(800);
    for (auto _ : state) {
        PDF417 symbol;
        symbol.initWithText(data, 3, 1);
        if (symbol.error()) state.SkipWithError("no symbol");
        benchmark::DoNotOptimize(symbol.pdf417_Draw(1));
    }
}
BENCHMARK(BM_PDF417OwnEncoder);

}  // namespace
