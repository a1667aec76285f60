// Linear barcodes drawn through the engine into an image surface: 10,000
// Code 128 and EAN-13 symbols (bars and glyph-outline text) per iteration,
// reported as symbols per second.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/LinearDispatch.h"
#include "platform/DrawingContext.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 10000;

void drawSymbols(benchmark::State& state, int type, const std::vector<std::string>& data) {
    PlainBarcodeHost host;
    std::vector<TBarInfo> records;
    for (const auto& d : data) records.push_back(defaultBarcodeRecord(type, d));
    const Colour white = Colour::white();
    // One A4 page at 150 dpi, symbols placed in a grid across it.
    auto context = DrawingContext::forImage({595, 842}, 150, &white);
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            const auto& record = records[static_cast<std::size_t>(i) % records.size()];
            const Point origin{static_cast<std::int16_t>((i / 4) % 8 * 100), static_cast<std::int16_t>(i % 4 * 140)};
            drawEngineSymbol(record, &host, *context, origin);
        }
    }
    state.counters["symbols/s"] = benchmark::Counter(double(kSymbols) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Code128Symbols(benchmark::State& state) {
    std::vector<std::string> data;
    for (int i = 0; i < 100; ++i) data.push_back("LOT-" + std::to_string(100000 + i * 37));
    drawSymbols(state, kCode128B, data);
}

void BM_EAN13Symbols(benchmark::State& state) {
    std::vector<std::string> data;
    for (int i = 0; i < 100; ++i) data.push_back("590123" + std::to_string(100000 + i * 7919).substr(0, 6));
    drawSymbols(state, kEAN13, data);
}

}  // namespace

BENCHMARK(BM_Code128Symbols)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EAN13Symbols)->Unit(benchmark::kMillisecond)->Iterations(1);
