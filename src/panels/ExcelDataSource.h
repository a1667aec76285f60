#pragma once
// The data preview of the numbering page: the records of the text data file,
// or the values of the workbook column, one text per row.

#include <string>
#include <vector>

class ExcelDataSource {
public:
    void removeAllObjects() { _array.clear(); }
    void addObject(std::string text) { _array.push_back(std::move(text)); }
    const std::vector<std::string>& array() const { return _array; }
    // Empties the list, then takes a copy of every element, in order.
    void setArray(const std::vector<std::string>& rows) { _array = rows; }
    int numberOfRows() const { return static_cast<int>(_array.size()); }
    // The row's text; "" for a row at or past the end.
    std::string objectValue(int row) const {
        return row >= 0 && row < numberOfRows() ? _array[static_cast<std::size_t>(row)] : std::string();
    }

private:
    std::vector<std::string> _array;
};
