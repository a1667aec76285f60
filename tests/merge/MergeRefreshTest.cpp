// The refresh of merge data over workbooks written by the tests, with file
// dates given by a fake status so that every change of date is explicit.

#include <gtest/gtest.h>

#include "XlsxFixture.h"
#include "merge/MergeRefresh.h"
#include "objects/ColorRect.h"

#include <fstream>

namespace {

// Writing a file does not touch its date here: the test sets the dates by hand, and erasing an
// entry makes the path look missing even while the file is still on disk.
class FakeStatus : public MergeFileStatus {
public:
    std::map<std::string, double> dates;  // seconds; a path not listed does not exist
    std::optional<PlistDate> modified(const std::string& path) override {
        auto it = dates.find(path);
        if (it == dates.end()) return std::nullopt;
        return PlistDate{it->second};
    }
};

using Column = std::vector<const char*>;

// A workbook whose sheets hold their columns A and B from row 1 on.
std::filesystem::path writeBook(const std::filesystem::path& path,
                                const std::vector<std::pair<std::string, std::pair<Column, Column>>>& sheets) {
    WorkbookFixture fixture;
    long id = 1;
    for (const auto& [name, columns] : sheets) {
        std::vector<std::vector<Cell>> rows;
        // The longer column decides the number of rows and the shorter one leaves its cells out,
        // so {"A-1", "A-2", "A-3"} beside {} gives three rows with a cell in A only. A column left
        // empty this way has no cell anywhere in the sheet.
        const std::size_t count = std::max(columns.first.size(), columns.second.size());
        for (std::size_t r = 0; r < count; ++r) {
            std::vector<Cell> row;
            const std::string n = std::to_string(r + 1);
            if (r < columns.first.size()) row.push_back({"A" + n, "", "", columns.first[r], ""});
            if (r < columns.second.size()) row.push_back({"B" + n, "", "", columns.second[r], ""});
            rows.push_back(row);
        }
        fixture.sheets.push_back({name, id, "worksheets/sheet" + std::to_string(id) + ".xml", worksheetXml(rows)});
        ++id;
    }
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(writeZip(path, fixture.entries()));
    return path;
}

struct MergeRefreshTest : ::testing::Test {
    TemporaryFolder folder;
    FakeStatus status;
    // Holds the address of status, which is declared first so that it is built before this member
    // and destroyed after it.
    MergeRefresh refresh{&status};
    int unpacks = 0;
    std::vector<std::shared_ptr<ColorRect>> objects;

    void SetUp() override {
        refresh.locale = "en_US";
        // Passes through to the real unpackWorkbook but counts the calls. The count runs on over a
        // whole test, so a second refresh that reads nothing leaves it unchanged.
        refresh.unpack = [this](const std::filesystem::path& path, std::string* error) {
            ++unpacks;
            return unpackWorkbook(path, error);
        };
    }
    // An object numbered from this workbook's sheet and column, read at `date`.
    std::shared_ptr<ColorRect> bound(const std::filesystem::path& book, const std::string& sheet,
                                     const std::string& column, double date, std::vector<std::string> values) {
        // The date given here stands for the workbook's date at the last read. A test makes the
        // object out of date by giving status another date for the same path, written exactly
        // alike since it is the map's key.
        auto o = std::make_shared<ColorRect>(RectF{0, 0, 10, 10});
        Sequence s;
        s.setIsPresent(true);
        s.setIsFile(true);
        o->getSequence() = s;
        ExcelData ed;
        ed.setPath(book.string());
        ed.setSheet(sheet);
        ed.setColumn(column);
        ed.setModified(PlistDate{date});
        ed.setArray(std::move(values));
        o->setEd(ed);
        objects.push_back(o);
        return o;
    }
};

}  // namespace

