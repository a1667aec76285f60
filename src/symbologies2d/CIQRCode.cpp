/*
 * Holds the content of one QR symbol, plain text or GS1 elements, and draws it by way of a module
 * grid and a path. Whichever init call came last decides which of the two is encoded. The error
 * level is separate state that neither init call touches.
 */
#include "symbologies2d/CIQRCode.h"

void CIQRCode::initWithData(std::optional<std::string_view> text) {
    if (text) _data = std::string(*text);
    else _data.reset();
    _isGS1 = false;
    _gs1Elements.clear();
}

void CIQRCode::initWithGS1Elements(std::vector<GS1Element> elements) {
    _gs1Elements = std::move(elements);
    _isGS1 = true;
    // `data` keeps the element string in bracket form, for messages and tests.
    std::string text;
    for (const GS1Element& element : _gs1Elements) text += "(" + element.identifier + ")" + element.data;
    _data = std::move(text);
}

QRErrorLevel CIQRCode::errorLevel(const BarcodeSettings& settings) {
    const std::optional<long> stored = settings.integer("QRCodeErrorLevel");
    if (stored && *stored >= 0 && *stored <= 3) return static_cast<QRErrorLevel>(*stored);
    return QRErrorLevel::M;
}

std::optional<ModuleGrid> CIQRCode::qrCodeImageWithData() const {
    // This branch reads only the elements, so calling setData on a GS1 symbol changes data() but
    // not what is drawn.
    if (_isGS1) return MatrixGenerator::gs1QRCode(_gs1Elements, _level);
    if (!_data) return std::nullopt;
    return MatrixGenerator::qrCode(*_data, _level);
}

bool CIQRCode::drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const {
    std::optional<ModuleGrid> grid = qrCodeImageWithData();
    if (!grid) return false;
    TwoDCode::fillPlaced(context, drawQRCode(*grid, 1), rect, colour);
    return true;
}
