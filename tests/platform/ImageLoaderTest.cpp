// Loading images: fixtures written by the format libraries themselves (cairo's
// PNG writer, libjpeg, libtiff, giflib), BMP files assembled byte by byte, and
// JPEG 2000/HEIC files from our writers (judged separately by openjpeg and
// libheif in ImageWriterTest). Corrupt and oversized files must be refused.

#include "platform/Image.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"

#include "ImageTestSupport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace imagetest;

namespace {

// ---- fixtures written by the libraries

std::vector<std::uint8_t> cairoPng(int w, int h, const std::vector<std::uint32_t>& premultiplied) {
    // The pixels are 32-bit premultiplied ARGB in native byte order, w * h of them, top row first.
    // Rows are copied one at a time because cairo chooses the stride. Cairo needs the flush before
    // its memory is written directly and the mark_dirty after, or it may work from stale contents.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                    &premultiplied[std::size_t(y) * w], std::size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    std::vector<std::uint8_t> out;
    // Cairo hands over the PNG in pieces, so the callback appends each one to `out`, which it
    // reaches through the closure pointer. A status other than success would stop the writing.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// A JPEG from libjpeg: 3 components (RGB) or 4 (CMYK as given), JFIF density in
// dpi when `dpi` > 0, an EXIF orientation when `orientation` > 1.
std::vector<std::uint8_t> libjpegFile(int w, int h, int components, const std::vector<std::uint8_t>& samples, int dpi,
                                      int orientation = 1, bool adobe = true) {
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no return codes are
    // checked below.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Given a null buffer, jpeg_mem_dest allocates one and enlarges it as needed. The pointer and
    // size are final only after jpeg_finish_compress, so they are copied after that, and the
    // caller has to free the memory.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults are derived from in_color_space, so that is set first. They also reset quality,
    // density and the marker flags, so those settings have to come after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 98, TRUE);
    if (components == 4) cinfo.write_Adobe_marker = adobe;
    if (dpi > 0) {
        cinfo.write_JFIF_header = TRUE;
        // Unit 1 means dots per inch. Without this block, a `dpi` of 0 leaves the file with no
        // stated density.
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = UINT16(dpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline.
    // Orientation 1 means upright, so no EXIF block is written for it.
    if (orientation > 1) {
        // "Exif\0\0", little-endian TIFF header, IFD0 with one SHORT entry.
        const std::uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                     0x12, 0x01, 3, 0, 1, 0, 0, 0, std::uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
        // EXIF lives in the APP1 segment. The one entry has tag 0x0112 (orientation), type 3
        // (SHORT) and count 1; the value sits in the entry itself, and the four zero bytes at the
        // end say that no further directory follows.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    // libjpeg advances next_scanline itself as it takes rows, which is what ends the loop. The
    // cast is there because its interface takes non-const rows, though it only reads them.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(&samples[std::size_t(cinfo.next_scanline) * w * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Writes 8-bit interleaved samples, w * samples bytes a row, in the order given. `orientation`
// only labels that order and moves no pixels. A `resolution` of 0 leaves out all three resolution
// tags, so a reader has to fall back on its default.
void libtiffFile(const std::string& path, int w, int h, int samples, std::uint16_t photometric,
                 const std::vector<std::uint8_t>& data, float resolution, std::uint16_t unit,
                 std::uint16_t orientation = ORIENTATION_TOPLEFT) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    if (resolution > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, resolution);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, resolution);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, unit);
    }
    // Rows go in ascending order because libtiff cannot write compressed scanlines at random.
    // TIFFClose then flushes the last data and the directory, so the file is readable only after
    // it.
    for (int y = 0; y < h; ++y)
        TIFFWriteScanline(t, const_cast<std::uint8_t*>(&data[std::size_t(y) * w * samples]), std::uint32_t(y), 0);
    TIFFClose(t);
}

// Each byte of `indices` picks one of four colours: 0 red, 1 green, 2 blue, 3 white. A negative
// `transparent` writes no transparency extension at all.
void giflibFile(const std::string& path, int w, int h, const std::vector<std::uint8_t>& indices, int transparent,
                bool interlaced) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // True selects GIF89a, the version that defines the graphics control extension used for
    // transparency.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    // A graphics control extension applies to the image that follows it, so it has to be written
    // before the image descriptor.
    if (transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    if (interlaced) {
        // giflib only records the interlace flag; the caller must supply the rows in the four-pass
        // order. For 11 rows that is 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9.
        static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < h; y += step[pass])
                EGifPutLine(gif, const_cast<GifPixelType*>(&indices[std::size_t(y) * w]), w);
    } else {
        for (int y = 0; y < h; ++y) EGifPutLine(gif, const_cast<GifPixelType*>(&indices[std::size_t(y) * w]), w);
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &err);
}

// Appends the low 16 bits of `v`, low byte first, as BMP stores its numbers; higher bits are
// dropped.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// The low half goes first, so 0x000186A0 is appended as A0 86 01 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP file with a 40-byte header, the given palette and pixel bytes.
std::vector<std::uint8_t> bmpFile(int w, int h, int bpp, std::uint32_t compression,
                                  const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& pixels,
                                  std::uint32_t ppm = 0) {
    std::vector<std::uint8_t> b = {'B', 'M'};
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 54 with no palette, 66 with three colours.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size()) * 4;
    put32(b, offset + std::uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, std::uint32_t(w));
    // A positive height means the rows are stored bottom-up, so callers pass the bottom row first,
    // already padded to a multiple of four bytes or run-length coded.
    put32(b, std::uint32_t(h));
    put16(b, 1);
    put16(b, std::uint32_t(bpp));
    put32(b, compression);
    put32(b, std::uint32_t(pixels.size()));
    put32(b, ppm);
    put32(b, ppm);
    put32(b, std::uint32_t(palette.size()));
    put32(b, 0);
    // Written low byte first, a palette value 0xRRGGBB becomes the blue, green, red, zero order
    // that the format uses.
    for (std::uint32_t c : palette) put32(b, c);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

ImagePtr load(const std::vector<std::uint8_t>& bytes, bool orientation = true) {
    // A failed load is recorded with the loader's message but does not end the test. The caller
    // gets whatever image the result holds, so it has to check the pointer before using it.
    ImageResult r = loadImage(bytes, ImageLoadOptions{orientation});
    EXPECT_TRUE(r) << r.error;
    return r.image;
}

}  // namespace

