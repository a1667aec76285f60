// Loading the whole delivered stock database, as the program does once at start-up
// before its window shows (target: well under 50 ms).

#include <benchmark/benchmark.h>

#include "labelstock/LabelTypes.h"
#include "platform/Bundle.h"

static void BM_LoadStockDatabase(benchmark::State& state) {
    std::filesystem::path folder = Bundle::main().resourcePath();
    if (folder.empty()) {
        state.SkipWithError("no resources folder");
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        LabelTypes types(folder);
        entries = types.allLabelTypes().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LoadStockDatabase)->Unit(benchmark::kMillisecond);

static void BM_FilterCategories(benchmark::State& state) {
    LabelTypes types(Bundle::main().resourcePath());
    for (auto _ : state) {
        types.recalc(true, "l71");
        benchmark::DoNotOptimize(types.filterIndexes().data());
    }
}
BENCHMARK(BM_FilterCategories)->Unit(benchmark::kMicrosecond);
