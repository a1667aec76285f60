/*
 * Turns exported pictures and pages into one row-major grey buffer, so tests can compare them
 * whatever the format was. A failed read raises nothing: width and height are filled in only after
 * the pixels have been decoded, so callers check ok() before they use at(). Fields taken from a
 * header or document may be set even when ok() is false, which lets a test see what kind of file
 * it got. EPS and PostScript take a detour: a Ghostscript process writes a PNG, which readPng then
 * loads.
 */
#pragma once
// Independent readers of exported files for the output tests: libpng, libjpeg
// and libtiff read images, poppler reads and renders PDF pages, Ghostscript
// renders EPS files. Every reader gives grey pixels that zxing-cpp can take.

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace outputtest {

// A file that cannot be opened gives an empty vector. libpng and libjpeg reject empty input, so
// their readers need no check of their own.
inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps the line endings as they are in the file.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels as one grey byte each (composited over white), plus the alpha where
// the file has one.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;
    std::vector<std::uint8_t> alpha;  // empty without alpha
    bool ok() const { return width > 0 && height > 0; }
    // Neither accessor checks its range: x must be below width and y below height. With a width of
    // 4, pixel (1, 2) is element 2 * 4 + 1 = 9.
    std::uint8_t at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t alphaAt(int x, int y) const {
        return alpha.empty() ? 255 : alpha[static_cast<std::size_t>(y) * width + x];
    }
};

// ---- PNG through libpng's simplified reader, with the pHYs resolution.
struct PngFile : GreyImage {
    double dpi = 0;
};

inline PngFile readPng(const std::string& path) {
    PngFile f;
    const std::vector<std::uint8_t> bytes = readBytes(path);
    png_image image{};
    // libpng refuses the structure unless the version is set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return f;
    image.format = PNG_FORMAT_RGBA;
    // The format must be chosen first, because the size macro depends on it: RGBA takes four bytes
    // a pixel.
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return f;
    f.width = static_cast<int>(image.width);
    f.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int a = rgba[i + 3];
        // The weights add up to 1000, so white stays 255; pure red gives 255 * 299 / 1000 = 76.
        const int lum = (rgba[i] * 299 + rgba[i + 1] * 587 + rgba[i + 2] * 114) / 1000;
        // The colour is not premultiplied, so it is weighted by alpha here and white fills the
        // rest. Black at alpha 128 gives 255 * 127 / 255 = 127.
        f.grey.push_back(static_cast<std::uint8_t>((lum * a + 255 * (255 - a)) / 255));
        f.alpha.push_back(static_cast<std::uint8_t>(a));
    }
    // PNG stores its numbers with the high byte first. The casts come before the shifts because a
    // plain byte would be promoted to a signed int, which a shift by 24 can overflow. The bytes 0,
    // 0, 11, 19 give 11 * 256 + 19 = 2835.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    // The simplified reader does not report the resolution, so the chunks are walked by hand,
    // starting after the 8-byte signature.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = be32(at);
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        // The data starts 8 bytes into the chunk: two 4-byte densities, then the unit byte at
        // offset 16, where 1 means pixels per metre. 2835 per metre * 0.0254 is about 72 dpi. With
        // another unit, or no such chunk, dpi stays 0.
        if (type == "pHYs" && length == 9 && bytes[at + 16] == 1)
            f.dpi = be32(at + 8) * 0.0254;
        // Length, type and checksum take 4 bytes each around the data. The 13-byte header chunk at
        // 8 is thus followed by one at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return f;
}

// ---- JPEG through libjpeg: RGB or CMYK as stored.
struct JpegFile : GreyImage {
    int components = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    bool adobe = false;
    int densityUnit = 0, xDensity = 0, yDensity = 0;
    std::vector<std::uint8_t> samples;
};

struct JpegErrorManager {
    // Must stay the first member: the error handler casts libjpeg's pointer to it back to the
    // whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Grey of a CMYK pixel: the red a press would show through cyan and black.
inline std::uint8_t greyOfInk(int c, int k) { return static_cast<std::uint8_t>((255 - c) * (255 - k) / 255); }

// The result lives in the caller's object because locals changed after setjmp would have no
// dependable value once longjmp returns here.
inline void readJpegInto(const std::string& path, JpegFile& f) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    // libjpeg's own handler ends the process, which would take the whole test run with it. This
    // one jumps back into readJpegInto instead.
    error.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrorManager*>(c->err)->jump, 1); };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        f.width = f.height = 0;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // This is the colour space in the file, noted before the output space is chosen below.
    f.colourSpace = cinfo.jpeg_color_space;
    f.adobe = cinfo.saw_Adobe_marker;
    f.densityUnit = cinfo.density_unit;
    f.xDensity = cinfo.X_density;
    f.yDensity = cinfo.Y_density;
    f.components = cinfo.num_components;
    // libjpeg does not turn four inks into RGB, so those stay CMYK; other files, grey ones
    // included, come out as three samples a pixel.
    cinfo.out_color_space = f.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    const int n = cinfo.output_components;
    f.samples.resize(static_cast<std::size_t>(w) * h * n);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline moves on with each row read, so it both places the row and ends the
        // loop.
        JSAMPROW row = f.samples.data() + static_cast<std::size_t>(cinfo.output_scanline) * w * n;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Adobe's CMYK JPEGs store the inks inverted; paper (the first pixel) tells.
    const bool inverted = n == 4 && f.samples[3] > 128;
    for (std::size_t i = 0; i + n <= f.samples.size(); i += n) {
        if (n == 4) {
            // In an inverted file bare paper is stored as 255, which becomes 0 ink and so grey
            // 255.
            const int c = inverted ? 255 - f.samples[i] : f.samples[i];
            const int k = inverted ? 255 - f.samples[i + 3] : f.samples[i + 3];
            f.grey.push_back(greyOfInk(c, k));
        } else {
            f.grey.push_back(static_cast<std::uint8_t>((f.samples[i] * 299 + f.samples[i + 1] * 587 +
                                                        f.samples[i + 2] * 114) / 1000));
        }
    }
    f.width = w;
    f.height = h;
}

