#include "panels/CounterDataSource.h"

void CounterDataSource::makeSeqBarData(bool numbering, const Sequence& fields) {
    _array.clear();
    if (!numbering) return;
    for (int i = 0; i < kRows; ++i) {
        // An empty counter has no values: the labels show none either.
        std::optional<std::string> value = fields.counterValue(i);
        if (!value) break;
        _array.push_back(std::move(*value));
    }
}

std::string CounterDataSource::objectValue(int row) const {
    return row >= 0 && row < numberOfRows() ? _array[static_cast<std::size_t>(row)] : std::string();
}
