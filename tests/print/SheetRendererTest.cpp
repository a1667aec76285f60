/*
 * Runs SheetRenderer over small label sheets and checks which records are printed, where each cell
 * lands on the page, and which marks and outlines are stroked. The objects on the labels draw
 * nothing and only log their printFrame calls, so whatever a recording page holds comes from the
 * renderer itself. One helper builds the sheets with fixed margins and gaps, which makes the
 * expected origins plain sums in points. Flags, range and data file decide between them which
 * cells are used and how many pages there are.
 */
#include "print/SheetRenderer.h"

#include "SheetRectsView.h"
#include "labelstock/TLabel.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Notes every label it is asked to print: the record, where the cell's
// origin lies on the page and the clip it draws inside.
class SpyObject : public ColorRect {
public:
    // The origin is in page points, because it went through the context's transform. The clip is
    // in the cell's own space, because cairo reports clip extents in user coordinates.
    struct Call {
        std::int32_t record;
        PointF origin;
        RectF clip;
    };
    std::vector<Call> calls;

    // Nothing is drawn, so the order of the calls is the order of the printed cells, and label_num
    // is the zero-based record.
    void printFrame(DrawingContext& ctx, const DrawingOptions&, const RectF&, std::int32_t label_num) override {
        double x1, y1, x2, y2;
        cairo_clip_extents(ctx.cairo(), &x1, &y1, &x2, &y2);
        calls.push_back({label_num, ctx.currentTransform().apply(PointF{0, 0}), {x1, y1, x2 - x1, y2 - y1}});
    }
    std::vector<std::int32_t> records() const {
        std::vector<std::int32_t> out;
        for (const Call& c : calls) out.push_back(c.record);
        return out;
    }
};

// Sizes are in inches. At 72 points each, the left margin is 18, the top margin 36 and the column
// pitch (2 + 0.125) x 72 = 153. Rows touch, so their pitch is 72. The origins expected below
// depend on these values.
TLabel sheet(int across, int down, float w = 2, float h = 1) {
    TLabel label;
    label.setnum_label(static_cast<int16_t>(across));
    label.setnum_downlabel(static_cast<int16_t>(down));
    label.setwidth(w);
    label.setheight(h);
    label.setleft_margin(0.25f);
    label.settop_margin(0.5f);
    label.sethor_distance(0.125f);
    label.setvert_distance(0);
    return label;
}

// The second argument is a count, not an end: span(84, 16) runs from 84 to 99.
std::vector<std::int32_t> span(std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

class SheetRendererTest : public ::testing::Test {
protected:
    SheetRectsView view;

    // A text data file of `lines` records.
    std::string dataFile(int lines) {
        const std::string path =
            (std::filesystem::path(::testing::TempDir()) / ("records-" + std::to_string(lines) + ".txt")).string();
        // The destructor closes the file on return, so its contents are complete before a renderer
        // reads it.
        std::ofstream out(path, std::ios::binary);
        // The line break goes before each record but the first. The file thus ends without one,
        // and `lines` is exactly the number of lines in it.
        for (int i = 0; i < lines; ++i) out << (i ? "\n" : "") << "record " << i;
        return path;
    }

    // Without a path the object's sequence stays as constructed, and the object brings no records
    // of its own to the job.
    std::shared_ptr<SpyObject> spy(const std::string& file = {}) {
        auto object = std::make_shared<SpyObject>();
        if (!file.empty()) {
            object->getSequence().setIsPresent(true);
            object->getSequence().setIsFile(true);
            object->getSequence().setPath(file);
        }
        return object;
    }

    // The flags hold one entry per cell, row by row, with 1 for a skipped cell. An empty vector
    // skips none.
    SheetContent content(const TLabel& label, std::vector<std::uint8_t> flags,
                         std::vector<std::shared_ptr<ColorRect>> objects) {
        return {label, std::move(flags), std::move(objects)};
    }

    // US Letter in points. The 3 x 10 sheet ends at 36 + 10 x 72 = 756, inside the page.
    static std::unique_ptr<DrawingContext> page() { return DrawingContext::forRecording({612, 792}); }
};

}  // namespace

