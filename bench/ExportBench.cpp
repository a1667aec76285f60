// Export Sequence of 1,000 records of a numbered Code 128 barcode into a
// folder, as PNG at the default 600 dpi and as PDF, reported as files per
// second; beside it, the same barcode written once per iteration by itself
// (one symbol drawn and written without the sequence around it), the figure
// the sequence is measured against: 1,000 records should take no more than
// 1.2 × 1,000 of these.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/ExportBuilders.h"
#include "canvas/RectsView.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPNG = 4;
constexpr int kPDF = 7;
constexpr std::int64_t kRecords = 1000;

// Answers the sequence dialog at once, into the bench's folder.
class SequenceDialogs : public DialogPort {
public:
    std::string folder;
    int formatTag = kPNG;
    void requestSequenceExport(const SequenceExportRequest&,
                               std::function<void(std::optional<SequenceExportAnswer>)> answer) override {
        answer(SequenceExportAnswer{folder, formatTag, 1, kRecords, "Untitled"});
    }
    // Files of the last run are replaced without asking.
    void confirm(const std::string&, const std::string&, const std::array<std::string, 2>&,
                 std::function<void(bool)> answer) override {
        answer(true);
    }
};

struct ExportScene {
    std::filesystem::path folder;
    UndoManager undo;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RectsView> view;
    SequenceDialogs dialogs;
    std::shared_ptr<ColorBarcode> barcode;

    ExportScene() {
        char pattern[] = "/tmp/stripwise-export-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        settings = std::make_unique<Settings>(folder / "settings");
        view = std::make_unique<RectsView>(undo, *settings);
        TLabel label;
        label.setwidth(4);
        label.setheight(2);
        view->setTLabel(label, true);
        barcode = std::make_shared<ColorBarcode>(RectF{20, 20, 10, 10});
        TBarInfo record = barcode->getBarInfo();
        record.setData("100000");
        record.type = kCode128B;
        record.barH = 0.8f;
        barcode->setBarInfo(record);
        barcode->setDrawBarcode(true);
        Sequence& counter = barcode->getSequence();
        counter.setIsPresent(true);
        counter.setPrefix("");
        counter.setCounter("100000");
        counter.setIncrement("1");
        view->insertGraphic(barcode, 0);
        view->selectRect(barcode);
        undo.removeAllActions();
        std::filesystem::create_directory(folder / "out");
        dialogs.folder = (folder / "out").string();
        view->setDialogPort(&dialogs);
    }
    ~ExportScene() {
        view.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void BM_ExportSequence(benchmark::State& state) {
    ExportScene scene;
    scene.dialogs.formatTag = static_cast<int>(state.range(0));
    for (auto _ : state) scene.view->exportSeqBarcode();
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ExportSequence)->Arg(kPNG)->Arg(kPDF)->Unit(benchmark::kMillisecond)->Iterations(3);

// One symbol drawn and written by itself, with the builders the sequence uses.
void BM_ExportOneBarcode(benchmark::State& state) {
    ExportScene scene;
    const int tag = static_cast<int>(state.range(0));
    const std::string path = (scene.folder / (tag == kPDF ? "one.pdf" : "one.png")).string();
    ExportBuilders builders(*scene.view);
    const ExportModeScope mode(*scene.barcode, tag);
    for (auto _ : state) benchmark::DoNotOptimize(builders.writeObject(*scene.barcode, path, tag, 600, false).ok());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExportOneBarcode)->Arg(kPNG)->Arg(kPDF)->Unit(benchmark::kMillisecond);

}  // namespace
