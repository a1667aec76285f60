#pragma once
// Bitmap images: the pixels every drawing object, export and printed label works
// with, plus the loaders that turn image files into them.
//
// `Image` keeps its pixels in Cairo's ARGB32 layout so that a Cairo surface can
// draw from it or into it without a copy: one native-endian 32-bit word per
// pixel, 0xAARRGGBB, colour premultiplied by alpha, rows `stride()` bytes apart,
// row 0 at the top. `CmykBitmap` holds 8-bit device CMYK without alpha, the form
// the CMYK exports render into.
//
// Size in points = pixels x 72 / dots per inch; 72 dpi means one pixel per point.
// Images are shared between objects, caches and exports: they are handed around
// as std::shared_ptr and are never copied implicitly.

#include "platform/Geometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Bounds on any bitmap this system creates or decodes. A decoder checks the
// header against them before it allocates, so a hostile file cannot ask for
// gigabytes.
inline constexpr int kMaxImageSide = 32768;
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;

// Pictures are drawn from at most this many pixels: a larger one is scaled
// down once for drawing (specImage keeps the result beside the source, which
// is saved as it came), so that tinting, masking, tiling and the copy a PDF
// or PostScript file embeds each hold at most 32 MB. Eight million pixels
// cover a 4 x 6 inch label at 600 dpi.
inline constexpr std::int64_t kMaxDrawnImagePixels = 8'000'000;

// The working copies drawing makes of a picture of `pixels`, each of at most
// kMaxDrawnImagePixels at 4 bytes a pixel: the scaled copy, the prepared
// (tiled, masked, tinted) copy and the copy a vector output embeds. Decoders
// count them with their own working memory against the one reader budget.
inline std::uint64_t imageDrawingCopiesBytes(std::int64_t pixels) {
    const std::int64_t drawn = pixels < kMaxDrawnImagePixels ? (pixels > 0 ? pixels : 0) : kMaxDrawnImagePixels;
    return 3 * 4 * static_cast<std::uint64_t>(drawn);
}

// Resolution given to pixels whose file records none.
inline constexpr double kDefaultImageDpi = 72.0;

class Image;
class CmykBitmap;
using ImagePtr = std::shared_ptr<Image>;
using CmykBitmapPtr = std::shared_ptr<CmykBitmap>;

// True when a bitmap of w x h pixels is allowed (both sides >= 1, within the caps).
bool imageSizeAllowed(std::int64_t width, std::int64_t height);

class Image : public std::enable_shared_from_this<Image> {
public:
    // A new transparent bitmap; nullptr when the size is not allowed or memory
    // runs out. The resolution applies to both axes.
    static ImagePtr create(int pixelsWide, int pixelsHigh, double dpi = kDefaultImageDpi);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    int stride() const { return stride_; }  // bytes per row (Cairo's stride for ARGB32)

    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(pixels_.data() + std::size_t(y) * stride_); }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(pixels_.data() + std::size_t(y) * stride_);
    }
    // Premultiplied 0xAARRGGBB; the caller keeps x and y inside the bitmap.
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, std::uint32_t argb) { row(y)[x] = argb; }
    // Straight (non-premultiplied) 0xAARRGGBB of one pixel, for readers and writers.
    std::uint32_t straightPixel(int x, int y) const;
    void setStraightPixel(int x, int y, std::uint32_t argb);

    // Resolution in dots per inch, per axis (files may record different ones).
    double dpiX() const { return dpiX_; }
    double dpiY() const { return dpiY_; }
    void setResolution(double dpiX, double dpiY);
    void setResolution(double dpi) { setResolution(dpi, dpi); }

    // Size in points, derived from pixels and resolution.
    SizeF size() const { return {width_ * 72.0 / dpiX_, height_ * 72.0 / dpiY_}; }
    // Gives the pixels a new size in points by changing the resolution.
    void setSize(SizeF points);

    // True when every pixel is opaque (scans the pixels).
    bool isOpaque() const;
    void fill(std::uint32_t premultipliedArgb);

    // A deep copy (pixels and resolution).
    ImagePtr copy() const;

    // A new reference to a Cairo image surface over these pixels; the caller
    // destroys it with cairo_surface_destroy. The surface keeps the image alive
    // for as long as it exists. After drawing into it through Cairo, call
    // cairo_surface_flush before reading pixels directly; after changing pixels
    // directly, call cairo_surface_mark_dirty before Cairo reads them again.
    // Only for images held by a std::shared_ptr.
    cairo_surface_t* newCairoSurface();

