// The walking readers of the large workbook parts (WorksheetScan for sheets,
// SharedStringTable for shared strings) against the tree parser (pugixml,
// through xmlReader's element search), which reads the same parts by other
// means: for every case both must agree, and each case also names the texts
// a user expects.

#include <gtest/gtest.h>

#include <random>

#include "XlsxFixture.h"
#include "merge/SharedStringTable.h"
#include "merge/WorkbookReader.h"
#include "merge/WorksheetScan.h"
#include "merge/xmlReader.h"

namespace {

// The texts of a column as the tree search finds them, each "value|type|style";
// nothing when the tree parser refuses the text.
std::optional<std::vector<std::string>> treeValues(std::string_view xml, std::string_view column) {
    xmlReader sheet(xml);
    if (!sheet.isInitialized()) return std::nullopt;
    std::vector<std::string> texts;
    for (pugi::xml_node row : sheet.objectsByName("row")) {
        for (pugi::xml_node cell : xmlReader::objectsFromElement(row, "c")) {
            // The first attribute of each local name wins, so a cell with r="B1" followed by
            // x:r="A1" belongs to column B. An unset pugixml attribute tests false and has an
            // empty string as its value, so a missing type or style shows as nothing beside its
            // bar.
            pugi::xml_attribute reference, type, style;
            for (pugi::xml_attribute a : cell.attributes()) {
                const std::string_view name = xmlReader::localName(a.name());
                if (name == "r" && !reference) reference = a;
                if (name == "t" && !type) type = a;
                if (name == "s" && !style) style = a;
            }
            if (WorkbookReader::columnLetters(reference.value()) != column) continue;
            auto found = xmlReader::objectsFromElement(cell, "v");
            // A cell without a value element gives no record, but one whose value element is empty
            // gives "||"; both readers must keep the two apart.
            if (found.empty()) continue;
            texts.push_back(xmlReader::stringValue(found.front()) + "|" + type.value() + "|" + style.value());
        }
    }
    return texts;
}

// Writes its records in the same form as treeValues so that the two results compare directly. A
// refusal must come with a message and without texts, which is checked here for every caller.
std::optional<std::vector<std::string>> walkedValues(std::string_view xml, std::string_view column) {
    WorksheetScan scan = WorksheetScan::values(xml, column, [](std::string_view v, std::string_view t, std::string_view s) {
        return std::string(v) + "|" + std::string(t) + "|" + std::string(s);
    });
    if (!scan.ok) {
        EXPECT_FALSE(scan.error.empty());
        EXPECT_TRUE(scan.texts.empty());
        return std::nullopt;
    }
    return scan.texts;
}

// The outer optional is empty when the parser refuses the whole text, an inner one when a single
// si holds no t. Such an entry must still take its place, since cells name strings by position.
std::optional<std::vector<std::optional<std::string>>> treeStrings(std::string_view xml) {
    xmlReader strings(xml);
    if (!strings.isInitialized()) return std::nullopt;
    std::vector<std::optional<std::string>> texts;
    for (pugi::xml_node si : strings.objectsByName("si")) {
        // Where an si has a t of its own, deeper ones are not returned, so "Base" comes out
        // without the phonetic t below rPh. Rich text has its t elements inside r, and those are
        // joined in order.
        auto runs = xmlReader::objectsFromElement(si, "t");
        if (runs.empty()) {
            texts.push_back(std::nullopt);
            continue;
        }
        std::string text;
        for (pugi::xml_node run : runs) text += xmlReader::stringValue(run);
        texts.push_back(text);
    }
    return texts;
}

std::optional<std::vector<std::optional<std::string>>> walkedStrings(std::string_view xml) {
    std::string error;
    SharedStringTable table = SharedStringTable::read(xml, &error);
    // The message is the sign of refusal, since a table of size 0 alone would not tell a refused
    // part from an empty one.
    if (!error.empty()) return std::nullopt;
    std::vector<std::optional<std::string>> texts;
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto text = table.text(i);
        texts.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
    }
    return texts;
}

