/*
 * These tests read a folder of sample stock through DataSource and check it as an outline view
 * would ask for it: a count of children, then each child by index, with a null item for the top
 * level. The source holds two states that shape every answer, the view (categories or flat list)
 * and the filter text. changeViewType and recalc change them, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "FormatListsFakes.h"
#include "labelstock/DataSource.h"

namespace {

// Lists an item's children by name, or the top level for null. It also checks on each call that
// the index just past the last child gives null.
std::vector<std::string> children(const DataSource& source, const LabelStockItem* item) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < source.numberOfChildren(item); ++i) names.push_back(source.objectValue(source.child(i, item)));
    EXPECT_EQ(source.child(source.numberOfChildren(item), item), nullptr);
    return names;
}

// Looks the category up by name because its index shifts when a filter hides others; null when it
// is not shown.
const LabelStockItem* topItemNamed(const DataSource& source, const std::string& name) {
    for (std::size_t i = 0; i < source.numberOfChildren(nullptr); ++i) {
        if (source.child(i, nullptr)->getName() == name) return source.child(i, nullptr);
    }
    return nullptr;
}

class DataSourceTest : public ::testing::Test {
protected:
    // The folder member is constructed before this body runs, so the stock is on disk before a
    // test creates its DataSource.
    DataSourceTest() { writeSampleStock(folder.path); }
    StockFolder folder;
};

}  // namespace

TEST_F(DataSourceTest, ShowsSortedCategoriesOrTheFlatListByProductNumber) {
    DataSource source(folder.path);
    EXPECT_TRUE(source.isCategories());
    // The button names the view it would switch to, not the one on show.
    EXPECT_EQ(source.viewButtonTitle(), "View by Product Number");
    EXPECT_EQ(children(source, nullptr),
              (std::vector<std::string>{"Address", "Badges", "CD", "Mailing", "Size 5160 compatible"}));
    const LabelStockItem* mailing = topItemNamed(source, "Mailing");
    EXPECT_TRUE(source.isItemExpandable(mailing));
    // Categories are sorted by name, but the formats inside keep their own order: 3612 comes after
    // 5161.
    EXPECT_EQ(children(source, mailing), (std::vector<std::string>{"5160", "5161", "3612"}));
    EXPECT_FALSE(source.isItemExpandable(source.child(0, mailing)));
    EXPECT_EQ(source.numberOfChildren(source.child(0, mailing)), 0u);

    source.changeViewType();
    EXPECT_FALSE(source.isCategories());
    EXPECT_EQ(source.viewButtonTitle(), "View by Categories");
    // The flat list mixes categories: 5160 from Mailing stands between L7160 and L7161 from
    // Address.
    EXPECT_EQ(children(source, nullptr), (std::vector<std::string>{"L7160", "5160", "L7161", "5395", "5161", "CD123",
                                                                   "J8160", "3612", "X1", "X2"}));
    EXPECT_FALSE(source.isItemExpandable(source.child(0, nullptr)));
}

// In the category view the index is category * 65536 + position, so "5161" in category 3 at
// position 1 gives 196609. Zero is a valid result, as "L7160" shows, and -1 means not found.
TEST_F(DataSourceTest, IndexByNamePacksTheCategoryAboveThePositionOrGivesTheFlatPosition) {
    DataSource source(folder.path);
    struct Case {
        const char* name;
        int32_t byCategory;
        int32_t flat;
    };
    const Case cases[] = {
        {"5161", 3 * 65536 + 1, 4},  // the second format of the fourth category
        {"L7160", 0, 0},
        {"X2", 4 * 65536 + 1, 9},
        {"3612", 3 * 65536 + 2, 7},
        {"516", -1, -1},  // names match exactly
        {"l7160", -1, -1},
        {"", -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(source.indexByName(c.name), c.byCategory) << c.name;
    auto position = source.positionByName("5161");
    ASSERT_TRUE(position);
    EXPECT_EQ(position->category->getName(), "Mailing");
    EXPECT_EQ(position->format->getName(), "5161");

    source.changeViewType();
    for (const Case& c : cases) EXPECT_EQ(source.indexByName(c.name), c.flat) << c.name;
    position = source.positionByName("5161");
    ASSERT_TRUE(position);
    // The flat view has no parent to report, so the category is null while the format is still
    // found.
    EXPECT_EQ(position->category, nullptr);
}

// The filter is tried on format names and category names, ignoring case. With "5160", Mailing
// narrows to its one matching format, while "Size 5160 compatible" has none and so shows both of
// its own.
TEST_F(DataSourceTest, ACategoryShowsItsPassingFormatsOrAllWhenOnlyItsNameMatches) {
    DataSource source(folder.path);
    struct Case {
        const char* filter;
        std::vector<std::string> top;
        const char* category;
        std::vector<std::string> formats;
        // True when the category is narrowed to matching formats; false when it shows them all, as
        // with an empty filter.
        bool passing;
    };
    const Case cases[] = {
        {"5160", {"Mailing", "Size 5160 compatible"}, "Mailing", {"5160"}, true},
        {"5160", {"Mailing", "Size 5160 compatible"}, "Size 5160 compatible", {"X1", "X2"}, false},
        {"L71", {"Address"}, "Address", {"L7160", "L7161"}, true},
        {"l71", {"Address"}, "Address", {"L7160", "L7161"}, true},
        {"", {"Address", "Badges", "CD", "Mailing", "Size 5160 compatible"}, "Mailing", {"5160", "5161", "3612"}, false},
    };
    for (const Case& c : cases) {
        source.recalc(c.filter);
        EXPECT_EQ(children(source, nullptr), c.top) << c.filter;
        // Looked up again after each recalc, since the filter decides which categories are shown.
        const LabelStockItem* category = topItemNamed(source, c.category);
        ASSERT_TRUE(category) << c.filter;
        EXPECT_EQ(children(source, category), c.formats) << c.filter;
        EXPECT_EQ(source.showsPassingFormats(category), c.passing) << c.filter;
    }

    // The flat list matches codes; switching the view keeps the text.
    source.recalc("516");
    source.changeViewType();
    EXPECT_EQ(source.formatFilter(), "516");
    // X1 and X2 are absent although their category's name contains "516": the flat list does not
    // look at category names.
    EXPECT_EQ(children(source, nullptr), (std::vector<std::string>{"5160", "5161"}));
    EXPECT_FALSE(source.showsPassingFormats(source.child(0, nullptr)));
}
