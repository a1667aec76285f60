/*
 * Turns the digits or the element string of a GS1 DataBar symbol into element widths in modules.
 * For Omnidirectional and Limited the data is padded to 13 digits, its number is split by division
 * into character values, and a group table plus elementWidths turns these into widths. Expanded
 * first builds a bit string from an encodation method and compacted data, then reads it as 12-bit
 * characters. A weighted sum of the widths picks the finders or the check character, so the data
 * characters must be finished before those. The tables are constant, and results go back through
 * the arguments and return values.
 */
#include "symbologies2d/RSSEncoders.h"

#include "symbologies2d/GS1BitField.h"

#include <algorithm>
#include <cstdio>

namespace {

// --- DataBar Omnidirectional (ISO/IEC 24724, tables 2 and 3)
// Character groups, outer (0–4) and inner (5–8):
// first value, T (combinations of the even, or odd, part), odd modules,
// even modules, widest odd element, widest even element.
struct OmniGroup {
    int first, t, oddModules, evenModules, widestOdd, widestEven;
};
// The first five rows make outer characters of 16 modules and the last four make inner characters
// of 15. T counts the even arrangements in the outer rows but the odd ones in the inner rows,
// which is why rss14SymbolChars swaps division and remainder between the two.
constexpr OmniGroup kOmniGroups[9] = {
    {0, 1, 12, 4, 8, 1},      {161, 10, 10, 6, 6, 3}, {961, 34, 8, 8, 4, 5},
    {2015, 70, 6, 10, 3, 6},  {2715, 126, 4, 12, 1, 8},
    {0, 4, 5, 10, 2, 7},      {336, 20, 7, 8, 4, 5},  {1036, 48, 9, 6, 6, 3},
    {1516, 81, 11, 4, 8, 1},
};
// Exclusive upper ends of the outer groups: each equals the next group's first value, and the
// last, 2841, is the number of outer values.
constexpr int kOmniOuterLimits[5] = {161, 961, 2015, 2715, 2841};
// The same for the inner groups, restarting at 0; 2841 × 1597 = 4537077 is the divisor that splits
// a symbol into its two halves.
constexpr int kOmniInnerLimits[4] = {336, 1036, 1516, 1597};

// Finder patterns: three widths, then 1, 1.
constexpr std::uint8_t kOmniFinders[9][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};

// Checksum weights: eight per data character, characters 0 to 3.
constexpr int kOmniWeights[32] = {
    1,  3,  9,  27, 2,  6,  18, 54,  //
    4,  12, 36, 29, 8,  24, 72, 58,  //
    16, 48, 65, 37, 32, 17, 51, 74,  //
    64, 34, 23, 69, 49, 68, 46, 59,
};

// --- DataBar Limited (tables 5 and 6)
// first value, T (even combinations), odd modules, even modules, widest odd, widest even.
struct LimitedGroup {
    long first;
    int t, oddModules, evenModules, widestOdd, widestEven;
};
// Odd and even modules add up to 26 in every row. First values must stay ascending and start at 0,
// because limitedSymbolChars searches from the last row down and stops at the first one that fits.
constexpr LimitedGroup kLimitedGroups[7] = {
    {0, 28, 17, 9, 6, 3},       {183064, 728, 13, 13, 5, 4}, {820064, 6454, 9, 17, 3, 6},
    {1000776, 203, 15, 11, 5, 4}, {1491021, 2408, 11, 15, 4, 5}, {1979845, 1, 19, 7, 8, 1},
    {1996939, 16632, 7, 19, 1, 8},
};
// The first 14 weights belong to the left character, the other 14 to the right one.
constexpr int kLimitedWeights[28] = {
    1,  3,  9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66,  //
    20, 60, 2, 6,  18, 54, 73, 41, 34, 13, 39, 28, 84, 74,
};
// The 89 check characters, 14 element widths each.
constexpr std::uint8_t kLimitedCheckCharacters[89][14] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1}, {1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1},
};

