#include "RecordingRectsView.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/SequenceDataFile.h"
#include "support/CountingDataFiles.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <random>

#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path root = fs::temp_directory_path() / ("stripwise-merge-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(root); }
    ~TempFolder() { fs::remove_all(root); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

Sequence counter(const char* start, const char* increment, std::int64_t repeat) {
    Sequence s;
    s.setIsPresent(true);
    s.setPrefix("");
    s.setCounter(start);
    s.setIncrement(increment);
    s.setRepeat(repeat);
    return s;
}

TEST(MergeCounter, Values) {
    struct Case {
        const char* counter;
        const char* increment;
        std::int64_t repeat;
        std::int64_t n;
        const char* expected;
    } cases[] = {
        {"0001", "1", 1, 0, "0001"},   {"0001", "1", 1, 9, "0010"},   {"0001", "1", 2, 5, "0003"},
        {"0010", "-1", 1, 1, "0019"},  {"0010", "-1", 1, 10, "0010"}, {"A100", "1", 1, 1, "A101"},
        {"7", "5", 1, 3, "22"},        {"5", "-3", 1, 2, "-1"},       {"0001", "1", 3, 2, "0001"},
        {"0001", "1", 3, 3, "0002"},   {"1", "1", 0, 4, "5"},         {"1", "1", -7, 4, "5"},
        // The fill is the start text's own leading characters, whatever they are.
        {"  12x", "+2", 1, 1, "  114"},
        // Beyond the range of a 64-bit integer the value stays at the limit.
        {"9223372036854775806", "1", 1, 5, "9223372036854775807"},
        {"99999999999999999999", "1", 1, 0, "99223372036854775807"},
        {"-9223372036854775807", "-2147483648", 1, 9223372036854775807, "-9223372036854775808"},
        {"1", "99999999999", 1, 2, "4294967295"},
    };
    for (const Case& c : cases) {
        ColorRect o;
        o.getSequence() = counter(c.counter, c.increment, c.repeat);
        std::optional<std::string> v = o.makeSeqData(c.n);
        ASSERT_TRUE(v) << c.counter << " n=" << c.n;
        EXPECT_EQ(*v, c.expected) << c.counter << " " << c.increment << " n=" << c.n;
    }
}

TEST(MergeCounter, PrefixSuffixAndNoValue) {
    ColorRect o;
    Sequence s = counter("01", "1", 1);
    s.setPrefix("No. ");
    s.setPostamble(" kg");
    o.getSequence() = s;
    EXPECT_EQ(o.makeSeqData(1), "No. 02 kg");
    EXPECT_EQ(o.getPageCount(), 0);

    o.getSequence().setCounter("");
    EXPECT_EQ(o.makeSeqData(0), std::nullopt);
    o.getSequence().setCounter("1");
    o.getSequence().setIsPresent(false);
    EXPECT_EQ(o.makeSeqData(0), std::nullopt);
    EXPECT_EQ(o.getPageCount(), 0);
    EXPECT_FALSE(o.makeSeqBarData(0));
    // The fill never splits a character of the start text.
    o.getSequence() = counter("éé0", "1", 1);
    EXPECT_EQ(o.makeSeqData(0), "éé0");
    EXPECT_EQ(o.makeSeqData(11), "é11");
}

TEST(MergeCounter, FileFlagWithoutDataCountsAndReportsNoFileSequence) {
    ColorRect o;
    o.getSequence() = counter("1", "1", 1);
    o.getSequence().setIsFile(true);
    EXPECT_FALSE(o.fileSequenceEnabled());
    EXPECT_EQ(o.makeSeqData(2), "3");
}

// --- data files --------------------------------------------------------------------

std::vector<std::string> recordsOf(const std::string& bytes) {
    auto r = sequenceRecordsFromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return r ? *r : std::vector<std::string>{"<undecodable>"};
}

TEST(MergeDataFile, Decoding) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        V expected;
    } cases[] = {
        // One line end at the very end of the file closes the last line and
        // makes no record of its own; an empty line before it is a record.
        {"line ends", "X\r\nY\rZ\n", {"X", "Y", "Z"}},
        {"no final line end", "A\nB", {"A", "B"}},
        {"final CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"final CR", "A\rB\r", {"A", "B"}},
        {"empty last line", "A\nB\n\n", {"A", "B", ""}},
        {"empty file", "", {""}},
        {"only a line end", "\n", {""}},
        {"only CR LF", "\r\n", {""}},
        {"two line ends", "\n\n", {"", ""}},
        {"blank lines kept", "A\n\nB", {"A", "", "B"}},
        {"UTF-8", "Grüße\n€", {"Grüße", "€"}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBFZ", {"Z"}},
        {"UTF-16 little-endian", std::string("\xFF\xFE" "A\0\r\0\n\0\xE9\0", 10), {"A", "é"}},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0A\0\r\0B", 8), {"A", "B"}},
        {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {"\xF0\x9F\x98\x80"}},
        {"UTF-16 without mark, little-endian", std::string("\xE9\0\n\0\xE8\0", 6), {"é", "è"}},
        {"neither", std::string("\xFF\xFE\x00\xDC", 4), {"<undecodable>"}},
        {"odd length", "\xFF\xFE\x41", {"<undecodable>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(recordsOf(c.bytes), c.expected) << c.name;
}

// UTF-16 without a byte-order mark is read only where its zero bytes show it:
// at least one unit in eight with a zero high byte, and far fewer zeros in the
// low bytes. Text in a one-byte code page and random bytes are refused.
TEST(MergeDataFile, UnmarkedUtf16IsReadOnlyWhereItsZerosShowIt) {
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes;
        for (char16_t unit : text) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    std::string randomBytes;
    std::mt19937 generator(55);
    for (int i = 0; i < 4096; ++i) randomBytes += char(generator() & 0xFF);
    using V = std::vector<std::string>;
    const V refused{"<undecodable>"};
    struct Case {
        const char* name;
        std::string bytes;
        V expected;
    } cases[] = {
        {"Latin text, little-endian", utf16(u"M\u00fcller\nJos\u00e9\n", false), {"Müller", "José"}},
        {"Latin text, big-endian", utf16(u"M\u00fcller\nJos\u00e9\n", true), {"Müller", "José"}},
        // ASCII in UTF-16 is valid UTF-8 full of zeros: its zeros show UTF-16.
        {"ASCII, little-endian", utf16(u"Anna\nBen\n", false), {"Anna", "Ben"}},
        {"ASCII, big-endian", utf16(u"Anna\nBen", true), {"Anna", "Ben"}},
        // Greek: only the line ends have a zero high byte.
        {"one unit in eight, at the bound", utf16(u"\u039a\u03ad\u03c1\u03ba\u03c5\u03c1\u03b1\n", false),
         {"Κέρκυρα"}},
        {"one unit in eight, big-endian", utf16(u"\u039a\u03ad\u03c1\u03ba\u03c5\u03c1\u03b1\n", true),
         {"Κέρκυρα"}},
        {"one unit in nine, below it",
         utf16(u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\n", false), refused},
        // The 12 bytes that once became one record of CJK characters.
        {"Latin-1", "M\xfcller\nJos\xe9\n", refused},
        {"Windows-1252", "\x93" "Caf\xe9\x94 \x80" "5\r\n\x84Zo\xeb\x94\r\n", refused},
        {"random bytes", randomBytes, refused},
        {"zeros in both halves", std::string(64, '\0') + "\xE9\xE9", refused},
        // One zero in ten units shows no UTF-16.
        {"UTF-8 text with a zero stays UTF-8", std::string("Eins\0zwei\nsch\xC3\xB6n\xC3\xA9s\n", 20),
         {std::string("Eins\0zwei", 9), "schönés"}},
    };
    for (const Case& c : cases) EXPECT_EQ(recordsOf(c.bytes), c.expected) << c.name;
    std::string reason;
    const std::string latin1 = "M\xfcller\nJos\xe9\n";
    EXPECT_FALSE(sequenceRecordsFromBytes({reinterpret_cast<const std::uint8_t*>(latin1.data()), latin1.size()}, &reason));
    EXPECT_EQ(reason, kDataFileNotTextReason);
}

TEST(MergeDataFile, FilesOfTooManyLinesAreRefusedBeforeTheRecordsAreMade) {
    // 60 MB of line ends once became 63 million strings (2.2 GB); now the
    // lines are counted first and the file is refused whole.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t records;  // 0: refused
    } cases[] = {
        // The line end at the very end makes no record of its own.
        {"at the bound", std::string(kSequenceDataFileMaxRecords, '\n'), kSequenceDataFileMaxRecords},
        {"CR LF counts once", std::string("\r\n", 2) + std::string(kSequenceDataFileMaxRecords - 1, '\r'),
         kSequenceDataFileMaxRecords},
        {"one line past it", std::string(kSequenceDataFileMaxRecords + 1, '\n'), 0},
        {"60 MB of line ends", std::string(60u << 20, '\n'), 0},
        {"60 MB of UTF-16 line ends", {}, 0},
    };
    // UTF-16 little-endian: each LF followed by its zero high byte.
    std::string& utf16 = cases[4].bytes;
    utf16 = "\xFF\xFE";
    for (int i = 0; i < (60 << 20) / 2; ++i) utf16.append("\n\0", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::vector<std::string>> records;
        std::string reason;
        const auto growth = peakResidentGrowth([&] {
            records = sequenceRecordsFromBytes({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()},
                                               &reason);
        });
        if (c.records) {
            ASSERT_TRUE(records);
            EXPECT_EQ(records->size(), c.records);
        } else {
            EXPECT_FALSE(records);
            EXPECT_NE(reason.find("more than 2,000,000 lines"), std::string::npos) << reason;
            // Nothing but the decoded copy of UTF-16 text is made.
            if (growth) {
                EXPECT_LT(*growth, 40u << 20);
            }
        }
    }
}

TEST(MergeDataFile, FileModeValuesAndPageCounts) {
    TempFolder tmp;
    ColorRect o;
    Sequence s;
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setRepeatFile(2);
    s.setPath(tmp.write("ab.txt", "A\nB").string());
    o.getSequence() = s;
    EXPECT_TRUE(o.fileSequenceEnabled());
    EXPECT_EQ(o.getseq_datafile(), 2);
    const char* expected[] = {"A", "A", "B", "B"};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(o.makeSeqData(n), expected[n]) << n;
    EXPECT_EQ(o.makeSeqData(4), std::nullopt);
    EXPECT_EQ(o.getPageCount(), 4);

    Sequence lines = s;
    lines.setRepeatFile(1);
    lines.setPath(tmp.write("crlf.txt", "X\r\nY\rZ\n").string());
    lines.setSdata(std::vector<std::string>());
    o.getSequence() = lines;
    EXPECT_EQ(o.getPageCount(), 0);  // nothing loaded yet: counting reads no file
    EXPECT_EQ(o.getseq_datafile(), 3);
    EXPECT_EQ(o.getPageCount(), 3);
    EXPECT_EQ(o.makeSeqData(2), "Z");
    EXPECT_EQ(o.makeSeqData(3), std::nullopt);

    // The workbook column wins over the text file and is what is counted.
    o.ed().setArray({"r1", "r2", "r3", "r4", "r5"});
    EXPECT_EQ(o.makeSeqData(0), "r1");
    EXPECT_EQ(o.makeSeqData(5), std::nullopt);
    EXPECT_EQ(o.getPageCount(), 5);

    // Numbering off: nothing at all.
    o.getSequence().setIsPresent(false);
    EXPECT_EQ(o.makeSeqData(0), std::nullopt);
    EXPECT_EQ(o.getPageCount(), 0);
}

TEST(MergeDataFile, UnreadableFilesLeaveTheRecords) {
    TempFolder tmp;
    ColorRect o;
    Sequence s;
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath(tmp.write("good.txt", "one\ntwo").string());
    o.getSequence() = s;
    EXPECT_EQ(o.getseq_datafile(), 2);

    struct Case {
        const char* name;
        fs::path path;
    } cases[] = {
        {"undecodable", tmp.write("bad.txt", std::string("\xFF\xFE\x00\xDC", 4))},
        {"missing", tmp.root / "missing.txt"},
        {"folder", tmp.root},
    };
    for (const Case& c : cases) {
        o.getSequence().setPath(c.path.string());
        EXPECT_EQ(o.getseq_datafile(), 2) << c.name;
        EXPECT_EQ(o.getSequence().sdata(), (std::vector<std::string>{"one", "two"})) << c.name;
    }

    // Over the size cap: refused without reading it (a sparse file).
    fs::path big = tmp.root / "big.txt";
    { std::ofstream(big) << "x"; }
    fs::resize_file(big, kSequenceDataFileMaxBytes + 1);
    EXPECT_FALSE(readSequenceDataFile(big.string()));
    EXPECT_FALSE(readSequenceDataFile(""));
}

TEST(MergeDataFile, OnlyExplicitLoadsTouchTheFileAndOnlyChangesAreRead) {
    TempFolder tmp;
    CountingFiles files;
    fs::path later = tmp.root / "later.txt";
    fs::create_directories(later);  // not a regular file yet
    ColorRect o;
    Sequence s;
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath(later.string());
    o.setSequenceInfo(s);  // choosing the file loads it
    EXPECT_TRUE(o.getSequence().dataFileFailed());
    fs::remove(later);
    tmp.write("later.txt", "ready");
    const int stamps = files.access.stamps;
    // Drawing and counting look at nothing.
    for (int repaint = 0; repaint < 10; ++repaint) {
        EXPECT_EQ(o.makeSeqData(0), std::nullopt);
        EXPECT_EQ(o.getPageCount(), 0);
    }
    EXPECT_EQ(files.access.stamps, stamps);

    // An explicit load (window activation, printing) reads the file...
    EXPECT_EQ(o.getseq_datafile(), 1);
    EXPECT_EQ(o.makeSeqData(0), "ready");
    EXPECT_EQ(files.access.reads, 1);
    // ...and again only when its size or time changed.
    EXPECT_EQ(o.getseq_datafile(), 1);
    EXPECT_EQ(files.access.reads, 1);
    tmp.write("later.txt", "ready, steady");
    EXPECT_EQ(o.getseq_datafile(), 1);
    EXPECT_EQ(o.makeSeqData(0), "ready, steady");
    EXPECT_EQ(files.access.reads, 2);

    // Emptied when a print is done, the object still shows the records of
    // the last load, from memory; the next load comes from the cache.
    o.emptyseq_datafile();
    EXPECT_TRUE(o.getSequence().sdata().empty());
    EXPECT_EQ(o.makeSeqData(0), "ready, steady");
    EXPECT_EQ(o.getPageCount(), 1);
    EXPECT_EQ(o.getseq_datafile(), 1);
    EXPECT_EQ(o.makeSeqData(0), "ready, steady");
    EXPECT_EQ(files.access.reads, 2);
}

TEST(MergeDataFile, PageCountSaturates) {
    ColorRect o;
    o.getSequence().setIsPresent(true);
    o.getSequence().setIsFile(true);
    o.getSequence().setRepeatFile(std::numeric_limits<std::int64_t>::max());
    o.ed().setArray({"a", "b"});
    EXPECT_EQ(o.getPageCount(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(o.makeSeqData(std::numeric_limits<std::int64_t>::max()), "b");
    EXPECT_EQ(o.makeSeqData(-1), std::nullopt);
}

// --- the undoable operations --------------------------------------------------------

TEST(MergeUndo, SequenceEnabledPutsAndTakesThePlaceholder) {
    RecordingRectsView view;
    ColorRect o({0, 0, 50, 20});
    o.setMainView(&view);
    o.setSequenceEnabled(true);
    view.endEvent();
    EXPECT_TRUE(o.isSeqActive());
    EXPECT_EQ(o.textStorage().string(), " ");
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Serialization Enabled"));
    EXPECT_TRUE(view.called("changed:Numbering"));
    EXPECT_TRUE(view.called("invalidateAll"));
    EXPECT_TRUE(view.called("invalidateGraphic"));

    view.undo.undo();
    EXPECT_FALSE(o.isSeqActive());
    EXPECT_EQ(o.textStorage().string(), "");

    // Other text is kept either way.
    o.setText(AttributedText("Hello"));
    o.setSequenceEnabled(true);
    o.setSequenceEnabled(false);
    EXPECT_EQ(o.textStorage().string(), "Hello");
    o.setMainView(nullptr);
}

TEST(MergeUndo, SequenceInfoUndoRestoresEveryField) {
    RecordingRectsView view;
    ColorRect o({0, 0, 50, 20});
    o.setMainView(&view);
    Sequence first = counter("0001", "2", 3);
    first.setTextOnly(true);
    first.setPostamble("-x");
    first.setRepeatFile(4);
    o.setSequenceInfo(first);
    view.endEvent();
    Sequence second;
    second.setCounter("9");
    o.setSequenceInfo(second);
    view.endEvent();
    EXPECT_EQ(view.undo.undoActionName(), localizedText("Serialization Change"));
    EXPECT_EQ(o.getSequence(), second);
    EXPECT_EQ(o.textStorage().string(), "");  // numbering off again: the placeholder went

    view.undo.undo();
    EXPECT_EQ(o.getSequence(), first);
    EXPECT_TRUE(o.getSequence().textOnly());
    EXPECT_EQ(o.textStorage().string(), " ");
    view.undo.redo();
    EXPECT_EQ(o.getSequence(), second);
    o.setMainView(nullptr);
}

// A lone space is the numbering's placeholder only when numbering put it
// there; a space the user typed, or the placeholder once formatted, is text.
// Undo gives back the text exactly as it was and redo the text as it became,
// whichever way numbering was switched and through which setter.
TEST(MergeUndo, NumberingSwitchGivesBackTheFormattedSpace) {
    const AttributedText formatted(" ", {.font = Font("Helvetica", 9), .kerning = 0.1});
    const auto shown = [](const AttributedText& t) {
        std::string s = "\"" + t.string() + "\"";
        for (const AttributedText::Run& run : t.runs())
            s += " [" + std::to_string(run.range.length) + (run.attributes.font ? " font" : "") +
                 (run.attributes.kerning ? " kerning" : "") + "]";
        return s;
    };
    struct Case {
        const char* what;
        bool numberedBefore;
        void (*change)(ColorRect&, bool on);
        const char* textAfter;
    };
    const auto enabled = [](ColorRect& o, bool on) { o.setSequenceEnabled(on); };
    const auto info = [](ColorRect& o, bool on) {
        Sequence s = o.getSequence();
        s.setIsPresent(on);
        o.setSequenceInfo(s);
    };
    const Case cases[] = {
        {"typed space, numbering on", false, enabled, " "},
        {"typed space, numbering on through its record", false, info, " "},
        {"formatted placeholder, numbering off", true, enabled, ""},
        {"formatted placeholder, numbering off through its record", true, info, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RecordingRectsView view;
        ColorRect o({0, 0, 50, 20});
        o.getSequence().setIsPresent(k.numberedBefore);
        o.setText(formatted);
        o.setMainView(&view);
        k.change(o, !k.numberedBefore);
        view.endEvent();
        const AttributedText after = o.textStorage();
        EXPECT_EQ(after.string(), k.textAfter);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(view.undo.undo());
            EXPECT_EQ(o.isSeqActive(), k.numberedBefore);
            EXPECT_TRUE(o.textStorage() == formatted) << shown(o.textStorage()) << " after undo";
            ASSERT_TRUE(view.undo.redo());
            EXPECT_EQ(o.isSeqActive(), !k.numberedBefore);
            EXPECT_TRUE(o.textStorage() == after) << shown(o.textStorage()) << " after redo, for " << shown(after);
        }
        o.setMainView(nullptr);
    }
}

TEST(MergeRecords, ExcelDataAndSequenceCopies) {
    ExcelData e;
    EXPECT_EQ(e.path(), "");
    EXPECT_EQ(e.modified().seconds, ExcelData::distantPast);
    e.setPath("/tmp/a.xlsx");
    e.setSheet("Sheet1");
    e.setColumn("B");
    e.setModified(PlistDate{100});
    e.setArray({"x"});
    e.clear();
    EXPECT_EQ(e.path(), "");
    EXPECT_EQ(e.sheet(), "");
    EXPECT_EQ(e.column(), "");
    EXPECT_TRUE(e.array().empty());
    EXPECT_EQ(e.modified().seconds, 100);

    Sequence s;
    s.setTextOnly(true);
    s.setSdata({"a"});
    Sequence copy = s;
    EXPECT_TRUE(copy.textOnly());
    EXPECT_EQ(copy.sdata(), std::vector<std::string>{"a"});
}

}  // namespace
