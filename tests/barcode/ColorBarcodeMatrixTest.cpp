// The barcode object draws its 2-D and DataBar symbols in its frame; each is
// read back by zxing-cpp. A QR Code that cannot be made leaves one alert for
// the canvas and no symbol.

#include "objects/DrawingOptions.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "symbologies2d/MicroQRGrid.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "SymbolDecoding.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <dmtx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

GreyImage drawToGrey(ColorBarcode& barcode, double dpi = 300) {
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + 20, frame.y + frame.height + 20}, dpi, &white);
    barcode.drawFrame(*ctx, DrawingOptions::standalone(), frame, false);
    GreyImage image;
    image.width = ctx->pixelWidth();
    image.height = ctx->pixelHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + static_cast<std::ptrdiff_t>(y) * ctx->stride());
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(row[x] & 0xFF);
    }
    return image;
}

std::size_t darkPixels(const GreyImage& image) {
    return static_cast<std::size_t>(std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint8_t p) { return p < 128; }));
}

// The message of the first Data Matrix symbol libdmtx finds; none without one.
std::optional<std::string> readDataMatrixWithDmtx(const GreyImage& image) {
    std::unique_ptr<DmtxImage, void (*)(DmtxImage*)> picture(
        dmtxImageCreate(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, DmtxPack8bppK),
        [](DmtxImage* p) { dmtxImageDestroy(&p); });
    if (!picture) return std::nullopt;
    std::unique_ptr<DmtxDecode, void (*)(DmtxDecode*)> decode(dmtxDecodeCreate(picture.get(), 1),
                                                              [](DmtxDecode* d) { dmtxDecodeDestroy(&d); });
    if (!decode) return std::nullopt;
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
    DmtxRegion* region = dmtxRegionFindNext(decode.get(), &timeout);
    if (!region) return std::nullopt;
    std::optional<std::string> text;
    if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode.get(), region, DmtxUndefined)) {
        text.emplace(reinterpret_cast<const char*>(message->output), message->outputIdx);
        dmtxMessageDestroy(&message);
    }
    dmtxRegionDestroy(&region);
    return text;
}

class ColorBarcodeMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName",
                                "New Line Terminator Mode"})
            Settings::standard().removeObjectForKey(key);
    }
    void TearDown() override { SetUp(); }

    static void setUp(ColorBarcode& barcode, int type, const std::string& data) {
        TBarInfo record = barcode.getBarInfo();
        record.setData(data);
        record.type = static_cast<std::int16_t>(type);
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
    }
};

TEST_F(ColorBarcodeMatrixTest, SquareSymbolsTakeASquareFrame) {
    for (int type : {kDataMatrix, kQRCode, kMicroQR, kAztec}) {
        ColorBarcode narrow({10, 10, 50, 60});
        setUp(narrow, type, "ABC");
        EXPECT_DOUBLE_EQ(narrow.frameBounds().width, 108) << type;
        EXPECT_DOUBLE_EQ(narrow.frameBounds().height, 108) << type;
        EXPECT_DOUBLE_EQ(narrow.frameBounds().x, 10) << type;
        ColorBarcode square({10, 10, 60, 60});
        setUp(square, type, "ABC");
        EXPECT_DOUBLE_EQ(square.frameBounds().width, 60) << type;
    }
}

TEST_F(ColorBarcodeMatrixTest, PDF417FrameIsStableWhenMeasuredAgain) {
    ColorBarcode barcode({10, 10, 10, 10});
    setUp(barcode, kPDF417, "PDF417 label data");
    const RectF first = barcode.frameBounds();
    EXPECT_GT(first.width, 20);
    barcode.updateframeSize();
    EXPECT_EQ(barcode.frameBounds(), first);
}

// DataBar is read with the DataBar formats alone (never a stacked kind: zxing-cpp
// 1.4 aborts on those).
std::string readDataBar(const GreyImage& image) {
    ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataBar | ZXing::BarcodeFormat::DataBarExpanded);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

