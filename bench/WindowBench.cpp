// The window's picture of the canvas: one object's drawing bounds invalidated
// and drawn again among 1,000 objects, as after each change of one object, at
// the screen scales 1 and 2, beside a redraw of the whole visible area.

#include "canvas/CanvasBackingStore.h"
#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

class AreaHost : public ViewHost {
public:
    RectF clipFrame() const override { return {0, 0, 1000, 700}; }
};

struct Window {
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-window-bench"};
    AreaHost host;
    std::unique_ptr<RectsView> view;
    CanvasBackingStore store;

    // A 4 × 2 inch label at 200 % with `count` objects spread over it.
    Window(int count, int scale) {
        view = std::make_unique<RectsView>(undo, settings);
        view->setViewHost(&host);
        view->setTLabel(TLabel(), true);
        undo.setGroupsByEvent(false);
        undo.disableUndoRegistration();
        for (int i = 0; i < count; ++i) {
            RectF box{-20.0 + (i % 40) * 8.3, -10.0 + (i / 40 % 25) * 6.7, 24, 16};
            auto o = std::make_shared<ColorRect>(box);
            o->setFillColor(Colour::deviceRGB((i % 7) / 7.0, 0.5, 0.8, 0.6));
            view->insertGraphic(o, i);
        }
        view->zoomMenuSelect(4);
        const RectF b = view->bounds();
        const double s = view->frameSize().width / b.width;
        store.setViewport({1000, 700}, scale, b.origin(), s);
        store.update(*view);
    }
};

void redrawOneObjectAmongMany(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto& rects = window.view->getRects();
    const RectF changed = rects[rects.size() / 2]->drawingBounds();
    for (auto _ : state) {
        window.store.invalidate(changed);
        window.store.update(*window.view);
    }
}
BENCHMARK(redrawOneObjectAmongMany)
    ->ArgsProduct({{1000}, {1, 2}})
    ->ArgNames({"objects", "scale"})
    ->Unit(benchmark::kMicrosecond);

void redrawWholeArea(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        window.store.invalidateAll();
        window.store.update(*window.view);
    }
}
BENCHMARK(redrawWholeArea)->ArgsProduct({{1000}, {1, 2}})->ArgNames({"objects", "scale"})->Unit(benchmark::kMillisecond);

}  // namespace
