// The label canvas: one screen redraw of a 1000 × 700 point view (the paper,
// the objects, the veil, the selection) at 100 % and 200 %, a redraw of one
// small dirty rectangle, and the alignment-guide snapping of one drag step
// (processGrid) among 1,000 objects.

#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// A view host of a fixed size, as the window reports it.
class FixedHost : public ViewHost {
public:
    RectF clipFrame() const override { return {0, 0, 1000, 700}; }
};

struct Canvas {
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-canvas-bench"};
    FixedHost host;
    std::unique_ptr<RectsView> view;

    // A 4 × 2 inch label with `count` objects spread over it and beyond it
    // (a tenth turned), every twentieth selected, and one selected group.
    explicit Canvas(int count) {
        view = std::make_unique<RectsView>(undo, settings);
        view->setViewHost(&host);
        view->setTLabel(TLabel(), true);
        undo.setGroupsByEvent(false);
        undo.disableUndoRegistration();
        for (int i = 0; i < count; ++i) {
            RectF box{-20.0 + (i % 40) * 8.3, -10.0 + (i / 40 % 25) * 6.7, 24, 16};
            auto o = std::make_shared<ColorRect>(box);
            if (i % 10 == 0) o->setAngle(static_cast<float>(i % 90), false);
            o->setFillColor(Colour::deviceRGB((i % 7) / 7.0, 0.5, 0.8, 0.6));
            view->insertGraphic(o, i);
        }
        const auto& rects = view->getRects();
        for (int i = 0; i + 1 < count; i += 20) view->selectRect(rects[static_cast<std::size_t>(i)]);
        if (count >= 4) {
            view->group_({rects[1], rects[2]}, true);
            view->selectRect(rects[1]);
        }
    }
};

void drawWholeView(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    canvas.view->zoomMenuSelect(state.range(1) == 100 ? 2 : 4);
    const RectF bounds = canvas.view->bounds();
    const double z = canvas.view->zoomValue();
    const Colour background = Colour::white();
    auto ctx = DrawingContext::forImage({1000, 700}, 72, &background);
    ctx->setOutputMode(OutputMode::Screen);
    ctx->scale(z, z);
    ctx->translate(-bounds.x, -bounds.y);
    const RectF dirty{bounds.x, bounds.y, 1000 / z, 700 / z};
    for (auto _ : state) {
        canvas.view->drawRect(*ctx, dirty);
        benchmark::DoNotOptimize(ctx->pixels());
    }
}
BENCHMARK(drawWholeView)->ArgsProduct({{0, 100}, {100, 200}})->ArgNames({"objects", "zoom%"})->Unit(benchmark::kMillisecond);

void drawSmallDirtyRect(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    const RectF bounds = canvas.view->bounds();
    const Colour background = Colour::white();
    auto ctx = DrawingContext::forImage({1000, 700}, 72, &background);
    ctx->setOutputMode(OutputMode::Screen);
    ctx->translate(-bounds.x, -bounds.y);
    for (auto _ : state) {
        canvas.view->drawRect(*ctx, {100, 40, 30, 20});
        benchmark::DoNotOptimize(ctx->pixels());
    }
}
BENCHMARK(drawSmallDirtyRect)->Arg(0)->Arg(100)->Arg(1000)->ArgName("objects")->Unit(benchmark::kMicrosecond);

void processGridAmongObjects(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    canvas.view->clearSelection();
    canvas.view->selectRect(canvas.view->getRects().back());
    double step = 0;
    for (auto _ : state) {
        step = step > 300 ? 0 : step + 0.7;
        benchmark::DoNotOptimize(canvas.view->processGrid({100 + step, 60 + step / 3}, {100, 60}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(processGridAmongObjects)->Arg(1000)->ArgName("objects")->Unit(benchmark::kMicrosecond);

}  // namespace
