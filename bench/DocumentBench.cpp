// Save As PDF of whole documents: a 30-up Letter sheet (Avery 5160, 3 × 10
// labels of 2.625 × 1 in) whose label holds a Code 128 barcode and a text
// box, written page after page into a PDF file through the canvas, as Save
// As PDF and render_document write it.
//   Counter:  both numbered by a counter, the labels 1 to N as a range
//             (10,000 labels: 334 pages).
//   DataFile: both merged from an N-line text file, the whole sheet.
// Reported: labels per second and the process's peak resident memory in
// MB (getrusage, which only grows: run one benchmark per process to read
// its own peak, e.g. --benchmark_filter=BM_DocumentPDFCounter/10000).

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/RectsView.h"
#include "platform/AttributedText.h"
#include "platform/Font.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct DocumentFixture {
    std::filesystem::path folder;
    UndoManager undo;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RectsView> view;

    explicit DocumentFixture(std::int64_t labels, bool dataFile) {
        std::string pattern = (std::filesystem::temp_directory_path() / "stripwise-document-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        settings = std::make_unique<Settings>(folder / "settings");
        view = std::make_unique<RectsView>(undo, *settings);

        TLabel label;
        label.setname("5160");
        label.setnum_label(3);
        label.setnum_downlabel(10);
        label.setwidth(2.625f);
        label.setheight(1);
        label.setleft_margin(0.1875f);
        label.settop_margin(0.5f);
        label.sethor_distance(0.125f);
        label.setvert_distance(0);
        view->setTLabel(label, true);

        std::string records;
        if (dataFile) {
            for (std::int64_t i = 0; i < labels; ++i) records += std::to_string(100000 + i) + "\n";
            std::ofstream(folder / "records.txt") << records;
        }
        auto number = [&](ColorRect& object) {
            Sequence& sequence = object.getSequence();
            sequence.setIsPresent(true);
            sequence.setPrefix("");
            if (dataFile) {
                sequence.setIsFile(true);
                sequence.setPath((folder / "records.txt").string());
            } else {
                sequence.setCounter("100000");
                sequence.setIncrement("1");
            }
        };

        auto barcode = std::make_shared<ColorBarcode>(RectF{100, 8, 10, 10});
        TBarInfo record = barcode->getBarInfo();
        record.setData("100000");
        record.type = kCode128B;
        record.barH = 0.6f;
        barcode->setBarInfo(record);
        barcode->setDrawBarcode(true);
        number(*barcode);
        auto text = std::make_shared<ColorRect>(RectF{8, 20, 88, 30});
        text->setEdit(true);
        text->setDrawsFill(false);  // a plain text field
        text->setContents(std::string_view("100000"));
        number(*text);
        view->insertGraphic(text, 0);
        view->insertGraphic(barcode, 1);
        undo.removeAllActions();
    }
    ~DocumentFixture() {
        view.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void runDocument(benchmark::State& state, bool dataFile) {
    const std::int64_t labels = state.range(0);
    DocumentFixture document(labels, dataFile);
    SheetOptions options = document.view->sheetOptions(RectsView::SheetOutput::Plain);
    if (!dataFile) options.range = LabelRange{1, labels};
    const std::string path = (document.folder / "sheets.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        const std::optional<int> written = document.view->writeSheetsPDF(path, options, &error);
        if (!written) {
            state.SkipWithError(error.c_str());
            return;
        }
        pages = *written;
    }
    state.SetItemsProcessed(state.iterations() * labels);
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

void BM_DocumentPDFCounter(benchmark::State& state) { runDocument(state, false); }
BENCHMARK(BM_DocumentPDFCounter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentPDFDataFile(benchmark::State& state) { runDocument(state, true); }
BENCHMARK(BM_DocumentPDFDataFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
