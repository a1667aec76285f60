#include "print/PrintAddViewController.h"

#include <gtest/gtest.h>

TEST(PrintAddViewControllerTest, RangeDirectionAndJobPreset) {
    PrintAddViewController tab;
    EXPECT_FALSE(tab.labelsNumbering());
    EXPECT_FALSE(tab.labelsDirection());
    EXPECT_FALSE(tab.rangeFieldsEnabled());

    // The last field shows the job's records, at least 1.
    tab.prepareForJob(0);
    EXPECT_EQ(tab.lastLabel(), 1);
    tab.prepareForJob(250);
    EXPECT_EQ(tab.lastLabel(), 250);
    EXPECT_FALSE(tab.labelsNumbering());

    SheetOptions options;
    options.range = LabelRange{3, 4};
    tab.applyTo(options);
    EXPECT_FALSE(options.range);  // whole sheet

    // Typing into a range field chooses the range.
    tab.setFirstLabel(5);
    tab.setLastLabel(12);
    EXPECT_FALSE(tab.labelsNumbering());
    tab.rangeFieldEdited();
    EXPECT_TRUE(tab.labelsNumbering());
    EXPECT_TRUE(tab.rangeFieldsEnabled());
    tab.changeDirection(1);
    tab.applyTo(options);
    EXPECT_EQ(options.range, (LabelRange{5, 12}));
    EXPECT_TRUE(options.downFirst);

    // TIFF takes the direction only.
    SheetOptions tiff;
    tab.applyDirectionTo(tiff);
    EXPECT_TRUE(tiff.downFirst);
    EXPECT_FALSE(tiff.range);

    tab.setFirstLabel(-3);
    EXPECT_EQ(tab.firstLabel(), 0);
    tab.changeLabels(0);
    EXPECT_FALSE(tab.rangeFieldsEnabled());
}
