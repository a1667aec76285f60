/*
 * Draws a document's sheets into a PDF, a TIFF picture, a PostScript file or a context of the
 * caller. Each function builds a SheetRenderer from sheetContent(), and the PDF keeps one renderer
 * for its page count and its pages. The TIFF and PostScript outputs draw page 1 through
 * drawSheetPage, which turns an exception from the renderer into a log line and false. The PDF has
 * its own loop, since it goes on after a page that failed to draw.
 */
#include "document/DocumentSheets.h"

#include "localisation/Language.h"
#include "platform/DrawingContext.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"
#include "platform/Log.h"
#include "print/SheetRenderer.h"

#include <glib.h>

#include <exception>
#include <string_view>

namespace {

// Document information of the PDF: the creator is the program, the author
// the user's full name when the system knows it.
std::string creatorName() {
    // A null or empty name from GLib falls back to the fixed one, so the PDF and PostScript
    // creator is not blank.
    const char* name = g_get_application_name();
    return name && *name ? name : "Stripwise";
}

std::string authorName() {
    const char* name = g_get_real_name();
    // GLib answers "Unknown" when the password database has no full name.
    return name && *name && std::string_view(name) != "Unknown" ? name : "";
}

}  // namespace

// An exception from the renderer passes through to the caller here, while writeSheetsPDF catches
// it for its own count.
int knowsPageRange(const LabelDocument& document, const SheetOptions& options) {
    SheetRenderer renderer(document.sheetContent());
    return renderer.knowsPageRange(options);
}

bool drawSheetPage(const LabelDocument& document, DrawingContext& ctx, int page, const SheetOptions& options,
                   const DrawingOptions& drawing) {
    // A document without a format counts as drawn, so the TIFF and PostScript outputs go on with
    // an empty page instead of failing.
    if (!document.hasLabel()) return true;
    SheetRenderer renderer(document.sheetContent());
    try {
        renderer.drawPage(ctx, page, options, drawing);
    } catch (const std::exception& e) {
        logMessage("Sheet page %d could not be drawn: %s", page, e.what());
        return false;
    }
    return true;
}

std::optional<int> writeSheetsPDF(const LabelDocument& document, const std::string& path, const SheetOptions& options,
                                  const DrawingOptions& drawing, std::string* error) {
    // The failure exits go through this helper, which allows for a null error.
    auto fail = [error](std::string reason) -> std::optional<int> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const PageSetup& paper = document.pageSetup();
    if (!paper.hasArea()) return fail(localizedText("The paper has no area"));
    SheetRenderer renderer(document.sheetContent());
    int pages = 1;
    try {
        // Counted before the PDF surface is made, so a failure here returns before anything is
        // done at path.
        pages = renderer.knowsPageRange(options);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    auto ctx = DrawingContext::forPDF(path, paper.paperSize());
    if (!ctx || !ctx->ok()) return fail(localizedText("The file could not be created"));
    ctx->setDocumentInfo(document.documentTitle(), creatorName(), authorName());
    std::string drawingError;
    if (document.hasLabel()) {
        for (int page = 1; page <= pages; ++page) {
            try {
                renderer.drawPage(*ctx, page, options, drawing);
            } catch (const std::exception& e) {
                logMessage("Sheet page %d could not be drawn: %s", page, e.what());
                // The first reason is kept and the loop goes on. If pages 2 and 5 of 6 fail, both
                // are logged, six pages are still shown, and error gets the text of page 2.
                if (drawingError.empty()) drawingError = e.what();
            }
            // A failed surface draws nothing more: stop with the reason
            // rather than go on through the pages left.
            if (!ctx->showPage()) {
                ctx->finish();
                logMessage("Sheet page %d could not be written: %s", page, ctx->statusText().c_str());
                return fail(localizedText("There is not enough memory to write the sheets."));
            }
        }
    }
    // A failure to finish the file is reported ahead of a drawing error. With a drawing error the
    // call fails although the file has been finished at path.
    if (!ctx->finish()) return fail(localizedText("The file could not be written"));
    if (!drawingError.empty()) return fail(drawingError);
    return pages;
}

std::optional<PlistData> sheetTIFF(const LabelDocument& document, const SheetOptions& options,
                                   const DrawingOptions& drawing) {
    const PageSetup& paper = document.pageSetup();
    if (!paper.hasArea()) return std::nullopt;
    // At 72 dpi a point is one pixel: a paper of 612 by 792 points gives a picture of 612 by 792
    // pixels.
    auto ctx = DrawingContext::forImage(paper.paperSize(), 72);
    if (!ctx || !ctx->ok()) return std::nullopt;
    if (!drawSheetPage(document, *ctx, 1, options, drawing)) return std::nullopt;
    const ImagePtr image = ctx->makeImage();
    if (!image) return std::nullopt;
    return encodeImageFile(*image, kTypeTIFF, 72);
}

std::optional<PlistData> sheetPostScript(const LabelDocument& document, const SheetOptions& options,
                                         const DrawingOptions& drawing) {
    const PageSetup& paper = document.pageSetup();
    if (!paper.hasArea()) return std::nullopt;
    // Declared before the context whose sink appends to it, so it outlives that context.
    PlistData out;
    auto ctx = DrawingContext::forPostScript(
        [&out](const unsigned char* data, std::size_t length) {
            out.insert(out.end(), data, data + length);
            return true;
        },
        paper.paperSize());
    if (!ctx || !ctx->ok()) return std::nullopt;
    ctx->setDocumentInfo(document.documentTitle(), creatorName());
    const bool drawn = drawSheetPage(document, *ctx, 1, options, drawing);
    // The page is shown and the context finished even after a failed drawing. The three results
    // are judged together below, and a partial output is dropped.
    const bool shown = ctx->showPage();
    if (!ctx->finish() || !drawn || !shown) return std::nullopt;
    return out;
}
