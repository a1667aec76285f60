/*
 * Builds LabelTypes from folders of fixture files and checks the lists it offers to a caller. The
 * constructor loads the files in a fixed order and groups the entries into sorted categories. A
 * list is then read either by category or flat by product code, with getCount giving the number of
 * rows and objectAtIndex each row. For a filter text, recalc has to run first with the same mode
 * and text, since it works out the matching rows.
 */
#include <gtest/gtest.h>

#include "StockFixtures.h"
#include "labelstock/LabelTypes.h"
#include "labelstock/xmlFormatsReader.h"

#include <filesystem>

namespace {

// Builds one sound record in which only code and category vary. The closing CR is the separator of
// the Avery lists, so results can be joined with + to form a file; they do not suit a list cut at
// LF.
std::string record(const std::string& code, const std::string& category) {
    return code + "\t" + category + "\tDescription\tRect\t1\t2\t0\t1\t1\t0\t0\t2\t1\r";
}

// Rows are categories or single entries depending on byCategory, and both answer getName. The loop
// stays below getCount because objectAtIndex returns null past the end. Callers with a filter run
// recalc with the same arguments first.
std::vector<std::string> topLevelNames(const LabelTypes& types, bool byCategory, const std::string& filter) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < types.getCount(byCategory, filter); ++row) {
        names.push_back(types.objectAtIndex(row, byCategory, filter)->getName());
    }
    return names;
}

}  // namespace

TEST(LabelTypes, LoadsFilesInOrderAndSortsCategoriesByBytes) {
    StockFolder folder;
    folder.write("AveryA4.txt", record("A1", "address") + record("A2", "CD") + record("A3", "Badges") +
                                    record("A4", "address") + record("A5", "10 Labels") + record("A6", "9 Labels"));
    // Herma is the vendor word, so this entry is named "4010 Herma" and its category CD comes from
    // the description column. It joins A2 in that category.
    folder.write("Herma.txt", "4010\tHerma\tCD\tRect\t25.4\t50.8\t0\t1\t1\t0\t0\t50.8\t25.4\n");
    folder.write("lblformats.xml",
                 "<r><f><Title>X1/X2 Sheet</Title><Category>Badges</Category><Labels><g><Height>1</Height>"
                 "<Width>2</Width><Cols>1</Cols><Rows>1</Rows></g></Labels></f></r>");
    LabelTypes types(folder.path);

    std::vector<std::string> codes;
    for (const TLabelType& e : types.allLabelTypes()) codes.push_back(e.getName());
    EXPECT_EQ(codes, (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6", "4010 Herma", "X1", "X2"}));

    std::vector<std::string> names;
    for (const TCategory& c : types.getCategories()) names.push_back(c.getName());
    // Comparison is by byte, not by number or language: "10 Labels" precedes "9 Labels" because 1
    // sorts before 9, and "address" comes last because lower-case letters follow upper-case ones.
    EXPECT_EQ(names, (std::vector<std::string>{"10 Labels", "9 Labels", "Badges", "CD", "address"}));

    const TCategory& address = types.getCategories()[4];
    ASSERT_EQ(address.count(), 2u);
    EXPECT_EQ(address.objectAtIndex(1)->getName(), "A4");
    EXPECT_EQ(address.objectAtIndex(2), nullptr);
    // The result is the position inside this category, not in the whole list, where A4 is at 3. A2
    // exists but belongs to CD, so it gives -1 here.
    EXPECT_EQ(address.indexByName("A4"), 1);
    EXPECT_EQ(address.indexByName("A2"), -1);
    EXPECT_TRUE(address.isExpandable());

    // Entries keep load order inside their category, across files.
    const TCategory& cd = types.getCategories()[3];
    ASSERT_EQ(cd.count(), 2u);
    EXPECT_EQ(cd.objectAtIndex(0)->getName(), "A2");
    EXPECT_EQ(cd.objectAtIndex(1)->getName(), "4010 Herma");
    EXPECT_EQ(types.getCategories()[2].count(), 3u);  // A3, X1, X2

    EXPECT_EQ(types.categoryByProductName("4010 Herma"), "CD");
    EXPECT_EQ(types.categoryByProductName("X2"), "Badges");
    // The lookup needs the full name including the vendor word.
    EXPECT_FALSE(types.categoryByProductName("4010"));
}

TEST(LabelTypes, MissingFilesContributeNothing) {
    StockFolder folder;
    LabelTypes types(folder.path);
    // An empty folder is a valid state: construction succeeds, and the lists are empty rather than
    // an error.
    EXPECT_TRUE(types.allLabelTypes().empty());
    EXPECT_TRUE(types.getCategories().empty());
    EXPECT_EQ(types.getCount(true, ""), 0u);
    EXPECT_EQ(types.objectAtIndex(0, true, ""), nullptr);
}

TEST(LabelTypes, OversizedAndDeeplyNestedFilesAreReadSafely) {
    StockFolder folder;
    // Lists larger than any label-stock list are not read (sparse files: the
    // size is all that is looked at).
    folder.write("AveryA4.txt", record("A1", "address"));
    // The file begins with a sound record, so A1 would appear if any of it were parsed. The size
    // is one byte above 8 MiB, and growing the file after writing keeps that record at the front.
    std::filesystem::resize_file(folder.path / "AveryA4.txt", (8u << 20) + 1);
    folder.write("lblformats.xml", "<r/>");
    std::filesystem::resize_file(folder.path / "lblformats.xml", xmlFormatsReader::kMaxFileBytes + 1);
    folder.write("Herma.txt", "4010\tHerma\tCD\tRect\t25.4\t50.8\t0\t1\t1\t0\t0\t50.8\t25.4\n");
    LabelTypes types(folder.path);
    // Skipping the two oversized files must not stop the loading of the list between them.
    ASSERT_EQ(types.allLabelTypes().size(), 1u);
    EXPECT_EQ(types.allLabelTypes()[0].getName(), "4010 Herma");
    EXPECT_FALSE(xmlFormatsReader::open(folder.path / "lblformats.xml"));

    // A title nesting 200,000 elements is read without a recursion per level.
    std::string deep;
    // The text sits only in the innermost element, so the title has to be gathered from all levels
    // below it for the code Z9 to be found.
    for (int i = 0; i < 200000; ++i) deep += "<b>";
    deep += "Z9 deep";
    for (int i = 0; i < 200000; ++i) deep += "</b>";
    auto reader = xmlFormatsReader::fromText("<r><f><Title>" + deep + "</Title><Labels><g><Height>1</Height><Width>2</Width>"
                                             "<Cols>1</Cols><Rows>1</Rows></g></Labels></f></r>");
    ASSERT_TRUE(reader);
    auto entries = reader->readFormats();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].getName(), "Z9");
}

