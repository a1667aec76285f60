#pragma once
// The export formats: one row for each format of the export and preferences
// pop-ups, saying what the format is and which writer makes its files; the
// image type identifiers of the bitmap formats; the extensions of the formats
// the image loader reads. A new export format is a row here and its codec.

#include "platform/ImageCodecs.h"

#include <array>
#include <string_view>

// Image type identifiers (uniform type identifiers, as the format registries
// name them).
inline constexpr std::string_view kTypeJPEG = "public.jpeg";
inline constexpr std::string_view kTypeJPEG2000 = "public.jpeg-2000";
inline constexpr std::string_view kTypeTIFF = "public.tiff";
inline constexpr std::string_view kTypeGIF = "com.compuserve.gif";
inline constexpr std::string_view kTypePNG = "public.png";
inline constexpr std::string_view kTypeBMP = "com.microsoft.bmp";
inline constexpr std::string_view kTypeICNS = "com.apple.icns";
inline constexpr std::string_view kTypeHEIC = "public.heic";

// The export formats by their tags: the pop-ups list them in this order, a
// pop-up's item tag and an export request carry the number, and the
// preferences store the format's title ("Export Format"). A format keeps its
// number; a new one takes the next.
enum class ExportFormat : int {
    JPEG = 0,
    JPEG2000 = 1,
    TIFF = 2,
    GIF = 3,
    PNG = 4,
    BMP = 5,
    ICNS = 6,
    PDF = 7,
    EPS = 8,
    HEIC = 9,
};

// The tag of a format, as the pop-ups and export requests carry it.
constexpr int exportTag(ExportFormat format) { return static_cast<int>(format); }

// What an export is drawn on: a bitmap, or one of Cairo's vector surfaces
// (a PDF page; an EPS page through the PostScript surface).
enum class ExportSurface { Bitmap, PDF, EPS };

// The writers of the bitmap formats (the codecs of ImageCodecs.h): the file's
// bytes from the picture at `dpi` dots per inch.
using BitmapWriter = imagecodec::Encoded (*)(const Image& image, double dpi);
using CmykWriter = imagecodec::Encoded (*)(const CmykBitmap& image, double dpi);

struct ExportFormatRow {
    ExportFormat format;
    std::string_view title;           // shown in the pop-ups, stored as "Export Format"; the same in every language
    std::string_view extension;       // the one file type the export panel allows
    std::string_view otherExtension;  // another spelling users type, taken as the format's too; or empty
    std::string_view mimeType;
    std::string_view type;            // image type identifier, for a bitmap format
    ExportSurface surface;
    bool keepsTransparency;           // drawn without the white below the objects
    bool writerFailsAsFile;           // a failed writer says "Could not save Document!", not "No CGImage to convert"
    BitmapWriter writer;              // for a bitmap format
    CmykWriter cmykWriter;            // where CMYK applies: a CMYK export is written in CMYK, else converted to RGB

    constexpr int tag() const { return exportTag(format); }
    constexpr bool isVector() const { return surface != ExportSurface::Bitmap; }
    constexpr bool cmykApplies() const { return cmykWriter != nullptr; }
};

