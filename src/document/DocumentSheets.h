#pragma once
// A document's sheets as files and pictures: the paginated PDF of Save As and
// the command line, and one page drawn into a context. Each output takes one
// SheetRenderer: one state of the document, the data files read once.
//
// The objects draw with `drawing`, the value of an output (printing and the
// Print command on, zoom 1); their host must answer the same while the pages
// are drawn (the canvas's output scope, or DocumentHost::setDrawingOptions).

#include "document/LabelDocument.h"
#include "platform/PropertyList.h"
#include "print/SheetOptions.h"

#include <optional>
#include <string>

class DrawingContext;

// Pages of a sheet output with these options (at least 1). Reads the
// objects' data files.
int knowsPageRange(const LabelDocument& document, const SheetOptions& options);

// Draws page `page` (from 1) into a context whose user space is the paper in
// points from its top-left corner. Nothing without a format. False when a
// drawing object failed (the page may be incomplete).
bool drawSheetPage(const LabelDocument& document, DrawingContext& ctx, int page, const SheetOptions& options,
                   const DrawingOptions& drawing);

// The PDF of every page with these options on the document's paper, with the
// document's title, the program as creator and the user as author; the pages
// written. Nothing, with the reason, for a paper without area, a file that
// could not be made or written, or a page an object failed to draw.
std::optional<int> writeSheetsPDF(const LabelDocument& document, const std::string& path, const SheetOptions& options,
                                  const DrawingOptions& drawing, std::string* error = nullptr);

// Page 1 as a TIFF picture of the paper at 72 dpi; nothing for a paper
// without area or a page that could not be drawn.
std::optional<PlistData> sheetTIFF(const LabelDocument& document, const SheetOptions& options,
                                   const DrawingOptions& drawing);
// Page 1 as a PostScript file of the paper, titled with the document's name;
// nothing for a paper without area or a page that could not be drawn.
std::optional<PlistData> sheetPostScript(const LabelDocument& document, const SheetOptions& options,
                                         const DrawingOptions& drawing);
