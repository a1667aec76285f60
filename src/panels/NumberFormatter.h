#pragma once
// A number field's formatter: turns a number into the text a field shows and
// a typed text back into a number, by a decimal pattern such as
// "#,##0.000 cm".
//
// Pattern: an optional literal prefix, the number part and an optional
// literal suffix. In the number part '#' is an optional digit and '0' a
// required one; a ',' in the integer part asks for grouping by the digits
// after it (three in "#,##0"); after the '.' the '0's are the fraction digits
// always shown and the '#'s those shown when they are not zero. Everything
// after the number part (blanks included) is the suffix and is shown as it
// stands: a '%' there is only a sign, the number is not multiplied by 100.
//
// The separators are always those of English, '.' for the decimal point and
// ',' for grouping, whatever the session's locale: the fields of both inspector
// panels read and show numbers the same way for every user, and a document's
// numbers never depend on where it was edited.
//
// Reading is forgiving about what a person types and strict about what the
// number may be: blanks around the text, the prefix and the suffix (in any
// letter case) may be left out, grouping commas may stand anywhere between
// integer digits; but a text that is not one number, or a number outside the
// bounds, is refused.

#include <optional>
#include <string>
#include <string_view>

class NumberFormatter {
public:
    // The plain pattern "#,##0.##".
    NumberFormatter();
    explicit NumberFormatter(std::string_view pattern);

    const std::string& pattern() const { return _pattern; }
    const std::string& prefix() const { return _prefix; }
    const std::string& suffix() const { return _suffix; }
    int minimumFractionDigits() const { return _minFraction; }
    int maximumFractionDigits() const { return _maxFraction; }

    // Bounds of the numbers a text may give, both inclusive; none: unbounded.
    const std::optional<double>& minimum() const { return _minimum; }
    const std::optional<double>& maximum() const { return _maximum; }
    void setMinimum(std::optional<double> minimum) { _minimum = minimum; }
    void setMaximum(std::optional<double> maximum) { _maximum = maximum; }

    // The text of a number, rounded to the fraction digits of the pattern
    // (half to even); the empty text for a number that is not finite. Bounds
    // do not apply: a field shows what an object holds.
    std::string format(double value) const;
    // The number of a typed text, or nothing when the text is refused: not one
    // number, or outside the bounds.
    std::optional<double> parse(std::string_view text) const;

private:
    std::string _pattern;
    std::string _prefix;
    std::string _suffix;
    int _minInteger = 1;
    int _grouping = 3;  // 0: no grouping
    int _minFraction = 0;
    int _maxFraction = 2;
    std::optional<double> _minimum;
    std::optional<double> _maximum;
};
