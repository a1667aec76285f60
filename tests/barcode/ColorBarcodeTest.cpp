// The barcode object: settings of a new barcode, setters with undo, the
// barcode string, counter derivation and the document keys.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/Settings.h"

#include "../objects/RecordingRectsView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// These are the keys the tests below write directly, plus the ones the setters write back. A new
// barcode reads them, so a key that a test uses but this list lacks would carry its value over
// into the next test.
const char* const kSettingKeys[] = {"charSpace", "textAlign", "QRCodeTemplate", "barH", "barW", "widthAdjust",
                                    "BarcodeDataString", "BarcodeTag", "TextHeight", "fontName", "itf14TextGroups"};

class ColorBarcodeTest : public ::testing::Test {
protected:
    // Settings are cleared on both sides of a test: before it, because an earlier suite in the
    // same process may have left values, and after it, because the barcode setters store what they
    // change.
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
    static void clearSettings() {
        for (const char* key : kSettingKeys) Settings::standard().removeObjectForKey(key);
    }
    // Replaces the data (and type) through the record, as the barcode panel does.
    static void setData(ColorBarcode& barcode, std::string_view data, int type) {
        // getBarInfo() hands out a copy here, so nothing in the barcode changes until setBarInfo()
        // takes the whole record. Data and type then arrive together, and no state exists with the
        // new data under the old type.
        TBarInfo record = barcode.getBarInfo();
        record.setData(data);
        record.type = static_cast<std::int16_t>(type);
        barcode.setBarInfo(record);
    }
};

TEST_F(ColorBarcodeTest, NewBarcodeWithEmptySettings) {
    ColorBarcode barcode({0, 0, 100, 50});
    const TBarInfo& b = barcode.barInfo();
    EXPECT_EQ(barcode.barType(), kUPCA);
    EXPECT_EQ(b.data(), "12345678912");
    // BarStr[0] holds the length of the data, 11 characters here. It is a separate count from
    // strlength and stops at 255, as the 300-digit case in the next test shows.
    EXPECT_EQ(b.BarStr[0], 11);
    EXPECT_DOUBLE_EQ(b.barH, 1.0);
    EXPECT_DOUBLE_EQ(b.barW, 14);
    EXPECT_DOUBLE_EQ(b.spaceW, 14);
    EXPECT_DOUBLE_EQ(b.widthAdjust, -2);
    EXPECT_EQ(barcode.textAlign(), 2);
    EXPECT_DOUBLE_EQ(barcode.getFont().size(), 12);
    EXPECT_EQ(barcode.useTemplate(), 5);
    EXPECT_EQ(b.itf14TextGroups, 0);
    // Two values are packed in one byte: the row height 3 in the low four bits and the code aspect
    // 2 in the high four. PDF417Values changes them one at a time.
    EXPECT_EQ(b.pdf417values, 0x23);
    EXPECT_EQ(b.isbnFormat, 4);
    EXPECT_EQ(b.attachment, 1);
    EXPECT_TRUE(b.HRT && b.sSymbol && b.eSymbol && b.printChChar && b.CheckSymb && b.change);
    EXPECT_FALSE(b.bearers);
    EXPECT_FLOAT_EQ(barcode.characterSpacing(), 0);
    EXPECT_FALSE(barcode.isDrawBarcode());
    EXPECT_FALSE(barcode.drawsFill());
    EXPECT_FALSE(barcode.isScaleWithBox());
    // The frame fits the measured UPC-A symbol.
    EXPECT_GT(barcode.frameBounds().width, 0);
    EXPECT_GT(barcode.barHeight(), 0);
    // The counter of the default data.
    EXPECT_EQ(barcode.getSequence().prefix(), "123456");
    // The counter takes at most five digits from the end of the digit run, so 12345678912 splits
    // into 123456 and 78912.
    EXPECT_EQ(barcode.getSequence().counter(), "78912");
    EXPECT_EQ(barcode.getSequence().postamble(), "");
}

