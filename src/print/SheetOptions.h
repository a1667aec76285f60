#pragma once
// How one sheet output lays its records out and what it adds to each label.
// Every output that draws whole sheets (print, the paginated PDF, TIFF and
// PostScript of one sheet) fills one of these; nothing is read from globals
// while a page draws.

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>

class Settings;

// Labels counted from 1, both ends included, as the user types them.
struct LabelRange {
    std::int64_t first = 1;
    std::int64_t last = 1;
    friend bool operator==(const LabelRange&, const LabelRange&) = default;
};

struct SheetOptions {
    // Unit of the rulers an outline print adds at the first cell.
    enum class RulerUnit : int { Inches = 0, Centimeters = 1 };

    // Without a range the whole sheet is filled page after page with the
    // records from 0; with one, the labels from `range->first` to
    // `range->last` fill the printed cells from the first page's first cell.
    std::optional<LabelRange> range;
    // Cells filled down each column before the next column.
    bool downFirst = false;
    // Shift of the whole sheet in points; positive x moves right, positive y down.
    PointF calibrationOffset{};
    // Each label's clip grows by this many points on every side.
    float bleed = 0;
    bool cropMarks = false;
    bool trimMarks = false;
    // A test print for measuring the printer: every printed cell's outline,
    // rulers at the first cell, no objects.
    bool outline = false;
    RulerUnit rulerUnit = RulerUnit::Inches;

    // The largest bleed the calibration panel offers (half an inch).
    static constexpr float kMaxBleed = 36;

    // The bleed kept within 0 to kMaxBleed points (a value that is not a
    // number counts as none).
    float clampedBleed() const;

    // Bleed and marks as the calibration panel stored them: "Printing Bleeds"
    // (points), "CropMarks", "TrimMarks". Every sheet output takes these.
    void readMarks(const Settings& defaults);
};
