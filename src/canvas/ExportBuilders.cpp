#include "canvas/ExportBuilders.h"

#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"
#include "platform/Length.h"
#include "platform/Settings.h"
#include "print/LabelOutline.h"

#include <cmath>
#include <exception>
#include <functional>

namespace {

constexpr int kTagPDF = 7;
constexpr int kTagEPS = 8;
constexpr int kTagHEIC = 9;

// The reasons are English keys of the string tables; the person reads them
// in the interface language.
void setError(std::string* error, std::string_view reason) {
    if (error) *error = localizedText(reason);
}

// The reason an image of this many pixels cannot be made, or nothing.
std::optional<std::string> imageSizeProblem(double pixelsWide, double pixelsHigh) {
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

// Draws one page into a PDF or EPS kept in memory.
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
    ctx.reset();
    return bytes;
}

// Replaces the file with the page in one step, so that a failed export leaves
// the old file as it was.
bool writeVectorFile(bool eps, SizeF page, const std::string& path, const std::function<void(DrawingContext&)>& draw,
                     std::string* error) {
    const std::optional<std::string> bytes = vectorBytes(eps, page, draw, error);
    return bytes && writeFileAtomically(path, std::string_view(*bytes), error);
}

std::vector<ColorRect*> pointers(const std::vector<GraphicPtr>& objects) {
    std::vector<ColorRect*> result;
    for (const GraphicPtr& object : objects) result.push_back(object.get());
    return result;
}

// The objects in stacking order in an image of `bounds`, on `white` when
// given. Null without a reason when the bounds have no area.
ImagePtr drawObjectsImage(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                          double dpi, const Colour* white, std::string* error) {
    const double s = dpi / Length::kPointsPerInch;
    if (!(bounds.width > 0) || !(bounds.height > 0) || !(s > 0)) return nullptr;
    if (auto problem = imageSizeProblem(std::ceil(bounds.width * s), std::ceil(bounds.height * s))) {
        if (error) *error = *problem;
        return nullptr;
    }
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage(bounds.size(), dpi);
    if (!ctx) {
        setError(error, "The image could not be made.");
        return nullptr;
    }
    ctx->translate(-bounds.x, -bounds.y);
    if (white) ctx->fillRect(bounds, *white);
    for (ColorRect* object : objects) object->drawFrame(*ctx, options, bounds, false);
    ImagePtr image = ctx->makeImage();
    if (!image) setError(error, "The image could not be made.");
    return image;
}

// The same drawn with CMYK colours and separated into device CMYK.
CmykBitmapPtr drawObjectsCMYK(const std::vector<ColorRect*>& objects, const DrawingOptions& options, const RectF& bounds,
                              double dpi, bool paintWhite, std::string* error) {
    const double s = dpi / Length::kPointsPerInch;
    // Pixel counts truncated, as a bitmap context of that many pixels takes them.
    const double pixelsWide = std::trunc(bounds.width * s), pixelsHigh = std::trunc(bounds.height * s);
    if (!(pixelsWide >= 1) || !(pixelsHigh >= 1) || !(s > 0)) return nullptr;
    if (auto problem = imageSizeProblem(pixelsWide, pixelsHigh)) {
        if (error) *error = *problem;
        return nullptr;
    }
    ImagePtr rgb = Image::create(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh), dpi);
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
    ctx.reset();
    CmykBitmapPtr cmyk = CmykBitmap::fromImage(*rgb);
    if (!cmyk) setError(error, "The image could not be made.");
    return cmyk;
}

}  // namespace

// --- output mode -------------------------------------------------------------------------

ExportModeScope::ExportModeScope(ColorRect& object, int formatTag) : _object(object) {
    _object.setExport(formatTag == kTagPDF || formatTag == kTagEPS ? OutputVector : OutputBitmap);
}

ExportModeScope::~ExportModeScope() { _object.setExport(OutputScreen); }

// --- builders ------------------------------------------------------------------------------

bool ExportBuilders::paintsWhite(std::optional<std::string_view> formatTitle) {
    if (!formatTitle) return true;
    return *formatTitle != "GIF" && *formatTitle != "PNG" && *formatTitle != "TIFF" && *formatTitle != "HEIC";
}

