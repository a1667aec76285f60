// TIFF through libtiff, in memory. Each TIFF handle gets its own error
// handler (no process-wide handler), so messages land in the result of the
// call that caused them.

#include "platform/ImageCodecs.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace imagecodec {
namespace {

// A TIFF "file" over bytes in memory: a read-only view, or a growing buffer.
struct MemoryFile {
    ByteSpan readFrom;
    // Selects the mode: null means reading from readFrom, otherwise all access goes to this
    // buffer, which the caller owns.
    Bytes* writeTo = nullptr;
    std::size_t pos = 0;
    // The first error libtiff reported on this handle; empty when there was none.
    std::string error;

    std::size_t size() const { return writeTo ? writeTo->size() : readFrom.size(); }
};

// Hands out at most what is left and returns that count, so libtiff notices truncated data by the
// short read.
tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->writeTo || n < 0) return 0;
    const std::size_t avail = f->pos < f->readFrom.size() ? f->readFrom.size() - f->pos : 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(n), avail);
    std::memcpy(buf, f->readFrom.data() + f->pos, count);
    f->pos += count;
    return tmsize_t(count);
}

tmsize_t memWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->writeTo || n < 0) return -1;
    Bytes& out = *f->writeTo;
    // Grows the buffer only when the write passes its end. libtiff goes back to patch offsets: 4
    // bytes written at position 8 of a 100-byte buffer replace bytes 8 to 11 and the size stays
    // 100.
    if (f->pos + std::size_t(n) > out.size()) out.resize(f->pos + std::size_t(n));
    std::memcpy(out.data() + f->pos, buf, std::size_t(n));
    f->pos += std::size_t(n);
    return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = f->pos;
    else if (whence == SEEK_END) base = f->size();
    // Offsets are unsigned, so a step back arrives wrapped and the addition wraps it into place:
    // 100 + (2^64 - 20) = 80.
    const std::uint64_t target = base + off;
    // Reads may not seek past the end; writes may (the gap is zero-filled).
    if (!f->writeTo && target > f->readFrom.size()) return toff_t(-1);
    // Caps the position at 4 GiB, so a wild offset cannot make the resize below ask for an
    // enormous buffer. A seek to before the start wraps to a huge target and is refused here too.
    if (target > (std::uint64_t(1) << 32)) return toff_t(-1);
    f->pos = std::size_t(target);
    if (f->writeTo && f->pos > f->writeTo->size()) f->writeTo->resize(f->pos);
    return f->pos;
}

// Nothing to release: the bytes belong to whoever made the MemoryFile.
int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemoryFile*>(h)->size(); }
// Returning 0 declines mapping, which makes libtiff fetch everything through memRead.
int memMap(thandle_t, void**, toff_t*) { return 0; }
void memUnmap(thandle_t, void*, toff_t) {}

// Keeps the first message, which is usually the cause of those that follow; longer texts are cut
// to fit the buffer. The non-zero return tells libtiff the message is dealt with, so its global
// handler is not called.
int tiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->error.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        f->error = module ? std::string(module) + ": " + buf : buf;
    }
    return 1;
}

// Drops warnings: returning 1 keeps them from the global handler, and nothing is stored, so a
// warning never turns into a failure.
int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff keeps the address of `file` for its callbacks, so the MemoryFile must outlive the
// returned handle; callers declare it first. The result is null when opening fails, with the
// reason in file.error if libtiff gave one.
TiffHandle openMemory(MemoryFile& file, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    // Set in the options rather than after opening, so errors met while opening are caught as
    // well.
    TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffWarning, &file);
    // No single allocation beyond what the largest allowed bitmap needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxImagePixels) * 8);
    TIFF* t = TIFFClientOpenExt("memory", mode, &file, memRead, memWrite, memSeek, memClose, memSize, memMap,
                                memUnmap, opts);
    // libtiff has copied what it needs by now, whether or not the open succeeded.
    TIFFOpenOptionsFree(opts);
    return TiffHandle(t);
}

void readResolution(TIFF* tif, Image& image) {
    float rx = 0, ry = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both axes must be present and positive, and the unit absolute; otherwise the image's
    // resolution is left untouched. 118.11 pixels per centimetre become 118.11 * 2.54, about 300
    // dpi.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &ry) && rx > 0 &&
        ry > 0 && (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER)) {
        const double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        // Stored as a rational in single precision: 300 comes back as 300 exactly,
        // values like 72.27 within a float's precision.
        image.setResolution(plausibleDpi(rx * f), plausibleDpi(ry * f));
    }
}