TEST_F(ColorBarcodeTest, NewBarcodeTakesTheSettings) {
    Settings& s = Settings::standard();
    s.setFloat(1.5f, "charSpace");
    s.setInteger(0, "textAlign");
    s.setInteger(3, "QRCodeTemplate");
    s.setFloat(0.5f, "barH");
    s.setFloat(10, "barW");
    s.setFloat(1, "widthAdjust");
    // 300 digits are more than a one-byte length can count, so the test can tell the full
    // strlength from the capped BarStr[0].
    s.setObject(PropertyList(std::string(300, '7')), "BarcodeDataString");
    s.setInteger(kCode128B, "BarcodeTag");
    s.setFloat(9, "TextHeight");
    s.setObject(PropertyList("No Such Font Family Anywhere"), "fontName");
    s.setInteger(3, "itf14TextGroups");
    ColorBarcode barcode;
    const TBarInfo& b = barcode.barInfo();
    EXPECT_FLOAT_EQ(barcode.characterSpacing(), 1.5f);
    EXPECT_EQ(barcode.textAlign(), 0);
    EXPECT_EQ(barcode.useTemplate(), 3);
    EXPECT_DOUBLE_EQ(b.barH, 0.5);
    EXPECT_DOUBLE_EQ(b.spaceW, 10);
    EXPECT_DOUBLE_EQ(b.widthAdjust, 1);
    EXPECT_EQ(b.strlength, 300);
    EXPECT_EQ(b.BarStr[0], 255);
    EXPECT_EQ(barcode.barType(), kCode128B);
    // A font name that names no installed font: the label font at that size.
    EXPECT_EQ(barcode.getFont(), Font::systemFont(9));
    EXPECT_EQ(b.itf14TextGroups, 3);

    // Without a font name the label font of 12 points, whatever the text height.
    s.removeObjectForKey("fontName");
    // The text height is still read into the record, as the last expectation shows, but it does
    // not size the font when no font name is stored. Code that needs the drawn size must ask
    // getFont().
    s.setFloat(20, "TextHeight");
    ColorBarcode unnamed;
    EXPECT_EQ(unnamed.getFont(), Font::systemFont(12));
    EXPECT_DOUBLE_EQ(unnamed.barInfo().TextHeight, 20);
}

TEST_F(ColorBarcodeTest, DamagedSettingsFallBack) {
    Settings& s = Settings::standard();
    s.setObject(PropertyList(""), "BarcodeDataString");
    // Tags on both sides of the valid range have to give the default type. 100000 does not even
    // fit the 16-bit type field, where it would wrap to -31072, so the check has to come before
    // the value is narrowed.
    for (std::int64_t tag : {0, 64, -5, 100000}) {
        s.setInteger(tag, "BarcodeTag");
        ColorBarcode barcode;
        EXPECT_EQ(barcode.barType(), kUPCA) << tag;
        EXPECT_EQ(barcode.barInfo().data(), "12345678912");
    }
    // A cut at 4095 bytes keeps whole UTF-8 characters.
    s.setObject(PropertyList(std::string(4094, 'a') + "\xC3\xA9"), "BarcodeDataString");
    ColorBarcode barcode;
    EXPECT_EQ(barcode.barInfo().strlength, 4094);
}

TEST_F(ColorBarcodeTest, SettingsWrittenBack) {
    ColorBarcode barcode;
    TBarInfo record = barcode.getBarInfo();
    record.type = kEAN13;
    record.barH = 0.75;
    record.barW = 12;
    record.widthAdjust = -1;
    // The record shares a pointer to a const font, so a font is changed by putting in a new one.
    // Its size, 10, is what TextHeight is expected to hold below; the test does not set the
    // record's own TextHeight.
    record.font = std::make_shared<const Font>(Font("Courier", 10));
    barcode.setBarInfo(record);
    barcode.setCharacterSpacing(2);
    barcode.alignJustified();
    Settings& s = Settings::standard();
    EXPECT_EQ(s.integerForKey("BarcodeTag"), kEAN13);
    EXPECT_FLOAT_EQ(s.floatForKey("barH"), 0.75f);
    EXPECT_FLOAT_EQ(s.floatForKey("barW"), 12);
    EXPECT_FLOAT_EQ(s.floatForKey("widthAdjust"), -1);
    EXPECT_FLOAT_EQ(s.floatForKey("TextHeight"), 10);
    EXPECT_EQ(s.stringForKey("fontName"), "Courier");
    EXPECT_FLOAT_EQ(s.floatForKey("charSpace"), 2);
    EXPECT_EQ(s.integerForKey("textAlign"), 3);
    // The next barcode looks like this one.
    ColorBarcode next;
    EXPECT_EQ(next.barType(), kEAN13);
    EXPECT_DOUBLE_EQ(next.barInfo().barH, 0.75);
    EXPECT_EQ(next.getFont().family(), "Courier");
    EXPECT_EQ(next.textAlign(), 3);
}

