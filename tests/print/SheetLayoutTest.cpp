/*
 * Checks the arithmetic that lays records out on sheets: counting the cells left to print,
 * dividing records into pages, turning a cell index into a column, row and position in points, and
 * keeping the paper size in step with its orientation. The steps build on one another, as the
 * count of printed cells is the per-sheet number that pagination divides by, but each test
 * supplies its inputs by hand. Pages and label ranges count from 1, while records, cells, columns
 * and rows count from 0.
 */
#include "print/SheetLayout.h"

#include "labelstock/TLabel.h"
#include "print/PageSetup.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Sets the cell counts alone; a test that looks at positions has to set sizes, gaps and margins
// itself.
TLabel grid(int across, int down) {
    TLabel label;
    label.setnum_label(static_cast<int16_t>(across));
    label.setnum_downlabel(static_cast<int16_t>(down));
    return label;
}

// The records page p actually fills: from its first record, one per printed
// cell, while they stay below the end.
struct Drawn {
    // Counted from 0, and still compared when nothing is drawn, so a wrong start on an empty page
    // is noticed.
    std::int64_t first;
    std::int64_t count;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

Drawn drawnOn(const SheetPagination& pages, std::int64_t perSheet, int page) {
    const PageRecords r = pages.recordsOfPage(page);
    // Nothing is drawn when every cell is skipped or the page starts at or past the end, as with
    // range 60-70 of 50 records, which gives {59, 0}. This also keeps the subtraction below
    // positive.
    if (perSheet <= 0 || r.first >= r.end) return {r.first, 0};
    // The end is exclusive: page 4 of 100 records starts at 84 and draws min(28, 100 - 84) = 16.
    return {r.first, std::min(perSheet, r.end - r.first)};
}

}  // namespace

TEST(SheetLayoutTest, PrintedLabelsCountZeroFlags) {
    std::vector<std::uint8_t> flags(30, 0);
    flags[0] = flags[1] = 1;
    EXPECT_EQ(countPrintedLabels(grid(3, 10), &flags), 28);
    EXPECT_EQ(countPrintedLabels(grid(3, 10), nullptr), 30);
    // Flags missing at the end count as printed cells; extra ones are not cells.
    std::vector<std::uint8_t> shortFlags{1, 0, 1};
    // Six cells and three flags, two of them set: 1 printed among the first three plus 3 without a
    // flag.
    EXPECT_EQ(countPrintedLabels(grid(2, 3), &shortFlags), 4);
    std::vector<std::uint8_t> longFlags(10, 1);
    longFlags[0] = 0;
    EXPECT_EQ(countPrintedLabels(grid(1, 2), &longFlags), 1);
    EXPECT_EQ(countPrintedLabels(grid(0, 5), nullptr), 0);
    // A negative count must give 0, not a negative number of labels that would reach the
    // pagination.
    EXPECT_EQ(countPrintedLabels(grid(-2, 5), nullptr), 0);
}

TEST(SheetLayoutTest, PagesAndTheirRecords) {
    constexpr std::int64_t kBig = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::int64_t perSheet;  // N
        std::int64_t records;   // M
        std::optional<LabelRange> range;
        int pages;
        int page;
        Drawn drawn;
    };
    // A range is inclusive and counts from 1, so 5-12 is records 4 to 11, eight in all. At 5 per
    // sheet that takes two pages, the second starting at 4 + 5 = 9 with 3 left. Zero records means
    // no file and sets no upper limit. The last case has 4 records ending at the largest 64-bit
    // value, where rounding up by adding first would overflow.
    const Case cases[] = {
        {"28 cells, no file: one page from record 0", 28, 0, {}, 1, 1, {0, 28}},
        {"100 records on 28 cells: page 2", 28, 100, {}, 4, 2, {28, 28}},
        {"100 records on 28 cells: page 4 ends at 99", 28, 100, {}, 4, 4, {84, 16}},
        {"range 5-12 without a file", 30, 0, LabelRange{5, 12}, 1, 1, {4, 8}},
        {"range 45-100 stops at the 50 records", 30, 50, LabelRange{45, 100}, 1, 1, {44, 6}},
        {"range wholly past the records: one empty page", 30, 50, LabelRange{60, 70}, 1, 1, {59, 0}},
        {"range over two sheets: page 2", 5, 0, LabelRange{5, 12}, 2, 2, {9, 3}},
        {"first below 1 starts at record 0", 10, 0, LabelRange{-4, 3}, 1, 1, {0, 3}},
        {"reversed range: one whole sheet from 0", 30, 0, LabelRange{12, 5}, 1, 1, {0, 30}},
        {"reversed range within the records", 30, 10, LabelRange{12, 5}, 1, 1, {0, 10}},
        {"last of 0 reads as reversed", 30, 0, LabelRange{5, 0}, 1, 1, {0, 30}},
        {"every cell skipped: one page, nothing drawn", 0, 100, {}, 1, 1, {0, 0}},
        {"page 0 reads as page 1", 28, 100, {}, 4, 0, {0, 28}},
        {"a huge range is capped at the pages a job takes", 1, 0, LabelRange{1, kBig}, 2147483647, 2147483647,
         {2147483646, 1}},
        {"records near the 64-bit limit do not wrap", 2, 0, LabelRange{kBig - 3, kBig}, 2, 2, {kBig - 2, 2}},
    };
    for (const Case& c : cases) {
        const SheetPagination pages(c.perSheet, c.records, c.range);
        EXPECT_EQ(pages.pageCount(), c.pages) << c.what;
        EXPECT_EQ(drawnOn(pages, c.perSheet, c.page), c.drawn) << c.what;
    }
}

