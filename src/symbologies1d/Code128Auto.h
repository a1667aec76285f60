#pragma once
// Code 128 with automatic code sets (type 31), and the encoding it shares
// with GS1-128 (30), SSCC-18 (41) and EAN-14 (42) (GS1_128.h).
//
// The data is cut into runs of characters of one class; each run is encoded
// in one code set, digit runs in set C, and the start character and the code
// set changes follow from the runs. In GS1 mode the data is a GS1 element
// string: the brackets are not encoded, FNC1 follows the start character, and
// an FNC1 separator follows every element whose identifier has no predefined
// length (AppIdentifier::needsSeparatorAfter), except the last.
//
// The encoded sequence is a Code 128 symbol string (Code128.h): data
// characters as their own bytes, in set C two digit characters per symbol
// character, Code C 131, Code B 132, Code A 133, FNC1 134 (alone in set C
// too), Start A 135, Start B 136, Start C 137. The check character comes last:
// in set A or B its value + 32, in set C two characters "0" to "9" whose first
// is ":" for the values 100 to 102. The stop character is not part of it.

#include "barcodeengine/TBarInfo.h"

#include <string>
#include <string_view>
#include <vector>

struct EngineContext;

// Character classes of the code-set choice.
enum Code128CharClass : int {
    kCode128NoChar = 0,  // 128 to 255: no Code 128 character
    kCode128SetAOnly = 1,  // 0 to 31: control characters, set A only
    kCode128SetBOnly = 2,  // 96 to 127: lower case and the like, set B only
    kCode128Shared = 3,    // 32 to 47 and 58 to 95: in sets A and B
    kCode128Digit = 4,     // "0" to "9": set C
};
int code128CharClass(unsigned char c);

// One run of consecutive characters encoded in one code set: `type` is its
// class (3 is resolved to 1 or 2 before encoding). In GS1 mode `fixed` is false
// on the last run of an element that an FNC1 separator follows.
class typeString {
public:
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    const std::string& getString() const { return _str; }
    void setString(std::string str) { _str = std::move(str); }
    bool fixed() const { return _fixed; }
    void setFixed(bool fixed) { _fixed = fixed; }

private:
    int _type = 0;
    std::string _str;
    bool _fixed = true;
};

// Whether the type reads its data as a GS1 element string (30, 41, 42).
bool isGS1Code128Type(int type);

// The most entries an encoded sequence may have: it travels in a
// length-prefixed string.
inline constexpr std::size_t kCode128AutoMaxEntries = 255;

struct Code128AutoEncoding {
    bool valid = false;          // false: a byte without a Code 128 character, or too long a sequence
    std::string sequence;        // start character to check character
    std::vector<int> values;     // the symbol values of the sequence, start to check
    std::vector<typeString> runs;  // the runs as encoded
    int gs1CharacterCount = 0;   // data characters (a digit pair counting one) and separator FNC1s
};

// The runs with every class resolved, then the sequence. Data that breaks the
// GS1 brackets is the caller's business (code128DataIsValid).
Code128AutoEncoding encodeCode128AutoData(std::string_view data, bool gs1);

// The record's data (length byte count) in the record type's mode. Fills the
// 256-byte sequence (length-prefixed) and answers the number of symbol
// characters from start to check (a digit pair counting one), or 0 when the
// data cannot be encoded.
int encodeCode128Auto(const TBarInfo& record, Str255 sequence);
// Type 31: data present, every byte a Code 128 character. Types 30, 41, 42:
// the GS1 brackets are well placed (gs1BracketsAreValid), every byte a Code 128
// character.
bool code128DataIsValid(const TBarInfo& record);

// Engine operations of types 30 and 31 (and the back end of 41 and 42).
int drawCode128Auto(EngineContext& engine, TBarInfo& record);
void sizeCode128Auto(EngineContext& engine, TBarInfo& record, short resolution);