TEST_F(ColorBarcodeTest, BarcodeString) {
    struct Case {
        int type;
        int attachment;
        std::string data;
        std::string expected;
    };
    // For the EAN and UPC family the check digit is computed, not typed. For 01234567890, three
    // times 0+2+4+6+8+0 is 60, plus 1+3+5+7+9 is 85, and 5 more reaches 90, so the digit is 5.
    // With an add-on, that digit goes in after the eleventh one and the add-on follows it.
    const Case cases[] = {
        {kUPCA, 1, "01234567890", "012345678905"},
        {kUPCA, 1, "0123456789", "012345678905"},                  // padded with 0
        {kUPCA, 1, "0123456789012", "01234567890512"},             // N + 1: two-digit add-on kept
        {kEAN13, 1, "400638133393", "4006381333931"},
        {kEAN8, 1, "9638507", "96385074"},
        {kUPCE, 1, "123456", "1234565"},
        {kISBN, 1, "030640615", "9780306406157"},
        {kISBN, 1, "0306406152", "9780306406157"},                 // ISBN check digit replaced
        {kISBN, 2, "030640615", "9790306406156"},
        {kISSN, 1, "0317847", "9770317847001"},
        {kCode128B, 1, std::string(300, 'x'), std::string(255, 'x')},
        {kCode128B, 1, "\xFF\xFE", ""},                            // not UTF-8
    };
    for (const Case& c : cases) {
        ColorBarcode barcode;
        TBarInfo record = barcode.getBarInfo();
        record.setData(c.data);
        record.type = static_cast<std::int16_t>(c.type);
        // For an ISBN the attachment selects the prefix: 1 gives 978 and 2 gives 979. The prefix
        // counts in the check digit, which is why the same nine digits end in 7 in one row and in
        // 6 in the other.
        record.attachment = static_cast<std::uint8_t>(c.attachment);
        barcode.setBarInfo(record);
        EXPECT_EQ(barcode.getBarcodeString(), c.expected) << c.type << " " << c.data;
    }
}

TEST_F(ColorBarcodeTest, CounterFromData) {
    struct Case {
        std::string data, prefix, counter, postamble;
    };
    // The last five digits of the run become the counter and anything before them stays in the
    // prefix, so 0012345 leaves its two zeros behind ABC. Text without a digit goes to the
    // postamble, not to the prefix.
    const Case cases[] = {
        {"ABC0012345XYZ", "ABC00", "12345", "XYZ"},
        {"ABC", "", "", "ABC"},
        {"A7", "A", "7", ""},
        {"x99y", "x", "99", "y"},
    };
    for (const Case& c : cases) {
        ColorBarcode barcode;
        // The barcode already has a counter from its default data. Replacing the record must
        // derive a new one, since no other call is made before the parts are read.
        setData(barcode, c.data, kCode128B);
        EXPECT_EQ(barcode.getSequence().prefix(), c.prefix) << c.data;
        EXPECT_EQ(barcode.getSequence().counter(), c.counter) << c.data;
        EXPECT_EQ(barcode.getSequence().postamble(), c.postamble) << c.data;
    }
}

