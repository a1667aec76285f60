#pragma once
// Shared pieces of the image tests: a temporary folder, file helpers and test
// pictures whose every pixel is known.

#include "platform/Image.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace imagetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stripwise-images-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    // Names of the files in the folder (to find stray temporary files).
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Straight 0xAARRGGBB of the test picture at (x, y): every pixel differs from
// its neighbours in every channel; with alpha, columns cycle through fully
// transparent, half and fully opaque.
inline std::uint32_t pictureColour(int x, int y, bool withAlpha) {
    const std::uint32_t r = std::uint32_t(x * 37 + 11) & 255, g = std::uint32_t(y * 59 + 7) & 255,
                        b = std::uint32_t(x * y * 13 + 101) & 255;
    std::uint32_t a = 255;
    if (withAlpha) a = x % 3 == 0 ? 0 : x % 3 == 1 ? 128 : 255;
    if (a == 0) return 0;
    return a << 24 | r << 16 | g << 8 | b;
}

inline ImagePtr testPicture(int w, int h, bool withAlpha = false, double dpi = 72) {
    ImagePtr image = Image::create(w, h, dpi);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setStraightPixel(x, y, pictureColour(x, y, withAlpha));
    return image;
}

// A picture of few colours (GIF keeps it exactly): four quadrants of red,
// green, blue and black, with a transparent centre square when asked.
inline ImagePtr quadrantPicture(int w, int h, bool transparentCentre) {
    ImagePtr image = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = x < w / 2 ? (y < h / 2 ? 0xFFFF0000u : 0xFF00FF00u) : (y < h / 2 ? 0xFF0000FFu : 0xFF000000u);
            if (transparentCentre && std::abs(x - w / 2) < w / 6 && std::abs(y - h / 2) < h / 6) c = 0;
            image->setPixel(x, y, c);
        }
    return image;
}

inline int channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 255); }

}  // namespace imagetest
