/*
 * Checks PropertyList against three kinds of evidence: its own round trips through the binary and
 * XML forms, input written by hand byte by byte or as text, and libplist as an independent reader
 * and writer. everyType and interopSample build the sample trees, binaryFile wraps raw objects
 * into a complete binary file, and toLib and fromLib convert between the two libraries' trees.
 * Failure cases ask for both a missing value and a non-empty message. Trees are compared whole,
 * with key order checked separately where it matters.
 */
#include "platform/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A document-like tree holding every value type, nested, with unicode text,
// empty containers and the numeric extremes.
PropertyList everyType() {
    PropertyList root = PropertyList::makeDictionary();
    root.set("true", true);
    root.set("false", false);
    // The values sit on both sides of each change of stored width: 255 and 256 for one byte, 65535
    // and 65536 for two, 4294967295 and 4294967296 for four, then both signed 64-bit ends.
    PropertyList ints = PropertyList::makeArray(
        {0, 1, 14, 15, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, INT64_MAX, -1, -255, -65537, INT64_MIN});
    root.set("integers", ints);
    // This lies above INT64_MAX, so it survives only if the value keeps its unsigned kind through
    // the file.
    root.set("unsigned", std::numeric_limits<std::uint64_t>::max());
    // The round-trip test compares whole trees, so equality has to count NaN as equal to NaN. Keep
    // -0.0 at index 1, where that test looks for its sign.
    root.set("reals", PropertyList::makeArray({0.0, -0.0, 1.5, -2.25, 1e308, 5e-324, 3.141592653589793,
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(),
                                               std::numeric_limits<double>::quiet_NaN()}));
    // A binary string keeps its length in four bits of the marker up to 14; 15 means that a
    // separate count follows. The 15-character string is thus the first to need one, and the
    // 300-character string needs a count wider than one byte.
    root.set("strings", PropertyList::makeArray({"", "ASCII text", "exactly fifteen", "Grüße aus Köln",
                                                 "Съешь же ещё этих", "条形码标签", "emoji 😀 and 𝄞",
                                                 "tab\tnew\nline & <tags> \"quoted\"", std::string(300, 'x')}));
    // The explicit length 3 matters for the second item: a view built from the pointer alone would
    // stop at the leading zero byte and be empty.
    root.set("data", PropertyList::makeArray({PropertyList::makeData(std::string_view()),
                                              PropertyList::makeData(std::string_view("\x00\x01\xff", 3)),
                                              PropertyList(PlistData(1000, 0xA5))}));
    PlistArray dates;
    // Seconds count from the start of 2001 in UTC, so -978307200 is the start of 1970. The
    // fractional values check that neither form rounds to whole seconds, and the negative ones
    // that dates before 2001 work.
    for (double s : {0.0, 1.0, -1.0, -978307200.0, -2e9, -3e10, 1e10, 2.5e11, 123456789.0, 0.5, -1234.25, 59.999})
        dates.push_back(PlistDate{s});
    root.set("dates", PropertyList(std::move(dates)));
    root.set("empty array", PropertyList::makeArray());
    root.set("empty dict", PropertyList::makeDictionary());
    root.set("nested", PropertyList::makeDictionary(
                           {{"level", 1},
                            {"inner", PropertyList::makeArray({PropertyList::makeDictionary({{"ключ", "значение"}}),
                                                               PropertyList::makeArray({PropertyList::makeArray()})})},
                            {"", "empty key"}}));
    return root;
}

TEST(PropertyList, RoundTripsEveryValueTypeInBothForms) {
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        SCOPED_TRACE(format == PlistFormat::Binary ? "binary" : "xml");
        const PropertyList original = everyType();
        std::string error;
        auto bytes = original.serialize(format, &error);
        ASSERT_TRUE(bytes) << error;
        PlistFormat detected{};
        // The empty braces pass default limits; the last argument receives the format that the
        // parser recognised from the bytes.
        auto back = PropertyList::parse(*bytes, &error, {}, &detected);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(detected, format);
        EXPECT_EQ(*back, original);
        // Dictionaries keep their order through the file.
        EXPECT_EQ(back->asDictionary().keys(), original.asDictionary().keys());
        EXPECT_EQ(back->get("nested")->asDictionary().keys(), (std::vector<std::string>{"level", "inner", ""}));
        EXPECT_TRUE(back->get("unsigned")->isUnsignedInteger());
        EXPECT_EQ(back->get("unsigned")->asUnsigned(), UINT64_MAX);
        // Ordinary comparison holds -0.0 equal to 0.0, so a lost sign would slip through the tree
        // comparison without this check.
        EXPECT_TRUE(std::signbit(back->get("reals")->at(1)->asReal()));
    }
}

