/*
 * Turns text or digit pairs into Telepen characters and those into narrow and wide elements.
 * binaryStringFromChar makes the 8 bits of a character, and forEachElement is the one place that
 * reads them as bar and space widths, so drawing, measuring and the two string functions agree.
 * getRect and drawRect both walk symbolCharacters, or show the same message when isValid reports a
 * fault. Here barW and spaceW are used as they stand, while barH is in inches and is multiplied by
 * the resolution.
 */
#include "symbologies1d/Telepen.h"

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/PString.h"
#include "barcodeengine/SymbolText.h"

#include <cmath>

namespace {

// Parses the 8 bits of a character into (bar, space) unit pairs.
template <typename Visit>
void forEachElement(std::string_view bits, Visit visit) {
    // A block such as 01110 gives the pairs 13, 11, 13, and open tells its closing 10 from a 1
    // that merely stands before a new group. Every bit costs two units, so 8 bits fill 16. Even
    // parity leaves an even number of zeros and each group uses two, so no zero is left over at
    // the end.
    bool open = false;  // between the "01" and the "10" of a run of zeros
    std::size_t i = 0;
    while (i < bits.size()) {
        const std::size_t left = bits.size() - i;
        if (left >= 3 && bits.substr(i, 3) == "010") {
            visit(3, 3);
            i += 3;
            continue;
        }
        if (left >= 2) {
            const std::string_view two = bits.substr(i, 2);
            if (two == "00") {
                visit(3, 1);
                i += 2;
                continue;
            }
            if (two == "01") {
                visit(1, 3);
                open = true;
                i += 2;
                continue;
            }
            if (two == "10" && open) {
                visit(1, 3);
                open = false;
                i += 2;
                continue;
            }
        }
        if (bits[i] == '1') visit(1, 1);
        ++i;
    }
}

}  // namespace

std::string telepenElements(std::string_view bits) {
    std::string out;
    forEachElement(bits, [&](int w, int s) {
        out += static_cast<char>('0' + w);
        out += static_cast<char>('0' + s);
    });
    return out;
}

// The start character has the bits 11111010, which become five times 10 followed by 111000.
std::string telepenModules(std::string_view symbolCharacters) {
    std::string out;
    for (unsigned char c : symbolCharacters)
        forEachElement(Telepen::binaryStringFromChar(c), [&](int w, int s) {
            out.append(std::size_t(w), '1');
            out.append(std::size_t(s), '0');
        });
    return out;
}

std::string Telepen::data() const {
    // The pair 12 becomes code 39, and the codes run from 27 for 00 to 126 for 99. Testing i + 1
    // leaves out an unpaired last digit and is also correct for empty data.
    if (_mode != 2) return _barData;
    std::string out;
    for (std::size_t i = 0; i + 1 < _barData.size(); i += 2)
        out += static_cast<char>(10 * (_barData[i] - '0') + (_barData[i + 1] - '0') + 27);
    return out;
}

// Sums the encoded characters, not the digits: 1234 in mode 2 gives codes 39 and 61, a sum of 100
// and check code 27. The result lies between 1 and 127.
std::string Telepen::checkDigit() const {
    long sum = 0;
    for (unsigned char c : data()) sum += c;
    return std::string(1, static_cast<char>(127 - sum % 127));
}

int Telepen::isValid() const {
    if (_mode != 2) {
        for (unsigned char c : _barData)
            if (c >= 128) return 1;
        return 0;
    }
    // Characters, not bytes: a character outside ASCII counts once (and is no digit).
    std::size_t characters = 0;
    bool digits = true;
    for (unsigned char c : _barData) {
        // UTF-8 continuation bytes have the top bits 10 and are not counted. The parity of the
        // count is tested before the digits, so 12a reports 3, not 2.
        if ((c & 0xC0) != 0x80) ++characters;
        if (c < '0' || c > '9') digits = false;
    }
    if (characters % 2) return 3;
    return digits ? 0 : 2;
}

// The letter A, code 65, gives 1000001 and has two ones, so the parity bit is 0.
std::string Telepen::binaryStringFromChar(unsigned char c) {
    std::string bits;
    int ones = 0;
    for (int i = 0; i < 7; ++i) {
        const bool one = (c >> i) & 1;
        ones += one;
        bits += one ? '1' : '0';
    }
    bits += ones % 2 ? '1' : '0';
    return bits;
}

