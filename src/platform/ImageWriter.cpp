/*
 * Turns a picture into the bytes of an image file and puts them on disk, and makes the square,
 * scaled pictures that icons need. The type identifier selects a row of the export format table,
 * whose writer encodes the whole file in memory; the file is replaced only after that has
 * succeeded. CMYK pictures go to a CMYK writer where the row has one, and otherwise become RGB and
 * take the RGB path. Failures come back as an empty optional, false or null, with the reason in
 * the caller's error string where the function takes one.
 */
#include "platform/ImageWriter.h"

#include "platform/FileUtil.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageFormats.h"
#include "platform/Log.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Callers may pass null when they do not want the reason.
void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

// The tests run from the largest edge down, so the first match is the largest that does not exceed
// the size: 100 gives 48. Only sizes below 16 get an edge larger than themselves.
int getIconSize(std::string_view type, int size) {
    if (type == kTypeICNS) {
        if (size >= 1024) return 1024;
        if (size >= 512) return 512;
    }
    if (size >= 256) return 256;
    if (size >= 128) return 128;
    if (size >= 48) return 48;
    return 16;
}

ImagePtr scaleImage(const Image& image, int size) {
    if (size <= 0) return nullptr;
    ImagePtr icon = Image::create(size, size);
    if (!icon) return nullptr;
    const SizeF points = image.size();
    // Uniform scale by the picture's size in points, in single precision.
    const float k = std::min(float(size) / float(points.width), float(size) / float(points.height));
    const double w = points.width * double(k), h = points.height * double(k);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> target(icon->newCairoSurface(),
                                                                              cairo_surface_destroy);
    // Cairo only reads a source surface; the pixels outlive it (this function).
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> picture(
        cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(image.data()), CAIRO_FORMAT_ARGB32,
                                            image.pixelsWide(), image.pixelsHigh(), image.stride()),
        cairo_surface_destroy);
    bool ok;
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(target.get()), cairo_destroy);
        cairo_t* cr = context.get();
        // The shift comes before the scale so that it counts in target pixels.
        cairo_translate(cr, (size - w) / 2, (size - h) / 2);
        // From pixels to points, then the fit scale.
        cairo_scale(cr, w / image.pixelsWide(), h / image.pixelsHigh());
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Samples the filter takes beyond the border repeat the edge pixels; without this the
        // border would blend with transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // The rectangle is in source pixels and keeps the padding from spreading over the rest of
        // the icon.
        cairo_rectangle(cr, 0, 0, image.pixelsWide(), image.pixelsHigh());
        cairo_fill(cr);
        // A Cairo context keeps its first error, so one check here covers all the calls above. It
        // must happen before the block ends and destroys the context.
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    // Cairo may hold back drawing until a flush, and the icon's pixels are read directly
    // afterwards.
    cairo_surface_flush(target.get());
    return ok ? icon : nullptr;
}

std::optional<std::vector<std::uint8_t>> encodeImageFile(const Image& image, std::string_view type, double dpi,
                                                         std::string* error) {
    // PDF and EPS have an empty type in the table and an empty type finds no row, so both end here
    // as unknown.
    const ExportFormatRow* format = exportFormatForType(type);
    if (!format || !format->writer) {
        setError(error, "unknown image type \"" + std::string(type) + "\"");
        return std::nullopt;
    }
    imagecodec::Encoded e = format->writer(image, dpi);
    if (!e.ok()) {
        setError(error, e.error);
        return std::nullopt;
    }
    // The member is moved explicitly, since returning it plainly would copy the whole file.
    return std::move(e.bytes);
}

std::optional<std::vector<std::uint8_t>> encodeImageFile(const CmykBitmap& image, std::string_view type, double dpi,
                                                         std::string* error) {
    const ExportFormatRow* format = exportFormatForType(type);
    // An unknown type takes this branch too; the RGB overload then reports it, after the
    // conversion.
    if (!format || !format->cmykApplies()) {
        ImagePtr rgb = image.toImage();
        if (!rgb) {
            setError(error, "out of memory");
            return std::nullopt;
        }
        return encodeImageFile(*rgb, type, dpi, error);
    }
    imagecodec::Encoded e = format->cmykWriter(image, dpi);
    if (!e.ok()) {
        setError(error, e.error);
        return std::nullopt;
    }
    return std::move(e.bytes);
}

namespace {

// Export files are replaced like every other file (FileUtil.h), but without a
// flush to disk one by one: a sequence export writes thousands of them, and a
// flush each costs more than the encoding.
bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    return writeFileAtomically(path, std::span<const std::uint8_t>(bytes), error, FileReplaceOptions{.flush = false});
}

}  // namespace

bool export1(const Image& image, const std::string& path, std::string_view type, double dpi, std::string* error) {
    auto bytes = encodeImageFile(image, type, dpi, error);
    // When encoding fails the write is skipped, so the file at the path stays as it was and the
    // error is the encoder's.
    return bytes && writeImageFile(path, *bytes, error);
}

bool export1(const CmykBitmap& image, const std::string& path, std::string_view type, double dpi,
             std::string* error) {
    auto bytes = encodeImageFile(image, type, dpi, error);
    return bytes && writeImageFile(path, *bytes, error);
}

// Calls the HEIC encoder directly instead of through the format table. Both kinds of failure
// return false, but only a failed write is also logged.
bool saveAsHEICwithDPI(const Image& image, double dpi, const std::string& atPath, std::string* error) {
    imagecodec::Encoded e = imagecodec::encodeHEIC(image, dpi);
    if (!e.ok()) {
        setError(error, e.error);
        return false;
    }
    if (!writeImageFile(atPath, e.bytes, error)) {
        logText("Error: Failed to finalize image destination.");
        return false;
    }
    return true;
}
