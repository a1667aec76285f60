/*
 * Puts the canvas into its output state, collects what is to be drawn and passes both to the
 * drawing and file functions behind the builders. An OutputScope is a local of each method that
 * draws through the canvas, so it stays open until the call in the return statement has finished.
 * Label methods pass the document; selection methods pass the ordered selected objects with their
 * common bounds. writeLabel sends EPS through createEPSLabelFile, and writeObject writes what
 * objectFile has built in memory.
 */
#include "canvas/ExportBuilders.h"

#include "canvas/RectsView.h"
#include "objects/ColorRect.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/ImageFormats.h"
#include "platform/Settings.h"

namespace {

// The order of the objects is kept, and with it the stacking. The raw pointers own nothing: they
// are good only while something else holds the objects, so use them within one call.
std::vector<ColorRect*> pointers(const std::vector<GraphicPtr>& objects) {
    std::vector<ColorRect*> result;
    for (const GraphicPtr& object : objects) result.push_back(object.get());
    return result;
}

}  // namespace

// --- builders ------------------------------------------------------------------------------

bool ExportBuilders::paintsWhite(std::optional<std::string_view> formatTitle) { return ::paintsWhite(formatTitle); }

bool ExportBuilders::createPDFLabelFile(const std::string& path, std::string* error) {
    RectsView::OutputScope scope(_canvas, false, true);
    // The leading :: reaches the free function. Without it the name would find this member, which
    // takes no document or options.
    return ::createPDFLabelFile(_canvas.document(), _canvas.drawingOptions(), path, error);
}

bool ExportBuilders::createEPSLabelFile(const std::string& path, std::string* error) {
    // The canvas says it is exporting the label as EPS while the file is made.
    RectsView::OutputScope scope(_canvas, false, true);
    // A guard rather than two plain calls, so that the flag falls back on every way out, an
    // exception included. It restores the value it found, not false, and being declared after the
    // scope it is undone while the scope is still open.
    struct LabelEPS {
        RectsView& canvas;
        bool kept;
        explicit LabelEPS(RectsView& c) : canvas(c), kept(c.isExportingLabelEPS()) { canvas.setExportingLabelEPS(true); }
        ~LabelEPS() { canvas.setExportingLabelEPS(kept); }
    } flag(_canvas);
    return ::createEPSLabelFile(_canvas.document(), _canvas.drawingOptions(), path, error);
}

ImagePtr ExportBuilders::createObjectImage(double dpi, std::optional<std::string_view> formatTitle, std::string* error) {
    RectsView::OutputScope scope(_canvas, false, true);
    return createLabelImage(_canvas.document(), _canvas.drawingOptions(), dpi, formatTitle,
                            _canvas.settings().boolForKey("useCMYK"), error);
}

ImagePtr ExportBuilders::createObjectNSImage(double dpi, std::string_view formatTitle, std::string* error) {
    // A named local because its address is passed below; it must outlive the drawing call.
    const Colour white = _canvas.settings().boolForKey("useCMYK") ? Colour::white().convertedToGenericCMYK()
                                                                  : Colour::white();
    RectsView::OutputScope scope(_canvas, false, true);
    // The selection and its bounds are read after the scope has opened, so text editing has ended
    // by then. A null background pointer leaves the image unpainted behind the objects.
    return drawObjectsImage(pointers(_canvas.orderedSelectedGraphics()), _canvas.drawingOptions(), _canvas.boundsForObjects(), dpi,
                            paintsWhite(formatTitle) ? &white : nullptr, error);
}

CmykBitmapPtr ExportBuilders::createObjectNSImageCMYK(double dpi, std::string_view formatTitle, std::string* error) {
    RectsView::OutputScope scope(_canvas, false, true);
    return drawObjectsCMYK(pointers(_canvas.orderedSelectedGraphics()), _canvas.drawingOptions(), _canvas.boundsForObjects(), dpi,
                           paintsWhite(formatTitle), error);
}

bool ExportBuilders::createObjectVectorFile(ColorRect& object, const std::string& path, bool eps, std::string* error) {
    // The turned bounds, so that a turned object is not cut.
    const RectF bounds = object.frameBoundsRotated();
    RectsView::OutputScope scope(_canvas, false, true);
    // The page starts at 0,0 while the object keeps its place on the label, so the context is
    // shifted instead. With bounds at (100, 40), the object's point (100, 40) lands on the page's
    // corner.
    return writeVectorFile(eps, bounds.size(), path, [&](DrawingContext& ctx) {
        ctx.translate(-bounds.x, -bounds.y);
        object.drawFrame(ctx, _canvas.drawingOptions(), bounds, false);
    }, error);
}

// --- files in a format ------------------------------------------------------------------------

ExportWrite ExportBuilders::writeLabel(const std::string& path, int formatTag, double dpi) {
    // The label as EPS is drawn the way the screen draws it (the canvas's part).
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    // EPS leaves before the scope below is opened, since createEPSLabelFile opens its own. A tag
    // without a format row goes on to writeLabelFile.
    if (format && format->surface == ExportSurface::EPS) {
        std::string reason;
        if (!createEPSLabelFile(path, &reason)) return {ExportWrite::Status::FileFailed, reason};
        return {};
    }
    RectsView::OutputScope scope(_canvas, false, true);
    return writeLabelFile(_canvas.document(), _canvas.drawingOptions(), path, formatTag, dpi,
                          _canvas.settings().boolForKey("useCMYK"));
}

ExportWrite ExportBuilders::writeObject(ColorRect& object, const std::string& path, int formatTag, double dpi,
                                        bool cmyk) {
    // The scope inside objectFile has closed before the write starts, so the canvas is back in its
    // screen state while the file is written.
    return objectFile(object, formatTag, dpi, cmyk).write(path);
}

// `object` counts only for PDF and EPS. For an image format, or a tag without a row, the whole
// selection is drawn and `object` is not looked at.
ExportFile ExportBuilders::objectFile(ColorRect& object, int formatTag, double dpi, bool cmyk) {
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    const bool vector = format && format->isVector();
    // The turned bounds, so that a turned object is not cut.
    const RectF bounds = vector ? object.frameBoundsRotated() : _canvas.boundsForObjects();
    RectsView::OutputScope scope(_canvas, false, true);
    // The object list and the bounds must follow the same `vector` test; one object with the
    // selection's bounds, or the reverse, would give a page of the wrong size.
    return ::makeObjectFile(vector ? std::vector<ColorRect*>{&object} : pointers(_canvas.orderedSelectedGraphics()),
                            _canvas.drawingOptions(), bounds, formatTag, dpi, cmyk);
}

ExportFile ExportBuilders::makeObjectFile(const std::vector<ColorRect*>& objects, const DrawingOptions& options,
                                          const RectF& bounds, int formatTag, double dpi, bool cmyk) {
    // No scope is opened here: `options` must already describe an output, as the canvas's own do
    // when objectFile calls the same function.
    return ::makeObjectFile(objects, options, bounds, formatTag, dpi, cmyk);
}
