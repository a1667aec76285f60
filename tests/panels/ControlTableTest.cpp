// The control table every panel keeps: the window hears of a control only
// when what it shows really changed, and the arrows beside a field follow
// the number the field shows.

#include "panels/ControlTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

enum class Demo : int { Field, Arrows, Slider, Box };

struct ControlTableTest : ::testing::Test {
    ControlTable<Demo> table{{{Demo::Field, Demo::Field},
                              {Demo::Arrows, Demo::Field},
                              {Demo::Slider, Demo::Field},
                              {Demo::Box, Demo::Box}}};
    std::vector<Demo> told;
    void SetUp() override { table.setNotify([this](Demo c) { told.push_back(c); }); }
};

TEST_F(ControlTableTest, TellsOnlyRealChanges) {
    table.setState(Demo::Box, 1);
    table.setState(Demo::Box, 1);
    table.setEnabled(Demo::Box, false);  // as it was
    table.change(Demo::Box, [](ControlState& s) { s.hidden = true; });
    EXPECT_EQ(told, (std::vector<Demo>{Demo::Box, Demo::Box}));
    // Changed without telling: what the window shows already.
    table.silent(Demo::Box).text = "typed";
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(table[Demo::Box].text, "typed");
}

TEST_F(ControlTableTest, FieldShowsThroughItsFormatterAndItsArrowsFollow) {
    NumberFormatter twoDecimals("0.00");
    twoDecimals.setMinimum(-5);
    table.setFormatter(Demo::Field, twoDecimals);
    EXPECT_EQ(table[Demo::Field].minimum, -5);
    EXPECT_EQ(table[Demo::Field].maximum, std::numeric_limits<double>::infinity()) << "no upper bound";
    table.setFollow([](Demo follower, double v) { return follower == Demo::Slider ? v + 90 : v; });

    told.clear();
    table.showNumber(Demo::Field, 1.5);
    EXPECT_EQ(table[Demo::Field].text, "1.50");
    EXPECT_EQ(table[Demo::Arrows].value, 1.5);
    EXPECT_EQ(table[Demo::Slider].value, 91.5);
    EXPECT_EQ(told, (std::vector<Demo>{Demo::Field, Demo::Arrows, Demo::Slider}));

    table.showField(Demo::Field, "");
    EXPECT_EQ(table[Demo::Field].text, "");
    EXPECT_EQ(table[Demo::Arrows].value, 0);
    EXPECT_EQ(table[Demo::Box].value, 0) << "a control of its own follows no field";
}

}  // namespace
