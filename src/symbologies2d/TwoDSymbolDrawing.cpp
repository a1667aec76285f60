/*
 * Each drawing function builds a temporary code object, loads it with the data and options, insets
 * the frame by a margin and draws. A false result from drawInRect becomes that symbology's alert
 * text; an empty optional means no alert. Of these functions only drawQRCodeInFrame passes its
 * data through applyLineEndMode first. pdf417FrameSize draws nothing: it works back from the
 * symbol's proportions to the frame.
 */
#include "symbologies2d/TwoDSymbolDrawing.h"

#include "symbologies2d/AztecCode.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/PDF417Code.h"

#include <cmath>

namespace {

// QR and Aztec keep the quiet zone and 2 points inside the frame.
double matrixMargin(const BarcodeSettings& settings) { return settings.spaceAroundBarcode * 72 + 2; }
constexpr double kPDF417Margin = 6;

}  // namespace

std::string applyLineEndMode(std::string_view data, const BarcodeSettings& settings) {
    // An absent setting counts as 0, so the data is then returned as it came.
    if (settings.integer("New Line Terminator Mode").value_or(0) <= 0) return std::string(data);
    std::string result;
    result.reserve(data.size());
    for (char c : data) {
        // The carriage return goes in ahead of the line feed, which the next line still appends:
        // the 3 bytes of "a\nb" become 4.
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

std::optional<std::string> drawQRCodeInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour, const BarcodeSettings& settings) {
    if (data.empty()) return std::nullopt;
    CIQRCode code;
    code.initWithData(applyLineEndMode(data, settings));
    code.setLevel(CIQRCode::errorLevel(settings));
    // A quiet zone of 0.25 inch gives 0.25 · 72 + 2 = 20 points on each side.
    const double m = matrixMargin(settings);
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kQRCodeAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawGS1QRCodeInFrame(DrawingContext& context, const RectF& frame,
                                                std::vector<GS1Element> elements, const Colour& colour,
                                                const BarcodeSettings& settings) {
    CIQRCode code;
    code.initWithGS1Elements(std::move(elements));
    code.setLevel(CIQRCode::errorLevel(settings));
    const double m = matrixMargin(settings);
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kQRCodeAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawAztecInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                            const Colour& colour, const BarcodeSettings& settings) {
    AztecCode code;
    code.initWithData(data);
    const double m = matrixMargin(settings);
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kAztecAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawPDF417InFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour, const BarcodeSettings& settings) {
    if (data.empty()) return std::nullopt;
    PDF417Code code;
    code.initWithData(data, settings);
    if (!code.drawInRect(context, frame.insetBy(kPDF417Margin, kPDF417Margin), colour)) return kPDF417AlertMessage;
    return std::nullopt;
}

SizeF pdf417FrameSize(std::string_view data, double frameWidth, const BarcodeSettings& settings) {
    const RectF quietZone = PDF417Code().getRect(0, settings.spaceAroundBarcode);  // no symbol: -q, -q, 2q, 2q
    // With a quiet zone of 0.25 inch, q is 18 and quietZone.width 36: a frame 200 wide asks for
    // 156, getRect returns 156 + 36 = 192, and the 8 added at the end give 200 again.
    double width = frameWidth - quietZone.width - 8;
    // Written as a negated test so that a NaN width also falls back to 100.
    if (!(width > 4)) width = 100;
    PDF417Code code;
    code.initWithData(data, settings);
    const RectF rect = code.getRect(static_cast<float>(width), settings.spaceAroundBarcode);
    // No symbol leaves only the quiet zone, a strip too thin to find: the
    // object keeps its frame, where the missing symbol can be seen and selected.
    if (!(rect.height > quietZone.height)) return {};
    return {rect.width + 8, rect.height + 4};
}
