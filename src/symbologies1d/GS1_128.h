#pragma once
// GS1-128 (type 30), SSCC-18 (41) and EAN-14 (42): Code 128 in GS1 mode
// (Code128Auto.h). GS1-128 takes a GS1 element string as typed, for example
// "(01)09501101530003(10)AB12"; SSCC-18 and EAN-14 take 17 or 13 digits, get
// the GS1 check digit and become the element string (00)… or (01)….

#include "barcodeengine/TBarInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EngineContext;

// At most this many GS1 characters (data characters, a digit pair counting
// one, and separator FNC1s) in one GS1-128 symbol.
inline constexpr int kGS1_128MaxCharacters = 48;

// Positions of the character in the string, left to right.
std::vector<std::size_t> positionsOfCharacter(std::string_view text, char c);
// The data starts with "("; "(" and ")" come in pairs in order, each pair
// holding at least two characters, at least one character between a ")" and
// the next "(", and at least two after the last ")".
bool gs1BracketsAreValid(std::string_view data);
bool gs1BracketsAreValid(const TBarInfo& record);

// The GS1 modulo-10 check digit: weight 3 on the last digit, then 1 and 3
// alternately towards the front; a byte that is not a digit counts 0.
char gs1CheckDigit(std::string_view digits);
// "(00)" or "(01)", the digits and their check digit: the element string of an
// SSCC-18 (17 digits) or EAN-14 (13 digits); nothing for other data.
std::optional<std::string> gs1NumberElementString(int type, std::string_view data);

// The human-readable text of an EAN-14 element string "(01)" + 14 digits:
// without "(01)" unless `showPrefix`; the digits in groups by `groups`
// (1: 1 2 5 5 1, 2: 1 5 7 1, 3: 1 7 5 1, 4: 3 5 5 1, 5: 2 11 1, any other: no
// spaces); a kept "(01)" stands right before the first group.
std::string ean14HumanReadableText(std::string_view elementString, bool showPrefix, long groups);

// Engine operations.
int drawSSCC18(EngineContext& engine, TBarInfo& record);
void sizeSSCC18(EngineContext& engine, TBarInfo& record, short resolution);
int drawEAN14(EngineContext& engine, TBarInfo& record);
void sizeEAN14(EngineContext& engine, TBarInfo& record, short resolution);