TEST(ImageLoader, DetectsTheFormatByContent) {
    TempFolder dir;
    const auto png = cairoPng(2, 2, {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0x80000080u});
    EXPECT_EQ(detectImageFormat(png), ImageFileFormat::PNG);
    // A PNG named like a JPEG loads as the PNG it is.
    writeBytes(dir.file("photo.jpg"), png);
    // The name says JPEG but the contents are PNG, so a loader that trusted the extension would
    // fail here.
    ImageResult r = loadImageFile(dir.file("photo.jpg"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.image->pixel(1, 0), 0xFFFFFFFFu);

    struct Case {
        std::vector<std::uint8_t> head;
        ImageFileFormat format;
    };
    // These heads hold little more than a signature, so detection must work without a complete
    // file. The empty one checks that it does not read past the end of short input.
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFileFormat::JPEG},
        {{'I', 'I', 42, 0}, ImageFileFormat::TIFF},
        {{'M', 'M', 0, 42}, ImageFileFormat::TIFF},
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageFileFormat::GIF},
        {{0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10}, ImageFileFormat::JPEG2000},
        {{0xFF, 0x4F, 0xFF, 0x51}, ImageFileFormat::JPEG2000},
        {{'%', 'P', 'D', 'F', '-', '1', '.', '4'}, ImageFileFormat::PDF},
        {{'h', 'e', 'l', 'l', 'o'}, ImageFileFormat::Unknown},
        {{}, ImageFileFormat::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(detectImageFormat(c.head), c.format);
}

