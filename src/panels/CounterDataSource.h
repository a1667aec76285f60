#pragma once
// The counter preview of the numbering page: the first ten values of the
// counter fields, each exactly as the labels print it (the numbering record's
// own counter value, filled from the counter text, 64-bit).

#include "objects/Sequence.h"

#include <string>
#include <vector>

class CounterDataSource {
public:
    static constexpr int kRows = 10;

    // Rebuilds the rows from the fields; none while numbering is off.
    void makeSeqBarData(bool numbering, const Sequence& fields);

    const std::vector<std::string>& array() const { return _array; }
    void setArray(std::vector<std::string> rows) { _array = std::move(rows); }
    int numberOfRows() const { return static_cast<int>(_array.size()); }
    // The row's text; "" for a row at or past the end.
    std::string objectValue(int row) const;

private:
    std::vector<std::string> _array;
};
