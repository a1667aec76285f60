/*
 * Holds one label format while it is edited, converting between the inches it stores and the unit
 * the fields show. Typed text goes through setText, which parses it and passes the number to
 * setValue, where the range checks for every field sit; text reads the stored value back in the
 * unit. The name is kept beside the format and joins it when label hands out the result. setup or
 * setLabel comes before any text is shown, because they load the unit's suffix and digits.
 */
#include "labelstock/EditCustomLabel.h"

#include <charconv>
#include <cmath>

#include "labelstock/LabelStockReader.h"
#include "labelstock/TLabelType.h"
#include "localisation/Language.h"
#include "platform/Length.h"

namespace {

// The suffix serves twice: as the key of the localized text and, as it stands, as the English unit
// that parseLength accepts.
struct UnitFormat {
    UnitKind kind;
    const char* suffix;  // Language key of the text after the number
    int fractionDigits;
};

// unit, text after the number, digits after the decimal point
constexpr UnitFormat kUnitFormats[] = {
    {UnitKind::Inches, "in", 3},
    {UnitKind::Centimeters, "cm", 3},
    {UnitKind::Points, "pt", 2},
    {UnitKind::Picas, "pc", 2},
};

// A kind without a row gets the first one, inches, so the reference is valid for any input.
const UnitFormat& unitFormat(UnitKind kind) {
    for (const UnitFormat& format : kUnitFormats) {
        if (format.kind == kind) return format;
    }
    return kUnitFormats[0];
}

// The result is a view into the caller's text and lives no longer than it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// An empty end is no match, so with no localized suffix parseLength still tries the English one.
bool endsWith(std::string_view text, std::string_view end) {
    return !end.empty() && text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A whole text as a number, read without the process locale. The decimal mark
// is a point; a comma is taken for one too, as the print panel's fields do, so
// that "5,08" typed in a German session is 5.08 and not refused.
std::optional<double> wholeNumber(std::string_view view) {
    std::string text(trimmed(view));
    // Only the first comma is turned, and only when there is no point: "1,234.5" keeps its comma
    // and "1,2,3" becomes "1.2,3", and both are refused below.
    if (text.find('.') == std::string::npos) {
        if (auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    }
    std::string_view number = text;
    // from_chars does not accept a leading plus sign.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    if (number.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must use up the whole text, so "3x" is refused and not read as 3.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace

void EditCustomLabel::setup(const MeasurementUnit& unit) { setLabel(TLabel(), unit); }

void EditCustomLabel::setLabel(const TLabel& label, const MeasurementUnit& unit) {
    _tlabel = label.copy();
    _formatTitle = _tlabel.getName();
    _unit = unit;
    // Reads _unit, so it runs after the unit is set.
    updateFormatters();
}

void EditCustomLabel::updateFormatters() {
    const UnitFormat& format = unitFormat(_unit.kind());
    _suffix = localizedText(format.suffix);
    _fractionDigits = format.fractionDigits;
}

TLabel EditCustomLabel::label() const {
    TLabel label = _tlabel.copy();
    float radius = label.getround_param();
    // The outline is settled here and not in setValue, because width, height and radius can change
    // in any order. It is set on the copy, so label can be called again after more edits.
    if (radius != 0) label.setshape(labelShapeFor(label.getwidth(), label.getheight(), radius));
    label.setname(_formatTitle);
    return label;
}

float EditCustomLabel::convertToInch(float value) const { return _unit.convertUnits2inchesF(value); }

float EditCustomLabel::convertFromInch(float inches) const { return _unit.convertUnitsF(inches); }

// Centimetres from the inches in double precision (the inspector panels
// round the inches first).
float EditCustomLabel::convertFromPoints(float points) const {
    return static_cast<float>(Length::fromPoints(points).inUnit(_unit.kind()));
}

float EditCustomLabel::inches(Field field) const {
    switch (field) {
        case Field::OffsetX: return _tlabel.getleft_margin();
        case Field::OffsetY: return _tlabel.gettop_margin();
        case Field::Width: return _tlabel.getwidth();
        case Field::Height: return _tlabel.getheight();
        case Field::CornerRadius: return _tlabel.getround_param();
        case Field::SpacingX: return _tlabel.gethor_distance();
        case Field::SpacingY: return _tlabel.getvert_distance();
        // Counts are no lengths; value answers them before it would come here.
        case Field::NumberX:
        case Field::NumberY: break;
    }
    return 0;
}

double EditCustomLabel::value(Field field) const {
    if (field == Field::NumberX) return _tlabel.getnum_label();
    if (field == Field::NumberY) return _tlabel.getnum_downlabel();
    return convertFromInch(inches(field));
}

double EditCustomLabel::increment(Field field) const { return isCount(field) ? 1.0 : convertFromPoints(1.0f); }

std::string EditCustomLabel::text(Field field) const {
    if (isCount(field)) return std::to_string(static_cast<int>(value(field)));
    return formatLength(value(field));
}

std::string EditCustomLabel::formatLength(double value) const {
    char buffer[64];
    if (value == 0) value = 0;  // never "-0.000"
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, _fractionDigits);
    // Fixed notation of a huge double, such as 1e100 with its 101 digits, does not fit the buffer;
    // it is shown as 0.
    std::string number = error == std::errc() ? std::string(buffer, end) : std::string("0");
    return number + " " + _suffix;
}

std::optional<double> EditCustomLabel::parseLength(std::string_view text) const {
    text = trimmed(text);
    // The unit may follow the number, in the interface language or in English.
    const std::string_view english = unitFormat(_unit.kind()).suffix;
    // "2.5 cm" leaves "2.5 " here, and wholeNumber trims the space. A unit alone leaves nothing
    // and is refused.
    if (endsWith(text, _suffix)) text.remove_suffix(_suffix.size());
    else if (endsWith(text, english)) text.remove_suffix(english.size());
    return wholeNumber(text);
}

bool EditCustomLabel::setText(Field field, std::string_view text) {
    // A count takes no unit, so a suffix after it makes the text no number.
    auto number = isCount(field) ? wholeNumber(text) : parseLength(text);
    return number && setValue(field, *number);
}

bool EditCustomLabel::setValue(Field field, double value) {
    // from_chars reads "inf" and "nan" as numbers, so typed text can bring them this far.
    if (!std::isfinite(value)) return false;
    if (isCount(field)) {
        // Cut before the range test: 1000.9 stores 1000, while 0.9 becomes 0 and is refused.
        double count = std::trunc(value);
        if (count < 1 || count > LabelStockReader::kMaxLabelsPerAxis) return false;
        const auto n = static_cast<std::int64_t>(count);
        const bool across = field == Field::NumberX;
        // The new count is tested together with the other axis as it stands. A pair that fits may
        // still be refused halfway if the first count entered does not fit with the old second
        // one.
        if (!TLabel::fitsCellLimit(across ? n : _tlabel.getnum_label(), across ? _tlabel.getnum_downlabel() : n))
            return false;
        if (field == Field::NumberX) _tlabel.setnum_label(static_cast<int16_t>(count));
        else _tlabel.setnum_downlabel(static_cast<int16_t>(count));
        return true;
    }
    // The limits below are tested in inches whatever the unit. Finiteness is tested again because
    // a finite double such as 1e300 is beyond the range of a float.
    float length = convertToInch(static_cast<float>(value));
    if (!std::isfinite(length) || length < 0 || length >= LabelStockReader::kMaxLength) return false;
    // A label of no size is no format; margins, gaps and the radius may be 0.
    if ((field == Field::Width || field == Field::Height) && !(length > 0)) return false;
    // The length is passed on without rounding to the digits shown: 1.23456 in is displayed as
    // 1.235.
    switch (field) {
        case Field::OffsetX: _tlabel.setleft_margin(length); break;
        case Field::OffsetY: _tlabel.settop_margin(length); break;
        case Field::Width: _tlabel.setwidth(length); break;
        case Field::Height: _tlabel.setheight(length); break;
        case Field::CornerRadius: _tlabel.setround_param(length); break;
        case Field::SpacingX: _tlabel.sethor_distance(length); break;
        case Field::SpacingY: _tlabel.setvert_distance(length); break;
        case Field::NumberX:
        case Field::NumberY: break;
    }
    return true;
}
