#pragma once
// The rules that turn one worksheet cell into the text a label shows: which
// format codes are dates, currencies and percentages, and how the number or date
// is then written, with the platform's formatter patterns (ICU's, which follow the
// same pattern language).

#include <optional>
#include <string>
#include <string_view>

class CellRules {
public:
    // NO for "General"; YES for a code holding a date or time part: "AM/PM",
    // "yyyy", "EEE", "MMMM"; "h:mm", "hh:mm" or "h a" in any case; or a day and a
    // month joined by "/", "." or "-" ("m/d", "dd.MM", "d-m", ...).
    static bool isDate(std::string_view format);
    // Every character a decimal digit (the empty text counts).
    static bool isNumber(std::string_view text);
    // The code itself when it holds "%".
    static std::optional<std::string> isPercent(std::string_view format);
    // The number pattern of a currency code (one holding "#,##" and "$"): the
    // currency symbol taken out of brackets and quotes and put before the number,
    // glued to it when it is one character or ends in "$", else with a space.
    static std::optional<std::string> isCurrency(std::string_view format);
    // A date code in the formatter's pattern letters: months as M after or before
    // "/" and "-", "AM/PM" as "a", quotes dropped, "mmmm"/"mmm" as months, "dddd"/
    // "ddd" as week days; without AM/PM, hours of a 24-hour clock ("H").
    static std::string datePattern(std::string_view format);

    // The number a value text holds in full, when it is one.
    static std::optional<double> numberValue(std::string_view text);
    // The date of a serial day number in the workbook's date system, in the date
    // pattern, in GMT and the given locale ("" is the user's locale). In the 1900
    // system day 1 is 1 January 1900 and day 61 is 1 March 1900; day 60, the 29
    // February 1900 the format counts but the calendar lacks, shows as 28 February.
    // The fraction of the day is the time. Nothing when the pattern is unusable.
    static std::optional<std::string> dateText(double serial, std::string_view pattern, bool date1904,
                                               const std::string& locale = {});
    // A number in a number pattern ("$#,##0.00", "0.00%"); nothing when the
    // pattern is unusable.
    static std::optional<std::string> numberText(double value, std::string_view pattern,
                                                 const std::string& locale = {});
};
