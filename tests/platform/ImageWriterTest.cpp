// The image-file writers, judged by the format libraries read directly (libpng,
// libjpeg, libtiff, giflib, openjpeg, libheif) and, for BMP and the ICNS
// container, by plain parsing of the published layouts.

#include "platform/Color.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"

#include "ImageTestSupport.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

using namespace imagetest;

namespace {

// Exports small pictures whose pixels are known through the image writers, decodes the results
// with independent readers, and compares pixels, size, resolution and colour layout. The helpers
// turn a file's bytes or path into a plain struct. A file that cannot be opened or parsed gives a
// struct still holding its defaults, such as ok false or width 0, and tests assert on those before
// they index the pixel data. Most tests follow the same path: build a picture, export it into a
// TempFolder, read it back with the matching helper, compare. The ICNS tests chain two helpers,
// since a large icon element is itself a PNG file. A writer's own code is not used to check its
// output.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
// The little-endian counterpart of be32, for BMP headers and for EXIF blocks that start with "II".
// The casts to 32 bits come before the shifts because a promoted byte is a signed int, and a top
// byte of 0x80 or more would not fit in it after a shift by 24.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// ---- PNG: libpng's simplified reader for pixels; pHYs straight from the chunk list.
struct PngFile {
    // Stay 0 unless the whole picture was decoded, so asserting on the width also guards later
    // reads from rgba.
    int width = 0, height = 0;
    // Whether the file itself carries transparency, not whether the decoded buffer does: rgba has
    // four bytes per pixel in either case.
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
    // Horizontal resolution, or 0 when the file has no pHYs chunk in pixels per metre.
    double dpi = 0;
};

// Reads the pixels through libpng and then walks the chunks by hand for the resolution, which the
// simplified reader does not report. A decoding failure returns early with width and height still
// 0.
PngFile readPng(const std::vector<std::uint8_t>& bytes) {
    PngFile f;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return f;
    // Must be read before the next line replaces the format: up to here it describes the file,
    // afterwards the layout asked of libpng.
    f.hasAlpha = img.format & PNG_FORMAT_FLAG_ALPHA;
    // One layout for all colour types, so grey, palette and RGB files can be compared by the same
    // code. libpng expands grey and palette entries and sets alpha to 255 where the file has none.
    img.format = PNG_FORMAT_RGBA;
    f.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, f.rgba.data(), 0, nullptr)) return f;
    f.width = int(img.width), f.height = int(img.height);
    // Chunks begin after the 8-byte signature. Each takes 4 bytes of length, 4 of type, the data
    // and a 4-byte checksum, hence the step of 12 + len and the need for 12 bytes left over.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t len = be32(&bytes[at]);
        // In pHYs the data holds X at 8, Y at 12 and the unit at 16, counted from the chunk's
        // start. Unit 1 means per metre, so 11811 * 0.0254 gives 299.9994 dpi.
        if (std::memcmp(&bytes[at + 4], "pHYs", 4) == 0 && len == 9 && bytes[at + 16] == 1)
            f.dpi = be32(&bytes[at + 8]) * 0.0254;
        at += 12 + len;
    }
    return f;
}

// ---- JPEG: libjpeg's decompressor with a longjmp error manager.
struct JpegFile {
    // Set as the last step of a successful read. After a libjpeg error the other fields may be
    // partly filled, so they mean nothing while this is false.
    bool ok = false;
    int width = 0, height = 0, components = 0;
    // The colour space stored in the file, not the one the samples were decoded to: an ordinary
    // colour JPEG shows JCS_YCbCr here although samples holds RGB.
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    bool adobe = false, jfif = false;
    // The JFIF density fields as stored. Unit 1 means dots per inch.
    int densityUnit = 0, xDensity = 0, yDensity = 0;
    std::vector<std::uint8_t> samples;  // as decoded: RGB, or CMYK as stored
};

// libjpeg's error manager with a jump target behind it. pub has to stay the first member, because
// the error handler receives a pointer to pub and casts it back to the whole struct.
struct JpegErr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Fills f and leaves f.ok false if libjpeg reports a fatal error. The result is a reference to the
// caller's object, so it lies outside the function that setjmp returns to a second time, and its
// vector is still destroyed normally by the caller.
void readJpegInto(const std::vector<std::uint8_t>& bytes, JpegFile& f) {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    cinfo.err = jpeg_std_error(&err.pub);
    // libjpeg's default handler ends the process, which would take the whole test run with it. A
    // replacement must not return either, so it jumps back to the setjmp below.
    err.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); };
    // Returns 0 when the jump target is set and 1 when an error jumps here. It has to come before
    // the libjpeg calls that can fail, otherwise the handler would jump to an unset buffer.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // The header fields are copied before decompression starts; they describe the file as written,
    // independent of the output colour space chosen below.
    f.colourSpace = cinfo.jpeg_color_space;
    f.adobe = cinfo.saw_Adobe_marker;
    f.jfif = cinfo.saw_JFIF_marker;
    f.densityUnit = cinfo.density_unit, f.xDensity = cinfo.X_density, f.yDensity = cinfo.Y_density;
    f.components = cinfo.num_components;
    // Four-component files are decoded to CMYK because libjpeg has no conversion from CMYK to RGB.
    // The inks come out as stored, so Adobe files keep their inverted samples.
    cinfo.out_color_space = f.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    f.width = int(cinfo.output_width), f.height = int(cinfo.output_height);
    f.samples.resize(std::size_t(f.width) * f.height * cinfo.output_components);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row in the tightly packed buffer.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = f.samples.data() + std::size_t(cinfo.output_scanline) * f.width * cinfo.output_components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    f.ok = true;
}

// Keeps the JpegFile in a frame that longjmp does not cross, then returns it whether or not
// decoding succeeded; callers check ok.
JpegFile readJpeg(const std::vector<std::uint8_t>& bytes) {
    JpegFile f;
    readJpegInto(bytes, f);
    return f;
}

// ---- TIFF: libtiff on the file, samples read scanline by scanline as stored.
struct TiffFile {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    // Tag values as the file gives them. A tag that is absent and has no default in libtiff leaves
    // the 0 set here.
    std::uint16_t compression = 0, photometric = 0, samples = 0, bits = 0, unit = 0, inkset = 0;
    // The count of samples beyond the colour channels and the kind of the first one, which tells
    // straight alpha from premultiplied.
    std::uint16_t extraCount = 0, extraType = 0;
    float xres = 0, yres = 0;
    // Decoded rows one after another, TIFFScanlineSize bytes each. With 8-bit samples that is
    // width * samples, so pixel i starts at i * samples.
    std::vector<std::uint8_t> data;
};

