#pragma once
// Code 128 with a fixed code set: A (type 26), B (8) and C (27), their check
// characters and the FNC1 of set C. The symbol string, symbol drawer and stop
// bar here are also the back end of Code 128 with automatic code sets, GS1-128,
// SSCC-18 and EAN-14.
//
// Symbol string: each data character stands as its own byte; the special
// symbols stand as their symbol value plus 32:
//   131 Code C (99), 132 Code B (100), 133 Code A (101), 134 FNC1 (102),
//   135 Start A (103), 136 Start B (104), 137 Start C (105);
// bytes 128 to 130 stand for the values 96 to 98 (FNC3, FNC2, Shift). A check
// character of sets A and B stands as one byte (value + 32), one of set C as
// two digit characters.

#include "barcodeengine/LinearPattern.h"
#include "barcodeengine/TBarInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EngineContext;

inline constexpr unsigned char kCode128CodeC = 131, kCode128CodeB = 132, kCode128CodeA = 133, kCode128FNC1 = 134,
                               kCode128StartA = 135, kCode128StartB = 136, kCode128StartC = 137;
inline constexpr int kCode128StopValue = 106;

struct Code128Encoding {
    bool valid = false;
    std::string symbolString;  // start, FNC1, data, check: as buildCode128String makes it
    std::vector<int> values;   // the symbol values drawn before the stop pattern
    std::string text;          // the human-readable text
    int check = -1;            // the check value, −1 when none
};

// Whether the data is valid for the type (the rules of measuring and drawing
// are the same); the data with the leading "0" of an odd set C string.
std::optional<std::string> code128PreparedData(int type, std::string_view data);
// Start character, FNC1 (type 27 with fnc1), data and check character. Nothing
// when the string would pass 255 bytes.
std::optional<std::string> buildCode128String(int type, std::string_view preparedData, bool checkSymb, bool fnc1);
// The symbol values of a symbol string by the reading rules of drawing; nothing
// when a byte cannot be read (a digit pair that is no pair, a value out of
// range), so no table look-up ever leaves the table.
std::optional<std::vector<int>> code128Values(std::string_view symbolString);
Code128Encoding encodeCode128(int type, std::string_view data, bool checkSymb, bool fnc1);

// The bars and spaces of the values, then the stop pattern with its final bar.
LinearPattern code128Pattern(const std::vector<int>& values);
// Widths in modules of one symbol value (value 106: the first six elements of
// the stop pattern).
const char* code128Widths(int value);

// Character classes for the code-set choice of automatic Code 128.
bool isDigitChar(unsigned char c);
bool isCode128SetAOnlyChar(unsigned char c);
bool isCode128SetBOnlyChar(unsigned char c);
bool isCode128SharedChar(unsigned char c);

// Engine operations.
int drawCode128(EngineContext& engine, TBarInfo& record);
void sizeCode128(EngineContext& engine, TBarInfo& record, short resolution);
// Drawing back end shared with automatic Code 128 and GS1-128: one symbol
// value (0 to 106) at the position, which advances.
void drawCode128Symbol(EngineContext& engine, double position[2], int value, const TBarInfo& record);
// The final 2-module bar of the stop pattern.
void drawCode128StopBar(EngineContext& engine, double position[2], const TBarInfo& record);
