#pragma once
// QR Code symbols for the barcode object (plain and GS1). The error-correction
// level is set from the user default "QRCodeErrorLevel" of the settings a
// symbol is made with: 0 to 3 select L, M, Q and H; absent or any other value
// selects M.
//
// A GS1 QR Code takes its elements, already checked by the GS1 element-string
// checker, through `initWithGS1Elements`; it is encoded with FNC1 in first
// position so that readers see GS1 data.

#include "barcodeengine/BarcodeSettings.h"
#include "symbologies2d/TwoDCode.h"

#include <vector>

class CIQRCode {
public:
    void initWithData(std::optional<std::string_view> text);
    void initWithGS1Elements(std::vector<GS1Element> elements);

    const std::optional<std::string>& data() const { return _data; }
    void setData(std::optional<std::string> data) { _data = std::move(data); }
    bool isGS1() const { return _isGS1; }
    const std::vector<GS1Element>& gs1Elements() const { return _gs1Elements; }

    // False when no symbol could be made; true with nothing drawn for a symbol
    // without dark modules.
    bool drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const;

    // The level that "QRCodeErrorLevel" of `settings` selects.
    static QRErrorLevel errorLevel(const BarcodeSettings& settings);
    QRErrorLevel level() const { return _level; }
    void setLevel(QRErrorLevel level) { _level = level; }
    std::optional<ModuleGrid> qrCodeImageWithData() const;
    static BezierPath drawQRCode(const ModuleGrid& grid, double scale) { return TwoDCode::drawBarcode(grid, scale); }

private:
    std::optional<std::string> _data;
    bool _isGS1 = false;
    std::vector<GS1Element> _gs1Elements;
    QRErrorLevel _level = QRErrorLevel::M;
};
