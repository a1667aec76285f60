// Barcodes drawn on several threads at once: every type, drawn again and again
// on two threads, gives byte for byte the picture one thread draws alone. The
// engine keeps no state between symbols, so nothing one drawing leaves behind
// can reach another (tools/sanitize.sh also runs this under ThreadSanitizer).

#include "objects/DrawingOptions.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"

#include "EveryTypeCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double kMargin = 10;  // points of white around the frame
constexpr double kDpi = 144;
constexpr int kRounds = 3;      // drawings of every type on each thread

using Pixels = std::vector<std::uint8_t>;

// A new barcode object of every type, made on this thread: a new barcode
// takes its settings from the program's user defaults, which the objects of
// one set must all see alike.
std::vector<std::unique_ptr<ColorBarcode>> everyType() {
    std::vector<std::unique_ptr<ColorBarcode>> barcodes;
    for (const TypeCase& c : kEveryType) {
        auto barcode = std::make_unique<ColorBarcode>(RectF{kMargin, kMargin, 0, 0});
        TBarInfo record = barcode->getBarInfo();
        record.type = static_cast<std::int16_t>(c.type);
        record.setData(c.data);
        barcode->setBarInfo(record);
        barcode->setDrawBarcode(true);
        barcodes.push_back(std::move(barcode));
    }
    return barcodes;
}

Pixels draw(ColorBarcode& barcode) {
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    auto context = DrawingContext::forImage({frame.maxX() + kMargin, frame.maxY() + kMargin}, kDpi, &white);
    if (!context) return {};
    barcode.drawFrame(*context, DrawingOptions::standalone(), frame, false);
    const unsigned char* pixels = context->pixels();
    return Pixels(pixels, pixels + static_cast<std::size_t>(context->stride()) * context->pixelHeight());
}

class ConcurrentDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { forgetBarcodeDefaults(); }
    void TearDown() override { forgetBarcodeDefaults(); }
};

TEST_F(ConcurrentDrawingTest, TwoThreadsDrawWhatOneThreadDraws) {
    auto alone = everyType();
    std::vector<Pixels> expected;
    for (auto& barcode : alone) {
        expected.push_back(draw(*barcode));
        ASSERT_FALSE(expected.back().empty());
    }

    // Each thread draws objects of its own; the objects of both are made here
    // first, in the same order as the ones drawn alone.
    std::vector<std::vector<std::unique_ptr<ColorBarcode>>> sets;
    for (int thread = 0; thread < 2; ++thread) {
        forgetBarcodeDefaults();
        sets.push_back(everyType());
    }
    // Per thread, per type: how many of its drawings differed.
    std::vector<std::vector<int>> differing(2, std::vector<int>(expected.size(), 0));
    std::vector<std::thread> threads;
    for (std::size_t thread = 0; thread < 2; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < expected.size(); ++i)
                    if (draw(*sets[thread][i]) != expected[i]) ++differing[thread][i];
        });
    }
    for (std::thread& t : threads) t.join();

    for (std::size_t thread = 0; thread < 2; ++thread)
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(differing[thread][i], 0) << "type " << kEveryType[i].type << " on thread " << thread;
}

// What a drawing leaves of itself in the object, for every type: nothing. The
// object's document keys, its frame and its record (the measured rectangle
// and drawing origin included) are as they were before it drew.
TEST_F(ConcurrentDrawingTest, DrawingLeavesTheObjectAsItWas) {
    auto barcodes = everyType();
    for (std::size_t i = 0; i < barcodes.size(); ++i) {
        ColorBarcode& barcode = *barcodes[i];
        const PropertyList dictionary = barcode.propertyListRepresentation();
        const RectF frame = barcode.frameBounds();
        const TBarInfo record = barcode.getBarInfo();
        draw(barcode);
        const TBarInfo after = barcode.getBarInfo();
        const int type = kEveryType[i].type;
        EXPECT_TRUE(barcode.propertyListRepresentation() == dictionary) << "type " << type;
        EXPECT_EQ(barcode.frameBounds(), frame) << "type " << type;
        EXPECT_EQ(std::memcmp(&after.BarRect, &record.BarRect, sizeof record.BarRect), 0) << "type " << type;
        EXPECT_EQ(std::memcmp(&after.pt, &record.pt, sizeof record.pt), 0) << "type " << type;
    }
}

}  // namespace