// The export formats in tag order.
// format, title, extension, other extension, MIME type, type identifier, surface, keeps transparency,
// writer fails as file, writer, CMYK writer
inline constexpr std::array<ExportFormatRow, 10> kExportFormats = {{
    {ExportFormat::JPEG, "JPEG", "jpeg", "jpg", "image/jpeg", kTypeJPEG, ExportSurface::Bitmap, false, false,
     imagecodec::encodeJPEG, imagecodec::encodeJPEG},
    {ExportFormat::JPEG2000, "JPEG-2000", "jp2", "", "image/jp2", kTypeJPEG2000, ExportSurface::Bitmap, false, false,
     imagecodec::encodeJPEG2000, imagecodec::encodeJPEG2000},
    {ExportFormat::TIFF, "TIFF", "tiff", "tif", "image/tiff", kTypeTIFF, ExportSurface::Bitmap, true, false,
     imagecodec::encodeTIFF, imagecodec::encodeTIFF},
    {ExportFormat::GIF, "GIF", "gif", "", "image/gif", kTypeGIF, ExportSurface::Bitmap, true, false,
     imagecodec::encodeGIF, nullptr},
    {ExportFormat::PNG, "PNG", "png", "", "image/png", kTypePNG, ExportSurface::Bitmap, true, false,
     imagecodec::encodePNG, nullptr},
    {ExportFormat::BMP, "BMP", "bmp", "", "image/bmp", kTypeBMP, ExportSurface::Bitmap, false, false,
     imagecodec::encodeBMP, nullptr},
    {ExportFormat::ICNS, "ICNS", "icns", "", "image/x-icns", kTypeICNS, ExportSurface::Bitmap, false, false,
     imagecodec::encodeICNS, nullptr},
    {ExportFormat::PDF, "PDF", "pdf", "", "application/pdf", "", ExportSurface::PDF, false, true, nullptr, nullptr},
    {ExportFormat::EPS, "EPS", "eps", "", "application/postscript", "", ExportSurface::EPS, false, true, nullptr,
     nullptr},
    {ExportFormat::HEIC, "HEIC", "heic", "", "image/heic", kTypeHEIC, ExportSurface::Bitmap, true, true,
     imagecodec::encodeHEIC, nullptr},
}};

constexpr bool exportFormatsInTagOrder() {
    for (std::size_t i = 0; i < kExportFormats.size(); ++i)
        if (kExportFormats[i].tag() != static_cast<int>(i)) return false;
    return true;
}
static_assert(exportFormatsInTagOrder(), "a row's place in kExportFormats is its format's tag");

// The row of a format.
constexpr const ExportFormatRow& exportFormatRow(ExportFormat format) {
    return kExportFormats[static_cast<std::size_t>(format)];
}

// The row of a format tag; null for a tag no format has.
constexpr const ExportFormatRow* exportFormatForTag(int tag) {
    if (tag < 0 || tag >= static_cast<int>(kExportFormats.size())) return nullptr;
    return &kExportFormats[static_cast<std::size_t>(tag)];
}

// The row of a format title ("PNG"); null when no format has that title.
constexpr const ExportFormatRow* exportFormatForTitle(std::string_view title) {
    for (const ExportFormatRow& row : kExportFormats)
        if (row.title == title) return &row;
    return nullptr;
}

// The row of a bitmap format's image type identifier; null for another type.
constexpr const ExportFormatRow* exportFormatForType(std::string_view type) {
    if (type.empty()) return nullptr;
    for (const ExportFormatRow& row : kExportFormats)
        if (row.type == type) return &row;
    return nullptr;
}

// Preferred file-name extension of an image type; empty for an unknown type.
constexpr std::string_view preferredExtensionForType(std::string_view type) {
    const ExportFormatRow* row = exportFormatForType(type);
    return row ? row->extension : std::string_view();
}

// The one file type an export panel allows for a format tag; empty for a tag
// no format has.
constexpr std::string_view exportExtensionForTag(int tag) {
    const ExportFormatRow* row = exportFormatForTag(tag);
    return row ? row->extension : std::string_view();
}

// Tag of a format title, or -1 when no format has that title.
constexpr int exportTagForTitle(std::string_view title) {
    const ExportFormatRow* row = exportFormatForTitle(title);
    return row ? row->tag() : -1;
}

// File-name extensions of the formats the image loader reads (it tells the
// format by the content; the extension only says which dropped or chosen
// files are offered to it), lower case, without the dot.
inline constexpr std::array<std::string_view, 17> kReadableImageExtensions = {
    "png",                                 // PNG
    "jpg",  "jpeg", "jpe",  "jfif",        // JPEG
    "tif",  "tiff",                        // TIFF
    "gif",                                 // GIF
    "jp2",  "j2k",  "jpf",  "jpx",         // JPEG 2000
    "bmp",  "dib",                         // BMP
    "heic", "heif",                        // HEIC
    "pdf",                                 // the first page of a PDF
};

// Whether the extension (without the dot) names a readable image format, in
// any case ("PNG" and "Jpg" as much as "png").
constexpr bool isReadableImageExtension(std::string_view extension) {
    for (std::string_view known : kReadableImageExtensions) {
        if (known.size() != extension.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < known.size() && same; ++i) {
            char c = extension[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == known[i];
        }
        if (same) return true;
    }
    return false;
}