// --- DataBar Expanded (tables 11 to 16)
// first value, T (even combinations), odd modules, even modules, widest odd, widest even.
constexpr OmniGroup kExpandedGroups[5] = {
    {0, 4, 12, 5, 7, 2},     {348, 20, 10, 7, 5, 4}, {1388, 52, 8, 9, 4, 5},
    {2948, 104, 6, 11, 3, 6}, {3988, 204, 4, 13, 1, 8},
};
// Checksum weights, eight per finder side (A1, A2, B1 … F2 and the check character).
constexpr int kExpandedWeights[184] = {
    1,   3,   9,   27,  81,  32,  96,  77,  20,  60,  180, 118, 143, 7,   21,  63,  189, 145, 13,  39,  117, 140, 209,
    205, 193, 157, 49,  147, 19,  57,  171, 91,  62,  186, 136, 197, 169, 85,  44,  132, 185, 133, 188, 142, 4,   12,
    36,  108, 113, 128, 173, 97,  80,  29,  87,  50,  150, 28,  84,  41,  123, 158, 52,  156, 46,  138, 203, 187, 139,
    206, 196, 166, 76,  17,  51,  153, 37,  111, 122, 155, 43,  129, 176, 106, 107, 110, 119, 146, 16,  48,  144, 10,
    30,  90,  59,  177, 109, 116, 137, 200, 178, 112, 125, 164, 70,  210, 208, 202, 184, 130, 179, 115, 134, 191, 151,
    31,  93,  68,  204, 190, 148, 22,  66,  198, 172, 94,  71,  2,   6,   18,  54,  162, 64,  192, 154, 40,  120, 149,
    25,  75,  14,  42,  126, 167, 79,  26,  78,  23,  69,  207, 199, 175, 103, 98,  83,  38,  114, 131, 182, 124, 161,
    61,  183, 127, 170, 88,  53,  159, 55,  165, 73,  8,   24,  72,  5,   15,  45,  135, 194, 160, 58,  174, 100, 89,
};
// Finders A1, A2, B1, B2 … F2: the second orientation is stored reversed.
constexpr std::uint8_t kExpandedFinders[12][5] = {
    {1, 8, 4, 1, 1}, {1, 1, 4, 8, 1}, {3, 6, 4, 1, 1}, {1, 1, 4, 6, 3}, {3, 4, 6, 1, 1}, {1, 1, 6, 4, 3},
    {3, 2, 8, 1, 1}, {1, 1, 8, 2, 3}, {2, 6, 5, 1, 1}, {1, 1, 5, 6, 2}, {2, 2, 9, 1, 1}, {1, 1, 9, 2, 2},
};
// Finder sequences by number of pairs (2 to 11): indexes into kExpandedFinders + 1.
constexpr std::uint8_t kFinderSequences[10][11] = {
    {1, 2}, {1, 4, 3}, {1, 6, 3, 8}, {1, 10, 3, 8, 5}, {1, 10, 3, 8, 7, 12},
    {1, 10, 3, 8, 9, 12, 11}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 10, 9},
    {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}, {1, 2, 3, 4, 5, 8, 7, 10, 9, 12, 11},
};
// Weight rows of the data characters, first to last, by number of pairs.
constexpr std::uint8_t kWeightRows[10][21] = {
    {0, 1, 2},
    {0, 5, 6, 3, 4},
    {0, 9, 10, 3, 4, 13, 14},
    {0, 17, 18, 3, 4, 13, 14, 7, 8},
    {0, 17, 18, 3, 4, 13, 14, 11, 12, 21, 22},
    {0, 17, 18, 3, 4, 13, 14, 15, 16, 21, 22, 19, 20},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 15, 16},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 21, 22},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 11, 12, 17, 18, 15, 16, 21, 22, 19, 20},
};

