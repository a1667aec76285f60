// A Pharmacode object's frame holds the bars it draws, whatever their width:
// the symbol is drawn right-aligned in the frame made smaller by 8 points on
// every side, so the measured width must be the drawn width.

#include "objects/DrawingOptions.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "symbologies1d/Pharmacode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr double kDpi = 300;

// The box of the dark pixels, in points.
RectF inkBox(DrawingContext& ctx) {
    const std::vector<std::uint8_t> grey = ctx.greyscalePixels();
    const int w = ctx.pixelWidth(), h = ctx.pixelHeight();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grey[static_cast<std::size_t>(y * w + x)] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double s = 72 / kDpi;
    return {left * s, top * s, (right + 1 - left) * s, (bottom + 1 - top) * s};
}

class PharmacodeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName"})
            Settings::standard().removeObjectForKey(key);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(PharmacodeFrameTest, TheFrameHoldsTheBarsAtEveryBarWidth) {
    struct Case {
        int type;
        const char* data;
        double barW;  // thousandths of an inch
    };
    // 39.37 thousandths of an inch is 1 mm, the symbols' own default bar width.
    const Case cases[] = {{kPharmacode2, "1234", 14},    {kPharmacode2, "1234", 39.37}, {kPharmacode2, "64570080", 80},
                          {kPharmacode2, "4", 14},       {kPharmacode, "1234", 14},     {kPharmacode, "131070", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " \"" + c.data + "\" at " + std::to_string(c.barW));
        ColorBarcode barcode({20, 20, 0, 0});
        TBarInfo record = barcode.getBarInfo();
        record.type = static_cast<std::int16_t>(c.type);
        record.setData(c.data);
        record.barW = record.spaceW = c.barW;
        record.widthAdjust = 0;
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        const RectF frame = barcode.frameBounds();
        const Colour white = Colour::white();
        auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + 40, frame.y + frame.height + 20}, kDpi, &white);
        barcode.drawFrame(*ctx, DrawingOptions::standalone(), frame, false);
        const RectF ink = inkBox(*ctx);
        ASSERT_GT(ink.width, 0);
        // The bars fill the inner box from its left edge to its right edge.
        const RectF inner = frame.insetBy(8, 8);
        EXPECT_NEAR(ink.x, inner.x, 0.5);
        EXPECT_NEAR(ink.x + ink.width, inner.x + inner.width, 0.5);
    }
}

}  // namespace
