// The barcode object draws engine symbols in its frame; the merge value of the
// current record shows on screen but not in exports. Read back by zxing-cpp.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "../objects/RecordingRectsView.h"
#include "SymbolDecoding.h"
#include "support/CountingDataFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Draws barcodes into bitmaps or recordings and checks the decoded text, pixel counts, frames and
// undo state. A typical test copies the record, edits it, stores it with setBarInfo, which refits
// the frame, switches drawing on, and draws through drawFrame or printFrame. This helper takes the
// drawFrame path at 300 dpi and reduces the pixels to grey for the decoder. Merge values come from
// the barcode's Sequence, while RecordingRectsView supplies the current record, the print state
// and the undo manager. Barcode defaults live in shared settings, so the fixture removes them
// around each test.
GreyImage drawToGrey(ColorBarcode& barcode, const DrawingOptions& drawing) {
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    // Room for a frame that grows to fit a merge value while it is drawn.
    auto ctx = DrawingContext::forImage(SizeF{frame.x + 3 * frame.width, frame.y + frame.height + 20}, 300, &white);
    barcode.drawFrame(*ctx, drawing, frame, false);
    GreyImage image;
    image.width = ctx->pixelWidth();
    image.height = ctx->pixelHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // Rows are stepped by the stride in bytes, which may be larger than four times the width.
        // The cast widens y first, so the offset of a tall picture does not overflow an int.
        const auto* row = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + static_cast<std::ptrdiff_t>(y) * ctx->stride());
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            // Red, green and blue sit in bits 16, 8 and 0 of the pixel. The weights sum to 1000,
            // so white stays exactly 255 and pure red becomes 299 * 255 / 1000 = 76.
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000);
        }
    }
    return image;
}

// A barcode of the type and data that draws its symbol.
std::unique_ptr<ColorBarcode> drawnBarcode(const RectF& frame, int type, const char* data) {
    auto barcode = std::make_unique<ColorBarcode>(frame);
    TBarInfo record = barcode->getBarInfo();
    record.setData(data);
    record.type = static_cast<std::int16_t>(type);
    barcode->setBarInfo(record);
    barcode->setDrawBarcode(true);
    return barcode;
}

class ColorBarcodeDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName"})
            Settings::standard().removeObjectForKey(key);
    }
    // Storing a record writes defaults back to the shared settings, so they are removed after the
    // test too, or a later test in the same process would start from them.
    void TearDown() override { SetUp(); }
};

TEST_F(ColorBarcodeDrawingTest, FrameFitsTheSymbolWithHandleMargin) {
    ColorBarcode barcode({5, 7, 10, 10});
    const Rect r = barcode.barInfo().BarRect;
    // The 10 by 10 frame given to the constructor is replaced by the measured symbol plus 8
    // points, 4 on either side for the handles. The origin stays at x = 5.
    EXPECT_DOUBLE_EQ(barcode.frameBounds().width, r.right - r.left + 8);
    EXPECT_DOUBLE_EQ(barcode.frameBounds().height, r.bottom - r.top + 8);
    EXPECT_DOUBLE_EQ(barcode.frameBounds().x, 5);
}

