/*
 * Checks the archive functions by round trips through bytes and by refusal of damaged or
 * unexpected input. Four small value types each get an ArchiveCodec specialisation: encode fills
 * an ArchiveWriter, decode pulls the fields back from an ArchiveReader and returns nullopt on
 * failure. The refusal tests instead edit a property list by hand and turn it into bytes, so one
 * detail at a time can be made wrong. A specialisation has to come before the first use of its
 * type in archivedData or unarchive, hence the codecs stand above the tests.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cmath>

// A value type registered the way the graphics and text types register theirs:
// a nested archived value and a list of nested values.
struct Swatch {
    std::string name;
    // The same default that decode uses, so an archive without "alpha" yields an opaque 1.
    double alpha = 1;
    std::vector<std::string> tags;
    friend bool operator==(const Swatch&, const Swatch&) = default;
};

struct Palette {
    Swatch main;
    std::vector<Swatch> others;
    friend bool operator==(const Palette&, const Palette&) = default;
};

// Nests itself to any depth, to try the nesting bound.
struct Chain {
    // Number of values nested below this one: Chain{0} stands alone, Chain{2} holds two more
    // inside it.
    int links = 0;
};

template <>
struct ArchiveCodec<Swatch> {
    static constexpr std::string_view typeName = "Swatch";
    static void encode(const Swatch& s, ArchiveWriter& w) {
        w.set("name", s.name);
        w.set("alpha", s.alpha);
        w.set("tags", PropertyList::makeStringArray(s.tags));
    }
    static std::optional<Swatch> decode(ArchiveReader& r) {
        Swatch s;
        s.name = r.string("name");
        s.alpha = r.real("alpha", 1.0);
        s.tags = r.stringArray("tags");
        // The reads above do not stop at a bad field, so this one check covers all three and must
        // come before the values are used.
        if (!r.ok()) return std::nullopt;
        // Written as a negation so that NaN, for which both comparisons are false, is refused too.
        if (!(s.alpha >= 0 && s.alpha <= 1)) return r.fail("alpha out of range");
        return s;
    }
};

template <>
struct ArchiveCodec<Palette> {
    static constexpr std::string_view typeName = "Palette";
    static void encode(const Palette& p, ArchiveWriter& w) {
        w.setObject("main", p.main);
        PropertyList others = PropertyList::makeArray();
        // Each element is archived as a complete value with its own type name, which is what
        // r.decode<Swatch> expects when reading the list.
        for (const Swatch& s : p.others) others.append(ArchiveWriter::encode(s));
        w.set("others", others);
    }
    static std::optional<Palette> decode(ArchiveReader& r) {
        Palette p;
        auto main = r.object<Swatch>("main");
        for (const PropertyList& item : r.array("others")) {
            auto s = r.decode<Swatch>(item);
            // Leaves only the loop; the palette is refused by the r.ok() test below, so a failed
            // element must leave the reader in its failed state.
            if (!s) break;
            p.others.push_back(*s);
        }
        if (!r.ok() || !main) return std::nullopt;
        p.main = *main;
        return p;
    }
};

template <>
struct ArchiveCodec<Chain> {
    static constexpr std::string_view typeName = "Chain";
    static void encode(const Chain& c, ArchiveWriter& w) {
        // The innermost value writes no "next" field, and that absence is what ends the recursion
        // in decode.
        if (c.links > 0) w.setObject("next", Chain{c.links - 1});
    }
    static std::optional<Chain> decode(ArchiveReader& r) {
        if (!r.has("next")) return Chain{0};
        auto next = r.object<Chain>("next");
        if (!next) return std::nullopt;
        // The count is rebuilt on the way out: for Chain{2} the innermost decode returns 0, the
        // middle one 1 and the outer one 2.
        return Chain{next->links + 1};
    }
};

// Reads its one field twice, as a codec may when it looks before it reads.
struct Label {
    std::string text;
};

template <>
struct ArchiveCodec<Label> {
    static constexpr std::string_view typeName = "Label";
    static void encode(const Label& l, ArchiveWriter& w) { w.set("text", l.text); }
    static std::optional<Label> decode(ArchiveReader& r) {
        if (r.string("text").empty()) return r.fail("empty label");
        std::string text = r.string("text");
        if (!r.ok()) return std::nullopt;
        return Label{text};
    }
};

namespace {

// On failure this records the reader's message and returns T{}, so the caller's comparison still
// runs. For a value equal to T{}, such as an empty string, only the EXPECT_TRUE here notices the
// failure.
template <class T>
T roundTrip(const T& value) {
    std::string error;
    auto back = unarchive<T>(archivedData(value), &error);
    EXPECT_TRUE(back) << error;
    return back ? *back : T{};
}

TEST(Archive, BuiltInValuesRoundTrip) {
    for (double s : {0.0, -1e9, 4.5e10, 123.456}) EXPECT_EQ(roundTrip(PlistDate{s}), PlistDate{s});
    EXPECT_EQ(roundTrip(std::string("Grüße 条形码")), "Grüße 条形码");
    EXPECT_EQ(roundTrip(std::string()), "");
    EXPECT_EQ(roundTrip(2.75), 2.75);
    EXPECT_TRUE(std::isinf(roundTrip(-HUGE_VAL)));
    EXPECT_EQ(roundTrip(std::int64_t{INT64_MIN}), INT64_MIN);
    EXPECT_EQ(roundTrip(true), true);
    const std::vector<std::string> lines{"first line", "", "третья"};
    EXPECT_EQ(roundTrip(lines), lines);
    EXPECT_EQ(roundTrip(std::vector<std::string>{}), std::vector<std::string>{});
    EXPECT_EQ(archivedTypeName(archivedData(lines)), "StringList");
}

TEST(Archive, RegisteredTypesNest) {
    Palette p{{"red", 0.5, {"warm"}}, {{"blue", 1, {}}, {"green", 0.25, {"a", "b"}}}};
    EXPECT_EQ(roundTrip(p), p);
    EXPECT_EQ(roundTrip(Chain{10}).links, 10);
}

// Builds archived bytes from a hand-made tree.
PlistData bytesOf(PropertyList root) { return *root.toBinary(); }

TEST(Archive, RefusesWhatItDoesNotKnow) {
    // A valid swatch without the optional "alpha"; the entries of extra replace fields of the same
    // name or add new ones.
    auto swatch = [](PropertyList extra) {
        PropertyList d = PropertyList::makeDictionary(
            {{"$type", "Swatch"}, {"$version", 1}, {"name", "x"}, {"tags", PropertyList::makeArray()}});
        for (const auto& [k, v] : extra.asDictionary()) d.set(k, v);
        return d;
    };
    // The unedited base must be accepted, otherwise the refusals below would prove nothing about
    // the edits.
    EXPECT_TRUE(unarchive<Swatch>(bytesOf(swatch(PropertyList::makeDictionary()))));

    const struct {
        const char* name;
        PlistData bytes;
    } cases[] = {
        {"unknown type", bytesOf(swatch(PropertyList::makeDictionary({{"$type", "Gradient"}})))},
        {"another known type", archivedData(std::string("x"))},
        {"missing type", bytesOf(PropertyList::makeDictionary({{"$version", 1}, {"name", "x"}}))},
        {"missing version", bytesOf(PropertyList::makeDictionary({{"$type", "Swatch"}, {"name", "x"}, {"tags", PropertyList::makeArray()}}))},
        {"newer version", bytesOf(swatch(PropertyList::makeDictionary({{"$version", 2}})))},
        {"wrong field type", bytesOf(swatch(PropertyList::makeDictionary({{"name", 5}})))},
        {"wrong optional field type", bytesOf(swatch(PropertyList::makeDictionary({{"alpha", "half"}})))},
        {"non-text in text list", bytesOf(swatch(PropertyList::makeDictionary({{"tags", PropertyList::makeArray({"a", 1})}})))},
        {"missing required field", bytesOf(PropertyList::makeDictionary({{"$type", "Swatch"}, {"$version", 1}, {"tags", PropertyList::makeArray()}}))},
        {"unknown field", bytesOf(swatch(PropertyList::makeDictionary({{"script", "rm -rf"}})))},
        {"codec's own check", bytesOf(swatch(PropertyList::makeDictionary({{"alpha", 7.0}})))},
        {"root not a dictionary", bytesOf(PropertyList::makeArray({"Swatch"}))},
        {"text form", [] {
             auto xml = PropertyList::makeDictionary({{"$type", "Swatch"}, {"$version", 1}, {"name", "x"}}).toXml();
             return PlistData(xml->begin(), xml->end());
         }()},
        {"garbage", PlistData{1, 2, 3}},
        {"truncated", [] {
             PlistData d = archivedData(Swatch{"x", 1, {}});
             d.resize(d.size() - 5);
             return d;
         }()},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot pass for this one.
        std::string error;
        EXPECT_FALSE(unarchive<Swatch>(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }

    // A nested value of the wrong type fails the whole palette.
    PropertyList palette = PropertyList::makeDictionary(
        {{"$type", "Palette"}, {"$version", 1}, {"main", ArchiveWriter::encode(std::string("red"))}, {"others", PropertyList::makeArray()}});
    std::string error;
    EXPECT_FALSE(unarchive<Palette>(bytesOf(palette), &error));
    // The message has to quote the type actually found in "main", not just report that the palette
    // failed.
    EXPECT_NE(error.find("'String'"), std::string::npos) << error;
}

// A field read twice counts once: a value with a field beside it that no
// codec reads is still refused, and the refusal names that field.
TEST(Archive, AFieldReadTwiceLeavesNoOtherUnread) {
    std::string error;
    EXPECT_TRUE(unarchive<Label>(archivedData(Label{"x"}), &error)) << error;
    // A plain tally of reads would miss these: "text" read twice makes two, equal to the two
    // fields "text" and the extra one. "$unknown" shows that a leading $ does not exempt a name.
    for (const char* extra : {"alpha", "text2", "$unknown"}) {
        PropertyList dict = ArchiveWriter::encode(Label{"x"});
        dict.set(extra, 1);
        dict.set("$version", 1);
        error.clear();
        EXPECT_FALSE(unarchive<Label>(bytesOf(dict), &error)) << extra;
        EXPECT_NE(error.find(std::string("unknown field '") + extra + "'"), std::string::npos) << error;
    }
}

TEST(Archive, HonoursItsBounds) {
    ArchiveLimits limits;
    limits.maxNesting = 5;
    std::string error;
    // The outermost value does not count towards the bound: Chain{5} has five values below it and
    // just fits, Chain{6} is one too deep.
    EXPECT_TRUE(unarchive<Chain>(archivedData(Chain{5}), &error, limits)) << error;
    EXPECT_FALSE(unarchive<Chain>(archivedData(Chain{6}), &error, limits));
    EXPECT_FALSE(unarchive<Chain>(archivedData(Chain{200}), &error));  // default bound

    // Restores the default nesting, leaving the byte count as the only changed bound.
    limits = {};
    limits.maxBytes = 1000;
    EXPECT_TRUE(unarchive<std::string>(archivedData(std::string(500, 'a')), &error, limits)) << error;
    EXPECT_FALSE(unarchive<std::string>(archivedData(std::string(5000, 'a')), &error, limits));
    EXPECT_FALSE(error.empty());
}

}  // namespace
