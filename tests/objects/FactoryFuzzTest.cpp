// The fuzz target's path with random bytes and a few crafted documents, so
// that every test run covers it.

#include "fuzz/GraphicFactoryInput.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(GraphicFactoryFuzz, RandomBytes) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> length(0, 300), byte(0, 255);
    for (int run = 0; run < 1500; ++run) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(random)));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
        graphic_fuzz::feed(bytes.data(), bytes.size());
    }
}

TEST(GraphicFactoryFuzz, CraftedDocuments) {
    PropertyList list = PropertyList::makeArray(
        {PropertyList::makeDictionary({{"Class", "ColorRect"}, {"Bounds", "{{nan, inf}, {-inf, 1e400}}"}}),
         PropertyList::makeDictionary({{"Class", "ColorLine"}, {"Bounds", "{{0, 0}, {0, 0}}"}}),
         PropertyList::makeDictionary({{"Class", "ColorOval"}, {"SequenceRepeat", "99999999999999999999999"},
                                       {"FileDataRepeatKey", -5}, {"Rotation", "1e39"}}),
         PropertyList::makeDictionary({{"GroupContents", ",,,0,1,2,0,1,999999999999999999999"}})});
    std::optional<PlistData> bytes = list.serialize(PlistFormat::Binary);
    ASSERT_TRUE(bytes);
    graphic_fuzz::feed(bytes->data(), bytes->size());
}

}  // namespace
