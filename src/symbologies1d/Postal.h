#pragma once
// POSTNET (type 1), the Facing Identification Marks FIM A, B and C (2 to 4)
// and the bar field (5): fixed-size symbols of the procedural engine. PLANET,
// which shares the POSTNET digits, is the class in Planet.h.

#include "barcodeengine/TBarInfo.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

// Fixed dimensions of POSTNET and PLANET, inches.
inline constexpr double kPostalFullBar = 0.125;
inline constexpr double kPostalShortBarTop = 0.075;  // a half or short bar starts this far below the top
inline constexpr double kPostalBarWidth = 0.02;
inline constexpr double kPostalSpace = 0.0275;

// The five bars of a digit in the POSTNET code, '1' a full bar.
std::string_view postnetDigitBars(int digit);  // digit 0 to 9
// (10 − digit sum mod 10) mod 10.
int postalCheckDigit(std::string_view digits);
// The bars of a POSTNET (planet false) or PLANET symbol, left to right, frame
// bars and check digit included: 'F' full, 'H' half (POSTNET) or short (PLANET).
// Nothing for data that is not all digits.
std::optional<std::string> postalBars(std::string_view digits, bool planet);
// The symbol's width in inches for a data length (frame bars included).
double postalSymbolWidth(std::size_t length);

// The left edges of the FIM bars in 1/300 inch (type 2 to 4).
std::string_view fimName(int type);
const std::int16_t* fimBarPositions(int type, int& count);

// Engine operations.
int drawPostnet(EngineContext& engine, TBarInfo& record);
void sizePostnet(EngineContext& engine, TBarInfo& record, short resolution);
int drawFIM(EngineContext& engine, TBarInfo& record);
void sizeFIM(EngineContext& engine, TBarInfo& record, short resolution);
int drawHorizontalBars(EngineContext& engine, TBarInfo& record);
void sizeHorizontalBars(EngineContext& engine, TBarInfo& record, short resolution);