// Reads the tags and then the rows in ascending order, which suits the compressed strips. One row
// that fails to decode makes ok false, but the remaining rows are still tried.
TiffFile readTiff(const std::string& path) {
    TiffFile f;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return f;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &f.unit);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &f.yres);
    TIFFGetField(t, TIFFTAG_INKSET, &f.inkset);
    // libtiff hands out a pointer into its own memory for this tag, so the value is copied before
    // TIFFClose frees it.
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &f.extraCount, &extra) && f.extraCount) f.extraType = extra[0];
    const tmsize_t line = TIFFScanlineSize(t);
    f.data.resize(std::size_t(line) * f.height);
    f.ok = true;
    for (std::uint32_t y = 0; y < f.height; ++y)
        if (TIFFReadScanline(t, f.data.data() + std::size_t(y) * line, y, 0) < 0) f.ok = false;
    TIFFClose(t);
    return f;
}

// ---- JPEG 2000: openjpeg decoding the file; the resolution box parsed by hand.
struct Jp2File {
    // True when header, picture data and end of the codestream were all read. The two resolutions
    // are looked up in the raw bytes regardless of it.
    bool ok = false;
    int width = 0, height = 0, components = 0;
    OPJ_COLOR_SPACE space = OPJ_CLRSPC_UNKNOWN;
    bool lastIsAlpha = false;
    // One vector per component with width * height values. openjpeg keeps components apart, so a
    // pixel is put together from the same index in each plane.
    std::vector<std::vector<int>> planes;
    double resolutionDpi = 0;  // from 'resc'
    double displayDpi = 0;     // from 'resd'
};

// Swallows openjpeg's messages; a failed read is reported through ok instead of on the console.
void quiet(const char*, void*) {}

// The horizontal resolution of a 'resc' or 'resd' box, in dpi; 0 without one.
double jp2ResolutionDpi(const std::vector<std::uint8_t>& b, const char* type) {
    // Look for the box anywhere (it sits in 'res ' in 'jp2h').
    for (std::size_t i = 4; i + 14 <= b.size(); ++i)
        if (std::memcmp(&b[i], type, 4) == 0) {
            // After the type come the vertical numerator and denominator, the horizontal ones at 4
            // and 6, then the vertical and horizontal exponents at 8 and 9. That makes 10 bytes of
            // content, which with the 4 of the type explains the 14 in the loop condition.
            const std::uint8_t* p = &b[i + 4];
            const double hn = p[4] << 8 | p[5], hd = p[6] << 8 | p[7];
            // The exponent is a signed byte, so the cast matters for values below zero. The box
            // counts pixels per metre: 30000 / 254 with exponent 2 is about 11811.02, and times
            // 0.0254 that is 300 dpi.
            const int he = std::int8_t(p[9]);
            return hn / hd * std::pow(10.0, he) * 0.0254;
        }
    return 0;
}

// Decodes through openjpeg, copies what the tests need, then releases image, stream and codec on
// success and failure alike. The planes have to be copied before the image is destroyed, since it
// owns the component data.
Jp2File readJp2(const std::string& path) {
    Jp2File f;
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_set_error_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_setup_decoder(codec, &params);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    // The steps depend on each other and run in this order; the first failure skips the rest.
    // image stays null if the stream or the header could not be read, and opj_image_destroy
    // accepts that.
    if (stream && opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
        opj_end_decompress(codec, stream)) {
        f.ok = true;
        f.width = int(image->x1 - image->x0), f.height = int(image->y1 - image->y0);
        f.components = int(image->numcomps);
        f.space = image->color_space;
        // The alpha flag is what separates RGB plus alpha from CMYK, since both have four
        // components.
        f.lastIsAlpha = image->comps[image->numcomps - 1].alpha != 0;
        for (OPJ_UINT32 c = 0; c < image->numcomps; ++c)
            f.planes.emplace_back(image->comps[c].data, image->comps[c].data + std::size_t(f.width) * f.height);
    }
    opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    f.resolutionDpi = jp2ResolutionDpi(readBytes(path), "resc");
    f.displayDpi = jp2ResolutionDpi(readBytes(path), "resd");
    return f;
}

// ---- GIF: giflib reading the whole file.
struct GifFile {
    bool ok = false;
    int width = 0, height = 0;
    // Palette index of the transparent colour, or -1, which no pixel index can equal.
    int transparent = -1;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, 0 for transparent
};

// Loads the whole file, then turns the first image's palette indices into colours. The size is the
// image's own rather than that of the GIF's logical screen.
GifFile readGif(const std::string& path) {
    GifFile f;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return f;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        GraphicsControlBlock gcb{};
        // A GIF without transparency may have no graphics control block. The index is then -1 and
        // the comparison in the pixel loop never matches.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        f.transparent = gcb.TransparentColor;
        const SavedImage& im = gif->SavedImages[0];
        // A palette stored with the image takes precedence over the one shared by the file.
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        f.width = im.ImageDesc.Width, f.height = im.ImageDesc.Height;
        for (int i = 0; i < f.width * f.height; ++i) {
            const int index = im.RasterBits[i];
            const GifColorType c = map->Colors[index];
            // A transparent pixel becomes 0 whatever colour its palette entry holds, which is the
            // value the test pictures use for clear pixels.
            f.pixels.push_back(index == f.transparent ? 0
                                                      : 0xFF000000u | std::uint32_t(c.Red) << 16 |
                                                            std::uint32_t(c.Green) << 8 | c.Blue);
        }
        f.ok = true;
    }
    DGifCloseFile(gif, &err);
    return f;
}

// ---- HEIC: libheif reading the file; X resolution from the EXIF block.
struct HeifFile {
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false;
    // The EXIF resolution, or 0 if the file has no Exif block or the block has no XResolution.
    double exifDpi = 0;
    std::vector<std::uint8_t> rgba;
    // Bytes from one row of rgba to the next. libheif may pad rows, so a row is found with the
    // stride and not with width * 4.
    int stride = 0;
};

// Searches for the TIFF header instead of expecting it at the start, because HEIF puts further
// bytes before it. Returns 0 when no header leads to the tag.
double exifXResolution(const std::vector<std::uint8_t>& exif) {
    // EXIF: TIFF header, IFD0; XResolution is tag 0x011A, a RATIONAL.
    for (std::size_t t = 0; t + 8 <= exif.size(); ++t) {
        // "MM" with 42 in the high-byte-first order or "II" with 42 low byte first. The order
        // decides how the numbers that follow are read.
        const bool mm = exif[t] == 'M' && exif[t + 1] == 'M' && exif[t + 2] == 0 && exif[t + 3] == 42;
        const bool ii = exif[t] == 'I' && exif[t + 1] == 'I' && exif[t + 2] == 42 && exif[t + 3] == 0;
        if (!mm && !ii) continue;
        // Both readers take offsets from the TIFF header at t, since the offsets stored in EXIF
        // count from there and not from the start of the block.
        auto u16 = [&](std::size_t o) { return mm ? (exif[t + o] << 8 | exif[t + o + 1]) : (exif[t + o + 1] << 8 | exif[t + o]); };
        auto u32 = [&](std::size_t o) { return std::uint32_t(mm ? be32(&exif[t + o]) : le32(&exif[t + o])); };
        const std::size_t ifd = u32(4);
        for (int i = 0; i < u16(ifd); ++i) {
            // An IFD is a 2-byte count followed by entries of 12 bytes: tag, type, count, then
            // value or offset at 8. Entry 2 therefore starts at ifd + 26.
            const std::size_t e = ifd + 2 + std::size_t(i) * 12;
            if (u16(e) == 0x011A) {
                // A RATIONAL takes 8 bytes and does not fit the entry's 4-byte value field, so
                // that field holds an offset to the numerator, with the denominator 4 bytes
                // further on.
                const std::size_t v = u32(e + 8);
                return double(u32(v)) / u32(v + 4);
            }
        }
    }
    return 0;
}

