/*
 * Exports the whole label, or a chosen list of objects, as PDF, EPS or an encoded image. The
 * format row found by tag decides the path: vector formats collect their bytes through
 * vectorBytes, the others draw a bitmap and pass it to encodeImageFile. writeLabelFile goes
 * straight to a path, while makeObjectFile keeps the bytes and the outcome in an ExportFile whose
 * write() puts them on disk later. Failures travel as a localised reason together with a status,
 * and a missing reason has a meaning of its own for object images.
 */
#include "document/LabelExport.h"

#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"
#include "platform/Length.h"
#include "platform/Log.h"
#include "print/LabelOutline.h"

#include <cmath>

namespace {

// The reasons are English keys of the string tables; the person reads them
// in the interface language.
void setError(std::string* error, std::string_view reason) {
    if (error) *error = localizedText(reason);
}

// The reason an image of this many pixels cannot be made, or nothing.
std::optional<std::string> imageSizeProblem(double pixelsWide, double pixelsHigh) {
    // The order matters: values that are not finite or exceed the side limit are caught first, so
    // imageSizeAllowed gets its integers only from numbers that passed those tests.
    if (!std::isfinite(pixelsWide) || !std::isfinite(pixelsHigh) || pixelsWide > kMaxImageSide ||
        pixelsHigh > kMaxImageSide ||
        !imageSizeAllowed(static_cast<std::int64_t>(pixelsWide), static_cast<std::int64_t>(pixelsHigh))) {
        static constexpr std::string_view kTooLarge = "The image would be %@ x %@ pixels, more than an image may hold.";
        return fillPlaceholders(localizedText(kTooLarge), kTooLarge,
                                {std::to_string(static_cast<long long>(pixelsWide)),
                                 std::to_string(static_cast<long long>(pixelsHigh))});
    }
    return std::nullopt;
}

}  // namespace

// --- output mode -------------------------------------------------------------------------

ExportModeScope::ExportModeScope(ColorRect& object, int formatTag) : _object(object) {
    // A tag without a format row is treated like a bitmap format.
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    _object.setExport(format && format->isVector() ? OutputVector : OutputBitmap);
}

// The mode goes back to the screen's, not to the one before the scope. A second scope on the same
// object would therefore end the mode of the first when it closes.
ExportModeScope::~ExportModeScope() { _object.setExport(OutputScreen); }

// --- pages and images ------------------------------------------------------------------------

bool paintsWhite(std::optional<std::string_view> formatTitle) {
    // White is the default: it is left out only for a known format that keeps transparency. No
    // title and an unknown title both mean white.
    if (!formatTitle) return true;
    const ExportFormatRow* format = exportFormatForTitle(*formatTitle);
    return !format || !format->keepsTransparency;
}

// Runs draw on a PDF or PostScript context that writes to memory. The callback returns nothing, so
// a drawing that went wrong shows up here only through finish().
std::optional<std::string> vectorBytes(bool eps, SizeF page, const std::function<void(DrawingContext&)>& draw,
                                       std::string* error) {
    std::string bytes;
    DrawingContext::WriteFunction sink = [&bytes](const unsigned char* data, std::size_t length) {
        bytes.append(reinterpret_cast<const char*>(data), length);
        return true;
    };
    std::unique_ptr<DrawingContext> ctx =
        eps ? DrawingContext::forPostScript(sink, page, true) : DrawingContext::forPDF(sink, page);
    if (!ctx) {
        setError(error, "The drawing surface could not be made.");
        return std::nullopt;
    }
    draw(*ctx);
    if (!ctx->finish()) {
        setError(error, "The drawing could not be completed.");
        return std::nullopt;
    }
    // The context holds a sink that refers to bytes, so it is released while bytes is still in
    // place, before the return hands the string over.
    ctx.reset();
    return bytes;
}

bool writeVectorFile(bool eps, SizeF page, const std::string& path, const std::function<void(DrawingContext&)>& draw,
                     std::string* error) {
    // The drawing is completed in memory first. If it fails, the && stops before the write and a
    // file already at path stays as it was.
    const std::optional<std::string> bytes = vectorBytes(eps, page, draw, error);
    return bytes && writeFileAtomically(path, std::string_view(*bytes), error);
}

