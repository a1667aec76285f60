#pragma once
// The custom label editor's model: a copy of one format, edited field by field
// in the measurement unit in effect, handed back by `label` when the user
// confirms. The dialog shows `text` of each field, sends what the user typed to
// `setText` (or a stepper's value to `setValue`) and shows `text` again: a
// value the editor refuses leaves the field at its old value.
//
// Lengths are shown with a decimal point whatever the locale, to the digits of
// their unit: "0.000 cm", "0.00 pt", "0.00 pc", "0.000 in" (any other unit
// name counts as inches); each stepper click is one point in the unit. Counts
// are whole numbers (3.5 stores 3).

#include <optional>
#include <string>
#include <string_view>

#include "labelstock/MeasurementUnit.h"
#include "labelstock/TLabel.h"

class EditCustomLabel {
public:
    // The nine fields that edit the format.
    enum class Field { OffsetX, OffsetY, Width, Height, CornerRadius, SpacingX, SpacingY, NumberX, NumberY };
    static constexpr Field kFields[] = {Field::OffsetX,  Field::OffsetY,      Field::Width,
                                        Field::Height,   Field::CornerRadius, Field::SpacingX,
                                        Field::SpacingY, Field::NumberX,      Field::NumberY};

    EditCustomLabel() : _unit(UnitKind::Inches) {}

    // A new format with the defaults.
    void setup(const MeasurementUnit& unit);
    // A copy of a format; the caller's stays as it is whatever happens here.
    void setLabel(const TLabel& label, const MeasurementUnit& unit);
    // The edited format: named by the name field; a corner radius other than 0
    // makes it a rounded rectangle while the radius is below half the larger
    // side and an oval from there on, a radius of 0 keeps its outline.
    TLabel label() const;

    // ---- the name field
    const std::string& formatTitle() const { return _formatTitle; }
    void setFormatTitle(std::string title) { _formatTitle = std::move(title); }
    // OK is offered only for a format with a name.
    bool isOKEnabled() const { return !_formatTitle.empty(); }

    // ---- the nine setters: a length in the unit in effect, or a count. False,
    // storing nothing, for a value no sheet has: a length that is negative, not
    // finite or not below LabelStockReader::kMaxLength inches, a width or height of
    // 0, a count outside 1 to 1000.
    bool setOffsetX(double value) { return setValue(Field::OffsetX, value); }
    bool setOffsetY(double value) { return setValue(Field::OffsetY, value); }
    bool setWidth(double value) { return setValue(Field::Width, value); }
    bool setHeight(double value) { return setValue(Field::Height, value); }
    bool setCornerRadius(double value) { return setValue(Field::CornerRadius, value); }
    bool setSpacingX(double value) { return setValue(Field::SpacingX, value); }
    bool setSpacingY(double value) { return setValue(Field::SpacingY, value); }
    bool setNumberX(double value) { return setValue(Field::NumberX, value); }
    bool setNumberY(double value) { return setValue(Field::NumberY, value); }
    bool setValue(Field field, double value);
    // What the user typed into a field, read as the field reads it (a number
    // with a decimal point or comma, optionally followed by the unit); false when
    // it is no number or the setter refuses it.
    bool setText(Field field, std::string_view text);

    // ---- what the fields show
    std::string text(Field field) const;
    // The value in the unit (lengths) or the count: the stepper's value.
    double value(Field field) const;
    // One stepper click: one point in the unit for lengths, 1 for counts.
    double increment(Field field) const;
    static bool isCount(Field field) { return field == Field::NumberX || field == Field::NumberY; }

    // ---- the unit of the length fields
    const MeasurementUnit& unit() const { return _unit; }
    float convertToInch(float value) const;
    float convertFromInch(float inches) const;
    // The stepper increment of `points` points in the unit.
    float convertFromPoints(float points) const;
    // A length in the unit as its field shows it ("10.160 cm").
    std::string formatLength(double value) const;
    // A field's text as a length in the unit; nothing when it is no number.
    std::optional<double> parseLength(std::string_view text) const;

private:
    void updateFormatters();
    float inches(Field field) const;

    MeasurementUnit _unit;
    TLabel _tlabel;
    std::string _formatTitle;
    std::string _suffix;      // the unit's text after the number ("cm")
    int _fractionDigits = 3;  // digits after the decimal point
};
