#pragma once
// Codabar (type 15): start and stop characters from the user defaults
// "codabarStart" and "codabarEnd", the optional modulo-10 check character.

#include "barcodeengine/LinearPattern.h"
#include "barcodeengine/TBarInfo.h"

#include <string>
#include <string_view>

struct EngineContext;

inline constexpr std::string_view kCodabarAlphabet = "0123456789-$:/.+ABCD";

struct CodabarEncoding {
    bool valid = false;
    std::string symbol;  // start, data (capitals), check, stop: the characters drawn
    std::string text;    // the human-readable text
    char check = 0;      // the check character appended, 0 when none
};

// Start or stop character for a preferences tag: 2, 3 and 4 give B, C and D;
// every other value (absent, below 2, or a tag that names no character) gives A.
char codabarStartStopCharacter(long tag);
// Position of a character in the Codabar alphabet; lower-case a–d count as
// their capitals. −1 when absent.
int codabarCharIndex(unsigned char c);
// Modules of one character including its inter-character gap: 11 from ':' on
// in the alphabet, 10 otherwise.
int codabarCharModules(unsigned char c);
char codabarCheckChar(std::string_view data);
// The modulo-16 check character (no drawing uses it): the alphabet positions
// of all characters summed; the character at (the next multiple of 16 that is
// at least 16) − sum.
char codabarCheckCharMod16(std::string_view text);

CodabarEncoding encodeCodabar(std::string_view data, bool checkSymb, bool showCheck, long startTag, long endTag);
// Four bars and four spaces per character, the last space being the
// inter-character gap.
LinearPattern codabarPattern(std::string_view symbol);

// Engine operations.
int drawCodabar(EngineContext& engine, TBarInfo& record);
void sizeCodabar(EngineContext& engine, TBarInfo& record, short resolution);
