// The side panel's sections: which open at start-up, what a header click or
// the menu stores under "PropertiesType", and what the next start opens.

#include "panels/PropertiesSections.h"

#include "../canvas/FakePorts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

struct RecordingSections : PropertiesSectionsPort {
    struct Change {
        int tag;
        bool open, animated;
        friend bool operator==(const Change&, const Change&) = default;
    };
    std::vector<Change> changes;
    void sectionChanged(int tag, bool open, bool animated) override { changes.push_back({tag, open, animated}); }
};

TEST(PropertiesType, StoredValueAndOpenSections) {
    struct Case {
        std::optional<std::int64_t> stored;
        std::vector<int> opens;
    };
    const Case decoding[] = {
        {std::nullopt, {6}},  // first launch: the barcode panel's first page
        {0, {6}},             // everything was closed
        {1, {1}},
        {-3, {1}},
        {16, {1, 6}},
        {61, {1, 6}},
        {1208, {1, 2, 8}},  // a 0 names no section
        {77, {7}},
        {INT64_MAX, {2, 3, 4, 5, 6, 7, 8, 9}},  // 9223372036854775807: its digits but 0
    };
    for (const Case& c : decoding)
        EXPECT_EQ(PropertiesSections::decodePropertiesType(c.stored), c.opens) << c.stored.value_or(-999);

    struct Encoding {
        std::vector<int> open;
        std::int64_t stored;
    };
    const Encoding encoding[] = {
        {{}, 0},
        {{1, 6}, 16},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 12345678},
        // A tag of two digits would read back as two other sections: left out.
        {{1, 12}, 1},
        {{12}, 0},
    };
    for (const Encoding& e : encoding) EXPECT_EQ(PropertiesSections::encodePropertiesType(e.open), e.stored);
}

class SidePanelSections : public ::testing::Test {
protected:
    SettingsFolder folder;
    Settings settings{folder.path};
    RecordingSections port;

    // The sections as the window makes them at start-up.
    PropertiesSections launch(Settings& from) {
        PropertiesSections sections(from);
        sections.setPort(&port);
        sections.addInspectorSections();
        sections.addBarcodePanelSections();
        port.changes.clear();
        sections.openProperties();
        return sections;
    }
    std::vector<int> openTags(const PropertiesSections& sections) const {
        std::vector<int> tags;
        for (const PropertiesSection& s : sections.sections())
            if (s.open) tags.push_back(s.tag);
        return tags;
    }
};

TEST_F(SidePanelSections, HeadersOfBothPanelsInOrder) {
    PropertiesSections sections = launch(settings);
    ASSERT_EQ(sections.sections().size(), 8u);
    const char* identifiers[] = {"Geometry", "Line, Fill and Shadow", "Image", "Text", "Arrange",
                                 "Barcode",  "Symbol",                "Numbering"};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(sections.sections()[i].tag, static_cast<int>(i) + 1);
        EXPECT_EQ(sections.sections()[i].identifier, identifiers[i]);
        EXPECT_FALSE(sections.sections()[i].image.empty());
        EXPECT_FALSE(PropertiesSections::title(sections.sections()[i]).empty());
    }
}

// First launch opens the barcode page alone, without sliding; clicks store
// the open sections, and the next launch opens the same ones.
TEST_F(SidePanelSections, ClicksAreRememberedAcrossLaunches) {
    {
        PropertiesSections sections = launch(settings);
        EXPECT_EQ(openTags(sections), std::vector<int>{6});
        EXPECT_EQ(port.changes, (std::vector<RecordingSections::Change>{{6, true, false}}));
        EXPECT_FALSE(settings.hasKey("PropertiesType")) << "opening at launch stores nothing";

        port.changes.clear();
        sections.buttonTabClicked(1, true);
        EXPECT_EQ(port.changes, (std::vector<RecordingSections::Change>{{1, true, true}}));
        EXPECT_EQ(settings.integerForKey("PropertiesType"), 16);
        EXPECT_TRUE(sections.isButtonPressed(1));
        EXPECT_FALSE(sections.isButtonPressed(2));
    }
    Settings reread(folder.path);
    {
        PropertiesSections sections = launch(reread);
        EXPECT_EQ(openTags(sections), (std::vector<int>{1, 6}));
        // The menu toggles like a click: closing both stores 0.
        sections.openPropertiesByType(6);
        sections.openPropertiesByType(1);
        EXPECT_EQ(openTags(sections), std::vector<int>{});
        EXPECT_EQ(reread.integerForKey("PropertiesType"), 0);
        // A tag no header carries changes nothing.
        port.changes.clear();
        sections.openPropertiesByType(9);
        sections.openPropertiesByType(0);
        EXPECT_TRUE(port.changes.empty());
        EXPECT_FALSE(sections.isButtonPressed(9));
    }
    Settings again(folder.path);
    EXPECT_EQ(openTags(launch(again)), std::vector<int>{6});
}

// With more than nine sections, an open tenth or later one is not stored and
// does not reopen other sections through its digits.
TEST_F(SidePanelSections, SectionsPastNineAreNotStored) {
    PropertiesSections sections(settings);
    for (int i = 0; i < 12; ++i) sections.addSection("Section " + std::to_string(i + 1), "section_geometry");
    sections.buttonTabClicked(12, true);
    EXPECT_EQ(settings.integerForKey("PropertiesType"), 0);
    sections.buttonTabClicked(2, true);
    EXPECT_EQ(settings.integerForKey("PropertiesType"), 2);
    EXPECT_TRUE(sections.isButtonPressed(12));

    PropertiesSections next(settings);
    for (int i = 0; i < 12; ++i) next.addSection("Section " + std::to_string(i + 1), "section_geometry");
    next.openProperties();
    EXPECT_EQ(openTags(next), std::vector<int>{2});
}

}  // namespace