// Reads size and metadata from the image handle and pixels from the decoded image. ok depends on
// the decoding, so a file whose header reads well but whose picture does not still counts as
// failed.
HeifFile readHeif(const std::string& path) {
    HeifFile f;
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_file(ctx, path.c_str(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok) {
        f.width = heif_image_handle_get_width(handle);
        f.height = heif_image_handle_get_height(handle);
        f.hasAlpha = heif_image_handle_has_alpha_channel(handle);
        heif_item_id id;
        if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) == 1) {
            std::vector<std::uint8_t> exif(heif_image_handle_get_metadata_size(handle, id));
            heif_image_handle_get_metadata(handle, id, exif.data());
            f.exifDpi = exifXResolution(exif);
        }
        // Asking for interleaved RGBA gives four bytes per pixel for opaque pictures too. Whether
        // the file has alpha is therefore taken from the handle above.
        if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
            heif_error_Ok) {
            const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &f.stride);
            // The plane belongs to the decoded image and is gone after its release, so all rows
            // are copied, padding included.
            f.rgba.assign(plane, plane + std::size_t(f.stride) * f.height);
            f.ok = true;
        }
    }
    // image and handle are null if an earlier step failed. They are released before the context
    // they came from.
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return f;
}

// ---- BMP: the headers and pixels parsed as the layout defines them.
struct BmpFile {
    bool ok = false;
    int width = 0, height = 0, bpp = 0;
    // ppmX and ppmY are pixels per metre. alphaMask stays 0 when the header is too short to
    // contain one.
    std::uint32_t compression = 0, ppmX = 0, ppmY = 0, headerSize = 0, alphaMask = 0;
    std::vector<std::uint32_t> pixels;  // straight 0xAARRGGBB, top row first
};

// Parses uncompressed rows of 24 or 32 bits. Fewer than 54 bytes, the 14-byte file header plus the
// 40-byte basic info header, or a wrong signature gives ok false.
BmpFile readBmp(const std::vector<std::uint8_t>& b) {
    BmpFile f;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return f;
    const std::uint32_t offset = le32(&b[10]);
    f.headerSize = le32(&b[14]);
    f.width = int(le32(&b[18]));
    // The sign carries the row order: positive means the bottom row is stored first, negative the
    // top row. The magnitude is the height.
    const int h = int(le32(&b[22]));
    f.height = std::abs(h);
    f.bpp = b[28] | b[29] << 8;
    f.compression = le32(&b[30]);
    f.ppmX = le32(&b[38]), f.ppmY = le32(&b[42]);
    // The alpha mask occupies bytes 52 to 55 of the info header, so the header must be at least 56
    // long. Counted from the file's start that is 14 + 52 = 66.
    if (f.headerSize >= 56) f.alphaMask = le32(&b[66]);
    // Rows are padded to a multiple of 4 bytes. For 37 pixels of 24 bits, (888 + 31) / 32 is 28,
    // giving 112 bytes for 111 bytes of pixels.
    const std::size_t rowBytes = ((std::size_t(f.width) * f.bpp + 31) / 32) * 4;
    for (int y = 0; y < f.height; ++y) {
        // Finds picture row y in the file, counting from the end for bottom-up files, so that
        // pixels is filled from the top in both cases.
        const std::size_t row = offset + rowBytes * std::size_t(h > 0 ? f.height - 1 - y : y);
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = &b[row + std::size_t(x) * (f.bpp / 8)];
            // Pixels are stored blue, green, red, with alpha fourth in 32-bit files. 24-bit pixels
            // have no alpha and count as opaque, so both depths compare with the same ARGB values.
            const std::uint32_t a = f.bpp == 32 ? p[3] : 255;
            f.pixels.push_back(a << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
        }
    }
    f.ok = true;
    return f;
}

// ---- ICNS container: the elements as (type, payload).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> icnsElements(const std::vector<std::uint8_t>& b) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> list;
    if (b.size() < 8 || std::memcmp(b.data(), "icns", 4) != 0 || be32(&b[4]) != b.size()) return list;
    for (std::size_t at = 8; at + 8 <= b.size();) {
        const std::uint32_t len = be32(&b[at + 4]);
        // An element's length includes its own 8-byte header, so less than 8 is impossible;
        // rejecting it also keeps the loop moving forward.
        if (len < 8 || at + len > b.size()) return {};
        list.emplace_back(std::string(reinterpret_cast<const char*>(&b[at]), 4),
                          std::vector<std::uint8_t>(b.begin() + long(at + 8), b.begin() + long(at + len)));
        at += len;
    }
    return list;
}

