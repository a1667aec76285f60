#pragma once
// Where the labels of a sheet lie on the paper and which merge records each
// printed page carries. Pure arithmetic over the label format, the per-cell
// skip flags and the record count; the renderer and the pagination of every
// sheet output ask here, so the page count and the drawing never disagree.
//
// Skip flags: one byte per cell, row by row (index = row × across + column);
// non-zero means the cell is not printed. A missing flag array, or bytes
// missing at its end, count as printed cells.

#include "platform/Geometry.h"
#include "print/SheetOptions.h"

#include <cstdint>
#include <memory>
#include <vector>

class ColorRect;
class PageSetup;
class TLabel;

// Cells of the sheet: across × down, 0 when either count is not positive.
std::int64_t sheetCellCount(const TLabel& label);

// N, the cells printed on every sheet: the cells whose flag is zero.
std::int64_t countPrintedLabels(const TLabel& label, const std::vector<std::uint8_t>* skipFlags);

// The records one page draws: first, first + 1, … while a record is below
// `end`; a printed cell is only filled when its record is below `end`.
struct PageRecords {
    std::int64_t first = 0;
    std::int64_t end = 0;
    friend bool operator==(const PageRecords&, const PageRecords&) = default;
};

// The pagination of one sheet output, from N (printed cells per sheet), M
// (records of the data-file merges, 0 without any) and the range.
//  - N = 0: one page on which nothing is drawn.
//  - Whole sheet: ⌈M / N⌉ pages (one without file records); page p holds the
//    records from (p − 1)·N, up to M when there are file records.
//  - Range first…last (from 1, inclusive): from0 = max(first, 1) − 1,
//    end = min(last, M) when M > 0 (else last), count = max(0, end − from0),
//    max(1, ⌈count / N⌉) pages; page p from from0 + (p − 1)·N to end. A range
//    wholly past the records gives one empty page.
//  - A reversed range (last < first, or last ≤ 0): one whole sheet from
//    record 0.
class SheetPagination {
public:
    // Page counts beyond this cannot be handed to a print job.
    static constexpr std::int64_t kMaxPages = 2147483647;

    SheetPagination(std::int64_t printedPerSheet, std::int64_t recordCount, const std::optional<LabelRange>& range);

    // At least 1, at most kMaxPages.
    int pageCount() const { return _pages; }
    // Records of page p (from 1; pages before 1 read as page 1).
    PageRecords recordsOfPage(int page) const;

private:
    std::int64_t _perSheet = 0;
    std::int64_t _from0 = 0;
    std::int64_t _end = 0;
    int _pages = 1;
};

// Positions of the cells on the paper for one output, in points from the
// paper's top-left corner (y down), in the order the cells are filled.
class SheetGeometry {
public:
    // Cell (0, 0) lies at (left margin × 72 + offset x, top margin × 72 +
    // offset y); each sum is rounded to single precision, as the pitches are.
    SheetGeometry(const TLabel& label, const std::vector<std::uint8_t>* skipFlags, bool downFirst,
                  PointF calibrationOffset);

    std::int64_t cellCount() const { return static_cast<std::int64_t>(_working.size()); }
    // Whether the i-th cell in filling order is skipped.
    bool isSkipped(std::int64_t i) const { return _working.at(static_cast<std::size_t>(i)) != 0; }
    // Column and row of the i-th cell in filling order: across first, i runs
    // along the rows; down first, along the columns.
    int columnOf(std::int64_t i) const;
    int rowOf(std::int64_t i) const;
    // Top-left corner of the i-th cell in filling order.
    PointF cellOrigin(std::int64_t i) const;

    float left() const { return _left; }
    float top() const { return _top; }
    // Label size plus gap, in points.
    float pitchX() const { return _pitchX; }
    float pitchY() const { return _pitchY; }

private:
    int _across = 0;
    int _down = 0;
    bool _downFirst = false;
    float _left = 0;
    float _top = 0;
    float _pitchX = 0;
    float _pitchY = 0;
    // The skip flags in filling order (transposed when filling down first).
    std::vector<std::uint8_t> _working;
};

// The rectangle every page prints: the paper as oriented, from its corner.
RectF rectForPage(const PageSetup& setup, int page);

// M: the largest record count of the objects' data-file merges (0 when no
// object takes its values from a file). Reads the data files.
std::int64_t recordCount(const std::vector<std::shared_ptr<ColorRect>>& objects);
// across × down as soon as one object numbers with a counter (an active
// sequence that is not a data file), else 0.
std::int64_t counterCount(const std::vector<std::shared_ptr<ColorRect>>& objects, const TLabel& label);
// The records a job holds: M, or counterCount when there are no file records.
// The Labels tab presets its last label to it, the record navigator counts with it.
std::int64_t pageCount(const std::vector<std::shared_ptr<ColorRect>>& objects, const TLabel& label);
