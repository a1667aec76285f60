// JPEG through libjpeg(-turbo). Errors leave by longjmp from the error manager;
// the functions that call setjmp keep their changing state in a struct owned by
// the caller.

#include "platform/ImageCodecs.h"
#include "platform/MemoryBudget.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace imagecodec {
namespace {

// The quality every JPEG export is written at.
constexpr int kQuality = 90;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

struct JpegReadState {
    ByteSpan in;
    bool applyOrientation = true;
    ImagePtr image;
    std::vector<std::uint8_t> scanline;
    std::string error;
    int orientation = 1;
};

bool readJpeg(JpegReadState& st) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        st.image.reset();
        if (st.error.empty()) st.error = err.message[0] ? err.message : "corrupt JPEG data";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Progressive files keep every coefficient in memory: the library's own
    // bound on what a file may make it allocate.
    cinfo.mem->max_memory_to_use = long(kReaderMemoryBudget);
    jpeg_mem_src(&cinfo, st.in.data(), static_cast<unsigned long>(st.in.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (!imageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        st.error = "image too large";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    ExifInfo exif;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            exif = readExif(ByteSpan(m->data, m->data_length));
            break;
        }
    st.orientation = exif.orientation;
    // The picture (4 bytes a pixel), its turned copy, and for a progressive
    // file every coefficient of every component (2 bytes each, one per sample
    // at most).
    const bool turns = st.applyOrientation && st.orientation >= 2 && st.orientation <= 8;
    const double perPixel = 4 + (turns ? 4 : 0) + (cinfo.progressive_mode ? 2.0 * cinfo.num_components : 0.0);
    st.error = decodeMemoryRefusal(cinfo.image_width, cinfo.image_height, perPixel);
    if (!st.error.empty()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    double dpiX = kDefaultImageDpi, dpiY = kDefaultImageDpi;
    if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0 &&
        (cinfo.density_unit == 1 || cinfo.density_unit == 2)) {
        const double f = cinfo.density_unit == 2 ? 2.54 : 1.0;
        dpiX = plausibleDpi(cinfo.X_density * f);
        dpiY = plausibleDpi(cinfo.Y_density * f);
    } else if (exif.dpiX > 0 && exif.dpiY > 0) {
        dpiX = plausibleDpi(exif.dpiX);
        dpiY = plausibleDpi(exif.dpiY);
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    const int comps = cinfo.output_components;
    if (comps != (cmyk ? 4 : 3)) {
        st.error = "unsupported JPEG colour layout";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    st.image = Image::create(w, h);
    if (!st.image) {
        st.error = "out of memory";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    st.image->setResolution(dpiX, dpiY);
    // Adobe's CMYK JPEGs store inverted samples (0 = full ink); the Adobe
    // marker tells them apart from the rare plain ones.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    st.scanline.resize(std::size_t(w) * comps);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW rowPtr = st.scanline.data();
        if (jpeg_read_scanlines(&cinfo, &rowPtr, 1) != 1) break;
        std::uint32_t* out = st.image->row(y);
        const std::uint8_t* p = st.scanline.data();
        for (int x = 0; x < w; ++x, p += comps) {
            std::uint8_t r, g, b;
            if (cmyk) {
                std::uint8_t ink[4] = {p[0], p[1], p[2], p[3]};
                if (inverted)
                    for (auto& v : ink) v = std::uint8_t(255 - v);
                cmykToRgb8(ink, r, g, b);
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            out[x] = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    }
    // A file cut short gives the rows read so far (libjpeg warns and pads).
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct JpegWriteState {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> scanline;
    std::string error;
};

// Samples for one row: 3 (RGB) or 4 (CMYK as stored) components per pixel.
using RowFiller = void (*)(const void* source, int y, std::uint8_t* out);

bool writeJpeg(JpegWriteState& st, const void* source, RowFiller fill, int w, int h, bool cmyk, double dpi,
               int quality) {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        st.error = err.message[0] ? err.message : "JPEG encoding failed";
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &st.buffer, &st.size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = cmyk ? 4 : 3;
    cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The density goes into the JFIF header; CMYK files carry it there too,
    // next to the Adobe marker that libjpeg writes for them.
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    const long d = std::lround(dpi);
    cinfo.X_density = cinfo.Y_density = UINT16(d >= 1 && d <= 65535 ? d : 72);
    if (cmyk) cinfo.write_Adobe_marker = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    st.scanline.resize(std::size_t(w) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(source, int(cinfo.next_scanline), st.scanline.data());
        JSAMPROW rowPtr = st.scanline.data();
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void fillRgbRow(const void* source, int y, std::uint8_t* out) {
    const auto& image = *static_cast<const Image*>(source);
    const std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.pixelsWide(); ++x, out += 3) {
        const std::uint32_t p = overWhite(row[x]);
        out[0] = std::uint8_t(p >> 16);
        out[1] = std::uint8_t(p >> 8);
        out[2] = std::uint8_t(p);
    }
}

void fillCmykRow(const void* source, int y, std::uint8_t* out) {
    const auto& bitmap = *static_cast<const CmykBitmap*>(source);
    const std::uint8_t* row = bitmap.row(y);
    // Written inverted, as Adobe's applications write CMYK JPEGs and as every
    // reader that sees the Adobe marker expects.
    for (int i = 0; i < bitmap.stride(); ++i) out[i] = std::uint8_t(255 - row[i]);
}

Encoded finish(JpegWriteState& st, bool ok) {
    Encoded result;
    if (ok && st.buffer) result.bytes.assign(st.buffer, st.buffer + st.size);
    else result.error = "JPEG: " + (st.error.empty() ? std::string("encoding failed") : st.error);
    std::free(st.buffer);
    return result;
}

}  // namespace

ImageResult decodeJPEG(ByteSpan bytes, bool applyOrientation) {
    JpegReadState st;
    st.in = bytes;
    st.applyOrientation = applyOrientation;
    if (!readJpeg(st)) return {nullptr, "JPEG: " + st.error};
    if (applyOrientation && st.orientation != 1) {
        ImagePtr turned = applyExifOrientation(st.image, st.orientation);
        if (!turned) return {nullptr, "JPEG: out of memory"};
        return {turned, {}};
    }
    return {st.image, {}};
}

Encoded encodeJPEG(const Image& image, double dpi) {
    JpegWriteState st;
    const bool ok = writeJpeg(st, &image, fillRgbRow, image.pixelsWide(), image.pixelsHigh(), false, dpi, kQuality);
    return finish(st, ok);
}

Encoded encodeJPEG(const CmykBitmap& image, double dpi) {
    JpegWriteState st;
    const bool ok = writeJpeg(st, &image, fillCmykRow, image.pixelsWide(), image.pixelsHigh(), true, dpi, kQuality);
    return finish(st, ok);
}

}  // namespace imagecodec