// Unpacks one run-length coded channel of a classic icon element.
std::vector<std::uint8_t> unpackIconChannel(const std::vector<std::uint8_t>& in, std::size_t& at, std::size_t count) {
    std::vector<std::uint8_t> out;
    while (out.size() < count && at < in.size()) {
        const int head = in[at++];
        // A head below 0x80 announces head + 1 literal bytes: 0x02 is followed by three values.
        if (head < 0x80) {
            for (int i = 0; i <= head && at < in.size(); ++i) out.push_back(in[at++]);
        } else if (at < in.size()) {
            // Other heads repeat the next byte head - 0x80 + 3 times: 0x85 stands for eight
            // copies, and 0xFF for 130, the longest run.
            out.insert(out.end(), std::size_t(head - 0x80 + 3), in[at++]);
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------

TEST(ExportFormats, TablesAndExtensions) {
    // The tags are the numbers pop-ups and export requests carry, and the
    // titles what the preferences store: neither may move.
    struct Case {
        int tag;
        const char* title;
        const char* type;  // empty: none
        const char* extension;
        const char* mimeType;
        bool vector;
    };
    // Listed by hand and not derived from the table under test, so a changed tag, title or type
    // shows up as a failure.
    const Case cases[] = {
        {0, "JPEG", "public.jpeg", "jpeg", "image/jpeg", false},
        {1, "JPEG-2000", "public.jpeg-2000", "jp2", "image/jp2", false},
        {2, "TIFF", "public.tiff", "tiff", "image/tiff", false},
        {3, "GIF", "com.compuserve.gif", "gif", "image/gif", false},
        {4, "PNG", "public.png", "png", "image/png", false},
        {5, "BMP", "com.microsoft.bmp", "bmp", "image/bmp", false},
        {6, "ICNS", "com.apple.icns", "icns", "image/x-icns", false},
        {7, "PDF", "", "pdf", "application/pdf", true},
        {8, "EPS", "", "eps", "application/postscript", true},
        {9, "HEIC", "public.heic", "heic", "image/heic", false},
    };
    // Makes a format added to the table fail here until it gets a row above. It is an assertion
    // that stops the test because the lookups below rely on the two lists matching.
    ASSERT_EQ(kExportFormats.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ExportFormatRow* row = exportFormatForTag(c.tag);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->title, c.title);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->mimeType, c.mimeType);
        EXPECT_EQ(row->isVector(), c.vector);
        // A bitmap format has a writer, a vector format is drawn on its surface.
        EXPECT_EQ(row->writer == nullptr, c.vector);
        // PDF and EPS have an empty type and cannot be looked up by it, so the lookups by type are
        // limited to rows that have one.
        if (*c.type) {
            EXPECT_EQ(preferredExtensionForType(c.type), c.extension);
            // Compares addresses: both lookups must lead to the same table row, not to an equal
            // copy.
            EXPECT_EQ(exportFormatForType(c.type), row);
        }
        EXPECT_EQ(exportExtensionForTag(c.tag), c.extension);
        EXPECT_EQ(exportTagForTitle(c.title), c.tag);
    }
    EXPECT_EQ(exportTag(ExportFormat::PDF), 7);
    // 10 is the first tag past the table and -1 lies before it. Both must give an empty result
    // instead of reading outside the rows.
    EXPECT_EQ(exportExtensionForTag(10), "");
    EXPECT_EQ(exportExtensionForTag(-1), "");
    EXPECT_EQ(exportFormatForTag(10), nullptr);
    // Titles have to match exactly; a trailing space is enough for -1.
    EXPECT_EQ(exportTagForTitle("PDF "), -1);
    // Two rows have an empty type, yet asking for the empty type must not find either of them.
    EXPECT_EQ(exportFormatForType(""), nullptr);
    EXPECT_EQ(preferredExtensionForType("public.heic"), "heic");
}

TEST(ImageWriter, IconSizes) {
    struct Case {
        std::string_view type;
        int size, edge;
    };
    // The edge is a step at or below the size, so 1023 falls to 512 and 100 to 48. Sizes under the
    // smallest step still get 16, even 0, and sizes over the largest get 1024 for ICNS but 256 for
    // PNG.
    const Case cases[] = {
        {kTypeICNS, 2000, 1024}, {kTypeICNS, 1024, 1024}, {kTypeICNS, 1023, 512}, {kTypeICNS, 700, 512},
        {kTypeICNS, 300, 256},   {kTypeICNS, 200, 128},   {kTypeICNS, 100, 48},   {kTypeICNS, 47, 16},
        {kTypeICNS, 0, 16},      {kTypePNG, 2000, 256},   {kTypePNG, 600, 256},   {kTypePNG, 128, 128},
    };
    for (const Case& c : cases) EXPECT_EQ(getIconSize(c.type, c.size), c.edge) << c.type << " " << c.size;
}

TEST(ImageWriter, ScaleImageFitsAndCentres) {
    // 1200 x 600 pixels at 300 dpi: 288 x 144 points, fitted into 512 x 512.
    ImagePtr wide = Image::create(1200, 600, 300);
    wide->fill(0xFF0000FFu);
    ImagePtr icon = scaleImage(*wide, 512);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelsWide(), 512);
    EXPECT_EQ(icon->pixelsHigh(), 512);
    EXPECT_DOUBLE_EQ(icon->dpiX(), 72);
    // The picture becomes 512 x 256, leaving (512 - 256) / 2 = 128 clear rows above and below.
    // Rows 127 and 384 are the nearest clear ones, 128 and 383 the outermost filled ones, so a
    // shift by one row fails.
    EXPECT_EQ(icon->pixel(256, 127) >> 24, 0u);
    EXPECT_EQ(icon->pixel(256, 128), 0xFF0000FFu);
    EXPECT_EQ(icon->pixel(0, 383), 0xFF0000FFu);
    EXPECT_EQ(icon->pixel(511, 200), 0xFF0000FFu);
    EXPECT_EQ(icon->pixel(256, 384) >> 24, 0u);
    // An edge of 0 cannot hold a picture; the result is null and not an empty image.
    EXPECT_FALSE(scaleImage(*wide, 0));
}

TEST(ImageWriter, IcnsOf1200x600IsOne512IconWithThePictureCentred) {
    TempFolder dir;
    ImagePtr image = Image::create(1200, 600, 300);
    image->fill(0xFF00FF00u);
    const std::string path = dir.file("label.icns");
    std::string error;
    ASSERT_TRUE(export1(*image, path, kTypeICNS, 300, &error)) << error;
    const auto elements = icnsElements(readBytes(path));
    // One element of 512 pixels is expected although the picture is 1200 pixels wide, more than
    // the 1024 step.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].first, "ic09");  // the 512-pixel element, a PNG file
    const PngFile png = readPng(elements[0].second);
    ASSERT_EQ(png.width, 512);
    ASSERT_EQ(png.height, 512);
    int firstRow = -1, lastRow = -1;
    for (int y = 0; y < 512; ++y) {
        // Walks down column 256, the middle of the icon. Rows must be either opaque green or fully
        // clear, so a half-covered row where picture and margin meet would fail as well.
        const std::uint8_t* p = &png.rgba[(std::size_t(y) * 512 + 256) * 4];
        if (p[3] == 255 && p[1] == 255) {
            if (firstRow < 0) firstRow = y;
            lastRow = y;
        } else {
            EXPECT_EQ(p[3], 0) << "row " << y;
        }
    }
    EXPECT_EQ(firstRow, 128);
    EXPECT_EQ(lastRow, 383);  // 256 rows of picture, 128 transparent above and below
}