inline JpegFile readJpeg(const std::string& path) {
    JpegFile f;
    readJpegInto(path, f);
    return f;
}

// ---- TIFF through libtiff: the photometric interpretation, and the grey of
// 8-bit separated (CMYK) files.
struct TiffFile : GreyImage {
    std::uint16_t photometric = 0;
    std::uint16_t samplesPerPixel = 0;
};

inline TiffFile readCmykTiff(const std::string& path) {
    TiffFile f;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) return f;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &f.samplesPerPixel);
    // Other kinds of TIFF leave with no pixels, but photometric and samplesPerPixel are already
    // filled in for the test to look at.
    if (f.photometric != PHOTOMETRIC_SEPARATED || f.samplesPerPixel != 4) return f;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())));
    for (std::uint32_t y = 0; y < h; ++y) {
        // Rows read so far stay in grey, but the size is still 0, so ok() is false.
        if (TIFFReadScanline(tiff.get(), row.data(), y) < 0) return f;
        // Cyan is the first of the four bytes and black the last. Magenta and yellow are ignored,
        // so a pixel with only those inks counts as white.
        for (std::uint32_t x = 0; x < w; ++x) f.grey.push_back(greyOfInk(row[x * 4], row[x * 4 + 3]));
    }
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    return f;
}

// ---- PDF through poppler: one page's size in points and its rendering, the
// page count and the document information.
struct PdfPage : GreyImage {
    double pointsWide = 0;
    double pointsHigh = 0;
    int pages = 0;
    std::string title, author, creator;
};

inline PdfPage renderPdf(const std::string& path, double dpi, int pageIndex = 0) {
    PdfPage f;
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    // pageIndex counts from 0. A page past the end leaves pages at 0 as well.
    if (!document || document->pages() <= pageIndex) return f;
    f.pages = document->pages();
    f.title = document->get_title().to_latin1();
    f.author = document->get_author().to_latin1();
    f.creator = document->get_creator().to_latin1();
    std::unique_ptr<poppler::page> page(document->create_page(pageIndex));
    if (!page) return f;
    // The size in points does not depend on dpi: 72 points are one inch, or 144 pixels at 144 dpi.
    const poppler::rectf box = page->page_rect(poppler::media_box);
    f.pointsWide = box.width();
    f.pointsHigh = box.height();
    poppler::page_renderer renderer;
    // Opaque white paper means the pixels need no compositing, so alpha stays empty and alphaAt
    // gives 255.
    renderer.set_paper_color(0xffffffff);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32) return f;
    f.width = image.width();
    f.height = image.height();
    for (int y = 0; y < f.height; ++y) {
        // Rows are found through bytes_per_row, as a row may be longer than four bytes times the
        // width.
        const auto* row = reinterpret_cast<const std::uint8_t*>(image.const_data() + y * image.bytes_per_row());
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* p = row + 4 * x;  // B, G, R, A in memory
            f.grey.push_back(static_cast<std::uint8_t>((p[2] * 299 + p[1] * 587 + p[0] * 114) / 1000));
        }
    }
    return f;
}

// ---- EPS through Ghostscript: its rendering at `dpi`, cropped to the
// bounding box, as a PNG beside the file.
inline PngFile renderEps(const std::string& path, int dpi) {
    // renderPostScript uses the same name, so a later rendering of the same path replaces this
    // one.
    const std::string png = path + ".rendered.png";
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r" + std::to_string(dpi) +
                                " -sOutputFile='" + png + "' '" + path + "' >/dev/null 2>&1";
    // A shell that cannot find gs also returns non-zero, so a missing Ghostscript looks like a
    // failed rendering: ok() is false.
    if (std::system(command.c_str()) != 0) return {};
    return readPng(png);
}

// ---- PostScript through Ghostscript: its first page at `dpi` on the paper
// the file asks for.
inline PngFile renderPostScript(const std::string& path, int dpi) {
    const std::string png = path + ".rendered.png";
    // Without the EPS crop the picture covers the whole page, margins included.
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=png16m -r" +
                                std::to_string(dpi) + " -sOutputFile='" + png + "' '" + path + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return readPng(png);
}

// ---- RGB TIFF through libtiff's RGBA reader, with its resolution.
struct RgbTiff : GreyImage {
    float xResolution = 0, yResolution = 0;
    std::uint16_t resolutionUnit = 0;
};

inline RgbTiff readRgbTiff(const std::string& path) {
    RgbTiff f;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) return f;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &f.xResolution);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &f.yResolution);
    // A file without this tag reports inches, the TIFF default, while a missing resolution stays
    // 0.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &f.resolutionUnit);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    // The plain RGBA call puts the bottom row first; asking for the top left keeps at(x, y) the
    // same way up as in the other readers.
    if (!TIFFReadRGBAImageOriented(tiff.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) return f;
    for (std::uint32_t p : raster) {
        const int a = static_cast<int>(TIFFGetA(p));
        const int lum = (static_cast<int>(TIFFGetR(p)) * 299 + static_cast<int>(TIFFGetG(p)) * 587 +
                         static_cast<int>(TIFFGetB(p)) * 114) / 1000;
        f.grey.push_back(static_cast<std::uint8_t>((lum * a + 255 * (255 - a)) / 255));
        f.alpha.push_back(static_cast<std::uint8_t>(a));
    }
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    return f;
}

}  // namespace outputtest
