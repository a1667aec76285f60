#pragma once
// Code 39 family: Code 39 (type 7) with the modulo-43 check character, Code 39
// with a modulo-10 check digit (39), Code 39 Full ASCII (40), PZN (46) and
// Code 32 (52). Pure encoders first, then the engine's measure and draw
// operations.

#include "barcodeengine/LinearPattern.h"
#include "barcodeengine/TBarInfo.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

struct Code39Encoding {
    bool valid = false;
    std::string text;   // the human-readable text (check character, asterisks as the settings say)
    std::string bars;   // the characters drawn, between asterisks
    char check = 0;     // the check character appended, 0 when none
};

// The whole symbol for a type of the family. `checkSymb` and `printChChar` are
// the record's flags (Code 32 ignores both). Data that would not fit a
// length-prefixed string once expanded, checked and framed is invalid.
Code39Encoding encodeCode39(int type, std::string_view data, bool checkSymb, bool printChChar);
// The number of symbol characters the measure operation counts (asterisks and
// check included), or nothing when the measure operation finds the data invalid.
// PZN data of a wrong length passes here; only drawing refuses it.
std::optional<int> code39MeasuredCharacters(int type, std::string_view data, bool checkSymb);
// Bars and spaces of a bars string (asterisks included), with a gap after every
// character but the last.
LinearPattern code39Pattern(std::string_view bars);

// Value of a Code 39 character (0-9, A-Z, '-', '.', ' ', '$', '/', '+', '%', '*' = 43), −1 otherwise.
int code39Value(unsigned char c);
// Character classes of Code 39 data: digit, capital letter, '-' or '.'; and
// space, '$', '+', '/' or '%'.
bool isCode39BasicChar(unsigned char c);
bool isCode39SymbolChar(unsigned char c);
char code39Mod43Check(std::string_view bars);
// Full ASCII expansion; nothing for bytes of 128 and above.
std::optional<std::string> code39FullASCII(std::string_view data);
// "A" followed by 8 digits → the Code 32 check digit character.
char code32CheckDigit(std::string_view text);
// "A" followed by 9 digits → 6 characters of the Code 32 alphabet.
std::string code32ToBase32(std::string_view text);

// Engine operations.
int drawCode39(EngineContext& engine, TBarInfo& record);
void sizeCode39(EngineContext& engine, TBarInfo& record, short resolution);