TEST_F(ColorBarcodeTest, PDF417Values) {
    ColorBarcode barcode;
    // The steps build on each other. From 0x23 the row height replaces the low four bits, giving
    // 0x25, and the aspect then replaces the high four, giving 0x45. The stored byte changes for
    // other types too, although the two getters answer 0 until the type is PDF417.
    barcode.setRowHeight(5);
    EXPECT_EQ(barcode.barInfo().pdf417values, 0x25);
    barcode.setCodeAspect(4);
    EXPECT_EQ(barcode.barInfo().pdf417values, 0x45);
    EXPECT_EQ(barcode.rowHeight(), 0);  // not a PDF417
    EXPECT_EQ(barcode.codeAspect(), 0);
    barcode.setBarType(kPDF417);
    EXPECT_EQ(barcode.rowHeight(), 5);
    EXPECT_EQ(barcode.codeAspect(), 4);
    // 0x1F keeps its low four bits, 0xF, and the 4 of the aspect stays in place. Without the mask
    // the extra bit would spill into the aspect.
    barcode.setRowHeight(0x1F);  // higher bits cleared
    EXPECT_EQ(barcode.barInfo().pdf417values, 0x4F);
}

TEST_F(ColorBarcodeTest, TextSizeCaps) {
    struct Case {
        int type;
        double expected;
    };
    // The limit follows from the bar height and the type. With barH at 0.5, a request for 48 gives
    // 36, which is 0.5 times 72; kISBN gets half of that and kISBNBothTexts a third.
    for (Case c : {Case{kUPCA, 36}, Case{kISBN, 18}, Case{kISBNBothTexts, 12}, Case{kCode128B, 36}}) {
        ColorBarcode barcode;
        TBarInfo record = barcode.getBarInfo();
        record.barH = 0.5;
        record.type = static_cast<std::int16_t>(c.type);
        barcode.setBarInfo(record);
        barcode.setTextSize(Font("Helvetica", 48));
        EXPECT_DOUBLE_EQ(barcode.getFont().size(), c.expected) << c.type;
        // A size below the limit passes unchanged, even after a larger one was cut down.
        barcode.setTextSize(Font("Helvetica", 8));
        EXPECT_DOUBLE_EQ(barcode.getFont().size(), 8);
    }
}

TEST_F(ColorBarcodeTest, PharmacodeTakesItsDimensions) {
    ColorBarcode barcode;
    barcode.setBarType(kPharmacode2);
    EXPECT_EQ(barcode.barType(), kPharmacode2);
    EXPECT_DOUBLE_EQ(barcode.barInfo().widthAdjust, 0);
    // Choosing this type overwrites the dimensions the barcode had. The height is 12 mm in inches,
    // about 0.4724, and the width is 1 mm in thousandths of an inch, about 39.37.
    EXPECT_NEAR(barcode.barInfo().barH, 12 / 25.4, 1e-5);
    EXPECT_NEAR(barcode.barInfo().barW, 1000 / 25.4, 1e-3);
}

TEST_F(ColorBarcodeTest, MaxCharacterSpacingWithoutData) {
    ColorBarcode barcode;
    setData(barcode, "1", kCode128B);
    // With a single character the result is so large that it amounts to no limit. Callers must be
    // ready for it before they use the value in a calculation or a control.
    EXPECT_FLOAT_EQ(barcode.maxCharacterSpacing(), 9.223372e18f);
}

TEST_F(ColorBarcodeTest, MaxCharacterSpacingSharesTheFreeWidth) {
    // The width the text leaves free is shared among the characters and the
    // check characters: a check character, one slot more, makes each share
    // smaller in the same frame.
    ColorBarcode withCheck({0, 0, 10, 10}), withoutCheck({0, 0, 10, 10});
    // The pairs hold pointers, so the loop changes the two barcodes themselves and not copies. The
    // frame is set last, so that both end up 200 wide whatever setBarInfo() did to it.
    for (auto [barcode, check] : {std::pair{&withCheck, true}, std::pair{&withoutCheck, false}}) {
        TBarInfo record = barcode->getBarInfo();
        record.setData("ABCD");
        record.type = kCode128B;
        record.CheckSymb = check;
        barcode->setBarInfo(record);
        barcode->setFrameBounds({0, 0, 200, 60});
    }
    // This comes first because the comparison below would also hold for two negative values, which
    // would say nothing about sharing free width.
    EXPECT_GT(withoutCheck.maxCharacterSpacing(), 0);
    EXPECT_LT(withCheck.maxCharacterSpacing(), withoutCheck.maxCharacterSpacing());
}

