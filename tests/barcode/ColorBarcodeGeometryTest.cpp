// The barcode object's size limits, the size search behind knob drags, its
// knobs and its recorded messages.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "../objects/RecordingRectsView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tests ColorBarcode by editing a copy of its record and handing it back through setBarInfo, then
// checking the box, bar dimensions, undo steps or drawn pixels that result. Expected sizes mostly
// come from the barcode's own measurement at known bar dimensions instead of fixed numbers, so the
// tests hold the box and the bars to each other. A drag changes the bars only when the barcode has
// been made resizable and the box is set between setDragging(true) and setDragging(false).
class ColorBarcodeGeometryTest : public ::testing::Test {
protected:
    // Settings::standard() outlives a single test, so keys left behind would reach barcodes built
    // later. TearDown runs the same removal, which keeps other fixtures unaffected too.
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName"})
            Settings::standard().removeObjectForKey(key);
    }
    void TearDown() override { SetUp(); }

    static void setSymbol(ColorBarcode& barcode, int type, const std::string& data) {
        TBarInfo r = barcode.getBarInfo();
        r.type = type;
        r.setData(data);
        barcode.setBarInfo(r);
    }
    // The frame the record would take with other bar dimensions.
    static RectF frameWith(ColorBarcode& barcode, double barH, double barW) {
        // Works on a copy, so trial dimensions are never handed to setBarInfo. Bars and spaces get
        // one width and the adjustment is zeroed, leaving barH and barW as the only values that
        // vary between two measurements of a symbol.
        TBarInfo r = barcode.getBarInfo();
        r.barH = barH;
        r.barW = r.spaceW = barW;
        r.widthAdjust = 0;
        return barcode.updateframeSize(r, false);
    }
};

TEST_F(ColorBarcodeGeometryTest, TypeDecidesAspectResizingAndMinimum) {
    ColorBarcode barcode({0, 0, 50, 50});
    EXPECT_EQ(barcode.minSize(), (SizeF{10, 10}));
    setSymbol(barcode, kCode128B, "HELLO");
    EXPECT_FALSE(barcode.fixRatio());
    barcode.setFixRatio(true);  // the type decides
    EXPECT_FALSE(barcode.fixRatio());
    setSymbol(barcode, 25, "HELLO");
    EXPECT_TRUE(barcode.fixRatio());

    barcode.setResizable(false);
    EXPECT_TRUE(barcode.isResizable());  // QR always resizes
    // The false set while the symbol was a QR Code was stored although it had no effect then; it
    // shows once a linear type is back.
    setSymbol(barcode, kCode128B, "HELLO");
    EXPECT_FALSE(barcode.isResizable());

    // Below the minimum a width is refused.
    barcode.setResizable(true);
    // 9 is just under the minimum of 10. The whole frame must stay as it was, so the width is not
    // rounded up to 10 either.
    const RectF before = barcode.frameBounds();
    barcode.setWidth(9);
    EXPECT_EQ(barcode.frameBounds(), before);
}

TEST_F(ColorBarcodeGeometryTest, FrameIsLimitedToTheSmallestAndLargestSymbol) {
    ColorBarcode barcode({10, 20, 50, 50});
    setSymbol(barcode, kCode128B, "HELLO 123");
    // Bar height 0.1 with bar width 6 gives the smallest frame allowed, 3.0 with 50 the largest.
    // Changing the limits in the class means changing these numbers.
    const RectF low = frameWith(barcode, 0.1, 6);
    const RectF high = frameWith(barcode, 3.0, 50);
    ASSERT_LT(low.width, high.width);

    // Unlike setWidth below the minimum, an undersized box is not refused: it is brought up to the
    // limit and its origin stays in place.
    barcode.setFrameBounds({10, 20, 1, 1});
    EXPECT_DOUBLE_EQ(barcode.frameBounds().width, low.width);
    EXPECT_DOUBLE_EQ(barcode.frameBounds().height, low.height);
    EXPECT_DOUBLE_EQ(barcode.frameBounds().x, 10);

    barcode.setFrameBounds({10, 20, 1e7, 1e7});
    EXPECT_DOUBLE_EQ(barcode.frameBounds().width, high.width);
    EXPECT_DOUBLE_EQ(barcode.frameBounds().height, high.height);

    // Halfway between the limits neither applies, so the box has to come back exactly as given.
    const RectF inside{10, 20, (low.width + high.width) / 2, (low.height + high.height) / 2};
    barcode.setFrameBounds(inside);
    EXPECT_EQ(barcode.frameBounds(), inside);
}

