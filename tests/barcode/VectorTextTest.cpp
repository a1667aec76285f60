// Vector files (PDF here) take a barcode's human-readable text as text:
// poppler finds the characters on the page, and the page, rendered, puts the
// text's ink where the bitmap drawing (glyph outlines) puts it.

#include "objects/DrawingOptions.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr double kDpi = 288;  // four pixels a point

struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none
};

// The ink box of one band of a picture given as grey rows (0 black).
Ink inkIn(const std::vector<std::uint8_t>& grey, int width, int top, int bottom) {
    Ink ink{width, bottom, -1, -1};
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            if (grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] < 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

struct Page {
    std::string text;
    std::vector<std::uint8_t> grey;
    int width = 0, height = 0;
};

std::optional<Page> pdfPage(const std::vector<char>& bytes) {
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!document || document->pages() < 1) return std::nullopt;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    Page out;
    const poppler::byte_array text = page->text().to_utf8();
    out.text.assign(text.begin(), text.end());
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    const poppler::image image = renderer.render_page(page.get(), kDpi, kDpi);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32) return std::nullopt;
    out.width = image.width();
    out.height = image.height();
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.const_data() + std::ptrdiff_t(y) * image.bytes_per_row());
        for (int x = 0; x < out.width; ++x) out.grey.push_back(std::uint8_t((row[x] >> 8) & 0xFF));
    }
    return out;
}

class VectorTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName"})
            Settings::standard().removeObjectForKey(key);
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(VectorTextTest, PdfHoldsTheHumanReadableTextAsTextWhereTheBitmapDrawsIt) {
    struct Case {
        int type;
        const char* data;
        const char* text;  // what the page's text holds, spaces and line ends aside
    };
    // Code 128 shows its text in one line; EAN-13 places its digits in groups
    // (the first one outside the bars) and marks its right quiet zone with ">".
    const Case cases[] = {{kCode128Auto, "STRIPWISE42", "STRIPWISE42"}, {kEAN13, "590123412345", "5901234123457>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ColorBarcode barcode;
        barcode.setBarInfo(defaultBarcodeRecord(c.type, c.data));
        barcode.setDrawBarcode(true);
        barcode.setStrokeColor(Colour::black());
        const RectF frame = barcode.frameBounds();
        const RectF area = frame.insetBy(-10, -10).integral();

        std::vector<char> pdf;
        {
            auto context = DrawingContext::forPDF(
                [&](const unsigned char* data, std::size_t length) {
                    pdf.insert(pdf.end(), data, data + length);
                    return true;
                },
                area.size());
            ASSERT_TRUE(context);
            context->setOutputMode(OutputMode::Vector);
            context->translate(-area.x, -area.y);
            barcode.drawFrame(*context, DrawingOptions::standalone(), frame, false);
            ASSERT_TRUE(context->finish());
        }
        const std::optional<Page> page = pdfPage(pdf);
        ASSERT_TRUE(page);
        std::string letters;
        for (char ch : page->text)
            if (!std::isspace(static_cast<unsigned char>(ch))) letters += ch;
        EXPECT_EQ(letters, c.text);

        const Colour white = Colour::white();
        auto bitmap = DrawingContext::forImage(area.size(), kDpi, &white);
        bitmap->translate(-area.x, -area.y);
        barcode.drawFrame(*bitmap, DrawingOptions::standalone(), frame, false);
        const std::vector<std::uint8_t> grey = bitmap->greyscalePixels();
        ASSERT_EQ(bitmap->pixelWidth(), page->width);
        ASSERT_EQ(bitmap->pixelHeight(), page->height);
        // The text lies below the bars' common bottom: compare the ink of the
        // last fifth of the picture above the margin.
        const int marginPixels = int(10 * kDpi / 72);
        const int bandTop = page->height - marginPixels - int(frame.height * kDpi / 72 / 5);
        const Ink fromPdf = inkIn(page->grey, page->width, bandTop, page->height - marginPixels / 2);
        const Ink fromBitmap = inkIn(grey, page->width, bandTop, page->height - marginPixels / 2);
        ASSERT_GE(fromBitmap.right, fromBitmap.left);
        for (auto [pdfEdge, bitmapEdge] : {std::pair{fromPdf.left, fromBitmap.left}, {fromPdf.right, fromBitmap.right},
                                           {fromPdf.top, fromBitmap.top}, {fromPdf.bottom, fromBitmap.bottom}})
            EXPECT_NEAR(pdfEdge, bitmapEdge, 3);  // pixels of 1/4 point
    }
}