// 8-bit separated CMYK (with or without extra samples), read as stored and
// converted with the system's CMYK -> RGB formula rather than libtiff's.
ImageResult readCmyk(TIFF* tif, int w, int h, int samples, MemoryFile& file) {
    ImagePtr image = Image::create(w, h);
    if (!image) return {nullptr, "out of memory"};
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    // The loop below reads w * samples bytes from each line, so a shorter scanline would be read
    // past its end.
    if (lineSize < tmsize_t(w) * samples) return {nullptr, "unexpected scanline size"};
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    for (int y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, line.data(), std::uint32_t(y), 0) < 0)
            return {nullptr, file.error.empty() ? "corrupt TIFF data" : file.error};
        std::uint32_t* out = image->row(y);
        for (int x = 0; x < w; ++x) {
            std::uint8_t r, g, b;
            // Steps by `samples`, not by 4, to pass over extra channels: with 5 samples, pixel 2
            // starts at byte 10.
            cmykToRgb8(line.data() + std::size_t(x) * samples, r, g, b);
            out[x] = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    }
    return {image, {}};
}

}  // namespace

// Checks size and memory needs before allocating any pixels, then decodes along one of two paths:
// plain 8-bit CMYK through readCmyk, the rest through libtiff's RGBA reader. Both leave the pixels
// in stored order; resolution and orientation are then applied in one place. On failure the image
// is null and the error begins with "TIFF: ".
ImageResult decodeTIFF(ByteSpan bytes, bool applyOrientation) {
    MemoryFile file;
    file.readFrom = bytes;
    TiffHandle tif = openMemory(file, "rm");
    if (!tif) return {nullptr, "TIFF: " + (file.error.empty() ? std::string("cannot open data") : file.error)};
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
        return {nullptr, "TIFF: no image size"};
    // Comes before the sizes are converted to int and multiplied further down.
    if (!imageSizeAllowed(w, h)) return {nullptr, "TIFF: image too large"};

    std::uint16_t orientation = ORIENTATION_TOPLEFT, photometric = 0, bits = 0, samples = 0, planar = 0,
                  inkset = INKSET_CMYK;
    // The defaulted getter supplies the standard's value when a tag is absent; the photometric tag
    // has no default and stays 0.
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkset);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (orientation < 1 || orientation > 8) orientation = ORIENTATION_TOPLEFT;

    // The picture and libtiff's raster (4 bytes a pixel each), its turned copy,
    // and the buffer libtiff decodes one strip or tile into.
    const bool turns = applyOrientation && orientation != ORIENTATION_TOPLEFT;
    // A strip or tile can be far larger than the picture suggests, so its size is counted
    // separately from the bytes per pixel.
    const std::uint64_t chunk =
        TIFFIsTiled(tif.get()) ? std::uint64_t(TIFFTileSize64(tif.get())) : std::uint64_t(TIFFStripSize64(tif.get()));
    const std::string refusal = decodeMemoryRefusal(w, h, 8 + (turns ? 4 : 0), chunk);
    if (!refusal.empty()) return {nullptr, "TIFF: " + refusal};

    ImageResult result;
    // readCmyk reads whole scanlines with the inks side by side. Tiled files cannot be read by
    // scanline, and separate planes would give one ink per line, so both go to the other branch.
    if (photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && bits == 8 && samples >= 4 &&
        planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tif.get())) {
        result = readCmyk(tif.get(), int(w), int(h), samples, file);
        if (!result) return {nullptr, "TIFF: " + result.error};
    } else {
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tif.get(), message))
            return {nullptr, std::string("TIFF: ") + (message[0] ? message : "unsupported layout")};
        TIFFRGBAImage reader;
        // The 0 asks libtiff to carry on after a strip or tile that fails to decode, so a partly
        // damaged picture can still come back.
        if (!TIFFRGBAImageBegin(&reader, tif.get(), 0, message))
            return {nullptr, std::string("TIFF: ") + (message[0] ? message : "unsupported layout")};
        // Read the pixels as stored; turning them upright is ours to do below,
        // for all eight orientations alike.
        reader.req_orientation = orientation;
        std::vector<std::uint32_t> raster;
        try {
            raster.resize(std::size_t(w) * h);
        } catch (const std::bad_alloc&) {
            // The reader is a plain struct with no destructor, so each way out after a successful
            // Begin has to end it by hand.
            TIFFRGBAImageEnd(&reader);
            return {nullptr, "TIFF: out of memory"};
        }
        const int ok = TIFFRGBAImageGet(&reader, raster.data(), w, h);
        TIFFRGBAImageEnd(&reader);
        if (!ok) return {nullptr, "TIFF: " + (file.error.empty() ? std::string("corrupt data") : file.error)};
        result.image = Image::create(int(w), int(h));
        if (!result.image) return {nullptr, "TIFF: out of memory"};
        // libtiff hands back premultiplied ABGR words, rows as requested.
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint32_t* src = raster.data() + std::size_t(y) * w;
            std::uint32_t* dst = result.image->row(int(y));
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t p = src[x];
                // Swaps red and blue: opaque red is 0xFF0000FF in libtiff's order and 0xFFFF0000
                // in the image's.
                dst[x] = (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
            }
        }
    }
    // Done before turning, so applyExifOrientation receives an image that already carries its
    // resolution.
    readResolution(tif.get(), *result.image);
    if (applyOrientation && orientation != ORIENTATION_TOPLEFT) {
        result.image = applyExifOrientation(result.image, orientation);
        if (!result.image) return {nullptr, "TIFF: out of memory"};
    }
    return result;
}