TEST(ImageWriter, IcnsSmallIconsUseTheClassicElements) {
    struct Case {
        int side, edge;
        const char* colour;
        const char* mask;
    };
    // The sides lie between the icon steps, so the pictures are scaled down: 100 to 48, 40 to 16
    // and 130 to 128.
    const Case cases[] = {{100, 48, "ih32", "h8mk"}, {40, 16, "is32", "s8mk"}, {130, 128, "it32", "t8mk"}};
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        ImagePtr image = quadrantPicture(c.side, c.side, false);
        const std::string path = dir.file(std::string(c.colour) + ".icns");
        ASSERT_TRUE(export1(*image, path, kTypeICNS, 72));
        const auto elements = icnsElements(readBytes(path));
        // Classic icons keep colour and coverage apart: a run-length coded colour element followed
        // by a mask with one plain byte per pixel.
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[0].first, c.colour);
        EXPECT_EQ(elements[1].first, c.mask);
        const std::size_t n = std::size_t(c.edge) * c.edge;
        EXPECT_EQ(elements[1].second.size(), n);
        // In the 128-pixel element four extra bytes come before the coded channels; the smaller
        // ones start with the red channel directly.
        std::size_t at = c.edge == 128 ? 4 : 0;
        // The order of these three calls matters, because each continues at the position where the
        // one before it stopped.
        const auto red = unpackIconChannel(elements[0].second, at, n);
        const auto green = unpackIconChannel(elements[0].second, at, n);
        const auto blue = unpackIconChannel(elements[0].second, at, n);
        // The three channels must use up the payload exactly; leftover bytes would mean the runs
        // were coded or split wrongly.
        EXPECT_EQ(at, elements[0].second.size());
        ASSERT_EQ(blue.size(), n);
        // Top-left quadrant red, bottom-right black, fully covered.
        EXPECT_EQ(red[0], 255);
        EXPECT_EQ(green[0], 0);
        EXPECT_EQ(blue[n - 1], 0);
        EXPECT_EQ(elements[1].second[0], 255);
        EXPECT_EQ(elements[1].second[n - 1], 255);
    }
}

TEST(ImageWriter, LosslessFormatsKeepPixelsSizeAndResolution) {
    TempFolder dir;
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        // The width of 37 makes 24-bit BMP rows 111 bytes long, so their padding to 112 is covered
        // too. The picture itself says 72 dpi, which shows that the 300 found in the files comes
        // from the export call.
        ImagePtr image = testPicture(37, 23, alpha);

        const std::string png = dir.file("p.png");
        ASSERT_TRUE(export1(*image, png, kTypePNG, 300));
        const PngFile p = readPng(readBytes(png));
        ASSERT_EQ(p.width, 37);
        ASSERT_EQ(p.height, 23);
        EXPECT_EQ(p.hasAlpha, alpha);
        // PNG stores whole pixels per metre, so 300 dpi becomes 11811 and reads back as 299.9994.
        // The tolerance stays below one such step, 0.0254 dpi.
        EXPECT_NEAR(p.dpi, 300, 0.02);

        const std::string tif = dir.file("p.tiff");
        ASSERT_TRUE(export1(*image, tif, kTypeTIFF, 300));
        const TiffFile t = readTiff(tif);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.width, 37u);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(t.samples, alpha ? 4 : 3);
        if (alpha) {
            // Unassociated alpha means the colour samples are not multiplied by alpha, which is
            // why they can be compared with straight pixels below.
            EXPECT_EQ(t.extraType, EXTRASAMPLE_UNASSALPHA);
        }
        EXPECT_EQ(t.unit, RESUNIT_INCH);
        EXPECT_FLOAT_EQ(t.xres, 300);
        EXPECT_FLOAT_EQ(t.yres, 300);

        const std::string bmp = dir.file("p.bmp");
        ASSERT_TRUE(export1(*image, bmp, kTypeBMP, 300));
        const BmpFile b = readBmp(readBytes(bmp));
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.width, 37);
        EXPECT_EQ(b.height, 23);
        EXPECT_EQ(b.bpp, alpha ? 32 : 24);
        EXPECT_EQ(b.ppmX, 11811u);  // 300 dpi in pixels per metre
        EXPECT_EQ(b.ppmY, 11811u);
        if (alpha) {
            EXPECT_EQ(b.alphaMask, 0xFF000000u);
        }

        const std::string jp2 = dir.file("p.jp2");
        ASSERT_TRUE(export1(*image, jp2, kTypeJPEG2000, 300));
        const Jp2File j = readJp2(jp2);
        ASSERT_TRUE(j.ok);
        EXPECT_EQ(j.width, 37);
        EXPECT_EQ(j.height, 23);
        EXPECT_EQ(j.components, alpha ? 4 : 3);
        EXPECT_EQ(j.space, OPJ_CLRSPC_SRGB);
        EXPECT_EQ(j.lastIsAlpha, alpha);
        // Much tighter than for PNG, because a numerator, denominator and exponent can express 300
        // dpi without rounding to whole pixels per metre.
        EXPECT_NEAR(j.resolutionDpi, 300, 1e-6);
        EXPECT_NEAR(j.displayDpi, 300, 1e-6);

        const int samples = alpha ? 4 : 3;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // Read back from the image instead of computed with pictureColour, so rounding in
                // how the image holds a half-transparent pixel is not blamed on the writers.
                const std::uint32_t want = image->straightPixel(x, y);
                const std::size_t i = std::size_t(y) * 37 + x;
                const std::uint8_t* pp = &p.rgba[i * 4];
                const std::uint8_t* tp = &t.data[i * samples];
                const std::uint32_t gotPng = std::uint32_t(pp[3]) << 24 | pp[0] << 16 | pp[1] << 8 | pp[2];
                std::uint32_t gotTiff = std::uint32_t(tp[0]) << 16 | tp[1] << 8 | tp[2];
                // Files without a fourth sample count as opaque. Reading tp[3] there would return
                // the next pixel's red.
                gotTiff |= std::uint32_t(alpha ? tp[3] : 255) << 24;
                std::uint32_t gotJp2 = std::uint32_t(j.planes[0][i]) << 16 | j.planes[1][i] << 8 | j.planes[2][i];
                gotJp2 |= std::uint32_t(alpha ? j.planes[3][i] : 255) << 24;
                ASSERT_EQ(gotPng, want) << "PNG at " << x << "," << y;
                ASSERT_EQ(gotTiff, want) << "TIFF at " << x << "," << y;
                ASSERT_EQ(b.pixels[i], want) << "BMP at " << x << "," << y;
                ASSERT_EQ(gotJp2, want) << "JPEG 2000 at " << x << "," << y;
            }
    }
}

TEST(ImageWriter, GreyPicturesKeepTheirValuesInPng) {
    // Grey pictures (barcodes) are stored as grey PNG; half-covered grey keeps alpha.
    ImagePtr image = Image::create(9, 4, 600);
    // Rows 0 to 2 are opaque greys from 0 to 240 in steps of 30, and row 3 has the same greys at
    // alpha 0x80.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::uint32_t v = std::uint32_t(x * 30);
            image->setStraightPixel(x, y, (y == 3 ? 0x80000000u : 0xFF000000u) | v << 16 | v << 8 | v);
        }
    for (bool transparentRow : {false, true}) {
        // A copy, because the opaque pass overwrites the last row with black and the second pass
        // needs it half covered again.
        ImagePtr picture = image->copy();
        if (!transparentRow)
            for (int x = 0; x < 9; ++x) picture->setPixel(x, 3, 0xFF000000u);
        auto bytes = encodeImageFile(*picture, kTypePNG, 600);
        ASSERT_TRUE(bytes);
        // Byte 25 is the colour type: 8 bytes of signature, 8 of chunk length and type, 4 each for
        // width and height, and one for the bit depth.
        EXPECT_EQ((*bytes)[25], transparentRow ? 4 : 0);  // IHDR colour type: grey + alpha, grey
        const PngFile p = readPng(*bytes);
        ASSERT_EQ(p.width, 9);
        EXPECT_NEAR(p.dpi, 600, 0.03);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const std::uint8_t* q = &p.rgba[(std::size_t(y) * 9 + x) * 4];
                const std::uint32_t want = picture->straightPixel(x, y);
                EXPECT_EQ(std::uint32_t(q[3]) << 24 | q[0] << 16 | q[1] << 8 | q[2], want) << x << "," << y;
            }
    }
}