TEST_F(ColorBarcodeDrawingTest, SymbolClassTypesAreSizedAndDrawn) {
    struct Case {
        int type;
        const char* data;
        bool keepsMeasurement;  // the drawing stores the measured symbol's height
    };
    const Case cases[] = {
        {kCode93, "AB12", true},       {kCode11, "123-45", true},
        {kMSI, "1234", true},          {kPlanet, "12345678901", true},
        {kRM4SCC, "AB12", true},       {kKIX, "AB12", true},
        {kIntelligentMail, "01234567094987654321", true},
        {kTelepen, "AB12", false},  // measured like the engine's types: nothing new to keep
    };
    for (const Case& c : cases) {
        ColorBarcode barcode({20, 10, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData(c.data);
        record.type = static_cast<std::int16_t>(c.type);
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        // The barcode starts 10 points wide, so passing 20 shows that setBarInfo measured the new
        // symbol and refitted the frame.
        EXPECT_GT(barcode.frameBounds().width, 20) << c.type;
        const GreyImage image = drawToGrey(barcode, DrawingOptions::standalone());
        const auto dark = std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint8_t p) { return p < 128; });
        EXPECT_GT(dark, 100) << c.type;
        // The frame holds the measured symbol (whole points) and the handle
        // width on each side.
        if (c.keepsMeasurement) {
            // Checked after drawing, because it is the drawing that stores the height. A frame
            // 40.6 points high leaves 32.6 without the handle margin, which is kept as 32.
            EXPECT_FLOAT_EQ(barcode.barHeight(), static_cast<float>(std::trunc(barcode.frameBounds().height - 8))) << c.type;
        }
    }
}

TEST_F(ColorBarcodeDrawingTest, BarWidthsPastTheRecordsRangeGiveItsWidestFrame) {
    // A document or pasted objects may carry any bar width. The measured symbol
    // lives in a rectangle of 16-bit coordinates: a width beyond it stops at
    // the rectangle's edge instead of wrapping to a small or negative frame.
    struct Case {
        int type;
        const char* data;
    };
    const Case cases[] = {
        {kCode128B, "12345678912"}, {kCode39, "AB12"}, {kCodabar, "A123B"}, {kInterleaved2of5, "1234"}};
    for (const Case& c : cases) {
        ColorBarcode source({20, 10, 10, 10});
        TBarInfo record = source.getBarInfo();
        record.setData(c.data);
        record.type = static_cast<std::int16_t>(c.type);
        source.setBarInfo(record);
        PropertyList dict = source.propertyListRepresentation();
        // The width goes in through the dictionary, as a document would bring it, and in the text
        // form that measures have there. It is far beyond what 16 or even 32 bits can hold.
        dict.set("BarcodeW", PropertyList(std::string("12345678912")));
        // Without a frame of its own the document's barcode takes the measured one.
        dict.remove("Bounds");

        ColorBarcode barcode({20, 10, 10, 10});
        barcode.loadPropertyListRepresentation(dict);
        const Rect r = barcode.barInfo().BarRect;
        // The right edge stops at 32767, the largest 16-bit coordinate. A value that wrapped would
        // land somewhere below it.
        EXPECT_EQ(r.right, INT16_MAX) << c.type;
        EXPECT_LE(r.left, 0) << c.type;
        // The frame is right minus left plus the 8 points of handle margin. With the left edge at
        // 0 that gives 32775, and a negative left edge makes it wider still.
        EXPECT_GT(barcode.frameBounds().width, INT16_MAX) << c.type;
    }
}

