// One barcode symbol drawn and written as a PNG file per record, what a
// sequence export and the export commands do per record, beside zint's own
// command-line tool writing the same values in one batch at about the same
// pixel size (skipped when the `zint` program is not installed). Each
// iteration writes kSymbols files; "s/symbol" is the time per file. The
// "cairo" rows write the same pictures through Cairo's PNG writer with the
// resolution chunk put in afterwards, the writer the drawing context used
// before it shared the export encoder.

#include "barcode/ColorBarcode.h"
#include "objects/DrawingOptions.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 200;
constexpr double kDpi = 300;

std::string recordValue(int i) { return "STRIPWISE" + std::to_string(100000 + i); }

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stripwise-symbol-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Cairo's writer (RGBA, adaptive filters, level 6) and a copy of the file to
// put the physical-size chunk after the header.
std::vector<std::uint8_t> cairoPng(DrawingContext& context) {
    std::vector<std::uint8_t> png;
    cairo_surface_flush(context.surface());
    cairo_surface_write_to_png_stream(context.surface(), appendBytes, &png);
    const auto ppm = std::uint32_t(std::lround(kDpi / 0.0254));
    std::uint8_t chunk[21] = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b) chunk[8 + i * 4 + b] = std::uint8_t(ppm >> (24 - 8 * b));
    chunk[16] = 1;
    const uLong crc = crc32(0, chunk + 4, 13);
    for (int b = 0; b < 4; ++b) chunk[17 + b] = std::uint8_t(crc >> (24 - 8 * b));
    png.insert(png.begin() + 33, chunk, chunk + 21);
    return png;
}

// The symbol's pixel size at 300 dpi with a 12-point white margin.
struct Picture {
    int width = 0, height = 0;
};

Picture drawAndWrite(ColorBarcode& barcode, int type, const std::string& value, const std::string& path,
                     bool cairoWriter, bool text) {
    TBarInfo record = defaultBarcodeRecord(type, value);
    if (!text) record.HRT = 0;
    barcode.setBarInfo(record);
    const RectF area = barcode.frameBounds().insetBy(-12, -12).integral();
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage(area.size(), kDpi, &white);
    context->translate(-area.x, -area.y);
    barcode.drawFrame(*context, DrawingOptions::standalone(), barcode.frameBounds(), false);
    const std::vector<std::uint8_t> png = cairoWriter ? cairoPng(*context) : context->pngData();
    writeFileAtomically(path, std::span<const std::uint8_t>(png), nullptr, FileReplaceOptions{.flush = false});
    return {context->pixelWidth(), context->pixelHeight()};
}

void symbolPictures(benchmark::State& state, int type, bool cairoWriter, bool text = true) {
    TempFolder folder;
    ColorBarcode barcode;
    barcode.setDrawBarcode(true);
    barcode.setStrokeColor(Colour::black());
    Picture picture;
    for (auto _ : state)
        for (int i = 0; i < kSymbols; ++i)
            picture = drawAndWrite(barcode, type, recordValue(i),
                                   (folder.path / ("Untitled" + std::to_string(i) + ".png")).string(), cairoWriter,
                                   text);
    state.counters["s/symbol"] =
        benchmark::Counter(kSymbols, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height) + " px");
}

void BM_SymbolPictureCode128(benchmark::State& state) { symbolPictures(state, kCode128Auto, state.range(0) != 0); }
void BM_SymbolPictureQR(benchmark::State& state) { symbolPictures(state, kQRCode, state.range(0) != 0); }
BENCHMARK(BM_SymbolPictureCode128)->ArgName("cairo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same symbols without their human-readable text: what the text costs.
void BM_SymbolPictureCode128NoText(benchmark::State& state) { symbolPictures(state, kCode128Auto, false, false); }
BENCHMARK(BM_SymbolPictureCode128NoText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SymbolPictureQR)->ArgName("cairo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// zint writing the same values, one process per batch: `options` set its
// module size, height and margins so its pictures come close to ours.
void zintBatch(benchmark::State& state, const std::string& options) {
    if (std::system("command -v zint >/dev/null 2>&1") != 0) {
        state.SkipWithError("zint is not installed");
        return;
    }
    TempFolder folder;
    const std::filesystem::path input = folder.path / "values.txt";
    {
        std::ofstream out(input);
        for (int i = 0; i < kSymbols; ++i) out << recordValue(i) << '\n';
    }
    const std::string command = "zint --batch " + options + " -i '" + input.string() + "' -o '" +
                                (folder.path / "z~~~~~.png").string() + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zint failed");
            break;
        }
    state.counters["s/symbol"] =
        benchmark::Counter(kSymbols, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The size of the pictures zint wrote, from the first file's header.
    std::ifstream first(folder.path / "z00001.png", std::ios::binary);
    unsigned char header[24] = {};
    if (first.read(reinterpret_cast<char*>(header), sizeof header)) {
        auto be = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
        state.SetLabel(std::to_string(be(16)) + "x" + std::to_string(be(20)) + " px");
    }
}

void BM_ZintBatchCode128(benchmark::State& state) {
    zintBatch(state, "-b 20 --scale=2 --height=90 --whitesp=25 --vwhitesp=12");
}
void BM_ZintBatchQR(benchmark::State& state) { zintBatch(state, "-b 58 --scale=9.5 --whitesp=4 --vwhitesp=4"); }
BENCHMARK(BM_ZintBatchCode128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZintBatchQR)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