TEST_F(ColorBarcodeGeometryTest, KnobDragMakesTheSymbolFillTheBox) {
    ColorBarcode barcode({0, 0, 50, 50});
    setSymbol(barcode, kCode128B, "HELLO 123");
    const double barW = barcode.barInfo().barW;
    const double barH = barcode.barInfo().barH;
    const RectF start = barcode.frameBounds();
    // The two factors differ so that width and height must each be fitted on their own; one common
    // scale would miss one of them.
    const RectF target{0, 0, std::floor(start.width * 1.6), std::floor(start.height * 1.5)};

    // A new barcode keeps its bar dimensions when dragged.
    barcode.setDragging(true);
    barcode.setFrameBounds(target);
    EXPECT_DOUBLE_EQ(barcode.barInfo().barW, barW);

    barcode.setResizable(true);
    // Dragging is still on. The box goes back to its starting size first, so that the next call is
    // a real change of size now that the barcode is resizable.
    barcode.setFrameBounds(start);
    barcode.setFrameBounds(target);
    barcode.setDragging(false);
    EXPECT_GT(barcode.barInfo().barW, barW);
    EXPECT_GT(barcode.barInfo().barH, barH);
    EXPECT_DOUBLE_EQ(barcode.barInfo().spaceW, barcode.barInfo().barW);
    // Measured afresh from the bar dimensions found. Comparing the box alone would pass even if
    // the bars had not followed it.
    const RectF now = frameWith(barcode, barcode.barInfo().barH, barcode.barInfo().barW);
    EXPECT_NEAR(now.width, target.width, 1.5);
    EXPECT_NEAR(now.height, target.height, 1.5);

    // Without a drag only the box changes.
    const double keptW = barcode.barInfo().barW;
    barcode.setFrameBounds({0, 0, target.width - 10, target.height});
    EXPECT_DOUBLE_EQ(barcode.barInfo().barW, keptW);
}

TEST_F(ColorBarcodeGeometryTest, UndoingAKnobDragPutsTheBarDimensionsBack) {
    RecordingRectsView view;
    {
        // The inner block ends the barcode's life before the view's, and the barcode is detached
        // from the view just before that.
        ColorBarcode barcode({0, 0, 50, 50});
        setSymbol(barcode, kCode128B, "HELLO 123");
        barcode.setResizable(true);
        barcode.setMainView(&view);
        const TBarInfo before = barcode.getBarInfo();
        const RectF start = barcode.frameBounds();
        barcode.setDragging(true);
        barcode.setFrameBounds({0, 0, std::floor(start.width * 1.6), std::floor(start.height * 1.5)});
        barcode.setDragging(false);
        // Comes after the drag has ended, so that the box and the bars belong to the same event
        // and the single undo below has to restore both.
        view.endEvent();
        const TBarInfo after = barcode.getBarInfo();
        const RectF dragged = barcode.frameBounds();
        // If the drag had left the bars alone, the undo checks would pass without proving
        // anything.
        ASSERT_GT(after.barW, before.barW);

        // One step, named by the frame change; the symbol fits its frame
        // again, and the drag can be done again.
        EXPECT_EQ(view.undo.undoActionName(), "Change Object Size");
        ASSERT_TRUE(view.undo.undo());
        EXPECT_EQ(barcode.frameBounds(), start);
        EXPECT_DOUBLE_EQ(barcode.barInfo().barW, before.barW);
        EXPECT_DOUBLE_EQ(barcode.barInfo().spaceW, before.spaceW);
        EXPECT_DOUBLE_EQ(barcode.barInfo().barH, before.barH);
        ASSERT_TRUE(view.undo.redo());
        EXPECT_EQ(barcode.frameBounds(), dragged);
        EXPECT_DOUBLE_EQ(barcode.barInfo().barW, after.barW);
        EXPECT_DOUBLE_EQ(barcode.barInfo().barH, after.barH);
        barcode.setMainView(nullptr);
    }
}

TEST_F(ColorBarcodeGeometryTest, StackedDataBarKeepsItsRowsInProportion) {
    ColorBarcode barcode({0, 0, 80, 80});
    setSymbol(barcode, 33, "0123456789012");
    barcode.setFrameBounds({0, 0, 90, 90});
    // The expected height is derived from the width actually found, so the 13 to 1 ratio is
    // checked whatever width a 90 by 90 box leads to. No drag is needed for this type.
    EXPECT_DOUBLE_EQ(barcode.barInfo().barH, 13 * barcode.barInfo().barW);
}

