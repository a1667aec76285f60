#pragma once
// Telepen: full ASCII (type 54) and numeric (55, digit pairs), between the
// start character "_" and the stop character "z", with a modulo-127 check
// character. Each character is its 7 bits and an even-parity bit, least
// significant first, written in narrow (1 unit) and wide (3 units) elements,
// 16 units per character.

#include "barcodeengine/TBarInfo.h"
#include "platform/Geometry.h"

#include <string>
#include <string_view>

struct EngineContext;

inline constexpr std::string_view kTelepenASCIIMessage = "ASCII characters allowed";
inline constexpr std::string_view kTelepenDigitsMessage = "Even number of digits allowed";

// The elements of one character as (bar, space) unit pairs: "11", "31", "13", "33".
std::string telepenElements(std::string_view bits);
// The modules ('1' bar, '0' space) of a whole symbol of encoded characters
// ("_" + data + check + "z").
std::string telepenModules(std::string_view symbolCharacters);

class Telepen {
public:
    explicit Telepen(TBarInfo* barInfo) : _bi(barInfo) {}
    static Telepen initWithBarInfo(TBarInfo* barInfo) { return Telepen(barInfo); }

    void setBarData(std::string data) { _barData = std::move(data); }
    const std::string& barData() const { return _barData; }
    void setMode(long mode) { _mode = mode; }
    long mode() const { return _mode; }

    // The encoded data characters: the text (mode 1) or one character of code
    // 10·d1 + d2 + 27 per digit pair (mode 2).
    std::string data() const;
    // The check character: code 127 − (sum of the codes mod 127), 127 for a
    // multiple of 127 (and for empty data).
    std::string checkDigit() const;
    // 0 valid, 1 not ASCII, 2 not a digit, 3 odd number of digits.
    int isValid() const;
    static std::string binaryStringFromChar(unsigned char c);
    PointF drawSymbol(EngineContext& engine, std::string_view bits, PointF p) const;
    float symbolWidth(std::string_view bits) const;
    PointF drawBar(EngineContext& engine, int wcoeff, int scoeff, PointF p) const;
    RectF getRect(const EngineContext& engine) const;
    void drawRect(EngineContext& engine, const RectF& r) const;

    // Everything between the frame characters and the frame characters: "_" + data + check + "z".
    std::string symbolCharacters() const;

    float width() const { return _width; }
    void setWidth(float w) { _width = w; }
    float height() const { return _height; }
    void setHeight(float h) { _height = h; }
    float adjust() const { return _adjust; }
    void setAdjust(float a) { _adjust = a; }

private:
    std::string errorKey() const;
    TBarInfo* _bi;  // the working copy, not owned
    float _width = 0, _height = 0, _adjust = 0;  // kept, nothing reads them
    std::string _barData;
    long _mode = 1;
};