TEST(ImageWriter, BilevelPicturesAreStoredAsSmallPalettes) {
    // Pictures of opaque black, opaque white and fully transparent pixels only
    // (barcodes drawn on whole pixels) take a palette of one or two bits, the
    // transparent entry first; one grey pixel makes the picture grey again.
    // libpng reads every pixel back as it was.
    constexpr std::uint32_t B = 0xFF000000u, W = 0xFFFFFFFFu, C = 0, G = 0xFF808080u;
    struct Case {
        const char* name;
        // The list restarts as needed to fill 22 pixels. A width of 11 leaves the last byte of a
        // row partly used at one bit per pixel as well as at two.
        std::vector<std::uint32_t> pixels;  // 11 x 2, repeated from the list
        int bitDepth;
        int colourType;
        int paletteEntries;  // 0: no palette
        bool transparencyChunk;
    };
    const Case cases[] = {
        {"black and white", {B, W, W, B}, 1, 3, 2, false},
        {"black on clear", {C, B, B}, 1, 3, 2, true},
        {"black, white and clear", {B, W, C}, 2, 3, 3, true},
        {"all white", {W}, 1, 3, 1, false},
        {"one grey pixel", {B, W, G}, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr picture = Image::create(11, 2, 300);
        // The index runs across both rows without a reset, so with three colours the second row
        // begins with the third one, as 11 % 3 is 2.
        for (int i = 0; i < 22; ++i) picture->setPixel(i % 11, i / 11, c.pixels[std::size_t(i) % c.pixels.size()]);
        auto bytes = encodeImageFile(*picture, kTypePNG, 300);
        ASSERT_TRUE(bytes);
        EXPECT_EQ((*bytes)[24], c.bitDepth);
        EXPECT_EQ((*bytes)[25], c.colourType);
        const std::string file(bytes->begin(), bytes->end());
        // Searched for as text in the raw file because libpng's simplified reader has already
        // resolved the palette when it returns pixels.
        const std::size_t plte = file.find("PLTE");
        if (c.paletteEntries) {
            ASSERT_NE(plte, std::string::npos);
            // The byte before the type is the lowest of the chunk's big-endian length. Three bytes
            // per entry give 9 at most here, so the other length bytes are 0.
            EXPECT_EQ(std::uint8_t(file[plte - 1]), c.paletteEntries * 3);  // the chunk's length
        } else {
            EXPECT_EQ(plte, std::string::npos);
        }
        // The transparency chunk is expected only with a clear palette entry; an opaque palette
        // must do without it.
        EXPECT_EQ(file.find("tRNS") != std::string::npos, c.transparencyChunk);
        const PngFile p = readPng(*bytes);
        ASSERT_EQ(p.width, 11);
        EXPECT_NEAR(p.dpi, 300, 0.03);
        for (int i = 0; i < 22; ++i) {
            const std::uint8_t* q = &p.rgba[std::size_t(i) * 4];
            EXPECT_EQ(std::uint32_t(q[3]) << 24 | q[0] << 16 | q[1] << 8 | q[2], picture->straightPixel(i % 11, i / 11))
                << i;
        }
    }
}

TEST(ImageWriter, RowsRepeatingTheRowAboveReadBackExactly) {
    // Symbols are mostly rows that repeat the row above; the writer describes
    // those itself and leaves the other rows to zlib. libpng must read every
    // pixel back, in each colour type, for row lengths around the longest copy
    // deflate knows (258 bytes) and for runs at the start, middle and end.
    constexpr int kGroups[] = {0, 0, 0, 1, 2, 2, 3, 3, 3, 3};  // rows of a group repeat the first
    constexpr int kHeight = int(std::size(kGroups));
    using Colour = std::uint32_t (*)(int x, int group);
    struct Case {
        const char* name;
        Colour colour;  // straight ARGB
        std::vector<int> widths;
        int colourType;
    };
    // The widths aim at row lengths in bytes near 258, to which PNG adds a filter byte. At one
    // bit, 2064 pixels are 258 bytes and 2065 need 259; in grey a pixel is a byte; in RGB 86
    // pixels make 258; in RGBA 64 make 256. The colours keep the expected colour type even at a
    // width of 1: the RGB case has a constant blue of 7, for example, so its first pixel is not
    // grey.
    const Case cases[] = {
        {"black and white", [](int x, int g) { return (x / 3 + g) % 2 ? 0xFF000000u : 0xFFFFFFFFu; },
         {1, 8, 9, 2064, 2065, 2072, 2080, 4128}, 3},
        {"black, white and clear",
         [](int x, int g) { return std::array{0xFF000000u, 0xFFFFFFFFu, 0u}[std::size_t(x / 2 + g) % 3]; },
         {1, 4, 1032, 1036, 1040}, 3},
        {"grey", [](int x, int g) { return 0xFF000000u | 0x010101u * std::uint32_t((x * 7 + g * 50) & 255); },
         {1, 2, 4, 259, 260, 261, 262, 517}, 0},
        {"grey and alpha",
         [](int x, int g) { return std::uint32_t((x * 3 + g * 40) & 255) << 24 | 0x010101u * std::uint32_t(x & 255); },
         {1, 130, 131, 259}, 4},
        {"colour", [](int x, int g) { return 0xFF000000u | std::uint32_t(x & 255) << 16 | std::uint32_t(g * 40) << 8 | 7; },
         {1, 86, 87, 300}, 2},
        {"colour and alpha",
         [](int x, int g) { return std::uint32_t(254 - (x & 127)) << 24 | std::uint32_t(x & 255) << 16 | std::uint32_t(g) << 8; },
         {1, 64, 65, 300}, 6},
    };
    for (const Case& c : cases)
        for (int width : c.widths) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(width) + " wide");
            ImagePtr picture = Image::create(width, kHeight, 300);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < width; ++x) picture->setStraightPixel(x, y, c.colour(x, kGroups[y]));
            auto bytes = encodeImageFile(*picture, kTypePNG, 300);
            ASSERT_TRUE(bytes);
            // Guards the premise of the case: if the writer chose another colour type, the row
            // lengths in bytes would no longer be the ones the widths were picked for.
            EXPECT_EQ((*bytes)[25], c.colourType);
            const PngFile p = readPng(*bytes);
            ASSERT_EQ(p.width, width);
            ASSERT_EQ(p.height, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* q = &p.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
                    ASSERT_EQ(std::uint32_t(q[3]) << 24 | q[0] << 16 | q[1] << 8 | q[2], picture->straightPixel(x, y))
                        << x << "," << y;
                }
        }
}