TEST_F(ColorBarcodeDrawingTest, MergeDataKeepsTheEdgeOfTheLabelAlignment) {
    // A longer value widens the frame; which edge stays follows the alignment
    // while merge data is on, and the left edge stays without it.
    struct Case {
        std::int32_t alignment;
        bool merging;
        double keptFraction;  // 0 left edge, 0.5 centre, 1 right edge
    };
    // The last row repeats alignment 3 with merging off and expects the left edge to stay, which
    // shows that the alignment alone does not move the frame.
    const Case cases[] = {{1, true, 0}, {2, true, 0.5}, {3, true, 1}, {3, false, 0}};
    for (const Case& c : cases) {
        ColorBarcode barcode({100, 40, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("AB");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setLabelAlignment(c.alignment);
        barcode.getSequence().setIsPresent(c.merging);
        const RectF before = barcode.frameBounds();
        record.setData("A MUCH LONGER VALUE");
        barcode.setBarInfo(record);
        const RectF after = barcode.frameBounds();
        // The edges can be told apart only if the frame really grows; with an unchanged width all
        // three fractions would give the same result.
        ASSERT_GT(after.width, before.width + 50) << c.alignment;
        // For a right-aligned label, a frame at x = 100 and 60 wide ends at 160. If it grows to
        // 150 wide, x has to become 10 so that the right edge is still at 160.
        EXPECT_NEAR(after.x + c.keptFraction * after.width, before.x + c.keptFraction * before.width, 1e-9) << c.alignment;
        EXPECT_EQ(after.y, before.y) << c.alignment;
    }
}

TEST_F(ColorBarcodeDrawingTest, UndoingADataChangePutsTheFrameBack) {
    // Declared outside the inner block so that the view and its undo manager outlive the barcode
    // that refers to them.
    RecordingRectsView view;
    {
        ColorBarcode barcode({10, 10, 10, 10});
        barcode.setMainView(&view);
        TBarInfo record = barcode.getBarInfo();
        record.setData("AB");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setLabelAlignment(3);
        barcode.getSequence().setIsPresent(true);
        const RectF before = barcode.frameBounds();
        // Drops the actions recorded during set-up, so the undo below can take back nothing but
        // the data change.
        view.undo.removeAllActions();
        record.setData("A MUCH LONGER VALUE");
        const BarInfo info(record);
        // The change goes through setBarInfoObject, with the barcode attached to the view, so that
        // it can be undone. The font is passed along unchanged.
        barcode.setBarInfoObject(&info, barcode.getFont());
        // Closes the event before undo is called, so that a single undo brings back both the data
        // and the frame.
        view.endEvent();
        EXPECT_GT(barcode.frameBounds().width, before.width);
        view.undo.undo();
        EXPECT_EQ(barcode.barInfo().data(), "AB");
        // With right alignment and merging on, the longer value moved x as well as the width, so
        // the whole rectangle is compared.
        EXPECT_EQ(barcode.frameBounds(), before);
    }
}

TEST_F(ColorBarcodeDrawingTest, SymbolCastsOneShadowAndFollowsTheCMYKSetting) {
    auto countShadow = [](DrawingContext& ctx) {
        std::size_t green = 0;
        for (int y = 0; y < ctx.pixelHeight(); ++y)
            for (int x = 0; x < ctx.pixelWidth(); ++x) {
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(ctx.pixels() + static_cast<std::ptrdiff_t>(y) * ctx.stride())[x];
                // Green above 200 leaves out the black bars and red below 80 leaves out the white
                // ground, so what remains is the green shadow.
                if (((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) < 80) ++green;
            }
        return green;
    };
    for (bool shadow : {false, true}) {
        ColorBarcode barcode({10, 10, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("SHADOW");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        barcode.setStrokeColor(Colour::black());
        barcode.setDrawsShadow(shadow);
        barcode.setShadowAngle(0);
        barcode.setShadowDistance(3);
        // Without blur the shadow keeps its full green, which the colour limits in countShadow
        // rely on. The distance of 3 lets it show beside the bars.
        barcode.setShadowBlur(0);
        barcode.setShadowColor(Colour::deviceRGB(0, 1, 0));
        const RectF frame = barcode.frameBounds();
        const Colour white = Colour::calibratedWhite(1);
        auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + 20, frame.y + frame.height + 20}, 72, &white);
        barcode.drawFrame(*ctx, DrawingOptions::standalone(), frame, false);
        // One comparison covers both passes: more than 100 green pixels with the shadow on, and no
        // more than that with it off.
        EXPECT_EQ(countShadow(*ctx) > 100, shadow);
    }

    Settings::standard().setBool(true, "useCMYK");
    ColorBarcode barcode({10, 10, 10, 10});
    TBarInfo record = barcode.getBarInfo();
    record.setData("CMYK");
    record.type = kCode128B;
    barcode.setBarInfo(record);
    barcode.setDrawBarcode(true);
    barcode.setStrokeColor(Colour::deviceRGB(1, 0, 0));
    // A recording keeps the drawing operations with their colours, so the colour model can be
    // checked. In a bitmap it would already be lost.
    auto recording = DrawingContext::forRecording({300, 200});
    barcode.drawFrame(*recording, DrawingOptions::standalone(), barcode.frameBounds(), false);
    // Removed straight after the drawing because the fixture's list of keys does not include this
    // one; left in place, it would change the colours of later tests.
    Settings::standard().removeObjectForKey("useCMYK");
    std::size_t fills = 0;
    for (const auto& op : recording->recording())
        if (op.kind == RecordedOperation::Kind::Fill) {
            ++fills;
            EXPECT_EQ(op.colour.model(), ColourModel::CMYK);
        }
    // Without a fill the loop would have checked nothing and the test would still pass.
    EXPECT_GT(fills, 0u);
    // The setting applies to the barcode's own drawing; the context is not left in CMYK mode for
    // whatever is drawn in it next.
    EXPECT_FALSE(recording->useCMYK());
}

TEST_F(ColorBarcodeDrawingTest, PharmacodeFrameFollowsItsBarWidth) {
    for (int type : {kPharmacode, kPharmacode2}) {
        ColorBarcode barcode({10, 10, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("1234");
        record.type = static_cast<std::int16_t>(type);
        barcode.setBarInfo(record);
        barcode.setBarType(type);  // the symbol's own dimensions
        const RectF narrow = barcode.frameBounds();
        // The record is fetched again because setBarType has just changed its dimensions. Doubling
        // barW in the older copy would bring the previous dimensions back.
        record = barcode.getBarInfo();
        record.barW *= 2;
        barcode.setBarInfo(record);
        const RectF wide = barcode.frameBounds();
        EXPECT_GT(wide.width, narrow.width + 20) << type;
        // Every bar lies inside the frame.
        barcode.setDrawBarcode(true);
        barcode.setStrokeColor(Colour::black());
        const Colour white = Colour::calibratedWhite(1);
        // The picture is wider than twice the frame, so a bar drawn past the right edge still
        // lands on it and is found. At 72 dpi one pixel is one point, so pixel positions compare
        // directly with the frame.
        auto ctx = DrawingContext::forImage(SizeF{wide.x + 2 * wide.width + 20, wide.y + wide.height + 20}, 72, &white);
        barcode.drawFrame(*ctx, DrawingOptions::standalone(), wide, false);
        std::size_t dark = 0;
        for (int y = 0; y < ctx->pixelHeight(); ++y)
            for (int x = 0; x < ctx->pixelWidth(); ++x) {
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + static_cast<std::ptrdiff_t>(y) * ctx->stride())[x];
                // Bars are black and the ground is white, so the blue channel alone tells dark
                // from light.
                if (p >> 24 < 255 || (p & 0xFF) > 128) continue;  // the image's partly covered edge, or light
                ++dark;
                // Half a pixel is added to test the pixel's centre instead of its corner, which
                // could lie exactly on the frame's edge.
                ASSERT_TRUE(wide.contains(PointF{x + 0.5, y + 0.5})) << type << " at " << x << "," << y;
            }
        // Guards against an empty picture, in which no dark pixel could fall outside the frame.
        EXPECT_GT(dark, 100u) << type;
    }
}

TEST_F(ColorBarcodeDrawingTest, EngineSymbolsReadBack) {
    struct Case {
        int type;
        std::string data, expected;
    };
    // The expected texts include the check characters. For EAN-13, 20 plus 3 * 23 is 89, so the
    // digit is 1. For LABEL-7 the Code 39 values 21, 10, 11, 14, 21, 36 and 7 sum to 120, and 120
    // modulo 43 is 34, which stands for Y.
    const Case cases[] = {
        {kUPCA, "01234567890", "012345678905"},
        {kEAN13, "400638133393", "4006381333931"},
        {kCode128B, "Stripwise 42", "Stripwise 42"},
        {kCode39, "LABEL-7", "LABEL-7Y"},  // with its modulo-43 check character
    };
    for (const Case& c : cases) {
        ColorBarcode barcode({20, 10, 10, 10});  // a white margin beyond the quiet zone
        TBarInfo record = barcode.getBarInfo();
        record.setData(c.data);
        record.type = static_cast<std::int16_t>(c.type);
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, DrawingOptions::standalone())).text, c.expected) << c.type;
    }
}

TEST_F(ColorBarcodeDrawingTest, PrintedLabelsTakeTheirRecords) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "print-records.txt").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // setPath names it. The second record has no line end and must still count.
    std::ofstream(path, std::ios::binary) << "FIRST-RECORD\nSECOND-RECORD";
    RecordingRectsView view;
    view.print_ = true;
    {
        ColorBarcode barcode({20, 10, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("KEPT-DATA-LONGER-THAN-ALL");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        // This is a reference to the barcode's own sequence, so the setters below act on the
        // barcode without handing anything back.
        Sequence& seq = barcode.getSequence();
        seq.setIsPresent(true);
        seq.setIsFile(true);
        seq.setPath(path);
        ASSERT_EQ(barcode.getseq_datafile(), 2);
        auto print = [&](std::int32_t label) {
            const RectF frame = barcode.frameBounds();
            const Colour white = Colour::calibratedWhite(1);
            auto ctx = DrawingContext::forImage(SizeF{frame.x + 3 * frame.width, frame.y + frame.height + 20}, 300, &white);
            // The label number is passed to printFrame directly, whereas the drawFrame tests take
            // the record from the view's options.
            barcode.printFrame(*ctx, view.drawingOptions(), frame, label);
            GreyImage image;
            image.width = ctx->pixelWidth();
            image.height = ctx->pixelHeight();
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + static_cast<std::ptrdiff_t>(y) * ctx->stride())[x];
                    image.pixels.push_back(static_cast<std::uint8_t>(p & 0xFF));
                }
            return image;
        };
        // Labels count from 0, so label 1 prints the second record. The barcode's own data must be
        // back in place afterwards.
        EXPECT_EQ(decodeWithZXing(print(1)).text, "SECOND-RECORD");
        EXPECT_EQ(barcode.barInfo().data(), "KEPT-DATA-LONGER-THAN-ALL");
        // A label without a record draws nothing.
        EXPECT_EQ(decodeWithZXing(print(5)).text, "");
        EXPECT_EQ(barcode.barInfo().data(), "KEPT-DATA-LONGER-THAN-ALL");

        // Printing leaves nothing to undo and keeps what can be redone: the
        // frame follows each label's value and comes back unseen.
        barcode.setMainView(&view);
        // Changing the offset and undoing it leaves one action to redo. Recording a new action
        // clears the redo list, so if it survives the print, the print recorded nothing.
        barcode.setHrtOffset(2);
        view.endEvent();
        ASSERT_TRUE(view.undo.undo());
        ASSERT_TRUE(view.undo.canRedo());
        const RectF frame = barcode.frameBounds();
        EXPECT_EQ(decodeWithZXing(print(0)).text, "FIRST-RECORD");
        view.endEvent();
        // FIRST-RECORD is much shorter than the barcode's own data, so the frame had to change for
        // the label and then return exactly.
        EXPECT_EQ(barcode.frameBounds(), frame);
        EXPECT_FALSE(view.undo.canUndo());
        EXPECT_TRUE(view.undo.canRedo());
        barcode.setMainView(nullptr);
    }
}

