#include "labelstock/MeasurementUnit.h"

#include "labelstock/TLabel.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"

namespace {

struct UnitRow {
    UnitKind kind;
    const char* displayKey;  // bundle default table
    const char* title;       // Language key of the button title
    const char* format;      // Language key of the text format
    float stepperMinimum;    // 0.1 inch in the unit, single precision
    float stepperMaximum;    // 4 inches in the unit
};

// kind, display-name key, button title, text format, stepper range
constexpr UnitRow kUnits[] = {
    {UnitKind::Inches, "Inches", "inch", "%.2f inch", 0.1f, 4.0f},
    {UnitKind::Centimeters, "Centimeters", "cm", "%.2f cm", 0.254f, 10.16f},
    {UnitKind::Points, "Points", "pt", "%.2f pt", 7.2f, 288.0f},
    {UnitKind::Picas, "Picas", "pc", "%.2f pc", 0.6f, 24.0f},
};

const UnitRow& row(UnitKind kind) { return kUnits[static_cast<int>(kind)]; }

}  // namespace

std::string MeasurementUnit::fillFormat(std::string format, const std::string& englishFormat, double value) {
    std::size_t at = format.find("%.2f");
    if (at == std::string::npos) {
        format = englishFormat;
        at = format.find("%.2f");
        if (at == std::string::npos) return formatHundredths(value);
    }
    return format.replace(at, 4, formatHundredths(value));
}

// The display names come from the bundle's default table with an empty fallback
// value, so an untranslated name yields itself.
std::string MeasurementUnit::displayName(UnitKind kind) { return Bundle::main().localizedString(row(kind).displayKey); }
std::string MeasurementUnit::buttonTitle(UnitKind kind) { return localizedText(row(kind).title); }
MeasurementUnit::StepperRange MeasurementUnit::stepperRange(UnitKind kind) {
    return {row(kind).stepperMinimum, row(kind).stepperMaximum};
}

MeasurementUnit MeasurementUnit::atStartup(const std::optional<std::string>& storedDefault, bool interfaceIsEnglish) {
    if (storedDefault) return MeasurementUnit(*storedDefault);
    return MeasurementUnit(interfaceIsEnglish ? UnitKind::Inches : UnitKind::Centimeters);
}

MeasurementUnit MeasurementUnit::fromDocument(const std::optional<std::string>& storedName) {
    return storedName ? MeasurementUnit(*storedName) : MeasurementUnit(UnitKind::Inches);
}

UnitKind MeasurementUnit::kind() const {
    // Compared exactly with the localised names, so a name stored under another
    // interface language counts as inches.
    for (UnitKind candidate : {UnitKind::Centimeters, UnitKind::Points, UnitKind::Picas}) {
        if (_measure == displayName(candidate)) return candidate;
    }
    return UnitKind::Inches;
}

// In double precision, rounded once: for points and picas that is the
// single-precision product and quotient exactly.
float MeasurementUnit::convertUnitsF(float inches) const {
    return static_cast<float>(Length::inchesToUnit(kind(), inches));
}

float MeasurementUnit::convertUnits2inchesF(float value) const {
    return static_cast<float>(Length::unitToInches(kind(), value));
}

std::string MeasurementUnit::convertUnits(float inches) const {
    if (inches == 0) return "";
    return lengthText(inches);
}

std::string MeasurementUnit::lengthText(float inches) const {
    const UnitKind unit = kind();
    return fillFormat(localizedText(row(unit).format), row(unit).format, Length::inchesToUnit(unit, inches));
}

std::string MeasurementUnit::buttonTitle() const { return buttonTitle(kind()); }
MeasurementUnit::StepperRange MeasurementUnit::stepperRange() const { return stepperRange(kind()); }

UnitKind MeasurementUnit::nextAfterTitle(const std::string& title) {
    if (title == buttonTitle(UnitKind::Inches)) return UnitKind::Centimeters;
    if (title == buttonTitle(UnitKind::Centimeters)) return UnitKind::Points;
    if (title == buttonTitle(UnitKind::Points)) return UnitKind::Picas;
    return UnitKind::Inches;
}

float MeasurementUnit::convertToNext(float value, UnitKind next) {
    // The factors from one unit to the next, in double precision: 72 ÷ 2.54 is
    // 28.346456692913385 and 6 ÷ 72 is 0.08333333333333333; back to inches
    // the quotient is rounded once, as a single-precision division gives it.
    switch (next) {
        case UnitKind::Centimeters: return static_cast<float>(value * Length::unitsPerInch(UnitKind::Centimeters));
        case UnitKind::Points:
            return static_cast<float>(value * (Length::kPointsPerInch / Length::kCentimetresPerInch));
        case UnitKind::Picas:
            return static_cast<float>(value * (Length::unitsPerInch(UnitKind::Picas) / Length::kPointsPerInch));
        case UnitKind::Inches: break;
    }
    return static_cast<float>(value / Length::unitsPerInch(UnitKind::Picas));
}
