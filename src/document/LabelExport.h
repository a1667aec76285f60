#pragma once
// Export files of a document, made without a canvas: the label as PDF or an
// image at a resolution, and objects as a PDF or EPS page or an RGB or CMYK
// image, in memory or written to a file in a chosen format. The canvas's
// export commands (ExportBuilders) use them inside its output scope.
//
// The objects draw with the drawing value given, which their host must
// answer too while they are drawn: an output (isPrinting on, the Print
// command off) at zoom 1. Nothing here changes an object, an undo step or the
// document's changed mark.
//
// Sizes: the label is W × H points (its format's inches × 72); an image at R
// dots per inch has ⌈W · R / 72⌉ × ⌈H · R / 72⌉ pixels (a CMYK image
// truncates instead) and records R as its resolution.
//
// White: images of the formats that keep transparency (kExportFormats of
// ImageFormats.h: GIF, PNG, TIFF and HEIC) get no background; every other
// format, and the calibration picture (no format), is painted white below the
// objects.

#include "document/LabelDocument.h"
#include "objects/DrawingOptions.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorRect;
class Colour;
class DrawingContext;

// The output mode an exported object draws in while it is exported (2 for
// the vector formats, PDF and EPS; 1 for the image formats); put back to 0 however the export ends.
class ExportModeScope {
public:
    ExportModeScope(ColorRect& object, int formatTag);
    ~ExportModeScope();
    ExportModeScope(const ExportModeScope&) = delete;
    ExportModeScope& operator=(const ExportModeScope&) = delete;

private:
    ColorRect& _object;
};

// What writing one export file came to.
struct ExportWrite {
    enum class Status {
        Written,
        // An empty selection or one without area: no file and no message.
        NothingToWrite,
        // The picture could not be made (beyond the image caps) or the image
        // writer failed: "No CGImage to convert".
        ImageFailed,
        // The PDF, EPS or HEIC file could not be written: "Could not save Document!".
        FileFailed,
    };
    Status status = Status::Written;
    std::string reason;
    bool ok() const { return status == Status::Written; }
};

// One export file made in memory, before it is written: its bytes, or why
// there are none. Making it touches no file, so files can be made ahead and
// written later in the order they are wanted.
struct ExportFile {
    ExportWrite made;  // Written when `bytes` hold the file
    std::vector<std::uint8_t> bytes;
    // How a failed write is reported: "Could not save Document!" for PDF, EPS
    // and the formats whose writer fails as the file's (HEIC), "No CGImage to
    // convert" for the other images.
    ExportWrite::Status writeFailure = ExportWrite::Status::ImageFailed;
    bool flush = true;  // image files are not flushed one by one (ImageWriter.h)

    // Replaces the file at path with the bytes; what was made when nothing was.
    ExportWrite write(const std::string& path) const;
};

// Whether a format title gets a white background: no title does, nor does a
// format that keeps transparency.
bool paintsWhite(std::optional<std::string_view> formatTitle);

// One PDF (or EPS) page of `page` points drawn by `draw`, kept in memory;
// nothing, with the reason, when the surface fails.
std::optional<std::string> vectorBytes(bool eps, SizeF page, const std::function<void(DrawingContext&)>& draw,
                                       std::string* error);
// The same page replacing the file at path in one step, so that a failed
// export leaves the old file as it was.
bool writeVectorFile(bool eps, SizeF page, const std::string& path, const std::function<void(DrawingContext&)>& draw,
                     std::string* error);

// The objects in stacking order in an image of `bounds`, on `white` when
// given. Null without a reason when the bounds have no area; with one when
// the image would pass the size caps.
ImagePtr drawObjectsImage(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                          double dpi, const Colour* white, std::string* error);
// The same drawn with CMYK colours and separated into device CMYK.
CmykBitmapPtr drawObjectsCMYK(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                              double dpi, bool paintWhite, std::string* error);

// --- the label
// One PDF page of W × H points without document information: clipped to the
// label's outline, every object back to front.
bool createPDFLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                        std::string* error = nullptr);
// One EPS page of W × H points: the objects as the screen draws them, without
// the paper and without the outline's clip (only the page's edge cuts them).
bool createEPSLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                        std::string* error = nullptr);
// The label at `dpi`, clipped to its outline; the white is CMYK white with
// `cmykWhite` ("useCMYK"). Null (with the reason) when the label has no area
// or the image would pass the size caps.
ImagePtr createLabelImage(const LabelDocument& document, const DrawingOptions& drawing, double dpi,
                          std::optional<std::string_view> formatTitle, bool cmykWhite, std::string* error = nullptr);
// The label as a PDF, an EPS or an image at `dpi` by the format's writer;
// every tag of kExportFormats.
ExportWrite writeLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                           int formatTag, double dpi, bool cmykWhite);

// --- objects
// The file an object export writes, made in memory: `objects` drawn in
// stacking order. The image is of `bounds` (the selection's turned bounds);
// a PDF or EPS page is of the one object's turned bounds. Touches nothing
// but the objects it draws, so copies of objects can be made into files on
// several threads at once.
ExportFile makeObjectFile(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                          int formatTag, double dpi, bool cmyk);
