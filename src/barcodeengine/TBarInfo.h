#pragma once
// The barcode record and the small value types of the procedural barcode
// engine: 16-bit rectangles and points, length-prefixed strings, the byte move.
//
// Units (the record as the barcode object keeps it): bar and space widths and
// the width adjustment in thousandths of an inch, heights in inches, the text
// offset in points. The drawing entries convert a working copy to points before
// the engine sees it (convertToDrawingUnits in LinearEngine.h).

#include "platform/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class Font;

// Four signed 16-bit integers in this order. Coordinates grow to the right and
// downward; width = right − left, height = bottom − top.
struct Rect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// v is the vertical coordinate, h the horizontal one, in that order.
struct Point {
    std::int16_t v = 0;
    std::int16_t h = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A length-prefixed byte string: byte 0 holds the count of bytes that follow
// (0 to 255). No terminating zero. A 256-byte buffer holds any of them.
using Str255 = unsigned char[256];

// Copies count bytes; the source comes first. The areas must not overlap.
inline void moveBytes(const void* source, void* destination, std::size_t count) {
    if (count) std::memcpy(destination, source, count);
}

// The full data area of a record: 4095 bytes after the length byte.
inline constexpr std::size_t kBarDataCapacity = 4095;

// One barcode. Fields in the order the record has always had them.
struct TBarInfo {
    // Byte 0: the data length capped at 255; bytes 1 to 4095: the data (UTF-8).
    // The linear engine reads it as a length-prefixed string (first 255 bytes);
    // the two-dimensional paths read `strlength` bytes from byte 1.
    unsigned char BarStr[4096] = {};
    double barH = 0;          // inches: bars and human-readable text together; 0 draws no bars
    double barW = 0;          // thousandths of an inch: narrow bar (X dimension)
    double spaceW = 0;        // thousandths of an inch: narrow space
    double chargap = 0;       // factor: Code 39 inter-character gap
    double rotate = 0;        // travels with the record; no drawing reads it
    double widthAdjust = 0;   // thousandths of an inch, signed: added to bars, taken from spaces
    std::int16_t type = 0;    // symbology type 1 to 63 (BarcodeTypes.h)
    std::uint8_t HRT = 0;         // the human-readable text is shown
    std::uint8_t sSymbol = 0;     // the number-system (leading) digit is shown
    std::uint8_t eSymbol = 0;     // the check character is shown in the text
    std::uint8_t printChChar = 0; // start and stop characters are shown in the text
    std::uint8_t CheckSymb = 0;   // a check character is computed and added
    float hrtOffset = 0;          // points: extra gap between bars and text
    std::uint8_t bearers = 0;     // bearer bars (ITF family)
    std::uint8_t change = 0;      // travels with the record; no drawing reads it
    std::uint8_t attachment = 0;  // bookland prefix: 0 "977", 1 "978", 2 "979", 3 "9790"
    Rect BarRect;                 // measured bounds at the measuring resolution, quiet zone included
    Point pt;                     // drawing origin in canvas points
    double TextHeight = 0;        // object: font point size; working copy: text height in inches
    std::shared_ptr<const Font> font;  // shared by copies; the object's record keeps it alive
    std::int64_t isbnFormat = 0;  // ISBN hyphenation row
    std::int64_t strlength = 0;   // full data length, 0 to 4095
    std::int64_t textAlign = 0;   // 0 left, 1 right, 2 centred, 3 justified
    std::uint8_t flags = 0;       // bit 0: FNC1 after the start character of Code 128 C
    std::int64_t pdf417values = 0;    // PDF417 row height (bits 0-3) and aspect (bits 4-7)
    std::int64_t itf14TextGroups = 0; // ITF-14 / EAN-14 text grouping 1 to 5

    // Replaces the data, keeping the record's invariants: at most 4095 bytes
    // (a cut never splits a UTF-8 character), strlength = their count, length
    // byte = that count capped at 255.
    void setData(std::string_view bytes);
    // All strlength data bytes.
    std::string data() const;
    // The bytes the linear engine sees: the length byte's count.
    std::string shortData() const;
};