// Printing gives the object back as it found it: a frame sized apart from its
// bars (as a document may hold it) is neither refitted to the symbol nor left
// at the last label's size, with or without merge data.
TEST_F(ColorBarcodeDrawingTest, PrintingLeavesTheObjectAsItWas) {
    for (bool merging : {false, true}) {
        auto made = drawnBarcode({20, 10, 10, 10}, kUPCA, "123456789128");
        ColorBarcode& barcode = *made;
        const RectF symbol = barcode.frameBounds();
        // The extra size is under one point, so a refit to the symbol during printing would show
        // as a difference.
        barcode.setFrameBounds(RectF{symbol.x, symbol.y, symbol.width + 0.36f, symbol.height + 0.21f});
        ASSERT_NE(barcode.frameBounds(), symbol);
        if (merging) {
            Sequence& seq = barcode.getSequence();
            seq.setIsPresent(true);
            // Prefix and counter join to 01234567890, the eleven digits a UPC-A symbol takes
            // before its check digit. The object's own data is different, so a merge value left
            // behind would show.
            seq.setPrefix("0");
            seq.setCounter("1234567890");
            seq.setPostamble("");
        }
        const RectF frame = barcode.frameBounds();
        // The dictionary holds what a document would save, so comparing it finds changes to data,
        // dimensions or sequence that the frame alone would not reveal.
        const PropertyList dictionary = barcode.propertyListRepresentation();
        const Colour white = Colour::calibratedWhite(1);
        for (std::int32_t label : {0, 1}) {
            auto ctx = DrawingContext::forImage(SizeF{200, 120}, 72, &white);
            barcode.printFrame(*ctx, DrawingOptions::standalone(), frame, label);
            EXPECT_EQ(barcode.frameBounds(), frame) << "merging " << merging << ", label " << label;
            EXPECT_TRUE(barcode.propertyListRepresentation() == dictionary) << "merging " << merging;
        }
    }
}