namespace {

// Writes one 8-bit LZW page; `fill` produces one row of `samples` bytes per pixel.
template <typename Fill>
Encoded writeTiff(int w, int h, int samples, std::uint16_t photometric, bool extraAlpha, double dpi, double dpiY,
                  Fill fill) {
    Bytes out;
    MemoryFile file;
    file.writeTo = &out;
    {
        // Lives in its own block so that the file is closed, and its last bytes are flushed into
        // `out`, before `out` is handed over.
        TiffHandle tif = openMemory(file, "w");
        if (!tif) return {{}, "TIFF: " + (file.error.empty() ? std::string("cannot create") : file.error)};
        TIFF* t = tif.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        if (photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        // Declares the fourth channel as not premultiplied, matching the straight pixels
        // encodeTIFF supplies.
        if (extraAlpha) {
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // Has to follow the size, sample and layout tags, since libtiff derives the default strip
        // height from the bytes in a row.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        // Without a positive dpi no resolution tags are written; a dpiY of 0 or less means the
        // same as dpi.
        if (dpi > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, float(dpi));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dpiY > 0 ? dpiY : dpi));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        std::vector<std::uint8_t> line(std::size_t(w) * samples);
        // Rows go out strictly from top to bottom, as LZW strips cannot be filled in random order.
        for (int y = 0; y < h; ++y) {
            fill(y, line.data());
            if (TIFFWriteScanline(t, line.data(), std::uint32_t(y), 0) < 0)
                return {{}, "TIFF: " + (file.error.empty() ? std::string("write failed") : file.error)};
        }
        // Called explicitly because TIFFClose returns nothing and could not report that writing
        // the directory failed.
        if (!TIFFWriteDirectory(t))
            return {{}, "TIFF: " + (file.error.empty() ? std::string("write failed") : file.error)};
    }
    // Catches errors that libtiff raised only while closing.
    if (!file.error.empty()) return {{}, "TIFF: " + file.error};
    return {std::move(out), {}};
}

}  // namespace

// An opaque image is stored with three samples, without an alpha channel. A half-transparent red
// pixel 0x80FF0000 is written as the bytes FF 00 00 80.
Encoded encodeTIFF(const Image& image, double dpiX, double dpiY) {
    const bool alpha = !image.isOpaque();
    const int samples = alpha ? 4 : 3;
    return writeTiff(image.pixelsWide(), image.pixelsHigh(), samples, PHOTOMETRIC_RGB, alpha, dpiX, dpiY,
                     [&](int y, std::uint8_t* d) {
                         for (int x = 0; x < image.pixelsWide(); ++x, d += samples) {
                             const std::uint32_t p = image.straightPixel(x, y);
                             d[0] = std::uint8_t(p >> 16);
                             d[1] = std::uint8_t(p >> 8);
                             d[2] = std::uint8_t(p);
                             if (alpha) d[3] = std::uint8_t(p >> 24);
                         }
                     });
}

// Stores the inks unconverted; the 0 for dpiY gives both axes the same resolution. Each row copies
// stride() bytes into a line of four bytes a pixel, so the stride must not exceed width * 4.
Encoded encodeTIFF(const CmykBitmap& image, double dpi) {
    return writeTiff(image.pixelsWide(), image.pixelsHigh(), 4, PHOTOMETRIC_SEPARATED, false, dpi, 0,
                     [&](int y, std::uint8_t* d) { std::memcpy(d, image.row(y), std::size_t(image.stride())); });
}

}  // namespace imagecodec
