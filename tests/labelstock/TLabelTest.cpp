/*
 * Checks the label format TLabel in its different forms: the default values, the dictionary of
 * texts, and the document form that is written and read back together with one flag byte per cell.
 * It also checks how a TLabelType entry, with its pitches and fixed-size text fields, is turned
 * into a TLabel and how the label shape is chosen. Each test builds its own objects and shares no
 * state with the others.
 */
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
    // The count is checked on the sequence, because the map built next would silently merge
    // entries with the same key.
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
    // An empty name is written as an empty text; it is neither left out nor replaced by
    // "Untitled".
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
    // Changes made to the original after the copy must not reach it, neither the text nor the
    // numbers.
    label.setname("other");
    label.setnum_label(7);
    EXPECT_EQ(copy.getName(), "5160");
    EXPECT_EQ(copy.getnum_label(), 2);
    // getLabel answers the object itself, in contrast to copy().
    EXPECT_EQ(&label.getLabel(), &label);
}

// A radius of zero gives a rectangle, one of at least half the larger side an oval, and one in
// between rounded corners. For 4 x 2 the limit is 2, so 0.1 is rounded; for 3 x 2 it is 1.5, so
// 1.5 is already an oval.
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
    // A pitch runs from one label's edge to the same edge of the next, so the gap is pitch minus
    // size: 2.75 - 2.625 = 0.125 across, and 1.0 - 1.0 = 0 down, where the labels touch. The
    // radius 0.0625 is below half of 2.625, which makes the shape rounded.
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
    // A plain cut after 14 bytes would leave the first half of the two-byte character behind, so
    // the whole character is dropped.
    EXPECT_EQ(std::string(fieldText(entry.productCode)), "ABCDEFGHIJKLM");
    // The new text is shorter than the one before it, which shows that no tail such as "KLM"
    // remains in the field.
    TLabelType::copyText(entry.productCode, "4010 Herma");
    EXPECT_EQ(entry.getName(), "4010 Herma");
    // Bytes that are not UTF-8 are still a name.
    TLabelType::copyText(entry.productCode, "A\xE9");
    // The single byte E9 is taken as character U+00E9, which UTF-8 writes as C3 A9.
    EXPECT_EQ(entry.getName(), "A\xC3\xA9");
}

TEST(TLabel, DocumentFormRoundTripsWithItsCellFlags) {
    TLabel label;
    label.setname("5160");
    label.setwidth(2.625f);
    label.setnum_label(3);
    label.setnum_downlabel(2);
    label.setshape(kLabelShapeRounded);
    label.setround_param(0.0625f);
    std::vector<uint8_t> flags = {0, 1, 0, 0, 0, 1, 9, 9};  // longer than 3 x 2: the rest is not stored
    // The number of stored flags comes from the label's own counts, 3 x 2 = 6, so the two trailing
    // 9s are dropped.
    PropertyList stored = label.labelRepresentation(&flags);
    const PlistDictionary& d = stored.asDictionary();
    // The keys are compared as a list, so their order counts too. Several differ from those of
    // propertyDictionary(), such as "top_m" for "top_margin" and "number" for "num_label".
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"name", "width", "height", "top_m", "left_m", "v_dist", "h_dist",
                                                  "number", "number_down", "units", "deleted", "round", "shape",
                                                  "label_cell"}));
    // Lengths are stored as texts with two decimals: 2.625 becomes "2.62" and 0.0625 becomes
    // "0.06".
    EXPECT_EQ(d.find("width")->asString(), "2.62");
    EXPECT_EQ(d.find("round")->asString(), "0.06");
    EXPECT_EQ(d.find("number")->asString(), "3");
    EXPECT_EQ(d.find("label_cell")->asData(), (PlistData{0, 1, 0, 0, 0, 1}));

    // In a document the format sits as a dictionary inside an array under "TLabel".
    PropertyList document = PropertyList::makeDictionary({{"TLabel", PropertyList::makeArray({stored})}});
    std::vector<uint8_t> read;
    TLabel back = TLabel::labelWithRepresentation(document, &read);
    EXPECT_EQ(back.getName(), "5160");
    EXPECT_EQ(back.getwidth(), 2.62f);  // a document keeps hundredths of an inch
    EXPECT_EQ(back.getnum_label(), 3);
    EXPECT_EQ(back.getnum_downlabel(), 2);
    EXPECT_EQ(back.getshape(), kLabelShapeRounded);
    EXPECT_EQ(read, (std::vector<uint8_t>{0, 1, 0, 0, 0, 1}));
    // A caller that does not need the cell flags may pass null. The radius comes back as 0.06, not
    // as the 0.0625 that was set.
    EXPECT_EQ(TLabel::labelWithRepresentation(document, nullptr).getround_param(), 0.06f);
}

TEST(TLabel, DocumentFormReadsMissingShortAndHostileValues) {
    // Missing keys keep the defaults; numbers may be stored as numbers; short cell
    // data leaves the other cells enabled.
    PropertyList partial = PropertyList::makeDictionary({{"width", 3.5}, {"number_down", int64_t(3)},
                                                         {"label_cell", PropertyList::makeData("\x01")}});
    // The old content has to be replaced, not appended to: no 7 may be left in the result.
    std::vector<uint8_t> flags = {7};
    TLabel label = TLabel::labelWithRepresentation(
        PropertyList::makeDictionary({{"TLabel", PropertyList::makeArray({partial})}}), &flags);
    EXPECT_EQ(label.getwidth(), 3.5f);
    EXPECT_EQ(label.getheight(), 2.0f);
    EXPECT_EQ(label.getnum_downlabel(), 3);
    // The default 2 across and the stored 3 down give six flags. The first comes from the single
    // data byte, the other five are filled with 0, which means enabled.
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));

    // Counts that would size a huge or negative flag array, lengths that are not
    // finite and sizes that are not positive ("nan" reads as 0) are not taken.
    PropertyList hostile = PropertyList::makeDictionary({{"number", "30000"}, {"number_down", "-2"},
                                                         {"height", "nan"}, {"width", "1e99"},
                                                         {"label_cell", PropertyList::makeData("\x01\x01")}});
    flags.clear();
    label = TLabel::labelWithRepresentation(
        PropertyList::makeDictionary({{"TLabel", PropertyList::makeArray({hostile})}}), &flags);
    // Each refused value falls back to its own default, so one bad entry does not affect the
    // others.
    EXPECT_EQ(label.getnum_label(), 2);
    EXPECT_EQ(label.getnum_downlabel(), 5);
    EXPECT_EQ(label.getheight(), 2.0f);
    EXPECT_EQ(label.getwidth(), 4.0f);
    // The flags are sized from the counts that were accepted, 2 x 5 = 10, and not from the stored
    // 30000 and -2.
    EXPECT_EQ(flags.size(), 10u);

    // No "TLabel", an empty one, or one that is no dictionary: the default format.
    for (const PropertyList& document :
         {PropertyList::makeDictionary(), PropertyList::makeDictionary({{"TLabel", PropertyList::makeArray()}}),
          PropertyList::makeDictionary({{"TLabel", PropertyList::makeArray({PropertyList("x")})}}), PropertyList(5)}) {
        std::vector<uint8_t> none;
        EXPECT_EQ(TLabel::labelWithRepresentation(document, &none), TLabel());
        // Without a format to read, the flags stay empty; they are not filled with ten zeros for
        // the default 2 x 5 sheet.
        EXPECT_TRUE(none.empty());
    }
}