TEST_F(ColorBarcodeDrawingTest, FileRecordsOnScreenFollowTheRepeatCount) {
    // Each record stands for `repeatFile` labels; an index past the last label
    // shows the last record.
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "repeat-records.txt").string();
    std::ofstream(path, std::ios::binary) << "REC-0\nREC-1\nREC-2\nREC-3\nREC-4";
    RecordingRectsView view;
    {
        ColorBarcode barcode({0, 0, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("PLAIN");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        Sequence& seq = barcode.getSequence();
        seq.setIsPresent(true);
        seq.setIsFile(true);
        seq.setRepeatFile(3);
        seq.setPath(path);
        // The count is of records in the file, not of labels: with a repeat of 3 it is still 5,
        // although they cover 15 labels.
        ASSERT_EQ(barcode.getseq_datafile(), 5);
        // The record is the index divided by the repeat count, rounded down: 2 / 3 gives 0, 7 / 3
        // gives 2 and 14 / 3 gives 4. Index 99 would give 33, past the end, and shows record 4.
        const std::pair<std::int64_t, std::string> cases[] = {{0, "REC-0"}, {2, "REC-0"}, {7, "REC-2"}, {14, "REC-4"}, {99, "REC-4"}};
        for (const auto& [index, expected] : cases) {
            view.record = index;
            EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, view.drawingOptions())).text, expected) << index;
        }
    }
}

