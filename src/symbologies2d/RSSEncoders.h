#pragma once
// The GS1 DataBar encoders of ISO/IEC 24724: element widths in modules for
// DataBar Omnidirectional (also Truncated and Stacked), Stacked
// Omnidirectional, Limited and Expanded (also Expanded Stacked).
//
// Output layouts (element widths in modules, guards excluded, element 0 light):
//   Omnidirectional, 42: 0–7 left outer character, 8–12 left finder, 13–20
//     left inner character (reversed), 21–28 right inner character, 29–33
//     right finder (reversed), 34–41 right outer character (reversed).
//   Limited, 42: 0–13 left character, 14–27 check character, 28–41 right.
//   Expanded: pairs of 21 elements (left character 8, finder 5, right
//     character 8, reversed); an odd last character is followed by its finder
//     only (13 elements). The first left character is the check character.
// A "|" in the data separates the primary data from composite data: it sets
// the linkage flag, and the encoders here leave the composite data alone.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The drawer's encoder settings (the fields that the encoders and the drawer
// read).
struct sParams {
    int sym = 1;        // 1 Omni, 2 Truncated, 3 Stacked, 4 Stacked Omni, 5 Limited, 6 Expanded, 13 Expanded Stacked
    int pixMult = 1;    // element widths are multiplied by it
    int sepHt = 1;      // separator rows, modules high
    int segWidth = 22;  // symbol characters per row of the Expanded kinds
    std::string dataStr;
    std::string errorStr;
};

using LinearElements = std::array<std::uint8_t, 42>;
using CheckerboardElements = std::array<std::uint8_t, 50>;

// Omnidirectional, Truncated and Stacked. False on failure, with the reason
// in errorStr; the output is untouched.
bool rss14Encode(sParams& params, LinearElements& out);
// Stacked Omnidirectional: the checkerboard row, then as rss14Encode.
bool rss14StackedOmniEncode(sParams& params, LinearElements& out, CheckerboardElements& checkerboard);
// The value-to-elements step: 13 digits (value + 10^13 with linkage).
int rss14SymbolChars(std::string_view digits13, LinearElements& out, bool linkage);
// Limited; fails above 1 999 999 999 999.
bool rssLimitedEncode(sParams& params, LinearElements& out);
int limitedSymbolChars(std::string_view digits13, LinearElements& out, bool linkage);
// Expanded and Expanded Stacked: `data` is the bracket-free element string
// ("#" = FNC1) without composite part.
struct ExpandedEncoding {
    int characters = 0;  // symbol characters N (check character included); 0 on failure
    std::string error;   // why it failed
    std::string bits;    // the bit string: linkage bit, method, data, pad
};
ExpandedEncoding rssExpandedEncode(std::string_view data, std::vector<std::uint8_t>& out, bool linkage,
                                   int segmentsPerRow);

// ISO/IEC 24724's element-width routine: `value` spread over `modules`
// modules in `elements` elements, none wider than `widest`; with `noNarrow`
// the combinations without a one-module element are left out.
std::array<int, 8> elementWidths(int value, int modules, int elements, int widest, bool noNarrow);
int combinations(int n, int r);

// GTIN check digit of 13 digits: weights 3, 1, 3 … from the left.
int gtinCheckDigit(std::string_view digits13);
