// The QR, Aztec and PDF417 adapters: settings, placement of the drawn modules,
// the PDF417 frame, failures, and drawn pictures read back by zxing-cpp.
#include "symbologies2d/AztecCode.h"
#include "symbologies2d/CIQRCode.h"
#include "symbologies2d/PDF417Code.h"

#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"

#include "TwoDJudge.h"

#include <gtest/gtest.h>

namespace {

// The settings the adapters are given ("QRCodeErrorLevel" and the PDF417
// options), none set at the start of each test.
class TwoDCodeTest : public ::testing::Test {
protected:
    // Clears only the integer options. Other members of the settings, such as the quiet zone
    // width, keep their values.
    void clearSettings() { settings.integers.clear(); }
    // Stores under the key and replaces an earlier value, so a loop can set the same option again
    // without clearing first.
    void set(const char* key, long value) { settings.integers[key] = value; }
    BarcodeSettings settings;
};

// Everything one drawing recorded.
struct Recorded {
    bool result = false;
    std::vector<RecordedOperation> operations;
};

// Draws once into a context that records operations instead of painting. The list is held by value
// in the result, so it can be examined after the context is gone. The return value is kept beside
// it because a drawing may succeed and still record nothing.
template <typename Code>
Recorded record(const Code& code, const RectF& rect, const Colour& colour = Colour::black()) {
    auto context = DrawingContext::forRecording({400, 400});
    Recorded recorded;
    recorded.result = code.drawInRect(*context, rect, colour);
    recorded.operations = context->recording();
    return recorded;
}

// Checks each side with a non-fatal expectation, so one failure reports every side that is off.
// The default tolerance suits bounds added up from many modules; pure frame arithmetic is compared
// with 1e-9.
void expectNear(const RectF& actual, const RectF& expected, double tolerance = 1e-3) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

TEST_F(TwoDCodeTest, QRErrorLevelComesFromTheSetting) {
    // Values 0 to 3 select L, M, Q and H in that order. A missing value and numbers just outside
    // the range, -1 and 4, both give M.
    struct Case {
        std::optional<long> stored;
        QRErrorLevel expected;
    } cases[] = {{std::nullopt, QRErrorLevel::M}, {0, QRErrorLevel::L}, {1, QRErrorLevel::M},
                 {2, QRErrorLevel::Q},            {3, QRErrorLevel::H}, {4, QRErrorLevel::M},
                 {-1, QRErrorLevel::M}};
    for (const Case& c : cases) {
        clearSettings();
        // A missing value must leave the key out altogether: storing 0 instead would select L, not
        // the default M.
        if (c.stored) set("QRCodeErrorLevel", *c.stored);
        EXPECT_EQ(CIQRCode::errorLevel(settings), c.expected) << c.stored.value_or(-99);
    }
}

TEST_F(TwoDCodeTest, QRCodeSpansTheRectangleWidthFromItsTopLeftCorner) {
    // The two texts need different module counts, which shows that the symbol is scaled to the
    // width whatever its version. The finder patterns put dark modules at three corners, so the
    // bounds of the dark path are those of the whole symbol.
    for (const char* text : {"Stripwise", "A longer text that needs a bigger version of the symbol"}) {
        CIQRCode code;
        code.initWithData(text);
        const Colour colour = Colour::deviceRGB(0.2, 0.4, 0.6);
        Recorded recorded = record(code, {10, 20, 100, 300}, colour);
        ASSERT_TRUE(recorded.result);
        // All dark modules go into one path with one fill. A fill for each module would change
        // this count.
        ASSERT_EQ(recorded.operations.size(), 1u);
        const RecordedOperation& fill = recorded.operations[0];
        EXPECT_EQ(fill.kind, RecordedOperation::Kind::Fill);
        EXPECT_EQ(fill.colour, colour);
        // The rectangle's height is not used: the symbol is square.
        expectNear(fill.path.bounds(), {10, 20, 100, 100});
    }
}

TEST_F(TwoDCodeTest, PDF417FrameAndDrawing) {
    PDF417Code code;
    code.initWithData("PDF417 frame");
    std::optional<ModuleGrid> grid = code.codeImageWithData();
    ASSERT_TRUE(grid);
    // Modules are square, 200 / columns points a side, so the height follows from the row count. A
    // grid of 100 columns and 40 rows would be 80 points high.
    const double symbolHeight = 200.0 * grid->rows / grid->columns;

    // The default quiet zone, 1/18 inch: q = 4 points.
    expectNear(code.getRect(200, BarcodeSettings{}.spaceAroundBarcode), {-4, -4, 208, symbolHeight + 8}, 1e-9);
    // 1/12 inch is 6 points, so the frame starts at -6 and grows by 12 each way. The frame's
    // origin is relative to the symbol's top left corner, hence the negative values.
    expectNear(code.getRect(200, 1.0 / 12), {-6, -6, 212, symbolHeight + 12}, 1e-9);
    expectNear(code.getRect(200, 0.1), {-7, -7, 214, symbolHeight + 14}, 1e-9);  // 7.2 truncates

    // The rectangle places the symbol itself, without a quiet zone: the bounds start at 6, not at
    // 10. Its height of 50 has no effect, since the drawn height comes from the width and the
    // grid.
    Recorded recorded = record(code, {6, 6, 200, 50});
    ASSERT_TRUE(recorded.result);
    ASSERT_EQ(recorded.operations.size(), 1u);
    expectNear(recorded.operations[0].path.bounds(), {6, 6, 200, symbolHeight});

    // Without data there is no symbol: the frame is the quiet zone alone.
    PDF417Code empty;
    // The width is still 200 + 2 × 4, while the symbol's own height counts as 0 and leaves 2 × 4 =
    // 8.
    expectNear(empty.getRect(200, 1.0 / 18), {-4, -4, 208, 8}, 1e-9);
    EXPECT_FALSE(record(empty, {0, 0, 100, 100}).result);
}

TEST_F(TwoDCodeTest, PDF417ReadsItsSettingsOnceAtCreation) {
    set("pdf417CorrectionLevel", 5);
    set("pdf417CompactMode", 2);
    set("pdf417CompactStyle", 1);
    PDF417Code code;
    code.initWithData("settings", settings);
    // Emptying the settings after the object is initialised shows that it holds its own values and
    // does not look them up again later.
    clearSettings();
    EXPECT_EQ(code.level(), 5);
    EXPECT_EQ(code.mode(), 2);
    EXPECT_EQ(code.compact(), 1);

    // Initialised from the now empty settings, this object shows the defaults: level 0 and not
    // compact.
    PDF417Code plain;
    plain.initWithData("settings", settings);
    EXPECT_EQ(plain.level(), 0);
    EXPECT_EQ(plain.compact(), 0);
    // Both objects must use the same correction level, or a different number of correction
    // codewords could account for the difference in width.
    plain.setLevel(5);
    // Compact PDF417 is narrower for the same data.
    EXPECT_LT(code.codeImageWithData()->columns, plain.codeImageWithData()->columns);
}

TEST_F(TwoDCodeTest, FailuresAndEmptyData) {
    const RectF rect{0, 0, 100, 100};
    struct Case {
        const char* name;
        bool expected;
        std::size_t operations;
        Recorded recorded;
    };
    // Each overlong text exceeds what the largest symbol of its kind holds in bytes: 2953 for QR,
    // 1914 for Aztec and about 1100 for PDF417. The byte 0x80 is neither a digit nor ASCII text,
    // so no denser encoding can make it fit.
    CIQRCode emptyQR, missingQR, overlongQR;
    emptyQR.initWithData("");
    missingQR.initWithData(std::nullopt);
    overlongQR.initWithData(std::string(3000, '\x80'));
    AztecCode emptyAztec, missingAztec, overlongAztec;
    emptyAztec.initWithData("");
    missingAztec.initWithData(std::nullopt);
    overlongAztec.initWithData(std::string(2000, '\x80'));
    PDF417Code emptyPDF, overlongPDF;
    emptyPDF.initWithData("");
    overlongPDF.initWithData(std::string(1200, '\x80'));
    // The drawings are made while this table is built, so all the codes must have their data
    // before this point.
    const Case cases[] = {
        {"empty QR", false, 0, record(emptyQR, rect)},
        {"missing QR", false, 0, record(missingQR, rect)},
        {"overlong QR", false, 0, record(overlongQR, rect)},
        // An empty Aztec field is no error: nothing drawn, no alert.
        {"empty Aztec", true, 0, record(emptyAztec, rect)},
        {"missing Aztec", true, 0, record(missingAztec, rect)},
        {"overlong Aztec", false, 0, record(overlongAztec, rect)},
        {"empty PDF417", false, 0, record(emptyPDF, rect)},
        {"overlong PDF417", false, 0, record(overlongPDF, rect)},
    };
    for (const Case& c : cases) {
        // The result and the operation count are checked separately because neither implies the
        // other: empty Aztec data returns true with no operations, while overlong data returns
        // false with none.
        EXPECT_EQ(c.recorded.result, c.expected) << c.name;
        EXPECT_EQ(c.recorded.operations.size(), c.operations) << c.name;
    }
}

TEST_F(TwoDCodeTest, GS1ElementsKeepTheirData) {
    CIQRCode code;
    code.initWithGS1Elements({{"01", "09501101530003"}, {"10", "AB12"}});
    EXPECT_TRUE(code.isGS1());
    // The readable form puts each element's identifier in parentheses. These are not part of the
    // encoded content, as the decoding test for GS1 shows.
    EXPECT_EQ(code.data(), "(01)09501101530003(10)AB12");
    // Reusing the object for plain data must also reset the GS1 state, or the next symbol would be
    // marked as GS1.
    code.initWithData("plain");
    EXPECT_FALSE(code.isGS1());
}

// Draws into a white bitmap with room for a quiet zone and reads it back. The
// rectangle is twice as high as wide (its height must not matter); the bitmap
// ends below a square symbol, as the Aztec reader searches from the centre.
template <typename Code>
std::optional<DecodedSymbol> drawAndDecode(const Code& code, double width, ZXing::BarcodeFormat format) {
    const Colour white = Colour::white();
    const double margin = 16;
    // For a width of 100 the bitmap is 132 points square, while the rectangle reaches down to 216.
    // A symbol that followed the rectangle's height would run off the bitmap and not be read.
    auto context = DrawingContext::forImage({width + 2 * margin, width + 2 * margin}, 216, &white);
    // A failed drawing and an unreadable picture both come back as no value, so callers need only
    // one check.
    if (!code.drawInRect(*context, {margin, margin, width, width * 2}, Colour::black())) return std::nullopt;
    const int w = context->pixelWidth(), h = context->pixelHeight();
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
    // The picture is black on white, so its colour channels agree and one of them serves as the
    // grey value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[static_cast<std::size_t>(y) * w + x] = context->pixelAt(x, y)[1];
    return decodeGrey(grey.data(), w, h, w, format);
}

TEST_F(TwoDCodeTest, DrawnQRCodesDecodeAtTheSetLevel) {
    const std::pair<long, const char*> levels[] = {{0, "L"}, {1, "M"}, {2, "Q"}, {3, "H"}};
    for (auto [stored, letter] : levels) {
        set("QRCodeErrorLevel", stored);
        // The first text has two-byte and three-byte UTF-8 characters, the second needs a larger
        // symbol. The literal is split before the e because a hex escape would otherwise take that
        // letter as another digit.
        for (std::string text : {std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93"), std::string(300, 'x')}) {
            CIQRCode code;
            code.initWithData(text);
            // The data is given without settings here, so the level has to be read and set by hand
            // before drawing.
            code.setLevel(CIQRCode::errorLevel(settings));
            std::optional<DecodedSymbol> decoded = drawAndDecode(code, 100, ZXing::BarcodeFormat::QRCode);
            ASSERT_TRUE(decoded) << letter;
            EXPECT_EQ(decoded->bytes, text);
            EXPECT_EQ(decoded->ecLevel, letter);
        }
    }
}

TEST_F(TwoDCodeTest, DrawnGS1QRCodeAztecAndPDF417Decode) {
    CIQRCode gs1;
    gs1.initWithGS1Elements({{"01", "09501101530003"}, {"10", "AB12"}, {"17", "260101"}});
    std::optional<DecodedSymbol> decoded = drawAndDecode(gs1, 100, ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->symbologyIdentifier, "]Q3");
    // Identifier 01 has a fixed length and needs no separator. The batch number under 10 varies in
    // length, so the byte 0x1D ends it before 17 begins; the last element needs none.
    EXPECT_EQ(decoded->bytes, "0109501101530003" "10AB12\x1D" "17260101");

    AztecCode aztec;
    aztec.initWithData("Aztec \xE2\x9C\x93 label");
    decoded = drawAndDecode(aztec, 100, ZXing::BarcodeFormat::Aztec);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, "Aztec \xE2\x9C\x93 label");

    set("pdf417CorrectionLevel", 12);  // clamped to 8
    PDF417Code pdf;
    // The control bytes 0x01 and 0x02 check that content other than printable text survives the
    // round trip.
    pdf.initWithData("PDF417 \x01\x02 bytes", settings);
    decoded = drawAndDecode(pdf, 200, ZXing::BarcodeFormat::PDF417);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, "PDF417 \x01\x02 bytes");
    EXPECT_EQ(decoded->ecLevel, "8");
}

}  // namespace