TEST(SheetLayoutTest, CellsAcrossOrDownFirst) {
    TLabel label = grid(2, 3);
    label.setwidth(2);
    label.setheight(1);
    label.sethor_distance(0.25f);
    label.setvert_distance(0.5f);
    label.setleft_margin(0.5f);
    label.settop_margin(0.25f);
    // Skip row 0, column 1.
    const std::vector<std::uint8_t> flags{0, 1, 0, 0, 0, 0};

    const SheetGeometry across(label, &flags, false, {});
    const SheetGeometry down(label, &flags, true, {});
    struct Case {
        std::int64_t index;
        int acrossColumn, acrossRow, downColumn, downRow;
    };
    // Across first, the column is index % 2 and the row index / 2; down first, the column is index
    // / 3 and the row index % 3. Index 4 is therefore column 0, row 2 one way and column 1, row 1
    // the other.
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {2, 0, 1, 0, 2},
                          {3, 1, 1, 1, 0}, {4, 0, 2, 1, 1}, {5, 1, 2, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(across.columnOf(c.index), c.acrossColumn) << c.index;
        EXPECT_EQ(across.rowOf(c.index), c.acrossRow) << c.index;
        EXPECT_EQ(down.columnOf(c.index), c.downColumn) << c.index;
        EXPECT_EQ(down.rowOf(c.index), c.downRow) << c.index;
    }
    // The skipped cell is the second across and the fourth down.
    EXPECT_TRUE(across.isSkipped(1));
    // Down first, index 3 is column 1, row 0, which leads back to flag 1.
    EXPECT_TRUE(down.isSkipped(3));
    for (std::int64_t i : {0, 1, 2, 4, 5}) EXPECT_FALSE(down.isSkipped(i)) << i;

    // Pitches are label plus gap: 162 and 108 points; cell (0, 0) at the margins.
    EXPECT_EQ(down.cellOrigin(0), (PointF{36, 18}));
    // Index 4 down first is column 1, row 1: one pitch of (2 + 0.25) x 72 = 162 across and one of
    // (1 + 0.5) x 72 = 108 down from the margins.
    EXPECT_EQ(down.cellOrigin(4), (PointF{36 + 162, 18 + 108}));
    // The calibration offset moves every cell.
    const SheetGeometry shifted(label, nullptr, false, {7.2, -3.6});
    // Without flags the positions are worked out all the same. Index 5 across first is column 1,
    // row 2, hence 2 x 108 = 216 down.
    EXPECT_NEAR(shifted.cellOrigin(5).x, 36 + 162 + 7.2, 1e-4);
    EXPECT_NEAR(shifted.cellOrigin(5).y, 18 + 216 - 3.6, 1e-4);
}

TEST(SheetLayoutTest, PageSetupKeepsThePaperAsOriented) {
    PageSetup setup;
    EXPECT_EQ(setup.paperSize(), (SizeF{612, 792}));
    EXPECT_EQ(rectForPage(setup, 3), (RectF{0, 0, 612, 792}));
    EXPECT_TRUE(setup.setOrientation(1));
    EXPECT_EQ(setup.paperSize(), (SizeF{792, 612}));
    // Setting the orientation it already has succeeds but must not swap the sides again.
    EXPECT_TRUE(setup.setOrientation(1));
    EXPECT_EQ(setup.paperSize(), (SizeF{792, 612}));
    EXPECT_TRUE(setup.setOrientation(0));
    EXPECT_EQ(setup.paperSize(), (SizeF{612, 792}));
    // A stored landscape A4 reads back as it was written.
    const PageSetup stored({841.8898, 595.2756}, 1);
    EXPECT_TRUE(stored.isLandscape());
    // The constructor takes the size as already turned; swapping it for orientation 1 would give a
    // portrait sheet.
    EXPECT_EQ(stored.paperSize(), (SizeF{841.8898, 595.2756}));

    // A zero, negative, NaN or oversized side is refused as a whole, and the previous size stays
    // in force.
    for (SizeF bad : {SizeF{0, 792}, SizeF{-612, 792}, SizeF{std::nan(""), 792}, SizeF{612, 1e9}}) {
        EXPECT_FALSE(setup.setPaperSize(bad));
        EXPECT_EQ(setup.paperSize(), (SizeF{612, 792}));
    }
    // Orientations other than 0 and 1, such as this 2, are refused and the current one is kept.
    EXPECT_FALSE(setup.setOrientation(2));
    EXPECT_EQ(setup.orientation(), 0);
}
