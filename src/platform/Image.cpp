/*
 * Creates the RGB and CMYK bitmaps, converts between them and lends RGB pixels to Cairo. Both
 * create functions apply the same size limits and turn an allocation failure into a null pointer,
 * so callers test the pointer and need no handler for std::bad_alloc. Image stores premultiplied
 * colour; the straight-pixel methods convert at the edge for readers and writers. The CMYK
 * conversions go row by row through the two 8-bit helpers, which round to the nearest level.
 * Decoders can ask decodeMemoryRefusal before they allocate anything.
 */
#include "platform/Image.h"

#include "platform/Color.h"
#include "platform/ImageCodecs.h"
#include "platform/MemoryBudget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace imagecodec {

// 8-bit samples through the drawing layer's one CMYK <-> RGB formula.
void cmykToRgb8(const std::uint8_t* cmyk, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    const RGBA c = rgbFromCMYK(cmyk[0] / 255.0, cmyk[1] / 255.0, cmyk[2] / 255.0, cmyk[3] / 255.0);
    r = std::uint8_t(std::lround(c.r * 255));
    g = std::uint8_t(std::lround(c.g * 255));
    b = std::uint8_t(std::lround(c.b * 255));
}

// Writes four bytes, in the order C, M, Y, K, so cmyk must have room for them.
void rgbToCmyk8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* cmyk) {
    const std::array<double, 4> v = cmykFromRGB(r / 255.0, g / 255.0, b / 255.0);
    for (int i = 0; i < 4; ++i) cmyk[i] = std::uint8_t(std::lround(v[std::size_t(i)] * 255));
}

// Returns an empty string when the picture fits the budget, else the message to show. A 1000 x
// 1000 picture at 4 bytes with 1000 extra bytes counts as 4,000,000 + 1000 + 12,000,000 for the
// drawing copies.
std::string decodeMemoryRefusal(std::int64_t width, std::int64_t height, double bytesPerPixel,
                                std::uint64_t extraBytes) {
    // The sum is done in double so that huge sides from a file header cannot overflow an integer;
    // negative sides count as zero.
    const double pixels = double(std::max<std::int64_t>(width, 0)) * double(std::max<std::int64_t>(height, 0));
    // The copies drawing makes count too: a picture that fits only while it
    // is decoded would run the program out of memory when it is drawn.
    const double drawing = double(imageDrawingCopiesBytes(pixels >= double(kMaxDrawnImagePixels)
                                                               ? kMaxDrawnImagePixels
                                                               : static_cast<std::int64_t>(pixels)));
    const double needed = pixels * bytesPerPixel + double(extraBytes) + drawing;
    if (needed <= double(kReaderMemoryBudget)) return {};
    // Converting a double of 2^64 or more to a 64-bit integer is undefined, so values close to
    // that are pinned to the maximum.
    const std::uint64_t bytes = needed >= 1.8e19 ? UINT64_MAX : std::uint64_t(needed);
    return readerMemoryRefusal("the picture", bytes);
}

}  // namespace imagecodec

namespace {
// Cairo identifies user data by the address of the key, so its contents do not matter.
const cairo_user_data_key_t kOwnerKey{};

}  // namespace

// The sides are tested before the product, which keeps the multiplication small. At the full width
// of 32768, a height of 3051 (99,975,168 pixels) passes and 3052 does not.
bool imageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

Image::Image(int w, int h, double dpi)
    : width_(w), height_(h), stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w)), dpiX_(dpi), dpiY_(dpi) {
    // Zero bytes are transparent pixels. The allocation may throw, which create catches.
    pixels_.assign(std::size_t(stride_) * std::size_t(h), 0);
}

ImagePtr Image::create(int pixelsWide, int pixelsHigh, double dpi) {
    if (!imageSizeAllowed(pixelsWide, pixelsHigh)) return nullptr;
    // Written as a negation so that NaN is replaced too.
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = kDefaultImageDpi;
    try {
        return ImagePtr(new Image(pixelsWide, pixelsHigh, dpi));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Divides the alpha back out with rounding: alpha 128 and stored 64 give (64 x 255 + 64) / 128 =
// 128. Alpha 0 has no colour to recover and would divide by zero. The cap at 255 keeps a channel
// larger than its alpha from spilling into the next one.
std::uint32_t Image::straightPixel(int x, int y) const {
    const std::uint32_t p = pixel(x, y);
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

void Image::setStraightPixel(int x, int y, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) {
        setPixel(x, y, argb);
        return;
    }
    // The rounded inverse of straightPixel: 128 at alpha 128 is stored as 64. Low alpha loses
    // colour precision for good.
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    setPixel(x, y, (a << 24) | (pre((argb >> 16) & 255) << 16) | (pre((argb >> 8) & 255) << 8) | pre(argb & 255));
}

// Each axis is judged alone; a zero, negative, NaN or infinite value leaves that axis as it was.
void Image::setResolution(double dpiX, double dpiY) {
    if (dpiX > 0 && std::isfinite(dpiX)) dpiX_ = dpiX;
    if (dpiY > 0 && std::isfinite(dpiY)) dpiY_ = dpiY;
}

// Setting 300 pixels to 72 points wide gives 300 dpi. A dimension that is not positive leaves its
// axis unchanged.
void Image::setSize(SizeF points) {
    if (points.width > 0) setResolution(width_ * 72.0 / points.width, dpiY_);
    if (points.height > 0) setResolution(dpiX_, height_ * 72.0 / points.height);
}

bool Image::isOpaque() const {
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* r = row(y);
        for (int x = 0; x < width_; ++x)
            if ((r[x] >> 24) != 255) return false;
    }
    return true;
}

void Image::fill(std::uint32_t premultipliedArgb) {
    for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, premultipliedArgb);
}