// Cuts the data at "|" (linkage) and checks the 13-character limit.
bool primaryDigits(sParams& params, std::string& digits, bool& linkage) {
    // Works on a copy, so params.dataStr keeps its linkage part; params changes only in errorStr,
    // on failure.
    std::string data = params.dataStr;
    const auto bar = data.find('|');
    linkage = bar != std::string::npos;
    if (linkage) data.resize(bar);
    if (data.size() >= 14) {
        params.errorStr = "primary data exceeds 13 digits";
        return false;
    }
    // Non-digits would leave the printed text saying what the bars do not hold.
    if (!std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        params.errorStr = "Incorrect Data";
        return false;
    }
    // The length check above keeps this subtraction from going below zero. "12345" becomes
    // "0000000012345", and empty data becomes 13 zeros and is encoded as the number 0.
    digits = std::string(13 - data.size(), '0') + data;
    return true;
}

// Expects digits only. Thirteen digits stay below 10^13, which a long long holds with room for the
// linkage offsets added later.
long long decimalValue(std::string_view digits) {
    long long v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

// Number of ways to choose r out of n, for 0 ≤ r ≤ n. Multiplying and dividing in turn keeps the
// intermediate values small, and each division is exact because the running value is itself a
// binomial coefficient: for (5, 2), 5 / 1 = 5, then 5 × 4 / 2 = 10.
int combinations(int n, int r) {
    int minDenominator, maxDenominator;
    if (n - r > r) {
        minDenominator = r;
        maxDenominator = n - r;
    } else {
        minDenominator = n - r;
        maxDenominator = r;
    }
    int value = 1, j = 1;
    for (int i = n; i > maxDenominator; --i) {
        value *= i;
        if (j <= minDenominator) value /= j++;
    }
    for (; j <= minDenominator; ++j) value /= j;
    return value;
}

// Finds the arrangement with the given rank. For each element but the last it tries widths from 1
// up and subtracts the number of arrangements that start that way, until the rank would fall below
// zero. With 5 modules, 4 elements and widest 2, value 0 gives 1, 1, 1, 2 and value 1 gives 1, 1,
// 2, 1. The value must be below the number of allowed arrangements.
std::array<int, 8> elementWidths(int value, int modules, int elements, int widest, bool noNarrow) {
    std::array<int, 8> widths{};
    int narrowMask = 0;
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        int width = 1, subValue = 0;
        // The bit of this element is set while its width is 1 and cleared as soon as it grows, so
        // an empty mask means that no element so far is one module wide.
        for (narrowMask |= (1 << bar);; ++width, narrowMask &= ~(1 << bar)) {
            // Counts every way to spread the remaining modules over the later elements, at least
            // one module each; the steps below take off those that are not allowed.
            subValue = combinations(modules - width - 1, elements - bar - 2);
            // With noNarrow false an arrangement needs a one-module element. If there is none so
            // far, the ways in which all later elements are two or more modules wide are taken
            // off.
            if (!noNarrow && !narrowMask && modules - width - (elements - bar - 1) >= elements - bar - 1)
                subValue -= combinations(modules - width - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                int lessValue = 0;
                // Counts the arrangements in which one given later element exceeds the widest
                // allowed; the product below applies it to every later position.
                for (int widestElement = modules - width - (elements - bar - 2); widestElement > widest; --widestElement)
                    lessValue += combinations(modules - width - widestElement - 1, elements - bar - 3);
                subValue -= lessValue * (elements - 1 - bar);
            } else if (modules - width > widest) {
                // A single element is left and must take all remaining modules, so a too wide
                // remainder removes the one arrangement counted above.
                --subValue;
            }
            value -= subValue;
            if (value < 0) break;
        }
        // Undoes the subtraction that went below zero, leaving the rank among the arrangements
        // that share this width.
        value += subValue;
        modules -= width;
        widths[bar] = width;
    }
    // The last element has no choice left: it takes the remaining modules, which keeps the total
    // exact.
    widths[bar] = modules;
    return widths;
}