TEST(PropertyList, AccessorsAndBuilders) {
    PropertyList p = PropertyList::makeDictionary({{"n", 7}, {"r", 2.75}, {"s", "text"}, {"b", true}});
    EXPECT_EQ(p.getInteger("n"), 7);
    EXPECT_EQ(p.getInteger("r"), 2);          // reals truncate
    EXPECT_DOUBLE_EQ(p.getReal("n"), 7.0);    // integers read as reals
    EXPECT_EQ(p.getInteger("b"), 1);
    EXPECT_EQ(p.getInteger("s", -3), -3);     // no parsing of strings here
    EXPECT_EQ(p.getString("n", "def"), "def");
    EXPECT_EQ(p.getString("missing", "def"), "def");
    EXPECT_EQ(p.get("missing"), nullptr);
    // Looking up a key in something other than a dictionary gives null, the same answer as for a
    // missing key.
    EXPECT_EQ(PropertyList("x").get("s"), nullptr);
    EXPECT_EQ(p.getArray("s"), nullptr);
    // -5 has no unsigned counterpart, so the fallback is returned and not a wrapped huge number.
    EXPECT_EQ(PropertyList(-5).asUnsigned(9), 9u);
    // A real too large for the integer range is clamped to its end; a plain cast would be
    // undefined behaviour in C++.
    EXPECT_EQ(PropertyList(1e300).asInteger(), INT64_MAX);

    // set replaces in place, remove keeps the order of the rest.
    p.set("n", "seven");
    EXPECT_EQ(p.asDictionary().keys(), (std::vector<std::string>{"n", "r", "s", "b"}));
    EXPECT_TRUE(p.remove("r"));
    EXPECT_FALSE(p.remove("r"));
    EXPECT_EQ(p.asDictionary().keys(), (std::vector<std::string>{"n", "s", "b"}));

    // Large dictionaries switch to an index; look-ups stay right across removals.
    PropertyList big;
    // An empty value turns into a dictionary at its first set, so big needs no makeDictionary.
    for (int i = 0; i < 200; ++i) big.set("k" + std::to_string(i), i);
    ASSERT_TRUE(big.remove("k10"));
    big.set("k5", -5);
    EXPECT_EQ(big.size(), 199u);
    EXPECT_EQ(big.get("k10"), nullptr);
    EXPECT_EQ(big.getInteger("k11"), 11);
    EXPECT_EQ(big.getInteger("k199"), 199);
    EXPECT_EQ(big.getInteger("k5"), -5);
    // k0 to k9 hold positions 0 to 9, and removing k10 moves k11 down to 10. Replacing k5 must not
    // have moved it, or this position would be off by one.
    EXPECT_EQ(big.asDictionary().at(10).first, "k11");

    PropertyList list;
    list.append("a");
    // An appended array becomes one element and is not spliced in: the list has two items, and "c"
    // is reached as item 1 of item 1.
    list.append(PropertyList::makeStringArray({"b", "c"}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1)->at(1)->asString(), "c");
    EXPECT_EQ(list.at(2), nullptr);
}

// ---- known binary files, built byte by byte