ImagePtr Image::copy() const {
    ImagePtr c = create(width_, height_, dpiX_);
    if (!c) return nullptr;
    // create gave both axes dpiX_, so the vertical resolution is restored separately.
    c->dpiY_ = dpiY_;
    c->pixels_ = pixels_;
    return c;
}

// The surface works directly on pixels_, so that vector must not be resized while a surface
// exists.
cairo_surface_t* Image::newCairoSurface() {
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, width_, height_, stride_);
    // Out of memory, Cairo hands back an inert surface in an error state.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // The surface holds a reference to the image so the pixels outlive any
    // drawing that still uses them.
    auto* owner = new std::shared_ptr<Image>(shared_from_this());
    if (cairo_surface_set_user_data(s, &kOwnerKey, owner,
                                    [](void* p) { delete static_cast<std::shared_ptr<Image>*>(p); }) !=
        CAIRO_STATUS_SUCCESS)
        delete owner;
    return s;
}

CmykBitmap::CmykBitmap(int w, int h, double dpi) : width_(w), height_(h), dpiX_(dpi), dpiY_(dpi) {
    // Rows are packed without padding, four bytes per pixel.
    pixels_.assign(std::size_t(w) * std::size_t(h) * 4, 0);
}

CmykBitmapPtr CmykBitmap::create(int pixelsWide, int pixelsHigh, double dpi) {
    if (!imageSizeAllowed(pixelsWide, pixelsHigh)) return nullptr;
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = kDefaultImageDpi;
    try {
        return CmykBitmapPtr(new CmykBitmap(pixelsWide, pixelsHigh, dpi));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CmykBitmap::setResolution(double dpiX, double dpiY) {
    if (dpiX > 0 && std::isfinite(dpiX)) dpiX_ = dpiX;
    if (dpiY > 0 && std::isfinite(dpiY)) dpiY_ = dpiY;
}

CmykBitmapPtr CmykBitmap::fromImage(const Image& rgb) {
    CmykBitmapPtr c = create(rgb.pixelsWide(), rgb.pixelsHigh());
    if (!c) return nullptr;
    // Passed separately because create takes a single value for both axes.
    c->setResolution(rgb.dpiX(), rgb.dpiY());
    for (int y = 0; y < rgb.pixelsHigh(); ++y) {
        const std::uint32_t* src = rgb.row(y);
        std::uint8_t* dst = c->row(y);
        for (int x = 0; x < rgb.pixelsWide(); ++x) {
            // Premultiplied colour over white: c + (255 - a).
            const std::uint32_t p = src[x];
            // Since premultiplied colour does not exceed alpha, the sum stays within a byte. Red
            // at alpha 128 is stored as 128, 0, 0 and becomes 255, 127, 127; a fully transparent
            // pixel becomes white.
            const std::uint32_t a = p >> 24;
            imagecodec::rgbToCmyk8(std::uint8_t(((p >> 16) & 255) + 255 - a), std::uint8_t(((p >> 8) & 255) + 255 - a),
                       std::uint8_t((p & 255) + 255 - a), dst + 4 * x);
        }
    }
    return c;
}

ImagePtr CmykBitmap::toImage() const {
    ImagePtr img = Image::create(width_, height_);
    if (!img) return nullptr;
    img->setResolution(dpiX_, dpiY_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = row(y);
        std::uint32_t* dst = img->row(y);
        for (int x = 0; x < width_; ++x) {
            std::uint8_t r, g, b;
            imagecodec::cmykToRgb8(src + 4 * x, r, g, b);
            // CMYK carries no alpha, so the pixel is opaque and needs no premultiplying.
            dst[x] = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    }
    return img;
}
