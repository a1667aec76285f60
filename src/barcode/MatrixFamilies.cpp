// The families of the 2-D symbols (Data Matrix, GS1 Data Matrix, QR Code,
// GS1 QR Code, Aztec Code, PDF417, Micro QR Code) and of GS1 DataBar: their
// frames, their drawing in the barcode object's frame and what they refuse.

#include "barcode/SymbologyFamilies.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "barcode/MicroQRDrawing.h"
#include "symbologies2d/MicroQRGrid.h"
#include "barcodeengine/SymbolText.h"
#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"
#include "symbologies2d/CDataMatrix.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/GS1Datamatrix.h"
#include "symbologies2d/RSSBarcode.h"
#include "symbologies2d/TwoDSymbolDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

bool isSquareMatrixType(int type) { return barTypeHas(type, BarAbility::SquareSymbol); }

std::int16_t truncated16(double v) { return static_cast<std::int16_t>(std::trunc(std::clamp(v, -32000.0, 32000.0))); }

// computeHRTMetrics, the text height in drawing units and the DataBar bounds
// into the record's BarRect.
void measureDataBar(EngineContext& engine, TBarInfo& record) {
    computeHRTMetrics(engine, record, 72);
    record.TextHeight = static_cast<decltype(record.TextHeight)>(record.TextHeight * engine.resolution);
    RSSBarcode code(&record, engine);
    const RectF b = code.getBounds();
    record.BarRect.top = truncated16(b.y);
    record.BarRect.left = truncated16(b.x);
    record.BarRect.bottom = truncated16(b.y + b.height);
    record.BarRect.right = truncated16(b.x + b.width);
}

// The GS1 checker's message in the frame made smaller by 4 points left and
// right and 15 points top and bottom: the label font of 9 points, lines
// centred and wrapped to that width from its top, cut off at its bottom, in
// the barcode's colour.
void drawGS1Message(DrawingContext& ctx, const RectF& frame, std::string_view reason, const Colour& colour) {
    const RectF box = frame.insetBy(4, 15);
    if (!(box.width > 0) || !(box.height > 0)) return;
    const TextAttributes attributes{.font = Font::systemFont(9),
                                    .colour = colour,
                                    .paragraphStyle = ParagraphStyle{.alignment = TextAlignment::Center}};
    const TextLayout layout(AttributedText(reason, attributes), box.width);
    ctx.save();
    ctx.clipToRect(box);
    layout.draw(ctx, {box.x, box.y});
    ctx.restore();
}

// GS1 DataBar: measured and drawn by the DataBar drawer, its message the
// drawer's failure text.
class DataBarFamily final : public SymbologyFamily {
public:
    SymbolMeasure measure(const SymbolInput& symbol) const override {
        TBarInfo copy = symbol.record;
        EngineContext engine(symbol.barcode, nullptr, symbol.settings);
        measureDataBar(engine, copy);
        SymbolMeasure result;
        result.measured = copy.BarRect;
        const double w = copy.BarRect.right - copy.BarRect.left;
        const double h = copy.BarRect.bottom - copy.BarRect.top;
        if (w > 0 && h > 0) result.frame = SizeF{w + 2 * kSymbolHandleWidth, h + 2 * kSymbolHandleWidth};
        return result;
    }
    SymbolOutcome draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const override {
        EngineContext engine(symbol.barcode, &drawing.context, symbol.settings);
        TBarInfo measured = symbol.record;
        measureDataBar(engine, measured);
        // Measured once: measuring again would scale the text height twice.
        measured.pt = drawing.origin;
        RSSBarcode code(&measured, engine);
        code.drawBarcode();
        return {};
    }
    std::optional<std::string> refusal(const SymbolInput& symbol) const override {
        // Measured as for the frame: text height in drawing units.
        EngineContext engine(symbol.barcode, nullptr, symbol.settings);
        TBarInfo copy = symbol.record;
        computeHRTMetrics(engine, copy, 72);
        copy.TextHeight *= engine.resolution;
        RSSBarcode code(&copy, engine);
        code.getBounds();  // the Expanded kinds find their failures here
        std::string message = code.message();
        if (message.empty()) return std::nullopt;
        return message;
    }
};

// The 2-D codes: a square frame (108 points unless the object's frame is
// square already) or PDF417's frame for its data; the encoders draw into it.
class MatrixFamily final : public SymbologyFamily {
public:
    SymbolMeasure measure(const SymbolInput& symbol) const override {
        const int type = symbol.record.type;
        SymbolMeasure result;
        const RectF& frame = symbol.frame;
        if (isSquareMatrixType(type)) {
            result.frame = frame.width == frame.height && frame.width > 4 && frame.height > 4
                               ? SizeF{frame.width, frame.height}
                               : SizeF{108, 108};
        } else if (type == kPDF417) {
            const SizeF size = pdf417FrameSize(symbol.record.data(), frame.width, symbol.settings);
            if (size.width > 0 && size.height > 0) result.frame = size;
        }
        return result;
    }
    SymbolOutcome draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const override;
    std::optional<std::string> refusal(const SymbolInput& symbol) const override;
};