TEST_F(ColorBarcodeTest, UndoableSettersWithoutActionNames) {
    struct Case {
        const char* name;
        std::function<void(ColorBarcode&)> change;
        // Renders the properties a change touches as one string, so that a single comparison
        // covers them and the same loop can serve setters of different types.
        std::function<std::string(const ColorBarcode&)> state;
        size_t steps;  // undo registrations of the change
    };
    const Case cases[] = {
        {"setSFont", [](ColorBarcode& b) { b.setSFont(Font("Courier", 20)); },
         [](const ColorBarcode& b) { return b.getFont().family() + std::to_string(b.getFont().size()); }, 1},
        {"setHrtOffset", [](ColorBarcode& b) { b.setHrtOffset(3.5f); },
         [](const ColorBarcode& b) { return std::to_string(b.hrtOffset()); }, 1},
        {"setCharacterSpacing", [](ColorBarcode& b) { b.setCharacterSpacing(1.25f); },
         [](const ColorBarcode& b) { return std::to_string(b.characterSpacing()); }, 1},
        {"setBarInfoObject",
         [](ColorBarcode& b) {
             TBarInfo r = b.getBarInfo();
             r.setData("HELLO");
             r.type = kCode39;
             r.barH = 0.4;
             BarInfo info(r);
             b.setBarInfoObject(&info, Font("Courier", 14));
         },
         [](const ColorBarcode& b) {
             return b.barInfo().data() + "/" + std::to_string(b.barType()) + "/" + std::to_string(b.barInfo().barH) +
                    "/" + b.getFont().family();
         },
         2},
    };
    for (const Case& c : cases) {
        // The view is declared outside the inner block so that it outlives the barcode, which
        // keeps a pointer to it.
        RecordingRectsView view;
        {
            ColorBarcode barcode({10, 10, 100, 50});
            barcode.setMainView(&view);
            const std::string before = c.state(barcode);
            c.change(barcode);
            // The event is closed before anything is undone. The single undo() below then has to
            // restore the full state, even for setBarInfoObject, which changes both the record and
            // the font.
            view.endEvent();
            const std::string after = c.state(barcode);
            // Guards the rest of the loop: if the change had no effect, the comparisons after undo
            // and redo would pass without proving anything.
            EXPECT_NE(before, after) << c.name;
            ASSERT_TRUE(view.undo.canUndo()) << c.name;
            EXPECT_EQ(view.undo.undoActionName(), "") << c.name;
            EXPECT_TRUE(view.called("invalidateGraphic") || view.called("setNeedsDisplayInRect")) << c.name;
            ASSERT_TRUE(view.undo.undo()) << c.name;
            EXPECT_EQ(c.state(barcode), before) << c.name;
            // Redo works only if the undo registered its own inverse, and the second undo only if
            // the redo did so too. Going back, forward and back again tests both, and the stack
            // must be empty at the end.
            ASSERT_TRUE(view.undo.redo()) << c.name;
            EXPECT_EQ(c.state(barcode), after) << c.name;
            ASSERT_TRUE(view.undo.undo()) << c.name;
            EXPECT_EQ(c.state(barcode), before) << c.name;
            EXPECT_FALSE(view.undo.canUndo()) << c.name;
        }
    }
}

TEST_F(ColorBarcodeTest, SetterWithoutFontIsIgnored) {
    RecordingRectsView view;
    ColorBarcode barcode;
    barcode.setMainView(&view);
    // A missing font must leave no undo step behind, or the user would get an undo that does
    // nothing.
    barcode.setSFont(std::nullopt);
    EXPECT_FALSE(view.undo.canUndo());
    barcode.setMainView(nullptr);
}

TEST_F(ColorBarcodeTest, ReplaceInCString) {
    // Matches are taken from the end of the text: the last two letters of aaa are replaced, giving
    // ba, where a search from the front would give ab.
    EXPECT_EQ(ColorBarcode::replaceInCString("aaa", "aa", "b"), "ba");
    // The replacement contains the searched text. What was inserted must not be searched again, or
    // each line end would keep growing.
    EXPECT_EQ(ColorBarcode::replaceInCString("x\ny\n", "\n", "\r\n"), "x\r\ny\r\n");
    EXPECT_EQ(ColorBarcode::replaceInCString("abc", "", "z"), "abc");
}

}  // namespace