bool ExportBuilders::createPDFLabelFile(const std::string& path, std::string* error) {
    const TLabel& label = _canvas.getLabel();
    const SizeF size{Length::fromInches(label.getwidth()).points(), Length::fromInches(label.getheight()).points()};
    const RectF page{0, 0, size.width, size.height};
    RectsView::OutputScope scope(_canvas, false, true);
    return writeVectorFile(false, size, path, [&](DrawingContext& ctx) {
        ctx.clip(getLabelBoundPath(label));
        for (const GraphicPtr& object : std::vector<GraphicPtr>(_canvas.getRects()))
            object->drawFrame(ctx, _canvas.drawingOptions(), page, false);
    }, error);
}

bool ExportBuilders::createEPSLabelFile(const std::string& path, std::string* error) {
    const TLabel& label = _canvas.getLabel();
    const SizeF size{Length::fromInches(label.getwidth()).points(), Length::fromInches(label.getheight()).points()};
    RectsView::OutputScope scope(_canvas, false, true);
    struct LabelEPS {
        RectsView& canvas;
        bool kept;
        explicit LabelEPS(RectsView& c) : canvas(c), kept(c.isExportingLabelEPS()) { canvas.setExportingLabelEPS(true); }
        ~LabelEPS() { canvas.setExportingLabelEPS(kept); }
    } flag(_canvas);
    return writeVectorFile(true, size, path, [&](DrawingContext& ctx) {
        _canvas.drawRect(ctx, {0, 0, size.width, size.height});
    }, error);
}

ImagePtr ExportBuilders::createObjectImage(double dpi, std::optional<std::string_view> formatTitle, std::string* error) {
    const TLabel& label = _canvas.getLabel();
    const SizeF size{Length::fromInches(label.getwidth()).points(), Length::fromInches(label.getheight()).points()};
    const double s = dpi / Length::kPointsPerInch;
    if (!(size.width > 0) || !(size.height > 0) || !(s > 0)) {
        setError(error, "The label has no area.");
        return nullptr;
    }
    if (auto problem = imageSizeProblem(std::ceil(size.width * s), std::ceil(size.height * s))) {
        if (error) *error = *problem;
        return nullptr;
    }
    const Colour white = _canvas.settings().boolForKey("useCMYK") ? Colour::white().convertedToGenericCMYK()
                                                                  : Colour::white();
    const bool paint = paintsWhite(formatTitle);
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage(size, dpi, paint ? &white : nullptr);
    if (!ctx) {
        setError(error, "The image could not be made.");
        return nullptr;
    }
    const RectF page{0, 0, size.width, size.height};
    {
        RectsView::OutputScope scope(_canvas, false, true);
        ctx->clip(getLabelBoundPath(label));
        for (const GraphicPtr& object : std::vector<GraphicPtr>(_canvas.getRects()))
            object->drawFrame(*ctx, _canvas.drawingOptions(), page, false);
    }
    ImagePtr image = ctx->makeImage();
    if (!image) setError(error, "The image could not be made.");
    return image;
}

ImagePtr ExportBuilders::createObjectNSImage(double dpi, std::string_view formatTitle, std::string* error) {
    const Colour white = _canvas.settings().boolForKey("useCMYK") ? Colour::white().convertedToGenericCMYK()
                                                                  : Colour::white();
    RectsView::OutputScope scope(_canvas, false, true);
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
    return writeVectorFile(eps, bounds.size(), path, [&](DrawingContext& ctx) {
        ctx.translate(-bounds.x, -bounds.y);
        object.drawFrame(ctx, _canvas.drawingOptions(), bounds, false);
    }, error);
}

// --- files in a format ------------------------------------------------------------------------