TEST(LabelTypes, NameFilterMatchesCategoryNamesOrEntryCodesWithoutCase) {
    StockFolder folder;
    folder.write("AveryA4.txt", record("L7160", "Addr") + record("CD123", "CD") + record("J8160", "Mailing") +
                                    record("L7161", "Mailing") + record("xy", "Addresses"));
    LabelTypes types(folder.path);
    ASSERT_EQ(topLevelNames(types, true, ""), (std::vector<std::string>{"Addr", "Addresses", "CD", "Mailing"}));

    struct Case {
        bool byCategory;
        const char* filter;
        std::vector<std::string> rows;
    };
    // The text may match anywhere in a name or code, as 8160 does in J8160. For "l71", Addr
    // qualifies through L7160 and Mailing through L7161, while CD is shorter than three characters
    // and is skipped. The flat list has no such length rule for categories: "cD1" finds CD123
    // although its category is CD.
    const std::vector<Case> cases = {
        // Category list: a category name, or the code of one of its entries.
        {true, "l71", {"Addr", "Mailing"}},
        {true, "ADDR", {"Addr", "Addresses"}},
        {true, "8160", {"Mailing"}},
        // A name shorter than the filter text is passed over with all its entries.
        {true, "cd123", {}},
        {true, "l7160", {}},
        {true, "addresses", {"Addresses"}},
        // Flat list: product codes.
        {false, "l716", {"L7160", "L7161"}},
        {false, "cD1", {"CD123"}},
        {false, "xyz", {}},
    };
    for (const Case& c : cases) {
        // Must come before the rows are read, or they would reflect the filter of the previous
        // case.
        types.recalc(c.byCategory, c.filter);
        EXPECT_EQ(topLevelNames(types, c.byCategory, c.filter), c.rows) << c.filter;
    }

    types.recalc(false, "l716");
    // The indexes are positions in load order: L7160 was loaded first and L7161 fourth. With two
    // matches, row 2 is already past the end and gives null.
    EXPECT_EQ(types.filterIndexes(), (std::vector<long>{0, 3}));
    EXPECT_EQ(types.objectAtIndex(2, false, "l716"), nullptr);
    // An empty text clears the stored indexes, and the count goes back to all four categories.
    types.recalc(true, "");
    EXPECT_TRUE(types.filterIndexes().empty());
    EXPECT_EQ(types.getCount(true, ""), 4u);
}