PlistData binaryFile(std::vector<std::vector<std::uint8_t>> objects, std::size_t top = 0, std::uint8_t refSize = 1) {
    // Lays out a complete file: the eight-byte header, the objects in the order given, a table of
    // their offsets, then the 32-byte trailer. Objects are numbered from 0 in that order.
    // References inside them are written by the caller and must have the width given as refSize,
    // which is only recorded here.
    PlistData out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (auto& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    std::uint64_t table = out.size();
    // The objects all lie before the table, so if the table starts at 255 or lower, each offset
    // fits one byte. Two bytes reach 65535, which bounds the size of a test file.
    const std::uint8_t offsetSize = table > 255 ? 2 : 1;
    for (auto off : offsets) {
        if (offsetSize == 2) out.push_back(static_cast<std::uint8_t>(off >> 8));
        out.push_back(static_cast<std::uint8_t>(off));
    }
    // The trailer is six zero bytes, the two width bytes and three eight-byte numbers: 6 + 2 + 24
    // = 32. Readers find it by counting back from the end, so nothing may follow it.
    out.insert(out.end(), 6, 0);
    out.push_back(offsetSize);
    out.push_back(refSize);
    // Numbers in the format are big-endian, so the highest byte goes out first.
    auto be64 = [&](std::uint64_t v) {
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The order is fixed by the format: object count, number of the top object, offset of the
    // table.
    be64(objects.size());
    be64(top);
    be64(table);
    return out;
}

// Dictionaries past the size where they keep an index must behave as a plain
// ordered list of pairs: the same order, the same answers, through growth,
// replacement, removal, copies and reservation. Checked against such a list.
TEST(PropertyList, LargeDictionariesBehaveAsAnOrderedListOfPairs) {
    std::vector<std::pair<std::string, int>> model;
    PlistDictionary dict;
    dict.reserve(40);  // an index made before the first key
    // Linear search keeps the model too simple to share an indexing mistake with the dictionary.
    auto modelFind = [&](const std::string& key) {
        return std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    };
    // Compares position by position and also by look-up, since an index can go stale while the
    // order is still right. A failed ASSERT leaves only this lambda, so the test goes on with its
    // later steps.
    auto check = [&](const PlistDictionary& d, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(d.size(), model.size());
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(d.at(i).first, model[i].first);
            const PropertyList* found = d.find(model[i].first);
            ASSERT_TRUE(found);
            ASSERT_EQ(found->asInteger(), model[i].second);
        }
        EXPECT_FALSE(d.contains("absent"));
    };
    // A fixed pseudo-random walk over 300 keys: mostly new keys and
    // replacements, some removals, so the dictionary grows past the index
    // threshold, shrinks back under it and grows again.
    std::uint32_t state = 12345;
    for (int step = 0; step < 4000; ++step) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each run and
        // platform.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat with short periods, so key and action are taken
        // from higher ones.
        const std::string key = "key" + std::to_string((state >> 8) % 300);
        // In the last 300 steps of each thousand about three in four are removals, which shrinks
        // the dictionary; elsewhere it is about one in five, which lets it grow.
        const bool removing = step % 1000 >= 700 ? (state >> 20) % 4 != 0 : (state >> 20) % 5 == 0;
        if (removing) {
            auto it = modelFind(key);
            // remove reports whether the key was there. The model is searched first and erased
            // after, so both answers describe the same moment.
            EXPECT_EQ(dict.remove(key), it != model.end());
            if (it != model.end()) model.erase(it);
        } else {
            dict.set(key, step);
            // A known key is changed where it stands and a new one goes to the end, the order that
            // the dictionary has to show too.
            if (auto it = modelFind(key); it != model.end())
                it->second = step;
            else
                model.emplace_back(key, step);
        }
        if (step % 250 == 0) check(dict, "while building");
    }
    check(dict, "built");

    // A copy has an index of its own.
    PlistDictionary copy = dict;
    copy.set("only in the copy", 1);
    // The copy loses a key that the model still has, so if the copy shared its index with dict,
    // the following check would miss that key.
    copy.remove(model.front().first);
    check(dict, "original after changing the copy");
    PlistDictionary moved = std::move(copy);
    // The index has to travel with the moved entries: one look-up must find the late key, the
    // other must still miss the removed one.
    EXPECT_TRUE(moved.contains("only in the copy"));
    EXPECT_FALSE(moved.contains(model.front().first));
    // Clearing must empty the index as well, or the old key would still be found. The set after it
    // shows that the dictionary can be used again.
    dict.clear();
    EXPECT_FALSE(dict.contains(model.front().first));
    dict.set("again", 1);
    EXPECT_EQ(dict.keys(), (std::vector<std::string>{"again"}));
}

TEST(PropertyList, ARepeatedKeyInALargeDictionaryKeepsItsFirstPlace) {
    // 40 keys, the fifth repeated at the end, in both readers.
    std::string xml = "<plist><dict>";
    for (int i = 0; i < 40; ++i) xml += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    xml += "<key>k4</key><integer>-4</integer></dict></plist>";
    auto fromXml = PropertyList::parse(xml);
    ASSERT_TRUE(fromXml);
    // 41 pairs give 40 entries: the second k4 replaces the value 4 by -4 at position 4 and adds
    // nothing at the end, so k39 stays last.
    ASSERT_EQ(fromXml->size(), 40u);
    EXPECT_EQ(fromXml->asDictionary().at(4).first, "k4");
    EXPECT_EQ(fromXml->getInteger("k4"), -4);
    EXPECT_EQ(fromXml->asDictionary().at(39).first, "k39");

    // The same in the binary form: 41 keys and 41 values, key 41 repeating key 5.
    std::vector<std::vector<std::uint8_t>> objects;
    // 0xDF marks a dictionary whose count does not fit the low four bits, so it follows as a
    // one-byte integer object: marker 0x10, then 41.
    std::vector<std::uint8_t> dict = {0xDF, 0x10, 41};
    // Object 0 is the dictionary, 1 to 40 are the keys and 41 to 81 the values. The last key
    // reference is 1 + 4 = 5, the object "k4", so the repetition is a second reference to one
    // string.
    for (int i = 0; i < 41; ++i) dict.push_back(static_cast<std::uint8_t>(1 + (i == 40 ? 4 : i)));
    for (int i = 0; i < 41; ++i) dict.push_back(static_cast<std::uint8_t>(41 + i));
    objects.push_back(dict);
    for (int i = 0; i < 40; ++i) {
        const std::string key = "k" + std::to_string(i);
        // The marker joins the ASCII string type with the length: "k39" has three characters and
        // gives 0x53. This works up to 14 characters.
        std::vector<std::uint8_t> o = {static_cast<std::uint8_t>(0x50 | key.size())};
        o.insert(o.end(), key.begin(), key.end());
        objects.push_back(o);
    }
    // 200 has its top bit set and must read as 200, not -56, because one-byte integers are
    // unsigned in this format.
    for (int i = 0; i < 41; ++i) objects.push_back({0x10, static_cast<std::uint8_t>(i == 40 ? 200 : i)});
    // The objects take 85 + 150 + 82 bytes after the 8-byte header, so the table starts at 325 and
    // binaryFile writes two-byte offsets.
    auto fromBinary = PropertyList::parse(binaryFile(objects));
    ASSERT_TRUE(fromBinary);
    ASSERT_EQ(fromBinary->size(), 40u);
    EXPECT_EQ(fromBinary->asDictionary().at(4).first, "k4");
    EXPECT_EQ(fromBinary->getInteger("k4"), 200);
    EXPECT_EQ(fromBinary->getInteger("k39"), 39);
}