TEST_F(ColorBarcodeDrawingTest, RepaintsOfALargeDataFileReadItOnce) {
    // A data file of 1,900,000 records (near the line limit of data files,
    // 22 MB) on a slow folder would freeze the canvas if every
    // repaint read it (or even looked at it): the records are loaded once,
    // when the file is chosen, and drawing takes them from the object.
    CountingFiles files;
    // File access is answered from the bytes set below, so the network path need not exist, and
    // reads and stamps are counted.
    files.access.fake = true;
    std::string text;
    // The text comes to about 21.7 million bytes, so this room of 25.2 million spares it from
    // growing while it is built.
    text.reserve(24u << 20);
    for (int i = 0; i < 1900000; ++i) text += "REC-" + std::to_string(i) + "\n";
    files.access.fakeBytes.assign(text.begin(), text.end());
    files.access.fakeStamp = {files.access.fakeBytes.size(), 1};
    RecordingRectsView view;
    ColorBarcode barcode({0, 0, 10, 10});
    TBarInfo record = barcode.getBarInfo();
    record.type = kCode128B;
    barcode.setBarInfo(record);
    barcode.setDrawBarcode(true);
    // Works on a copy and hands it in through setSequenceInfo. Choosing the path and taking the
    // sequence over must together cost a single read.
    Sequence seq = barcode.getSequence();
    seq.setIsPresent(true);
    seq.setIsFile(true);
    seq.setPath("/network/share/records.txt");
    barcode.setSequenceInfo(seq);
    EXPECT_EQ(files.access.reads, 1);
    // The count is taken after loading, so the comparison at the end concerns the repaints alone.
    const int stamps = files.access.stamps;
    for (int repaint = 0; repaint < 100; ++repaint) {
        // The index runs from 0 to 99 * 18000 = 1782000, so the repaints ask for records spread
        // over most of the file.
        view.record = repaint * 18000;
        const std::int64_t pages = barcode.getPageCount();
        EXPECT_EQ(pages, 1900000);
        // A recording needs no pixels, which keeps a hundred repaints quick while the record is
        // still looked up and drawn.
        auto ctx = DrawingContext::forRecording();
        barcode.drawFrame(*ctx, view.drawingOptions(), barcode.frameBounds(), false);
    }
    EXPECT_EQ(files.access.reads, 1);
    EXPECT_EQ(files.access.stamps, stamps);
    view.record = 1899999;
    // Decoding the last record shows that the drawn values are the right ones, not merely that the
    // file was left alone.
    EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, view.drawingOptions())).text, "REC-1899999");
}

