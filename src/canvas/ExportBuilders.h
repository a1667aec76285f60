#pragma once
// The renderings behind the export commands: the label as PDF, EPS or an image
// at a resolution, the selected objects as an RGB or CMYK image, one object as
// a PDF or EPS page; and the writing of each to a file in a chosen format.
// What needs only the document and a drawing value is made in
// document/LabelExport.h; the builders add the canvas's part: its output
// scope, its selection, and the label as EPS, drawn the way the screen draws.
//
// Every builder draws inside the canvas's output scope with isPrinting on and
// isPrint off: text editing ended first (a box under editing would lose its
// text), zoom 1 (shadows are in points), no handles or on-screen guide
// hairlines, and the label showing the record on screen. Objects get the
// canvas as their view. The builders change no object, no undo step and not
// the document's changed mark.
//
// Sizes: the label is W × H points (its format's inches × 72); an image at R
// dots per inch has ⌈W · R / 72⌉ × ⌈H · R / 72⌉ pixels (a CMYK image of the
// selection truncates instead) and records R as its resolution.
//
// White: images of the formats that keep transparency (kExportFormats of
// ImageFormats.h: GIF, PNG, TIFF and HEIC) get no background; every other
// format, and the calibration picture (no format), is painted white (CMYK
// white under "useCMYK") below the objects.

#include "document/LabelExport.h"
#include "objects/DrawingOptions.h"
#include "platform/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorRect;
class RectsView;

class ExportBuilders {
public:
    explicit ExportBuilders(RectsView& canvas) : _canvas(canvas) {}

    // Whether a format title gets a white background: no title does, nor does
    // a format that keeps transparency.
    static bool paintsWhite(std::optional<std::string_view> formatTitle);

    // --- the label
    // One PDF page of W × H points without document information: clipped to
    // the label's outline, every object back to front.
    bool createPDFLabelFile(const std::string& path, std::string* error = nullptr);
    // An EPS file whose bounding box is the label: the objects as the screen
    // draws them, without paper, veil or outline clip.
    bool createEPSLabelFile(const std::string& path, std::string* error = nullptr);
    // The label at `dpi`, clipped to its outline. Null (with the reason) when
    // the label has no area or the image would pass the size caps.
    ImagePtr createObjectImage(double dpi, std::optional<std::string_view> formatTitle, std::string* error = nullptr);

    // --- the selection (B = the selected objects' turned bounds)
    // The selected objects in stacking order, translated so that B's corner
    // is the image's. Null without a reason when B has no area; with one when
    // the image would pass the caps.
    ImagePtr createObjectNSImage(double dpi, std::string_view formatTitle, std::string* error = nullptr);
    // The same drawn with CMYK colours and separated into device CMYK.
    CmykBitmapPtr createObjectNSImageCMYK(double dpi, std::string_view formatTitle, std::string* error = nullptr);

    // --- one object
    // A PDF or EPS page of the object's turned bounds with the object drawn at
    // the page's corner (the object itself stays where it is).
    bool createObjectVectorFile(ColorRect& object, const std::string& path, bool eps, std::string* error = nullptr);

    // --- files in a format (tags of kExportFormats)
    // The label: PDF, EPS, or an image at `dpi` by the format's writer.
    ExportWrite writeLabel(const std::string& path, int formatTag, double dpi);
    // One selected object: PDF and EPS of the object; images of the selection
    // (RGB, or CMYK when `cmyk`; CMYK is written where the format holds it).
    // The caller sets the object's output mode (ExportModeScope).
    ExportWrite writeObject(ColorRect& object, const std::string& path, int formatTag, double dpi, bool cmyk);
    // The file writeObject writes, in memory.
    ExportFile objectFile(ColorRect& object, int formatTag, double dpi, bool cmyk);

    // The file writeObject writes, made in memory without a canvas: `objects`
    // drawn in stacking order with `view` as their canvas, which answers as an
    // output does (isPrinting on, zoom 1). The image is of `bounds` (the
    // selection's turned bounds); a PDF or EPS page is of the one object's
    // turned bounds. Touches nothing but the objects it draws, so copies of
    // objects can be made into files on several threads at once.
    static ExportFile makeObjectFile(const std::vector<ColorRect*>& objects, const DrawingOptions& options,
                                     const RectF& bounds, int formatTag, double dpi, bool cmyk);

private:
    RectsView& _canvas;
};