TEST(ImageLoader, PngFromCairoKeepsPremultipliedPixels) {
    // PNG stores colour that is not premultiplied, so each value is converted on the way out and
    // back. Red 64 at alpha 128 becomes 128 in the file and must return as 64; a fully transparent
    // pixel must come back as 0.
    const std::vector<std::uint32_t> px = {0xFF102030u, 0x80400000u, 0x00000000u, 0xFF00FF00u, 0x40101010u, 0xFFFFFFFFu};
    ImagePtr image = load(cairoPng(3, 2, px));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 3);
    EXPECT_EQ(image->pixelsHigh(), 2);
    EXPECT_DOUBLE_EQ(image->dpiX(), 72);  // no pHYs
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->pixel(i % 3, i / 3), px[std::size_t(i)]) << i;
}

TEST(ImageLoader, JpegRgbCmykAndOrientation) {
    // RGB with a JFIF density of 200 dpi.
    std::vector<std::uint8_t> rgb(16 * 8 * 3);
    // One flat colour keeps JPEG's loss down to rounding and colour conversion, so a tolerance of
    // 3 per channel is enough.
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    ImagePtr image = load(libjpegFile(16, 8, 3, rgb, 200));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 16);
    EXPECT_DOUBLE_EQ(image->dpiX(), 200);
    EXPECT_NEAR(channel(image->pixel(5, 5), 16), 200, 3);
    EXPECT_NEAR(channel(image->pixel(5, 5), 0), 50, 3);
    // The size is in points, 1/72 inch: 16 pixels at 200 dpi give 5.76.
    EXPECT_NEAR(image->size().width, 16 * 72.0 / 200, 1e-9);

    // Adobe CMYK (inverted samples): full cyan ink stored as 0 reads as cyan.
    std::vector<std::uint8_t> cmyk(16 * 8 * 4, 255);
    // Only the first of the four samples, cyan, becomes 0, which is full ink; the others stay 255,
    // no ink. The result has no red and full green and blue.
    for (std::size_t i = 0; i < cmyk.size(); i += 4) cmyk[i] = 0;
    image = load(libjpegFile(16, 8, 4, cmyk, 0, 1, true));
    ASSERT_TRUE(image);
    EXPECT_NEAR(channel(image->pixel(3, 3), 16), 0, 3);
    EXPECT_NEAR(channel(image->pixel(3, 3), 8), 255, 3);
    EXPECT_NEAR(channel(image->pixel(3, 3), 0), 255, 3);

    // EXIF orientation 6 (turn 90° clockwise): a 4 x 2 picture becomes 2 x 4,
    // its top-left pixel moving to the top-right.
    std::vector<std::uint8_t> marked(32 * 16 * 3, 255);
    // The black mark fills exactly one 8 x 8 JPEG block, so its edges do not ring into the white
    // around it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) std::memset(&marked[(std::size_t(y) * 32 + x) * 3], 0, 3);
    const auto turned = libjpegFile(32, 16, 3, marked, 72, 6);
    image = load(turned);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 16);
    EXPECT_EQ(image->pixelsHigh(), 32);
    // The clockwise turn sends stored (x, y) to (15 - y, x), so (12, 3) shows the stored pixel (3,
    // 3) inside the mark, while (3, 3) shows the stored (3, 12), which is white.
    EXPECT_LT(channel(image->pixel(12, 3), 16), 30);
    EXPECT_GT(channel(image->pixel(3, 3), 16), 225);
    // With orientation switched off the stored layout must stay: 32 wide, with the mark still at
    // the top left.
    image = load(turned, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 32);
    EXPECT_LT(channel(image->pixel(3, 3), 16), 30);
}

