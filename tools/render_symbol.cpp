// render_symbol TYPE DATA OUT.png [DPI]
//
// Renders one barcode symbol through the program's own drawing path onto white
// at DPI (300 by default), with a white margin of at least ten modules all
// round (text that overhangs the bars included), and writes it as PNG. TYPE is a type number (1 to 63) or a type key
// such as "ean13" or "code39". Exits 0 when the symbol was drawn; with invalid
// data it prints the type's error text and exits 1; usage errors exit 2.
//
// The symbol has the settings of a new barcode (1-inch bars, 14-mil modules,
// every text and check option on, centred text in the 12-point user font).
// The 2-D and DataBar types are drawn by a barcode object in its own frame; a
// symbol that cannot be made prints its alert or message and exits 1.

#include "barcode/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "barcode/ClassSymbols.h"
#include "barcode/LinearEngine.h"
#include "barcode/SymbolImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The 2-D and DataBar types: drawn by a barcode object in its own frame (the
// symbol's quiet zone inside it), with 10 points of white around the frame.
int renderThroughObject(int type, const std::string& data, const char* out, double dpi) {
    constexpr double kMargin = 10;
    ColorBarcode barcode({kMargin, kMargin, 0, 0});
    barcode.setBarInfo(defaultBarcodeRecord(type, data));
    barcode.setDrawBarcode(true);
    barcode.setStrokeColor(Colour::black());
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    auto context = DrawingContext::forImage(SizeF{frame.width + 2 * kMargin, frame.height + 2 * kMargin}, dpi, &white);
    if (!context) {
        std::fprintf(stderr, "cannot make the image\n");
        return 2;
    }
    barcode.drawFrame(*context, nullptr, frame, false);
    if (const auto alert = barcode.takeAlertSheet()) {
        std::printf("%s\n", alert->message.c_str());
        return 1;
    }
    if (!barcode.errorText().empty()) {
        std::printf("%s\n", barcode.errorText().c_str());
        return 1;
    }
    if (!context->writePNG(out)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s TYPE DATA OUT.png [DPI]\n", argv[0]);
        return 2;
    }
    const auto type = barTypeFromString(argv[1]);
    if (!type) {
        std::fprintf(stderr, "unknown barcode type: %s\n", argv[1]);
        return 2;
    }
    double dpi = 300;
    if (argc == 5) {
        dpi = std::atof(argv[4]);
        if (!(dpi >= 18 && dpi <= 4800)) {
            std::fprintf(stderr, "resolution must lie between 18 and 4800 dpi\n");
            return 2;
        }
    }
    if (!linearSymbologyOps(*type) && !isClassSymbolType(*type)) return renderThroughObject(*type, argv[2], argv[3], dpi);

    PlainBarcodeHost host;
    const TBarInfo record = defaultBarcodeRecord(*type, argv[2]);
    if (!symbolDataIsValid(record, &host)) {
        std::printf("%s\n", std::string(barcodeErrorText(*type)).c_str());
        return 1;
    }

    auto context = renderSymbolImage(record, &host, dpi);
    if (!context) {
        std::fprintf(stderr, "cannot make the image\n");
        return 2;
    }
    if (!context->writePNG(argv[3])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
