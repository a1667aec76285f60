#pragma once
// The measurement unit in effect: inches, centimetres, points or picas. The model
// measures label stock in inches; the user reads and types lengths in this unit.
// The program holds the unit as its localised display name (the bundle's default
// table's text for "Inches", "Centimeters", "Points" or "Picas"): that string goes
// to the rulers, the user default "Measurements" and documents.

#include "platform/Length.h"

#include <optional>
#include <string>

class MeasurementUnit {
public:
    // Stepper range of the bar-height field: 0.1 to 4 inches in the unit.
    struct StepperRange {
        float minimum;
        float maximum;
    };

    // A unit held under the given display name. Any name that is not the localised
    // "Centimeters", "Points" or "Picas" counts as inches, and stays as it is.
    explicit MeasurementUnit(std::string displayName) : _measure(std::move(displayName)) {}
    explicit MeasurementUnit(UnitKind kind) : _measure(displayName(kind)) {}

    // The unit at start-up: the stored user default whatever it holds; without
    // one, inches for an English interface and centimetres otherwise.
    static MeasurementUnit atStartup(const std::optional<std::string>& storedDefault, bool interfaceIsEnglish);
    // The unit of an opened document: its stored name, or inches when it has none.
    static MeasurementUnit fromDocument(const std::optional<std::string>& storedName);

    const std::string& measure() const { return _measure; }
    UnitKind kind() const;

    float convertUnitsF(float inches) const;
    float convertUnits2inchesF(float value) const;
    // The length as the label description shows it ("2.54 cm"); "" for exactly 0.
    std::string convertUnits(float inches) const;
    // The same text for every length, 0 included ("0.00 cm"): for reports
    // that name a position, where a blank would say nothing.
    std::string lengthText(float inches) const;
    // Title of the measurement button ("inch", "cm", "pt", "pc" through Language).
    std::string buttonTitle() const;
    StepperRange stepperRange() const;

    // The localised display name of a unit.
    static std::string displayName(UnitKind kind);
    static std::string buttonTitle(UnitKind kind);
    static StepperRange stepperRange(UnitKind kind);

    // One click on the measurement button: the unit after the one the button's
    // title names, in the cycle inches, centimetres, points, picas, inches. A
    // title that is not "inch", "cm" or "pt" (through Language) leads to inches.
    static UnitKind nextAfterTitle(const std::string& buttonTitle);
    // A field value carried from the unit before `next` in that cycle to `next`:
    // x 2.54 to centimetres, x 72/2.54 to points, / 12 to picas, / 6 to inches.
    static float convertToNext(float value, UnitKind next);

    // Fills the "%.2f" of a format text with the value. The format comes from a
    // string table, so it is never handed to printf: only its "%.2f" is replaced,
    // and a translation that lost it falls back to the English format.
    static std::string fillFormat(std::string format, const std::string& englishFormat, double value);

    friend bool operator==(const MeasurementUnit&, const MeasurementUnit&) = default;

private:
    std::string _measure;
};
