#pragma once
// PLANET (type 38): the POSTNET digits with full and short bars swapped, 11 or
// 13 digits and a check digit, at the fixed postal dimensions. The barcode
// object makes one for each measurement and drawing; the object changes the
// working copy it is given (bar dimensions) and adds the quiet zone itself.

#include "barcodeengine/TBarInfo.h"
#include "platform/Geometry.h"

#include <string_view>

struct EngineContext;

inline constexpr std::string_view kPlanetMessage = "PLANET Barcode requires 11 or 13 digits";

class Planet {
public:
    explicit Planet(TBarInfo* barInfo) : _bi(barInfo) {}
    static Planet initWithBarInfo(TBarInfo* barInfo) { return Planet(barInfo); }

    // Draws the symbol (YES) or the message in its place (NO).
    bool drawSelf(EngineContext& engine);
    // Writes BarRect (quiet zone included) and returns it as origin and size.
    RectF getRectFroResolution(const EngineContext& engine, int resolution);
    // The five bars of one digit; the horizontal position advances.
    void drawSymbol(EngineContext& engine, PointF& position, int digit);

    static bool isValidData(std::string_view data);

private:
    void drawBarAt(EngineContext& engine, PointF& position, bool full);
    TBarInfo* _bi;  // the working copy, not owned
};
