// Micro QR Code at every version and error-correction level that the version
// has: the module grid from the encoder, drawn by both drawers (one path with
// holes, and module by module), read back by zxing-cpp with its level.

#include "barcode/MicroQRDrawing.h"
#include "symbologies2d/MicroQRGrid.h"
#include "platform/DrawingContext.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::vector<std::uint8_t>> encode(const std::string& data, int level, int version) {
    return encodeMicroQRGrid(reinterpret_cast<const unsigned char*>(data.data()), data.size(), false, level, version,
                             nullptr);
}

constexpr int kModule = 3;  // points
constexpr int kQuiet = 4;   // modules of white around the symbol

struct Drawn {
    std::vector<std::uint8_t> grey;
    int width = 0;
    int height = 0;
    bool drawn = false;
};

Drawn drawGrid(const std::vector<std::uint8_t>* grid, int side, bool moduleByModule) {
    const double points = (side + 2 * kQuiet) * kModule;
    const Colour white = Colour::white();
    auto ctx = DrawingContext::forImage(SizeF{points, points}, 300, &white);
    Drawn out;
    const int origin = kQuiet * kModule;
    out.drawn = moduleByModule ? draw_QRcodeMicroV(*ctx, grid, origin, origin, kModule, Colour::black())
                               : draw_QRcodeMicro(*ctx, grid, origin, origin, kModule, Colour::black());
    out.grey = ctx->greyscalePixels();
    out.width = ctx->pixelWidth();
    out.height = ctx->pixelHeight();
    return out;
}

TEST(MicroQRDrawing, EveryVersionAndLevelReadsBack) {
    struct Case {
        int version;
        int level;  // 0 detection only (M1), 1 L, 2 M, 3 Q
        std::string data;
    };
    const Case cases[] = {
        {1, 0, "12345"},                                            // M1: digits only, error detection only
        {2, 1, "AB12"}, {2, 2, "AB12"},                             // M2-L, M2-M
        {3, 1, "LABEL-17"}, {3, 2, "LABEL-17"},                     // M3-L, M3-M
        {4, 1, "STRIPWISE-42"}, {4, 2, "STRIPWISE-42"}, {4, 3, "STRIPWISE-42"},
        {4, 3, "Stripwise"},                                        // M4-Q holds 9 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("M" + std::to_string(c.version) + " level " + std::to_string(c.level) + " \"" + c.data + "\"");
        const auto grid = encode(c.data, c.level, c.version);
        ASSERT_TRUE(grid);
        const int side = 9 + 2 * c.version;
        ASSERT_EQ(grid->size(), static_cast<std::size_t>(side * side));
        // Every version has its finder pattern in the top-left corner: a dark
        // 7 × 7 ring around a light ring around a dark 3 × 3 centre.
        EXPECT_EQ((*grid)[0] & 1, 1);
        EXPECT_EQ((*grid)[static_cast<std::size_t>(1 * side + 1)] & 1, 0);
        EXPECT_EQ((*grid)[static_cast<std::size_t>(3 * side + 3)] & 1, 1);
        for (bool moduleByModule : {false, true}) {
            const Drawn picture = drawGrid(&*grid, side, moduleByModule);
            EXPECT_TRUE(picture.drawn);
            ZXing::DecodeHints hints;
            hints.setFormats(ZXing::BarcodeFormat::MicroQRCode);
            const ZXing::Result result = ZXing::ReadBarcode(
                ZXing::ImageView(picture.grey.data(), picture.width, picture.height, ZXing::ImageFormat::Lum), hints);
            EXPECT_TRUE(result.isValid()) << (moduleByModule ? "module by module" : "one path");
            EXPECT_EQ(result.text(), c.data);
            if (c.level > 0) {
                EXPECT_EQ(result.ecLevel(), std::string(1, "LMQ"[c.level - 1]));
            }
        }
    }
}

TEST(MicroQRDrawing, LevelsAVersionDoesNotHaveAreRefused) {
    struct Case {
        int version;
        int level;
    };
    // M1 detects errors only; Q needs M4; H and anything else exist in no
    // Micro QR symbol; versions run from 1 to 4.
    const Case cases[] = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {0, 4}, {0, -1}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_FALSE(encodeMicroQRGrid(reinterpret_cast<const unsigned char*>("123"), 3, false, c.level, c.version, &error))
            << "M" << c.version << " level " << c.level;
        EXPECT_NE(error, 0) << "M" << c.version << " level " << c.level;
    }
    // Data beyond what the version holds is refused, not moved to a larger version.
    EXPECT_FALSE(encode("123456", 0, 1));
    EXPECT_FALSE(encode("ABC", 0, 1));  // M1 holds digits only
    const auto m2 = encode("123456", 0, 2);
    ASSERT_TRUE(m2);
    EXPECT_EQ(m2->size(), 13u * 13u);
}

TEST(MicroQRDrawing, WithoutAGridNothingIsDrawn) {
    for (bool moduleByModule : {false, true}) {
        const Drawn picture = drawGrid(nullptr, 11, moduleByModule);
        EXPECT_FALSE(picture.drawn);
        EXPECT_TRUE(std::all_of(picture.grey.begin(), picture.grey.end(), [](std::uint8_t p) { return p == 255; }));
        const std::vector<std::uint8_t> empty;
        EXPECT_FALSE(drawGrid(&empty, 11, moduleByModule).drawn);
    }
}

}  // namespace
