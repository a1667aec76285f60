// The fuzz target's path with random bytes and a few crafted documents, so
// that every test run covers it.

#include "fuzz/GraphicFactoryInput.h"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(GraphicFactoryFuzz, TextsStopAtTheEndOfTheInput) {
    // A length byte asking for more than is left: the text holds what is left,
    // whichever order the compiler evaluates arguments in.
    const std::uint8_t input[] = {0xFF, 'x'};
    graphic_fuzz::ByteReader reader(input, sizeof input);
    EXPECT_EQ(reader.text(255), "x");
    EXPECT_TRUE(reader.empty());
    EXPECT_EQ(reader.text(255), "");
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

TEST(GraphicFactoryFuzz, TheCommittedSeedsAreDocumentObjects) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STRIPWISE_SOURCE_DIR "/tests/fuzz/corpus/objects")) {
        std::optional<PropertyList> seed = PropertyList::readFile(entry.path());
        ASSERT_TRUE(seed) << entry.path();
        const PlistArray* list = seed->isArray() ? &seed->asArray() : seed->getArray("ObjectsList");
        if (seed->isDictionary() && !list) {
            EXPECT_TRUE(ColorRect::graphicWithPropertyListRepresentation(*seed, nullptr)) << entry.path();
        }
        if (list) {
            // Barcodes are built by the barcode library, which this program lacks.
            for (const PropertyList& object : *list)
                if (object.getString("Class") != "ColorBarcode") {
                    EXPECT_TRUE(ColorRect::graphicWithPropertyListRepresentation(object, nullptr)) << entry.path();
                }
        }
        ++seeds;
    }
    EXPECT_GE(seeds, 3);
}

}  // namespace