// The alternation starts with 3 at the left, which is right for 13 digits. For twelve zeros and a
// final 1 the sum is 3 and the check digit 7.
int gtinCheckDigit(std::string_view digits13) {
    int sum = 0;
    for (std::size_t i = 0; i < digits13.size(); ++i) sum += (digits13[i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

// Expects exactly the padded digits from primaryDigits, and always returns 1. Characters are held
// as left outer, left inner, right outer, right inner, which is the order of the weights but not
// the drawing order.
int rss14SymbolChars(std::string_view digits13, LinearElements& out, bool linkage) {
    long long value = decimalValue(digits13);
    // Even with this offset the largest value gives a left half of 4408124, below 4537077, so the
    // group searches below always end inside their tables.
    if (linkage) value += 10000000000000LL;
    const long long leftPair = value / 4537077, rightPair = value % 4537077;
    const int characters[4] = {static_cast<int>(leftPair / 1597), static_cast<int>(leftPair % 1597),
                               static_cast<int>(rightPair / 1597), static_cast<int>(rightPair % 1597)};
    int widths[4][8];
    for (int c = 0; c < 4; ++c) {
        const bool outer = c % 2 == 0;
        int g = 0;
        if (outer) {
            while (characters[c] >= kOmniOuterLimits[g]) ++g;
        } else {
            g = 5;
            while (characters[c] >= kOmniInnerLimits[g - 5]) ++g;
        }
        const OmniGroup& group = kOmniGroups[g];
        const int v = characters[c] - group.first;
        // Outer value 200 lies in the group from 161, so v is 39 and with T = 10 the odd rank is 3
        // and the even rank 9. Inner value 10 with T = 4 gives odd rank 2 and even rank 2.
        const int vOdd = outer ? v / group.t : v % group.t;
        const int vEven = outer ? v % group.t : v / group.t;
        // The noNarrow flag is opposite for the odd and even parts and swaps between outer and
        // inner characters. The T values and group limits count on this choice, so changing it
        // would shift the ranks.
        const auto odd = elementWidths(vOdd, group.oddModules, 4, group.widestOdd, outer);
        const auto even = elementWidths(vEven, group.evenModules, 4, group.widestEven, !outer);
        for (int j = 0; j < 4; ++j) {
            widths[c][2 * j] = odd[j];
            widths[c][2 * j + 1] = even[j];
        }
    }
    int checksum = 0;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 8; ++i) checksum += kOmniWeights[8 * c + i] * widths[c][i];
    // The 79 remainders are spread over the 81 pairs of nine finders by stepping over 8 and 72,
    // the pairs (0, 8) and (8, 0). A remainder of 8 becomes 9, finders 1 and 0; 71 becomes 72 and
    // then 73, finders 8 and 1.
    checksum %= 79;
    if (checksum >= 8) ++checksum;
    if (checksum >= 72) ++checksum;
    const int leftFinder = checksum / 9, rightFinder = checksum % 9;
    // The right half is the mirror of the left, so its inner character comes first unreversed and
    // its outer character last, reversed.
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(widths[0][i]);
        out[13 + i] = static_cast<std::uint8_t>(widths[1][7 - i]);
        out[21 + i] = static_cast<std::uint8_t>(widths[3][i]);
        out[34 + i] = static_cast<std::uint8_t>(widths[2][7 - i]);
    }
    for (int i = 0; i < 5; ++i) {
        out[8 + i] = kOmniFinders[leftFinder][i];
        out[29 + i] = kOmniFinders[rightFinder][4 - i];
    }
    return 1;
}

bool rss14Encode(sParams& params, LinearElements& out) {
    std::string digits;
    bool linkage = false;
    if (!primaryDigits(params, digits, linkage)) return false;
    rss14SymbolChars(digits, out, linkage);
    return true;
}

bool rss14StackedOmniEncode(sParams& params, LinearElements& out, CheckerboardElements& checkerboard) {
    // The first 43 elements add up to one row of 50 modules: 5 + 41 × 1 + 4. The row is filled
    // before the data is checked, so it is set even when encoding fails.
    checkerboard.fill(1);
    checkerboard[0] = 5;
    checkerboard[42] = 4;
    return rss14Encode(params, out);
}

// Returns 0 and leaves out untouched when the number is too large, otherwise 1.
int limitedSymbolChars(std::string_view digits13, LinearElements& out, bool linkage) {
    long long value = decimalValue(digits13);
    if (value > 1999999999999LL) return 0;
    // This offset is exactly 1000776 × 2013571, so linkage raises the left character by 1000776
    // and leaves the right one as it was. Without linkage the left character reaches at most
    // 993260, so the two ranges do not meet.
    if (linkage) value += 2015133531096LL;
    const long values[2] = {static_cast<long>(value / 2013571), static_cast<long>(value % 2013571)};
    int widths[2][14];
    for (int c = 0; c < 2; ++c) {
        int g = 6;
        while (values[c] < kLimitedGroups[g].first) --g;
        const LimitedGroup& group = kLimitedGroups[g];
        const long v = values[c] - group.first;
        // T counts the even arrangements for both characters here, so the odd rank is always the
        // quotient and the even rank the remainder.
        const auto odd = elementWidths(static_cast<int>(v / group.t), group.oddModules, 7, group.widestOdd, true);
        const auto even = elementWidths(static_cast<int>(v % group.t), group.evenModules, 7, group.widestEven, false);
        for (int j = 0; j < 7; ++j) {
            widths[c][2 * j] = odd[j];
            widths[c][2 * j + 1] = even[j];
        }
    }
    int checksum = 0;
    for (int i = 0; i < 14; ++i) checksum += kLimitedWeights[i] * widths[0][i] + kLimitedWeights[i + 14] * widths[1][i];
    // The remainder, 0 to 88, is used directly as the row of the check character table.
    checksum %= 89;
    for (int i = 0; i < 14; ++i) {
        out[i] = static_cast<std::uint8_t>(widths[0][i]);
        out[14 + i] = kLimitedCheckCharacters[checksum][i];
        out[28 + i] = static_cast<std::uint8_t>(widths[1][i]);
    }
    return 1;
}

bool rssLimitedEncode(sParams& params, LinearElements& out) {
    std::string digits;
    bool linkage = false;
    if (!primaryDigits(params, digits, linkage)) return false;
    // Thirteen digits can still be too many for this symbol: 2000000000000 passes primaryDigits
    // and is refused here.
    if (!limitedSymbolChars(digits, out, linkage)) {
        params.errorStr = "RSS Limited encoding error occurred.";
        return false;
    }
    return true;
}

// --- Expanded

namespace {

// Empty text counts as not numeric, so a missing field cannot pass for a number.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes the encodation method and its fixed fields; returns where general
// compaction starts and the position of the two length bits (or −1).
std::size_t writeMethod(std::string_view s, BitString& bits, int& lengthBits) {
    // Stays −1 for the methods of fixed length. The others reserve two zero bits whose values
    // depend on the final character count; rssExpandedEncode fills them in after compaction.
    lengthBits = -1;
    auto variable = [&](std::string_view method) {
        bits.putString(method);
        lengthBits = bits.size();
        bits.putString("00");
    };
    // Needs "01" and 14 digits, 16 characters in all; anything else goes wholly through general
    // compaction from position 0.
    const bool gtin = s.starts_with("01") && s.size() > 15 && allDigits(s.substr(2, 14));
    if (!gtin) {
        variable("00");
        return 0;
    }
    // A leading 9 is implied by the methods in this block, so only the 12 digits after it are
    // written and the last GTIN digit is left out. The tighter methods are tried first, and data
    // that fits none falls through to the general GTIN method.
    if (s.starts_with("019")) {
        const std::string_view ai = s.size() >= 20 ? s.substr(16, 4) : std::string_view();
        if (s.size() == 26 && allDigits(s.substr(16))) {
            const long weight = std::stol(std::string(s.substr(20, 6)));
            // 32767 is the largest weight that fits the 15-bit field; a heavier one can still use
            // the date method further down.
            if (ai == "3103" && weight <= 32767) {
                bits.putString("0100");
                gtinGroups(bits, s.substr(3, 12));
                bits.putBits(15, weight);
                return s.size();
            }
            // Both identifiers share one 15-bit field: 3202 takes 0 to 9999 and 3203 is moved up
            // by 10000, so a 3203 weight of 5 is written as 10005 and 22767 reaches the limit of
            // 32767.
            if ((ai == "3202" && weight <= 9999) || (ai == "3203" && weight <= 22767)) {
                bits.putString("0101");
                gtinGroups(bits, s.substr(3, 12));
                bits.putBits(15, ai == "3203" ? weight + 10000 : weight);
                return s.size();
            }
        }
        // The last digit of the identifier goes into two bits, hence the limit to 0 to 3. At least
        // one character must follow it, and compaction starts there.
        if (ai.size() == 4 && ai.starts_with("392") && ai[3] >= '0' && ai[3] <= '3' && s.size() > 20) {
            variable("01100");
            gtinGroups(bits, s.substr(3, 12));
            bits.putBits(2, ai[3] - '0');
            return 20;
        }
        // As for 392, with the three digits after the identifier packed into ten bits, so
        // compaction starts three characters later.
        if (ai.size() == 4 && ai.starts_with("393") && ai[3] >= '0' && ai[3] <= '3' && s.size() > 23 &&
            allDigits(s.substr(20, 3))) {
            variable("01101");
            gtinGroups(bits, s.substr(3, 12));
            bits.putBits(2, ai[3] - '0');
            bits.putBits(10, std::stoi(std::string(s.substr(20, 3))));
            return 23;
        }
        // Length 26 is GTIN, identifier and six-digit weight; length 34 adds a two-digit date
        // identifier and six digits.
        if (ai.size() == 4 && (ai.starts_with("310") || ai.starts_with("320")) && allDigits(ai) &&
            (s.size() == 26 || s.size() == 34) && allDigits(s.substr(20))) {
            const long weight = std::stol(std::string(s.substr(20, 6)));
            const bool pound = ai[1] == '2';
            // Remains −1 for a date identifier that the two-bit field cannot express, which sends
            // the data on to the general method.
            int dateAI = -1;
            if (s.size() == 34) {
                const auto d = s.substr(26, 2);
                dateAI = d == "11" ? 0 : d == "13" ? 1 : d == "15" ? 2 : d == "17" ? 3 : -1;
            }
            if (weight <= 99999 && (s.size() == 26 || dateAI >= 0)) {
                // 0111 + date AI (2 bits: 11, 13, 15, 17) + 310x/320x; no date counts as AI 11.
                bits.putString("0111");
                bits.putBits(2, s.size() == 26 ? 0 : dateAI);
                bits.putBits(1, pound ? 1 : 0);
                gtinGroups(bits, s.substr(3, 12));
                // Identifier digit and weight share 20 bits, which is why the weight may not
                // exceed 99999. For 3102 with weight 1750 the field is 201750, written as 3 in the
                // upper 4 bits and 5142 in the lower 16.
                const long field = (ai[3] - '0') * 100000L + weight;
                bits.putBits(4, field >> 16);
                bits.putBits(16, field & 0xFFFF);
                bits.putBits(16, s.size() == 26 ? 38400 : dateValue(s.substr(28, 6)));
                return s.size();
            }
        }
    }
    // Any other GTIN keeps its first digit, so 13 digits are passed on; the check digit is skipped
    // and compaction starts after it.
    variable("1");
    gtinWithFirstDigit(bits, s.substr(2, 13));
    return 16;
}

// The last group has no upper test: it starts at 3988 and takes every value above, which covers
// the 12-bit maximum of 4095. The noNarrow flags are the reverse of those for Limited, false for
// odd and true for even.
void expandedCharacterWidths(int value, int out[8]) {
    int g = 0;
    while (g < 4 && value >= kExpandedGroups[g + 1].first) ++g;
    const OmniGroup& group = kExpandedGroups[g];
    const int v = value - group.first;
    const auto odd = elementWidths(v / group.t, group.oddModules, 4, group.widestOdd, false);
    const auto even = elementWidths(v % group.t, group.evenModules, 4, group.widestEven, true);
    for (int j = 0; j < 4; ++j) {
        out[2 * j] = odd[j];
        out[2 * j + 1] = even[j];
    }
}

}  // namespace

ExpandedEncoding rssExpandedEncode(std::string_view data, std::vector<std::uint8_t>& out, bool linkage,
                                   int segmentsPerRow) {
    ExpandedEncoding result;
    // Every character is checked, the first one included; "^" only in front.
    const auto caret = data.find('^');
    if (findIllegalCharacter(data) || (caret != std::string_view::npos && caret != 0) ||
        data.find('^', caret == std::string_view::npos ? 0 : caret + 1) != std::string_view::npos) {
        result.error = "GS1 Databar illegal character";
        return result;
    }
    BitString bits(1184);
    // The linkage bit has to come first, since the method follows it and lengthBits is a position
    // counted from the start of the string.
    bits.putBits(1, linkage ? 1 : 0);
    int lengthBits = -1;
    const std::size_t start = writeMethod(data, bits, lengthBits);
    const CompactionTarget target{CompactionKind::Expanded, segmentsPerRow, {}};
    const int dataCharacters = compactGS1Data(std::string(data), start, bits, target);
    // A write the bit string refused (the method's fields included) leaves it
    // without the whole data.
    if (dataCharacters <= 0 || bits.overflowed()) {
        std::printf("\ndata error");
        result.error = "data error";
        return result;
    }
    // Adds the check character. The tables and the widths array below are made for n from 4 to 22,
    // so compaction has to deliver 3 to 21 data characters.
    const int n = dataCharacters + 1;
    // Must happen before the characters are read, because these bits are part of them. The first
    // tells whether n is odd, the second whether it exceeds 14: n = 15 sets both, n = 4 neither.
    if (lengthBits >= 0) {
        bits.setBit(lengthBits, n % 2 == 1);
        bits.setBit(lengthBits + 1, n > 14);
    }
    result.bits = bits.text();

    int widths[22][8];
    // Slot 0 is kept for the check character, so data character k comes from the 12 bits starting
    // at 12 × (k − 1).
    for (int k = 1; k < n; ++k) expandedCharacterWidths(static_cast<int>(bits.value(12 * (k - 1), 12)), widths[k]);
    const int pairs = (n + 1) / 2;
    // Two pairs is the smallest symbol, hence the shift by 2. The row depends on the number of
    // pairs because the finder sequence does too.
    const auto& weightRow = kWeightRows[pairs - 2];
    int checksum = 0;
    for (int k = 1; k < n; ++k)
        for (int j = 0; j < 8; ++j) checksum += widths[k][j] * kExpandedWeights[weightRow[k - 1] * 8 + j];
    // The check value carries the length as well as the sum. With n = 8 and a sum of 500 it is 211
    // × 4 + 78 = 922, which falls in the group from 348.
    expandedCharacterWidths(211 * (n - 4) + checksum % 211, widths[0]);

    // An odd last character ends with its finder: n = 5 needs 2 × 21 + 13 = 55 elements, and the
    // third finder fills 50 to 54.
    out.assign(21 * (n / 2) + 13 * (n % 2), 0);
    for (int p = 0; p < pairs; ++p) {
        const auto& finder = kExpandedFinders[kFinderSequences[pairs - 2][p] - 1];
        for (int j = 0; j < 5; ++j) out[21 * p + 8 + j] = finder[j];
    }
    // Even characters stand left of their finder and odd ones right of it, mirrored; character 0,
    // the check character, therefore opens the symbol.
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < 8; ++j) {
            if (k % 2 == 0)
                out[21 * (k / 2) + j] = static_cast<std::uint8_t>(widths[k][j]);
            else
                out[21 * (k / 2) + 13 + j] = static_cast<std::uint8_t>(widths[k][7 - j]);
        }
    }
    // Set last, so a failed encoding keeps the count at 0.
    result.characters = n;
    return result;
}
