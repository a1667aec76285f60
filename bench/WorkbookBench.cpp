// Reading one column of a 100,000-row workbook, as the merge-data panel and the
// refresh do: unpack, parse the sheet, turn every cell of the column into its text
// (target: well under one second).

#include <benchmark/benchmark.h>

#include "LargeWorkbook.h"
#include "merge/WorkbookReader.h"

namespace {

std::filesystem::path largeWorkbook(const std::filesystem::path& folder) {
    WorkbookFixture fixture;
    addLargeDataSheet(fixture);
    std::filesystem::path path = folder / "Large.xlsx";
    writeZip(path, fixture.entries());
    return path;
}

void readColumn(benchmark::State& state, const char* column) {
    TemporaryFolder folder;
    std::filesystem::path path = largeWorkbook(folder.path);
    std::size_t count = 0;
    for (auto _ : state) {
        auto values = readWorkbookColumn(path, "Data", column, "en_US");
        count = values ? values->size() : 0;
        benchmark::DoNotOptimize(count);
    }
    state.counters["values"] = static_cast<double>(count);
}

}  // namespace

static void BM_WorkbookSharedStringColumn(benchmark::State& state) { readColumn(state, "A"); }
static void BM_WorkbookDateColumn(benchmark::State& state) { readColumn(state, "B"); }
BENCHMARK(BM_WorkbookSharedStringColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookDateColumn)->Unit(benchmark::kMillisecond);