// The search ends with a usable dimension whatever it is asked for: boxes of no
// size, of absurd size, not numbers, and symbols whose size does not follow the
// bar dimensions (invalid data is measured as its error text).
TEST_F(ColorBarcodeGeometryTest, SizeSearchAlwaysEndsWithSaneDimensions) {
    struct Case {
        int type;
        const char* data;
    };
    // The 128C entry has three digits although that code set packs digits in pairs, so data of an
    // awkward length is searched as well.
    const Case cases[] = {{kCode128B, "HELLO"}, {kCode39, "ABC-123"}, {kEAN13, "400638133393"}, {kPostnet, "12345"},
                          {kCode93, "CODE93"}, {kPharmacode, "1234"}, {kCode128C, "123"}, {kQRCode, "QR DATA"}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double targets[] = {0, 0.5, -40, 1e9, nan, std::numeric_limits<double>::infinity()};
    for (const Case& c : cases) {
        for (double target : targets) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << " target " << target);
            ColorBarcode barcode({0, 0, 60, 60});
            setSymbol(barcode, c.type, c.data);
            // The qualified call runs the base class version and bypasses the barcode's own size
            // limits; otherwise the extreme targets would be clamped before the search saw them.
            barcode.ColorRect::setFrameBounds({0, 0, target, target});
            const double w = barcode.findWidth();
            const double h = barcode.findHeight();
            EXPECT_TRUE(std::isfinite(w));
            EXPECT_TRUE(std::isfinite(h));
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            // Far looser than the 50 and 3.0 of the frame limits: these ceilings catch a search
            // that runs away, not one that is slightly off.
            EXPECT_LE(w, 1000);
            EXPECT_LE(h, 100);
        }
    }
}

TEST_F(ColorBarcodeGeometryTest, SizeSearchFindsTheWidthOfAKnownSymbol) {
    ColorBarcode barcode({0, 0, 60, 60});
    setSymbol(barcode, kCode39, "ABC");
    const RectF at20 = frameWith(barcode, barcode.barInfo().barH, 20);
    // Sets the box to the size measured at bar width 20, so the search has to work backwards to a
    // known answer.
    barcode.ColorRect::setFrameBounds({0, 0, at20.width, at20.height});
    const double w = barcode.findWidth();
    // Compared in whole points, because neighbouring bar widths can give the same truncated frame
    // width. That is also why the result need only be within 0.5 of 20.
    EXPECT_EQ(std::trunc(frameWith(barcode, barcode.barInfo().barH, w).width), std::trunc(at20.width));
    EXPECT_NEAR(w, 20, 0.5);
}

TEST_F(ColorBarcodeGeometryTest, KnobsInsideTheMarginAndNoneWhilePrinting) {
    ColorBarcode barcode({0, 0, 60, 60});
    setSymbol(barcode, kCode128B, "HELLO");
    const RectF f = barcode.frameBounds();
    const PointF topLeft{f.x + 4, f.y + 4};
    EXPECT_EQ(barcode.knobUnderPoint(topLeft), KnobTopLeft);
    EXPECT_FALSE(barcode.isEdit());  // the hit test leaves the mode as it was
    EXPECT_EQ(barcode.knobUnderPoint(f.center()), KnobNone);

    RecordingRectsView view;
    const Colour white = Colour::calibratedWhite(1);
    // Draws the handles on a white image at 72 dpi, one pixel to the point, and looks at the pixel
    // at column 3, row 3, inside the top left knob. The mask drops the top byte, so only colour
    // counts.
    auto darkAt = [&](bool printing) {
        view.printing = printing;
        auto ctx = DrawingContext::forImage(SizeF{f.maxX() + 10, f.maxY() + 10}, 72, &white);
        barcode.drawHandlesInView(*ctx, view.drawingOptions());
        const auto* row = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + 3 * ctx->stride());
        return (row[3] & 0xFFFFFF) != 0xFFFFFF;
    };
    EXPECT_TRUE(darkAt(false));
    EXPECT_FALSE(darkAt(true));
}

