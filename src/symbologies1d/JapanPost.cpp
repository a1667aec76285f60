/*
 * Turns address data into a row of bars of four kinds and paints them at fixed millimetre sizes.
 * The data becomes 20 symbols, these give a check symbol, and a table turns them all into one
 * string of bar type digits that drawing walks from left to right. No state is kept between calls,
 * and refused data stops before anything is painted.
 */
#include "symbologies1d/JapanPost.h"

#include "barcodeengine/LinearEngine.h"

#include <array>
#include <cmath>

namespace {

// symbol (check value 0 to 18), bar types of its three bars
constexpr std::array<std::string_view, 19> kSymbolBars{
    "144", "114", "132", "312", "123", "141", "321", "213", "231", "411",  // 0 to 9
    "414",                                                                // -
    "324", "342", "234", "432", "243", "423", "441", "111",               // CC1 to CC8
};
constexpr std::string_view kStart = "13", kStop = "31";

// bar type (1 to 4): top offset and height in millimetres
struct BarGeometry {
    double top, height;
};
// Indexed by bar type minus 1. Types 1 and 3 reach the bottom, as 1.15 + 2.35 = 3.5; types 2 and 4
// end at 2.35.
constexpr std::array<BarGeometry, 4> kBarGeometry{{{0, 3.5}, {0, 2.35}, {1.15, 2.35}, {1.15, 1.2}}};

constexpr double kBarWidth = 0.6, kPitch = 1.15;

int checkValueOf(char symbol) {
    if (symbol >= '0' && symbol <= '9') return symbol - '0';
    if (symbol == '-') return 10;
    if (symbol >= 'a' && symbol <= 'h') return 11 + (symbol - 'a');
    return 0;
}

}  // namespace

std::optional<std::string> japanPostSymbols(std::string_view data) {
    if (data.empty()) return std::nullopt;
    std::string symbols;
    for (unsigned char c : data) {
        if ((c >= '0' && c <= '9') || c == '-') {
            symbols += static_cast<char>(c);
        } else if (c >= 'A' && c <= 'Z') {
            const int index = c - 'A';
            // The letter's index is split into tens and units: K is 10 and becomes "b0", Z is 25
            // and becomes "c5".
            symbols += static_cast<char>('a' + index / 10);  // CC1, CC2 or CC3
            symbols += static_cast<char>('0' + index % 10);
        } else {
            continue;
        }
        // A letter adds two symbols, so 19 can become 21. Refusing here also keeps the unsigned
        // subtraction below from wrapping.
        if (symbols.size() > 20) return std::nullopt;
    }
    symbols.append(20 - symbols.size(), 'd');  // CC4 fills the rest
    return symbols;
}

int japanPostCheckValue(std::string_view symbols) {
    int sum = 0;
    for (char s : symbols) sum += checkValueOf(s);
    // Makes the sum plus the check value a multiple of 19; the outer modulo turns 19 into 0.
    // Twenty "d" symbols sum to 280, which leaves 14, so the value is 5.
    return (19 - sum % 19) % 19;
}

char japanPostCheckSymbol(int value) {
    if (value < 10) return static_cast<char>('0' + value);
    if (value == 10) return '-';
    return static_cast<char>('a' + (value - 11));
}

std::string_view japanPostSymbolBars(char symbol) { return kSymbolBars[std::size_t(checkValueOf(symbol))]; }

std::optional<std::string> japanPostBars(std::string_view data) {
    const auto symbols = japanPostSymbols(data);
    if (!symbols) return std::nullopt;
    std::string bars(kStart);
    for (char s : *symbols) bars += japanPostSymbolBars(s);
    bars += japanPostSymbolBars(japanPostCheckSymbol(japanPostCheckValue(*symbols)));
    bars += kStop;
    return bars;
}

int drawJapanPost(EngineContext& engine, TBarInfo& record) {
    const auto bars = japanPostBars(record.shortData());
    if (!bars) return 0;
    const double u = engine.resolution / 25.4;
    const double v = record.pt.v;
    double h = record.pt.h;
    for (char b : *bars) {
        const BarGeometry& g = kBarGeometry[std::size_t(b - '1')];
        drawBar(engine, v + g.top * u, h, v + (g.top + g.height) * u, h, kBarWidth * u);
        h += kPitch * u;
    }
    return 1;
}

void sizeJapanPost(EngineContext& engine, TBarInfo& record, short resolution) {
    const double u = engine.resolution / 25.4;
    const double q = engine.settings.spaceAroundBarcode * resolution;
    // The width does not depend on the data: 66 pitches and one bar, 66 * 1.15 + 0.6 = 76.5 mm.
    setShortRect(record.BarRect, -q, -q, 76.5 * u + q + 0.5, 3.5 * u + q + 0.5);
}