TEST_F(ColorBarcodeMatrixTest, SymbolsReadBack) {
    struct Case {
        int type;
        std::string data, expected;
    };
    const Case cases[] = {
        {kDataMatrix, "Stripwise Data Matrix 123", "Stripwise Data Matrix 123"},
        {kQRCode, "https://example.com/label?id=42", "https://example.com/label?id=42"},
        {kAztec, "Aztec on a label", "Aztec on a label"},
        {kPDF417, "PDF417 label data", "PDF417 label data"},
        {kMicroQR, "12345", "12345"},
        {kGS1DataMatrix, "(01)09501101530003(10)AB12", "0109501101530003" "10AB12"},
        {kGS1QRCode, "(01)09501101530003(10)AB12", "0109501101530003" "10AB12"},
        {kDataBarOmni, "0950110153000", "09501101530003"},
        {kDataBarExpanded, "(01)09501101530003(10)AB12", "0109501101530003" "10AB12"},
    };
    for (const Case& c : cases) {
        ColorBarcode barcode({20, 10, 0, 0});  // a 2-D symbol takes its default frame
        setUp(barcode, c.type, c.data);
        const bool dataBar = c.type == kDataBarOmni || c.type == kDataBarExpanded;
        for (std::int64_t mode : {OutputScreen, OutputVector}) {
            barcode.setExport(mode);
            // DataBar at the default -2 mil adjustment, on a grid fine enough for
            // its 14-mil modules.
            const GreyImage image = drawToGrey(barcode, dataBar ? 600 : 300);
            std::string text = dataBar ? readDataBar(image) : decodeWithZXing(image).text;
            text.erase(std::remove(text.begin(), text.end(), '\x1D'), text.end());
            text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '(' || ch == ')'; }), text.end());
            EXPECT_EQ(text, c.expected) << c.type << " mode " << mode;
        }
        EXPECT_FALSE(barcode.alertSheet()) << c.type;
    }
}

TEST_F(ColorBarcodeMatrixTest, LineEndModeAndRawGS1Data) {
    // With the line-end setting a QR value of two lines carries CR LF and
    // keeps its other bytes.
    Settings::standard().setInteger(1, "New Line Terminator Mode");
    {
        ColorBarcode barcode({20, 10, 0, 0});
        setUp(barcode, kQRCode, "Zürich\nLine 2");
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode)).text, "Zürich\r\nLine 2");
    }
    Settings::standard().removeObjectForKey("New Line Terminator Mode");
    // GS1 Data Matrix data with a GS byte after its first byte is encoded
    // behind FNC1 as it stands, without the element-string check.
    ColorBarcode raw({20, 10, 0, 0});
    setUp(raw, kGS1DataMatrix, "10ABC\x1D" "21XYZ");
    EXPECT_EQ(decodeWithZXing(drawToGrey(raw)).text, "10ABC\x1D" "21XYZ");
    // A workbook value spells the GS byte "_x001D_": encoded as GS behind FNC1,
    // also without the element-string check.
    ColorBarcode workbook({20, 10, 0, 0});
    workbook.ed().setArray({"0109501101530003_x001D_10AB12"});
    setUp(workbook, kGS1DataMatrix, "0109501101530003_x001D_10AB12");
    EXPECT_EQ(decodeWithZXing(drawToGrey(workbook)).text, "0109501101530003\x1D" "10AB12");
}

TEST_F(ColorBarcodeMatrixTest, MicroQRVersionsReadBack) {
    // Each version from M1 (numeric only) to M4, asked for explicitly.
    const std::pair<int, std::string> cases[] = {{1, "123"}, {2, "ABC12"}, {3, "LABEL-17"}, {4, "Stripwise label"}};
    for (const auto& [version, data] : cases) {
        const auto grid = encodeMicroQRGrid(reinterpret_cast<const unsigned char*>(data.data()), data.size(), false, 0,
                                            version, nullptr);
        ASSERT_TRUE(grid) << version;
        EXPECT_EQ(grid->size(), static_cast<std::size_t>((9 + 2 * version) * (9 + 2 * version))) << version;
        ColorBarcode barcode({20, 10, 0, 0});
        setUp(barcode, kMicroQR, data);
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode)).text, data) << version;
    }
    const std::string tooLong(40, 'A');
    EXPECT_FALSE(encodeMicroQRGrid(reinterpret_cast<const unsigned char*>(tooLong.data()), tooLong.size(), false, 0, 0, nullptr));
}