TEST_F(MergeRefreshTest, AChangedWorkbookIsUnpackedOnceAndEachObjectReadsItsOwnColumn) {
    const auto book = writeBook(folder.path / "Book.xlsx", {{"Prices", {{"1", "2"}, {"10", "20"}}},
                                                            {"Codes", {{"A-1", "A-2", "A-3"}, {}}}});
    // 500 differs from the 100 stored in the first two objects and equals the date of the third.
    status.dates[book.string()] = 500;
    auto prices = bound(book, "Prices", "B", 100, {"old"});
    auto codes = bound(book, "Codes", "A", 100, {"old"});
    // Up to date, but the workbook is read for the others: it is read too.
    auto current = bound(book, "Prices", "A", 500, {"stale"});

    MergeRefresh::Result result = refresh.updateSequentialObjects(objects);
    EXPECT_EQ(unpacks, 1);
    EXPECT_TRUE(result.reread);
    EXPECT_TRUE(result.alerts.empty());
    EXPECT_EQ(prices->ed().array(), (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(codes->ed().array(), (std::vector<std::string>{"A-1", "A-2", "A-3"}));
    EXPECT_EQ(current->ed().array(), (std::vector<std::string>{"1", "2"}));
    for (const auto& o : objects) EXPECT_EQ(o->ed().modified(), PlistDate{500});

    // Nothing changed since: nothing is read and nothing is to be marked.
    result = refresh.updateSequentialObjects(objects);
    EXPECT_EQ(unpacks, 1);
    EXPECT_FALSE(result.reread);

    // An older date is a change too (a file put back).
    status.dates[book.string()] = 400;
    // 400 is below the stored 500, so the check for a change has to be inequality, not "newer
    // than".
    result = refresh.updateSequentialObjects(objects);
    EXPECT_EQ(unpacks, 2);
    EXPECT_TRUE(result.reread);  // the dates changed, the values did not
    EXPECT_EQ(prices->ed().modified(), PlistDate{400});
}

TEST_F(MergeRefreshTest, AWorkbookThatCannotBeReadKeepsValuesAndDateAndAlertsOnce) {
    const auto book = folder.path / "Book.xlsx";
    writeBook(book, {{"Data", {{"1", "2"}, {"x", "y"}}}});
    const auto text = folder.path / "Plain.xlsx";
    std::ofstream(text) << "no zip";

    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // When empty, the wording is left unchecked and only the one alert for this path is
        // required.
        std::string reason;
    };
    const Case cases[] = {
        {"vanished", [&] { status.dates.erase(book.string()); }, MergeRefresh::kVanished},
        {"no workbook", [&] { std::filesystem::copy_file(text, book, std::filesystem::copy_options::overwrite_existing); },
         ""},
        {"lost the sheet", [&] { writeBook(book, {{"Renamed", {{"1"}, {}}}}); }, MergeRefresh::kNoSheet},
    };
    // Rises at each step so that no date is used twice: the first case stores 101 and repairs at
    // 102, the second stores 103, breaks at 104 and repairs at 105, the third runs through 106,
    // 107 and 108.
    double date = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBook(book, {{"Data", {{"1", "2"}, {"x", "y"}}}});
        const double stored = ++date;
        status.dates[book.string()] = stored;
        objects.clear();
        auto o = bound(book, "Data", "B", stored, {"kept"});
        c.breakIt();
        // The count check matters for the vanished file: indexing the map would create the entry
        // and bring the file back.
        if (status.dates.count(book.string())) status.dates[book.string()] = ++date;

        MergeRefresh::Result result = refresh.updateSequentialObjects(objects);
        EXPECT_FALSE(result.reread);
        EXPECT_EQ(o->ed().array(), std::vector<std::string>{"kept"});
        // Keeping the old date leaves the object out of date, so a later refresh still has a
        // reason to try the workbook.
        EXPECT_EQ(o->ed().modified(), PlistDate{stored});
        ASSERT_EQ(result.alerts.size(), 1u);
        EXPECT_EQ(result.alerts[0].path, book.string());
        if (!c.reason.empty()) {
            EXPECT_EQ(result.alerts[0].reason, c.reason);
        }
        // Closing the alert activates the window again: no second alert.
        EXPECT_TRUE(refresh.updateSequentialObjects(objects).alerts.empty());

        // The repaired workbook is read at the next refresh.
        writeBook(book, {{"Data", {{"1", "2"}, {"x", "y"}}}});
        status.dates[book.string()] = ++date;
        result = refresh.updateSequentialObjects(objects);
        EXPECT_TRUE(result.alerts.empty());
        EXPECT_TRUE(result.reread);
        EXPECT_EQ(o->ed().array(), (std::vector<std::string>{"x", "y"}));
        EXPECT_EQ(o->ed().modified(), PlistDate{date});
    }
}

