/*
 * Turns the text of the stock files into checked TLabelType entries in two stages: splitAtCR or
 * splitLines cuts the data into pieces, then parseRecord or parseColumns makes one piece into an
 * entry or nothing. parseRecord scans its numbers one after another and gives up at the first that
 * fails; parseColumns picks columns by position and takes an unreadable number as 0. Both put
 * their numbers through isSound before any text is copied. The pieces are views into the caller's
 * data, which has to outlive them. Nothing is remembered between calls.
 */
#include "labelstock/LabelStockReader.h"

#include "platform/Length.h"

#include <charconv>
#include <cmath>

namespace {

// Compared directly, so the process locale has no influence and a byte above 127 is never white
// space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p;
}

// A number as "%lf" scans it (white space first, an optional sign), but
// independent of the process locale. Nothing when no number starts here.
template <typename T>
const char* scanNumber(const char* p, const char* end, T& out) {
    // Tabs count as white space, so a caller gets from one number column to the next without
    // cutting columns. An empty number column is passed over, not read as 0.
    p = skipSpace(p, end);
    if (p < end && *p == '+') ++p;  // from_chars takes a minus sign only
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        // The general format also accepts "inf" and "nan"; isSound turns those down later.
        result = std::from_chars(p, end, out, std::chars_format::general);
    } else {
        result = std::from_chars(p, end, out, 10);
    }
    // Covers both text that is no number and a number that does not fit T.
    if (result.ec != std::errc()) return nullptr;
    return result.ptr;
}

// Cuts the next tab-terminated text column; nothing when there is no tab or the
// column is empty.
std::optional<std::string_view> nextColumn(std::string_view& rest) {
    // On failure `rest` stays as it was, so parseRecord can make its three calls first and test
    // the results together.
    std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos || tab == 0) return std::nullopt;
    std::string_view column = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
    return column;
}

}  // namespace

bool LabelStockReader::isSound(const TLabelType& e) {
    // The limits per axis come first, so fitsCellLimit only sees counts from 1 to 1000.
    if (e.numberAcross < 1 || e.numberAcross > kMaxLabelsPerAxis) return false;
    if (e.numberDown < 1 || e.numberDown > kMaxLabelsPerAxis) return false;
    if (!TLabel::fitsCellLimit(e.numberAcross, e.numberDown)) return false;
    for (double length : {e.labelHeight, e.labelWidth, e.labelRadius, e.topMargin, e.leftMargin, e.horPitch,
                          e.verPitch}) {
        // The finite test is needed for NaN, which would pass both comparisons. Zero is accepted
        // here because radius, margins and pitches may be 0; height and width are held to more
        // below.
        if (!std::isfinite(length) || length < 0 || length > kMaxLength) return false;
    }
    return e.labelHeight > 0 && e.labelWidth > 0;
}

float LabelStockReader::leadingFloat(std::string_view text) {
    float value = 0;
    // Text after the number is ignored, so "12.5 in" gives 12.5. A value too large for single
    // precision gives 0, like text without a number.
    if (!scanNumber(text.data(), text.data() + text.size(), value)) return 0;
    return value;
}

