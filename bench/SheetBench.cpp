// Whole label sheets through the sheet renderer: a 30-up Letter sheet (3 x 10
// labels of 2.625 x 1 in) whose label holds a numbered Code 128 barcode and a
// filled box, drawn page after page into a PDF stream and into a 300-dpi
// bitmap, reported as labels per second.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/TLabel.h"
#include "objects/DrawingOptions.h"
#include "platform/DrawingContext.h"
#include "print/SheetRenderer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr SizeF kLetter{612, 792};

SheetContent thirtyUp() {
    TLabel label;
    label.setnum_label(3);
    label.setnum_downlabel(10);
    label.setwidth(2.625f);
    label.setheight(1);
    label.setleft_margin(0.1875f);
    label.settop_margin(0.5f);
    label.sethor_distance(0.125f);
    label.setvert_distance(0);

    auto box = std::make_shared<ColorRect>(RectF{6, 6, 40, 20});
    box->setFillColor(Colour::deviceRGB(0.2, 0.4, 0.8));
    auto barcode = std::make_shared<ColorBarcode>(RectF{50, 6, 10, 10});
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
    return {label, {}, {box, barcode}};
}

void BM_SheetToPDF(benchmark::State& state) {
    SheetRenderer renderer(thirtyUp());
    SheetOptions options;
    options.range = LabelRange{1, 300};  // ten pages
    const int pages = renderer.knowsPageRange(options);
    for (auto _ : state) {
        auto ctx = DrawingContext::forPDF([](const unsigned char*, std::size_t) { return true; }, kLetter);
        for (int page = 1; page <= pages; ++page) {
            renderer.drawPage(*ctx, page, options, DrawingOptions::standalone());
            ctx->showPage();
        }
        ctx->finish();
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_SheetToPDF)->Unit(benchmark::kMillisecond);

void BM_SheetToBitmap300(benchmark::State& state) {
    SheetRenderer renderer(thirtyUp());
    const Colour white = Colour::white();
    for (auto _ : state) {
        auto ctx = DrawingContext::forImage(kLetter, 300, &white);
        renderer.drawPage(*ctx, 1, {}, DrawingOptions::standalone());
        benchmark::DoNotOptimize(ctx->pixels());
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_SheetToBitmap300)->Unit(benchmark::kMillisecond);

}  // namespace