// A missing column empties the values and sets reread, unlike a missing sheet, which keeps the
// values and leaves reread false.
TEST_F(MergeRefreshTest, AColumnGoneFromTheSheetEmptiesTheValuesWithOneAlert) {
    const auto book = writeBook(folder.path / "Book.xlsx", {{"Data", {{"1", "2"}, {"x", "y"}}}});
    status.dates[book.string()] = 10;
    auto o = bound(book, "Data", "B", 5, {"x", "y"});
    writeBook(book, {{"Data", {{"1", "2"}, {}}}});
    status.dates[book.string()] = 20;

    MergeRefresh::Result result = refresh.updateSequentialObjects(objects);
    EXPECT_TRUE(o->ed().array().empty());
    EXPECT_TRUE(result.reread);
    ASSERT_EQ(result.alerts.size(), 1u);
    EXPECT_EQ(result.alerts[0].reason, MergeRefresh::kNoColumn);
    // The date stays at 5 though the file says 20, so the two still differ at the second refresh,
    // which nevertheless gives no alert and no reread.
    EXPECT_EQ(o->ed().modified(), PlistDate{5});
    result = refresh.updateSequentialObjects(objects);
    EXPECT_TRUE(result.alerts.empty());
    EXPECT_FALSE(result.reread);
}

TEST_F(MergeRefreshTest, TextDataFilesAreLoadedAgainAndOtherRecordsRedraw) {
    const auto data = folder.path / "codes.txt";
    std::ofstream(data) << "A\nB";
    status.dates[data.string()] = 1;
    auto o = std::make_shared<ColorRect>(RectF{0, 0, 10, 10});
    Sequence s;
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath(data.string());
    o->getSequence() = s;
    // Loads the records A and B beforehand, so the first refresh finds the same content and
    // reports no change.
    o->getseq_datafile();
    objects.push_back(o);

    EXPECT_FALSE(refresh.updateSequentialObjects(objects).recordsChanged);
    // The fake date stays at 1, so the change has to be found from the file itself.
    std::ofstream(data) << "A\nB\nC and more";
    const MergeRefresh::Result result = refresh.updateSequentialObjects(objects);
    EXPECT_TRUE(result.recordsChanged);
    EXPECT_FALSE(result.reread);
    EXPECT_EQ(o->fileRecords(), (std::vector<std::string>{"A", "B", "C and more"}));
    EXPECT_EQ(unpacks, 0);
}

TEST_F(MergeRefreshTest, ATextDataFileThatIsNoTextIsNamedOnceWhileItStaysSo) {
    const auto path = folder.path / "names.txt";
    // Binary mode writes the bytes exactly as given, which the Latin-1 and UTF-8 steps depend on,
    // and trunc replaces the former content.
    auto write = [&](std::string_view bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };
    write("Anna\nBen\n");
    status.dates[path.string()] = 1;
    auto numbered = [&] {
        auto o = std::make_shared<ColorRect>(RectF{0, 0, 10, 10});
        Sequence s;
        s.setIsPresent(true);
        s.setIsFile(true);
        s.setPath(path.string());
        o->getSequence() = s;
        objects.push_back(o);
        return o;
    };
    auto first = numbered();
    auto second = numbered();  // the same file: still one alert
    const std::vector<std::string> good{"Anna", "Ben"};
    const MergeAlert notText{path.string(), MergeRefresh::kNotText, {}};
    // The steps depend on their order, as each starts with the records and the alert memory left
    // by the one before. An alert marks the change from readable to unreadable: the third and
    // fourth steps are silent although the fourth has different bytes, and the last one alerts
    // again because the UTF-8 step came between.
    struct Step {
        const char* name;
        std::string bytes;
        std::vector<MergeAlert> alerts;
        std::vector<std::string> records;  // the records each object merges afterwards
    } steps[] = {
        {"text", "Anna\nBen\n", {}, good},
        // Latin-1: refused, the records of the last load are kept.
        {"saved as Latin-1", "M\xfcller\nJos\xe9\n", {notText}, good},
        {"still Latin-1", "M\xfcller\nJos\xe9\n", {}, good},
        {"another Latin-1 text", "Jos\xe9\n", {}, good},
        {"saved as UTF-8", "M\xc3\xbcller\n", {}, {"Müller"}},
        {"Latin-1 once more", "Jos\xe9\n", {notText}, {"Müller"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        write(step.bytes);
        const MergeRefresh::Result result = refresh.updateSequentialObjects(objects);
        // Compared as a whole list, so a further alert for the second object would fail.
        EXPECT_EQ(result.alerts, step.alerts);
        EXPECT_EQ(first->fileRecords(), step.records);
        EXPECT_EQ(second->fileRecords(), step.records);
    }
}
