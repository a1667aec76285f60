/*
 * Turns a label format, its skip flags and a record count into page counts, record intervals and
 * cell positions. Pagination works from the number of printed cells per sheet, while the geometry
 * lists the cells in filling order with the skipped ones still in place. A caller joins the two by
 * giving the page's next record to each cell that is not skipped. The functions over objects at
 * the end supply the record count that pagination starts from.
 */
#include "print/SheetLayout.h"

#include "labelstock/TLabel.h"
#include "objects/ColorRect.h"
#include "platform/Length.h"
#include "print/PageSetup.h"

#include <algorithm>
#include <limits>

namespace {

// Doubles as "no end": without a range and without file records, only the number of cells limits a
// page.
constexpr std::int64_t kMaxRecord = std::numeric_limits<std::int64_t>::max();

// Overflow becomes the largest value, which is right only for operands that are not negative, as
// recordsOfPage passes them.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? kMaxRecord : sum;
}

std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product;
    return __builtin_mul_overflow(a, b, &product) ? kMaxRecord : product;
}

// Rounds up by the remainder, since adding per - 1 first could overflow for a huge count. 25
// labels at 12 per sheet give 2 + 1 = 3. per must not be 0; the constructor returns before calling
// this in that case.
std::int64_t ceilDivide(std::int64_t count, std::int64_t per) { return count / per + (count % per != 0 ? 1 : 0); }

}  // namespace

std::int64_t sheetCellCount(const TLabel& label) {
    const std::int64_t across = label.getnum_label(), down = label.getnum_downlabel();
    if (across <= 0 || down <= 0) return 0;
    return across * down;
}

std::int64_t countPrintedLabels(const TLabel& label, const std::vector<std::uint8_t>* skipFlags) {
    const std::int64_t cells = sheetCellCount(label);
    if (!skipFlags) return cells;
    // Bytes beyond the last cell must not count as skipped. With 12 cells and 5 flag bytes, two of
    // them non-zero, 10 cells are printed.
    const std::int64_t present = std::min<std::int64_t>(cells, static_cast<std::int64_t>(skipFlags->size()));
    const std::int64_t skipped = std::count_if(skipFlags->begin(), skipFlags->begin() + present,
                                               [](std::uint8_t flag) { return flag != 0; });
    return cells - skipped;
}

SheetPagination::SheetPagination(std::int64_t printedPerSheet, std::int64_t recordCount,
                                 const std::optional<LabelRange>& range)
    : _perSheet(std::max<std::int64_t>(printedPerSheet, 0)) {
    const std::int64_t m = std::max<std::int64_t>(recordCount, 0);
    if (_perSheet == 0) return;  // one page, nothing drawn
    std::int64_t count;
    if (!range) {
        _from0 = 0;
        _end = m > 0 ? m : kMaxRecord;
        count = m;
    } else if (range->last <= 0 || range->last < range->first) {
        // A reversed range prints one whole sheet from the first record.
        _from0 = 0;
        _end = m > 0 ? std::min(_perSheet, m) : _perSheet;
        count = 0;
    } else {
        // Converts the inclusive range from 1 into a half-open one from 0. Range 5 to 30 with 20
        // records and 12 cells gives _from0 = 4, _end = 20, count = 16 and so 2 pages, starting at
        // records 4 and 16.
        _from0 = std::max<std::int64_t>(range->first, 1) - 1;
        _end = m > 0 ? std::min(range->last, m) : range->last;
        count = std::max<std::int64_t>(0, _end - _from0);
    }
    // The lower limit covers a count of 0, so a job without file records or with a range past them
    // still has one page. The upper limit keeps the cast to int from overflowing.
    _pages = static_cast<int>(std::clamp<std::int64_t>(ceilDivide(count, _perSheet), 1, kMaxPages));
}

PageRecords SheetPagination::recordsOfPage(int page) const {
    if (_perSheet == 0) return {};
    const std::int64_t p = std::max(page, 1);
    // Only the start moves from page to page; the end is the job's end, and the number of printed
    // cells is what stops a full page.
    const std::int64_t first = saturatingAdd(_from0, saturatingMultiply(p - 1, _perSheet));
    return {first, _end};
}

