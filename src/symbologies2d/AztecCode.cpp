#include "symbologies2d/AztecCode.h"

void AztecCode::initWithData(std::optional<std::string_view> text) {
    if (text) _data = std::string(*text);
    else _data.reset();
}

std::optional<ModuleGrid> AztecCode::aztecCodeImageWithData() const {
    if (!_data) return std::nullopt;
    return MatrixGenerator::aztecCode(*_data);
}

bool AztecCode::drawInRect(DrawingContext& context, const RectF& rect, const Colour& colour) const {
    // An empty field draws nothing and is no error (the generator has no
    // symbol for it, and an alert at every redraw would only be noise).
    if (!_data || _data->empty()) return true;
    std::optional<ModuleGrid> grid = aztecCodeImageWithData();
    if (!grid) return false;
    TwoDCode::fillPlaced(context, drawAztec(*grid, 1), rect, colour);
    return true;
}
