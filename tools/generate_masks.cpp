// Draws the image masks the application ships into resources/masks. A mask is
// a grey picture: black lets the masked image show, white hides it, greys
// blend. Usage: generate_masks <resources folder>

#include "objects/specImage.h"
#include "platform/DrawingContext.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

namespace {

// Side of each square mask; the shapes below are fractions of it and scale along when it changes.
constexpr double kSide = 256;

// The white ground comes first, so whatever a shape leaves uncovered hides the image. A name
// without a branch here gives an all-white mask, so a new mask name needs a branch too.
void paintMask(const std::string& name, DrawingContext& ctx) {
    const RectF all{0, 0, kSide, kSide};
    ctx.fillRect(all, Colour::white());
    if (name == "MaskOval") {
        ctx.fill(BezierPath::oval(all), Colour::black());
    } else if (name == "MaskRoundedRect") {
        ctx.fill(BezierPath::roundedRect(all, kSide / 6, kSide / 6), Colour::black());
    } else if (name == "MaskDiamond") {
        BezierPath p;
        p.appendPoints({{kSide / 2, 0}, {kSide, kSide / 2}, {kSide / 2, kSide}, {0, kSide / 2}}, true);
        ctx.fill(p, Colour::black());
    } else if (name == "MaskVignette") {
        ctx.save();
        ctx.clipToRect(all);
        // The change from black to white runs from radius 76.8 to 128, where the circle touches
        // the edges.
        ctx.paintRadialGradient(Colour::black(), Colour::white(), all.center(), kSide * 0.3, all.center(),
                                kSide * 0.5, true);
        ctx.restore();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_masks <resources folder>\n";
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "masks";
    // Creates missing parent folders too and accepts a folder that already exists, so the tool can
    // be run again.
    std::filesystem::create_directories(folder);
    // The names come from the application's own list, so the files match what it offers.
    for (const std::string& name : specImage::availableMaskNames()) {
        auto ctx = DrawingContext::forImage({kSide, kSide});
        paintMask(name, *ctx);
        std::filesystem::path file = folder / (name + ".png");
        if (!ctx->writePNG(file.string())) {
            std::cerr << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
