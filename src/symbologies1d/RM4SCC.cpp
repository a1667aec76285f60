/*
 * Encodes, checks, draws and measures the Royal Mail 4-state code. The free functions turn
 * characters into values from 0 to 35 and values into four bar states, and the class builds on
 * them. draw first asks invalidMessage whether the data can be encoded, then sets the scaled bar
 * dimensions in the shared record and calls drawStart, drawSymbol, drawCheck and drawEnd from left
 * to right. Several of these steps are virtual, so a derived class can change the frame, check
 * character, length rule or messages while draw keeps the order.
 */
#include "symbologies1d/RM4SCC.h"

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbolText.h"

#include <array>
#include <cmath>

namespace {

// The six ways of choosing two of four bars, in the order of the table's rows
// (ascenders) and columns (descenders): the Royal Mail character table is
// their product.
constexpr std::array<std::string_view, 6> kTwoOfFour{"0011", "0101", "0110", "1001", "1010", "1100"};

// Each bar adds 1 for an ascender and 2 for a descender. Value 10, the letter A, is row 1 (0101)
// and column 4 (1010), which gives 2121.
constexpr std::array<std::array<char, 4>, 36> makeTable() {
    std::array<std::array<char, 4>, 36> table{};
    for (int v = 0; v < 36; ++v)
        for (int i = 0; i < 4; ++i)
            table[std::size_t(v)][std::size_t(i)] = static_cast<char>(
                '0' + (kTwoOfFour[std::size_t(v / 6)][std::size_t(i)] == '1' ? 1 : 0) +
                (kTwoOfFour[std::size_t(v % 6)][std::size_t(i)] == '1' ? 2 : 0));
    return table;
}

constexpr auto kRM4SCCTable = makeTable();

constexpr double kFullBar = 0.13, kAscender = 0.085, kTrackerTop = 0.045;

}  // namespace

// The view points into the static table, so it stays valid, but it has no terminating null. A
// value out of range gives an empty view, and loops over it then do nothing.
std::string_view rm4sccBars(int value) {
    if (value < 0 || value > 35) return {};
    return {kRM4SCCTable[std::size_t(value)].data(), 4};
}

int rm4sccValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// Rows and columns count from 1 and are summed separately mod 6, with 0 standing for 6. For 12345
// the rows add up to 5 and the columns to 20, so r is 5, k is 2 and the result is 25, the letter
// P. Characters without a value are skipped.
int rm4sccCheckValue(std::string_view data) {
    int rows = 0, columns = 0;
    for (unsigned char c : data) {
        const int v = rm4sccValue(c);
        if (v < 0) continue;
        rows += v / 6 + 1;
        columns += v % 6 + 1;
    }
    int r = rows % 6, k = columns % 6;
    if (r == 0) r = 6;
    if (k == 0) k = 6;
    return 6 * (r - 1) + (k - 1);
}

// The digit of each bar state indexes kLetter, so A, 2121, becomes DADA. A character without a
// value adds no letters.
std::string rm4sccLetters(std::string_view data, bool kix) {
    static constexpr char kLetter[] = {'T', 'A', 'D', 'F'};
    std::string out = kix ? "" : "A";
    auto append = [&](int v) {
        for (char b : rm4sccBars(v)) out += kLetter[b - '0'];
    };
    for (unsigned char c : data) append(rm4sccValue(c));
    if (!kix) {
        append(rm4sccCheckValue(data));
        out += 'F';
    }
    return out;
}

// --- RM4SCC

bool RM4SCC::checkLen() const {
    const std::size_t n = data().size();
    return n >= 5 && n <= 9;
}

// The base class has no further rule; an override can return a reason number, which invalidMessage
// turns into text.
int RM4SCC::isValid() const { return 0; }

std::string RM4SCC::alertMessage() const { return "RM4SCC Barcode allows from 5 to 9 digits and uppercase letters"; }

std::optional<std::string> RM4SCC::alertReason(int) const { return std::nullopt; }

// Start, data, check and stop make 4n + 6 bars at a pitch of 0.04, and the last bar adds only its
// own width of 0.02. Five characters give 1.02 inches.
float RM4SCC::barcodeWidth() const {
    return static_cast<float>((4.0 * double(data().size()) + 4) * 0.04 + 0.04 + 0.02);
}

int RM4SCC::calcCheck() const { return rm4sccCheckValue(data()); }

