/*
 * Hands a grey image to a zbar scanner and copies out the name and text of each symbol found.
 */
#include "SymbolDecoding.h"

#include <zbar.h>

#include <memory>

std::vector<DecodedSymbol> decodeWithZBar(const GreyImage& image) {
    std::vector<DecodedSymbol> out;
    std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
        zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    // ZBAR_NONE addresses all symbologies at once, so this call comes first and the ones below
    // adjust single types.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1);
    // With the ISBN types on, zbar would report a 978 EAN-13 as an ISBN instead of under its EAN
    // name.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_ISBN10, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_ISBN13, zbar::ZBAR_CFG_ENABLE, 0);
    std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> zimage(zbar::zbar_image_create(),
                                                                                 &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    // The null cleanup handler leaves the pixels with the caller's vector; zbar only borrows them.
    zbar::zbar_image_set_data(zimage.get(), image.pixels.data(), image.pixels.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage.get()); s;
             s = zbar::zbar_symbol_next(s)) {
            // The strings belong to zbar's symbols, so they are copied before zimage is destroyed.
            out.push_back({zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(s)), zbar::zbar_symbol_get_data(s)});
        }
    }
    return out;
}
