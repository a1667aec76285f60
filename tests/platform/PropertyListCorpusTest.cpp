// Feeds truncated and mutated property lists through the readers, the way the
// fuzz target does, so that every test run exercises the error paths. Each input
// must give a value or an error message; a value must write and read back.

#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

PropertyList sampleDocument() {
    PropertyList doc = PropertyList::makeDictionary({{"StripwiseDocumentVersion", 3}});
    PropertyList& objects = doc.set("ObjectsList", PropertyList::makeArray());
    for (int i = 0; i < 6; ++i) {
        objects.append(PropertyList::makeDictionary({{"Class", "ColorBarcode"},
                                                     {"Bounds", "{{12.00, 30.00}, {144.00, 72.00}}"},
                                                     {"BarcodeData", "Ünïcødé 条形码 " + std::to_string(i)},
                                                     {"Tag", i * 1000},
                                                     {"Scale", -i * 0.125},
                                                     {"Visible", i % 2 == 0},
                                                     {"Stamp", PlistDate{i * 1e7 - 5e8}},
                                                     {"FillColor", PlistData(static_cast<std::size_t>(i * 5), 0x5A)},
                                                     {"Lines", PropertyList::makeStringArray({"a", "b"})},
                                                     {"Empty", PropertyList::makeDictionary()}}));
    }
    doc.set("Big", UINT64_MAX);
    doc.set("Long", std::string(40, 'L'));
    return doc;
}

void expectSound(std::span<const std::uint8_t> bytes, const char* what, std::size_t n) {
    std::string error;
    auto value = PropertyList::parse(bytes, &error);
    if (!value) {
        EXPECT_FALSE(error.empty()) << what << " " << n;
        return;
    }
    auto binary = value->toBinary(&error);
    ASSERT_TRUE(binary) << what << " " << n << ": " << error;
    auto back = PropertyList::parse(*binary, &error);
    ASSERT_TRUE(back) << what << " " << n << ": " << error;
    EXPECT_TRUE(*back == *value) << what << " " << n;
    // XML carries what it can; the rest must be refused with a message.
    auto xml = value->toXml(&error);
    EXPECT_EQ(xml.has_value(), value->fitsXml()) << what << " " << n << ": " << error;
    if (xml) {
        EXPECT_TRUE(PropertyList::parse(*xml, &error)) << what << " " << n << ": " << error;
    }
}

TEST(PropertyListCorpus, EveryPrefixFailsCleanly) {
    const PropertyList doc = sampleDocument();
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        const PlistData full = *doc.serialize(format);
        ASSERT_EQ(*PropertyList::parse(full), doc);
        for (std::size_t n = 0; n < full.size(); ++n) {
            std::span<const std::uint8_t> prefix(full.data(), n);
            // A binary prefix always lacks its trailer; an XML prefix lacks
            // closing tags, unless only the final line break is cut.
            if (format == PlistFormat::Xml && n + 1 == full.size()) continue;
            std::string error;
            EXPECT_FALSE(PropertyList::parse(prefix, &error)) << n;
            EXPECT_FALSE(error.empty()) << n;
        }
    }
}

TEST(PropertyListCorpus, MutatedFilesNeverCrash) {
    const PropertyList doc = sampleDocument();
    std::mt19937 rng(20240611);  // fixed: the same inputs on every run
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        const PlistData full = *doc.serialize(format);
        for (int round = 0; round < 3000; ++round) {
            PlistData bytes = full;
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips; ++f) {
                std::size_t at = rng() % bytes.size();
                // Binary files: aim a third of the flips at the trailer and offset
                // table, where one byte moves everything.
                if (format == PlistFormat::Binary && rng() % 3 == 0) at = bytes.size() - 1 - rng() % 64;
                switch (rng() % 3) {
                case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
                default: bytes[at] = std::array<std::uint8_t, 6>{0x00, 0x0F, 0x7F, 0x80, 0xFF, '<'}[rng() % 6];
                }
            }
            // Now and then also cut the end off.
            if (round % 7 == 0) bytes.resize(bytes.size() - rng() % 16);
            expectSound(bytes, format == PlistFormat::Binary ? "binary round" : "xml round", round);
        }
    }
}

TEST(PropertyListCorpus, TheCommittedFuzzSeedsRead) {
    // String tables, a document, settings: each a sound start for the fuzzer.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STRIPWISE_SOURCE_DIR "/tests/fuzz/corpus/plist")) {
        std::string error;
        EXPECT_TRUE(PropertyList::readFile(entry.path(), &error)) << error;
        ++seeds;
    }
    EXPECT_GE(seeds, 7);
}

}  // namespace
