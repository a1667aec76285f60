#include "print/testPreview.h"

#include "labelstock/TLabel.h"
#include "objects/PointerEvent.h"
#include "platform/DrawingContext.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr SizeF kLetter{612, 792};
constexpr SizeF kView{200, 200};

// 2 across, 5 down, 4 x 1.5 in labels with 0.25 in gaps on Letter.
TLabel twoByFive() {
    TLabel label;
    label.setnum_label(2);
    label.setnum_downlabel(5);
    label.setwidth(4);
    label.setheight(1.5f);
    label.sethor_distance(0.25f);
    label.setvert_distance(0.25f);
    label.setleft_margin(0.125f);
    label.settop_margin(0.5f);
    return label;
}

// The centre of cell `index` in the preview's y-up coordinates.
PointF centreOf(const TLabel& label, std::int64_t index) {
    const testPreview::Page page = *testPreview::pageRect(kView, kLetter);
    const RectF cell = testPreview::cellRect(page, label, static_cast<int>(index / label.getnum_label()),
                                             static_cast<int>(index % label.getnum_label()));
    return cell.center();
}

std::vector<std::uint8_t> flagsOf(const char* text) {
    std::vector<std::uint8_t> out;
    for (const char* c = text; *c; ++c) out.push_back(*c == 'x' ? 1 : 0);
    return out;
}

}  // namespace

TEST(PreviewTest, PageFitsAndCentres) {
    const std::optional<testPreview::Page> page = testPreview::pageRect(kView, kLetter);
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->scale, 3.96);
    EXPECT_DOUBLE_EQ(page->rect.width, 612 / 3.96);
    EXPECT_DOUBLE_EQ(page->rect.height, 200);
    EXPECT_DOUBLE_EQ(page->rect.x, (200 - 612 / 3.96) / 2);
    EXPECT_DOUBLE_EQ(page->rect.y, 0);
    // The top-left cell hangs from the page's top edge by the top margin.
    const RectF cell = testPreview::cellRect(*page, twoByFive(), 0, 0);
    EXPECT_NEAR(cell.y + cell.height, 200 - 36 / 3.96, 1e-9);
    EXPECT_NEAR(cell.x, page->rect.x + 9 / 3.96, 1e-9);

    // No page without area, or in a view lower than 25 points.
    EXPECT_FALSE(testPreview::pageRect({200, 24}, kLetter));
    EXPECT_FALSE(testPreview::pageRect({0, 200}, kLetter));
    EXPECT_FALSE(testPreview::pageRect(kView, {0, 792}));
    EXPECT_FALSE(testPreview::pageRect(kView, {612, std::nan("")}));
}