TEST_F(ColorBarcodeDrawingTest, TextOnlyDrawsTheTextWithoutBars) {
    ColorBarcode barcode({0, 0, 10, 10});
    TBarInfo record = barcode.getBarInfo();
    record.setData("TEXT-ONLY");
    record.type = kCode128B;
    barcode.setBarInfo(record);
    barcode.setDrawBarcode(true);
    const double withBars = barcode.frameBounds().height;
    EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, DrawingOptions::standalone())).text, "TEXT-ONLY");
    barcode.getSequence().setTextOnly(true);
    // The switch was set through the sequence reference, so the frame has to be refitted
    // explicitly before its height is compared.
    barcode.updateframeSize();
    EXPECT_LT(barcode.frameBounds().height, withBars / 2);
    const GreyImage image = drawToGrey(barcode, DrawingOptions::standalone());
    EXPECT_GT(std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint8_t p) { return p < 128; }), 0);
    // Taken together with the ink found above, an empty result means that text was drawn but no
    // bars.
    EXPECT_EQ(decodeWithZXing(image).text, "");
    EXPECT_DOUBLE_EQ(barcode.barInfo().barH, record.barH);  // the record keeps its bar height
}

TEST_F(ColorBarcodeDrawingTest, MergeValueOnScreenOnly) {
    RecordingRectsView view;
    {
        ColorBarcode barcode({0, 0, 10, 10});
        TBarInfo record = barcode.getBarInfo();
        record.setData("PLAIN");
        record.type = kCode128B;
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        Sequence& seq = barcode.getSequence();
        seq.setIsPresent(true);
        seq.setPrefix("NUMBER-");
        seq.setCounter("100");
        seq.setPostamble("");
        view.record = 5;
        // The record index is added to the counter: 100 + 5 gives 105, placed after the prefix.
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, view.drawingOptions())).text, "NUMBER-105");
        view.undo.endEventGroup();
        EXPECT_FALSE(view.undo.canUndo());  // drawing records nothing
        barcode.setExport(OutputBitmap);
        // A bitmap export draws the barcode's own data even though merging is on and the view
        // still stands at record 5.
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, view.drawingOptions())).text, "PLAIN");
        barcode.setExport(OutputScreen);
        // The output mode is back to screen here, so the print state of the view is the one thing
        // that holds the merge value back. Printed labels get their values through printFrame
        // instead.
        view.print_ = true;
        EXPECT_EQ(decodeWithZXing(drawToGrey(barcode, view.drawingOptions())).text, "PLAIN");
    }
}

}  // namespace