private:
    Image(int w, int h, double dpi);
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    double dpiX_ = kDefaultImageDpi;
    double dpiY_ = kDefaultImageDpi;
    std::vector<std::uint8_t> pixels_;
};

// 8-bit device CMYK without alpha: four bytes per pixel in the order C, M, Y, K,
// 0 = no ink, 255 = full ink; rows `stride()` = 4 x width bytes apart, row 0 at
// the top. A new bitmap is paper white (all zero).
class CmykBitmap {
public:
    static CmykBitmapPtr create(int pixelsWide, int pixelsHigh, double dpi = kDefaultImageDpi);
    // The image composited over white and separated with the drawing layer's
    // RGB -> CMYK formula.
    static CmykBitmapPtr fromImage(const Image& rgb);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    int stride() const { return width_ * 4; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* row(int y) { return pixels_.data() + std::size_t(y) * stride(); }
    const std::uint8_t* row(int y) const { return pixels_.data() + std::size_t(y) * stride(); }

    double dpiX() const { return dpiX_; }
    double dpiY() const { return dpiY_; }
    void setResolution(double dpiX, double dpiY);
    void setResolution(double dpi) { setResolution(dpi, dpi); }
    SizeF size() const { return {width_ * 72.0 / dpiX_, height_ * 72.0 / dpiY_}; }

    // An opaque RGB image of the same size and resolution, converted with the
    // drawing layer's CMYK -> RGB formula (the one the screen uses).
    ImagePtr toImage() const;

private:
    CmykBitmap(int w, int h, double dpi);
    int width_ = 0;
    int height_ = 0;
    double dpiX_ = kDefaultImageDpi;
    double dpiY_ = kDefaultImageDpi;
    std::vector<std::uint8_t> pixels_;
};

// ---------------------------------------------------------------------------
// Loading

// The file formats this system reads, recognised by their content.
enum class ImageFileFormat { Unknown, PNG, JPEG, TIFF, GIF, BMP, JPEG2000, HEIC, PDF };

ImageFileFormat detectImageFormat(std::span<const std::uint8_t> bytes);

struct ImageLoadOptions {
    // Turn the pixels upright as the file's EXIF orientation tag asks (JPEG,
    // TIFF, HEIC); when off, the pixels are kept as stored.
    bool applyOrientation = true;
};

// The outcome of a load: an image, or an empty pointer and a message that says
// why (unknown format, corrupt data, size beyond the caps).
struct ImageResult {
    ImagePtr image;
    std::string error;
    explicit operator bool() const { return image != nullptr; }
};

// Decodes PNG, JPEG (RGB, grey and CMYK, Adobe-inverted CMYK included, all
// returned as RGB), TIFF (first page), GIF (first frame), BMP, JPEG 2000 (JP2 or
// raw codestream), HEIC (primary image) and PDF (first page, rasterised so that
// its longer side has at least 1500 pixels; the size in points stays the page
// size). The resolution comes from the file where it records one, else 72 dpi.
ImageResult loadImage(std::span<const std::uint8_t> bytes, const ImageLoadOptions& options = {});
ImageResult loadImageFile(const std::string& path, const ImageLoadOptions& options = {});

// ---------------------------------------------------------------------------
// The TIFF form of archived images: documents store an image as the bytes of a
// TIFF file with LZW compression, straight (unassociated) alpha, the resolution
// in dots per inch.
std::vector<std::uint8_t> encodeTIFFLZW(const Image& image);
// Any image data that loadImage accepts; TIFF is what documents hold.
ImageResult decodeTIFF(std::span<const std::uint8_t> bytes);
