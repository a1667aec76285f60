// The cost of drawing one page of label content: 300 mixed shapes, gradients
// and text boxes, into a bitmap at a print resolution and into a PDF stream.

#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"

#include <benchmark/benchmark.h>

namespace {

// Times one fixed page through two back ends. Both benchmarks create a new context of this size
// inside the timed loop and pass it to the same drawPage, so the cost of setting up the surface is
// part of each figure. The bitmap run ends by reading the pixels, the PDF run by finishing the
// stream.
constexpr SizeF kPage{595, 842};  // A4 in points

void drawPage(DrawingContext& ctx) {
    const Colour fills[] = {Colour::calibratedWhite(0.7, 0.5), Colour::deviceRGB(0.9, 0.2, 0.1),
                            Colour::deviceCMYK(0.6, 0, 1, 0), Colour::deviceRGB(0.1, 0.3, 0.8, 0.8)};
    ParagraphStyle centred{TextAlignment::Center, 2, 0};
    for (int i = 0; i < 300; ++i) {
        // 15 columns by 20 rows: the last object, i = 299, gets x = 542 and y = 789, so its
        // unrotated 34 × 36 box ends at 576 × 825, inside the page.
        double x = 10 + (i % 15) * 38, y = 10 + (i / 15) * 41;
        RectF box{x, y, 34, 36};
        const Colour& fill = fills[i % 4];
        // Rotation and shadow last until the matching restore; without the pair they would carry
        // over into the following objects.
        ctx.save();
        ctx.concat(AffineTransform::rotation((i % 7) * 15.0, box.center()));
        // Multiples of 10 are even, so shadows fall only on cases 0, 2 and 4.
        if (i % 10 == 0) ctx.setShadow(Shadow::atAngle(3, 45, 2, Colour::black().withAlpha(0.5)));
        switch (i % 6) {
        case 0: {
            BezierPath p = BezierPath::rect(box.insetBy(1, 1));
            p.setLineWidth(2);
            p.setLineDash({4, 2});
            ctx.fill(p, fill);
            ctx.stroke(p, Colour::black());
            break;
        }
        case 1: ctx.fill(BezierPath::oval(box), fill); break;
        // Here i is even, so the angle is 0, 90, 180 or 270, never a diagonal: i = 14 gives 6 × 45
        // = 270.
        case 2: ctx.fillLinearGradient(BezierPath::roundedRect(box, 6, 6), fill, Colour::white(), (i % 8) * 45.0); break;
        case 3: ctx.fillRadialGradient(BezierPath::oval(box), Colour::white(), fill, PointF{0, 0}); break;
        case 4: {
            AttributedText text("Label " + std::to_string(i) + "\nline two",
                                {.font = Font("Helvetica", 7), .colour = Colour::black(), .paragraphStyle = centred});
            drawText(ctx, text, box);
            break;
        }
        case 5: ctx.fill(Font("Helvetica", 9).pathForString(std::to_string(1000 + i), {x, y + 20}), Colour::black()); break;
        }
        ctx.restore();
    }
}

void BM_DrawPageIntoImage(benchmark::State& state) {
    const double dpi = static_cast<double>(state.range(0));
    for (auto _ : state) {
        auto ctx = DrawingContext::forImage(kPage, dpi);
        drawPage(*ctx);
        benchmark::DoNotOptimize(ctx->pixels());
    }
}
BENCHMARK(BM_DrawPageIntoImage)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DrawPageIntoPdf(benchmark::State& state) {
    for (auto _ : state) {
        // Declared before the context, whose callback holds a reference to it, so it outlives the
        // context.
        std::size_t bytes = 0;
        auto ctx = DrawingContext::forPDF([&](const unsigned char*, std::size_t n) {
            bytes += n;
            return true;
        }, kPage);
        drawPage(*ctx);
        ctx->finish();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_DrawPageIntoPdf)->Unit(benchmark::kMillisecond);

}  // namespace
