#pragma once
// Draws label sheets for every output that is not the screen: printing, the
// paginated PDF, TIFF and PostScript of one sheet. One renderer serves one job:
// it keeps a copy of the format and the skip flags and shares the objects, so
// every page of the job draws one state of the document.
//
// For one page it lays the printed cells out on the paper (SheetGeometry),
// and in each printed cell, clipped to the label's outline grown by the bleed,
// asks every object, back to front, to print itself with the merge record that
// falls on that label; crop and trim marks are added as the options say. The
// page's origin is the paper's top-left corner, in points, y down.
//
// The objects draw through their `printFrame` with the drawing value given,
// and their host (the canvas, or a DocumentHost) must answer the same while
// the page is drawn: the caller sets the output state first (zoom 1, text
// editing ended, isPrinting and, for print jobs, isPrint).

#include "labelstock/TLabel.h"
#include "platform/Geometry.h"
#include "print/SheetLayout.h"
#include "print/SheetOptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ColorRect;
class DrawingContext;
struct DrawingOptions;

// The document state a sheet is drawn from.
struct SheetContent {
    TLabel label;
    // One byte per cell, row by row; empty means every cell is printed.
    std::vector<std::uint8_t> skipFlags;
    // In stacking order: index 0 is drawn first.
    std::vector<std::shared_ptr<ColorRect>> objects;
};

class SheetRenderer {
public:
    explicit SheetRenderer(SheetContent content);
    // Every object drops the data-file records it loaded, so that the next
    // output reads the files again.
    ~SheetRenderer();
    SheetRenderer(const SheetRenderer&) = delete;
    SheetRenderer& operator=(const SheetRenderer&) = delete;

    const SheetContent& content() const { return _content; }
    // N: printed cells per sheet.
    std::int64_t printedLabelsPerSheet() const;
    // M: the largest record count of the objects' data-file merges, read once
    // per job (the first call reads the files).
    std::int64_t recordCount();
    // Pages of the job (at least 1): what a print job is told before it starts.
    int knowsPageRange(const SheetOptions& options);
    SheetPagination pagination(const SheetOptions& options);

    // Draws page `page` (from 1) into the context, whose user space is the
    // paper in points from its top-left corner.
    // `drawing` is handed to every object's printFrame.
    void drawPage(DrawingContext& ctx, int page, const SheetOptions& options, const DrawingOptions& drawing);

private:
    const std::vector<std::uint8_t>* flags() const;

    SheetContent _content;
    std::optional<std::int64_t> _recordCount;
};