TEST(PropertyListBinary, ReadsHandBuiltFiles) {
    // {"a": 1, "b": "a"}: the string "a" is shared by a key and a value.
    auto p = PropertyList::parse(binaryFile({{0xD2, 1, 3, 2, 1}, {0x51, 'a'}, {0x10, 1}, {0x51, 'b'}}));
    ASSERT_TRUE(p);
    // 0xD2 lists its key references first, 1 and 3, then its value references, 2 and 1. So "a"
    // leads to object 2, the integer 1, and "b" to object 1, the string "a".
    EXPECT_EQ(*p, PropertyList::makeDictionary({{"a", 1}, {"b", "a"}}));

    // Array of: 16-byte unsigned integer, 4-byte float, UTF-16 string with a
    // surrogate pair, a 2-byte count string, a date, a 16-byte negative integer.
    std::vector<std::uint8_t> big = {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
    std::vector<std::uint8_t> flt = {0x22, 0x3F, 0xC0, 0x00, 0x00};  // 1.5f
    // The 3 in 0x63 counts UTF-16 units, not bytes or characters: one for "A" and two for the pair
    // D83D DE00, which combines to U+1F600.
    std::vector<std::uint8_t> utf16 = {0x63, 0x00, 'A', 0xD8, 0x3D, 0xDE, 0x00};
    // Length 20 is above 14, so the marker's low bits are all set and the count follows as an
    // integer object.
    std::vector<std::uint8_t> longAscii = {0x5F, 0x10, 20};
    longAscii.insert(longAscii.end(), 20, 'z');
    std::vector<std::uint8_t> date = {0x33, 0xC1, 0xCD, 0x27, 0xE4, 0x40, 0, 0, 0};  // -978307200.0 (1970)
    // Sixteen bytes in two's complement: the upper eight are all ones, so the number is negative,
    // and the final FD makes it -3. The unsigned value above has a zero upper half, so its lower
    // half is taken as it stands.
    std::vector<std::uint8_t> neg = {0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD};
    // A repeated key: the last value wins, at the first key's position.
    p = PropertyList::parse(binaryFile({{0xD3, 1, 2, 1, 3, 3, 4}, {0x51, 'a'}, {0x51, 'b'}, {0x10, 1}, {0x10, 2}}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->asDictionary().keys(), (std::vector<std::string>{"a", "b"}));
    // The pairs arrive as a=1, b=1, a=2, since the value references are 3, 3 and 4.
    EXPECT_EQ(p->getInteger("a"), 2);

    // A byte above 0x7F in a one-byte string is read as Latin-1.
    p = PropertyList::parse(binaryFile({{0x57, 'C', 'a', 'f', 0xE9, ' ', 'o', 'k'}}));
    ASSERT_TRUE(p);
    // 0xE9 becomes the two UTF-8 bytes of é, as strings are held in UTF-8.
    EXPECT_EQ(p->asString(), "Café ok");

    p = PropertyList::parse(binaryFile({{0xA6, 1, 2, 3, 4, 5, 6}, big, flt, utf16, longAscii, date, neg}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->at(0)->asUnsigned(), 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(p->at(1)->asReal(), 1.5);
    EXPECT_EQ(p->at(2)->asString(), "A😀");
    EXPECT_EQ(p->at(3)->asString(), std::string(20, 'z'));
    EXPECT_EQ(p->at(4)->asDate().unixTime(), 0.0);
    EXPECT_EQ(p->at(5)->asInteger(), -3);
}

TEST(PropertyListBinary, RefusesMalformedFiles) {
    struct Case {
        const char* name;
        PlistData bytes;
        PlistLimits limits;
    };
    PlistLimits tight;
    tight.maxValues = 1000;
    // Each level holds the one below twice: 2^30 values when expanded.
    std::vector<std::vector<std::uint8_t>> laughs;
    // Object i refers twice to object i + 1, so 31 tiny objects double 30 times. A limit on file
    // size or object count would not stop this; the values have to be counted as they expand.
    for (std::uint8_t i = 0; i < 30; ++i) laughs.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    laughs.push_back({0x10, 0});
    PlistData deep;
    {
        std::vector<std::vector<std::uint8_t>> chain;
        // 250 arrays, each holding the next, with the boolean true at the bottom. The numbers stay
        // within one byte, as the one-byte references require.
        for (std::uint8_t i = 0; i < 250; ++i) chain.push_back({0xA1, static_cast<std::uint8_t>(i + 1)});
        chain.push_back({0x09});
        PlistLimits shallow;
        deep = binaryFile(chain);
    }
    PlistLimits shallow;
    // 100 is less than the 250 levels of the chain, so only the depth limit can refuse that file.
    shallow.maxDepth = 100;
    PlistData badTrailer = binaryFile({{0x09}});
    // The trailer starts 32 bytes before the end, so 26 before the end is its byte 6, the offset
    // width.
    badTrailer[badTrailer.size() - 26] = 0;  // offset size 0
    // Except for the limit cases, each file breaks one rule. The indirect cycle runs from array 0
    // to dictionary 1 and back through its value reference 0; the count case claims 255 elements
    // but carries a single reference.
    const Case cases[] = {
        {"self-containing array", binaryFile({{0xA1, 0}}), {}},
        {"indirect cycle", binaryFile({{0xA1, 1}, {0xD1, 2, 0}, {0x51, 'k'}}), {}},
        {"reference out of range", binaryFile({{0xA1, 5}}), {}},
        {"count beyond the object area", binaryFile({{0xAF, 0x10, 0xFF, 0}}), {}},
        {"non-string key", binaryFile({{0xD1, 1, 1}, {0x10, 1}}), {}},
        {"top object out of range", binaryFile({{0x09}}, 3), {}},
        {"null object", binaryFile({{0x00}}), {}},
        {"UID object", binaryFile({{0x80, 1}}), {}},
        {"set object", binaryFile({{0xC0}}), {}},
        {"integer of 32 bytes", binaryFile({{0x15, 0}}), {}},
        {"real of 2 bytes", binaryFile({{0x21, 0, 0}}), {}},
        {"integer beyond 64 bits", binaryFile({{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}}), {}},
        {"zero offset size", badTrailer, {}},
        {"expansion beyond the value limit", binaryFile(laughs), tight},
        {"nesting beyond the depth limit", deep, shallow},
        {"header only", PlistData{'b', 'p', 'l', 'i', 's', 't', '0', '0'}, {}},
    };
    // The error string is new for each case, so a message left by an earlier refusal cannot
    // satisfy the check.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.bytes, &error, c.limits)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The deep chain itself is fine under the default limits.
    std::string deepError;
    // Together with the refusal at 100 levels, this shows that the limit was the reason and the
    // bytes themselves are well formed.
    EXPECT_TRUE(PropertyList::parse(deep, &deepError)) << deepError;
}

TEST(PropertyListXml, RefusesMalformedText) {
    // The out-of-range integer is one below INT64_MIN, and the bad date has month 13. The last
    // case closes its 600 arrays properly, so only its depth can be refused.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"unknown element", "<plist><thing/></plist>"},
        {"two roots in plist", "<plist><true/><false/></plist>"},
        {"empty plist", "<plist version=\"1.0\"></plist>"},
        {"bad integer", "<plist><integer>12x</integer></plist>"},
        {"integer out of range", "<plist><integer>-9223372036854775809</integer></plist>"},
        {"empty integer", "<plist><integer/></plist>"},
        {"bad real", "<plist><real>one</real></plist>"},
        {"bad date", "<plist><date>2001-13-01T00:00:00Z</date></plist>"},
        {"bad base64", "<plist><data>AA*A</data></plist>"},
        {"element in string", "<plist><string>a<b/></string></plist>"},
        {"unclosed element", "<plist><array><string>a</string></plist>"},
        {"not a plist", "hello"},
        {"empty", ""},
        {"too deep", [] {
             std::string s = "<plist>";
             for (int i = 0; i < 600; ++i) s += "<array>";
             for (int i = 0; i < 600; ++i) s += "</array>";
             return s + "</plist>";
         }()},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.xml, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(PropertyListXml, ReadsTheTextForms) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Name</key>
	<string>A &amp; B &#x263A; <![CDATA[<raw>]]></string>
	<key>Blank</key>
	<string> </string>
	<key>Hex</key>
	<integer> 0x1F </integer>
	<key>Big</key>
	<integer>18446744073709551615</integer>
	<key>Inf</key>
	<real>-infinity</real>
	<key>Blob</key>
	<data>
	AAEC
	/w==
	</data>
	<key>Old</key>
	<date>1900-01-01T00:00:00Z</date>
	<key>Far</key>
	<date>9999-12-31T23:59:59Z</date>
	<key>Empty</key>
	<array></array>
</dict>
</plist>)";
    std::string error;
    auto p = PropertyList::parse(std::string_view(xml), &error);
    ASSERT_TRUE(p) << error;
    // Entities, a numeric character reference and a CDATA section join into one string, and the
    // tags inside CDATA stay plain text.
    EXPECT_EQ(p->getString("Name"), "A & B ☺ <raw>");
    // Blanks are content in a string, while the same blanks around the Hex integer are skipped.
    EXPECT_EQ(p->getString("Blank"), " ");
    EXPECT_EQ(p->getInteger("Hex"), 31);
    EXPECT_EQ(p->get("Big")->asUnsigned(), UINT64_MAX);
    EXPECT_EQ(p->getReal("Inf"), -std::numeric_limits<double>::infinity());
    // Line breaks and tabs inside the data are ignored: AAEC decodes to 0, 1, 2 and /w== to the
    // single byte 255.
    EXPECT_EQ(p->getData("Blob"), (PlistData{0, 1, 2, 255}));
    // From 1900 to 2001 there are 36890 days, and 36890 times 86400 is 3187296000 seconds,
    // negative because the date lies before 2001.
    EXPECT_EQ(p->getDate("Old")->seconds, -3187296000.0);
    EXPECT_EQ(p->getDate("Far")->seconds, 252423993599.0);
    EXPECT_EQ(p->get("Empty")->size(), 0u);
    EXPECT_TRUE(p->get("Empty")->isArray());
}

TEST(PropertyList, WhatIsWrittenCanBeReadAtTheNestingBound) {
    PropertyList deep = true;
    // The boolean ends up inside exactly maxDepth arrays, the deepest tree allowed. A writer or
    // reader that counted one level differently from the other would fail here.
    for (std::size_t i = 0; i < PlistLimits{}.maxDepth; ++i) deep = PropertyList::makeArray({deep});
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        std::string error;
        auto bytes = deep.serialize(format, &error);
        ASSERT_TRUE(bytes) << error;
        auto back = PropertyList::parse(*bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, deep);
    }
}

TEST(PropertyList, WritersRefuseEmptyValuesAndRunawayNesting) {
    // An empty value has no counterpart in either file form, so it must be refused even deep
    // inside an otherwise good tree.
    PropertyList withNone = PropertyList::makeArray({1, PropertyList()});
    PropertyList deep = true;
    for (int i = 0; i < 2000; ++i) deep = PropertyList::makeArray({deep});
    for (const PropertyList* p : {&withNone, &deep}) {
        std::string error;
        EXPECT_FALSE(p->toBinary(&error));
        EXPECT_FALSE(error.empty());
        // Without this, the message from toBinary would satisfy the check made after toXml.
        error.clear();
        EXPECT_FALSE(p->toXml(&error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PropertyList, BinaryWriterStoresEqualValuesOnce) {
    PropertyList doc;
    PlistArray objects;
    for (int i = 0; i < 500; ++i)
        objects.push_back(PropertyList::makeDictionary({{"Class", "ColorRect"}, {"Bounds", "{{1, 2}, {3, 4}}"}, {"Tag", 3}}));
    doc.set("ObjectsList", PropertyList(std::move(objects)));
    auto bytes = doc.toBinary();
    ASSERT_TRUE(bytes);
    // 500 dictionaries of 6 two-byte references each and their offsets, plus one
    // copy of each key and value (about 36 kB if each were written every time).
    EXPECT_LT(bytes->size(), 10000u);
    EXPECT_EQ(*PropertyList::parse(*bytes), doc);
}

TEST(PropertyList, EachReadAndWriteDependsOnlyOnItsOwnTree) {
    // The binary reader and writer keep their working tables from one call to
    // the next on a thread: nothing of an earlier tree, large, refused or of
    // other kinds of values, may show in a later one.
    const PropertyList small = PropertyList::makeDictionary(
        {{"$type", "Color"}, {"components", PropertyList::makeArray({0.5, -0.0, 1})}, {"model", "rgb"}});
    // The baseline that later writes of the same tree must match byte for byte, not merely in
    // value.
    const std::optional<PlistData> alone = small.toBinary();
    ASSERT_TRUE(alone);
    PropertyList large = everyType();
    for (int i = 0; i < 5000; ++i) large.append(PropertyList::makeArray({i, std::to_string(i), i + 0.5}));
    // The repeated 1 makes the writer look up an equal value in a tree with no strings or reals,
    // so entries left from those kinds would show.
    const PropertyList integersOnly = PropertyList::makeArray({1, 2, 3, 1});
    const PropertyList* const between[] = {&large, &integersOnly};
    for (const PropertyList* other : between) {
        const std::optional<PlistData> before = other->toBinary();
        ASSERT_TRUE(before);
        // Each tree is written again right after the other, so leftovers are looked for in both
        // directions, from large to small and back.
        EXPECT_EQ(small.toBinary(), alone);
        EXPECT_EQ(other->toBinary(), before);
        EXPECT_EQ(PropertyList::parse(*before), *other);
    }

    // A tree of 31 objects read in full, then one of 31 objects that expands
    // past the limit, then a cycle, then the first again.
    std::vector<std::vector<std::uint8_t>> flat = {{0xAE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
    // The array plus 30 integers make 31 objects, as many as the expanding file below, so working
    // tables would have the same size for both. The array refers to only 14 of them.
    for (std::uint8_t i = 1; i < 31; ++i) flat.push_back({0x10, i});
    std::vector<std::vector<std::uint8_t>> laughs;
    for (std::uint8_t i = 0; i < 30; ++i) laughs.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    laughs.push_back({0x10, 0});
    PlistLimits tight;
    tight.maxValues = 1000;
    std::string error;
    ASSERT_TRUE(PropertyList::parse(binaryFile(flat), &error, tight)) << error;
    // A null error pointer is accepted when the caller does not want the message.
    EXPECT_FALSE(PropertyList::parse(binaryFile(laughs), nullptr, tight));
    // The reader gives up here while objects 0 and 1 are still being read, so marks left on them
    // would make the next good file look cyclic.
    EXPECT_FALSE(PropertyList::parse(binaryFile({{0xA1, 1}, {0xD1, 2, 0}, {0x51, 'k'}})));
    std::optional<PropertyList> again = PropertyList::parse(binaryFile(flat), &error, tight);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->size(), 14u);
}

TEST(PropertyList, FilesAreReplacedAtomically) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("plist-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "doc.plist";
    std::string error;
    ASSERT_TRUE(PropertyList::makeDictionary({{"v", 1}}).writeFile(file, PlistFormat::Binary, &error)) << error;
    // The second write changes value and format together, so the read below shows that nothing of
    // the first file remains.
    ASSERT_TRUE(PropertyList::makeDictionary({{"v", 2}}).writeFile(file, PlistFormat::Xml, &error)) << error;
    PlistFormat format{};
    auto back = PropertyList::readFile(file, &error, {}, &format);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->getInteger("v"), 2);
    EXPECT_EQ(format, PlistFormat::Xml);

    // A target that cannot be replaced (a folder) fails, leaves it alone and no
    // temporary file behind.
    const fs::path blocked = dir / "blocked";
    // The folder is not empty, so a rename over it cannot succeed, and its content shows
    // afterwards whether it was touched.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(PropertyList(1).writeFile(blocked, PlistFormat::Binary, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(PropertyList(1).writeFile(dir / "missing" / "x.plist", PlistFormat::Binary, &error));
    int entries = 0;
    // A name starting with a dot adds 100, so one hidden leftover gives 102 and cannot pass for a
    // normal entry. Other leftovers still raise the count above 2.
    for (auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string().starts_with(".") ? 100 : 1;
    EXPECT_EQ(entries, 2);  // doc.plist and blocked, no leftovers

    EXPECT_FALSE(PropertyList::readFile(dir / "nothing.plist", &error));
    // The message has to name the file, since a caller may show it without further context.
    EXPECT_NE(error.find("nothing.plist"), std::string::npos);
    fs::remove_all(dir);
}

// ---- interoperability with libplist

struct PlistFree {
    // plist_free releases a node with all its children, so LibPlist may only hold the root of a
    // tree.
    void operator()(plist_t p) const { plist_free(p); }
};
using LibPlist = std::unique_ptr<void, PlistFree>;

// Builds the libplist tree from the bottom up. Each child belongs to its parent once appended, and
// the caller owns the returned root, which the tests hand to LibPlist.
plist_t toLib(const PropertyList& v) {
    switch (v.type()) {
    case PropertyList::Type::Boolean: return plist_new_bool(v.asBool());
    // A negative integer goes in as its 64-bit pattern, -1 as 18446744073709551615, and fromLib
    // casts it back. Values above INT64_MAX could not be told apart from negatives on this path,
    // so the sample has none.
    case PropertyList::Type::Integer: return plist_new_uint(static_cast<std::uint64_t>(v.asInteger()));
    case PropertyList::Type::Real: return plist_new_real(v.asReal());
    case PropertyList::Type::String: return plist_new_string(v.asString().c_str());
    case PropertyList::Type::Data:
        return plist_new_data(reinterpret_cast<const char*>(v.asData().data()), v.asData().size());
    case PropertyList::Type::Date: {
        double s = v.asDate().seconds;
        // Rounding down, not toward zero, keeps the microseconds from going negative: -1.25
        // becomes -2 seconds and 750000 microseconds.
        double whole = std::floor(s);
        return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>((s - whole) * 1e6));
    }
    case PropertyList::Type::Array: {
        plist_t a = plist_new_array();
        for (const PropertyList& item : v.asArray()) plist_array_append_item(a, toLib(item));
        return a;
    }
    case PropertyList::Type::Dictionary: {
        plist_t d = plist_new_dict();
        for (const auto& [key, item] : v.asDictionary()) plist_dict_set_item(d, key.c_str(), toLib(item));
        return d;
    }
    case PropertyList::Type::None: break;
    }
    return nullptr;
}

// The reverse of toLib. It copies everything into the new tree and leaves the node with its owner,
// so the result stays valid after the libplist tree is freed.
PropertyList fromLib(plist_t n) {
    switch (plist_get_node_type(n)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(n, &b);
        return PropertyList(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(n, &u);
        return PropertyList(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(n, &d);
        return PropertyList(d);
    }
    case PLIST_STRING: {
        char* s = nullptr;
        // The library hands back an allocated copy, which must be freed here once its text is in
        // the result; the data case works the same way.
        plist_get_string_val(n, &s);
        PropertyList r(std::string(s ? s : ""));
        free(s);
        return r;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        std::uint64_t len = 0;
        plist_get_data_val(n, &d, &len);
        PropertyList r(PlistData(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<std::uint8_t*>(d) + len));
        free(d);
        return r;
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(n, &sec, &usec);
        // Undoes the split made in toLib: -2 seconds and 750000 microseconds give -1.25 again.
        return PropertyList(PlistDate{sec + usec / 1e6});
    }
    case PLIST_ARRAY: {
        PropertyList a = PropertyList::makeArray();
        for (std::uint32_t i = 0; i < plist_array_get_size(n); ++i) a.append(fromLib(plist_array_get_item(n, i)));
        return a;
    }
    case PLIST_DICT: {
        PropertyList d = PropertyList::makeDictionary();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(n, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(n, it, &key, &item);
            // The iterator signals its end by leaving the item null, so this test has to come
            // before key and item are used.
            if (!item) break;
            d.set(key, fromLib(item));
            // The key is a copy made for this round, while the item still belongs to the
            // dictionary and must not be freed.
            free(key);
        }
        free(it);
        return d;
    }
    default: return PropertyList();
    }
}

// What both libraries can hold: 32-bit dates with whole microseconds, no
// integers above INT64_MAX.
PropertyList interopSample() {
    PropertyList root = PropertyList::makeDictionary();
    root.set("ObjectsList", PropertyList::makeArray());
    for (int i = 0; i < 40; ++i) {
        PropertyList o = PropertyList::makeDictionary({{"Class", i % 2 ? "ColorRect" : "ColorBarcode"},
                                                       {"Bounds", "{{10.00, 20.00}, {30.00, 40.00}}"},
                                                       {"Tag", i},
                                                       {"Scale", i * 0.25},
                                                       {"Text", "Ärger 条形码 😀"},
                                                       {"Flag", i % 3 == 0}});
        // The length grows with i from 0 to 273 bytes, which covers empty data, lengths held in
        // the marker and lengths with a separate count.
        o.set("Blob", PlistData(static_cast<std::size_t>(i * 7), static_cast<std::uint8_t>(i)));
        // get returns a pointer into root, so the object is added to the stored array in place and
        // not to a copy.
        root.get("ObjectsList")->append(std::move(o));
    }
    root.set("Numbers", PropertyList::makeArray({0, -1, INT64_MIN, INT64_MAX, 65536, 1e100, -0.5}));
    // The dates are whole seconds within 32 bits, because toLib narrows the seconds to that width.
    root.set("Dates", PropertyList::makeArray({PlistDate{0}, PlistDate{-86400}, PlistDate{600000000}}));
    root.set("Empty", PropertyList::makeDictionary());
    root.set("StripwiseDocumentVersion", 3);
    return root;
}

TEST(PropertyListInterop, LibplistReadsWhatWeWrite) {
    const PropertyList sample = interopSample();
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        SCOPED_TRACE(format == PlistFormat::Binary ? "binary" : "xml");
        auto bytes = sample.serialize(format);
        ASSERT_TRUE(bytes);
        plist_t raw = nullptr;
        if (format == PlistFormat::Binary)
            plist_from_bin(reinterpret_cast<const char*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()), &raw);
        else
            plist_from_xml(reinterpret_cast<const char*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()), &raw);
        // Ownership is taken before the assertion, so the tree is freed however the test leaves
        // this round. A failed read leaves raw null, and the next line catches it.
        LibPlist lib(raw);
        ASSERT_TRUE(lib);
        PropertyList back = fromLib(lib.get());
        EXPECT_EQ(back, sample);
        // The reader's key order is compared by itself, so a reordered dictionary is reported even
        // if its pairs all match.
        EXPECT_EQ(back.asDictionary().keys(), sample.asDictionary().keys());
    }
}

TEST(PropertyListInterop, WeReadWhatLibplistWrites) {
    const PropertyList sample = interopSample();
    LibPlist lib(toLib(sample));
    {
        char* bin = nullptr;
        std::uint32_t len = 0;
        plist_to_bin(lib.get(), &bin, &len);
        ASSERT_TRUE(bin);
        auto back = PropertyList::parse(std::string_view(bin, len));
        // The buffer goes back before the result is examined, so the parsed tree must hold its own
        // copies. Freeing ahead of the assertion also avoids a leak when parsing fails.
        free(bin);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, sample);
        EXPECT_EQ(back->asDictionary().keys(), sample.asDictionary().keys());
    }
    {
        char* xml = nullptr;
        std::uint32_t len = 0;
        plist_to_xml(lib.get(), &xml, &len);
        ASSERT_TRUE(xml);
        std::string error;
        // The view carries the length given by libplist, so the parser does not depend on a
        // terminating zero.
        auto back = PropertyList::parse(std::string_view(xml, len), &error);
        free(xml);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, sample);
    }
}

}  // namespace
