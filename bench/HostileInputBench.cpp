// Inputs that once took minutes: a vCard with 160,000 categories (the check
// for repeats scanned a list) and a worksheet whose cells use 5,000 styles
// with as many custom number formats (each style's format was found by a scan
// of all formats, and the plans were dropped past 4,096 styles).

#include <benchmark/benchmark.h>

#include "../tests/merge/XlsxFixture.h"
#include "merge/WorkbookReader.h"
#include "platform/VCardReader.h"

namespace {

void BM_VCardManyCategories(benchmark::State& state) {
    std::string card = "BEGIN:VCARD\nFN:Many\nCATEGORIES:";
    for (int i = 0; i < 160000; ++i) card += "c" + std::to_string(i) + ",";
    card += "\nEND:VCARD\n";
    std::size_t categories = 0;
    for (auto _ : state) {
        VCardContents contents = VCardReader::read(card);
        categories = contents.people.empty() ? 0 : contents.people.front().categories.size();
        benchmark::DoNotOptimize(categories);
    }
    state.counters["categories"] = static_cast<double>(categories);
}
BENCHMARK(BM_VCardManyCategories)->Unit(benchmark::kMillisecond);

void BM_WorkbookManyStyles(benchmark::State& state) {
    constexpr int kStyles = 5000, kRows = 20000;
    WorkbookFixture fixture;
    std::string xml = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"" + std::to_string(1 + r % kStyles) + "\"><v>" +
               std::to_string(r) + ".5</v></c></row>";
    }
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", xml + "</sheetData></worksheet>"});
    fixture.cellXfs = {0};
    for (int i = 0; i < kStyles; ++i) {
        fixture.numFmts.push_back({164 + i, "0." + std::string(static_cast<std::size_t>(1 + i % 4), '0')});
        fixture.cellXfs.push_back(164 + i);
    }
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path / "Styles.xlsx";
    writeZip(path, fixture.entries());
    std::size_t count = 0;
    for (auto _ : state) {
        auto values = readWorkbookColumn(path, "Data", "A", "en_US");
        count = values ? values->size() : 0;
        benchmark::DoNotOptimize(count);
    }
    state.counters["values"] = static_cast<double>(count);
}
BENCHMARK(BM_WorkbookManyStyles)->Unit(benchmark::kMillisecond);

}  // namespace
