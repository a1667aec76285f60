#include <gtest/gtest.h>

#include <map>

#include "labelstock/TLabel.h"
#include "labelstock/TLabelType.h"

TEST(TLabel, NewFormatHasTheDefaultsAndItsDictionaryHoldsTexts) {
    TLabel label;
    EXPECT_EQ(label.getName(), "Untitled");
    EXPECT_EQ(label.getwidth(), 4.0f);
    EXPECT_EQ(label.getheight(), 2.0f);
    EXPECT_EQ(label.gettop_margin(), 0.15f);
    EXPECT_EQ(label.getleft_margin(), 0.15f);
    EXPECT_EQ(label.getvert_distance(), 0.2f);
    EXPECT_EQ(label.gethor_distance(), 0.2f);
    EXPECT_EQ(label.getnum_label(), 2);
    EXPECT_EQ(label.getnum_downlabel(), 5);
    EXPECT_EQ(label.getunits(), 1);
    EXPECT_EQ(label.getdeleted(), 0);
    EXPECT_EQ(label.getround_param(), 0.0f);
    EXPECT_EQ(label.getshape(), kLabelShapeRectangle);

    auto entries = label.propertyDictionary();
    ASSERT_EQ(entries.size(), 13u);
    std::map<std::string, std::string> dictionary(entries.begin(), entries.end());
    EXPECT_EQ(dictionary["name"], "Untitled");
    EXPECT_EQ(dictionary["width"], "4.00");
    EXPECT_EQ(dictionary["top_margin"], "0.15");
    EXPECT_EQ(dictionary["vert_distance"], "0.20");
    EXPECT_EQ(dictionary["num_label"], "2");
    EXPECT_EQ(dictionary["num_downlabel"], "5");
    EXPECT_EQ(dictionary["round_param"], "0.00");
    EXPECT_EQ(dictionary["shape"], "1");
    EXPECT_NE(label.description().find("width = \"4.00\""), std::string::npos);
}

TEST(TLabel, DictionaryKeepsHundredthsWhateverTheLocale) {
    TLabel label;
    label.setwidth(2.625f);
    label.setheight(1.0f / 3.0f);
    label.setname("");
    auto entries = label.propertyDictionary();
    std::map<std::string, std::string> dictionary(entries.begin(), entries.end());
    EXPECT_EQ(dictionary["width"], "2.62");  // 2.625 is exact in binary: rounds to even as printf does
    EXPECT_EQ(dictionary["height"], "0.33");
    EXPECT_EQ(dictionary["name"], "");
}

TEST(TLabel, CopyIsIndependent) {
    TLabel label;
    label.setname("5160");
    TLabel copy = label.copy();
    label.setname("other");
    label.setnum_label(7);
    EXPECT_EQ(copy.getName(), "5160");
    EXPECT_EQ(copy.getnum_label(), 2);
    EXPECT_EQ(&label.getLabel(), &label);
}

TEST(TLabelType, ShapeFollowsRadiusAgainstHalfTheExactLargerSide) {
    struct Case {
        float width, height, radius;
        TLabelShape shape;
    };
    const Case cases[] = {
        {4.0f, 2.0f, 0.0f, kLabelShapeRectangle},
        {4.0f, 2.0f, 0.1f, kLabelShapeRounded},
        {2.625f, 1.0f, 0.0625f, kLabelShapeRounded},
        {0.75f, 0.75f, 0.375f, kLabelShapeOval},     // round label: radius is half the side
        {0.75f, 0.5f, 0.1f, kLabelShapeRounded},     // a small label keeps rounded corners
        {1.5f, 1.5f, 0.75f, kLabelShapeOval},
        {3.0f, 2.0f, 1.5f, kLabelShapeOval},         // radius of half the larger side
        {1.9f, 1.0f, 0.9f, kLabelShapeRounded},      // 0.95 > 0.9 with the exact side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelShapeFor(c.width, c.height, c.radius), c.shape)
            << c.width << " x " << c.height << " r " << c.radius;
    }
}

TEST(TLabelType, LabelStructTurnsPitchesIntoGaps) {
    TLabelType entry;
    TLabelType::copyText(entry.productCode, "5160");
    entry.labelWidth = 2.625;
    entry.labelHeight = 1.0;
    entry.labelRadius = 0.0625;
    entry.numberAcross = 3;
    entry.numberDown = 10;
    entry.topMargin = 0.5;
    entry.leftMargin = 0.1875;
    entry.horPitch = 2.75;
    entry.verPitch = 1.0;
    TLabel label = entry.getLabelStruct();
    EXPECT_EQ(label.getName(), "5160");
    EXPECT_FLOAT_EQ(label.getwidth(), 2.625f);
    EXPECT_FLOAT_EQ(label.gethor_distance(), 0.125f);
    EXPECT_FLOAT_EQ(label.getvert_distance(), 0.0f);
    EXPECT_FLOAT_EQ(label.getleft_margin(), 0.1875f);
    EXPECT_EQ(label.getnum_label(), 3);
    EXPECT_EQ(label.getnum_downlabel(), 10);
    EXPECT_EQ(label.getshape(), kLabelShapeRounded);
    EXPECT_EQ(label.getunits(), 1);
    EXPECT_FALSE(entry.isExpandable());
}

TEST(TLabelType, TextFieldsAreCutOnCharacterBoundaries) {
    TLabelType entry;
    // 13 ASCII bytes and a two-byte character: the character does not fit 14 bytes.
    TLabelType::copyText(entry.productCode, "ABCDEFGHIJKLM\xC3\xA9");
    EXPECT_EQ(std::string(fieldText(entry.productCode)), "ABCDEFGHIJKLM");
    TLabelType::copyText(entry.productCode, "4010 Herma");
    EXPECT_EQ(entry.getName(), "4010 Herma");
    // Bytes that are not UTF-8 are still a name.
    TLabelType::copyText(entry.productCode, "A\xE9");
    EXPECT_EQ(entry.getName(), "A\xC3\xA9");
}
