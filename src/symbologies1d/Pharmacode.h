#pragma once
// Pharmacode: one-track (type 24, narrow and wide bars, values 3 to 131070)
// and two-track (type 53, bars of three kinds, values 4 to 64570080). All
// lengths are points at the engine's resolution, taken when an object is made.

#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

inline constexpr std::string_view kPharmacodeMessage = "values between 3 and 131070 allowed";
inline constexpr std::string_view kPharmacode2Message = "values between 4 and 64570080 allowed";

// The value of a text of decimal digits (leading zeros allowed) when it lies in
// [low, high]; nothing otherwise (empty, a non-digit, out of range).
std::optional<long> pharmacodeValue(std::string_view text, long low, long high);
// One-track bars left to right: 'N' narrow, 'W' wide.
std::string pharmacodeBars(long value);
// Two-track bars left to right: 1 lower half, 2 upper half, 3 full ('1'–'3').
std::string pharmacode2Bars(long value);

class Pharmacode {
public:
    explicit Pharmacode(std::string value);
    static Pharmacode initWithString(std::string value) { return Pharmacode(std::move(value)); }
    // Width and adjustment in thousandths of an inch, height in inches.
    Pharmacode(std::string value, double w, double h, double a);

    bool isValid() const;
    RectF getRect() const;
    void drawRect(EngineContext& engine, const RectF& r) const;
    PointF drawBar(EngineContext& engine, PointF p, long value) const;

    float width() const { return _width; }
    void setWidth(float w) { _width = w; }
    float height() const { return _height; }
    void setHeight(float h) { _height = h; }
    float widthAdjust() const { return _adjust; }
    void setWidthAdjust(float a) { _adjust = a; }
    const std::string& strValue() const { return _strValue; }
    void setStrValue(std::string s) { _strValue = std::move(s); }
    long number() const;
    void setNumber(long n) { _strValue = std::to_string(n); }
    bool mode() const { return _mode; }
    void setMode(bool m) { _mode = m; }

private:
    float barWidth(long value) const;
    std::string _strValue;
    float _width;
    float _adjust = 0;
    float _height;
    bool _mode = false;
};

class Pharmacode2 {
public:
    explicit Pharmacode2(std::string value);
    static Pharmacode2 initWithString(std::string value) { return Pharmacode2(std::move(value)); }

    bool isValid() const;
    RectF getRect() const;
    void drawRect(EngineContext& engine, const RectF& r) const;
    PointF drawBar(EngineContext& engine, PointF p, int kind) const;

    float width() const { return _width; }
    void setWidth(float w) { _width = w; }
    float height() const { return _height; }
    void setHeight(float h) { _height = h; }
    float adjust() const { return _adjust; }
    void setAdjust(float a) { _adjust = a; }
    const std::string& strValue() const { return _strValue; }
    void setStrValue(std::string s) { _strValue = std::move(s); }

private:
    std::string _strValue;
    float _width = 0;
    float _height = 0;
    float _adjust = 0;  // kept, nothing reads it
};

// The error text of a Pharmacode class, localised, and where it is drawn.
void drawPharmaMessage(EngineContext& engine, std::string_view key, const RectF& r, double fontSize, double k);
SizeF pharmaMessageSize(std::string_view key, double fontSize);
