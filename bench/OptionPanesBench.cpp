// The option panes: one reload of each with 5,000 objects selected, as after
// Select All on a crowded label (every selection change reloads a shown pane).
// The graphic-options pane walks the whole selection for each control; the
// barcode pane reads the first barcode and the first numbering object.

#include "barcode/ColorBarcode.h"
#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "panels/OptionDrawers.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct CrowdedLabel {
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-panes-bench"};
    RectsView view{undo, settings};
    std::unique_ptr<OptionDrawers> drawers;

    explicit CrowdedLabel(int count) {
        view.setTLabel(TLabel(), true);
        undo.setGroupsByEvent(false);
        undo.disableUndoRegistration();
        for (int i = 0; i < count; ++i) {
            auto o = std::make_shared<ColorRect>(RectF{(i % 50) * 6.0, (i / 50 % 40) * 4.0, 20, 12});
            o->setDrawsStroke(i % 3 == 0);
            view.insertGraphic(o, i);
        }
        // The barcode the barcode pane shows comes last.
        view.insertGraphic(std::make_shared<ColorBarcode>(RectF{10, 10, 150, 60}), count);
        view.selectAll();
        drawers = std::make_unique<OptionDrawers>(view);
        drawers->graphicOptions().setShown(true);
        drawers->barcode().setShown(true);
    }
};

void graphicPaneReload(benchmark::State& state) {
    CrowdedLabel label(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        label.drawers->graphicOptions().setObjOptDrawerItemsState();
        benchmark::DoNotOptimize(label.drawers->graphicOptions().control(GraphicOptionsControl::Stroke).state);
    }
}
BENCHMARK(graphicPaneReload)->Arg(5000)->Unit(benchmark::kMicrosecond);

void barcodePaneReload(benchmark::State& state) {
    CrowdedLabel label(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        label.drawers->barcode().refresh();
        benchmark::DoNotOptimize(label.drawers->barcode().control(BarcodeDrawerControl::BarType).state);
    }
}
BENCHMARK(barcodePaneReload)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
