/*
 * Writes small zip archives into temporary folders, unpacks them and checks the parts, messages
 * and callbacks that come back. Two ways of unpacking are compared. A WorkbookArchive is opened
 * first and then unzipped: it tells its delegate about each refused entry, and may still return a
 * package holding the entries it accepted. unpackWorkbook takes just a path and gives either a
 * whole package or null with a message. One test also sends the same archives through the picker
 * and the one-column reader, so that no reader accepts what another refuses.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "XlsxFixture.h"
#include "merge/WorkbookArchive.h"
#include "merge/WorkbookPicker.h"
#include "merge/WorkbookReader.h"

namespace {

// Keeps the delegate's callbacks as one ordered list of texts, so a test can check their number
// and order together: refusals start with "error: ", and the closing call adds "finished" or
// "failed".
class Recorder : public WorkbookArchiveDelegate {
public:
    void ErrorMessage(const std::string& message) override { events.push_back("error: " + message); }
    void unzipToPath(std::shared_ptr<const WorkbookPackage> p, bool finished, const std::any& object) override {
        package = std::move(p);
        events.push_back(finished ? "finished" : "failed");
        // The cast throws std::bad_any_cast for anything but an int, so tests using this recorder
        // must attach an int. With no object attached, the field stays 0.
        if (object.has_value()) attached = std::any_cast<int>(object);
    }
    std::vector<std::string> events;
    std::shared_ptr<const WorkbookPackage> package;
    int attached = 0;
};

}  // namespace

TEST(WorkbookArchive, UnpacksEveryEntryAndCallsBackOnce) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Book.xlsx";
    // The name ending in a slash is a folder entry and yields no part, which is why three entries
    // give a count of 2. The last entry is stored rather than deflated, so both forms are read.
    ASSERT_TRUE(writeZip(path, {{"xl/workbook.xml", "<workbook/>"}, {"xl/worksheets/", ""}, {"a/b/c.xml", "<c/>", true}}));
    Recorder recorder;
    WorkbookArchive archive(&recorder);
    archive.setObject(42);
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    auto package = archive.unzip();
    archive.UnzipCloseFile();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"finished"});
    EXPECT_EQ(recorder.attached, 42);
    ASSERT_TRUE(package);
    EXPECT_EQ(package, recorder.package);
    EXPECT_EQ(package->count(), 2u);
    ASSERT_TRUE(package->part("a/b/c.xml"));
    EXPECT_EQ(*package->part("a/b/c.xml"), "<c/>");
    EXPECT_EQ(package->part("missing"), nullptr);
}

// The archive is read through a buffer of 64 KB: entries smaller and larger
// than it, ending on its edges and read across them, stored as they are and
// deflated, come back byte for byte.
TEST(WorkbookArchive, EntriesAcrossTheReadBufferComeBackWhole) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Sizes.xlsx";
    std::vector<ZipEntry> entries;
    std::uint32_t state = 12345;
    // Seven sizes, each written stored and deflated, make 14 entries. 65535, 65536 and 65537 lie
    // just below, on and just above the buffer size; the final 30 bytes show that reading is still
    // in step after the 200000-byte entries.
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u, 30u}) {
        for (bool stored : {true, false}) {
            std::string bytes(size, '\0');
            for (char& c : bytes) {
                state = state * 1103515245u + 12345u;  // no run of bytes repeats: deflate cannot shrink it
                // The top byte is taken because the low bits of such a generator repeat after very
                // short periods, which deflate could shrink.
                c = static_cast<char>(state >> 24);
            }
            entries.push_back({"part-" + std::to_string(size) + (stored ? "-stored" : "-deflated"), bytes, stored});
        }
    }
    ASSERT_TRUE(writeZip(path, entries));
    // Guards the test itself: a file of 196608 bytes or less would cross too few buffer edges to
    // prove anything.
    ASSERT_GT(std::filesystem::file_size(path), 3u * 65536u);
    std::string error;
    auto package = unpackWorkbook(path, &error);
    ASSERT_TRUE(package) << error;
    EXPECT_EQ(package->count(), entries.size());
    for (const ZipEntry& entry : entries) {
        const std::string* part = package->part(entry.name);
        ASSERT_TRUE(part) << entry.name;
        // Compared inside EXPECT_TRUE so that a failure prints the name and size, not up to 200000
        // raw bytes.
        EXPECT_TRUE(*part == entry.bytes) << entry.name << ": " << part->size() << " bytes";
    }
}

TEST(WorkbookArchive, EntriesOutsideTheTreeAndLinksAreRefused) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Slip.xlsx";
    // One sound entry and six bad ones. The octal mode 0120777 marks a symbolic link in Unix
    // terms, and the entry's bytes are then the link's target.
    ASSERT_TRUE(writeZip(path, {{"xl/workbook.xml", "<workbook/>"},
                                {"../../evil.sh", "rm -rf"},
                                {"/etc/evil", "x"},
                                {"xl\\..\\..\\evil", "x"},
                                {"xl/../../evil", "x"},
                                {"C:evil", "x"},
                                {"xl/link", "/etc/passwd", false, 0120777}}));
    Recorder recorder;
    WorkbookArchive archive(&recorder);
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    auto package = archive.unzip();
    // Six refusals and one closing call: a refused entry does not stop the unpacking of the
    // others, but the whole still ends as "failed".
    ASSERT_EQ(recorder.events.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(recorder.events[i].starts_with("error: ")) << recorder.events[i];
    EXPECT_EQ(recorder.events.back(), "failed");
    EXPECT_EQ(package->count(), 1u);  // only the sound entry
    EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "evil.sh"));

    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused as a whole path step, not inside a name: "a..b/c" passes, while
    // "a/../../b" climbs above its start.
    const Case cases[] = {{"xl/workbook.xml", true}, {"a..b/c", true}, {"..", false}, {"a/../../b", false},
                          {"/abs", false}, {"a\\b", false}, {"", false}, {"D:/x", false}};
    for (const Case& c : cases) EXPECT_EQ(WorkbookArchive::isSafeEntryName(c.name), c.safe) << c.name;
}

// The picker and the refresh of merge data (a whole unpack) and the
// one-column refresh (entries unpacked on demand) refuse the same archives
// with the same first reason. A workbook holding one sheet twice once read 42
// on demand where unzip and other programs, which keep the last, read 666.
TEST(WorkbookArchive, EveryReaderRefusesTheSameArchives) {
    auto sheet = [](const char* value) { return worksheetXml({{{"A1", "", "", value, ""}}}); };
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml", sheet("42")});
    struct Case {
        const char* name;
        std::vector<ZipEntry> extra;
        std::string reason;  // in every reader's message
    };
    std::vector<ZipEntry> many;
    // The fixture's own entries come on top of these, so the total passes the limit by however
    // many the fixture writes.
    for (std::size_t i = 0; i < WorkbookArchive::kMaxEntries; ++i) many.push_back({"xl/media/" + std::to_string(i), ""});
    // Entry names count as equal when they differ just in letter case or in empty and "." steps.
    const Case cases[] = {
        {"one sheet twice", {{"xl/worksheets/sheet1.xml", sheet("666")}}, "two entries named \"xl/worksheets/sheet1.xml\""},
        {"one sheet twice, by case", {{"XL/Worksheets/Sheet1.xml", sheet("666")}}, "two entries named"},
        {"one sheet twice, by an empty step", {{"xl/./worksheets//sheet1.xml", sheet("666")}}, "two entries named"},
        {"a name outside the tree", {{"xl/../../evil.xml", "x"}}, "points outside the workbook"},
        {"a link", {{"xl/link", "/etc/passwd", false, 0120777}}, "is a link"},
        {"more entries than a workbook holds", many, "too many entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::filesystem::path path = folder.path / "Book.xlsx";
        auto entries = fixture.entries();
        // The extras go last, so in the duplicate cases the sheet with 42 precedes the one with
        // 666.
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        ASSERT_TRUE(writeZip(path, entries));

        std::string unpackError, columnError;
        EXPECT_EQ(unpackWorkbook(path, &unpackError), nullptr);
        EXPECT_EQ(readWorkbookColumn(path, "Data", "A", "en_US", &columnError), std::nullopt);
        WorkbookPicker picker;
        picker.setZipFile(path.string());
        EXPECT_FALSE(picker.hasWorkbook());
        WorkbookArchive archive;
        // Opening succeeds even for these archives; the refusal comes from checkEntries.
        ASSERT_TRUE(archive.UnzipOpenFile(path));
        EXPECT_FALSE(archive.checkEntries());
        EXPECT_EQ(archive.unzipEntry("xl/workbook.xml"), std::nullopt);  // nothing on demand either
        for (const std::string* message : std::initializer_list<const std::string*>{&unpackError, &columnError, &picker.error()}) {
            EXPECT_NE(message->find(c.reason), std::string::npos) << *message;
        }
        // The two messages must match in full, not merely share the reason.
        EXPECT_EQ(columnError, unpackError);
    }
    // The sound workbook reads on every path.
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path / "Book.xlsx";
    ASSERT_TRUE(writeZip(path, fixture.entries()));
    // Without this control, readers that refused every file would pass the loop above.
    EXPECT_NE(unpackWorkbook(path), nullptr);
    EXPECT_EQ(readWorkbookColumn(path, "Data", "A", "en_US"), std::vector<std::string>{"42"});
}

TEST(WorkbookArchive, ZipBombIsRefused) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Bomb.xlsx";
    // 16 MB of one byte packs a thousand times: no workbook part does that.
    ASSERT_TRUE(writeZip(path, {{"xl/workbook.xml", "<workbook/>"}, {"xl/worksheets/sheet1.xml", std::string(16 << 20, 'a')}}));
    Recorder recorder;
    WorkbookArchive archive(&recorder);
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    auto package = archive.unzip();
    // One error naming the oversized sheet, then the closing call; the small workbook part before
    // it is still delivered.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_NE(recorder.events[0].find("sheet1.xml"), std::string::npos);
    EXPECT_EQ(recorder.events[1], "failed");
    EXPECT_EQ(package->part("xl/worksheets/sheet1.xml"), nullptr);
    EXPECT_NE(package->part("xl/workbook.xml"), nullptr);
}

TEST(WorkbookArchive, CorruptArchiveIsReportedAndNoArchiveDoesNotOpen) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.path / "Corrupt.xlsx";
    // Stored, so that the marker appears literally in the file's bytes and can be found there.
    ASSERT_TRUE(writeZip(path, {{"xl/workbook.xml", "<workbook>MARKER-0123456789</workbook>", true}}));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        bytes = data.str();
    }
    std::size_t at = bytes.find("MARKER-0123456789");
    ASSERT_NE(at, std::string::npos);
    // "MARKER-" is seven characters, so this turns the 0 after it into X. The length stays the
    // same, leaving the zip's sizes and offsets valid.
    bytes[at + 7] = 'X';  // the stored bytes no longer match their checksum
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    Recorder recorder;
    WorkbookArchive archive(&recorder);
    // The damage lies in an entry's data, so the archive still opens and the error appears during
    // unzip.
    ASSERT_TRUE(archive.UnzipOpenFile(path));
    archive.unzip();
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(recorder.events[0].starts_with("error: "));
    EXPECT_EQ(recorder.events[1], "failed");
    std::string error;
    EXPECT_EQ(unpackWorkbook(path, &error), nullptr);
    EXPECT_FALSE(error.empty());

    std::filesystem::path text = folder.path / "Text.xlsx";
    std::ofstream(text) << "not a zip archive";
    EXPECT_FALSE(archive.UnzipOpenFile(text));
    // The same object unpacked another file earlier; after a failed open it must return null, not
    // that earlier package.
    EXPECT_EQ(archive.unzip(), nullptr);
    EXPECT_FALSE(archive.UnzipOpenFile(folder.path / "missing.xlsx"));
}