SheetGeometry::SheetGeometry(const TLabel& label, const std::vector<std::uint8_t>* skipFlags, bool downFirst,
                             PointF calibrationOffset)
    : _downFirst(downFirst) {
    const std::int64_t cells = sheetCellCount(label);
    if (cells > 0) {
        _across = label.getnum_label();
        _down = label.getnum_downlabel();
    }
    // Rounded to single precision step by step, so that a cell lies on the
    // same spot whatever output draws it.
    _left = static_cast<float>(Length::fromInches(label.getleft_margin()).pointsF() + calibrationOffset.x);
    _top = static_cast<float>(Length::fromInches(label.gettop_margin()).pointsF() + calibrationOffset.y);
    _pitchX = Length::fromInches(label.getwidth() + label.gethor_distance()).pointsF();
    _pitchY = Length::fromInches(label.getheight() + label.getvert_distance()).pointsF();

    // Zero means printed, so leaving here without a flag array prints every cell.
    _working.assign(static_cast<std::size_t>(cells), 0);
    if (!skipFlags) return;
    const auto flagAt = [&](std::int64_t index) -> std::uint8_t {
        return index < static_cast<std::int64_t>(skipFlags->size()) ? (*skipFlags)[static_cast<std::size_t>(index)] : 0;
    };
    for (std::int64_t row = 0; row < _down; ++row)
        for (std::int64_t column = 0; column < _across; ++column) {
            const std::int64_t reading = row * _across + column;
            // Flags arrive in reading order but are stored in filling order. With 3 across and 4
            // down, row 1, column 2 is reading index 5 and, down first, filling index 2 × 4 + 1 =
            // 9.
            const std::int64_t filling = downFirst ? column * _down + row : reading;
            _working[static_cast<std::size_t>(filling)] = flagAt(reading);
        }
}

// Inverts the constructor's filling index together with rowOf: down first with 4 down, index 9 is
// column 9 / 4 = 2, row 9 % 4 = 1. A format without cells leaves _across at 0, and the guard
// avoids the division by zero.
int SheetGeometry::columnOf(std::int64_t i) const {
    if (_across <= 0) return 0;
    return static_cast<int>(_downFirst ? i / _down : i % _across);
}

int SheetGeometry::rowOf(std::int64_t i) const {
    if (_across <= 0) return 0;
    return static_cast<int>(_downFirst ? i % _down : i / _across);
}

PointF SheetGeometry::cellOrigin(std::int64_t i) const {
    const float x = _pitchX * static_cast<float>(columnOf(i)) + _left;
    const float y = _pitchY * static_cast<float>(rowOf(i)) + _top;
    return {x, y};
}

RectF rectForPage(const PageSetup& setup, int page) {
    (void)page;  // every page is the whole paper
    return setup.paperRect();
}

std::int64_t recordCount(const std::vector<std::shared_ptr<ColorRect>>& objects) {
    std::int64_t m = 0;
    for (const std::shared_ptr<ColorRect>& object : objects) {
        if (!object) continue;
        // Printing is one of the moments a data file is looked at again (read
        // only when it changed); drawing the labels then reads nothing.
        if (object->isSeqActive() && object->getSequence().isFile()) object->getseq_datafile();
        // Asked after the file was looked at, so that a changed file is counted with its new
        // records.
        m = std::max(m, object->getPageCount());
    }
    return m;
}

std::int64_t counterCount(const std::vector<std::shared_ptr<ColorRect>>& objects, const TLabel& label) {
    for (const std::shared_ptr<ColorRect>& object : objects)
        if (object && object->isSeqActive() && !object->getSequence().isFile()) return sheetCellCount(label);
    return 0;
}

std::int64_t pageCount(const std::vector<std::shared_ptr<ColorRect>>& objects, const TLabel& label) {
    const std::int64_t m = recordCount(objects);
    // File records win over counters: 45 records on a 30-cell sheet give 45, even when another
    // object numbers with a counter.
    return m > 0 ? m : counterCount(objects, label);
}