TEST(ImageWriter, JpegRecordsDensityAndShowsTransparencyOnWhite) {
    TempFolder dir;
    ImagePtr image = Image::create(64, 32, 300);
    image->fill(0xFF204080u);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) image->setPixel(x, y, 0);  // right half transparent
    const std::string path = dir.file("label.jpeg");
    ASSERT_TRUE(export1(*image, path, kTypeJPEG, 300));
    const JpegFile j = readJpeg(readBytes(path));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.width, 64);
    EXPECT_EQ(j.height, 32);
    EXPECT_TRUE(j.jfif);
    // Unit 1 makes the two densities dots per inch.
    EXPECT_EQ(j.densityUnit, 1);
    EXPECT_EQ(j.xDensity, 300);
    EXPECT_EQ(j.yDensity, 300);
    EXPECT_EQ(j.colourSpace, JCS_YCbCr);
    // Row 16, columns 8 and 56: the middle of each half, well away from the edge at column 32
    // where JPEG compression blurs the colours.
    const std::uint8_t* left = &j.samples[(std::size_t(16) * 64 + 8) * 3];
    const std::uint8_t* right = &j.samples[(std::size_t(16) * 64 + 56) * 3];
    EXPECT_NEAR(left[0], 0x20, 4);
    EXPECT_NEAR(left[1], 0x40, 4);
    EXPECT_NEAR(left[2], 0x80, 4);
    // JPEG has no alpha, so clear pixels must come out white and not as the black that their zero
    // colour values would give.
    for (int c = 0; c < 3; ++c) EXPECT_GE(right[c], 250);
}

TEST(ImageWriter, GifKeepsColoursAndTransparency) {
    TempFolder dir;
    // Five distinct values at most, four colours and clear, so the palette loses nothing and the
    // pixels can be compared exactly. The clear centre covers columns 11 to 19 and rows 9 to 15.
    ImagePtr image = quadrantPicture(30, 24, true);
    const std::string path = dir.file("label.gif");
    ASSERT_TRUE(export1(*image, path, kTypeGIF, 300));
    const GifFile g = readGif(path);
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.width, 30);
    ASSERT_EQ(g.height, 24);
    EXPECT_GE(g.transparent, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(g.pixels[std::size_t(y) * 30 + x], image->pixel(x, y)) << x << "," << y;

    // Many colours: a palette of at most 256 entries, close to the original.
    ImagePtr rich = testPicture(64, 64);
    ASSERT_TRUE(export1(*rich, path, kTypeGIF, 72));
    const GifFile r = readGif(path);
    ASSERT_TRUE(r.ok);
    // An opaque picture must not have a palette entry marked transparent, or pixels using it would
    // vanish.
    EXPECT_EQ(r.transparent, NO_TRANSPARENT_COLOR);
    double error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t a = rich->pixel(x, y), b = r.pixels[std::size_t(y) * 64 + x];
            for (int shift : {0, 8, 16}) error += std::abs(channel(a, shift) - channel(b, shift));
        }
    // The mean difference per channel over all 4096 pixels. The palette cannot hold every colour
    // of this picture, so the bound is on closeness rather than equality.
    EXPECT_LT(error / (64 * 64 * 3), 24);
}

TEST(ImageWriter, HeicThroughLibheifWithResolution) {
    TempFolder dir;
    ImagePtr image = Image::create(41, 31, 72);  // odd sizes on purpose
    image->fill(0xFFC03020u);
    const std::string path = dir.file("label.heic");
    std::string error;
    // Called directly here, with the resolution before the path, and again through export1 further
    // down. The image says 72 dpi, so the 300 expected below has to come from the argument.
    const bool written = saveAsHEICwithDPI(*image, 300, path, &error);
    // Whether HEVC can be encoded depends on the libheif installed, so the test has two valid
    // outcomes. Without an encoder the error text must name HEVC.
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) {
        // No HEVC encoder in this libheif: a clean failure and no file.
        EXPECT_FALSE(written);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_NE(error.find("HEVC"), std::string::npos);
        return;
    }
    ASSERT_TRUE(written) << error;
    const HeifFile h = readHeif(path);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.width, 41);
    EXPECT_EQ(h.height, 31);
    EXPECT_FALSE(h.hasAlpha);
    EXPECT_DOUBLE_EQ(h.exifDpi, 300);
    // Row 15 and column 20 are the centre of the 41 x 31 picture. The row offset uses the stride
    // because rows may be padded.
    const std::uint8_t* mid = &h.rgba[std::size_t(15) * h.stride + 20 * 4];
    EXPECT_NEAR(mid[0], 0xC0, 6);
    EXPECT_NEAR(mid[1], 0x30, 6);
    EXPECT_NEAR(mid[2], 0x20, 6);

    // The same through export1 with the HEIC type; alpha is kept.
    ImagePtr withAlpha = testPicture(16, 16, true);
    ASSERT_TRUE(export1(*withAlpha, path, kTypeHEIC, 600));
    const HeifFile a = readHeif(path);
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(a.hasAlpha);
    EXPECT_DOUBLE_EQ(a.exifDpi, 600);
}

