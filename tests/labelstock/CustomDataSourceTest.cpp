/*
 * These tests follow custom label formats from a property-list file into a CustomDataSource and
 * back. The constructor reads the file at its path, addNewFormat and the row operations change the
 * table in memory, and save_data writes it; a second source on the same path then shows what
 * really reached the disk. Each test has its own StockFolder, so files set aside by one cannot
 * take names in another. The last test skips the file and gives damaged bytes straight to
 * formatsFromBytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FormatListsFakes.h"
#include "labelstock/CustomDataSource.h"

namespace {

namespace fs = std::filesystem;

// Sets just the name and the width; the other fields keep the values a new TLabel has.
TLabel named(const std::string& name, float width = 4.0f) {
    TLabel label;
    label.setname(name);
    label.setwidth(width);
    return label;
}

// Goes through formats(), which ignores the search text, so it shows the table order even while
// rows are hidden.
std::vector<std::string> names(const CustomDataSource& source) {
    std::vector<std::string> result;
    for (const TLabel& label : source.formats()) result.push_back(label.getName());
    return result;
}

// Values may be texts, numbers or nested lists, so a case can mix the types that the reader has to
// narrow.
PropertyList entry(std::initializer_list<PlistDictionary::Entry> values) { return PropertyList::makeDictionary(values); }

}  // namespace

// Entries are ordered by the number after "Custom", not by the key's text, which would put
// Custom10 before Custom2. Keys without such a number come last.
TEST(CustomDataSource, ReadsEntriesByTheirNumberAndNarrowsEachLikeADocument) {
    StockFolder folder;
    PropertyList root = PropertyList::makeDictionary();
    // Twelve numbered entries in scrambled order, then keys of other forms.
    for (int n : {10, 2, 11, 0, 1, 9, 3, 8, 4, 7, 5, 6}) {
        // The name repeats the key's number, so the list of names shows the order in which the
        // entries were read.
        root.set("Custom" + std::to_string(n), entry({{"name", "F" + std::to_string(n)}}));
    }
    root.set("Other", entry({{"name", "other"}}));
    root.set("Custom12", "not a format");  // skipped
    // The leading zero does not matter: 013 counts as 13 and lands after Custom11.
    root.set("Custom013", entry({{"name", "F13"}}));
    // This number is too large for a signed 64-bit integer, yet the entry must still sort after 13
    // and before the keys without a number.
    root.set("Custom99999999999999999999", entry({{"name", "huge"}}));
    ASSERT_TRUE(root.writeFile(folder.path / "custom.plist", PlistFormat::Binary));

    CustomDataSource source(folder.path / "custom.plist");
    // The bad Custom12 entry costs only itself; the file as a whole still counts as read.
    EXPECT_FALSE(source.hasUnreadableFile());
    EXPECT_EQ(names(source), (std::vector<std::string>{"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                                        "F11", "F13", "huge", "other"}));

    // One entry per case, read over the defaults (4 x 2 in, 2 x 5, shape 1).
    struct Case {
        PropertyList entry;
        float width, height;
        int across, down, shape;
    };
    // A refused value falls back alone: in the first case the width of 3.5 is kept beside the
    // default height. Text that is no finite number, or that overflows a float as "1e40" does,
    // counts as refused. The two counts are also judged together: 800 x 3 makes 2,400 cells and is
    // kept, with "3.5" cut to 3.
    const Case cases[] = {
        {entry({{"name", "a"}, {"width", "3.5"}}), 3.5f, 2.0f, 2, 5, 1},  // no "shape": a rectangle
        {entry({{"width", "0"}, {"height", "-1"}}), 4.0f, 2.0f, 2, 5, 1},  // no size: the defaults
        {entry({{"width", "nan"}, {"height", "1e40"}}), 4.0f, 2.0f, 2, 5, 1},
        {entry({{"width", 1e-300}, {"height", "1e-50"}}), 4.0f, 2.0f, 2, 5, 1},  // 0 in single precision
        {entry({{"num_label", "0"}, {"num_downlabel", "1001"}}), 4.0f, 2.0f, 2, 5, 1},
        {entry({{"num_label", "800"}, {"num_downlabel", "3.5"}, {"shape", "3"}}), 4.0f, 2.0f, 800, 3, 3},
        // 3,000 cells, past the limit of a sheet: neither count is used.
        {entry({{"num_label", "1000"}, {"num_downlabel", "3"}}), 4.0f, 2.0f, 2, 5, 1},
        {entry({{"width", 2.5}, {"num_label", 7}, {"name", 12}}), 2.5f, 2.0f, 7, 5, 1},  // numbers read too
        {entry({{"width", PropertyList::makeArray()}, {"num_label", "many"}}), 4.0f, 2.0f, 2, 5, 1},
    };
    for (const Case& c : cases) {
        PropertyList file = PropertyList::makeDictionary({{"Custom0", c.entry}});
        ASSERT_TRUE(file.writeFile(folder.path / "one.plist", PlistFormat::Binary));
        CustomDataSource one(folder.path / "one.plist");
        // Bad values never drop the entry itself. The assertion also guards the index on the next
        // line.
        ASSERT_EQ(one.count(), 1u);
        const TLabel& label = one.formats()[0];
        // Exact comparison works because 2.5, 3.5 and the defaults have exact float forms. The
        // entry's XML is printed on failure to tell which case it was.
        EXPECT_EQ(label.getwidth(), c.width) << c.entry.toXml().value_or("");
        EXPECT_EQ(label.getheight(), c.height);
        EXPECT_EQ(label.getnum_label(), c.across);
        EXPECT_EQ(label.getnum_downlabel(), c.down);
        EXPECT_EQ(label.getshape(), c.shape);
    }
}

TEST(CustomDataSource, SavesOneEntryPerFormatInTableOrderAndReadsThemBack) {
    StockFolder folder;
    const fs::path file = folder.path / "Morrowfields" / "Stripwise" / "custom.plist";  // folders made on save
    CustomDataSource source(file);
    // A file that does not exist yet gives an empty table.
    EXPECT_EQ(source.count(), 0u);
    source.addNewFormat(named("A", 3.5f));
    source.addNewFormat(named("B"));
    TLabel oval = named("C", 1.25f);
    oval.setround_param(0.5f);
    oval.setshape(kLabelShapeOval);
    source.addNewFormat(oval);
    std::string reason;
    ASSERT_TRUE(source.save_data(&reason)) << reason;

    // The first eight bytes mark the binary form of a property list.
    EXPECT_EQ(fileBytes(file).substr(0, 8), "bplist00");
    auto root = PropertyList::readFile(file);
    ASSERT_TRUE(root && root->isDictionary());
    // Keys are numbered from 0 by position in the table, which is what restores the order on
    // reading.
    EXPECT_EQ(root->asDictionary().keys(), (std::vector<std::string>{"Custom0", "Custom1", "Custom2"}));
    EXPECT_EQ(root->get("Custom0")->getString("name"), "A");
    // Lengths are stored as text with two decimals, so 3.5 becomes "3.50"; the reader above
    // accepts both such texts and plain numbers.
    EXPECT_EQ(root->get("Custom0")->getString("width"), "3.50");
    EXPECT_EQ(root->get("Custom2")->getString("round_param"), "0.50");
    EXPECT_EQ(root->get("Custom2")->getString("shape"), "3");
    // B was given only a name and a width, yet its entry has all 13 keys: fields left alone are
    // written too.
    EXPECT_EQ(root->get("Custom1")->asDictionary().size(), 13u);

    CustomDataSource back(file);
    // The lengths set above have at most two decimals, so the stored text loses nothing and the
    // formats compare equal.
    EXPECT_EQ(back.formats(), source.formats());
}

// Content that cannot be used must survive the save that replaces it, while an empty file holds
// nothing worth keeping and leaves no copy.
TEST(CustomDataSource, AnUnreadableFileIsKeptAsideBeforeTheFirstSave) {
    struct Case {
        const char* what;
        std::string bytes;
        bool unreadable;
    };
    // The second case parses as a property list; it is unreadable because its root is an array
    // where a dictionary is needed.
    const Case cases[] = {
        {"damaged", "bplist00\x01\x02 not really", true},
        {"no dictionary", "<plist><array><string>x</string></array></plist>", true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        StockFolder folder;
        const fs::path file = folder.path / "custom.plist";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the source opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        CustomDataSource source(file);
        EXPECT_EQ(source.count(), 0u) << c.what;
        EXPECT_EQ(source.hasUnreadableFile(), c.unreadable) << c.what;
        // An error text is present exactly when the file was unreadable.
        EXPECT_EQ(source.readError().empty(), !c.unreadable) << c.what;

        source.addNewFormat(named("new"));
        ASSERT_TRUE(source.save_data()) << c.what;
        // A fresh source reads the file again, so this checks the disk and not the table in
        // memory.
        EXPECT_EQ(names(CustomDataSource(file)), std::vector<std::string>{"new"}) << c.what;
        fs::path aside = folder.path / "custom.plist.unreadable";
        EXPECT_EQ(fs::exists(aside), c.unreadable) << c.what;
        if (c.unreadable) {
            EXPECT_EQ(fileBytes(aside), c.bytes) << c.what;
        }
    }
}

// The copy is made while the source is constructed, before any save, and never replaces a file
// that already has the name.
TEST(CustomDataSource, EachUnreadableFileIsSetAsideAtOnceUnderAFreeName) {
    StockFolder folder;
    const fs::path file = folder.path / "custom.plist";
    // An earlier copy, and a file in a later name's way that is no copy.
    std::ofstream(folder.path / "custom.plist.unreadable", std::ios::binary) << "earlier copy";
    std::ofstream(folder.path / "custom.plist.unreadable-3", std::ios::binary) << "someone's file";
    // The plain name is taken, so the first round gets -2. In the second round -2 holds the first
    // round's copy and -3 the other file, which leaves -4.
    const char* keptAs[] = {"custom.plist.unreadable-2", "custom.plist.unreadable-4"};
    for (const char* name : keptAs) {
        SCOPED_TRACE(name);
        const std::string damaged = std::string("bplist00 damaged for ") + name;
        // The text differs in each round, so a copy under the wrong name would be noticed.
        std::ofstream(file, std::ios::binary) << damaged;
        CustomDataSource source(file);
        EXPECT_TRUE(source.hasUnreadableFile());
        EXPECT_FALSE(source.readError().empty());
        EXPECT_EQ(source.setAsidePath(), folder.path / name);
        EXPECT_EQ(fileBytes(folder.path / name), damaged);
        // The damaged file is moved, not copied, which leaves its old path free for the save.
        EXPECT_FALSE(fs::exists(file));
        source.addNewFormat(named("new"));
        ASSERT_TRUE(source.save_data());
        // The file is readable again after the save; the next round damages it anew.
        EXPECT_FALSE(CustomDataSource(file).hasUnreadableFile());
    }
    EXPECT_EQ(fileBytes(folder.path / "custom.plist.unreadable"), "earlier copy");
    EXPECT_EQ(fileBytes(folder.path / "custom.plist.unreadable-3"), "someone's file");
}

// The number is added to the whole name and never replaces digits already there: a taken "Sheet1"
// becomes "Sheet11", not "Sheet2".
TEST(CustomDataSource, ValidateNameAppendsTheSmallestFreeNumber) {
    StockFolder folder;
    CustomDataSource source(folder.path / "custom.plist");
    // The order matters: the cases below name formats by position, with "Sheet" at 0 and "B" at 4.
    for (const char* name : {"Sheet", "Sheet1", "Sheet3", "5160_custom", "B"}) source.addNewFormat(named(name));
    struct Case {
        const char* name;
        // Position of the format being edited, whose own name does not count as taken.
        std::optional<std::size_t> except;
        const char* expected;
    };
    // For "Sheet", 1 is taken and 2 is free, so the result is "Sheet2" although "Sheet3" exists.
    const Case cases[] = {
        {"Other", std::nullopt, "Other"},
        {"Sheet", std::nullopt, "Sheet2"},
        {"Sheet1", std::nullopt, "Sheet11"},
        {"5160_custom", std::nullopt, "5160_custom1"},
        {"sheet", std::nullopt, "sheet"},  // names differ by case
        {"B", 4, "B"},                     // an edited format keeps its own name
        {"Sheet", 4, "Sheet2"},            // but takes no other's
        {"Sheet", 0, "Sheet"},
    };
    for (const Case& c : cases) EXPECT_EQ(source.validateName(c.name, c.except), c.expected) << c.name;
    EXPECT_TRUE(source.nameExists("Sheet3"));
    EXPECT_EQ(source.indexByName("Sheet3"), 2);
    EXPECT_EQ(source.indexByName("sheet3"), -1);
}

// Rows count only the formats that pass the search text, positions count the whole table. With
// "L71", rows 0 and 1 stand for positions 1 and 3.
TEST(CustomDataSource, RowsFollowTheSearchTextExactlyAsTyped) {
    StockFolder folder;
    CustomDataSource source(folder.path / "custom.plist");
    for (const char* name : {"l7160", "L7160 copy", "Sheet", "L71"}) source.addNewFormat(named(name));

    // This call also sets the search text that the row calls after it use, so it has to come
    // first.
    EXPECT_EQ(source.getFilteredCount("L71"), 2u);
    EXPECT_EQ(source.filteredNames(), (std::vector<std::string>{"L7160 copy", "L71"}));
    EXPECT_EQ(source.getFilteredName(1), "L71");
    // A row past the end gives an empty name and a null format.
    EXPECT_EQ(source.getFilteredName(2), "");
    EXPECT_EQ(source.getData(2), nullptr);
    EXPECT_EQ(source.positionOfRow(0), 1u);
    EXPECT_EQ(source.rowOfPosition(3), 1u);
    EXPECT_EQ(source.rowOfPosition(0), std::nullopt);  // l7160 is hidden
    EXPECT_EQ(source.getItemName(0), "l7160");         // positions ignore the text

    // Row operations act on the format the row shows, and the rows follow.
    source.changeFormat(named("L71 renamed"), 1);
    // Row 1 stood for position 3, so the change must show there.
    EXPECT_EQ(source.getItemName(3), "L71 renamed");
    // Row 0 is "L7160 copy" at position 1. Using the row as a position would delete "l7160"
    // instead.
    source.deleteFormat(0);
    EXPECT_EQ(names(source), (std::vector<std::string>{"l7160", "Sheet", "L71 renamed"}));
    EXPECT_EQ(source.filteredNames(), std::vector<std::string>{"L71 renamed"});
    EXPECT_EQ(source.getData(0)->getName(), "L71 renamed");

    // No format passes, so even row 0 has nothing to show until the text is cleared.
    EXPECT_EQ(source.getFilteredCount("zzz"), 0u);
    EXPECT_EQ(source.getData(0), nullptr);  // no row shows a format
    EXPECT_EQ(source.getFilteredCount(""), 3u);
    EXPECT_EQ(source.getData(0)->getName(), "l7160");
}

// Damaged and hostile files, made from one the program writes: every prefix and
// thousands of byte changes either fail with a reason or give formats a sheet
// can have.
TEST(CustomDataSource, DamagedFilesFailWithAReasonOrGiveSoundFormats) {
    StockFolder folder;
    CustomDataSource source(folder.path / "custom.plist");
    // The three formats differ in width, rounding and count, so damage can strike varied values.
    for (int i = 0; i < 3; ++i) {
        TLabel label = named("Format " + std::to_string(i), 1.5f + i);
        label.setround_param(0.25f * i);
        label.setnum_label(static_cast<int16_t>(1 + i));
        source.addNewFormat(label);
    }
    // Two outcomes are accepted: no formats together with an error text, or formats whose sizes
    // and counts all lie in range.
    auto expectSound = [](std::span<const std::uint8_t> bytes, const std::string& what) {
        std::string error;
        auto formats = CustomDataSource::formatsFromBytes(bytes, &error);
        if (!formats) {
            EXPECT_FALSE(error.empty()) << what;
            return;
        }
        for (const TLabel& label : *formats) {
            // A NaN fails these comparisons but infinity passes them, so the finite check below is
            // needed as well.
            EXPECT_TRUE(label.getwidth() > 0 && label.getheight() > 0) << what;
            for (float length : {label.getwidth(), label.getheight(), label.gettop_margin(), label.getleft_margin(),
                                 label.getvert_distance(), label.gethor_distance(), label.getround_param()}) {
                EXPECT_TRUE(std::isfinite(length)) << what;
            }
            EXPECT_TRUE(label.getnum_label() >= 1 && label.getnum_label() <= 1000) << what;
            EXPECT_TRUE(label.getnum_downlabel() >= 1 && label.getnum_downlabel() <= 1000) << what;
        }
    };
    // The fixed seed repeats the same changes in every run, so the round named in a failure can be
    // reproduced.
    std::mt19937 random(29);
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        const PlistData full = *source.propertyDictionary().serialize(format);
        // The undamaged bytes must give all three formats; otherwise the damage below would start
        // from bytes that already fail.
        ASSERT_EQ(CustomDataSource::formatsFromBytes(full)->size(), 3u);
        // Runs from the empty input up to one byte short of the full file.
        for (std::size_t n = 0; n < full.size(); ++n) expectSound({full.data(), n}, "prefix " + std::to_string(n));
        for (int round = 0; round < 3000; ++round) {
            PlistData bytes = full;
            // One to four changes a round, possibly to the same byte twice. Odd rounds make two or
            // four, even rounds one or three.
            for (int change = 0; change < 1 + round % 4; ++change) {
                std::size_t at = random() % bytes.size();
                // Digits, signs and letters of numbers reach the narrowing more often than any byte.
                static constexpr char kBytes[] = "0123456789-+.eEnNiIfF \x01\xff";
                // Odd rounds pick from the list, even rounds take any byte value. The subtraction
                // leaves out the literal's closing null.
                bytes[at] = round % 2 ? static_cast<std::uint8_t>(kBytes[random() % (sizeof kBytes - 1)])
                                      : static_cast<std::uint8_t>(random());
            }
            expectSound(bytes, "round " + std::to_string(round));
        }
    }
}