TEST_F(ColorBarcodeGeometryTest, ErrorTextDrawnInItsBoxAndAlertRaisedOncePerSymbol) {
    ColorBarcode barcode({0, 0, 60, 60});
    setSymbol(barcode, 25, "ONE");
    // The message is drawn inside the 10-point margin of the box, nowhere else.
    const Colour white = Colour::calibratedWhite(1);
    // Each call starts from a fresh white image, so ink from an earlier message is not counted.
    auto inkInside = [&](std::string_view message) {
        auto ctx = DrawingContext::forImage(SizeF{60, 60}, 72, &white);
        barcode.drawText(*ctx, DrawingOptions{}, message);
        const RectF box = barcode.errorTextRect();
        std::pair<int, int> ink{0, 0};  // inside, outside
        for (int y = 0; y < ctx->pixelHeight(); ++y)
            for (int x = 0; x < ctx->pixelWidth(); ++x) {
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(ctx->pixels() + y * ctx->stride())[x];
                // One channel is enough to tell ink from white; faint edge pixels of 200 or more
                // count as background.
                if ((p & 0xFF) >= 200) continue;
                // Tests the pixel's centre: with a box starting at 10, pixel 10 (centre 10.5) is
                // inside and pixel 9 (centre 9.5) is outside.
                const bool inside = x + 0.5 > box.x && x + 0.5 < box.x + box.width && y + 0.5 > box.y && y + 0.5 < box.y + box.height;
                ++(inside ? ink.first : ink.second);
            }
        return ink;
    };
    const auto [inside, outside] = inkInside("Incorrect Data");
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(barcode.errorText(), "Incorrect Data");
    // An empty message leaves no ink and also clears the text kept from the call before.
    EXPECT_EQ(inkInside(""), std::make_pair(0, 0));
    EXPECT_TRUE(barcode.errorText().empty());
    // A box too small for the margin shows nothing, but the message is kept.
    ColorBarcode tiny({0, 0, 12, 12});
    auto ctx = DrawingContext::forImage(SizeF{60, 60}, 72, &white);
    // A 10-point margin on both sides of a 12-point box leaves 12 - 20 = -8, so there is no room
    // for text. The image is larger than the box so that spilled text would show.
    tiny.drawText(*ctx, DrawingOptions{}, "Incorrect Data");
    EXPECT_EQ(tiny.errorText(), "Incorrect Data");
    int ink = 0;
    for (int y = 0; y < ctx->pixelHeight(); ++y)
        for (int x = 0; x < ctx->pixelWidth(); ++x)
            ink += (reinterpret_cast<const std::uint32_t*>(ctx->pixels() + y * ctx->stride())[x] & 0xFF) < 200;
    EXPECT_EQ(ink, 0);

    barcode.alertWithMessage("Incorrect Data", "too long");
    ASSERT_TRUE(barcode.alertSheet());
    EXPECT_EQ(barcode.takeAlertSheet()->detail, "too long");
    // Taking the sheet hands it over and empties the slot, so a second take finds none.
    EXPECT_FALSE(barcode.takeAlertSheet());
    // Drawing the same symbol again raises nothing new.
    barcode.alertWithMessage("Incorrect Data", "too long");
    EXPECT_FALSE(barcode.alertSheet());
    // New data makes the barcode ready to alert again, even though the message and detail are the
    // same as before.
    setSymbol(barcode, 25, "TWO");
    barcode.alertWithMessage("Incorrect Data", "too long");
    EXPECT_TRUE(barcode.alertSheet());
}

TEST_F(ColorBarcodeGeometryTest, ErrorTextTakesTheColourModelOfItsDrawing) {
    // The drawing value decides, whatever the setting says while it draws: a
    // copy drawn on another thread reads no settings.
    ColorBarcode barcode({0, 0, 60, 60});
    for (const bool cmyk : {false, true}) {
        // The setting is always the opposite of the drawing's value, so colours chosen from the
        // wrong source fail in both rounds.
        Settings::standard().setBool(!cmyk, "useCMYK");
        DrawingOptions drawing;
        drawing.cmyk = cmyk;
        // A recording keeps the operations with their colours, so the colour model can be read
        // directly, which pixels would not show.
        auto recording = DrawingContext::forRecording({60, 60});
        barcode.drawText(*recording, drawing, "Incorrect Data");
        std::size_t texts = 0;
        for (const RecordedOperation& op : recording->recording())
            if (op.kind == RecordedOperation::Kind::Text) {
                ++texts;
                EXPECT_EQ(op.colour.model() == ColourModel::CMYK, cmyk);
            }
        // Without this count the loop would pass when no text was recorded at all.
        EXPECT_GT(texts, 0u) << cmyk;
    }
    // The fixture does not clear this key, so it has to be removed here.
    Settings::standard().removeObjectForKey("useCMYK");
}

}  // namespace