std::optional<TLabelType> LabelStockReader::parseRecord(std::string_view record, bool metric) {
    std::string_view rest = record;
    auto code = nextColumn(rest);
    auto category = nextColumn(rest);
    auto description = nextColumn(rest);
    // The type runs to the tab that starts the numbers.
    std::size_t tab = rest.find('\t');
    if (!code || !category || !description || tab == std::string_view::npos || tab == 0) return std::nullopt;
    std::string_view type = rest.substr(0, tab);
    // Only the type is removed; the tab before the numbers stays and is skipped by scanNumber.
    rest.remove_prefix(tab);

    std::string_view desc = *description;
    // front() needs at least one character, which nextColumn guarantees. The size test keeps a
    // lone quote from wrapping size() - 2 around; it becomes an empty description.
    if (desc.front() == '"') desc = desc.size() >= 2 ? desc.substr(1, desc.size() - 2) : std::string_view();

    std::string productCode(*code);
    std::string_view productCategory = *category;
    // For example code "1234", category "Herma" and description "Address" become code "1234 Herma"
    // and category "Address"; the description stays "Address" too.
    if (*category == "Herma" || *category == "Sigel") {
        productCode += ' ';
        productCode += *category;
        productCategory = desc;
    }
    // A code cut to fit its field would name another product: such a record is
    // left out rather than shortened.
    if (productCode.size() >= TLabelType::kCodeSize) return std::nullopt;

    TLabelType entry;
    const char* p = rest.data();
    const char* end = rest.data() + rest.size();
    // A count too large for int makes the scan fail, which drops the record instead of wrapping
    // the value.
    int across = 0, down = 0;
    // The loops follow the column order of the record, since each scan starts where the last one
    // ended. Reordering the fields would put values into the wrong ones.
    for (double* length : {&entry.labelHeight, &entry.labelWidth, &entry.labelRadius}) {
        if (!(p = scanNumber(p, end, *length))) return std::nullopt;
    }
    if (!(p = scanNumber(p, end, across)) || !(p = scanNumber(p, end, down))) return std::nullopt;
    for (double* length : {&entry.topMargin, &entry.leftMargin, &entry.horPitch, &entry.verPitch}) {
        if (!(p = scanNumber(p, end, *length))) return std::nullopt;
    }
    entry.numberAcross = across;
    entry.numberDown = down;
    // Done before isSound, whose length limit is in inches: 50.8 mm becomes 2. The two counts are
    // not lengths and stay as read.
    if (metric) {
        for (double* length : {&entry.labelHeight, &entry.labelWidth, &entry.labelRadius, &entry.topMargin,
                               &entry.leftMargin, &entry.horPitch, &entry.verPitch}) {
            *length /= Length::kMillimetresPerInch;
        }
    }
    if (!isSound(entry)) return std::nullopt;
    TLabelType::copyText(entry.productCode, productCode);
    TLabelType::copyText(entry.productCategory, productCategory);
    TLabelType::copyText(entry.productDescription, desc);
    TLabelType::copyText(entry.productType, type);
    return entry;
}

std::optional<TLabelType> LabelStockReader::parseColumns(std::string_view line) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        // Empty columns are kept, unlike in nextColumn, so column numbers stay fixed: "a", two
        // tabs and "b" give three columns.
        columns.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Columns past the thirteenth are ignored.
    if (columns.size() < 13 || columns[0].size() >= TLabelType::kCodeSize) return std::nullopt;

    TLabelType entry;
    // Columns are numbered from 1 as in the file description, so column 5 is columns[4].
    auto length = [&](int column) { return static_cast<double>(leadingFloat(columns[column - 1])); };
    auto count = [&](int column) -> int64_t {
        // "2.9" counts as 2. Anything not finite or from 1e9 up becomes -1, which is below the
        // minimum of 1.
        double value = std::trunc(static_cast<double>(leadingFloat(columns[column - 1])));
        // Out-of-range counts are caught by isSound; keep them out of range, not wrapped.
        return std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int64_t>(value) : -1;
    };
    entry.labelHeight = length(5);
    entry.labelWidth = length(6);
    entry.labelRadius = length(7);
    entry.numberAcross = count(8);
    entry.numberDown = count(9);
    entry.topMargin = length(10);
    entry.leftMargin = length(11);
    entry.horPitch = length(12);
    entry.verPitch = length(13);
    // An unreadable radius, margin or pitch has become 0 and passes; an unreadable height, width
    // or count rejects the line.
    if (!isSound(entry)) return std::nullopt;
    TLabelType::copyText(entry.productCode, columns[0]);
    TLabelType::copyText(entry.productCategory, columns[1]);
    TLabelType::copyText(entry.productDescription, columns[2]);
    TLabelType::copyText(entry.productType, columns[3]);
    return entry;
}

std::vector<std::string_view> LabelStockReader::splitAtCR(std::string_view data) {
    std::vector<std::string_view> records;
    std::size_t start = 0;
    // Data that ends in a CR yields no empty last record. Two CRs in a row do yield an empty one,
    // which parseRecord rejects.
    while (start < data.size()) {
        std::size_t cr = data.find('\r', start);
        if (cr == std::string_view::npos) cr = data.size();
        records.push_back(data.substr(start, cr - start));
        start = cr + 1;
    }
    return records;
}

std::vector<std::string_view> LabelStockReader::splitLines(std::string_view data) {
    // Decided once for the whole text. With CR LF endings the cut is at LF and the CR stays at the
    // end of the line, behind the last number, where parseRecord does not look.
    char separator = data.find('\n') == std::string_view::npos ? '\r' : '\n';
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // With <= a final separator adds an empty last line, and empty data gives one empty line;
    // parseRecord returns nothing for either.
    while (start <= data.size()) {
        std::size_t at = data.find(separator, start);
        if (at == std::string_view::npos) at = data.size();
        lines.push_back(data.substr(start, at - start));
        start = at + 1;
    }
    return lines;
}
