// Linear symbols with long data at narrow and wide bars: everything a barcode
// object draws (bars, human-readable text) lies inside the frame that is
// selected, laid out and printed, and the symbol still reads back.

#include "EveryTypeCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The box of the dark pixels of a picture at `dpi`, in points.
std::optional<RectF> inkBox(const GreyImage& image, double dpi) {
    const std::optional<RectF> pixels = inkPixels(image);
    if (!pixels) return std::nullopt;
    const double k = 72 / dpi;
    return RectF{pixels->x * k, pixels->y * k, pixels->width * k, pixels->height * k};
}

// The barcode drawn in its frame onto white with room to spare on every side:
// ink outside the frame shows in the picture.
GreyImage drawWithRoom(ColorBarcode& barcode, double dpi) {
    const RectF frame = barcode.frameBounds();
    return drawToGrey(barcode, dpi, frame.size());
}

std::string withoutBrackets(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')' || c == '\x1D'; }),
               text.end());
    return text;
}

}  // namespace

TEST(LinearFrameTest, LongDataDrawsInsideTheFrameAndReadsBack) {
    struct Case {
        int type;
        const char* data;  // the decoded text holds it (without GS1 brackets)
    };
    const Case cases[] = {
        {kGS1_128, "(01)09501101530003(17)251231(10)AB12"},
        {kSSCC18, "37610425002123456"},
        {kEAN14, "0950110153000"},
        {kCode128Auto, "Stripwise label 0001234 lot 42"},
        {kCode128A, "STRIPWISE LABEL 0001234"},
        {kCode128B, "Stripwise label, lot 42!"},
        {kCode128C, "12345678901234567890"},
        {kCode39, "STRIPWISE-0123456789"},
        {kCode39Mod10, "1234567890123456"},
        {kCodabar, "1234567890123456"},
        {kInterleaved2of5, "12345678901234567890"},
        {kITF14, "1234567890123"},
        {kEAN13, "590123412345"},
        {kUPCA, "03600029145"},
    };
    constexpr double kDpi = 300;
    for (const double barWidth : {10.0, 20.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(barTypeInfo(c.type).name) + " at " + std::to_string(barWidth) + " mil");
            forgetBarcodeDefaults();
            ColorBarcode barcode({kMargin, kMargin, 0, 0});
            TBarInfo record = barcode.getBarInfo();
            record.type = static_cast<std::int16_t>(c.type);
            record.setData(c.data);
            record.barW = record.spaceW = barWidth;
            barcode.setBarInfo(record);
            barcode.setDrawBarcode(true);
            const RectF frame = barcode.frameBounds();
            const GreyImage image = drawWithRoom(barcode, kDpi);
            const std::optional<RectF> ink = inkBox(image, kDpi);
            ASSERT_TRUE(ink);
            // Within the frame, to the pixel.
            const double pixel = 72 / kDpi;
            EXPECT_GE(ink->x, frame.x - pixel);
            EXPECT_LE(ink->maxX(), frame.maxX() + pixel);
            EXPECT_GE(ink->y, frame.y - pixel);
            EXPECT_LE(ink->maxY(), frame.maxY() + pixel);
            const std::string read = withoutBrackets(decodeWithZXing(image).text);
            EXPECT_NE(read.find(withoutBrackets(c.data)), std::string::npos) << read;
        }
    }
    forgetBarcodeDefaults();
}