TEST(ImageLoader, TiffResolutionUnitsCmykAndOrientation) {
    TempFolder dir;
    // RGB at 100 pixels per centimetre = 254 dpi.
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 6 * 4; ++i) rgb.insert(rgb.end(), {std::uint8_t(i * 10), 20, 30});
    libtiffFile(dir.file("rgb.tif"), 6, 4, 3, PHOTOMETRIC_RGB, rgb, 100, RESUNIT_CENTIMETER);
    ImageResult r = loadImageFile(dir.file("rgb.tif"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_NEAR(r.image->dpiX(), 254, 1e-3);
    // Pixel 5 of the first row has red 5 * 10 = 50 (0x32), green 20 (0x14) and blue 30 (0x1E).
    EXPECT_EQ(r.image->pixel(5, 0), 0xFF32141Eu);

    // Separated CMYK converted with the drawing layer's formula.
    std::vector<std::uint8_t> cmyk = {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0};
    // Here 255 is full ink, the reverse of the Adobe JPEG above. The four pixels are no ink, cyan,
    // black, and magenta with yellow, which must read as white, cyan, black and red.
    libtiffFile(dir.file("cmyk.tif"), 2, 2, 4, PHOTOMETRIC_SEPARATED, cmyk, 300, RESUNIT_INCH);
    r = loadImageFile(dir.file("cmyk.tif"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_DOUBLE_EQ(r.image->dpiX(), 300);
    EXPECT_EQ(r.image->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(r.image->pixel(1, 0), 0xFF00FFFFu);
    EXPECT_EQ(r.image->pixel(0, 1), 0xFF000000u);
    EXPECT_EQ(r.image->pixel(1, 1), 0xFFFF0000u);

    // Grey, stored bottom-up (orientation 4): turned upright unless asked not to.
    std::vector<std::uint8_t> grey = {0, 0, 255, 255};
    // The first stored row is black and the label makes it the bottom one, so the upright picture
    // has white on top. No resolution is written, and the loader must then report 72 dpi.
    libtiffFile(dir.file("grey.tif"), 2, 2, 1, PHOTOMETRIC_MINISBLACK, grey, 0, RESUNIT_NONE, ORIENTATION_BOTLEFT);
    r = loadImageFile(dir.file("grey.tif"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_DOUBLE_EQ(r.image->dpiX(), 72);
    EXPECT_EQ(r.image->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(r.image->pixel(0, 1), 0xFF000000u);
    r = loadImageFile(dir.file("grey.tif"), ImageLoadOptions{false});
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.image->pixel(0, 0), 0xFF000000u);
}

TEST(ImageLoader, GifFirstFrameWithTransparencyAndInterlace) {
    TempFolder dir;
    const int w = 5, h = 11;
    std::vector<std::uint8_t> indices(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indices[std::size_t(y) * w + x] = std::uint8_t((x + y) % 4);
    // Index 3 is white in the file's table but is named as transparent, so it must load as 0, with
    // no colour left under the zero alpha.
    const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0u};  // index 3 transparent
    // Both files hold the same picture, so one set of expected pixels shows whether interlaced
    // rows are put back in their places. Eleven rows give every pass at least one row and end the
    // passes unevenly.
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        giflibFile(dir.file("a.gif"), w, h, indices, 3, interlaced);
        ImageResult r = loadImageFile(dir.file("a.gif"));
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.image->pixelsWide(), w);
        ASSERT_EQ(r.image->pixelsHigh(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(r.image->pixel(x, y), colours[(x + y) % 4]) << x << "," << y;
    }
}

TEST(ImageLoader, BmpLayouts) {
    // 24-bit bottom-up, 3 x 2 (rows padded to 12 bytes), 2835 pixels per metre.
    std::vector<std::uint8_t> rows = {
        0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,          // bottom row: red, green, blue
        255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0,    // top row: white, black, grey
    };
    // Pixels are stored blue, green, red, so the bytes 0, 0, 255 are red. 2835 pixels per metre is
    // 72.009 dpi, so the exact 72 expected below requires the loader to round.
    ImagePtr image = load(bmpFile(3, 2, 24, 0, {}, rows, 2835));
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->dpiX(), 72);
    EXPECT_EQ(image->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image->pixel(2, 0), 0xFF808080u);
    EXPECT_EQ(image->pixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(2, 1), 0xFF0000FFu);

    // 8-bit palette, and the same picture run-length coded.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00};
    std::vector<std::uint8_t> indexed = {1, 2, 0, 0, 2, 1, 1, 0};  // rows of 3, padded to 4
    // Palette entry 1 is red and 2 is green. The second stored row, 2 1 1, is the top of the
    // picture, so (0, 0) is green and (0, 1), from the first stored row, is red.
    image = load(bmpFile(3, 2, 8, 0, palette, indexed));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(image->pixel(0, 1), 0xFFFF0000u);
    const std::vector<std::uint8_t> rle = {1, 1, 1, 2, 1, 0, 0, 0,   // bottom row, end of line
                                           1, 2, 2, 1, 0, 1};        // top row, end of bitmap
    // Compression 1 is 8-bit run-length coding in pairs of count and index: 2, 1 stands for two
    // pixels of index 1. A count of 0 is an escape, with 0 ending the line and 1 ending the
    // bitmap.
    image = load(bmpFile(3, 2, 8, 1, palette, rle));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(image->pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(1, 1), 0xFF00FF00u);

    // Our own 32-bit file with alpha comes back unchanged.
    ImagePtr alpha = testPicture(7, 5, true, 300);
    auto bytes = encodeImageFile(*alpha, kTypeBMP, 300);
    ASSERT_TRUE(bytes);
    image = load(*bytes);
    ASSERT_TRUE(image);
    // BMP keeps whole pixels per metre: 300 dpi is stored as 11811, which converts back to
    // 299.9994, so this also depends on rounding.
    EXPECT_DOUBLE_EQ(image->dpiX(), 300);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(image->pixel(x, y), alpha->pixel(x, y));
}

TEST(ImageLoader, WrittenFilesReadBackWithTheirResolution) {
    // The formats whose fixtures come from our writers (the writers are judged
    // by the format libraries in ImageWriterTest).
    struct Case {
        std::string_view type;
        bool lossless;
        double dpi;  // expected back
    };
    // GIF has no field for a resolution in dpi, so 72 is expected back whatever was asked for. It
    // is not compared pixel by pixel because a palette of at most 256 colours may change the
    // picture.
    const Case cases[] = {{kTypePNG, true, 300},  {kTypeTIFF, true, 300}, {kTypeJPEG2000, true, 300},
                          {kTypeJPEG, false, 300}, {kTypeGIF, false, 72}, {kTypeHEIC, false, 300}};
    ImagePtr picture = testPicture(24, 16, false, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // HEVC encoding is an optional part of libheif; without an encoder there is no file to
        // read back, so the case is skipped.
        if (c.type == kTypeHEIC && !heif_have_encoder_for_format(heif_compression_HEVC)) continue;
        auto bytes = encodeImageFile(*picture, c.type, 300);
        ASSERT_TRUE(bytes);
        ImagePtr image = load(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelsWide(), 24);
        EXPECT_EQ(image->pixelsHigh(), 16);
        EXPECT_DOUBLE_EQ(image->dpiX(), c.dpi);
        EXPECT_DOUBLE_EQ(image->dpiY(), c.dpi);
        if (!c.lossless) continue;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(image->pixel(x, y), picture->pixel(x, y));
    }
}

TEST(ImageLoader, PdfFirstPageRasterisedToAtLeast1500Pixels) {
    std::vector<std::uint8_t> pdf;
    // The page is 100 x 50 points. The PDF is complete only once the surface is destroyed, because
    // cairo writes the closing parts then, so the load has to come after both destroy calls.
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &pdf, 100, 50);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 50, 50);  // left half red, right half left empty
    cairo_fill(cr);
    cairo_show_page(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);  // a second page that is not read
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);

    ImagePtr image = load(pdf);
    ASSERT_TRUE(image);
    // The longer side, 100 points, is enlarged 15 times to reach 1500 pixels and the other side
    // follows to 750. The size in points must stay that of the page.
    EXPECT_EQ(image->pixelsWide(), 1500);
    EXPECT_EQ(image->pixelsHigh(), 750);
    EXPECT_NEAR(image->size().width, 100, 1e-9);
    EXPECT_NEAR(image->size().height, 50, 1e-9);
    // Divided by 15, the two samples lie at (20, 20) and (80, 20) points: inside the red half, and
    // on bare page, which must stay transparent and not turn white. Blue here would mean that the
    // second page was read.
    EXPECT_EQ(image->pixel(300, 300), 0xFFFF0000u);
    EXPECT_EQ(image->pixel(1200, 300) >> 24, 0u);
}

TEST(ImageLoader, ArchivedImagesAreLzwTiff) {
    ImagePtr picture = testPicture(13, 9, true, 150);
    // Different values for the two axes show up a swap, or one value used for both.
    picture->setResolution(150, 300);
    const std::vector<std::uint8_t> tiff = encodeTIFFLZW(*picture);
    ASSERT_FALSE(tiff.empty());
    TempFolder dir;
    writeBytes(dir.file("archived.tiff"), tiff);
    // libtiff reads the compression tag directly from the file, so the check does not depend on
    // our own decoder.
    TIFF* t = TIFFOpen(dir.file("archived.tiff").c_str(), "r");
    ASSERT_TRUE(t);
    std::uint16_t compression = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    TIFFClose(t);

    ImageResult back = decodeTIFF(tiff);
    ASSERT_TRUE(back) << back.error;
    EXPECT_DOUBLE_EQ(back.image->dpiX(), 150);
    EXPECT_DOUBLE_EQ(back.image->dpiY(), 300);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(back.image->pixel(x, y), picture->pixel(x, y)) << x << "," << y;
}

TEST(ImageLoader, CorruptAndOversizedFilesAreRefused) {
    auto png = cairoPng(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00u));
    auto jpeg = libjpegFile(16, 8, 3, std::vector<std::uint8_t>(16 * 8 * 3, 90), 72);
    ImagePtr small = testPicture(8, 8);
    auto tiff = *encodeImageFile(*small, kTypeTIFF, 72);
    auto gif = *encodeImageFile(*small, kTypeGIF, 72);
    auto jp2 = *encodeImageFile(*small, kTypeJPEG2000, 72);

    auto truncated = [](std::vector<std::uint8_t> b, std::size_t n) {
        // The minimum matters because resize would otherwise pad a shorter file with zeros instead
        // of leaving it as it is.
        b.resize(std::min(n, b.size()));
        return b;
    };
    auto scrambled = [](std::vector<std::uint8_t> b, std::size_t from) {
        // The filler depends only on the position, so each run sees the same bytes. `from` leaves
        // the leading signature bytes alone, so that the file still reaches its format's decoder
        // instead of being turned away as unknown.
        for (std::size_t i = from; i < b.size(); ++i) b[i] = std::uint8_t(i * 131 + 7);
        return b;
    };
    // PNG whose header claims 40000 x 40000 pixels (CRC fixed up so only the size is wrong).
    auto hugePng = png;
    // Width and height are big-endian at bytes 16 and 20. 40000 is 0x9C40, and the two upper bytes
    // are already 0 in a 4 x 4 picture.
    for (int i : {16, 20}) hugePng[std::size_t(i) + 2] = 0x9C, hugePng[std::size_t(i) + 3] = 0x40;
    // A chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from byte 12, and is stored
    // big-endian right behind them at byte 29. With a stale CRC the file would be refused for that
    // and the size check would go untested.
    const auto crc = std::uint32_t(crc32(0, &hugePng[12], 17));
    for (int i = 0; i < 4; ++i) hugePng[29 + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    // BMP claiming 100000 x 100000.
    auto hugeBmp = bmpFile(1, 1, 24, 0, {}, {0, 0, 0, 0});
    // Width is at byte 18 and height at byte 22, low byte first: 100000 is 0x000186A0.
    hugeBmp[18] = 0xA0, hugeBmp[19] = 0x86, hugeBmp[20] = 0x01;
    hugeBmp[22] = 0xA0, hugeBmp[23] = 0x86, hugeBmp[24] = 0x01;
    // BMP whose pixel data is missing.
    auto shortBmp = bmpFile(64, 64, 24, 0, {}, {0, 0, 0, 0});
    // GIF with a 60000 x 60000 logical screen.
    auto hugeGif = gif;
    // The screen width and height are the 16-bit numbers at bytes 6 and 8, low byte first: 60000
    // is 0xEA60.
    hugeGif[6] = hugeGif[8] = 0x60, hugeGif[7] = hugeGif[9] = 0xEA;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"PNG cut after the signature", truncated(png, 12)},
        {"PNG scrambled", scrambled(png, 8)},
        {"PNG of 40000 x 40000", hugePng},
        {"JPEG scrambled header", scrambled(jpeg, 3)},
        {"JPEG of only SOI", truncated(jpeg, 3)},
        {"TIFF scrambled", scrambled(tiff, 4)},
        {"TIFF cut", truncated(tiff, 40)},
        {"GIF cut", truncated(gif, 14)},
        {"GIF screen too large", hugeGif},
        {"BMP too large", hugeBmp},
        {"BMP cut short", shortBmp},
        {"JPEG 2000 scrambled", scrambled(jp2, 12)},
        {"JPEG 2000 cut", truncated(jp2, 60)},
        {"HEIC ftyp and nothing", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0,
                                   'm', 'i', 'f', '1', 'h', 'e', 'i', 'c', 0, 0, 0, 8, 'm', 'e', 't', 'a'}},
        {"PDF header only", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'x'}},
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        ImageResult r = loadImage(c.bytes);
        EXPECT_FALSE(r) << c.name;
        // A refusal has to carry a message as well, since that is what a caller can show.
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    EXPECT_FALSE(loadImageFile("/nonexistent/stripwise/image.png"));
    EXPECT_FALSE(Image::create(kMaxImageSide + 1, 1));
    EXPECT_FALSE(Image::create(20000, 20000));  // 400 megapixels
    EXPECT_FALSE(Image::create(0, 5));
    EXPECT_FALSE(CmykBitmap::create(-1, 5));
}