#include <filesystem>
#include <fstream>

namespace {

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    // Binary mode keeps the line ends exactly as the test spells them on every platform. The
    // stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST_F(ColorBarcodeTest, DataFileRecords) {
    ColorBarcode linear;
    // The type decides how the file is split, so it is set before loading. Here a line is a
    // record, while the QR code below takes a block of lines up to a blank line.
    setData(linear, "X", kCode128B);
    linear.getSequence().setPath(writeFile("lines.txt", "A\r\nB\r\n"));
    EXPECT_EQ(linear.getseq_datafile(), 2);
    EXPECT_EQ(linear.getSequence().sdata(), (std::vector<std::string>{"A", "B"}));
    // The file's final line end makes no record; an empty line before it does.
    linear.getSequence().setPath(writeFile("empty-last.txt", "A\nB\n\n"));
    EXPECT_EQ(linear.getseq_datafile(), 3);
    EXPECT_EQ(linear.getSequence().sdata(), (std::vector<std::string>{"A", "B", ""}));

    ColorBarcode qr;
    setData(qr, "X", kQRCode);
    // The blank line separates the two records, and the line end inside the first is kept as a
    // plain newline, so the carriage returns disappear in both roles.
    qr.getSequence().setPath(writeFile("blocks.txt", "first\r\nsecond\r\n\r\nthird"));
    EXPECT_EQ(qr.getseq_datafile(), 2);
    EXPECT_EQ(qr.getSequence().sdata(), (std::vector<std::string>{"first\nsecond", "third"}));
    qr.getSequence().setPath(writeFile("blocks-ended.txt", "A\n\nB\n"));
    EXPECT_EQ(qr.getseq_datafile(), 2);
    EXPECT_EQ(qr.getSequence().sdata(), (std::vector<std::string>{"A", "B"}));

    // An unreadable file keeps the records loaded before.
    qr.getSequence().setPath("/nonexistent/records.txt");
    // The return value is the number of records held, not the number just read, so 2 does not show
    // that this load succeeded.
    EXPECT_EQ(qr.getseq_datafile(), 2);
    qr.emptyseq_datafile();
    EXPECT_TRUE(qr.getSequence().sdata().empty());
}

TEST_F(ColorBarcodeTest, MergeValueBecomesTheData) {
    ColorBarcode barcode;
    setData(barcode, "KEEP", kCode128B);
    // This must be a reference: the flags and the path have to reach the barcode's own sequence,
    // from which the records are loaded and merged.
    Sequence& seq = barcode.getSequence();
    seq.setIsPresent(true);
    seq.setIsFile(true);
    seq.setPath(writeFile("values.txt", "one\ntwo"));
    EXPECT_EQ(barcode.getseq_datafile(), 2);
    // Records are counted from zero, so 1 picks the second line. An index past the end returns
    // false and leaves the data as it was.
    EXPECT_TRUE(barcode.makeSeqBarData(1));
    EXPECT_EQ(barcode.barInfo().data(), "two");
    EXPECT_FALSE(barcode.makeSeqBarData(7));
    EXPECT_EQ(barcode.barInfo().data(), "two");

    // The drawing copy takes the canvas's current record; beyond the records it keeps its data.
    RecordingRectsView view;
    barcode.setMainView(&view);
    // The copy starts with the data two. modifyTextInBarinfo() writes the record's value into the
    // copy it is given, so one shows that record 0 was taken, and the same value after record 9
    // shows that nothing was replaced.
    TBarInfo copy = barcode.getBarInfo();
    view.record = 0;
    barcode.modifyTextInBarinfo(copy);
    EXPECT_EQ(copy.data(), "one");
    view.record = 9;
    barcode.modifyTextInBarinfo(copy);
    EXPECT_EQ(copy.data(), "one");
    // The view was declared after the barcode and is destroyed before it, so the barcode must let
    // go of the pointer here.
    barcode.setMainView(nullptr);
}

}  // namespace
