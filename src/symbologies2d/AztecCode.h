#pragma once
// Aztec Code symbols for the barcode object, with the generator's default error
// correction. Empty data is no failure: nothing is drawn and the drawing
// reports success, so an empty field raises no alert.

#include "symbologies2d/TwoDCode.h"

class AztecCode {
public:
    void initWithData(std::optional<std::string_view> text);
    const std::optional<std::string>& data() const { return _data; }
    void setData(std::optional<std::string> data) { _data = std::move(data); }

    // False only when data could not be encoded; true with nothing drawn for
    // empty data or a symbol without dark modules.
    bool drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const;

    std::optional<ModuleGrid> aztecCodeImageWithData() const;
    static BezierPath drawAztec(const ModuleGrid& grid, double scale) { return TwoDCode::drawBarcode(grid, scale); }

private:
    std::optional<std::string> _data;
};
