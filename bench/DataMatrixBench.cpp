// Data Matrix encoding and drawing, once per barcode on every redraw of the
// canvas and once per label when printing: a GS1 label symbol, the largest
// symbol, and the one path with holes that screen and print fill.

#include <benchmark/benchmark.h>

#include "platform/BezierPath.h"
#include "symbologies2d/CDataMatrix.h"

#include <string>

static void BM_DataMatrixGs1Label(benchmark::State& state) {
    const std::string data = "\xE8" "0104012345678901" "17251231" "10LOT-42\x1D" "21SERIAL0042";
    for (auto _ : state) {
        CDataMatrix dm;
        benchmark::DoNotOptimize(dm.setData(data.c_str(), true));
    }
}
BENCHMARK(BM_DataMatrixGs1Label)->Unit(benchmark::kMicrosecond);

// Upper-case text with punctuation: every scheme runs, EDIFACT for each size.
static void BM_DataMatrixLargestSymbol(benchmark::State& state) {
    std::string data;
    for (int k = 0; k < 2000; ++k) data += static_cast<char>(32 + (k * 11) % 63);
    int rows = 0;
    for (auto _ : state) {
        CDataMatrix dm;
        benchmark::DoNotOptimize(dm.setData(data.c_str(), false));
        rows = dm.rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DataMatrixLargestSymbol)->Unit(benchmark::kMicrosecond);

static void BM_DataMatrixSymbolPath(benchmark::State& state) {
    CDataMatrix dm;
    dm.rows = 144;
    dm.cols = 144;
    dm.setData("Stripwise", false);
    for (auto _ : state) {
        BezierPath path = dm.symbolPath(RectF(0, 0, 144, 144));
        benchmark::DoNotOptimize(path.elementCount());
    }
}
BENCHMARK(BM_DataMatrixSymbolPath)->Unit(benchmark::kMicrosecond);
