/*
 * Supplies the digit patterns, check digit and symbol width of the postal codes, and draws and
 * measures POSTNET, the FIM marks and the field of horizontal bars. Each of these three has a draw
 * function that places bars from record.pt and a size function that writes BarRect with the quiet
 * zone around it; the draw functions add no quiet zone to the position. drawPostnet takes its
 * whole bar sequence from postalBars and overwrites the bar dimensions in the record with scaled
 * ones.
 */
#include "symbologies1d/Postal.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// digit, bars of the USPS POSTNET code ('1' full, '0' half)
constexpr std::array<std::string_view, 10> kPostnetDigits{
    "11000",  // 0
    "00011",  // 1
    "00101",  // 2
    "00110",  // 3
    "01001",  // 4
    "01010",  // 5
    "01100",  // 6
    "10001",  // 7
    "10010",  // 8
    "10100",  // 9
};

// FIM, left edges of its bars in 1/300 inch: a 1/16-inch pitch rounded to 1/300 inch
constexpr std::int16_t kFimA[] = {0, 19, 75, 131, 150};
// Counted in sixteenths of an inch, the bars stand at 0, 2, 3, 5, 6 and 8. The rounding keeps the
// pattern its own mirror image: 38 and 112 add up to 150, and so do 56 and 94.
constexpr std::int16_t kFimB[] = {0, 38, 56, 94, 112, 150};
constexpr std::int16_t kFimC[] = {0, 19, 56, 94, 131, 150};

constexpr double kFimBarWidth = 0.03;
constexpr double kFimHeight = 19.0 / 30.0;

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPostnetLength(std::size_t n) { return n == 5 || n == 9 || n == 11; }

}  // namespace

// The clamp keeps the index inside the table: a value below 0 reads as 0 and one above 9 as 9.
std::string_view postnetDigitBars(int digit) { return kPostnetDigits[static_cast<std::size_t>(std::clamp(digit, 0, 9))]; }

// Expects digits only, as nothing is checked here. 12345 adds up to 15 and gives 5; a sum of 20
// gives 10, which the outer mod turns into 0.
int postalCheckDigit(std::string_view digits) {
    int sum = 0;
    for (char c : digits) sum += c - '0';
    return (10 - sum % 10) % 10;
}

// The length is not checked: empty input passes as all digits and yields a frame bar, check digit
// 0 and a frame bar, seven bars in all.
std::optional<std::string> postalBars(std::string_view digits, bool planet) {
    if (!allDigits(digits)) return std::nullopt;
    std::string bars = "F";
    std::string all(digits);
    all += static_cast<char>('0' + postalCheckDigit(digits));
    // Comparing with planet swaps the two heights: digit 5, 01010 in the table, becomes HFHFH for
    // POSTNET and FHFHF for PLANET.
    for (char c : all)
        for (char b : postnetDigitBars(c - '0')) bars += ((b == '1') != planet) ? 'F' : 'H';
    bars += 'F';
    return bars;
}

// With the check digit and both frame bars there are 5n + 7 bars of 0.02 and 5n + 6 gaps of
// 0.0275, and one bar plus one gap is 0.0475. Five digits give 1.4925 inches.
double postalSymbolWidth(std::size_t length) { return (5.0 * double(length) + 5) * 0.0475 + 0.04 + 0.0275; }

std::string_view fimName(int type) { return type == kFIMA ? "A" : type == kFIMB ? "B" : "C"; }

const std::int16_t* fimBarPositions(int type, int& count) {
    if (type == kFIMA) {
        count = 5;
        return kFimA;
    }
    count = 6;
    return type == kFIMB ? kFimB : kFimC;
}

// --- engine operations

int drawPostnet(EngineContext& engine, TBarInfo& record) {
    const std::string data = record.shortData();
    if (!isPostnetLength(data.size())) return 0;
    const auto bars = postalBars(data, false);
    if (!bars) return 0;
    const double res = engine.resolution;
    record.barH = kPostalFullBar * res;
    record.barW = kPostalBarWidth * res;
    record.spaceW = kPostalSpace * res;
    const double v = record.pt.v;
    double h = record.pt.h;
    for (char b : *bars) {
        const double top = b == 'F' ? v : v + kPostalShortBarTop * res;
        drawBar(engine, top, h, v + record.barH, h, record.barW);
        h += record.barW + record.spaceW;
    }
    return 1;
}

void sizePostnet(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::size_t n = record.shortData().size();
    const double q = engine.settings.spaceAroundBarcode * resolution;
    const double w = isPostnetLength(n) ? postalSymbolWidth(n) * resolution : errorTextWidth(record.type);
    setShortRect(record.BarRect, -q, -q, w + q + 0.5, kPostalFullBar * resolution + q + 0.5);
}

int drawFIM(EngineContext& engine, TBarInfo& record) {
    const double res = engine.resolution;
    int count = 0;
    const std::int16_t* positions = fimBarPositions(record.type, count);
    const double height = std::trunc(kFimHeight * res);
    for (int i = 0; i < count; ++i) {
        const double x = record.pt.h + positions[i] / 300.0 * res;
        drawBar(engine, record.pt.v, x, record.pt.v + height, x, kFimBarWidth * res);
    }
    return 1;
}

void sizeFIM(EngineContext& engine, TBarInfo& record, short resolution) {
    const double q = engine.settings.spaceAroundBarcode * resolution;
    // The last FIM bar starts at 150/300 inch and is 0.03 wide, hence 0.53.
    setShortRect(record.BarRect, -q, -q, 0.53 * resolution + q, kFimHeight * resolution + q);
}

int drawHorizontalBars(EngineContext& engine, TBarInfo& record) {
    const double res = engine.resolution;
    const double t = res / 14.0;
    const double H = record.barH * res;
    // (H + t) / 2t rounded, computed as (14·barH + 1) / 2 so that a whole
    // number of half-bars does not fall short of itself in floating point.
    const double count = std::trunc((14 * record.barH + 1) / 2 + 0.5);
    // More bars than a 16-bit count holds would never fit any label.
    if (!(count > 0) || count > 32767) return 1;
    const int n = static_cast<int>(count);
    // For barH 0.5 inch there are 4 bars and the pitch is 2/14 inch, so bars and gaps are equally
    // thick and the last bar is placed at H - t. A single bar takes pitch 0, which avoids dividing
    // by zero.
    const double pitch = n > 1 ? (H - t) / (n - 1) : 0;
    double y = record.pt.v;
    for (int i = 0; i < n; ++i, y += pitch) drawBar(engine, y, record.pt.h, y, record.pt.h + res, -t);
    return 1;
}

void sizeHorizontalBars(EngineContext& engine, TBarInfo& record, short resolution) {
    const int b = static_cast<int>(engine.settings.spaceAroundBarcode * resolution);
    setShortRect(record.BarRect, -b, -b, resolution + b, record.barH * resolution + b);
}
