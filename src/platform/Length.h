#pragma once
// Lengths and their units. The canvas, the drawing objects and every output
// measure in points (1/72 inch); label stock, image offsets and bar heights
// are kept in inches; the user reads and types lengths in a unit of his
// choice. `Length` holds a length in points and is the one place that knows
// how many points an inch, a centimetre or a pica is.
//
// Precision. Fields, stored defaults and documents hold single-precision
// values, and every conversion rounds to single precision at a fixed step;
// files written before depend on that last bit. A length is kept in double
// precision and the F accessors round it once. For one multiplication or
// division of a single-precision value by 72, 12 or 6 that single rounding
// gives exactly what the single-precision operation gives, so
// `fromInches(x).pointsF()` is `x * 72.0f` and `fromPoints(p).inchesF()` is
// `p / 72.0f` for every float x and p. Two steps are not the same as one:
// centimetres reached through the inches rounded to single precision differ
// in the last bit from centimetres rounded once at the end, so both are
// named below and each caller keeps the one its fields have always used.

enum class UnitKind { Inches, Centimeters, Points, Picas };

class Length {
public:
    static constexpr double kPointsPerInch = 72.0;
    static constexpr double kCentimetresPerInch = 2.54;
    static constexpr double kMillimetresPerInch = 25.4;
    static constexpr double kPointsPerPica = 12.0;

    constexpr Length() = default;
    static constexpr Length fromPoints(double points) { return Length(points); }
    static constexpr Length fromInches(double inches) { return Length(inches * kPointsPerInch); }
    // × 72 ÷ 2.54, in that order.
    static constexpr Length fromCentimetres(double centimetres) {
        return Length(centimetres * kPointsPerInch / kCentimetresPerInch);
    }

    constexpr double points() const { return _points; }
    constexpr float pointsF() const { return static_cast<float>(_points); }
    constexpr double inches() const { return _points / kPointsPerInch; }
    constexpr float inchesF() const { return static_cast<float>(inches()); }

    // Units per inch: 1, 2.54, 72 and 6.
    static constexpr double unitsPerInch(UnitKind unit) {
        switch (unit) {
            case UnitKind::Centimeters: return kCentimetresPerInch;
            case UnitKind::Points: return kPointsPerInch;
            case UnitKind::Picas: return kPointsPerInch / kPointsPerPica;
            case UnitKind::Inches: break;
        }
        return 1.0;
    }
    // Points per unit in single precision, as the printing panel scales its
    // fields: 72, 72 ÷ 2.54 (both operands single precision), 1 and 12.
    static constexpr float pointsPerUnitF(UnitKind unit) {
        switch (unit) {
            case UnitKind::Centimeters: return 72.0f / 2.54f;
            case UnitKind::Points: return 1.0f;
            case UnitKind::Picas: return 12.0f;
            case UnitKind::Inches: break;
        }
        return 72.0f;
    }

    // A value in inches into a unit and back, in double precision. The model
    // keeps label stock, offsets and bar heights in inches, so these are the
    // conversions of the fields that show them.
    static constexpr double inchesToUnit(UnitKind unit, double inches) { return inches * unitsPerInch(unit); }
    static constexpr double unitToInches(UnitKind unit, double value) { return value / unitsPerInch(unit); }

    // The length in a unit, in double precision: inches ÷ 72, centimetres the
    // inches × 2.54, points as they are, picas ÷ 12.
    constexpr double inUnit(UnitKind unit) const {
        switch (unit) {
            case UnitKind::Centimeters: return inches() * kCentimetresPerInch;
            case UnitKind::Points: return _points;
            case UnitKind::Picas: return _points / kPointsPerPica;
            case UnitKind::Inches: break;
        }
        return inches();
    }
    // The same in single precision as the inspector panels show a length in
    // points: centimetres from the inches already rounded to single precision.
    constexpr float inUnitF(UnitKind unit) const {
        if (unit == UnitKind::Centimeters) return static_cast<float>(inchesF() * kCentimetresPerInch);
        return static_cast<float>(inUnit(unit));
    }

    // A value in a unit, in double precision: inches × 72, centimetres × 72
    // ÷ 2.54, points as they are, picas × 12.
    static constexpr Length fromUnit(UnitKind unit, double value) {
        switch (unit) {
            case UnitKind::Centimeters: return fromCentimetres(value);
            case UnitKind::Points: return fromPoints(value);
            case UnitKind::Picas: return fromPoints(value * kPointsPerPica);
            case UnitKind::Inches: break;
        }
        return fromInches(value);
    }
    // The same as the inspector panels take a typed length: centimetres from
    // the value × 72 already rounded to single precision, then ÷ 2.54.
    static constexpr Length fromUnitF(UnitKind unit, float value) {
        if (unit == UnitKind::Centimeters) return fromPoints(fromInches(value).pointsF() / kCentimetresPerInch);
        return fromUnit(unit, value);
    }

    friend constexpr bool operator==(Length, Length) = default;

private:
    explicit constexpr Length(double points) : _points(points) {}
    double _points = 0;
};
