// Whole label sheets through the sheet renderer: a 30-up Letter sheet (3 x 10
// labels of 2.625 x 1 in) whose label holds a numbered Code 128 barcode and a
// filled box, drawn page after page into a PDF stream and into a 300-dpi
// bitmap, reported as labels per second. And 10,000 merged labels (a numbered
// Code 128 and a numbered line of text) written to a PDF stream by the sheet
// renderer and, in the same run, by a bare Cairo and Pango loop drawing the
// same bars and text lines, with both processor times and their ratio.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/TLabel.h"
#include "objects/DrawingOptions.h"
#include "platform/DrawingContext.h"
#include "platform/PangoSupport.h"
#include "print/SheetRenderer.h"
#include "symbologies1d/Code128.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <sys/resource.h>

#include <ctime>
#include <string>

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

// Every page of the job into a PDF stream that goes nowhere.
void writePDF(SheetRenderer& renderer, const SheetOptions& options, int pages) {
    auto ctx = DrawingContext::forPDF([](const unsigned char*, std::size_t) { return true; }, kLetter);
    for (int page = 1; page <= pages; ++page) {
        renderer.drawPage(*ctx, page, options, DrawingOptions::standalone());
        ctx->showPage();
    }
    ctx->finish();
}

void BM_SheetToPDF(benchmark::State& state) {
    SheetRenderer renderer(thirtyUp());
    SheetOptions options;
    options.range = LabelRange{1, 300};  // ten pages
    const int pages = renderer.knowsPageRange(options);
    for (auto _ : state) {
        writePDF(renderer, options, pages);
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

constexpr int kMergedLabels = 10000;

// thirtyUp()'s sheet and numbered barcode, with a numbered line of text in
// place of the box.
SheetContent mergedThirtyUp() {
    SheetContent content = thirtyUp();
    auto text = std::make_shared<ColorRect>(RectF{6, 40, 120, 24});
    text->setEdit(true);
    text->setFrameBounds(RectF{6, 40, 120, 24});
    text->setDrawsFill(false);
    text->setText(AttributedText("Lot 1", {.font = Font("Helvetica", 12), .colour = Colour::black()}));
    Sequence& counter = text->getSequence();
    counter.setIsPresent(true);
    counter.setPrefix("Lot ");
    counter.setCounter("1");
    counter.setIncrement("1");
    content.objects = {text, content.objects[1]};
    return content;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same labels without the program's objects: every label's Code 128 is
// encoded by the program's encoder and its bars filled as rectangles, and its
// two text lines (the symbol's digits, the numbered line) are shown through
// one reused Pango layout.
void bareCairoLabels(const TBarInfo& record, int labels) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream([](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; },
                                            nullptr, kLetter.width, kLetter.height),
        &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr.get()), &g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
        pango_font_description_from_string("Helvetica 12px"), &pango_font_description_free);
    pango_layout_set_font_description(layout.get(), font.get());
    const double module = record.barW / 1000 * 72;
    const double barHeight = record.barH * 72 - 12;
    for (int label = 0; label < labels; ++label) {
        if (label > 0 && label % 30 == 0) cairo_show_page(cr.get());
        const int cell = label % 30;
        const double x = (0.1875 + (cell % 3) * 2.75) * 72, y = (0.5 + cell / 3) * 72;
        const Code128Encoding encoding =
            encodeCode128(kCode128B, std::to_string(100000 + label), record.CheckSymb != 0, false);
        double bx = x + 50;
        for (const BarElement& e : code128Pattern(encoding.values)) {
            const double width = e.modules * module;
            if (e.bar) cairo_rectangle(cr.get(), bx, y + 6, width, barHeight);
            bx += width;
        }
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_fill(cr.get());
        pango_layout_set_text(layout.get(), encoding.text.c_str(), -1);
        cairo_move_to(cr.get(), x + 60, y + 6 + barHeight);
        pango_cairo_show_layout(cr.get(), layout.get());
        const std::string line = "Lot " + std::to_string(1 + label);
        pango_layout_set_text(layout.get(), line.c_str(), -1);
        cairo_move_to(cr.get(), x + 6, y + 40);
        pango_cairo_show_layout(cr.get(), layout.get());
    }
    cairo_show_page(cr.get());
    cairo_surface_finish(surface.get());
}

void BM_MergedSheetsAgainstBareCairo(benchmark::State& state) {
    SheetRenderer renderer(mergedThirtyUp());
    SheetOptions options;
    options.range = LabelRange{1, kMergedLabels};
    const int pages = renderer.knowsPageRange(options);
    const TBarInfo record = static_cast<const ColorBarcode&>(*renderer.content().objects[1]).barInfo();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        writePDF(renderer, options, pages);
        const double middle = processSeconds();
        {
            const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
            bareCairoLabels(record, kMergedLabels);
        }
        const double end = processSeconds();
        ours += middle - start;
        bare += end - middle;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["bare_s"] = bare / n;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.SetItemsProcessed(state.iterations() * kMergedLabels);
}
BENCHMARK(BM_MergedSheetsAgainstBareCairo)->Unit(benchmark::kSecond)->Iterations(3);

// The same merged labels through the sheet renderer alone, at two counts, to
// show the cost per label stays flat; with the process's peak memory (run one
// count per process to read it for that count).
void BM_MergedSheetsToPDF(benchmark::State& state) {
    SheetRenderer renderer(mergedThirtyUp());
    SheetOptions options;
    options.range = LabelRange{1, static_cast<int>(state.range(0))};
    const int pages = renderer.knowsPageRange(options);
    for (auto _ : state) {
        writePDF(renderer, options, pages);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["per_label"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergedSheetsToPDF)->Arg(10000)->Arg(50000)->ArgName("labels")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