ExportWrite ExportBuilders::writeLabel(const std::string& path, int formatTag, double dpi) {
    ExportWrite result;
    std::string reason;
    if (formatTag == kTagEPS || formatTag == kTagPDF) {
        const bool ok = formatTag == kTagEPS ? createEPSLabelFile(path, &reason) : createPDFLabelFile(path, &reason);
        if (!ok) result = {ExportWrite::Status::FileFailed, reason};
        return result;
    }
    if (formatTag < 0 || formatTag > kTagHEIC) return {ExportWrite::Status::ImageFailed, localizedText("Unknown export format.")};
    ImagePtr image = createObjectImage(dpi, exportFormatNames[formatTag], &reason);
    if (!image) return {ExportWrite::Status::ImageFailed, reason};
    if (formatTag == kTagHEIC) {
        if (!saveAsHEICwithDPI(*image, dpi, path, &reason)) result = {ExportWrite::Status::FileFailed, reason};
        return result;
    }
    if (!export1(*image, path, exportFormatTypes[formatTag], dpi, &reason))
        result = {ExportWrite::Status::ImageFailed, reason};
    return result;
}

ExportWrite ExportBuilders::writeObject(ColorRect& object, const std::string& path, int formatTag, double dpi,
                                        bool cmyk) {
    return objectFile(object, formatTag, dpi, cmyk).write(path);
}

ExportFile ExportBuilders::objectFile(ColorRect& object, int formatTag, double dpi, bool cmyk) {
    const bool vector = formatTag == kTagEPS || formatTag == kTagPDF;
    // The turned bounds, so that a turned object is not cut.
    const RectF bounds = vector ? object.frameBoundsRotated() : _canvas.boundsForObjects();
    RectsView::OutputScope scope(_canvas, false, true);
    return makeObjectFile(vector ? std::vector<ColorRect*>{&object} : pointers(_canvas.orderedSelectedGraphics()),
                          _canvas.drawingOptions(), bounds, formatTag, dpi, cmyk);
}

ExportFile ExportBuilders::makeObjectFile(const std::vector<ColorRect*>& objects, const DrawingOptions& options,
                                          const RectF& bounds, int formatTag, double dpi, bool cmyk) {
    ExportFile file;
    std::string reason;
    if (formatTag == kTagEPS || formatTag == kTagPDF) {
        file.writeFailure = ExportWrite::Status::FileFailed;
        std::optional<std::string> bytes = vectorBytes(formatTag == kTagEPS, bounds.size(), [&](DrawingContext& ctx) {
            ctx.translate(-bounds.x, -bounds.y);
            for (ColorRect* object : objects) object->drawFrame(ctx, options, bounds, false);
        }, &reason);
        if (bytes) file.bytes.assign(bytes->begin(), bytes->end());
        else file.made = {ExportWrite::Status::FileFailed, reason};
        return file;
    }
    if (formatTag < 0 || formatTag > kTagHEIC) {
        file.made = {ExportWrite::Status::ImageFailed, localizedText("Unknown export format.")};
        return file;
    }
    const std::string_view title = exportFormatNames[formatTag];
    const std::string_view type = formatTag == kTagHEIC ? kTypeHEIC : exportFormatTypes[formatTag];
    // The HEIC writer's failures are the file's; the other writers' the image's.
    file.writeFailure = formatTag == kTagHEIC ? ExportWrite::Status::FileFailed : ExportWrite::Status::ImageFailed;
    file.flush = false;
    // Null without a reason: nothing to draw, so no file and no message.
    auto notDrawn = [&file, &reason] {
        file.made = {reason.empty() ? ExportWrite::Status::NothingToWrite : ExportWrite::Status::ImageFailed, reason};
        return file;
    };
    std::optional<std::vector<std::uint8_t>> bytes;
    if (cmyk) {
        CmykBitmapPtr bitmap = drawObjectsCMYK(objects, options, bounds, dpi, paintsWhite(title), &reason);
        if (!bitmap) return notDrawn();
        bytes = encodeImageFile(*bitmap, type, dpi, &reason);
    } else {
        const Colour white = Colour::white();
        ImagePtr image = drawObjectsImage(objects, options, bounds, dpi, paintsWhite(title) ? &white : nullptr, &reason);
        if (!image) return notDrawn();
        bytes = encodeImageFile(*image, type, dpi, &reason);
    }
    if (bytes) file.bytes = std::move(*bytes);
    else file.made = {file.writeFailure, reason};
    return file;
}

ExportWrite ExportFile::write(const std::string& path) const {
    if (!made.ok()) return made;
    std::string reason;
    if (!writeFileAtomically(path, std::span<const std::uint8_t>(bytes), &reason, FileReplaceOptions{.flush = flush}))
        return {writeFailure, reason};
    return {};
}
