// Writing many small barcode-sized PNG files, as a sequence export does: one
// 1-bit-looking picture of bars, written 1,000 times to separate files.

#include "platform/Image.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A 1.5 x 0.75 inch barcode at 300 dpi: 450 x 225 pixels of black bars on white.
ImagePtr barcodePicture() {
    ImagePtr image = Image::create(450, 225, 300);
    image->fill(0xFFFFFFFFu);
    for (int x = 20; x < 430; ++x) {
        const bool bar = ((x * 7) / 9 + (x / 13)) % 3 == 0;
        if (!bar) continue;
        for (int y = 15; y < 185; ++y) image->setPixel(x, y, 0xFF000000u);
    }
    return image;
}

void BM_WriteBarcodePngFiles(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "stripwise-bench-png-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    ImagePtr picture = barcodePicture();
    const int files = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < files; ++i) {
            const std::string path = (dir / ("Untitled" + std::to_string(i + 1) + ".png")).string();
            if (!export1(*picture, path, kTypePNG, 300)) {
                state.SkipWithError("write failed");
                break;
            }
        }
    }
    state.counters["files/s"] =
        benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// One 4 x 2 inch label at 300 dpi (1200 x 600 pixels) encoded in each format,
// in memory: what Export Label costs beyond drawing.
void BM_EncodeLabelImage(benchmark::State& state) {
    const ExportFormatRow& format = kExportFormats[std::size_t(state.range(0))];
    ImagePtr label = Image::create(1200, 600, 300);
    label->fill(0xFFFFFFFFu);
    for (int y = 50; y < 550; ++y)
        for (int x = 100; x < 1100; ++x)
            if ((x / 7 + y / 40) % 3 == 0) label->setPixel(x, y, 0xFF1040A0u);
    for (auto _ : state) {
        auto bytes = encodeImageFile(*label, format.type, 300);
        if (!bytes) {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetLabel(std::string(format.title));
}

}  // namespace

BENCHMARK(BM_WriteBarcodePngFiles)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeLabelImage)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
