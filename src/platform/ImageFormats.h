#pragma once
// The export formats: the titles and tags of the format pop-ups, the image type
// identifiers of the bitmap formats and their file-name extensions.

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

// Format titles indexed by format tag 0..9, as the export and preferences
// pop-ups list them.
inline constexpr std::array<std::string_view, 10> exportFormatNames = {
    "JPEG", "JPEG-2000", "TIFF", "GIF", "PNG", "BMP", "ICNS", "PDF", "EPS", "HEIC",
};

// Image type of the bitmap formats, indexed by tags 0..6. PDF (7), EPS (8) and
// HEIC (9) have their own writers and no entry here.
inline constexpr std::array<std::string_view, 7> exportFormatTypes = {
    kTypeJPEG, kTypeJPEG2000, kTypeTIFF, kTypeGIF, kTypePNG, kTypeBMP, kTypeICNS,
};

struct ImageTypeExtension {
    std::string_view type;
    std::string_view extension;  // preferred file-name extension
};

// type, preferred extension
inline constexpr std::array<ImageTypeExtension, 8> kImageTypeExtensions = {{
    {kTypeJPEG, "jpeg"},
    {kTypeJPEG2000, "jp2"},
    {kTypeTIFF, "tiff"},
    {kTypeGIF, "gif"},
    {kTypePNG, "png"},
    {kTypeBMP, "bmp"},
    {kTypeICNS, "icns"},
    {kTypeHEIC, "heic"},
}};

// Preferred file-name extension of an image type; empty for an unknown type.
constexpr std::string_view preferredExtensionForType(std::string_view type) {
    for (const auto& row : kImageTypeExtensions)
        if (row.type == type) return row.extension;
    return {};
}

// The one file type an export panel allows for a format tag: "pdf", "eps" and
// "heic" for tags 7, 8 and 9, else the preferred extension of the tag's image
// type; empty for a tag outside 0..9.
constexpr std::string_view exportExtensionForTag(int tag) {
    if (tag == 7) return "pdf";
    if (tag == 8) return "eps";
    if (tag == 9) return "heic";
    if (tag >= 0 && tag < int(exportFormatTypes.size())) return preferredExtensionForType(exportFormatTypes[tag]);
    return {};
}

// Tag of a format title, or -1 when no format has that title.
constexpr int exportTagForTitle(std::string_view title) {
    for (int tag = 0; tag < int(exportFormatNames.size()); ++tag)
        if (exportFormatNames[tag] == title) return tag;
    return -1;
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