// Null has two meanings. An empty area gives null and leaves error untouched, while a real failure
// also sets a reason; makeObjectFile tells the two apart by this.
ImagePtr drawObjectsImage(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                          double dpi, const Colour* white, std::string* error) {
    const double s = dpi / Length::kPointsPerInch;
    // Written as negated comparisons so that NaN is turned away too, which a plain "<= 0" test
    // would let through.
    if (!(bounds.width > 0) || !(bounds.height > 0) || !(s > 0)) return nullptr;
    // Part pixels count as whole ones, and the size is checked before the image is made. A width
    // of 100.2 points at 144 dpi is 200.4 pixels and is checked as 201.
    if (auto problem = imageSizeProblem(std::ceil(bounds.width * s), std::ceil(bounds.height * s))) {
        if (error) *error = *problem;
        return nullptr;
    }
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage(bounds.size(), dpi);
    if (!ctx) {
        setError(error, "The image could not be made.");
        return nullptr;
    }
    // Moves the top-left corner of bounds to the image's origin. With bounds at (50, 20), a point
    // at (60, 25) lands at (10, 5). The white fill below uses the same shifted coordinates, so it
    // takes bounds as it stands.
    ctx->translate(-bounds.x, -bounds.y);
    if (white) ctx->fillRect(bounds, *white);
    // Drawn in the order given, so later objects cover earlier ones.
    for (ColorRect* object : objects) object->drawFrame(*ctx, options, bounds, false);
    ImagePtr image = ctx->makeImage();
    if (!image) setError(error, "The image could not be made.");
    return image;
}

// Draws into an RGB image with the context's CMYK mode on, then converts that image to a CMYK
// bitmap. As in drawObjectsImage, null without a reason means there was nothing to draw.
CmykBitmapPtr drawObjectsCMYK(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                              double dpi, bool paintWhite, std::string* error) {
    const double s = dpi / Length::kPointsPerInch;
    // Pixel counts truncated, as a bitmap context of that many pixels takes them.
    const double pixelsWide = std::trunc(bounds.width * s), pixelsHigh = std::trunc(bounds.height * s);
    // An area of less than one pixel counts as nothing to draw: 0.4 points at 72 dpi is truncated
    // to 0. The 100.2 points at 144 dpi that drawObjectsImage checks as 201 pixels are 200 here.
    if (!(pixelsWide >= 1) || !(pixelsHigh >= 1) || !(s > 0)) return nullptr;
    if (auto problem = imageSizeProblem(pixelsWide, pixelsHigh)) {
        if (error) *error = *problem;
        return nullptr;
    }
    ImagePtr rgb = Image::create(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh), dpi);
    // A failed image leaves the context null as well, so the one test below covers both.
    std::unique_ptr<DrawingContext> ctx = rgb ? DrawingContext::forImage(rgb) : nullptr;
    if (!ctx) {
        setError(error, "The image could not be made.");
        return nullptr;
    }
    // Every colour goes through the CMYK conversion before it is drawn.
    ctx->setUseCMYK(true);
    ctx->translate(-bounds.x, -bounds.y);
    if (paintWhite) ctx->fillRect(bounds, Colour::white());
    for (ColorRect* object : objects) object->drawFrame(*ctx, options, bounds, false);
    // Drawing ends here, before the pixels of rgb are read for the conversion.
    ctx.reset();
    CmykBitmapPtr cmyk = CmykBitmap::fromImage(*rgb);
    if (!cmyk) setError(error, "The image could not be made.");
    return cmyk;
}

// --- the label ----------------------------------------------------------------------------------

namespace {

// The format holds inches and the drawing contexts take points: 4 by 6 inches become 288 by 432
// points.
SizeF labelSize(const TLabel& label) {
    return {Length::fromInches(label.getwidth()).points(), Length::fromInches(label.getheight()).points()};
}

}  // namespace

