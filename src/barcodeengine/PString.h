#pragma once
// Length-prefixed strings (Str255, TBarInfo.h): byte 0 is the count of the
// bytes that follow. Every routine here refuses to grow a string past 255
// bytes: it then leaves the destination unchanged and answers false, so a
// caller that does not check can at worst lose the appended part, never write
// past the buffer or wrap the count.

#include "barcodeengine/TBarInfo.h"

#include <string>
#include <string_view>

// Appends the source's bytes behind the destination's and adds the counts.
bool appendPString(Str255 destination, const Str255 source);
// Appends the bytes of a zero-terminated string.
bool appendCStringToPString(Str255 destination, const char* source);
// Turns a zero-terminated string in a 256-byte buffer into a length-prefixed
// one in place: the bytes move up by one and the count goes in front. A string
// of more than 255 bytes is cut to 255.
void cToPStringInPlace(char buffer[256]);

// Conversions to and from the value types the rest of the program uses.
// pStringFrom refuses (false, destination empty) text longer than 255 bytes.
bool pStringFrom(Str255 destination, std::string_view text);
inline std::string_view pStringView(const Str255 text) {
    return {reinterpret_cast<const char*>(text + 1), text[0]};
}
inline std::string pStringToString(const Str255 text) { return std::string(pStringView(text)); }
