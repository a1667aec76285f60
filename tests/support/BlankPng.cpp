/*
 * Encodes an all-zero greyscale PNG in memory with libpng. A callback appends each piece of output
 * to the returned vector, and one zero row is written for each line, between the header and the
 * end chunk.
 */
#include "BlankPng.h"

#include <png.h>

std::vector<std::uint8_t> blankGreyPng(int width, int height, int bitDepth) {
    using Bytes = std::vector<std::uint8_t>;
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Samples are packed and rounded up to whole bytes: ten 1-bit samples take 17 / 8 = 2.
    std::vector<png_byte> row((std::size_t(width) * std::size_t(bitDepth) + 7) / 8, 0);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