bool createPDFLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                        std::string* error) {
    const TLabel& label = document.getLabel();
    const SizeF size = labelSize(label);
    const RectF page{0, 0, size.width, size.height};
    return writeVectorFile(false, size, path, [&](DrawingContext& ctx) {
        // The PDF is cut to the label's own outline, while the EPS file below is cut to the page
        // rectangle.
        ctx.clip(getLabelBoundPath(label));
        // The loop runs over a copy of the list. Its shared pointers keep the objects alive, and
        // the loop stays valid even if drawing were to change the document's list.
        for (const GraphicPtr& object : std::vector<GraphicPtr>(document.rects()))
            object->drawFrame(ctx, drawing, page, false);
    }, error);
}

bool createEPSLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                        std::string* error) {
    const SizeF size = labelSize(document.getLabel());
    const RectF page{0, 0, size.width, size.height};
    return writeVectorFile(true, size, path, [&](DrawingContext& ctx) {
        ctx.save();
        ctx.clipToRect(page);
        // Objects whose drawn bounds miss the page are left out of the EPS file altogether, not
        // just clipped. The test takes drawnBounds with the same options as the drawing itself.
        for (const GraphicPtr& object : std::vector<GraphicPtr>(document.rects()))
            if (object->drawnBounds(drawing).intersects(page)) object->drawFrame(ctx, drawing, page, false);
        ctx.restore();
    }, error);
}

ImagePtr createLabelImage(const LabelDocument& document, const DrawingOptions& drawing, double dpi,
                          std::optional<std::string_view> formatTitle, bool cmykWhite, std::string* error) {
    const TLabel& label = document.getLabel();
    const SizeF size = labelSize(label);
    const double s = dpi / Length::kPointsPerInch;
    // Unlike drawObjectsImage, an empty label is an error with a reason, because writeLabelFile
    // reports a null image as a failure.
    if (!(size.width > 0) || !(size.height > 0) || !(s > 0)) {
        setError(error, "The label has no area.");
        return nullptr;
    }
    if (auto problem = imageSizeProblem(std::ceil(size.width * s), std::ceil(size.height * s))) {
        if (error) *error = *problem;
        return nullptr;
    }
    // cmykWhite affects the background alone; the objects draw with the options as they were
    // passed.
    const Colour white = cmykWhite ? Colour::white().convertedToGenericCMYK() : Colour::white();
    const bool paint = paintsWhite(formatTitle);
    // The background colour goes in when the context is made, before the clip to the label's
    // outline is set. A null pointer asks for no background, for formats that keep transparency.
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage(size, dpi, paint ? &white : nullptr);
    if (!ctx) {
        setError(error, "The image could not be made.");
        return nullptr;
    }
    const RectF page{0, 0, size.width, size.height};
    ctx->clip(getLabelBoundPath(label));
    for (const GraphicPtr& object : std::vector<GraphicPtr>(document.rects()))
        object->drawFrame(*ctx, drawing, page, false);
    ImagePtr image = ctx->makeImage();
    if (!image) setError(error, "The image could not be made.");
    return image;
}

// For vector formats a failure of any step is FileFailed, even one before the write. For images, a
// failed drawing is ImageFailed, and the format row decides how later failures count.
ExportWrite writeLabelFile(const LabelDocument& document, const DrawingOptions& drawing, const std::string& path,
                           int formatTag, double dpi, bool cmykWhite) {
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    if (!format) return {ExportWrite::Status::ImageFailed, localizedText("Unknown export format.")};
    ExportWrite result;
    std::string reason;
    if (format->surface == ExportSurface::PDF) {
        if (!createPDFLabelFile(document, drawing, path, &reason)) result = {ExportWrite::Status::FileFailed, reason};
        return result;
    }
    if (format->surface == ExportSurface::EPS) {
        if (!createEPSLabelFile(document, drawing, path, &reason)) result = {ExportWrite::Status::FileFailed, reason};
        return result;
    }
    ImagePtr image = createLabelImage(document, drawing, dpi, format->title, cmykWhite, &reason);
    if (!image) return {ExportWrite::Status::ImageFailed, reason};
    // Encoding and writing share this status, so a format with writerFailsAsFile set reports
    // FileFailed for both.
    const ExportWrite::Status failed =
        format->writerFailsAsFile ? ExportWrite::Status::FileFailed : ExportWrite::Status::ImageFailed;
    const std::optional<std::vector<std::uint8_t>> bytes = encodeImageFile(*image, format->type, dpi, &reason);
    if (!bytes) return {failed, reason};
    // Image files are not flushed one by one (ImageWriter.h).
    const std::span<const std::uint8_t> file(*bytes);
    if (!writeFileAtomically(path, file, &reason, FileReplaceOptions{.flush = false})) {
        logText("Error: Failed to finalize image destination.");
        return {failed, reason};
    }
    return result;
}

