#include "symbologies2d/TwoDSymbolDrawing.h"

#include "barcodeengine/LinearEngine.h"
#include "platform/Settings.h"
#include "symbologies2d/AztecCode.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/PDF417Code.h"

#include <cmath>

namespace {

// QR and Aztec keep the quiet zone and 2 points inside the frame.
double matrixMargin() { return gSpaceAroundBarcode * 72 + 2; }
constexpr double kPDF417Margin = 6;

}  // namespace

std::string applyLineEndMode(std::string_view data) {
    Settings& settings = Settings::standard();
    if (!settings.hasKey("New Line Terminator Mode") || settings.integerForKey("New Line Terminator Mode") <= 0)
        return std::string(data);
    std::string result;
    result.reserve(data.size());
    for (char c : data) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

std::optional<std::string> drawQRCodeInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour) {
    if (data.empty()) return std::nullopt;
    CIQRCode code;
    code.initWithData(applyLineEndMode(data));
    const double m = matrixMargin();
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kQRCodeAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawGS1QRCodeInFrame(DrawingContext& context, const RectF& frame,
                                                std::vector<GS1Element> elements, const Colour& colour) {
    CIQRCode code;
    code.initWithGS1Elements(std::move(elements));
    const double m = matrixMargin();
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kQRCodeAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawAztecInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                            const Colour& colour) {
    AztecCode code;
    code.initWithData(data);
    const double m = matrixMargin();
    if (!code.drawInRect(context, frame.insetBy(m, m), colour)) return kAztecAlertMessage;
    return std::nullopt;
}

std::optional<std::string> drawPDF417InFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour) {
    if (data.empty()) return std::nullopt;
    PDF417Code code;
    code.initWithData(data);
    if (!code.drawInRect(context, frame.insetBy(kPDF417Margin, kPDF417Margin), colour)) return kPDF417AlertMessage;
    return std::nullopt;
}

SizeF pdf417FrameSize(std::string_view data, double frameWidth) {
    const RectF quietZone = PDF417Code().getRect(0);  // no symbol: -q, -q, 2q, 2q
    double width = frameWidth - quietZone.width - 8;
    if (!(width > 4)) width = 100;
    PDF417Code code;
    code.initWithData(data);
    const RectF rect = code.getRect(static_cast<float>(width));
    return {rect.width + 8, rect.height + 4};
}
