// The label canvas: one screen redraw of a 1000 × 700 point view (the paper,
// the objects, the veil, the selection) at 100 % and 200 %, a redraw of one
// small dirty rectangle, and the alignment-guide snapping of one drag step
// (processGrid) among 1,000 objects; and over a mixed document (boxes, texts
// and Code 128 symbols on a grid) the redraw of one moved object and of the
// whole view.

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "canvas/RectsView.h"
#include "objects/DrawingOptions.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A view host of a fixed size, as the window reports it.
class FixedHost : public ViewHost {
public:
    RectF clipFrame() const override { return {0, 0, 1000, 700}; }
};

// A canvas in that host with a 4 × 2 inch label and no undo steps.
struct EmptyCanvas {
    UndoManager undo;
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-canvas-bench"};
    FixedHost host;
    std::unique_ptr<RectsView> view;

    EmptyCanvas() {
        view = std::make_unique<RectsView>(undo, settings);
        view->setViewHost(&host);
        view->setTLabel(TLabel(), true);
        undo.setGroupsByEvent(false);
        undo.disableUndoRegistration();
    }
};

struct Canvas : EmptyCanvas {
    // The label with `count` objects spread over it and beyond it (a tenth
    // turned), every twentieth selected, and one selected group.
    explicit Canvas(int count) {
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

// A 1000 × 700 view at 200 % over `count` objects, in turn a box, a one-line
// text and a Code 128 symbol of 8 digits, one to a cell of a square grid whose
// cells hold the largest of them, so that no two overlap.
struct MixedCanvas : EmptyCanvas {
    std::unique_ptr<DrawingContext> ctx;

    explicit MixedCanvas(int count) {
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        constexpr double kCellWidth = 110, kCellHeight = 64;
        for (int i = 0; i < count; ++i) {
            const PointF cell{(i % columns) * kCellWidth, (i / columns) * kCellHeight};
            GraphicPtr o;
            switch (i % 3) {
                case 0: {
                    o = std::make_shared<ColorRect>(RectF{cell.x, cell.y, 60, 40});
                    o->setFillColor(Colour::deviceRGB((i % 7) / 7.0, 0.5, 0.8));
                    o->setDrawsStroke(true);
                    break;
                }
                case 1: {
                    o = std::make_shared<ColorRect>(RectF{cell.x, cell.y, 100, 24});
                    o->setEdit(true);
                    o->setFrameBounds(RectF{cell.x, cell.y, 100, 24});
                    o->setDrawsFill(false);
                    o->setText(AttributedText("Item " + std::to_string(i),
                                              {.font = Font("Helvetica", 12), .colour = Colour::black()}));
                    break;
                }
                default: {
                    auto barcode = std::make_shared<ColorBarcode>(RectF{cell.x, cell.y, 10, 10});
                    TBarInfo record = barcode->getBarInfo();
                    record.setData(std::to_string(10000000 + i));
                    record.type = kCode128B;
                    record.barH = 0.5f;
                    barcode->setBarInfo(record);
                    barcode->setDrawBarcode(true);
                    o = barcode;
                    break;
                }
            }
            view->insertGraphic(o, i);
        }
        view->zoomMenuSelect(4);
        const RectF bounds = view->bounds();
        const double z = view->zoomValue();
        const Colour background = Colour::white();
        ctx = DrawingContext::forImage({1000, 700}, 72, &background);
        ctx->setOutputMode(OutputMode::Screen);
        ctx->scale(z, z);
        ctx->translate(-bounds.x, -bounds.y);
        // Once, as the window first shows the view.
        view->drawRect(*ctx, wholeView());
    }

    RectF wholeView() const {
        const RectF bounds = view->bounds();
        const double z = view->zoomValue();
        return {bounds.x, bounds.y, 1000 / z, 700 / z};
    }
    // Where an object draws in the view's pass.
    RectF drawnBounds(const ColorRect& o) const { return o.drawnBounds(view->drawingOptions()); }
};

void redrawOneMixedObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MixedCanvas canvas(count);
    const GraphicPtr moved = canvas.view->getRects()[static_cast<std::size_t>(count / 2)];
    double step = 1;
    for (auto _ : state) {
        const RectF before = canvas.drawnBounds(*moved);
        RectF frame = moved->frameBounds();
        frame.x += step;
        moved->setFrameBounds(frame);
        step = -step;
        canvas.view->drawRect(*canvas.ctx, before.unionWith(canvas.drawnBounds(*moved)));
        benchmark::DoNotOptimize(canvas.ctx->pixels());
    }
}
BENCHMARK(redrawOneMixedObject)->Arg(10)->Arg(1000)->ArgName("objects")->Unit(benchmark::kMicrosecond);

void drawWholeMixedView(benchmark::State& state) {
    MixedCanvas canvas(static_cast<int>(state.range(0)));
    const RectF whole = canvas.wholeView();
    for (auto _ : state) {
        canvas.view->drawRect(*canvas.ctx, whole);
        benchmark::DoNotOptimize(canvas.ctx->pixels());
    }
}
BENCHMARK(drawWholeMixedView)->Arg(1000)->ArgName("objects")->Unit(benchmark::kMillisecond);

}  // namespace
