#pragma once
// The workbook merge source of one drawing object: the workbook's path, the
// sheet and column names, the modification date of the workbook when the
// column was last read, and the column's values, one text per record in row
// order. The workbook reader of the merge refresh fills the values with
// setArray; this record only keeps what it is given.

#include "platform/PropertyList.h"

#include <string>
#include <string_view>
#include <vector>

class ExcelData {
public:
    // The platform's distant past (1 January of the year 1), in seconds since 2001.
    static constexpr double distantPast = -63114076800.0;

    ExcelData() = default;

    const std::string& path() const { return _path; }
    void setPath(std::string_view path) { _path = path; }
    const std::string& sheet() const { return _sheet; }
    void setSheet(std::string_view sheet) { _sheet = sheet; }
    const std::string& column() const { return _column; }
    void setColumn(std::string_view column) { _column = column; }
    const PlistDate& modified() const { return _modified; }
    void setModified(const PlistDate& date) { _modified = date; }
    const std::vector<std::string>& array() const { return _array; }
    void setArray(std::vector<std::string> values) { _array = std::move(values); }

    // Empties the values and the three names; the date stays.
    void clear() {
        _array.clear();
        _path.clear();
        _sheet.clear();
        _column.clear();
    }

    friend bool operator==(const ExcelData&, const ExcelData&) = default;

private:
    std::string _path;
    std::string _sheet;
    std::string _column;
    PlistDate _modified{distantPast};
    std::vector<std::string> _array;
};
