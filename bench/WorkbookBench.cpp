// Reading one column of a 100,000-row workbook, as the merge-data panel and the
// refresh do: unpack, parse the sheet, turn every cell of the column into its text
// (target: well under one second).

#include <benchmark/benchmark.h>

#include "../tests/merge/XlsxFixture.h"
#include "merge/WorkbookReader.h"

namespace {

std::filesystem::path largeWorkbook(const std::filesystem::path& folder) {
    constexpr int kRows = 100000;
    WorkbookFixture fixture;
    std::string xml = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 1000) + "</v></c><c r=\"B" +
               n + "\" s=\"1\"><v>" + std::to_string(40000 + r % 5000) + "</v></c><c r=\"C" + n + "\"><v>" +
               std::to_string(r) + ".25</v></c></row>";
    }
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", xml + "</sheetData></worksheet>"});
    for (int i = 0; i < 1000; ++i) fixture.sharedStrings.push_back("<t>Item " + std::to_string(i) + "</t>");
    fixture.numFmts = {{164, "m/d/yyyy"}};
    fixture.cellXfs = {0, 164};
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
