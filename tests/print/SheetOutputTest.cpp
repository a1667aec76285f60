// A sheet drawn at 300 dpi the way a print job draws it: every cell lies
// where the format puts it, within a pixel, and zxing-cpp reads each label's
// own record from its barcode.

#include "print/SheetRenderer.h"

#include "SheetRectsView.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/TLabel.h"
#include "platform/DrawingContext.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cmath>

namespace {

constexpr double kDpi = 300;
constexpr double kPixelsPerPoint = kDpi / 72;

struct Grey {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool dark(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return pixels[static_cast<std::size_t>(y) * width + x] < 128;
    }
};

std::string decode(const Grey& grey, const RectF& pixelRect) {
    const int x0 = std::max(0, static_cast<int>(pixelRect.x)), y0 = std::max(0, static_cast<int>(pixelRect.y));
    const int x1 = std::min(grey.width, static_cast<int>(pixelRect.x + pixelRect.width));
    const int y1 = std::min(grey.height, static_cast<int>(pixelRect.y + pixelRect.height));
    const ZXing::ImageView view(grey.pixels.data() + static_cast<std::size_t>(y0) * grey.width + x0, x1 - x0, y1 - y0,
                                ZXing::ImageFormat::Lum, grey.width);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

// The first dark pixel met walking from `from` in steps of (dx, dy), at most
// `limit` steps; -1 when none.
int firstDark(const Grey& g, int x, int y, int dx, int dy, int limit) {
    for (int i = 0; i < limit; ++i, x += dx, y += dy)
        if (g.dark(x, y)) return dx ? x : y;
    return -1;
}

}  // namespace

TEST(SheetOutputTest, CellsAndRecordsAt300Dpi) {
    // Two across, three down, 2.5 x 1.25 in labels; cell 1 (row 0, column 1) skipped.
    TLabel label;
    label.setnum_label(2);
    label.setnum_downlabel(3);
    label.setwidth(2.5f);
    label.setheight(1.25f);
    label.setleft_margin(0.4f);
    label.settop_margin(0.3f);
    label.sethor_distance(0.2f);
    label.setvert_distance(0.15f);
    const double w = 180, h = 90;

    SheetRectsView view;
    // Dark squares in the label's top-left and bottom-right corners mark where
    // each cell landed.
    auto corner = [&](RectF frame) {
        auto square = std::make_shared<ColorRect>(frame);
        square->setFillColor(Colour::black());
        square->setMainView(&view);
        return square;
    };
    auto barcode = std::make_shared<ColorBarcode>(RectF{24, 14, 10, 10});
    TBarInfo record = barcode->getBarInfo();
    record.setData("1");
    record.type = kCode128B;
    record.barH = 0.6f;  // inches: bars and text inside the 1.25 in label
    barcode->setBarInfo(record);
    barcode->setDrawBarcode(true);
    // Numbered from 1 in steps of 1: record n shows n + 1.
    Sequence& counter = barcode->getSequence();
    counter.setIsPresent(true);
    counter.setPrefix("");
    counter.setCounter("1");
    counter.setIncrement("1");
    barcode->setMainView(&view);

    SheetContent content{label, {0, 1, 0, 0, 0, 0}, {corner({0, 0, 4, 4}), corner({w - 4, h - 4, 4, 4}), barcode}};
    SheetRenderer renderer(std::move(content));
    SheetOptions options;
    options.range = LabelRange{5, 12};
    options.calibrationOffset = {3.6, 7.2};
    ASSERT_EQ(renderer.knowsPageRange(options), 2);

    struct Page {
        int number;
        std::vector<std::string> values;  // per printed cell; "" where nothing is printed
    };
    const Page pages[] = {{1, {"5", "6", "7", "8", "9"}}, {2, {"10", "11", "12", "", ""}}};
    for (const Page& page : pages) {
        const Colour white = Colour::white();
        auto ctx = DrawingContext::forImage({432, 342}, kDpi, &white);
        ASSERT_TRUE(ctx);
        renderer.drawPage(*ctx, page.number, options, view.drawingOptions());
        Grey grey{ctx->pixelWidth(), ctx->pixelHeight(), ctx->greyscalePixels()};

        std::size_t printed = 0;
        for (int i = 0; i < 6; ++i) {
            if (i == 1) continue;  // skipped
            const std::string& expected = page.values.at(printed++);
            // Margin, calibration offset and pitch (label plus gap) in points.
            const PointF origin{0.4 * 72 + 3.6 + (i % 2) * 2.7 * 72, 0.3 * 72 + 7.2 + (i / 2) * 1.4 * 72};
            const double left = origin.x * kPixelsPerPoint, top = origin.y * kPixelsPerPoint;
            const double right = (origin.x + w) * kPixelsPerPoint, bottom = (origin.y + h) * kPixelsPerPoint;
            const int midTop = static_cast<int>(top + 2 * kPixelsPerPoint);
            const int midLeft = static_cast<int>(left + 2 * kPixelsPerPoint);
            const int midRight = static_cast<int>(right - 2 * kPixelsPerPoint);
            const int midBottom = static_cast<int>(bottom - 2 * kPixelsPerPoint);
            const RectF cellPixels{left, top, right - left, bottom - top};
            const std::string where = "page " + std::to_string(page.number) + " cell " + std::to_string(i);
            if (expected.empty()) {
                EXPECT_EQ(firstDark(grey, static_cast<int>(left) - 8, midTop, 1, 0, 40), -1) << where;
                EXPECT_EQ(decode(grey, cellPixels), "") << where;
                continue;
            }
            // Edges of the corner squares: found by walking in from outside the cell.
            EXPECT_NEAR(firstDark(grey, static_cast<int>(left) - 8, midTop, 1, 0, 40), left, 1) << where;
            EXPECT_NEAR(firstDark(grey, midLeft, static_cast<int>(top) - 8, 0, 1, 40), top, 1) << where;
            EXPECT_NEAR(firstDark(grey, static_cast<int>(right) + 8, midBottom, -1, 0, 40) + 1, right, 1) << where;
            EXPECT_NEAR(firstDark(grey, midRight, static_cast<int>(bottom) + 8, 0, -1, 40) + 1, bottom, 1) << where;
            EXPECT_EQ(decode(grey, cellPixels), expected) << where;
        }
    }
    // The barcode keeps its own data after the job.
    EXPECT_EQ(barcode->barInfo().data(), "1");
}
