// GS1 data of a pallet label run: 10,000 element strings per iteration checked
// against the AI tables (the Data Matrix encoder input built), encoded as
// GS1-128 code-set sequences, and drawn as GS1-128 symbols into an image
// surface; reported as strings or symbols per second.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/Code128Auto.h"
#include "symbologies1d/LinearDispatch.h"
#include "platform/DrawingContext.h"
#include "symbologies2d/GS1Datamatrix.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kStrings = 10000;  // per iteration

std::vector<std::string> elementStrings() {
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i)
        out.push_back("(01)0950110153000" + std::to_string(i % 10) + "(17)2612" + std::to_string(10 + i % 20) +
                      "(10)LOT" + std::to_string(4000 + i) + "(21)S" + std::to_string(700000 + 13 * i));
    return out;
}

void BM_GS1ElementStringCheck(benchmark::State& state) {
    const auto strings = elementStrings();
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i) {
            GS1Datamatrix gs1(strings[static_cast<std::size_t>(i) % strings.size()]);
            benchmark::DoNotOptimize(gs1.getDataString());
        }
    }
    state.counters["strings/s"] = benchmark::Counter(double(kStrings) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GS1ElementStringCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GS1_128Sequences(benchmark::State& state) {
    const auto strings = elementStrings();
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i)
            benchmark::DoNotOptimize(encodeCode128AutoData(strings[static_cast<std::size_t>(i) % strings.size()], true));
    }
    state.counters["strings/s"] = benchmark::Counter(double(kStrings) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GS1_128Sequences)->Unit(benchmark::kMillisecond)->Iterations(1);

void drawSymbols(benchmark::State& state, int type) {
    PlainBarcodeHost host;
    std::vector<TBarInfo> records;
    for (const auto& s : elementStrings()) records.push_back(defaultBarcodeRecord(type, s));
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage({595, 842}, 150, &white);
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i) {
            const auto& record = records[static_cast<std::size_t>(i) % records.size()];
            const Point origin{static_cast<std::int16_t>(i % 8 * 100), 0};
            drawEngineSymbol(record, &host, *context, origin);
        }
    }
    state.counters["symbols/s"] = benchmark::Counter(double(kStrings) * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_GS1_128Symbols(benchmark::State& state) { drawSymbols(state, kGS1_128); }
// The same texts as Code 128 B with its fixed code set, for comparison.
void BM_Code128BSameTexts(benchmark::State& state) { drawSymbols(state, kCode128B); }
BENCHMARK(BM_GS1_128Symbols)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Code128BSameTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
