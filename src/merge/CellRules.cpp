/*
 * Sorts worksheet format codes into dates, percentages and currencies by substring tests, and
 * writes cell values through ICU formatters. A cell's text becomes a double in numberValue;
 * dateText or numberText then formats it with a pattern in ICU's letters, which datePattern and
 * isCurrency derive from the workbook's code. Failure travels as an empty optional: text that is
 * no number, a serial out of range, a pattern ICU refuses. The state shared between calls is the
 * two static formatter caches behind dateText and numberText.
 */
#include "merge/CellRules.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

#include <unicode/decimfmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// An empty `from` would match at every position and never end, hence the early return. The scan
// resumes behind the inserted text, so a replacement that contains `from` is not replaced again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string removeAll(std::string text, char c) {
    std::erase(text, c);
    return text;
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

icu::Locale localeFor(const std::string& name) {
    return name.empty() ? icu::Locale::getDefault() : icu::Locale(name.c_str());
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Days from the start of each date system to 1 January 1970.
constexpr double kDays1899To1970 = 25569;  // from 30 December 1899
// 1462 less than the 1899 count: the same serial falls 1462 days later in a 1904 workbook.
constexpr double kDays1904To1970 = 24107;  // from 1 January 1904

// Formatters are costly to make and a column uses one or two patterns: they are
// kept per pattern and locale. The patterns come from workbooks, so the cache is
// bounded and starts afresh when full. A pattern the formatter refuses is kept as
// refused. Main thread only, like all merge reading.
template <typename Formatter>
class FormatterCache {
public:
    // Calls `make` only on a miss. The cache owns the formatter, and a null result is stored too,
    // so a bad pattern costs one attempt. Use the returned pointer at once: a later miss on a full
    // cache destroys the entries it points into.
    template <typename Make>
    Formatter* get(std::string_view pattern, const std::string& locale, Make make) {
        // The separator keeps locale and pattern apart, so two different pairs cannot run together
        // into one key.
        std::string key = locale + '\x1f' + std::string(pattern);
        auto found = cache.find(key);
        if (found != cache.end()) return found->second.get();
        if (cache.size() >= 64) cache.clear();
        return cache.emplace(key, make()).first->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<Formatter>> cache;
};

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::SimpleDateFormat* dateFormatter(std::string_view pattern, const std::string& locale) {
    static FormatterCache<icu::SimpleDateFormat> cache;
    return cache.get(pattern, locale, [&]() -> std::unique_ptr<icu::SimpleDateFormat> {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), localeFor(locale), status);
        if (U_FAILURE(status)) return nullptr;
        // Serials carry no time zone and dateText counts them as if in GMT; a local zone here
        // would shift hours and sometimes the day. The formatter takes ownership of the zone.
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
        return formatter;
    });
}

icu::DecimalFormat* numberFormatter(std::string_view pattern, const std::string& locale) {
    static FormatterCache<icu::DecimalFormat> cache;
    return cache.get(pattern, locale, [&]() -> std::unique_ptr<icu::DecimalFormat> {
        UErrorCode status = U_ZERO_ERROR;
        auto symbols = std::make_unique<icu::DecimalFormatSymbols>(localeFor(locale), status);
        if (U_FAILURE(status)) return nullptr;
        // DecimalFormat adopts the symbols, hence release().
        auto formatter = std::make_unique<icu::DecimalFormat>(unicode(pattern), symbols.release(), status);
        if (U_FAILURE(status)) return nullptr;
        return formatter;
    });
}

}  // namespace

bool CellRules::isDate(std::string_view f) {
    if (f == "General") return false;
    for (std::string_view part : {"AM/PM", "yyyy", "EEE", "MMMM"}) {
        if (contains(f, part)) return true;
    }
    std::string lowered = lower(f);
    for (std::string_view part : {"h:mm", "hh:mm", "h a"}) {
        if (contains(lowered, part)) return true;
    }
    // The short entries also match inside longer codes: "d-mmm-yy" is caught by "d-m". Case counts
    // here, unlike in the hour test above.
    static constexpr std::string_view kDayMonth[] = {
        "M/d", "d/M", "m/d", "d/m", "M.d", "d.M", "m.d", "d.m", "M-d", "d-M", "m-d", "d-m",
        "MM/dd", "dd/MM", "mm/dd", "dd/mm", "MM.dd", "dd.MM", "mm.dd", "dd.mm", "MM-dd", "dd-MM", "mm-dd", "dd-mm",
    };
    for (std::string_view part : kDayMonth) {
        if (contains(f, part)) return true;
    }
    return false;
}

