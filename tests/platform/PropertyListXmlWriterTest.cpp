// The XML writer. Its form is read by people and by other programs and kept
// in version control: the bytes stay exactly those of the committed file, for
// a tree that reaches every value type and every way of writing text.

#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(STRIPWISE_SOURCE_DIR) / "tests/platform/fixtures/mixed.xml.plist";

PropertyList mixedTree() {
    PropertyList root = PropertyList::makeDictionary();
    root.set("StripwiseDocumentVersion", 3);
    root.set("yes", true);
    root.set("no", false);
    root.set("integers", PropertyList::makeArray({0, 1, -1, 42, INT64_MAX, INT64_MIN}));
    root.set("unsigned", std::numeric_limits<std::uint64_t>::max());
    root.set("reals",
             PropertyList::makeArray({0.0, -0.0, 0.1, 1.5, -2.25, 1e308, 5e-324, 1e21, 123456.789, 3.141592653589793,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()}));
    // Plain ASCII; each escaped character; white space kept as it is; two-,
    // three- and four-byte characters; broken UTF-8 (written as U+FFFD).
    root.set("strings", PropertyList::makeArray({"", " ", "plain", "a & b < c > d", "\"quoted\" 'single'",
                                                 "tab\there\nnew line\r\nCRLF\rCR", "Grüße Ærø", "Съешь ещё",
                                                 "条形码标签", "emoji 😀 𝄞", std::string("cut \xC3 and \xFF bytes"),
                                                 std::string("ends inside a character \xF0\x9F\x98"),
                                                 std::string("&amp; already")}));
    // Base64 lines are 68 characters: 51 bytes fill one line exactly.
    root.set("data", PropertyList::makeArray({PropertyList::makeData(std::string_view()),
                                              PropertyList::makeData(std::string_view("\x00", 1)),
                                              PropertyList::makeData(std::string_view("\x00\xff", 2)),
                                              PropertyList::makeData(std::string_view("abc", 3)),
                                              PropertyList(PlistData(51, 0x5A)), PropertyList(PlistData(52, 0xC3)),
                                              PropertyList(PlistData(200, 0x01))}));
    PlistArray dates;
    for (double s : {0.0, 1.0, -1.0, 0.5, -1234.25, 59.999, 123456789.0, 1e10, -3e10, 1e15, -1e15, 0.9999999999})
        dates.push_back(PlistDate{s});
    dates.push_back(PlistDate{std::numeric_limits<double>::quiet_NaN()});
    root.set("dates", PropertyList(std::move(dates)));
    root.set("empty array", PropertyList::makeArray());
    root.set("empty dict", PropertyList::makeDictionary());
    root.set("key <with> & escapes\r", "value");
    root.set("", "empty key");
    root.set("ключ", "значение");
    root.set("nested",
             PropertyList::makeDictionary(
                 {{"level", 1},
                  {"objects",
                   PropertyList::makeArray(
                       {PropertyList::makeDictionary({{"Class", "ColorRect"},
                                                      {"Bounds", "{{10.00, 20.00}, {30.00, 40.00}}"},
                                                      {"FillColor", PropertyList::makeData(std::string_view("rgb", 3))},
                                                      {"Angle", 12.5}}),
                        PropertyList::makeArray({PropertyList::makeArray(), PropertyList::makeDictionary(),
                                                 PropertyList::makeArray({PropertyList::makeDictionary(
                                                     {{"deep", PropertyList::makeArray({true, "text", 7})}})})})})}}));
    return root;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PropertyListXml, WritesTheCommittedBytes) {
    const PropertyList tree = mixedTree();
    const std::string expected = readAll(kFixture);
    ASSERT_FALSE(expected.empty()) << kFixture;
    std::string error;
    const auto bytes = tree.serialize(PlistFormat::Xml, &error);
    ASSERT_TRUE(bytes) << error;
    const std::string written(bytes->begin(), bytes->end());
    if (written != expected) {
        const fs::path actual = fs::temp_directory_path() / "mixed.xml.plist.actual";
        std::ofstream(actual, std::ios::binary) << written;
        FAIL() << "the XML written differs from " << kFixture << "; it is in " << actual;
    }
    // The text form returns the same bytes, and they read back as the tree.
    EXPECT_EQ(tree.toXml(&error), written);
    const auto back = PropertyList::parse(*bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->asDictionary().keys(), tree.asDictionary().keys());
    EXPECT_EQ(*back->get("nested"), *tree.get("nested"));
}

// Text XML 1.0 cannot carry is refused wherever it stands, in a key or a
// value, alone or inside a run of plain or escaped text, at any depth; the
// writer and fitsXml agree on every case.
TEST(PropertyListXml, RefusesTextXmlCannotCarry) {
    struct Case {
        std::string text;
        bool carried;
    };
    const Case cases[] = {
        {"\x01", false},
        {"plain then \x1F", false},
        {"a & b\x0B<c>", false},
        {std::string("nul \0 inside", 12), false},
        {"ends in U+FFFE \xEF\xBF\xBE", false},
        {"U+FFFF \xEF\xBF\xBF in the middle", false},
        {"\xEF\xBF\xBE", false},
        {"tab\tnew line\ncarriage return\r", true},
        {"\x7F and U+FFFD \xEF\xBF\xBD", true},
        {"broken \xEF\xBF", true},  // written as U+FFFD
        {"ёжик \xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const PropertyList asValue = PropertyList::makeDictionary(
            {{"outer", PropertyList::makeArray({PropertyList::makeDictionary({{"inner", c.text}})})}});
        PropertyList asKey = PropertyList::makeDictionary({{"first", 1}});
        asKey.set(c.text, "value");
        for (const PropertyList* tree : {&asValue, static_cast<const PropertyList*>(&asKey)}) {
            std::string error;
            const auto bytes = tree->serialize(PlistFormat::Xml, &error);
            EXPECT_EQ(bytes.has_value(), c.carried);
            EXPECT_EQ(tree->fitsXml(), c.carried);
            if (c.carried) {
                const auto back = PropertyList::parse(*bytes, &error);
                ASSERT_TRUE(back) << error;
                EXPECT_EQ(back->asDictionary().size(), tree->asDictionary().size());
            } else {
                EXPECT_NE(error.find("XML 1.0"), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