// The result must end with the 12 characters of the closing worksheet tag, on which the depth case
// in MalformedTextIsRefusedWhole counts.
std::string sheet(std::string_view rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"urn:main\"><sheetData>" + std::string(rows) +
           "</sheetData></worksheet>";
}

}  // namespace

TEST(SheetStream, ColumnTextsMatchTheTreeReader) {
    struct Case {
        const char* what;
        std::string xml;
        std::vector<std::string> expected;  // column A, "value|type|style"
    };
    // A cell with value 1, t="n" and s='3' gives "1|n|3", and "||" is a cell whose value, type and
    // style are all empty. Among the white space cases, two blanks alone are kept, blanks around a
    // b element are dropped, and both CR LF and a lone CR become one line feed.
    const Case cases[] = {
        {"references and entities expand in values and attributes",
         sheet("<row><c r=\"&#65;1\" t=\"s&#x74;r\"><v>a&amp;b &lt;&gt;&quot;&apos; &#233;&#x1F600;</v></c></row>"),
         {"a&b <>\"' \xC3\xA9\xF0\x9F\x98\x80|str|"}},
        {"unknown, malformed and non-character references stay as written",
         sheet("<row><c r=\"A1\"><v>&nbsp;&#xZZ;&#;&lt &#0;&#xD800;&#1114112;</v></c></row>"),
         {"&nbsp;&#xZZ;&#;&lt &#0;&#xD800;&#1114112;||"}},
        {"CDATA is text, with nothing expanded in it",
         sheet("<row><c r=\"A1\"><v><![CDATA[<b>&amp;]]>x</v></c></row>"), {"<b>&amp;x||"}},
        {"prefixed elements and attributes",
         "<x:worksheet xmlns:x=\"urn:main\" xmlns:y=\"urn:y\"><x:sheetData><x:row><x:c y:r=\"A1\" x:t=\"s\"><x:v>0</x:v>"
         "</x:c></x:row></x:sheetData></x:worksheet>",
         {"0|s|"}},
        {"self-closing cells and rows give no record", sheet("<row/><row><c r=\"A1\"/><c r=\"A2\"><v/></c></row>"),
         {"||"}},
        {"an inline string gives no record",
         sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"), {}},
        {"attributes in any order and quoting, spaced around '='",
         sheet("<row><c s = '3' t=\"n\"\n\tr='A1'><v>1</v></c><c\ts=\"1\" r=\"A2\"><v>2</v></c></row>"),
         {"1|n|3", "2||1"}},
        {"the first attribute of a name counts", sheet("<row><c r=\"B1\" x:r=\"A1\"><v>1</v></c></row>"), {}},
        {"white space is a value only where it is all the element holds",
         sheet("<row><c r=\"A1\"><v xml:space=\"preserve\">  </v></c><c r=\"A2\"><v> <!--c--></v></c>"
               "<c r=\"A3\"><v><!--c--> </v></c><c r=\"A4\"><v> x </v></c><c r=\"A5\"><v> <b/> </v></c>"
               "<c r=\"A6\"><v>a\r\nb\rc</v></c></row>"),
         {"  ||", "||", " ||", " x ||", "||", "a\nb\nc||"}},
        {"cells without a reference belong to no column",
         sheet("<row><c><v>1</v></c><c r=\"\"><v>2</v></c><c r=\"A3\"><v>3</v></c></row>"), {"3||"}},
        {"rows without a reference, between comments and instructions",
         sheet("<!-- a --><row><?pi x?><c r=\"A1\"><v>1</v></c></row><row spans=\"1:1\"><c r=\"A2\"><v>2</v></c></row>"),
         {"1||", "2||"}},
        {"a row's own cells hide deeper ones; a cell's own value hides deeper ones",
         sheet("<row><c r=\"A1\"><x><v>deep</v></x><v>own</v></c><g><c r=\"A2\"><v>hidden</v></c></g></row>"
               "<row><g><c r=\"A3\"><x><v>deep 1</v><v>deep 2</v></x></c></g></row>"),
         {"own||", "deep 1||"}},
        {"rows are found below other elements when the sheet has no own rows",
         "<worksheet><a><row><c r=\"A1\"><v>1</v></c></row></a><b><row><c r=\"A2\"><v>2</v></c></row></b></worksheet>",
         {"1||", "2||"}},
        {"a value's text includes the text of elements inside it",
         sheet("<row><c r=\"A1\"><v>a<i>b<j>c</j></i>d</v></c></row>"), {"abcd||"}},
        {"a document type declaration is skipped and defines nothing",
         "<!DOCTYPE worksheet [<!ENTITY e \"expanded\"> <!-- ] > -->]><worksheet><sheetData><row><c r=\"A1\"><v>&e;</v>"
         "</c></row></sheetData></worksheet>",
         {"&e;||"}},
        {"a byte order mark and text outside the document element",
         "\xEF\xBB\xBFstray<worksheet><row><c r=\"A1\"><v>1</v></c></row></worksheet>tail", {"1||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto walked = walkedValues(c.xml, "A");
        ASSERT_TRUE(walked);
        // The hand-written list is compared as well as the other reader, so a mistake the two
        // readers share would still show.
        EXPECT_EQ(*walked, c.expected);
        // The tree parser cuts a text at an expanded NUL and writes references
        // to non-characters as bytes; our reader keeps those as written.
        if (c.xml.find("&#0;") == std::string::npos) {
            EXPECT_EQ(treeValues(c.xml, "A"), walked);
        }
    }

    // Column names: the first row with cells, each letter once, prefixes and all.
    EXPECT_EQ(WorksheetScan::columns(sheet("<row/><row><c r=\"B2\"/><x:c r=\"A2\"/><c r=\"B9\"/><c/></row>"
                                           "<row><c r=\"Z3\"/></row>"))
                  .texts,
              (std::vector<std::string>{"B", "A", ""}));
}

TEST(SheetStream, SharedStringsMatchTheTreeReader) {
    const std::string xml =
        "<?xml version=\"1.0\"?><sst xmlns=\"urn:main\" count=\"9\">"
        "<si><t>Plain</t></si>"
        "<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> and </t></r><r><t>plain</t></r></si>"
        "<si><t xml:space=\"preserve\">  </t></si>"
        "<si><t>&lt;&amp;&#x263A;</t></si>"
        "<si><t><![CDATA[<x>]]></t></si>"
        "<si><x:t xmlns:x=\"urn:main\">prefixed</x:t></si>"
        "<si/>"
        "<si><t/></si>"
        "<si><t>Base</t><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si>"
        "</sst>";
    // An si without a t is nullopt while an empty t is an empty string, as the seventh and eighth
    // entries show.
    const std::vector<std::optional<std::string>> expected = {
        "Plain", "Bold and plain", "  ", "<&\xE2\x98\xBA", "<x>", "prefixed", std::nullopt, "", "Base"};
    EXPECT_EQ(walkedStrings(xml), expected);
    EXPECT_EQ(treeStrings(xml), expected);

    EXPECT_EQ(walkedStrings("<sst><si><t>cut</t></si><si><t>o"), std::nullopt);  // refused, not half read
    // The index just past the only entry gives nullopt instead of reading beyond the table, which
    // matters because a cell may name an index the table does not have.
    EXPECT_EQ(SharedStringTable::read("<sst><si><t>a</t></si></sst>").text(1), std::nullopt);
}

TEST(SheetStream, MalformedTextIsRefusedWhole) {
    std::string deep = sheet("<row><c r=\"A1\"><v>1</v></c></row>");
    // Each tag goes in 12 characters before the end, just ahead of the closing worksheet tag, so
    // the tags nest 300 deep. They are never closed, which makes the text malformed even for a
    // parser without a depth limit.
    for (int i = 0; i < 300; ++i) deep.insert(deep.size() - 12, "<a>");
    const std::string full = sheet("<row><c r=\"A1\"><v>1</v></c></row><row><c r=\"A2\"><v>2</v></c></row>");
    const std::string cases[] = {
        full.substr(0, full.size() / 2),  // cut inside the second row: the first must not be read
        full.substr(0, full.size() - 1),
        sheet("<row><c r=\"A1\"><v>1</c></v></row>"),
        sheet("<row><c r=A1><v>1</v></c></row>"),
        sheet("<row><c r><v>1</v></c></row>"),
        sheet("<row><c r=\"A1\"t=\"s\"><v>1</v></c></row>"),
        sheet("<row><c r=\"A1><v>1</v></c></row>"),
        sheet("<row><c r=\"A1\"><v>1</v></c></ row>"),
        sheet("<row><c r=\"A1\"/ ><v>1</v></row>"),
        sheet("<row><c r=\"A1\"><v><![CDATA[1</v></c></row>"),
        sheet("<row><!-- <c r=\"A1\"><v>1</v></c></row>"),
        sheet("<row>< c r=\"A1\"><v>1</v></c></row>"),
        sheet("<row></row></row>"),
        "",
        "<!-- only a comment -->",
        deep,
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.substr(0, 160));
        // The same text goes through values, check and columns, so that no entry point of the scan
        // accepts what another refuses. columns must not hand back the names it met before the
        // fault either.
        EXPECT_EQ(walkedValues(xml, "A"), std::nullopt);
        EXPECT_FALSE(WorksheetScan::check(xml).ok);
        EXPECT_TRUE(WorksheetScan::columns(xml).texts.empty());
        EXPECT_FALSE(xmlReader(xml).isInitialized());  // the tree parser agrees
    }
    // The 300 tags are also unclosed, but the depth is what must be reported, so the walk has to
    // stop at its bound before it meets the closing worksheet tag that does not match.
    EXPECT_NE(WorksheetScan::check(deep).error.find("levels deep"), std::string::npos);
}

TEST(SheetStream, DamagedSheetsReadAsTheTreeReaderReadsThem) {
    // Random damage to a sheet with every kind of cell: both readers refuse
    // the same texts, and read the same values from the rest.
    const std::string sample = sheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\" s=\"2\"><v>0</v></c><c r=\"B1\"><v>1.5</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>x &amp; y</t></is></c><c r='B2'><v><![CDATA[c]]></v></c></row>"
        "<row r=\"3\"><x:c r=\"A3\"><v xml:space=\"preserve\"> </v></x:c><c r=\"A4\"><f>1+1</f><v>2</v></c></row>");
    // A fixed seed repeats the same damage in every run of one build, so a failing round can be
    // reproduced.
    std::mt19937 rng(20261216);
    static const char kSyntax[] = "<>/=\"'&;:! ?[]-";
    int bothRead = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string xml = sample;
        // The limit is drawn anew before each edit: e = 0 always passes, e = 1 passes for two of
        // the three remainders, e = 2 for one and e = 3 for none. A round therefore makes one to
        // three edits, fewer than drawn only if the text becomes empty.
        for (int e = 0; e < 1 + static_cast<int>(rng() % 3) && !xml.empty(); ++e) {
            const std::size_t at = rng() % xml.size();
            switch (rng() % 4) {
            // The size less one leaves out the terminating NUL, so this edit never writes one into
            // the sheet.
            case 0: xml[at] = kSyntax[rng() % (sizeof kSyntax - 1)]; break;
            case 1: xml.erase(at, 1 + rng() % 8); break;
            // substr copies its 0 to 23 characters before insert changes the string, and the copy
            // is shorter where it starts near the end.
            case 2: xml.insert(at, xml.substr(rng() % xml.size(), rng() % 24)); break;
            // Cutting at 0 leaves an empty string, which is why the loop tests for that before the
            // next remainder is taken by the size.
            default: xml.resize(at); break;
            }
        }
        SCOPED_TRACE(xml);
        const auto tree = treeValues(xml, "A"), walked = walkedValues(xml, "A");
        // Comparing acceptance first separates a dispute over whether the text is readable from
        // one over its values.
        ASSERT_EQ(tree.has_value(), walked.has_value());
        ASSERT_EQ(tree, walked);
        ASSERT_EQ(treeValues(xml, "B"), walkedValues(xml, "B"));
        // Adds 1 for a sheet both readers accepted, since the assertions above have shown that
        // they agree.
        bothRead += walked.has_value();
    }
    EXPECT_GT(bothRead, 200);  // the damage leaves enough sheets readable to compare
}

