/*
 * Draws and measures a PLANET symbol on the TBarInfo record that _bi points to. drawSelf checks
 * the data, stores the scaled bar dimensions in that record, then sends a frame bar, the data
 * digits, the check digit and a closing frame bar through drawBarAt, which moves one running
 * position to the right. getRectFroResolution works out the extent from the data length alone, so
 * it does not need drawSelf to have run.
 */
#include "symbologies1d/Planet.h"

#include "barcodeengine/LinearEngine.h"
#include "symbologies1d/Postal.h"
#include "barcodeengine/SymbolText.h"

#include <algorithm>
#include <cmath>

bool Planet::isValidData(std::string_view data) {
    return (data.size() == 11 || data.size() == 13) &&
           std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Planet::drawBarAt(EngineContext& engine, PointF& position, bool full) {
    const double res = engine.resolution;
    const double top = full ? position.y : position.y + kPostalShortBarTop * res;
    drawBar(engine, top, position.x, position.y + _bi->barH, position.x, _bi->barW);
    position.x += _bi->barW + _bi->spaceW;
}

// Digit 1 is 00011 in the table, so it comes out here as full, full, full, short, short.
void Planet::drawSymbol(EngineContext& engine, PointF& position, int digit) {
    // PLANET reads the POSTNET table the other way round: '1' is a short bar.
    for (char b : postnetDigitBars(digit)) drawBarAt(engine, position, b != '1');
}

bool Planet::drawSelf(EngineContext& engine) {
    const double res = engine.resolution;
    const double q = engine.settings.spaceAroundBarcode * res;
    const std::string data = _bi->shortData();
    if (!isValidData(data)) {
        const Font font = Font::systemFont(9);
        drawSymbolMessage(engine, font, kPlanetMessage, _bi->pt.h + q, _bi->pt.v + font.ascender() / 2);
        return false;
    }
    // These three must be set before the first bar, because drawBarAt reads its height, width and
    // gap from the record.
    _bi->barH = kPostalFullBar * res;
    _bi->barW = kPostalBarWidth * res;
    _bi->spaceW = kPostalSpace * res;
    PointF p{_bi->pt.h + q, _bi->pt.v + q};
    drawBarAt(engine, p, true);
    for (char c : data) drawSymbol(engine, p, c - '0');
    // For 12345678901 the digits add up to 46, so the check digit drawn here is 4.
    drawSymbol(engine, p, postalCheckDigit(data));
    drawBarAt(engine, p, true);
    if (_bi->HRT) {
        // pt sits inside the quiet zone only while the text is drawn; the saved value goes back so
        // that the caller finds its position unchanged.
        const Point saved = _bi->pt;
        _bi->pt.v = static_cast<std::int16_t>(_bi->pt.v + static_cast<int>(q));
        _bi->pt.h = static_cast<std::int16_t>(_bi->pt.h + static_cast<int>(q));
        if (_bi->textAlign == 3) drawHRTJustified(engine, *_bi, data);
        else if (_bi->printChChar) drawHRT(engine, *_bi, data);
        _bi->pt = saved;
    }
    return true;
}

RectF Planet::getRectFroResolution(const EngineContext& engine, int resolution) {
    const double q = engine.settings.spaceAroundBarcode * resolution;
    const std::string data = _bi->shortData();
    double w = 0, e = 0;
    if (data.size() == 11 || data.size() == 13) {
        w = postalSymbolWidth(data.size()) * resolution;
        if (_bi->HRT) {
            const Font font = _bi->font ? *_bi->font : Font::userFont(12);
            e = font.ascender() + resolution * _bi->hrtOffset / 72 + 1;
        }
    } else {
        w = std::trunc(Font::systemFont(9).widthOfString(kPlanetMessage));
    }
    setShortRect(_bi->BarRect, -q, -q, w + q, kPostalFullBar * resolution + e + q);
    const Rect& r = _bi->BarRect;
    return RectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
