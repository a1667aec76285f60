// The barcode object's 2-D symbols (Data Matrix, GS1 Data Matrix, QR Code,
// GS1 QR Code, Aztec Code, PDF417, Micro QR Code) and the GS1 DataBar family:
// their frames and their drawing in the object's frame.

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

// Works out the frame of a 2-D or GS1 DataBar symbol and draws the symbol, choosing the steps by
// the record's type. matrixFrame measures without a drawing context, while drawMatrixSymbol is
// handed a frame and an origin and draws with them. DataBar goes through measureDataBar on both
// paths, since its bounds come from the drawer itself; the other types pass their frame to an
// encoder or a frame drawer. Failures end as text in the frame or as an alert on the object.
bool isDataBarType(int type) { return isBarTypeOfFamily(type, BarcodeFamily::DataBar); }
bool isSquareMatrixType(int type) { return barTypeHas(type, BarAbility::SquareSymbol); }

// The limits keep the cast within 16 bits, whose largest value is 32767: 40000 becomes 32000.
// Fractions are dropped towards zero, so -3.7 becomes -3.
std::int16_t truncated16(double v) { return static_cast<std::int16_t>(std::trunc(std::clamp(v, -32000.0, 32000.0))); }

// computeHRTMetrics, the text height in drawing units and the DataBar bounds
// into the record's BarRect.
void measureDataBar(EngineContext& engine, TBarInfo& record) {
    computeHRTMetrics(engine, record, 72);
    record.TextHeight = static_cast<decltype(record.TextHeight)>(record.TextHeight * engine.resolution);
    RSSBarcode code(&record, engine);
    const RectF b = code.getBounds();
    // Each edge is truncated on its own, so the width can differ from the measured one: x -3.7 and
    // width 100.5 give left -3 and right 96, which is 99 across.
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
    // A frame of 108 by 108 leaves 100 by 78 for the text. One no wider than 8 points or no higher
    // than 30 leaves no room, and the message is skipped.
    if (!(box.width > 0) || !(box.height > 0)) return;
    const TextAttributes attributes{.font = Font::systemFont(9),
                                    .colour = colour,
                                    .paragraphStyle = ParagraphStyle{.alignment = TextAlignment::Center}};
    const TextLayout layout(AttributedText(reason, attributes), box.width);
    // The saved state is restored after the text, so the clip does not cut off later drawing.
    ctx.save();
    ctx.clipToRect(box);
    layout.draw(ctx, {box.x, box.y});
    ctx.restore();
}

}  // namespace

int ColorBarcode::qrErrorLevel(const BarcodeSettings& settings) {
    return static_cast<int>(CIQRCode::errorLevel(settings));
}

// Only the size is worked out; the position stays that of _frameBounds. The optional measured
// result is filled for DataBar alone, and a type without a frame rule here gives nullopt.
std::optional<RectF> ColorBarcode::matrixFrame(const TBarInfo& record, const BarcodeSettings& settings,
                                               std::optional<Rect>* measured) const {
    const int type = record.type;
    RectF frame = _frameBounds;
    if (isSquareMatrixType(type)) {
        // A frame of 150 by 150 is kept, while 200 by 150 or 4 by 4 is replaced by 108 by 108.
        if (!(frame.width == frame.height && frame.width > 4 && frame.height > 4)) {
            frame.width = 108;
            frame.height = 108;
        }
        return frame;
    }
    if (type == kPDF417) {
        // The current width goes in and both dimensions come back. If either is not positive, the
        // frame keeps its present size.
        const SizeF size = pdf417FrameSize(record.data(), frame.width, settings);
        if (size.width > 0 && size.height > 0) {
            frame.width = size.width;
            frame.height = size.height;
        }
        return frame;
    }
    if (isDataBarType(type)) {
        TBarInfo copy = record;
        // Cleared on the copy before measuring, so the bounds are taken at bar height zero and the
        // caller's record keeps its own value.
        if (isTextOnly(copy)) copy.barH = 0;
        EngineContext engine(&_host, nullptr, settings);
        measureDataBar(engine, copy);
        if (measured) *measured = copy.BarRect;
        const double w = copy.BarRect.right - copy.BarRect.left;
        const double h = copy.BarRect.bottom - copy.BarRect.top;
        // An empty rectangle leaves the frame as it was. Otherwise the handle margin is added on
        // both sides, hence twice in each direction.
        if (w > 0 && h > 0) {
            frame.width = w + 2 * kHandleWidth;
            frame.height = h + 2 * kHandleWidth;
        }
        return frame;
    }
    return std::nullopt;
}

