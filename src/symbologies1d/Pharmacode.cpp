/*
 * Converts decimal text to a number and the number to bars, for a one-track and a two-track code.
 * Both number systems yield the rightmost bar first, so the drawing methods start at the right
 * edge and move left. Measuring and drawing parse the text afresh with the same limits, and both
 * switch to the error message when it is refused.
 */
#include "symbologies1d/Pharmacode.h"

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbolText.h"

#include <algorithm>

namespace {

double millimetre() { return kEngineResolution / 25.4; }

}  // namespace

std::optional<long> pharmacodeValue(std::string_view text, long low, long high) {
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high) return std::nullopt;  // also keeps long digit strings from overflowing
    }
    // The lower limit waits for the last digit, because a small leading part can still grow: 12
    // passes through 1.
    if (value < low) return std::nullopt;
    return value;
}

std::string pharmacodeBars(long value) {
    std::string bars;
    // From the right, each position is worth twice the one before, once for a narrow bar and twice
    // for a wide one. 8 gives W and leaves 3, then N leaves 1, then N leaves 0; reversed, "NNW".
    while (value > 0) {
        if (value % 2) {
            bars += 'N';
            value = (value - 1) / 2;
        } else {
            bars += 'W';
            value = (value - 2) / 2;
        }
    }
    std::reverse(bars.begin(), bars.end());
    return bars;
}

std::string pharmacode2Bars(long value) {
    std::string bars;
    if (value <= 0) return bars;
    for (;;) {
        // Base 3 with digits 1 to 3 and no zero, so a remainder of 0 counts as 3. 10 gives 1 and
        // leaves 3, which gives 3 and ends the loop; reversed, "31".
        const long h = value % 3 == 0 ? 3 : value % 3;
        bars += static_cast<char>('0' + h);
        if (value == h) break;
        value = (value - h) / 3;
    }
    std::reverse(bars.begin(), bars.end());
    return bars;
}

void drawPharmaMessage(EngineContext& engine, std::string_view key, const RectF& r, double fontSize, double k) {
    const Font font = Font::systemFont(fontSize);
    drawSymbolMessage(engine, font, localisedSymbolText(key), r.x + 1, r.y + k + engine.resolution * 0.08 - font.ascender());
}

SizeF pharmaMessageSize(std::string_view key, double fontSize) {
    return symbolMessageSize(Font::systemFont(fontSize), localisedSymbolText(key));
}

// --- one-track

Pharmacode::Pharmacode(std::string value)
    : _strValue(std::move(value)),
      _width(static_cast<float>(kEngineResolution * 0.5 / 25.4)),
      _height(static_cast<float>(kEngineResolution * 8 / 25.4)) {}

Pharmacode::Pharmacode(std::string value, double w, double h, double a)
    : _strValue(std::move(value)),
      _width(static_cast<float>(kEngineResolution * w / 1000)),
      _adjust(static_cast<float>(kEngineResolution * a / 1000)),
      _height(static_cast<float>(h * kEngineResolution)) {}

bool Pharmacode::isValid() const { return pharmacodeValue(_strValue, 3, 131070).has_value(); }

long Pharmacode::number() const {
    // The range is wider than in isValid, so "2" returns 2 although it is not valid. Empty,
    // non-digit or larger text returns 0, the same as a real zero.
    return pharmacodeValue(_strValue, 0, 2147483647L).value_or(0);
}

// The adjustment is added once per bar, after the tripling, so it changes the ratio of wide to
// narrow.
float Pharmacode::barWidth(long value) const { return (value % 2 ? _width : 3 * _width) + _adjust; }

PointF Pharmacode::drawBar(EngineContext& engine, PointF p, long value) const {
    const float b = barWidth(value);
    // p.x comes in as the bar's right edge; the result is the right edge of the next bar, 1 mm
    // further left.
    p.x -= b;
    fillSymbolRect(engine, p.x, p.y, b, _height);
    return {p.x - millimetre(), p.y};
}

void Pharmacode::drawRect(EngineContext& engine, const RectF& r) const {
    const auto value = pharmacodeValue(_strValue, 3, 131070);
    if (!value) {
        drawPharmaMessage(engine, kPharmacodeMessage, r, 12, 6);
        return;
    }
    PointF p{r.x + r.width, r.y};
    // Takes the same steps as pharmacodeBars, but needs no reversal because drawing also runs from
    // the right.
    for (long v = *value; v > 0; v = v % 2 ? (v - 1) / 2 : (v - 2) / 2) p = drawBar(engine, p, v);
}

RectF Pharmacode::getRect() const {
    const auto value = pharmacodeValue(_strValue, 3, 131070);
    if (!value) {
        const SizeF size = pharmaMessageSize(kPharmacodeMessage, 12);
        return RectF(0, 0, size.width, size.height);
    }
    double w = 0;
    for (long v = *value; v > 0; v = v % 2 ? (v - 1) / 2 : (v - 2) / 2) w += barWidth(v) + millimetre();
    // The loop added a gap for every bar, one too many. Value 3 at the default size is two narrow
    // bars: 0.5 + 1 + 0.5 = 2 mm.
    return RectF(0, 0, w - millimetre(), _height);
}

// --- two-track

Pharmacode2::Pharmacode2(std::string value) : _strValue(std::move(value)) {
    setWidth(static_cast<float>(kEngineResolution / 25.4));
    setHeight(static_cast<float>(kEngineResolution * 12 / 25.4));
}

bool Pharmacode2::isValid() const { return pharmacodeValue(_strValue, 4, 64570080).has_value(); }

PointF Pharmacode2::drawBar(EngineContext& engine, PointF p, int kind) const {
    const double gap = 6 * millimetre();  // a half bar leaves 6 mm of the full height empty
    switch (kind) {
    // y grows downwards, so the lower half starts below the gap. The gap is fixed: a change of
    // height changes the half bars by the same amount.
    case 1: fillSymbolRect(engine, p.x, p.y + gap, _width, _height - gap); break;
    case 2: fillSymbolRect(engine, p.x, p.y, _width, _height - gap); break;
    default: fillSymbolRect(engine, p.x, p.y, _width, _height); break;
    }
    return {p.x - _width - millimetre(), p.y};
}

void Pharmacode2::drawRect(EngineContext& engine, const RectF& r) const {
    const auto value = pharmacodeValue(_strValue, 4, 64570080);
    if (!value) {
        drawPharmaMessage(engine, kPharmacode2Message, r, 12, 10);
        return;
    }
    // Here p.x is a bar's left edge, unlike in the one-track class, hence the width taken off
    // first.
    PointF p{r.x + r.width - _width, r.y};
    const std::string bars = pharmacode2Bars(*value);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) p = drawBar(engine, p, *it - '0');
}

RectF Pharmacode2::getRect() const {
    const auto value = pharmacodeValue(_strValue, 4, 64570080);
    if (!value) {
        const SizeF size = pharmaMessageSize(kPharmacode2Message, 12);
        return RectF(0, 0, size.width, size.height);
    }
    // The drawn width: n bars with a 1 mm gap between neighbours (2n − 1 bar
    // widths at the default bar width of 1 mm).
    const double n = double(pharmacode2Bars(*value).size());
    return RectF(0, 0, n * _width + (n - 1) * millimetre(), _height);
}