TEST_F(ColorBarcodeMatrixTest, MicroQRTooLongDrawsTheCapacityMessage) {
    // The message is part of the drawing: the screen, bitmap and vector
    // outputs all show it in the symbol's place.
    for (std::int64_t mode : {OutputScreen, OutputBitmap, OutputVector}) {
        ColorBarcode barcode({20, 10, 0, 0});  // the default 2-D frame
        setUp(barcode, kMicroQR, std::string(60, 'A'));
        barcode.setExport(mode);
        EXPECT_GT(darkPixels(drawToGrey(barcode, 300)), 0u) << mode;
        EXPECT_EQ(barcode.errorText(), "Data length exceeds Maximum Data Capacity") << mode;
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, 300)).text, "") << mode;
        // Data that fits draws its symbol and no message.
        setUp(barcode, kMicroQR, "12345");
        drawToGrey(barcode, 72);
        EXPECT_EQ(barcode.errorText(), "") << mode;
    }
}

TEST_F(ColorBarcodeMatrixTest, FailingQRCodeAlertsOnceWithoutDrawing) {
    ColorBarcode barcode({20, 10, 10, 10});
    setUp(barcode, kQRCode, std::string(8000, '7').substr(0, 4095));
    std::string overlong(4095, 'x');
    overlong[0] = '\x01';
    setUp(barcode, kQRCode, overlong);
    EXPECT_EQ(darkPixels(drawToGrey(barcode, 72)), 0u);
    ASSERT_TRUE(barcode.alertSheet());
    EXPECT_EQ(barcode.takeAlertSheet()->message, "QRCode Code error");
    drawToGrey(barcode, 72);
    EXPECT_FALSE(barcode.alertSheet());  // the same data alerts once
    // Empty data draws nothing and raises no alert.
    ColorBarcode empty({20, 10, 10, 10});
    setUp(empty, kQRCode, "");
    EXPECT_EQ(darkPixels(drawToGrey(empty, 72)), 0u);
    EXPECT_FALSE(empty.alertSheet());
}

TEST_F(ColorBarcodeMatrixTest, EmptyDataMatrixDrawsTheSmallestSymbol) {
    // Data Matrix encodes empty data (a 10 x 10 symbol of pad codewords), so a
    // new Data Matrix barcode shows a symbol before anything is typed.
    for (std::int64_t mode : {OutputScreen, OutputVector}) {
        ColorBarcode barcode({20, 10, 0, 0});
        setUp(barcode, kDataMatrix, "");
        barcode.setExport(mode);
        const GreyImage image = drawToGrey(barcode);
        EXPECT_GT(darkPixels(image), 0u) << mode;
        const DecodedSymbol read = decodeWithZXing(image);
        EXPECT_EQ(read.format, "DataMatrix") << mode;
        EXPECT_EQ(read.text, "") << mode;
        EXPECT_EQ(readDataMatrixWithDmtx(image), std::optional<std::string>("")) << mode;
    }
}

TEST_F(ColorBarcodeMatrixTest, GS1MessageWrapsInsideTheFrame) {
    // The checker's message is longer than a 2-D frame is wide: it wraps in
    // the frame made smaller by 4 points left and right and 15 points top and
    // bottom, and never spills over neighbouring objects.
    for (int type : {kGS1DataMatrix, kGS1QRCode}) {
        ColorBarcode barcode({40, 10, 0, 0});
        setUp(barcode, type, "0109501101530003");
        const RectF box = barcode.frameBounds().insetBy(4, 15);
        const GreyImage image = drawToGrey(barcode, 72);
        std::size_t inside = 0, outside = 0;
        int highest = image.height, lowest = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (image.pixels[static_cast<std::size_t>(y * image.width + x)] >= 128) continue;
                const bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                ++(in ? inside : outside);
                highest = std::min(highest, y);
                lowest = std::max(lowest, y);
            }
        EXPECT_GT(inside, 0u) << type;
        EXPECT_EQ(outside, 0u) << type;
        // From the top of the box down, on more than one line.
        EXPECT_LT(highest - box.y, 6) << type;
        EXPECT_GT(lowest - highest, 12) << type;
    }
}

TEST_F(ColorBarcodeMatrixTest, GS1DataMatrixWithoutBracketsDrawsTheCheckersMessage) {
    ColorBarcode barcode({20, 10, 10, 10});
    setUp(barcode, kGS1DataMatrix, "0109501101530003");
    const GreyImage image = drawToGrey(barcode);
    EXPECT_GT(darkPixels(image), 0u);
    EXPECT_EQ(decodeWithZXing(image).text, "");
}

}  // namespace