// The result tells whether the type is handled here, not whether a symbol appeared: empty QR data
// or a GS1 message also returns true.
bool ColorBarcode::drawMatrixSymbol(DrawingContext& ctx, const DrawingOptions& drawing, const TBarInfo& working,
                                    const RectF& frame, Point origin, const BarcodeSettings& settings) {
    const int type = working.type;
    const Colour colour = _host.strokeColor();
    const bool vector = _export == OutputVector;

    if (isDataBarType(type)) {
        EngineContext engine(&_host, &ctx, settings);
        // Measuring writes the text height and BarRect into the record, so it works on a copy.
        TBarInfo measured = working;
        measureDataBar(engine, measured);
        // Measured once: measuring again would scale the text height twice.
        measured.pt = origin;
        RSSBarcode code(&measured, engine);
        code.drawBarcode();
        return true;
    }

    if (type == kDataMatrix || type == kGS1DataMatrix) {
        std::string data = applyLineEndMode(working.data(), settings);
        std::string input;
        if (type == kGS1DataMatrix) {
            // Workbook data spells the group separator as the text _x001D_, which is turned into
            // the real control character. This path does not run the GS1 checker.
            if (!_ed.array().empty()) {
                input = std::string(1, '\xE8') + replaceInCString(data, "_x001D_", "\x1D");
            } else if (data.size() > 1 && data.find('\x1D', 1) != std::string::npos) {
                // The search starts at the second byte, so a separator that is only the first byte
                // does not count as raw GS1 data. Raw data is encoded as it stands, unchecked.
                input = std::string(1, '\xE8') + data;
            } else {
                // Other text must pass the checker, which either gives a reason to show in place
                // of the symbol or supplies the string to encode.
                GS1Datamatrix gs1(data);
                if (gs1.errorReason()) {
                    drawGS1Message(ctx, frame, *gs1.errorReason(), colour);
                    return true;
                }
                input = gs1.getDataString();
            }
        } else {
            // Empty data too: it encodes as the smallest symbol.
            input = data;
        }
        CDataMatrix encoder;
        encoder.setData(input.c_str(), type == kGS1DataMatrix);
        // Six points stay clear on each side: a frame of 108 leaves 96 for the modules.
        const RectF rect = frame.insetBy(6, 6);
        if (vector)
            encoder.drawModules(ctx, rect, colour);
        else
            encoder.draw(ctx, rect, colour);
        return true;
    }

    if (type == kQRCode || type == kGS1QRCode) {
        if (working.strlength <= 0) return true;
        std::optional<std::string> alert;
        if (type == kGS1QRCode) {
            // The line-end mode is applied here because the drawer receives the checked elements,
            // not the record's data.
            GS1QRCode gs1(applyLineEndMode(working.data(), settings));
            if (gs1.errorReason()) {
                drawGS1Message(ctx, frame, *gs1.errorReason(), colour);
                return true;
            }
            alert = drawGS1QRCodeInFrame(ctx, frame, gs1.elements(), colour, settings);
        } else {
            alert = drawQRCodeInFrame(ctx, frame, working.data(), colour, settings);  // applies the line-end mode
        }
        // Redrawing does not repeat the alert: raiseAlert drops it when the last one was for the
        // same type and data.
        if (alert) alertWithMessage(*alert, "");
        return true;
    }

    if (type == kAztec) {
        // No length check comes first, unlike QR and PDF417, so empty data reaches the drawer too.
        if (const auto alert = drawAztecInFrame(ctx, frame, working.data(), colour, settings))
            alertWithMessage(*alert, "");
        return true;
    }

    if (type == kPDF417) {
        if (working.strlength <= 0) return true;
        if (const auto alert = drawPDF417InFrame(ctx, frame, working.data(), colour, settings))
            alertWithMessage(*alert, "");
        return true;
    }

    if (type == kMicroQR) {
        if (working.strlength <= 0) return true;
        const std::string data = working.data();
        int error = 0;
        const auto grid = encodeMicroQRGrid(reinterpret_cast<const unsigned char*>(data.data()), data.size(), false, 0,
                                            0, &error);
        const RectF rect = frame.insetBy(6, 6);
        // The grid is a flat list of n by n modules, so its side is the square root: 121 modules
        // give 11, and 96 points make each about 8.73 wide. Without a grid both n and size are 0,
        // which avoids dividing by zero.
        const int n = grid ? static_cast<int>(std::sqrt(static_cast<double>(grid->size()))) : 0;
        const double size = n > 0 ? rect.width / n : 0;
        const int x = static_cast<int>(std::trunc(rect.x)), y = static_cast<int>(std::trunc(rect.y));
        const std::vector<std::uint8_t>* modules = grid ? &*grid : nullptr;
        const bool drawn = vector ? draw_QRcodeMicroV(ctx, modules, x, y, size, colour)
                                  : draw_QRcodeMicro(ctx, modules, x, y, size, colour);
        // Without a symbol the message takes its place in the object's box.
        if (!drawn) drawText(ctx, drawing, localisedSymbolText("Data length exceeds Maximum Data Capacity"));
        return true;
    }
    return false;
}
