// Feeds mutated workbooks through every reader, the way the fuzz target does
// (tests/fuzz/WorkbookInput.h), so that every test run exercises the error
// paths: the XML parts damaged one by one and zipped again (a zip of damaged
// bytes mostly fails its checksum before any XML is read), and the zip itself
// cut short and damaged.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "XlsxFixture.h"
#include "fuzz/WorkbookInput.h"

namespace {

// Two sheets with every kind of cell: shared strings, plain and styled
// numbers, dates, an inline string, a formula's cached value.
std::vector<ZipEntry> sampleWorkbook() {
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml",
                              worksheetXml({{{"A1", "s", "", "0", ""}, {"B1", "", "1", "44927", ""}},
                                            {{"A2", "s", "", "1", ""}, {"B2", "", "2", "0.125", ""}},
                                            {{"A3", "str", "", "=1+1", ""}, {"B3", "inlineStr", "", nullptr, "<is><t>x</t></is>"}}})});
    fixture.sheets.push_back({"Second", 2, "worksheets/sheet2.xml", worksheetXml({{{"C7", "", "3", "1234.5", ""}}})});
    fixture.sharedStrings = {"<t>Anna</t>", "<r><t>Bo</t></r><r><t>b</t></r>"};
    fixture.numFmts = {{164, "m/d/yyyy"}, {165, "&quot;$&quot;#,##0.00"}};
    fixture.cellXfs = {0, 164, 10, 165};
    return fixture.entries();
}

std::string mutated(std::string text, std::mt19937& rng) {
    static const char kSyntax[] = "<>/=\"'&;: \x00\xff";
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (rng() % 5) {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << (rng() % 8))); break;
        case 1: text[at] = kSyntax[rng() % (sizeof kSyntax - 1)]; break;
        case 2: text.resize(at); break;
        case 3: text.insert(at, text.substr(at, rng() % 64)); break;
        default: text.insert(at, std::string(rng() % 40, '<') + "r>"); break;
        }
    }
    return text;
}

TEST(WorkbookCorpus, DamagedPartsNeverBreakTheReaders) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path / "Mutant.xlsx";
    const std::vector<ZipEntry> sample = sampleWorkbook();
    ASSERT_TRUE(writeZip(path, sample));
    ASSERT_GT(workbook_fuzz::readEverything(path), 6u);  // the sound workbook reads whole

    std::mt19937 rng(20261216);  // fixed: the same inputs on every run
    for (int round = 0; round < 600; ++round) {
        std::vector<ZipEntry> entries = sample;
        ZipEntry& victim = entries[rng() % entries.size()];
        victim.bytes = mutated(victim.bytes, rng);
        ASSERT_TRUE(writeZip(path, entries));
        workbook_fuzz::readEverything(path);
    }
}

TEST(WorkbookCorpus, CutAndDamagedArchivesNeverBreakTheReaders) {
    TemporaryFolder folder;
    const std::filesystem::path whole = folder.path / "Whole.xlsx", path = folder.path / "Mutant.xlsx";
    ASSERT_TRUE(writeZip(whole, sampleWorkbook()));
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto readBytes = [&](const std::string& b) {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
        workbook_fuzz::readEverything(path);
    };
    for (std::size_t n = 0; n < bytes.size(); n += 7) readBytes(bytes.substr(0, n));
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        std::string b = bytes;
        // Aim half the damage at the central directory at the end, where one
        // byte changes what every entry claims.
        for (int f = 0; f < 1 + static_cast<int>(rng() % 3); ++f) {
            const std::size_t at = rng() % 2 ? rng() % b.size() : b.size() - 1 - rng() % std::min<std::size_t>(b.size(), 600);
            b[at] = static_cast<char>(rng());
        }
        readBytes(b);
    }
}

TEST(WorkbookCorpus, TheCommittedFuzzSeedsRead) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STRIPWISE_SOURCE_DIR "/tests/fuzz/corpus/workbook")) {
        EXPECT_GT(workbook_fuzz::readEverything(entry.path()), 0u) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 2);
}

}  // namespace