// The resolution as a common metadata reader shows it: exiftool, which names
// each field it finds (JPEG 2000: capture and display resolution in pixels per
// centimetre; HEIC: the EXIF resolution in pixels per inch).
TEST(ImageWriter, ExiftoolFindsTheResolution) {
    TempFolder dir;
    ImagePtr image = testPicture(24, 16, false);
    struct Case {
        std::string_view type;
        const char* file;
        const char* tags;       // the fields asked for, each to read as 300 dpi
        double perInch;         // the unit's count per inch
    };
    // JPEG 2000 values arrive per centimetre: 300 dpi reads as about 118.11, and times 2.54 that
    // is 300 again. The EXIF values are per inch already.
    const Case cases[] = {
        {kTypeJPEG2000, "r.jp2",
         "-CaptureXResolution -CaptureYResolution -DisplayXResolution -DisplayYResolution", 2.54},
        {kTypeHEIC, "r.heic", "-XResolution -YResolution", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Leaves out HEIC where no encoder exists; the JPEG 2000 case still runs.
        if (c.type == kTypeHEIC && !heif_have_encoder_for_format(heif_compression_HEVC)) continue;
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(export1(*image, path, c.type, 300));
        // -n prints plain numbers and -T puts the values on one line separated by tabs, in the
        // order asked. The tool must be on the search path, otherwise there is no line to read and
        // the assertion below fails.
        const std::string command = std::string("exiftool -n -T ") + c.tags + " '" + path + "'";
        // Closes the pipe with pclose, as popen requires, even when an assertion leaves the test
        // early.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        char line[512] = {};
        ASSERT_TRUE(std::fgets(line, sizeof line, pipe.get())) << command;
        // One tab-separated value per field; "-" for a field the file lacks.
        std::istringstream values(line);
        std::string value;
        int fields = 0;
        while (std::getline(values, value, '\t')) {
            ++fields;
            // rfind with position 0 looks at the first character alone, so it recognises a value
            // starting with "-" and stops before stod would throw on it.
            ASSERT_NE(value.rfind('-', 0), 0u) << "field " << fields << " missing: " << line;
            EXPECT_NEAR(std::stod(value) * c.perInch, 300, 0.01) << line;
        }
        // Catches output with fewer values than fields asked for, which the loop by itself would
        // accept.
        EXPECT_EQ(fields, c.type == kTypeHEIC ? 2 : 4);
    }
}

TEST(ImageWriter, CmykBitmapsStayCmykWhereTheFormatHoldsIt) {
    TempFolder dir;
    CmykBitmapPtr cmyk = CmykBitmap::create(20, 10, 300);
    // Left half pure cyan ink, right half 50 % black.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Four bytes per pixel in the order cyan, magenta, yellow, black, with 255 for full
            // ink.
            std::uint8_t* p = cmyk->row(y) + 4 * x;
            if (x < 10) p[0] = 255, p[1] = p[2] = p[3] = 0;
            else p[0] = p[1] = p[2] = 0, p[3] = 128;
        }

    const std::string tif = dir.file("c.tiff");
    ASSERT_TRUE(export1(*cmyk, tif, kTypeTIFF, 300));
    const TiffFile t = readTiff(tif);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(t.inkset, INKSET_CMYK);
    EXPECT_EQ(t.samples, 4);
    EXPECT_EQ(t.compression, COMPRESSION_LZW);
    EXPECT_FLOAT_EQ(t.xres, 300);
    // TIFF keeps the inks as they are, so the decoded rows must equal the bitmap byte for byte.
    EXPECT_EQ(std::vector<std::uint8_t>(t.data.begin(), t.data.end()),
              std::vector<std::uint8_t>(cmyk->data(), cmyk->data() + 20 * 10 * 4));

    const std::string jpg = dir.file("c.jpeg");
    ASSERT_TRUE(export1(*cmyk, jpg, kTypeJPEG, 300));
    const JpegFile j = readJpeg(readBytes(jpg));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.colourSpace, JCS_CMYK);
    EXPECT_TRUE(j.adobe);
    EXPECT_EQ(j.xDensity, 300);
    // Adobe CMYK JPEGs hold inverted samples: 255 - ink.
    const std::uint8_t* cyan = &j.samples[(std::size_t(5) * 20 + 3) * 4];
    EXPECT_NEAR(cyan[0], 0, 3);
    EXPECT_NEAR(cyan[1], 255, 3);
    EXPECT_NEAR(cyan[3], 255, 3);
    const std::uint8_t* grey = &j.samples[(std::size_t(5) * 20 + 16) * 4];
    EXPECT_NEAR(grey[3], 127, 3);

    const std::string jp2 = dir.file("c.jp2");
    ASSERT_TRUE(export1(*cmyk, jp2, kTypeJPEG2000, 300));
    const Jp2File k = readJp2(jp2);
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(k.components, 4);
    EXPECT_EQ(k.space, OPJ_CLRSPC_CMYK);
    // The fourth component is black ink and must not be marked as alpha, or a reader would treat
    // it as transparency.
    EXPECT_FALSE(k.lastIsAlpha);
    EXPECT_NEAR(k.resolutionDpi, 300, 1e-6);
    // Unlike JPEG, the samples are lossless and not inverted, so all 200 pixels have to match
    // exactly.
    for (int i = 0; i < 200; ++i)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(k.planes[std::size_t(c)][std::size_t(i)], cmyk->data()[i * 4 + c]);

    // PNG holds no CMYK: converted with the drawing layer's formula.
    const std::string png = dir.file("c.png");
    ASSERT_TRUE(export1(*cmyk, png, kTypePNG, 300));
    const PngFile p = readPng(readBytes(png));
    ASSERT_EQ(p.width, 20);
    // The expected grey comes from the same conversion function the drawing code offers, so the
    // test does not fix a formula of its own. Pure cyan is simple enough to state directly as 0,
    // 255, 255.
    const RGBA half = rgbFromCMYK(0, 0, 0, 128 / 255.0);
    const std::uint8_t* c0 = &p.rgba[0];
    const std::uint8_t* g0 = &p.rgba[15 * 4];
    EXPECT_EQ(c0[0], 0);
    EXPECT_EQ(c0[1], 255);
    EXPECT_EQ(c0[2], 255);
    EXPECT_EQ(g0[0], std::lround(half.r * 255));
    EXPECT_NEAR(p.dpi, 300, 0.02);
}

TEST(ImageWriter, FailuresLeaveNoFileBehind) {
    TempFolder dir;
    ImagePtr image = testPicture(8, 8);
    std::string error;
    // A folder that does not exist.
    EXPECT_FALSE(export1(*image, dir.file("missing/label.png"), kTypePNG, 300, &error));
    EXPECT_FALSE(error.empty());
    // The path of a folder.
    std::filesystem::create_directory(dir.file("folder"));
    // Writing must fail without replacing or removing the folder that already has this name.
    EXPECT_FALSE(export1(*image, dir.file("folder"), kTypePNG, 300));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    // An unknown type leaves an existing file as it was.
    const std::string existing = dir.file("old.png");
    // Three bytes that are no valid picture: if they are unchanged afterwards, the failed export
    // did not touch the file.
    writeBytes(existing, {'o', 'l', 'd'});
    EXPECT_FALSE(export1(*image, existing, "public.unknown", 300, &error));
    EXPECT_EQ(readBytes(existing), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // A read-only folder: the file cannot be created.
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    // Permissions do not bind root, for whom the export would succeed, so the check runs only if
    // the folder really is not writable.
    if (::access(locked.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(export1(*image, locked + "/label.tiff", kTypeTIFF, 300));
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
    ::chmod(locked.c_str(), 0700);
    // A successful write replaces the old file, and no temporary file stays.
    EXPECT_TRUE(export1(*image, existing, kTypePNG, 300));
    // A width of 8 shows that the three old bytes were replaced by a complete PNG.
    EXPECT_EQ(readPng(readBytes(existing)).width, 8);
    auto names = dir.entries();
    // Directory iteration has no fixed order, so the names are sorted before comparing. The exact
    // list also covers the failed exports above: a leftover from one of them would add a name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "locked", "old.png"}));
}