TEST(ImageLoader, MutatedFilesEndInAnImageOrAnError) {
    // Files of every format, with bytes changed, bits flipped and tails cut at
    // places a fixed generator picks: each load must return an image or a
    // message, never crash (CI runs this under the sanitizers too).
    ImagePtr picture = testPicture(23, 17, true, 300);
    std::vector<std::vector<std::uint8_t>> seeds;
    // An encoder that yields nothing is passed over. Seven types here and three CMYK ones below
    // make ten seeds at most, so the check for nine tolerates one absent, such as HEIC without an
    // encoder.
    for (std::string_view type : {kTypePNG, kTypeJPEG, kTypeTIFF, kTypeGIF, kTypeBMP, kTypeJPEG2000, kTypeHEIC})
        if (auto bytes = encodeImageFile(*picture, type, 300)) seeds.push_back(*bytes);
    CmykBitmapPtr cmyk = CmykBitmap::fromImage(*picture);
    for (std::string_view type : {kTypeJPEG, kTypeTIFF, kTypeJPEG2000})
        if (auto bytes = encodeImageFile(*cmyk, type, 300)) seeds.push_back(*bytes);
    ASSERT_GE(seeds.size(), 9u);

    std::uint32_t state = 12345;
    auto next = [&state] {
        // A linear congruential generator modulo 2^32: the same start gives the same 1500 files,
        // so a failure can be repeated. The lowest eight bits are dropped because they repeat
        // after short periods.
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    int loaded = 0;
    for (int i = 0; i < 1500; ++i) {
        std::vector<std::uint8_t> b = seeds[std::size_t(i) % seeds.size()];
        // `n` is drawn once per file, giving one to six changes that add up. The test for an empty
        // file protects the remainder below from dividing by zero.
        for (std::uint32_t k = 0, n = 1 + next() % 6; k < n && !b.empty(); ++k) {
            const std::size_t at = next() % b.size();
            switch (next() % 3) {
                case 0: b[at] = std::uint8_t(next()); break;
                case 1: b[at] ^= std::uint8_t(1u << (next() % 8)); break;
                // Cutting just behind `at` leaves at least one byte, so later changes still have
                // something to work on.
                default: b.resize(at + 1); break;
            }
        }
        ImageResult r = loadImage(b);
        if (r) {
            ++loaded;
            EXPECT_GE(r.image->pixelsWide(), 1);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
    }
    // Without this, a loader that refused every file would pass the loop above.
    EXPECT_GT(loaded, 0);  // many changes leave a readable picture
}