// Signs and decimal points fail, so "-5" and "1.5" are refused here though numberValue reads both.
bool CellRules::isNumber(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::string> CellRules::isPercent(std::string_view format) {
    // The code can stay as it is because ICU multiplies by 100 for "%": 0.256 in "0.0%" gives
    // "25.6%".
    if (contains(format, "%")) return std::string(format);
    return std::nullopt;
}

std::optional<std::string> CellRules::isCurrency(std::string_view f) {
    if (!contains(f, "#,##") || !contains(f, "$")) return std::nullopt;
    std::string g = removeAll(std::string(f), '"');
    std::size_t p = g.find("#,##");
    // The number comes first, so the symbol stays behind it: "#,##0.00[$kr]" becomes "#,##0.00
    // kr". Past this line the prefix has at least one character, which front() below relies on.
    if (p == 0) return removeAll(removeAll(replaceAll(g, "$", " "), '['), ']');
    std::string prefix = g.substr(0, p);
    std::string rest = g.substr(p);
    std::string sym;
    bool glued = false;
    if (contains(prefix, "-")) {
        // "[$€-407]": the symbol runs from after "[$" to the locale code.
        std::string s = removeAll(prefix, '[');
        if (!s.empty() && s.front() == '$') s.erase(0, 1);
        sym = s.substr(0, s.find('-'));
        // "[$€-407] #,##0" gives "€" and ends as "€#,##0"; "[$CHF-807] #,##0" gives "CHF #,##0";
        // "[$US$-409]#,##0" ends in "$" and is glued as "US$#,##0".
        glued = utf8CharacterCount(sym) >= 2 && sym.back() == '$';
    } else {
        std::string s;
        if (prefix.front() == '$') {
            std::size_t first = prefix.find_first_not_of(" \t");
            std::size_t last = prefix.find_last_not_of(" \t");
            s = first == std::string::npos ? "" : prefix.substr(first, last - first + 1);
        } else {
            s = removeAll(prefix, '$');
        }
        sym = removeAll(removeAll(s, '['), ']');
    }
    if (glued || utf8CharacterCount(sym) == 1) return sym + rest;
    return sym + " " + rest;
}

std::string CellRules::datePattern(std::string_view format) {
    static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
        {"mm/", "MM/"}, {"m/", "M/"}, {"/mm", "/MM"}, {"/m", "/M"}, {"mm-", "MM-"},  {"m-", "M-"},   {"-mm", "-MM"},
        {"-m", "-M"},   {"AM/PM", "a"}, {"\"", ""}, {"mmmm", "MMMM"}, {"mmm", "MMM"}, {"dddd", "EEEE"}, {"ddd", "E"},
    };
    std::string pattern(format);
    // Order matters: longer runs go before shorter ones, or "mmmm" would turn into "MMMm". Minutes
    // next to a colon stay lower case: "m/d/yy h:mm" becomes "M/d/yy h:mm" here.
    for (const auto& [from, to] : kSteps) pattern = replaceAll(pattern, from, to);
    // Without AM/PM the workbook's "h" is the hour of a 24-hour clock, which the
    // formatter writes "H" (its "h" would show 18:00 as 6:00).
    if (!contains(format, "AM/PM")) std::replace(pattern.begin(), pattern.end(), 'h', 'H');
    return pattern;
}

std::optional<double> CellRules::numberValue(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    // from_chars accepts no leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    // from_chars ignores the locale: "1e3" is 1000, while "1,5" stops at the comma and is refused
    // below as trailing text. It also reads "inf" and "nan", which the isfinite test turns away.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    if (std::string_view(end, text.data() + text.size()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> CellRules::dateText(double serial, std::string_view pattern, bool date1904,
                                               const std::string& locale) {
    // Dates beyond the year 9999 are no workbook's dates.
    if (!std::isfinite(serial) || serial < -700000 || serial > 3000000) return std::nullopt;
    double days;
    // In the 1900 system, serial 1 becomes 2 and lands on 1 January 1900, counted from 30 December
    // 1899. Serial 59 becomes 60 and so shares 28 February with serial 60; 61 needs no shift and
    // is 1 March.
    if (date1904) {
        days = serial - kDays1904To1970;
    } else {
        // Serials before 61 count the day the calendar lacks: move them one day on.
        days = (serial > 0 && serial < 60 ? serial + 1 : serial) - kDays1899To1970;
    }
    double seconds = std::round(days * 86400.0);  // whole seconds: 0.999999 of a day is midnight
    icu::SimpleDateFormat* formatter = dateFormatter(pattern, locale);
    if (!formatter) return std::nullopt;
    icu::UnicodeString text;
    // ICU takes milliseconds since 1970: serial 45000.75 is 19431.75 days, or 1678903200 seconds,
    // which is 15 March 2023, 18:00.
    formatter->format(seconds * 1000.0, text);
    return toUtf8(text);
}

std::optional<std::string> CellRules::numberText(double value, std::string_view pattern, const std::string& locale) {
    // The formatter belongs to the cache and is null for a refused pattern.
    icu::DecimalFormat* formatter = numberFormatter(pattern, locale);
    if (!formatter) return std::nullopt;
    icu::UnicodeString text;
    formatter->format(value, text);
    return toUtf8(text);
}
