// Postal and class-drawn symbols into an image surface: 2,000 Intelligent
// Mail, Code 93 and Telepen symbols (bars and text) per iteration, reported as
// symbols per second; and Intelligent Mail encoding alone.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"
#include "symbologies1d/IntelligentBarcode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times drawing and encoding over small prepared data sets. numbered() makes 100 texts of equal
// length, drawClassSymbols turns them into records before timing and cycles through them, and the
// encoding benchmark feeds its texts straight to the encoder.
constexpr int kSymbols = 2000;

void drawClassSymbols(benchmark::State& state, int type, const std::vector<std::string>& data) {
    PlainBarcodeHost host;
    std::vector<TBarInfo> records;
    for (const auto& d : data) records.push_back(defaultBarcodeRecord(type, d));
    // Measured from the first record and used for all, which relies on the texts having equal
    // length.
    const SizeF frame = classSymbolFrameSize(records.front(), &host);
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage({595, 842}, 150, &white);
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            const auto& record = records[static_cast<std::size_t>(i) % records.size()];
            // Two columns by 16 rows, so position repeats every 32 symbols: symbol 33 is drawn at
            // (290, 0), over symbol 1.
            drawClassSymbol(record, &host, *context, RectF(i % 2 * 290, (i / 2) % 16 * 50, frame.width, frame.height));
        }
    }
    state.counters["symbols/s"] = benchmark::Counter(double(kSymbols) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Pads with zeros to width: 1 gives 1037, or "001037" at width 6. The width must not be below the
// number's digits, four for the counts used here.
std::vector<std::string> numbered(const std::string& prefix, int width, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(1000 + i * 37);
        out.push_back(prefix + std::string(static_cast<std::size_t>(width) - n.size(), '0') + n);
    }
    return out;
}

void BM_IntelligentMailSymbols(benchmark::State& state) {
    // Sixteen fixed digits plus 15 give 31: a 20-digit tracking code and an 11-digit routing code.
    drawClassSymbols(state, kIntelligentMail, numbered("0123456709498765", 4 + 11, 100));
}
BENCHMARK(BM_IntelligentMailSymbols)->Unit(benchmark::kMillisecond);

void BM_Code93Symbols(benchmark::State& state) { drawClassSymbols(state, kCode93, numbered("LOT-", 6, 100)); }
BENCHMARK(BM_Code93Symbols)->Unit(benchmark::kMillisecond);

void BM_TelepenSymbols(benchmark::State& state) { drawClassSymbols(state, kTelepen, numbered("Item ", 6, 100)); }
BENCHMARK(BM_TelepenSymbols)->Unit(benchmark::kMillisecond);

void BM_IntelligentMailEncoding(benchmark::State& state) {
    const auto data = numbered("0123456709498765", 4 + 11, 100);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(encodeIntelligentMail(data[i++ % data.size()]));
}
BENCHMARK(BM_IntelligentMailEncoding);

}  // namespace