// --- objects ---------------------------------------------------------------------------------------

ExportFile makeObjectFile(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                          int formatTag, double dpi, bool cmyk) {
    // A fresh ExportFile counts as made without error, so the success paths fill in bytes and
    // leave made alone.
    ExportFile file;
    std::string reason;
    const ExportFormatRow* format = exportFormatForTag(formatTag);
    if (!format) {
        file.made = {ExportWrite::Status::ImageFailed, localizedText("Unknown export format.")};
        return file;
    }
    if (format->isVector()) {
        // Set before any drawing, as write() needs it later to name a failure on disk, when the
        // format row is no longer at hand.
        file.writeFailure = ExportWrite::Status::FileFailed;
        const bool eps = format->surface == ExportSurface::EPS;
        std::optional<std::string> bytes = vectorBytes(eps, bounds.size(), [&](DrawingContext& ctx) {
            ctx.translate(-bounds.x, -bounds.y);
            for (ColorRect* object : objects) object->drawFrame(ctx, options, bounds, false);
        }, &reason);
        if (bytes) file.bytes.assign(bytes->begin(), bytes->end());
        else file.made = {ExportWrite::Status::FileFailed, reason};
        return file;
    }
    const std::string_view title = format->title;
    const std::string_view type = format->type;
    // The same rule as in writeLabelFile, stored with the file because encoding happens here and
    // writing happens in write().
    file.writeFailure = format->writerFailsAsFile ? ExportWrite::Status::FileFailed : ExportWrite::Status::ImageFailed;
    file.flush = false;
    // Null without a reason: nothing to draw, so no file and no message.
    auto notDrawn = [&file, &reason] {
        file.made = {reason.empty() ? ExportWrite::Status::NothingToWrite : ExportWrite::Status::ImageFailed, reason};
        return file;
    };
    std::optional<std::vector<std::uint8_t>> bytes;
    if (cmyk) {
        // The white background is decided by the format's title in both branches; the CMYK one
        // takes a flag, the other a pointer that is null for no background.
        CmykBitmapPtr bitmap = drawObjectsCMYK(objects, options, bounds, dpi, paintsWhite(title), &reason);
        if (!bitmap) return notDrawn();
        bytes = encodeImageFile(*bitmap, type, dpi, &reason);
    } else {
        const Colour white = Colour::white();
        ImagePtr image = drawObjectsImage(objects, options, bounds, dpi, paintsWhite(title) ? &white : nullptr, &reason);
        if (!image) return notDrawn();
        bytes = encodeImageFile(*image, type, dpi, &reason);
    }
    // An encoding failure gets the status that a failed write would have.
    if (bytes) file.bytes = std::move(*bytes);
    else file.made = {file.writeFailure, reason};
    return file;
}

ExportWrite ExportFile::write(const std::string& path) const {
    // A file that was not made returns its stored outcome, NothingToWrite included, and path is
    // not touched. The object stays unchanged, so the same bytes can be written to more than one
    // path.
    if (!made.ok()) return made;
    std::string reason;
    if (!writeFileAtomically(path, std::span<const std::uint8_t>(bytes), &reason, FileReplaceOptions{.flush = flush}))
        return {writeFailure, reason};
    return {};
}