TEST(PreviewTest, ClicksChangeTheSkipFlags) {
    const TLabel label = twoByFive();
    // The left cell of the third row is byte 4.
    EXPECT_EQ(testPreview::hitTest(kView, kLetter, label, centreOf(label, 4)), 4);

    struct Click {
        std::int64_t cell;
        unsigned modifiers;
        const char* after;  // 'x' = skipped, in reading order
    };
    struct Case {
        const char* what;
        const char* before;
        std::vector<Click> clicks;
    };
    const Case cases[] = {
        {"shift with nothing skipped, then shift further on", "..........",
         {{3, ModifierShift, "...x......"}, {6, ModifierShift, "...xxxx..."}}},
        {"shift from the first skipped cell; before it prints all", "..x.......",
         {{6, ModifierShift, "..xxxxx..."}, {1, ModifierShift, ".........."}}},
        {"shift wins over ctrl", "..x.......", {{4, ModifierShift | ModifierCtrl, "..xxx....."}}},
        {"ctrl on the first cell prints every cell", "x.x.x.x.xx", {{0, ModifierCtrl, ".........."}}},
        {"ctrl on the last cell skips all but it", "..........", {{9, ModifierCtrl, "xxxxxxxxx."}}},
        {"a plain click turns one flag over", "..x.......", {{2, ModifierNone, ".........."}, {7, ModifierNone, ".......x.."}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> flags = flagsOf(c.before);
        for (const Click& click : c.clicks) {
            EXPECT_TRUE(testPreview::geLabelCell(kView, kLetter, label, &flags, centreOf(label, click.cell),
                                                 click.modifiers))
                << c.what;
            EXPECT_EQ(flags, flagsOf(click.after)) << c.what;
        }
    }
}

TEST(PreviewTest, ClicksOutsideCellsOrWithoutFlags) {
    const TLabel label = twoByFive();
    std::vector<std::uint8_t> flags = flagsOf("..x.......");
    // In the gap between the two columns: redraw, nothing changes.
    const PointF left = centreOf(label, 0), right = centreOf(label, 1);
    EXPECT_TRUE(testPreview::geLabelCell(kView, kLetter, label, &flags, {(left.x + right.x) / 2, left.y}, ModifierNone));
    EXPECT_EQ(flags, flagsOf("..x......."));
    // Too low a view, no flags or a flag array of another format: ignored.
    EXPECT_FALSE(testPreview::geLabelCell({200, 20}, kLetter, label, &flags, left, ModifierNone));
    EXPECT_FALSE(testPreview::geLabelCell(kView, kLetter, label, nullptr, left, ModifierNone));
    std::vector<std::uint8_t> shortFlags(4, 0);
    EXPECT_FALSE(testPreview::geLabelCell(kView, kLetter, label, &shortFlags, left, ModifierNone));
    EXPECT_EQ(shortFlags, std::vector<std::uint8_t>(4, 0));

    // A widget's y-down click lands on the same cell.
    const PointF bottomRight = centreOf(label, 9);
    EXPECT_TRUE(testPreview::mouseDown(kView, kLetter, label, &flags, {bottomRight.x, 200 - bottomRight.y}, ModifierNone));
    EXPECT_EQ(flags, flagsOf("..x......x"));
}

TEST(PreviewTest, DrawsPageAndCells) {
    TLabel label = twoByFive();
    const std::vector<std::uint8_t> flags = flagsOf("x.........");
    struct Case {
        int shape;
        std::size_t cellElements;  // of each cell's outline
    };
    // Rounded: move, four lines and four curves; oval: four curves; others: a rectangle.
    for (const Case c : {Case{1, 5}, Case{2, 9}, Case{3, 6}, Case{0, 5}}) {
        label.setshape(static_cast<int16_t>(c.shape));
        label.setround_param(0.25f);
        auto ctx = DrawingContext::forRecording({200, 200});
        ctx->setRecording(true);
        testPreview::drawRect(*ctx, kView, kLetter, label, &flags, false);
        const auto& ops = ctx->recording();
        // Page stroke and fill, ten cell outlines, one fill of the skipped cell.
        ASSERT_EQ(ops.size(), 2u + 10u + 1u) << c.shape;
        EXPECT_EQ(ops[0].path.bounds(), (RectF{(200 - 612 / 3.96) / 2, 0, 612 / 3.96, 200})) << c.shape;
        EXPECT_EQ(ops[1].colour, Colour::white());
        EXPECT_EQ(ops[2].path.elementCount(), c.cellElements) << c.shape;
        // The skipped top-left cell, drawn first, is filled light grey at the
        // top of the widget (y down).
        EXPECT_EQ(ops[3].kind, RecordedOperation::Kind::Fill);
        EXPECT_EQ(ops[3].colour, Colour::calibratedWhite(0.9));
        EXPECT_NEAR(ops[3].path.bounds().y, 36 / 3.96, 1e-9);
    }
    // Nothing without a page.
    auto ctx = DrawingContext::forRecording({200, 200});
    ctx->setRecording(true);
    testPreview::drawRect(*ctx, kView, {0, 0}, label, &flags, false);
    EXPECT_TRUE(ctx->recording().empty());
}

namespace {

TEST(Preview, ASheetAtTheCellLimitRecordsInAFewMegabytes) {
    // The window's sheet preview is recorded by Cairo as the toolkit draws it,
    // every cell's outline a command of its own: a sheet of a million cells
    // took the window to 1.1 GB, and no sheet past the limit opens.
    TLabel label = twoByFive();
    label.setnum_label(50);
    label.setnum_downlabel(static_cast<int16_t>(TLabel::kMaxCells / 50));
    label.setwidth(0.15f);
    label.setheight(0.2f);
    label.setshape(kLabelShapeRounded);
    label.setround_param(0.05f);
    ASSERT_TRUE(TLabel::fitsCellLimit(label.getnum_label(), label.getnum_downlabel()));
    std::vector<std::uint8_t> flags(TLabel::kMaxCells, 0);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    const auto growth = peakResidentGrowth([&] {
        auto ctx = DrawingContext::wrapping(cr.get(), kView);
        testPreview::drawRect(*ctx, kView, kLetter, label, &flags, false);
    });
    EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
    if (growth) {
        EXPECT_LT(*growth, 16u << 20);
    }
}

}  // namespace