std::string Telepen::symbolCharacters() const { return "_" + data() + checkDigit() + "z"; }

PointF Telepen::drawBar(EngineContext& engine, int wcoeff, int scoeff, PointF p) const {
    const double res = engine.resolution;
    const bool above = engine.integerDefault("Code_128_HRT_above").value_or(0) != 0;
    // The text takes its height out of the bar, so bars and text together still fill barH.
    const double g = (_bi->HRT && _bi->barH > 0) ? res * _bi->TextHeight : 0;
    const double y = above ? p.y + res * _bi->hrtOffset / 72 + g : p.y;
    fillSymbolRect(engine, p.x, y, wcoeff * _bi->barW, res * _bi->barH - g);
    // The returned y is the one passed in, not the shifted one; otherwise text above the bars
    // would push each bar further down.
    return {p.x + wcoeff * _bi->barW + scoeff * _bi->spaceW, p.y};
}

PointF Telepen::drawSymbol(EngineContext& engine, std::string_view bits, PointF p) const {
    forEachElement(bits, [&](int w, int s) { p = drawBar(engine, w, s, p); });
    return p;
}

// Must add up the same advance as drawBar, or the measured width and the drawn symbol would
// differ.
float Telepen::symbolWidth(std::string_view bits) const {
    float w = 0;
    forEachElement(bits, [&](int b, int s) { w += static_cast<float>(b * _bi->barW + s * _bi->spaceW); });
    return w;
}

std::string Telepen::errorKey() const {
    return std::string(isValid() == 1 ? kTelepenASCIIMessage : kTelepenDigitsMessage);
}

RectF Telepen::getRect(const EngineContext& engine) const {
    const float res = static_cast<float>(engine.resolution);
    const float q = static_cast<float>(engine.settings.spaceAroundBarcode * res);
    float height = static_cast<float>(_bi->barH * res + 2 * q);
    if (_bi->HRT) height += static_cast<float>(_bi->barH == 0 ? res * engine.hrtHeight : res * _bi->hrtOffset / 72 + 1);
    float width = 2 * q;
    if (isValid() != 0) {
        const SizeF size = symbolMessageSize(Font::systemFont(10), localisedSymbolText(errorKey()));
        height = static_cast<float>(size.height + 2 * q);
        width = static_cast<float>(size.width + 2 * q);
    } else {
        for (unsigned char c : symbolCharacters()) width += symbolWidth(binaryStringFromChar(c));
    }
    return RectF(-q, -q, width, height);
}

void Telepen::drawRect(EngineContext& engine, const RectF& r) const {
    const double q = engine.settings.spaceAroundBarcode * engine.resolution;
    if (isValid() != 0) {
        const Font font = Font::systemFont(10);
        drawSymbolMessage(engine, font, localisedSymbolText(errorKey()), r.x + 1,
                          r.y + 10 + engine.resolution * 0.08 - font.ascender());
        return;
    }
    PointF p{r.x + q, r.y + q};
    for (unsigned char c : symbolCharacters()) p = drawSymbol(engine, binaryStringFromChar(c), p);

    // The text: the data as entered, at most 255 bytes (a cut never splits a character).
    const std::string text = _barData.substr(0, utf8SafeCut(_barData, 255));
    // This changes the shared record even though the method is const, and does so with or without
    // text. The copy is made afterwards, so it carries the new bottom, while the side insets below
    // stay in the copy.
    _bi->BarRect.bottom = static_cast<std::int16_t>(_bi->BarRect.bottom - 3);
    TBarInfo copy = *_bi;
    copy.BarRect.left = static_cast<std::int16_t>(copy.BarRect.left + 4);
    copy.BarRect.right = static_cast<std::int16_t>(copy.BarRect.right - 4);
    copy.pt.h = static_cast<std::int16_t>(copy.pt.h + 4);
    if (!_bi->HRT) return;
    if (copy.textAlign == 3) drawHRTJustified(engine, copy, text);
    else drawHRT(engine, copy, text);
}
