#pragma once
// The Labels tab of the print dialog: whether the whole sheet or a range of
// labels is printed, and whether labels are filled across the rows or down the
// columns. The canvas keeps one for the life of the window, so the choices of
// the last print also serve Save As PDF; the dialog's tab shows and edits it.
//
// Range row 0 prints the whole sheet, row 1 the labels from `firstLabel` to
// `lastLabel` (counted from 1, both included). Direction row 0 fills across
// first, row 1 down first. The two flags go into the print job's settings
// under "labelsNumbering" and "labelsDirection".

#include "print/SheetOptions.h"

#include <cstdint>

class PrintAddViewController {
public:
    static constexpr const char* kLabelsNumberingKey = "labelsNumbering";
    static constexpr const char* kLabelsDirectionKey = "labelsDirection";

    int rangeRow() const { return _rangeRow; }
    int directionRow() const { return _directionRow; }
    std::int64_t firstLabel() const { return _first; }
    std::int64_t lastLabel() const { return _last; }

    // True when a range of labels is chosen / when filling down first.
    bool labelsNumbering() const { return _rangeRow != 0; }
    bool labelsDirection() const { return _directionRow != 0; }

    // The range radio: row 0 or 1 (other values read as 1).
    void changeLabels(int row) { _rangeRow = row == 0 ? 0 : 1; }
    // The direction radio: row 0 or 1 (other values read as 1).
    void changeDirection(int row) { _directionRow = row == 0 ? 0 : 1; }
    // The values of the first and last fields (kept within 0 to kMaxLabelNumber).
    void setFirstLabel(std::int64_t value);
    void setLastLabel(std::int64_t value);
    // Typing into either range field selects the range row; the dialog calls
    // this for edits the user makes, not for values it sets itself.
    void rangeFieldEdited() { changeLabels(1); }
    // The two fields take input only while the range is chosen.
    bool rangeFieldsEnabled() const { return _rangeRow == 1; }

    // Before each print: the last field shows the records of the job
    // (the canvas's pageCount), at least 1.
    void prepareForJob(std::int64_t pageCount);

    // The range and the direction into the options of a print or PDF job.
    void applyTo(SheetOptions& options) const;
    // Only the direction (TIFF of one sheet prints the plain record window).
    void applyDirectionTo(SheetOptions& options) const { options.downFirst = labelsDirection(); }

    // The largest label number the fields accept.
    static constexpr std::int64_t kMaxLabelNumber = 2147483647;

private:
    int _rangeRow = 0;
    int _directionRow = 0;
    std::int64_t _first = 1;
    std::int64_t _last = 1;
};
