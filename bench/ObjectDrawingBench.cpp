// Drawing objects through their own drawing pass: 1,000 objects of one kind
// (solid fill, axial and radial gradient, shadowed fill, tiled and tinted
// image, text box) onto a label-sized bitmap, reported as objects per second.

#include "objects/ColorRect.h"
#include "objects/DrawingOptions.h"
#include "objects/specImage.h"
#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures repeated drawing of a prepared set of objects. The benchmark argument selects a kind,
// makeObjects builds the whole set for it, and one untimed pass draws everything before the timed
// loop draws the same objects again. All passes share one bitmap that is not cleared in between,
// so later passes paint over earlier ones.
constexpr int kObjects = 1000;
constexpr SizeF kLabel{288, 144};  // 4 × 2 inches

// The enumerators double as the benchmark's "kind" argument, so reordering them changes which
// number in the results stands for which kind.
enum Kind { Fill, AxialGradient, RadialGradient, Shadow, Picture, Text };

ImagePtr samplePicture() {
    ImagePtr image = Image::create(120, 80);
    // The factors keep each channel within its byte: x * 2 ends at 238 and y * 3 at 237, so
    // neither spills into its neighbour.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            image->setStraightPixel(x, y, 0xFF000000u | (std::uint32_t(x * 2) << 16) | (std::uint32_t(y * 3) << 8) | 0x40);
    return image;
}

std::vector<std::unique_ptr<ColorRect>> makeObjects(Kind kind) {
    // Made on the first call and shared by the objects of every later Picture set.
    static const ImagePtr picture = samplePicture();
    std::vector<std::unique_ptr<ColorRect>> objects;
    for (int i = 0; i < kObjects; ++i) {
        // Twenty columns by ten rows, 13 apart, then the grid starts over: object 219 lands in
        // column 19, row 0, at (252, 5). The 1,000 objects therefore lie in five layers, and
        // neighbours overlap.
        RectF box{5.0 + (i % 20) * 13, 5.0 + (i / 20 % 10) * 13, 40, 24};
        auto o = std::make_unique<ColorRect>(box);
        o->setAngle(static_cast<float>((i % 8) * 15), false);
        o->setFillColor(Colour::deviceRGB((i % 5) / 5.0, 0.4, 0.8, 0.9));
        o->setDrawsStroke(i % 2 == 0);
        o->setLinePattern(i % 22);
        switch (kind) {
            case Fill: break;
            case AxialGradient:
                o->setFillType(FillAxialGradient);
                o->setFillAngle(i % 360);
                break;
            case RadialGradient: o->setFillType(FillRadialGradient); break;
            case Shadow:
                o->setDrawsShadow(true);
                o->setShadowBlur(4);
                o->setShadowDistance(3);
                break;
            case Picture:
                o->setImage(picture);
                o->setFrameBounds(box);
                // Every third picture is tiled at 2.5 and every fourth is tinted, so objects 0,
                // 12, 24 and so on get both.
                o->setImageTile(i % 3 == 0 ? 2.5f : 1);
                o->setTintImage(i % 4 == 0);
                break;
            case Text:
                o->setEdit(true);
                o->setFrameBounds(box.insetBy(-4, -4));
                o->setText(AttributedText("Label " + std::to_string(i) + "\nline two",
                                          {.font = Font("Helvetica", 7), .colour = Colour::black()}));
                break;
        }
        objects.push_back(std::move(o));
    }
    return objects;
}

void BM_DrawObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<ColorRect>> objects = makeObjects(static_cast<Kind>(state.range(0)));
    auto ctx = DrawingContext::forImage(kLabel, 144);
    // Prepared pictures are made once per change; measure the drawing that reuses them.
    for (auto& o : objects) o->drawFrame(*ctx, DrawingOptions::standalone(), {0, 0, kLabel.width, kLabel.height}, false);
    for (auto _ : state) {
        for (auto& o : objects) o->drawFrame(*ctx, DrawingOptions::standalone(), {0, 0, kLabel.width, kLabel.height}, false);
        benchmark::DoNotOptimize(ctx->pixels());
    }
    // Counts objects rather than passes, which makes items_per_second objects per second.
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetLabel("objects/s in items_per_second");
}
BENCHMARK(BM_DrawObjects)
    ->ArgName("kind")
    ->Arg(Fill)
    ->Arg(AxialGradient)
    ->Arg(RadialGradient)
    ->Arg(Shadow)
    ->Arg(Picture)
    ->Arg(Text)
    ->Unit(benchmark::kMillisecond);

}  // namespace