TEST_F(SheetRendererTest, SkippedCellsAndFileRecords) {
    std::vector<std::uint8_t> flags(30, 0);
    flags[0] = flags[1] = 1;
    {
        // Without merge data: one page; the first label drawn sits in cell 2 with record 0.
        auto object = spy();
        SheetRenderer renderer(content(sheet(3, 10), flags, {object}));
        EXPECT_EQ(renderer.printedLabelsPerSheet(), 28);
        EXPECT_EQ(renderer.knowsPageRange({}), 1);
        renderer.drawPage(*page(), 1, {}, view.drawingOptions());
        ASSERT_EQ(object->calls.size(), 28u);
        EXPECT_EQ(object->calls[0].record, 0);
        // Cell 2 is column 2 of row 0: left margin plus two pitches of 2.125 in.
        EXPECT_EQ(object->calls[0].origin, (PointF{18 + 2 * 153, 36}));
        // The second label is cell 3, which wraps to the first column of row 1.
        EXPECT_EQ(object->calls[1].origin, (PointF{18, 36 + 72}));
    }
    {
        // A 100-record file: four pages, page 2 with records 28-55, page 4 with 84-99.
        auto object = spy(dataFile(100));
        SheetRenderer renderer(content(sheet(3, 10), flags, {object}));
        // Each page prints 28 records, so three pages take 84 and a fourth takes the last 16.
        EXPECT_EQ(renderer.knowsPageRange({}), 4);
        renderer.drawPage(*page(), 2, {}, view.drawingOptions());
        EXPECT_EQ(object->records(), span(28, 28));
        // Both pages log into the same object, so the calls of page 2 must go before page 4 is
        // compared.
        object->calls.clear();
        renderer.drawPage(*page(), 4, {}, view.drawingOptions());
        EXPECT_EQ(object->records(), span(84, 16));
    }
}

// Ranges count labels from 1 and include both ends, while records count from 0: 5 to 12 gives
// records 4 to 11. A range is cut at the end of the data, so 45 to 100 of 50 leaves six. One
// wholly past the end prints nothing but still counts as a page, and a reversed one is ignored.
TEST_F(SheetRendererTest, RangesFillTheFirstPrintedCells) {
    struct Case {
        const char* what;
        LabelRange range;
        int records;  // lines of the data file, 0 for none
        int pages;
        std::vector<std::int32_t> firstPage;
    };
    const Case cases[] = {
        {"5 to 12 without a file", {5, 12}, 0, 1, span(4, 8)},
        {"45 to 100 of 50 records", {45, 100}, 50, 1, span(44, 6)},
        {"60 to 70 of 50 records", {60, 70}, 50, 1, {}},
        {"reversed", {12, 5}, 0, 1, span(0, 30)},
    };
    for (const Case& c : cases) {
        auto object = spy(c.records ? dataFile(c.records) : std::string());
        SheetRenderer renderer(content(sheet(3, 10), {}, {object}));
        SheetOptions options;
        options.range = c.range;
        EXPECT_EQ(renderer.knowsPageRange(options), c.pages) << c.what;
        renderer.drawPage(*page(), 1, options, view.drawingOptions());
        EXPECT_EQ(object->records(), c.firstPage) << c.what;
    }
}

TEST_F(SheetRendererTest, DownFirstFillsColumnsAndSkipsInThatOrder) {
    // Row 0, column 1 skipped: down first, it is the fourth cell.
    auto object = spy();
    SheetRenderer renderer(content(sheet(2, 3), {0, 1, 0, 0, 0, 0}, {object}));
    SheetOptions options;
    options.downFirst = true;
    renderer.drawPage(*page(), 1, options, view.drawingOptions());
    ASSERT_EQ(object->calls.size(), 5u);
    // Column 1 starts at 18 + 153 = 171. Its top cell is missing from the list because it is the
    // skipped one.
    const PointF expected[] = {{18, 36}, {18, 108}, {18, 180}, {171, 108}, {171, 180}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(object->calls[i].origin, expected[i]) << i;
        // A skipped cell uses up no record: the label after the gap, at (171, 108), gets record 3.
        EXPECT_EQ(object->calls[i].record, static_cast<std::int32_t>(i));
    }
}

TEST_F(SheetRendererTest, BleedClipOffsetAndStackingOrder) {
    auto back = spy(), front = spy();
    SheetRenderer renderer(content(sheet(1, 1), {}, {back, front}));
    SheetOptions options;
    options.bleed = 9;
    renderer.drawPage(*page(), 1, options, view.drawingOptions());
    ASSERT_EQ(back->calls.size(), 1u);
    ASSERT_EQ(front->calls.size(), 1u);
    // The clip is the 144 x 72 label grown by 9 points, in the cell's own space.
    EXPECT_EQ(back->calls[0].clip, (RectF{-9, -9, 162, 90}));
    EXPECT_EQ(front->calls[0].clip, (RectF{-9, -9, 162, 90}));

    // The calibration offset shifts the cell, not the clip around it.
    options.calibrationOffset = {7.2, -3.6};
    back->calls.clear();
    renderer.drawPage(*page(), 1, options, view.drawingOptions());
    EXPECT_NEAR(back->calls.at(0).origin.x, 18 + 7.2, 1e-4);
    EXPECT_NEAR(back->calls.at(0).origin.y, 36 - 3.6, 1e-4);
    // The clip stays put on the page while the cell moves, so a remaining offset would alter the
    // clip's x in cell space, which the cases below compare with the bleed alone.
    options.calibrationOffset = {};

    // Bleeds beyond half an inch are held there; negative ones are none.
    for (auto [bleed, grown] : {std::pair{100.0f, 36.0}, std::pair{-5.0f, 0.0}}) {
        auto object = spy();
        SheetRenderer clipped(content(sheet(1, 1), {}, {object}));
        options.bleed = bleed;
        clipped.drawPage(*page(), 1, options, view.drawingOptions());
        EXPECT_EQ(object->calls.at(0).clip.x, -grown) << bleed;
    }
}