SymbolOutcome MatrixFamily::draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const {
    const TBarInfo& working = symbol.record;
    const int type = working.type;
    const BarcodeSettings& settings = symbol.settings;
    const RectF& frame = symbol.frame;
    DrawingContext& ctx = drawing.context;
    const Colour& colour = drawing.colour;
    SymbolOutcome outcome;

    if (type == kDataMatrix || type == kGS1DataMatrix) {
        std::string data = applyLineEndMode(working.data(), settings);
        std::string input;
        if (type == kGS1DataMatrix) {
            if (drawing.workbookData) {
                input = std::string(1, '\xE8') + ColorBarcode::replaceInCString(data, "_x001D_", "\x1D");
            } else if (data.size() > 1 && data.find('\x1D', 1) != std::string::npos) {
                input = std::string(1, '\xE8') + data;
            } else {
                GS1Datamatrix gs1(data);
                if (gs1.errorReason()) {
                    drawGS1Message(ctx, frame, *gs1.errorReason(), colour);
                    return outcome;
                }
                input = gs1.getDataString();
            }
        } else {
            // Empty data too: it encodes as the smallest symbol.
            input = data;
        }
        CDataMatrix encoder;
        encoder.setData(input.c_str(), type == kGS1DataMatrix);
        const RectF rect = frame.insetBy(6, 6);
        if (drawing.vector)
            encoder.drawModules(ctx, rect, colour);
        else
            encoder.draw(ctx, rect, colour);
        return outcome;
    }

    if (type == kQRCode || type == kGS1QRCode) {
        if (working.strlength <= 0) return outcome;
        if (type == kGS1QRCode) {
            GS1QRCode gs1(applyLineEndMode(working.data(), settings));
            if (gs1.errorReason()) {
                drawGS1Message(ctx, frame, *gs1.errorReason(), colour);
                return outcome;
            }
            outcome.alert = drawGS1QRCodeInFrame(ctx, frame, gs1.elements(), colour, settings);
        } else {
            outcome.alert = drawQRCodeInFrame(ctx, frame, working.data(), colour, settings);  // applies the line-end mode
        }
        return outcome;
    }

    if (type == kAztec) {
        outcome.alert = drawAztecInFrame(ctx, frame, working.data(), colour, settings);
        return outcome;
    }

    if (type == kPDF417) {
        if (working.strlength <= 0) return outcome;
        outcome.alert = drawPDF417InFrame(ctx, frame, working.data(), colour, settings);
        return outcome;
    }

    if (type == kMicroQR) {
        if (working.strlength <= 0) return outcome;
        const std::string data = working.data();
        int error = 0;
        const auto grid = encodeMicroQRGrid(reinterpret_cast<const unsigned char*>(data.data()), data.size(), false, 0,
                                            0, &error);
        const RectF rect = frame.insetBy(6, 6);
        const int n = grid ? static_cast<int>(std::sqrt(static_cast<double>(grid->size()))) : 0;
        const double size = n > 0 ? rect.width / n : 0;
        const int x = static_cast<int>(std::trunc(rect.x)), y = static_cast<int>(std::trunc(rect.y));
        const std::vector<std::uint8_t>* modules = grid ? &*grid : nullptr;
        const bool drawn = drawing.vector ? draw_QRcodeMicroV(ctx, modules, x, y, size, colour)
                                          : draw_QRcodeMicro(ctx, modules, x, y, size, colour);
        // Without a symbol the message takes its place in the object's box.
        if (!drawn) outcome.message = localisedSymbolText("Data length exceeds Maximum Data Capacity");
    }
    return outcome;
}

std::optional<std::string> MatrixFamily::refusal(const SymbolInput& symbol) const {
    const int type = symbol.record.type;
    const std::string data = applyLineEndMode(symbol.record.data(), symbol.settings);
    // GS1 element strings are checked unless raw GS1 data (a GS after the
    // first byte) is encoded as it stands.
    if (type == kGS1DataMatrix && !(data.size() > 1 && data.find('\x1D', 1) != std::string::npos)) {
        if (const GS1Datamatrix gs1(data); gs1.errorReason()) return *gs1.errorReason();
    }
    // The 2-D types draw nothing for empty data, except Data Matrix, which
    // encodes it as its smallest symbol.
    if (data.empty() && type != kDataMatrix) return std::string(barcodeErrorText(type));
    if (type == kGS1QRCode) {
        if (const GS1QRCode gs1(data); gs1.errorReason()) return *gs1.errorReason();
    }
    return std::nullopt;
}

}  // namespace

int ColorBarcode::qrErrorLevel(const BarcodeSettings& settings) {
    return static_cast<int>(CIQRCode::errorLevel(settings));
}

const SymbologyFamily& dataBarFamily() {
    static constexpr DataBarFamily family{};
    return family;
}

const SymbologyFamily& matrixFamily() {
    static constexpr MatrixFamily family{};
    return family;
}