// Characters are tested before length, and isValid is asked last. Only a positive reason adds a
// second line from alertReason; a negative one gives the plain message.
std::optional<std::string> RM4SCC::invalidMessage() const {
    for (unsigned char c : data())
        if (rm4sccValue(c) < 0) return alertMessage();
    if (!checkLen()) return alertMessage();
    const int reason = isValid();
    if (reason == 0) return std::nullopt;
    std::string message = alertMessage();
    if (reason > 0) {
        message += '\n';
        message += alertReason(reason).value_or("");
    }
    return message;
}

// draw passes 0.045 as extra, which makes the bar 0.085 inch tall, the height of an ascender. p is
// a copy, so the caller has to add the returned advance itself.
float RM4SCC::drawStart(EngineContext& engine, PointF p, float extra) {
    const double res = engine.resolution;
    fillSymbolRect(engine, p.x, p.y, _bi->barW, res * (extra + 0.04));
    return static_cast<float>(_bi->barW + _bi->spaceW);
}

// The tracker part runs from 0.045 to 0.085 inch below the top; an ascender extends it up to 0 and
// a descender down to 0.13. State 3 matches no branch and keeps the full height.
void RM4SCC::drawSymbol(EngineContext& engine, PointF& p, int number) {
    const double res = engine.resolution;
    for (char b : rm4sccBars(number)) {
        double top = p.y, bottom = p.y + kFullBar * res;
        if (b == '0') top = p.y + kTrackerTop * res, bottom = p.y + kAscender * res;  // tracker
        else if (b == '1') bottom = p.y + kAscender * res;                            // ascender
        else if (b == '2') top = p.y + kTrackerTop * res;                             // descender
        fillSymbolRect(engine, p.x, top, _bi->barW, bottom - top);
        p.x += _bi->barW + _bi->spaceW;
    }
}

void RM4SCC::drawCheck(EngineContext& engine, PointF& p) { drawSymbol(engine, p, calcCheck()); }

void RM4SCC::drawEnd(EngineContext& engine, PointF p) { fillSymbolRect(engine, p.x, p.y, _bi->barW, _bi->barH); }

bool RM4SCC::draw(EngineContext& engine) {
    const double res = engine.resolution;
    const double q = engine.settings.spaceAroundBarcode * res;
    if (const auto message = invalidMessage()) {
        const Font font = Font::systemFont(9);
        drawSymbolMessage(engine, font, *message, _bi->pt.h + q, _bi->pt.v + font.ascender() / 2);
        return false;
    }
    // Set before any bar is drawn: the draw steps read barW and spaceW from the record, and
    // drawEnd takes its full height from barH.
    _bi->barH = kFullBar * res;
    _bi->barW = _bi->spaceW = 0.02 * res;
    PointF p{_bi->pt.h + q, _bi->pt.v + q};
    p.x += drawStart(engine, p, static_cast<float>(kTrackerTop));
    const std::string text = data();
    for (unsigned char c : text) drawSymbol(engine, p, rm4sccValue(c));
    drawCheck(engine, p);
    drawEnd(engine, p);
    if (_bi->HRT) {
        const Point saved = _bi->pt;
        _bi->pt.v = static_cast<std::int16_t>(std::trunc(_bi->pt.v + q));
        _bi->pt.h = static_cast<std::int16_t>(std::trunc(_bi->pt.h + q));
        if (_bi->textAlign == 3) drawHRTJustified(engine, *_bi, text);
        else if (_bi->printChChar) drawHRT(engine, *_bi, text);
        _bi->pt = saved;
    }
    return true;
}

RectF RM4SCC::getRectForResolution(const EngineContext& engine, int resolution) {
    const double q = engine.settings.spaceAroundBarcode * resolution;
    double w = 0, e = 0;
    if (const auto message = invalidMessage()) {
        const SizeF size = symbolMessageSize(Font::systemFont(9), *message);
        w = size.width;
        e = size.height;
    } else {
        w = barcodeWidth() * resolution;
        if (_bi->HRT) {
            const Font font = _bi->font ? *_bi->font : Font::userFont(12);
            e = _bi->barH != 0 ? font.ascender() + engine.resolution * _bi->hrtOffset / 72 + 1 : engine.hrtHeight * resolution;
        }
    }
    setShortRect(_bi->BarRect, -q, -q, w + q, kFullBar * resolution + e + q);
    const Rect& r = _bi->BarRect;
    return RectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
