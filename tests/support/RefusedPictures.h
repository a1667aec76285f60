#pragma once
// Pictures a document may hold that the picture reader refuses, one for each
// reason it gives, as the object's "Image" value holds them: a dictionary of
// image settings with the picture's bytes under "Image" (the form this
// program writes), or, as older documents hold it, the bytes alone.

#include "objects/UnreadPicture.h"
#include "platform/PropertyList.h"

#include <cstdint>
#include <string>
#include <vector>

struct RefusedPicture {
    const char* name;
    PlistData bytes;
    PictureRefusal why;
};

inline std::vector<RefusedPicture> refusedPictures() {
    // A BMP header declaring 100,000 × 100,000 pixels: refused from the
    // header, before any memory is taken.
    PlistData huge(54, 0);
    auto put32 = [&huge](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    huge[0] = 'B', huge[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    huge[26] = 1, huge[28] = 24;
    const std::string cutPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string text = "no picture at all, only words";
    return {
        {"too large", huge, PictureRefusal::TooLarge},
        {"damaged PNG", PlistData(cutPng.begin(), cutPng.end()), PictureRefusal::Damaged},
        {"unknown format", PlistData(text.begin(), text.end()), PictureRefusal::UnknownFormat},
    };
}

// The "Image" value of an object as this program writes it, its picture
// replaced by these bytes.
inline PropertyList imageValueHolding(const PlistData& bytes) {
    return PropertyList::makeDictionary({{"drawMask", "YES"},
                                         {"IsMono", "NO"},
                                         {"MaskImageName", "MaskOval"},
                                         {"Image", PropertyList::makeData(bytes)},
                                         {"ImageAngle", "90"}});
}
