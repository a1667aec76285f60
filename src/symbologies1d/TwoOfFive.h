#pragma once
// The 2 of 5 family: Interleaved 2 of 5 (type 6, optionally in a bearer box),
// its 9-digit form with a doubling modulo-10 check digit (47), Identcode (58),
// Leitcode (59), ITF-14 with (16) and without (49) the bearer frame,
// Industrial (60), IATA (62), Matrix (61) and Datalogic (63) 2 of 5.
// Pure encoders first (wide/narrow patterns and texts), then the engine's
// measure and draw operations.
//
// Patterns are written one letter per element: 'N'/'W' a narrow/wide bar,
// 'n'/'w' a narrow/wide space. A wide element is K·m ± d with K = 2.5 (3 for
// IATA), m = (barW + spaceW) / 2 and d = (barW − spaceW) / 2.

#include "barcodeengine/TBarInfo.h"

#include <string>
#include <string_view>

struct EngineContext;

// The standard 2 of 5 digit patterns: five flags per digit, '1' wide.
std::string_view twoOfFiveDigitFlags(int digit);  // digit 0 to 9

// Check digits (digits only, as each type computes them; '0' to '9').
char itfCheckDigit(std::string_view digits);        // weights 3, 1, 3 … from the last digit
char itf9CheckDigit(std::string_view digits);       // type 47: odd positions doubled, Luhn-style
char identLeitCheckDigit(std::string_view digits);  // Identcode/Leitcode: weights 4, 9, 4, 9 … from the first
char itf14CheckDigit(std::string_view digits);      // weights 3, 1, 3 … from the first digit

struct TwoOfFiveEncoding {
    bool valid = false;
    std::string digits;   // the digits drawn (check digit and leading "0" included)
    std::string text;     // the human-readable text
    std::string pattern;  // elements as described above, quiet zones and bearers excluded
};

// Types 6, 47, 58, 59 (and 16/49 once ITF-14 has appended its check digit:
// pass checkSymb false and itf14 true for those).
TwoOfFiveEncoding encodeInterleaved2of5(int type, std::string_view data, bool checkSymb, bool eSymbol,
                                        long long itf14TextGroups = 0);
// ITF-14 (16, 49): exactly 13 digits; the check digit is always added and shown.
TwoOfFiveEncoding encodeITF14(int type, std::string_view data, long long itf14TextGroups);
// Industrial (60), IATA (62), Matrix (61), Datalogic (63).
TwoOfFiveEncoding encodeStandard2of5(int type, std::string_view data, bool checkSymb, bool eSymbol);
// The ITF-14 text groups 1 to 5 of 14 digits; any other value: ungrouped.
std::string itf14GroupedText(std::string_view digits14, long long groups);

// Engine operations.
int drawInterleaved2of5(EngineContext& engine, TBarInfo& record);
void sizeInterleaved2of5(EngineContext& engine, TBarInfo& record, short resolution);
int drawITF14(EngineContext& engine, TBarInfo& record);
void sizeITF14(EngineContext& engine, TBarInfo& record, short resolution);
int drawIndustrial2of5(EngineContext& engine, TBarInfo& record);
void sizeIndustrial2of5(EngineContext& engine, TBarInfo& record, short resolution);
int drawMatrix2of5(EngineContext& engine, TBarInfo& record);
void sizeMatrix2of5(EngineContext& engine, TBarInfo& record, short resolution);
