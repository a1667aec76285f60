// zbar as the reader of drawn DataBar symbols (kept apart from zxing-cpp,
// whose names clash with zbar's C++ headers).

#include <zbar.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Expects width * height grey bytes, row by row without padding, and returns the text of each
// symbol without its type. An empty result means that nothing was read.
std::vector<std::string> zbarReadGrey(const std::vector<std::uint8_t>& pixels,
                                      int width, int height) {
    std::vector<std::string> out;
    std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
        zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> image(zbar::zbar_image_create(),
                                                                                &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // zbar borrows the buffer and, given no cleanup handler, does not free it; the vector outlives
    // the image here.
    zbar::zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);
    // The count is not needed: after a scan without a result the first symbol is null and the loop
    // does not run.
    zbar::zbar_scan_image(scanner.get(), image.get());
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image.get()); s; s = zbar::zbar_symbol_next(s))
        out.emplace_back(zbar::zbar_symbol_get_data(s));
    return out;
}
