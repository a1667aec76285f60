// The barcode object's side of QR, GS1 QR, Aztec and PDF417: margins inside the
// frame, alerts, empty data, line ends and the PDF417 frame.
#include "symbologies2d/TwoDSymbolDrawing.h"

#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"
#include "symbologies2d/PDF417Code.h"

#include "TwoDJudge.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drawn with the default settings unless a test says otherwise: a quiet zone
// of 1/18 inch (q = 4 points), line ends as typed.
class TwoDSymbolDrawingTest : public ::testing::Test {};

using FrameDrawer = std::function<std::optional<std::string>(DrawingContext&, const RectF&)>;

// No alert means that nothing has to be reported, which covers both a drawn symbol and empty data.
// The operations tell the two apart.
struct Drawn {
    std::optional<std::string> alert;
    std::vector<RecordedOperation> operations;
};

// Every symbology goes through this one path, so the tables below can hold plain callables that
// differ only in the function they call.
Drawn drawRecorded(const FrameDrawer& draw, const RectF& frame) {
    auto context = DrawingContext::forRecording({400, 400});
    Drawn drawn;
    drawn.alert = draw(*context, frame);
    drawn.operations = context->recording();
    return drawn;
}

// The default margin is the quiet zone of 4 points plus 2 more, 6 in all. In the 108-point frame
// at x = 20 the symbol therefore starts at 26 and is 108 - 12 = 96 points wide.
TEST_F(TwoDSymbolDrawingTest, SymbolsKeepTheirMarginInsideTheFrame) {
    const RectF frame{20, 30, 108, 108};
    const Colour black = Colour::black();
    struct Case {
        const char* name;
        FrameDrawer draw;
        double margin;
    } cases[] = {
        {"QR", [&](DrawingContext& c, const RectF& r) { return drawQRCodeInFrame(c, r, "margin", black); }, 6},
        {"GS1 QR",
         [&](DrawingContext& c, const RectF& r) {
             return drawGS1QRCodeInFrame(c, r, {{"01", "09501101530003"}}, black);
         },
         6},
        {"Aztec", [&](DrawingContext& c, const RectF& r) { return drawAztecInFrame(c, r, "margin", black); }, 6},
        {"PDF417", [&](DrawingContext& c, const RectF& r) { return drawPDF417InFrame(c, r, "margin", black); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn drawn = drawRecorded(c.draw, frame);
        EXPECT_FALSE(drawn.alert);
        // This must stop the test when it fails, since the next line reads the first operation.
        ASSERT_EQ(drawn.operations.size(), 1u);
        const RectF bounds = drawn.operations[0].path.bounds();
        EXPECT_NEAR(bounds.x, frame.x + c.margin, 1e-6);
        EXPECT_NEAR(bounds.y, frame.y + c.margin, 1e-6);
        // Only the width is compared, because a PDF417 symbol's height depends on its rows and
        // need not fill the frame.
        EXPECT_NEAR(bounds.width, frame.width - 2 * c.margin, 1e-3);
    }
    // A wider quiet zone moves QR and Aztec inward; PDF417 keeps 6 points.
    BarcodeSettings wide;
    wide.spaceAroundBarcode = 0.125;  // 9 points + 2
    // The settings are the optional last argument; the table above leaves them out and so gets the
    // defaults.
    Drawn qr = drawRecorded(
        [&](DrawingContext& c, const RectF& r) { return drawQRCodeInFrame(c, r, "q", black, wide); }, frame);
    ASSERT_EQ(qr.operations.size(), 1u);
    EXPECT_NEAR(qr.operations[0].path.bounds().x, frame.x + 11, 1e-6);
    Drawn pdf = drawRecorded(
        [&](DrawingContext& c, const RectF& r) { return drawPDF417InFrame(c, r, "q", black, wide); }, frame);
    ASSERT_EQ(pdf.operations.size(), 1u);
    // With the same settings that moved the QR code to 11, the PDF417 symbol stays at 6, so its
    // margin does not follow the quiet zone setting.
    EXPECT_NEAR(pdf.operations[0].path.bounds().x, frame.x + 6, 1e-6);
}

// Empty data is silent here for all three symbologies, although the QR and PDF417 adapters return
// false for it. The frame functions must tell an empty field from data that cannot be encoded, or
// a new object without content would raise an alert.
TEST_F(TwoDSymbolDrawingTest, AlertsAndEmptyData) {
    const RectF frame{0, 0, 108, 108};
    const Colour black = Colour::black();
    // One string serves all three symbologies: 3000 bytes are more than the largest QR, Aztec or
    // PDF417 symbol can hold.
    const std::string overlong(3000, '\x80');
    struct Case {
        const char* name;
        FrameDrawer draw;
        std::optional<std::string> alert;
    } cases[] = {
        {"empty QR", [&](DrawingContext& c, const RectF& r) { return drawQRCodeInFrame(c, r, "", black); }, {}},
        {"empty Aztec", [&](DrawingContext& c, const RectF& r) { return drawAztecInFrame(c, r, "", black); }, {}},
        {"empty PDF417", [&](DrawingContext& c, const RectF& r) { return drawPDF417InFrame(c, r, "", black); }, {}},
        {"overlong QR", [&](DrawingContext& c, const RectF& r) { return drawQRCodeInFrame(c, r, overlong, black); },
         "QRCode Code error"},
        {"GS1 QR of unwritable data",
         [&](DrawingContext& c, const RectF& r) { return drawGS1QRCodeInFrame(c, r, {{"91", "[x]"}}, black); },
         "QRCode Code error"},
        {"overlong Aztec",
         [&](DrawingContext& c, const RectF& r) { return drawAztecInFrame(c, r, overlong, black); },
         "Aztec Code error"},
        {"overlong PDF417",
         [&](DrawingContext& c, const RectF& r) { return drawPDF417InFrame(c, r, overlong, black); },
         "PDF417 Code error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn drawn = drawRecorded(c.draw, frame);
        EXPECT_EQ(drawn.alert, c.alert);
        // An alert comes with an untouched drawing, so no partial symbol is left in the frame.
        EXPECT_TRUE(drawn.operations.empty());
    }
}

// A missing setting and 0 both leave the text unchanged. Mode 1 puts a carriage return before each
// line feed without looking at what precedes it, so applying it twice would add a second one. It
// must run just once on the way to the symbol.
TEST_F(TwoDSymbolDrawingTest, LineEndMode) {
    const std::string twoLines = "K\xC3\xB6ln\nBonn\r\n";
    BarcodeSettings settings;
    EXPECT_EQ(applyLineEndMode(twoLines, settings), twoLines);
    settings.integers["New Line Terminator Mode"] = 0;
    EXPECT_EQ(applyLineEndMode(twoLines, settings), twoLines);
    settings.integers["New Line Terminator Mode"] = 1;
    // Every line feed gets its carriage return, even one that had one.
    EXPECT_EQ(applyLineEndMode(twoLines, settings), "K\xC3\xB6ln\r\nBonn\r\r\n");
}

TEST_F(TwoDSymbolDrawingTest, PDF417FrameIsStableUnderRemeasuring) {
    const std::string data = "Frame of a PDF417 object";
    PDF417Code code;
    code.initWithData(data);
    // The expected height is taken from the adapter rather than written as a number, so the test
    // does not depend on how many rows the data needs.
    const RectF symbol = code.getRect(192, BarcodeSettings{}.spaceAroundBarcode);
    // A 208-point frame asks for a 192-point symbol: 192 + 2 × 4 + 8 = 208.
    const SizeF size = pdf417FrameSize(data, 208);
    EXPECT_DOUBLE_EQ(size.width, 208);
    // The adapter's rectangle already has 4 points above and below the symbol. The frame adds 4
    // more in height, which makes 12 in all, or 6 on each side.
    EXPECT_DOUBLE_EQ(size.height, symbol.height + 4);
    // Feeding the resulting width back in must give the same size, otherwise an object would grow
    // or shrink a little each time it is measured.
    EXPECT_EQ(pdf417FrameSize(data, size.width), size);
    // Too narrow a frame asks for 100 points.
    EXPECT_DOUBLE_EQ(pdf417FrameSize(data, 4).width, 116);
    // Taking 16 points off a width of 4 or 0 leaves a negative symbol width. The fallback of 100
    // gives 100 + 16 = 116 in both cases.
    EXPECT_DOUBLE_EQ(pdf417FrameSize(data, 0).width, 116);
}

TEST_F(TwoDSymbolDrawingTest, LineEndModeReachesTheQRCode) {
    BarcodeSettings settings;
    settings.integers["New Line Terminator Mode"] = 1;
    const Colour white = Colour::white();
    // The bitmap is exactly as large as the frame, so the light border the reader needs comes from
    // the margin inside the frame and the white background.
    auto context = DrawingContext::forImage({108, 108}, 216, &white);
    // An empty result means no alert. Anything else ends the test before the pixels are read.
    ASSERT_FALSE(drawQRCodeInFrame(*context, {0, 0, 108, 108}, "K\xC3\xB6ln\nBonn", Colour::black(), settings));
    const int w = context->pixelWidth(), h = context->pixelHeight();
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[static_cast<std::size_t>(y) * w + x] = context->pixelAt(x, y)[1];
    std::optional<DecodedSymbol> decoded = decodeGrey(grey.data(), w, h, w, ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(decoded);
    // The single carriage return shows that the line end mode was applied, and applied only once,
    // before encoding.
    EXPECT_EQ(decoded->bytes, "K\xC3\xB6ln\r\nBonn");
}

}  // namespace