TEST(SheetStream, PackagesAndArchivesReadTheSameSheets) {
    // UTF-16 as some programs write it: a byte order mark, then two bytes a
    // character (all characters here lie in the first plane).
    auto utf16 = [](const std::u16string& text) {
        // FF FE announces the low byte first: U+20AC becomes AC 20, and U+00E9 becomes E9 00.
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    };
    WorkbookFixture fixture;
    fixture.sheets.push_back({"Data", 1, "worksheets/sheet1.xml",
                              worksheetXml({{{"A1", "s", "", "0", ""}}, {{"A2", "s", "", "1", ""}},
                                            {{"A3", "", "", "3 &amp; 4", ""}}, {{"A4", "", "", "9", ""}}})});
    fixture.sheets.push_back({"Wide", 2, "worksheets/sheet2.xml",
                              utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet><sheetData><row>"
                                    u"<c r=\"A1\"><v>caf\u00E9 \u20AC</v></c></row></sheetData></worksheet>")});
    const std::string whole = worksheetXml({{{"A1", "", "", "1", ""}}, {{"A2", "", "", "2", ""}}});
    // Everything from the first "A2" on is lost, so the elements open at that point are never
    // closed.
    fixture.sheets.push_back({"Cut", 3, "worksheets/sheet3.xml", whole.substr(0, whole.find("A2"))});
    // Cells A1 and A2 of Data hold the indexes 0 and 1 into this list. Entry 1 consists of two
    // runs and reads "Bo b", with the blank of its second run preserved.
    fixture.sharedStrings = {"<t>Anna</t>", "<r><t>Bo</t></r><r><rPr><i/></rPr><t xml:space=\"preserve\"> b</t></r>"};
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path / "Book.xlsx";
    ASSERT_TRUE(writeZip(path, fixture.entries()));

    // Data and Wide are each read twice, once from the unpacked package and once by
    // readWorkbookColumn from the file path, and both ways must give the same texts.
    WorkbookReader reader(unpackWorkbook(path), "en_US");
    const std::vector<std::string> data = {"Anna", "Bo b", "3 & 4", "9"};
    EXPECT_EQ(reader.values(*reader.sheetNamed("Data"), "A"), data);
    EXPECT_EQ(readWorkbookColumn(path, "Data", "A", "en_US"), data);
    const std::vector<std::string> wide = {"caf\xC3\xA9 \xE2\x82\xAC"};
    EXPECT_EQ(reader.values(*reader.sheetNamed("Wide"), "A"), wide);
    EXPECT_EQ(readWorkbookColumn(path, "Wide", "A", "en_US"), wide);

    // A sheet cut short reads as no sheet at all, with the reason: a refresh
    // keeps the values it had, and no half of the column is shown.
    const WorkbookSheet cut = *reader.sheetNamed("Cut");
    EXPECT_TRUE(reader.values(cut, "A").empty());
    EXPECT_TRUE(reader.columns(cut).empty());
    // An empty list alone does not say why it is empty; hasWorksheet and error show that the sheet
    // could not be read.
    EXPECT_FALSE(reader.hasWorksheet(cut));
    EXPECT_NE(reader.error().find("sheet3.xml"), std::string::npos) << reader.error();
    std::string error;
    // Here the failure is nullopt and not an empty list, so it cannot be mistaken for a column
    // without values.
    EXPECT_EQ(readWorkbookColumn(path, "Cut", "A", "en_US", &error), std::nullopt);
    EXPECT_NE(error.find("sheet3.xml"), std::string::npos) << error;
}
