// The object inspector: one refresh (formatters, every field, enabling) with
// 5,000 objects selected, as after Select All on a crowded label; half of them
// in groups of two, some turned, stroked or shadowed, so that every summary
// rule walks the whole selection.

#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "panels/ObjectInfo.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

void refreshWithSelection(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-inspector-bench"};
    RectsView view(undo, settings);
    view.setTLabel(TLabel(), true);
    undo.setGroupsByEvent(false);
    undo.disableUndoRegistration();
    for (int i = 0; i < count; ++i) {
        auto o = std::make_shared<ColorRect>(RectF{(i % 50) * 6.0, (i / 50 % 40) * 4.0, 20, 12});
        if (i % 7 == 0) o->setAngle(static_cast<float>(i % 90), false);
        o->setDrawsStroke(i % 3 == 0);
        o->setDrawsShadow(i % 5 == 0);
        view.insertGraphic(o, i);
    }
    const auto& rects = view.getRects();
    for (int i = 0; i + 1 < count / 2; i += 2) view.group_({rects[static_cast<std::size_t>(i)], rects[static_cast<std::size_t>(i + 1)]}, true);
    ObjectInfo info(view);
    view.setObjectInfoOutlet(&info);
    info.setSelectedRects(&view.selectedObjects());
    view.selectAll();
    if (view.selectedObjects().size() != static_cast<std::size_t>(count)) state.SkipWithError("selection incomplete");

    for (auto _ : state) {
        info.refresh();
        benchmark::DoNotOptimize(info.control(ObjectInfoControl::tvWidth).text);
    }
    view.setObjectInfoOutlet(nullptr);
}
BENCHMARK(refreshWithSelection)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