TEST_F(SheetRendererTest, MarksAroundEachLabel) {
    auto object = spy();
    SheetRenderer renderer(content(sheet(2, 1), {0, 1}, {object}));
    SheetOptions options;
    options.cropMarks = true;
    options.trimMarks = true;
    auto ctx = page();
    ctx->setRecording(true);
    renderer.drawPage(*ctx, 1, options, view.drawingOptions());
    int crop = 0, trim = 0;
    for (const RecordedOperation& op : ctx->recording()) {
        ASSERT_EQ(op.kind, RecordedOperation::Kind::Stroke);
        // A crop mark is a single line, a move and a line element, 0.2 points wide. The trim
        // outline is told by its dashes instead.
        if (op.path.lineWidth() == 0.2 && op.path.elementCount() == 2) {
            ++crop;
            EXPECT_EQ(op.colour, Colour::calibratedWhite(0.5));
        } else if (op.path.dashPattern() == std::vector<double>{2, 3}) {
            ++trim;
            // This is cell 0 exactly, 2 x 1 inches at the margins.
            EXPECT_EQ(op.path.bounds(), (RectF{18, 36, 144, 72}));
        }
    }
    // One printed cell: eight crop marks and one dashed outline.
    EXPECT_EQ(crop, 8);
    EXPECT_EQ(trim, 1);
}

TEST_F(SheetRendererTest, OutlinePrintDrawsNoObjects) {
    struct Case {
        std::vector<std::uint8_t> flags;
        int outlines;
        bool rulers;
    };
    // 2 x 2 sheet: rulers only at cell 0, and only when it is printed.
    const Case cases[] = {{{0, 0, 0, 0}, 4, true}, {{1, 0, 0, 1}, 2, false}};
    for (const Case& c : cases) {
        auto object = spy(dataFile(3));
        SheetRenderer renderer(content(sheet(2, 2), c.flags, {object}));
        SheetOptions options;
        options.outline = true;
        // Crop marks are asked for too, yet must not appear: a two-element line would be counted
        // as a ruler below and upset the count.
        options.cropMarks = true;
        auto ctx = page();
        ctx->setRecording(true);
        renderer.drawPage(*ctx, 1, options, view.drawingOptions());
        int outlines = 0, rulers = 0;
        for (const RecordedOperation& op : ctx->recording()) {
            if (op.path.elementCount() == 5) ++outlines;  // a rectangle: move, three lines, close
            else ++rulers;
        }
        EXPECT_TRUE(object->calls.empty());
        // Every printed cell is outlined even past the file's three records.
        EXPECT_EQ(outlines, c.outlines);
        // The rulers arrive as one recorded operation, however many ticks it holds.
        EXPECT_EQ(rulers, c.rulers ? 1 : 0);
    }
}

TEST_F(SheetRendererTest, EveryCellSkippedDrawsNothing) {
    auto object = spy();
    SheetRenderer renderer(content(sheet(2, 2), {1, 1, 1, 1}, {object}));
    // No cell is left to share records among, and the count must still come out as one page.
    EXPECT_EQ(renderer.knowsPageRange({}), 1);
    auto ctx = page();
    ctx->setRecording(true);
    SheetOptions options;
    options.cropMarks = true;
    renderer.drawPage(*ctx, 1, options, view.drawingOptions());
    EXPECT_TRUE(object->calls.empty());
    EXPECT_TRUE(ctx->recording().empty());
}

TEST_F(SheetRendererTest, RecordsAreDroppedWhenTheJobEnds) {
    auto object = spy(dataFile(5));
    {
        SheetRenderer renderer(content(sheet(2, 2), {}, {object}));
        EXPECT_EQ(renderer.recordCount(), 5);
        EXPECT_EQ(object->getSequence().sdata().size(), 5u);
    }
    // The test still holds the object, so the records are gone because the renderer ended, not
    // because the object did.
    EXPECT_TRUE(object->getSequence().sdata().empty());
}

TEST_F(SheetRendererTest, RecordCountsOfTheObjects) {
    auto plain = spy(), file = spy(dataFile(7)), counter = spy();
    // A sequence that is present but has no file is a counter. It counts as one record per cell,
    // here 3 x 4 = 12.
    counter->getSequence().setIsPresent(true);
    const TLabel label = sheet(3, 4);
    EXPECT_EQ(pageCount({plain}, label), 0);
    EXPECT_EQ(counterCount({plain, counter}, label), 12);
    EXPECT_EQ(pageCount({plain, counter}, label), 12);
    // File records win over a counter's sheet.
    EXPECT_EQ(recordCount({plain, file, counter}), 7);
    EXPECT_EQ(pageCount({plain, file, counter}, label), 7);
}
