#pragma once
// Writing image files: one image per file, of a type named by its type
// identifier (ImageFormats.h), with the resolution recorded wherever the format
// holds one. Files are replaced as FileUtil.h describes (a temporary file
// beside the target, renamed over it only when complete; a failed write leaves
// no file behind and the old file untouched), without a flush to disk.

#include "platform/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes `image` to `path` as `type` at `dpi` dots per inch; true when the file
// was written in full. JPEG records the dpi in its JFIF header, JPEG 2000 in
// the capture resolution box, TIFF (LZW) as X/Y resolution in inches, PNG in
// pHYs, BMP in pixels per metre, HEIC in EXIF; GIF and ICNS record none. PNG,
// TIFF, BMP, JPEG 2000, HEIC and ICNS keep alpha, GIF keeps transparency (one
// transparent index), JPEG shows transparent parts on white. ICNS holds one
// icon whose edge is
// getIconSize() of the image's smaller pixel side, made by scaleImage(). On
// failure `error`, when given, says why.
bool export1(const Image& image, const std::string& path, std::string_view type, double dpi,
             std::string* error = nullptr);

// The CMYK form: JPEG (with the Adobe marker), TIFF (separated) and JPEG 2000
// (four components) are written in CMYK; the other types get the bitmap
// converted to RGB with the drawing layer's formula.
bool export1(const CmykBitmap& image, const std::string& path, std::string_view type, double dpi,
             std::string* error = nullptr);

// The HEIC writer (HEVC through libheif): the bitmap with its resolution set to
// `dpi`. False when the file cannot be written or no HEVC encoder is present.
bool saveAsHEICwithDPI(const Image& image, double dpi, const std::string& atPath, std::string* error = nullptr);

// Icon edge for an image whose smaller side has `size` pixels: for the icon
// type, 1024 from 1024 up and 512 from 512 up; for every type 256, 128 and 48
// from those sizes up, and 16 below 48.
int getIconSize(std::string_view type, int size);

// A new `size` x `size` image (72 dpi) with the picture scaled uniformly to fit
// (by its size in points) and centred; transparent around it. Null when `size`
// is not positive.
ImagePtr scaleImage(const Image& image, int size);

// The file bytes `export1` would write, without writing them.
std::optional<std::vector<std::uint8_t>> encodeImageFile(const Image& image, std::string_view type, double dpi,
                                                         std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> encodeImageFile(const CmykBitmap& image, std::string_view type, double dpi,
                                                         std::string* error = nullptr);
