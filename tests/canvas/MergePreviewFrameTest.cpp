// A barcode with merge data shows the canvas's current record on screen and
// takes the frame that record needs. The canvas gives it that frame when the
// record shown changes; drawing the barcode changes nothing in it.

#include "FakePorts.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "platform/DrawingContext.h"

#include <cstring>

namespace {

const std::vector<std::string> kRecords = {"1", "1234567890123456789012", "12"};

struct MergePreviewFrameTest : CanvasFixture {
    // A drawn Code 128 barcode at (20, 20) whose records are workbook values,
    // appended without an undo step.
    std::shared_ptr<ColorBarcode> mergedBarcode(std::int32_t alignment) {
        auto b = std::make_shared<ColorBarcode>(RectF{20, 20, 10, 10});
        TBarInfo record = b->getBarInfo();
        record.type = kCode128B;
        record.setData(kRecords[0]);
        b->setBarInfo(record);
        b->setDrawBarcode(true);
        b->setLabelAlignment(alignment);
        Sequence s;
        s.setIsPresent(true);
        s.setIsFile(true);
        b->getSequence() = s;
        ExcelData ed;
        ed.setPath("/nowhere/book.xlsx");
        ed.setArray(kRecords);
        b->setEd(ed);
        view->insertGraphic(b, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return b;
    }
    // The same barcode with `data` as its own value and no merge data.
    static std::unique_ptr<ColorBarcode> plainBarcode(const ColorBarcode& merged, const std::string& data) {
        auto b = std::make_unique<ColorBarcode>(RectF{20, 20, 10, 10});
        TBarInfo record = merged.getBarInfo();
        record.setData(data);
        b->setBarInfo(record);
        b->setDrawBarcode(true);
        return b;
    }
    // The object alone, drawn as the canvas draws it on screen.
    std::vector<std::uint8_t> pixels(ColorBarcode& b) {
        const Colour white = Colour::white();
        auto ctx = DrawingContext::forImage({400, 120}, 72, &white);
        ctx->setOutputMode(OutputMode::Screen);
        b.drawFrame(*ctx, view->drawingOptions(), {0, 0, 400, 120}, false);
        const unsigned char* p = ctx->pixels();
        return {p, p + static_cast<std::size_t>(ctx->stride()) * 120};
    }
};

}  // namespace

TEST_F(MergePreviewFrameTest, DrawingARecordChangesNothingInTheBarcode) {
    auto b = mergedBarcode(3);
    view->navigate(2);  // the long record
    ASSERT_EQ(view->sequenceIndex(), 1);

    const PropertyList dictionary = b->propertyListRepresentation();
    const RectF frame = b->frameBounds();
    const TBarInfo record = b->getBarInfo();
    const std::size_t steps = undo.undoCount();
    auto unchanged = [&](const char* how) {
        EXPECT_TRUE(b->propertyListRepresentation() == dictionary) << how;
        EXPECT_EQ(b->frameBounds(), frame) << how;
        const TBarInfo after = b->getBarInfo();
        EXPECT_EQ(std::memcmp(&after.BarRect, &record.BarRect, sizeof record.BarRect), 0) << how;
        EXPECT_EQ(std::memcmp(&after.pt, &record.pt, sizeof record.pt), 0) << how;
        EXPECT_EQ(after.data(), record.data()) << how;
        EXPECT_EQ(undo.undoCount(), steps) << how;
    };

    // The object drawn by itself for each record, and the whole canvas.
    for (std::int64_t shown : {0, 1, 2}) {
        view->setSequenceIndex(shown);
        const PropertyList fitted = b->propertyListRepresentation();
        const RectF fittedFrame = b->frameBounds();
        pixels(*b);
        EXPECT_TRUE(b->propertyListRepresentation() == fitted) << "record " << shown;
        EXPECT_EQ(b->frameBounds(), fittedFrame) << "record " << shown;
    }
    view->setSequenceIndex(1);
    unchanged("back on the record");
    const Colour white = Colour::white();
    auto ctx = DrawingContext::forImage({400, 260}, 72, &white);
    ctx->setOutputMode(OutputMode::Screen);
    view->drawRect(*ctx, {0, 0, 400, 260});
    unchanged("canvas drawn");
}

TEST_F(MergePreviewFrameTest, TheRecordShownSizesTheFrameWithoutAnUndoStep) {
    // alignment, the frame's x once the wider record shows (the narrow
    // record's frame has width w0, the wide one's w1)
    struct Case {
        std::int32_t alignment;
        const char* edge;
    };
    for (const Case c : {Case{1, "left"}, Case{2, "centre"}, Case{3, "right"}}) {
        SCOPED_TRACE(c.edge);
        auto b = mergedBarcode(c.alignment);
        const double narrow = plainBarcode(*b, kRecords[0])->frameBounds().width;
        const double wide = plainBarcode(*b, kRecords[1])->frameBounds().width;
        ASSERT_GT(wide, narrow + 50);

        view->navigate(3);
        const RectF first = b->frameBounds();
        EXPECT_EQ(first.width, narrow);
        view->navigate(2);
        const RectF second = b->frameBounds();
        EXPECT_EQ(second.width, wide);
        EXPECT_EQ(second.y, first.y);
        const double expectedX = c.alignment == 3   ? first.x + first.width - wide
                                 : c.alignment == 2 ? first.x + (first.width - wide) / 2
                                                    : first.x;
        EXPECT_DOUBLE_EQ(second.x, expectedX);
        EXPECT_FALSE(undo.canUndo());

        // What shows is the barcode of that record's value in that frame.
        auto plain = plainBarcode(*b, kRecords[1]);
        plain->setFrameBounds(second);
        ASSERT_EQ(plain->frameBounds(), second);
        EXPECT_TRUE(pixels(*b) == pixels(*plain));

        view->navigate(1);
        EXPECT_EQ(b->frameBounds(), first);
        EXPECT_FALSE(undo.canUndo());
        view->removeGraphicAtIndex(0);
        undo.removeAllActions();
    }
}

TEST_F(MergePreviewFrameTest, AnEditAndItsUndoAreFollowedBeforeTheScreenIsDrawn) {
    auto b = mergedBarcode(1);
    view->navigate(2);
    const RectF shown = b->frameBounds();
    const Colour white = Colour::white();
    auto draw = [&] {
        auto ctx = DrawingContext::forImage({400, 260}, 72, &white);
        ctx->setOutputMode(OutputMode::Screen);
        view->drawRect(*ctx, {0, 0, 400, 260});
    };

    // A wider bar makes the record's symbol wider; undoing it brings the
    // record's frame back. Neither the edit's re-measuring (of the barcode's
    // own value) nor the preview's size is left on screen.
    TBarInfo record = b->getBarInfo();
    record.barW = record.spaceW = record.barW * 2;
    const BarInfo wider(record);
    b->setBarInfoObject(&wider, b->getFont());
    endEvent();
    draw();
    EXPECT_GT(b->frameBounds().width, shown.width * 1.5);
    ASSERT_TRUE(undo.undo());
    draw();
    EXPECT_EQ(b->frameBounds(), shown);
}

TEST_F(MergePreviewFrameTest, TheDocumentHoldsTheFirstRecordsFrameWhereverTheNavigatorStands) {
    // A document opens at the first record and fits its merged barcodes to
    // it, so the frame written is that record's: save, reopen and save again
    // give the same file whichever record was shown when it was saved.
    for (std::int32_t alignment : {1, 2, 3}) {
        SCOPED_TRACE(alignment);
        auto b = mergedBarcode(alignment);
        view->navigate(3);
        const RectF first = b->frameBounds();
        const PropertyList atFirst = b->propertyListRepresentation();
        ASSERT_TRUE(atFirst.asDictionary().find("Bounds"));
        EXPECT_EQ(atFirst.asDictionary().find("Bounds")->asString(), stringFromRect(first));

        view->navigate(2);  // the long record, a much wider frame
        ASSERT_NE(b->frameBounds().width, first.width);
        EXPECT_TRUE(b->propertyListRepresentation() == atFirst);
        view->navigate(2);
        EXPECT_TRUE(b->propertyListRepresentation() == atFirst);
        view->removeGraphicAtIndex(0);
        undo.removeAllActions();
    }
}
