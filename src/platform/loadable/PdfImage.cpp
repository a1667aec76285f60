// The first page of a PDF file as an image, through poppler-glib. The page is
// rasterised (Cairo) so that its longer side has at least 1500 pixels, the size
// that pictures of vector images are prepared at; the image keeps the page's
// size in points through its resolution. The page background stays transparent.

#include "platform/ImageCodecs.h"

#include <poppler.h>

#include <algorithm>
#include <memory>

namespace imagecodec::loadable {
namespace {

struct GObjectDeleter {
    void operator()(void* o) const { g_object_unref(o); }
};
struct GBytesDeleter {
    void operator()(GBytes* b) const { g_bytes_unref(b); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Longer side at least this many pixels.
constexpr double kVectorRasterSide = 1500;

}  // namespace

ImageResult decodePDF(ByteSpan bytes) {
    std::unique_ptr<GBytes, GBytesDeleter> data(g_bytes_new(bytes.data(), bytes.size()));
    GError* error = nullptr;
    std::unique_ptr<PopplerDocument, GObjectDeleter> doc(poppler_document_new_from_bytes(data.get(), nullptr, &error));
    if (!doc) {
        std::string msg = error && error->message ? error->message : "cannot open document";
        if (error) g_error_free(error);
        return {nullptr, "PDF: " + msg};
    }
    if (poppler_document_get_n_pages(doc.get()) < 1) return {nullptr, "PDF: no pages"};
    std::unique_ptr<PopplerPage, GObjectDeleter> page(poppler_document_get_page(doc.get(), 0));
    if (!page) return {nullptr, "PDF: cannot read the first page"};
    double width = 0, height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    if (!(width > 0) || !(height > 0) || width > 1e6 || height > 1e6) return {nullptr, "PDF: invalid page size"};
    // Pages smaller than 1500 points on both sides are scaled up so that the
    // longer side becomes 1500 pixels; larger pages render at 72 dpi.
    double scale = 1;
    if (width < kVectorRasterSide && height < kVectorRasterSide)
        scale = std::min(kVectorRasterSide / width, kVectorRasterSide / height);
    const double pw = std::ceil(width * scale - 1e-6), ph = std::ceil(height * scale - 1e-6);
    if (!imageSizeAllowed(std::int64_t(pw), std::int64_t(ph))) return {nullptr, "PDF: page too large"};
    // Poppler draws straight into the picture.
    const std::string refusal = decodeMemoryRefusal(std::int64_t(pw), std::int64_t(ph), 4);
    if (!refusal.empty()) return {nullptr, "PDF: " + refusal};
    ImagePtr image = Image::create(int(pw), int(ph));
    if (!image) return {nullptr, "PDF: out of memory"};
    image->setSize({width, height});
    cairo_status_t status;
    {
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(image->newCairoSurface());
        if (!surface) return {nullptr, "PDF: out of memory"};
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), pw / width, ph / height);
        poppler_page_render(page.get(), cr.get());
        status = cairo_status(cr.get());
        cr.reset();
        cairo_surface_flush(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) return {nullptr, std::string("PDF: ") + cairo_status_to_string(status)};
    return {image, {}};
}

}  // namespace imagecodec::loadable
