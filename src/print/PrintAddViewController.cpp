/*
 * Keeps the label range within the accepted numbers and copies it, with the fill direction, into
 * the options of a job.
 */
#include "print/PrintAddViewController.h"

#include <algorithm>

namespace {

std::int64_t fieldValue(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, PrintAddViewController::kMaxLabelNumber);
}

}  // namespace

void PrintAddViewController::setFirstLabel(std::int64_t value) {
    _first = fieldValue(value);
}

void PrintAddViewController::setLastLabel(std::int64_t value) {
    _last = fieldValue(value);
}

void PrintAddViewController::prepareForJob(std::int64_t pageCount) {
    _last = std::clamp<std::int64_t>(pageCount, 1, kMaxLabelNumber);
}

void PrintAddViewController::applyTo(SheetOptions& options) const {
    if (labelsNumbering()) options.range = LabelRange{_first, _last};
    else options.range.reset();
    applyDirectionTo(options);
}
