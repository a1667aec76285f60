// render_symbol TYPE DATA OUT.png [DPI]
//
// Renders one barcode symbol through the program's own drawing path onto white
// at DPI (300 by default), with a white margin of at least ten modules all
// round (text that overhangs the bars included), and writes it as PNG. TYPE is a type number (1 to 63) or a type key
// such as "ean13" or "code39". Exits 0 when the symbol was drawn; with invalid
// data it prints the type's error text and exits 1; usage errors exit 2.
//
// Every type is drawn by a barcode object in its own frame, with the settings
// of a new barcode (1-inch bars, 14-mil modules, every text and check option
// on, centred text in the 12-point user font). The user's own settings are
// neither read nor changed: the tool keeps its settings in memory for the run.
// Data that a symbol class or encoder refuses prints the message
// the object would draw in the symbol's place (or its alert) and exits 1.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "objects/DrawingOptions.h"
#include "barcodeengine/LinearEngine.h"
#include "barcode/RefusedData.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The fewest modules a 2-D symbol has across its narrower side, so that its
// ink over this count bounds the module from above.
int fewestModulesAcross(int type) {
    switch (type) {
    case kQRCode:
    case kGS1QRCode: return 21;
    case kMicroQR: return 11;
    case kAztec: return 15;
    case kDataMatrix:
    case kGS1DataMatrix: return 8;   // the rectangular 8 × 18
    case kPDF417: return 6;          // three rows of two modules
    default: return 0;
    }
}

// The box of every pixel that is not clear, in points, from a picture at
// `dpi` whose top-left corner is at `origin`; none for a blank picture.
std::optional<RectF> inkBox(DrawingContext& context, PointF origin, double dpi) {
    const unsigned char* pixels = context.pixels();
    if (!pixels) return std::nullopt;
    const int w = context.pixelWidth(), h = context.pixelHeight();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * context.stride());
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return std::nullopt;
    const double scale = 72.0 / dpi;
    return RectF(origin.x + left * scale, origin.y + top * scale, (right + 1 - left) * scale, (bottom + 1 - top) * scale);
}

// Draws the object into a picture of the area (in canvas points), on white
// or on nothing.
std::unique_ptr<DrawingContext> drawObject(ColorBarcode& barcode, const RectF& area, double dpi, bool onWhite) {
    // Whole pixels, so that the white ground covers the last row and column too.
    const auto whole = [dpi](double points) { return std::ceil(points * dpi / 72 - 1e-9) * 72 / dpi; };
    const Colour white = Colour::white();
    auto context =
        DrawingContext::forImage(SizeF{whole(area.width), whole(area.height)}, dpi, onWhite ? &white : nullptr);
    if (!context || !context->ok()) return nullptr;
    context->translate(-area.x, -area.y);
    barcode.drawFrame(*context, DrawingOptions::standalone(), barcode.frameBounds(), false);
    return context;
}

// The alert or message the object raised while drawing, if any.
std::optional<std::string> drawingFailure(ColorBarcode& barcode) {
    if (const auto alert = barcode.takeAlertSheet()) return alert->message;
    if (!barcode.errorText().empty()) return barcode.errorText();
    return std::nullopt;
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
    // The user's settings are neither read nor changed, and nothing is saved.
    Settings::keepStandardInMemory();

    const TBarInfo record = defaultBarcodeRecord(*type, argv[2]);
    ColorBarcode barcode(record, RectF{});
    barcode.setDrawBarcode(true);
    barcode.setStrokeColor(Colour::black());
    if (const auto message = refusedDataMessage(barcode.getBarInfo(), barcode.drawingHost())) {
        std::printf("%s\n", message->c_str());
        return 1;
    }

    // Where the object's drawing lands, text that overhangs its frame included:
    // drawn once at screen resolution on nothing, with room all round.
    const RectF frame = barcode.frameBounds();
    const double room = std::max({100.0, frame.width, frame.height});
    const RectF probeArea(frame.x - room, frame.y - room, frame.width + 2 * room, frame.height + 2 * room);
    auto probe = drawObject(barcode, probeArea, 72, false);
    if (!probe) {
        std::fprintf(stderr, "cannot make the image\n");
        return 2;
    }
    if (const auto failure = drawingFailure(barcode)) {
        std::printf("%s\n", failure->c_str());
        return 1;
    }
    const std::optional<RectF> ink = inkBox(*probe, probeArea.origin(), 72);
    if (!ink) {
        std::printf("%s: nothing drawn\n", std::string(barTypeInfo(*type).name).c_str());
        return 1;
    }
    // One pixel of the probe either way, then whole points.
    const RectF symbol = ink->insetBy(-1, -1).unionWith(frame).integral();

    // Ten modules of white: the bar module of the linear types and DataBar,
    // the largest module a 2-D symbol of this ink size can have.
    double module = (record.barW + record.spaceW) / 2 * 72.0 / 1000.0;
    if (const int across = fewestModulesAcross(*type); across > 0)
        module = std::min(ink->width, ink->height) / across;
    const double margin = std::max(12.0, std::ceil(10 * module));

    auto context = drawObject(barcode, symbol.insetBy(-margin, -margin), dpi, true);
    if (!context) {
        std::fprintf(stderr, "cannot make the image\n");
        return 2;
    }
    if (const auto failure = drawingFailure(barcode)) {
        std::printf("%s\n", failure->c_str());
        return 1;
    }
    if (!context->writePNG(argv[3])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
