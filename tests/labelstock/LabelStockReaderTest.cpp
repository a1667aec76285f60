/*
 * Feeds small label lists and XML texts to the readers and checks the TLabelType entries that come
 * out. Most list tests go through load, which runs one LabelTypes reading step on one file; the
 * rest call parseRecord or parseColumns directly on a single record. The XML tests build a reader
 * with fromText and then call readFormats, which drops unusable formats. The expectations pin down
 * where records are cut, which unit and precision numbers have, and which input is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "StockFixtures.h"
#include "labelstock/LabelStockReader.h"
#include "labelstock/LabelTypes.h"
#include "labelstock/xmlFormatsReader.h"

namespace {

// These helpers return owned strings, so the expectations compare text by content and print it on
// failure.
std::string name(const TLabelType& e) { return e.getName(); }
std::string category(const TLabelType& e) { return std::string(fieldText(e.productCategory)); }
std::string description(const TLabelType& e) { return std::string(fieldText(e.productDescription)); }

// A database holding only what one reader step made of one fixture file.
template <typename Step>
std::vector<TLabelType> load(const std::string& fileName, std::string_view bytes, Step step) {
    // The folder is declared first so that it outlives the LabelTypes object built on its path.
    // The entries are returned by value and so survive both locals.
    StockFolder folder;
    // Built before the file is written, so the constructor finds nothing to load. With the two
    // steps swapped, it could read the file itself and the entries would no longer come from the
    // given step alone.
    LabelTypes empty(folder.path);
    (empty.*step)(folder.write(fileName, bytes));
    return empty.allLabelTypes();
}

}  // namespace

// The expectations fix the column order: code, category, description and type, then nine numbers
// for height, width, corner radius, count across, count down, top margin, left margin, horizontal
// pitch and vertical pitch.
TEST(AveryRecords, CutAtCarriageReturnsOnlyAndReadInInches) {
    // Two CR-terminated records; the LF inside the second record's description is
    // part of it, as the files are cut at CR alone.
    std::string data =
        "5160\tAddress Labels\tAddress\tRect\t1\t2.625\t0.0625\t3\t10\t0.5\t0.1875\t2.75\t1\r"
        "L7160\tAddress Labels\tA4\nsheet\tRect\t1.5\t2.5\t0\t3\t7\t0.6\t0.3\t2.6\t1.5\r";
    auto entries = load("AveryA4.txt", data, &LabelTypes::readLabelTypes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(name(entries[0]), "5160");
    EXPECT_EQ(category(entries[0]), "Address Labels");
    EXPECT_EQ(std::string(fieldText(entries[0].productType)), "Rect");
    EXPECT_DOUBLE_EQ(entries[0].labelHeight, 1.0);
    EXPECT_DOUBLE_EQ(entries[0].labelWidth, 2.625);
    EXPECT_DOUBLE_EQ(entries[0].labelRadius, 0.0625);
    EXPECT_EQ(entries[0].numberAcross, 3);
    EXPECT_EQ(entries[0].numberDown, 10);
    EXPECT_DOUBLE_EQ(entries[0].topMargin, 0.5);
    EXPECT_DOUBLE_EQ(entries[0].leftMargin, 0.1875);
    EXPECT_DOUBLE_EQ(entries[0].horPitch, 2.75);
    EXPECT_DOUBLE_EQ(entries[0].verPitch, 1.0);
    EXPECT_EQ(description(entries[1]), "A4\nsheet");

    // The same records separated by LF are one record that ends in garbage.
    std::string lf = data;
    std::replace(lf.begin(), lf.end(), '\r', '\n');
    // The bound leaves open whether the joined text is rejected or gives one entry. Two entries
    // would mean that LF had been taken as a separator.
    EXPECT_LE(load("AveryUS.txt", lf, &LabelTypes::readLabelTypes).size(), 1u);
}

TEST(AveryRecords, QuotedDescriptionLosesItsQuotes) {
    struct Case {
        const char* column;
        const char* expected;
    };
    const Case cases[] = {
        {"\"Labels, 30 per sheet\"", "Labels, 30 per sheet"},
        {"\"Open quote only", "Open quote onl"},  // the first and last characters go, whatever they are
        {"Inner \"quotes\" stay", "Inner \"quotes\" stay"},
        {"\"\"", ""},
    };
    for (const Case& c : cases) {
        std::string record = std::string("5160\tAddress\t") + c.column + "\tRect\t1\t2\t0\t1\t1\t0\t0\t2\t1";
        auto entry = LabelStockReader::parseRecord(record, false);
        ASSERT_TRUE(entry) << c.column;
        EXPECT_EQ(description(*entry), c.expected);
    }
}

TEST(MetricRecords, VendorWordMakesTheCodeAndMillimetresBecomeInches) {
    std::string data = "4567\tHerma\tAddress labels\tRect\t25.4\t50.8\t2.54\t2\t8\t12.7\t6.35\t76.2\t38.1\n";
    auto herma = load("Herma.txt", data, &LabelTypes::readLabelTypesString);
    ASSERT_EQ(herma.size(), 1u);
    // The word in the category column is a vendor, so it is appended to the code after a space.
    // The description column then has to supply the category as well, which is why the next two
    // expectations are equal.
    EXPECT_EQ(name(herma[0]), "4567 Herma");
    EXPECT_EQ(category(herma[0]), "Address labels");
    EXPECT_EQ(description(herma[0]), "Address labels");
    EXPECT_DOUBLE_EQ(herma[0].labelHeight, 1.0);
    EXPECT_DOUBLE_EQ(herma[0].labelWidth, 2.0);
    EXPECT_DOUBLE_EQ(herma[0].labelRadius, 0.1);
    EXPECT_EQ(herma[0].numberAcross, 2);  // counts are not converted
    EXPECT_EQ(herma[0].numberDown, 8);
    EXPECT_DOUBLE_EQ(herma[0].topMargin, 0.5);
    EXPECT_DOUBLE_EQ(herma[0].leftMargin, 0.25);
    EXPECT_DOUBLE_EQ(herma[0].horPitch, 3.0);
    EXPECT_DOUBLE_EQ(herma[0].verPitch, 1.5);

    // The same record in an Avery file keeps its numbers as inches (the vendor rule
    // still applies: it belongs to the record parser, not to the file).
    auto avery = load("AveryA4.txt", data, &LabelTypes::readLabelTypes);
    ASSERT_EQ(avery.size(), 1u);
    EXPECT_EQ(name(avery[0]), "4567 Herma");
    EXPECT_DOUBLE_EQ(avery[0].labelWidth, 50.8);
}

TEST(MetricRecords, LinesAreCutAtLineFeedOrAtCarriageReturnWithoutOne) {
    std::string lf = "LA 505\tSigel\tCD\tCD\t117\t117\t58.5\t1\t2\t20\t45\t117\t139\n"
                     "LP 795\tSigel\tCards\tRect\t55\t85\t0\t2\t5\t10.5\t14\t95\t55\n";
    std::string cr = lf;
    // No LF remains in this text, so the reader has to fall back to cutting at CR.
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::string crlf = "LA 505\tSigel\tCD\tCD\t117\t117\t58.5\t1\t2\t20\t45\t117\t139\r\n";
    EXPECT_EQ(load("Sigel.txt", lf, &LabelTypes::readLabelTypesString).size(), 2u);
    auto fromCr = load("Sigel.txt", cr, &LabelTypes::readLabelTypesString);
    ASSERT_EQ(fromCr.size(), 2u);
    EXPECT_EQ(name(fromCr[1]), "LP 795 Sigel");
    auto fromCrlf = load("Sigel.txt", crlf, &LabelTypes::readLabelTypesString);
    ASSERT_EQ(fromCrlf.size(), 1u);
    // Cutting at LF leaves the CR attached to the last column. The value 139 must still be read
    // and converted, so trailing CR may not make the number invalid.
    EXPECT_DOUBLE_EQ(fromCrlf[0].verPitch, 139 / 25.4);
}

TEST(Records, IncompleteOrUnsoundRecordsAreSkipped) {
    // Apart from the empty piece, each record breaks one rule and is otherwise sound, so a failure
    // points at that rule. The last two meet the same length limit: ABCDEFGHIJKLMNO has 15
    // characters, and ABCDEFGHI plus a space and Herma also makes 15.
    const char* records[] = {
        "",                                                          // empty piece after the last separator
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3\t10\t0.5\t0.2\t2.1",  // eight numbers
        "5160\t\tDesc\tRect\t1\t2\t0\t3\t10\t0.5\t0.2\t2.1\t1",      // empty category
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t0\t10\t0.5\t0.2\t2.1\t1",      // no labels across
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3\t-4\t0.5\t0.2\t2.1\t1",      // negative count
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3\t99999\t0.5\t0.2\t2.1\t1",   // absurd count
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3\t99999999999\t0\t0\t2\t1",   // count beyond int
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3.0\t10\t0.5\t0.2\t2.1\t1",    // a count must be whole
        "5160\tAddress\tDesc\tRect\tnan\t2\t0\t3\t10\t0.5\t0.2\t2.1\t1",    // not finite
        "5160\tAddress\tDesc\tRect\t1\tinf\t0\t3\t10\t0.5\t0.2\t2.1\t1",
        "5160\tAddress\tDesc\tRect\t1\t2\t0\t3\t10\t-0.5\t0.2\t2.1\t1",     // negative margin
        "5160\tAddress\tDesc\tRect\t1\t1e300\t0\t3\t10\t0.5\t0.2\t2.1\t1",  // beyond single precision
        "5160\tAddress\tDesc\tRect\t0\t2\t0\t3\t10\t0.5\t0.2\t2.1\t1",      // a label of no size
        "ABCDEFGHIJKLMNO\tAddress\tDesc\tRect\t1\t2\t0\t3\t10\t0.5\t0.2\t2.1\t1",  // code too long
        "ABCDEFGHI\tHerma\tDesc\tRect\t1\t2\t0\t3\t10\t0.5\t0.2\t2.1\t1",  // too long with the vendor word
    };
    for (const char* record : records) {
        EXPECT_FALSE(LabelStockReader::parseRecord(record, false)) << record;
    }
    // Sound neighbours around such a record still load.
    std::string data = std::string("1\tA\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\r") + records[3] + "\r" +
                       "2\tA\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\r";
    // The rejected record in the middle is records[3], the one with zero labels across, so
    // reordering the array changes what is tested here. Two entries show that a bad record is
    // passed over without ending the read.
    EXPECT_EQ(load("AveryA4.txt", data, &LabelTypes::readLabelTypes).size(), 2u);
}

TEST(Records, SecondCodeIsReportedForEachEarlierEntryAndKept) {
    // All three files must exist before LabelTypes is constructed, because the constructor does
    // the loading and the comparing. The number of reports depends on the load order: A4 list,
    // AveryUSmore, then Sigel.
    StockFolder folder;
    folder.write("AveryA4.txt", "3612\tA\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\r"
                                "3612\tA\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\r");
    folder.write("AveryUSmore.txt", "3612\tA\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\n");  // not compared itself
    // The second column is not a vendor word here, so the code stays 3612 and equals the earlier
    // ones. With Sigel in that column the name would become "3612 Sigel".
    folder.write("Sigel.txt", "3612\tCategory\tB\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\n");
    LabelTypes types(folder.path);
    EXPECT_EQ(types.allLabelTypes().size(), 4u);
    // Second A4 record: one report; the Sigel record: one for each of the three before it.
    EXPECT_EQ(types.duplicateReports(), std::vector<std::string>(4, "3612"));
}

TEST(AveryUSmore, ColumnsAreSplitAtTabsWithoutQuoteOrVendorRules) {
    std::string data =
        "8160\tAddress Labels\t\"Quoted, kept\"\tRect\t1\t2.625\t0.0625\t8.0\t10.9\t0.5\t0.1875\t2.75\t1\n"
        "\n"
        "4010\tHerma\tDesc\tRect\t1\t2\t0\t1\t1\t0\t0\t2\t1\r\n"
        "short\tline\n";
    auto entries = load("AveryUSmore.txt", data, &LabelTypes::readLabels);
    // Four lines give two entries: the empty line and the two-column line are skipped, and the CR
    // before the third line's LF does no harm.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(name(entries[0]), "8160");
    EXPECT_EQ(description(entries[0]), "\"Quoted, kept\"");
    // Counts are looser here than in parseRecord, which rejects 3.0 as a count.
    EXPECT_EQ(entries[0].numberAcross, 8);  // "8.0" is a number, truncated
    EXPECT_EQ(entries[0].numberDown, 10);   // 10.9 truncated toward zero
    EXPECT_DOUBLE_EQ(entries[0].labelWidth, 2.625);
    EXPECT_DOUBLE_EQ(entries[0].topMargin, 0.5);
    EXPECT_EQ(name(entries[1]), "4010");  // no vendor word added
    EXPECT_EQ(category(entries[1]), "Herma");
    EXPECT_DOUBLE_EQ(entries[1].labelWidth, 2.0);  // inches, no millimetre rule

    // Numbers are single precision, widened.
    EXPECT_EQ(entries[0].labelRadius, static_cast<double>(0.0625f));
    // 0.0625 is exact in both precisions and cannot tell them apart. 0.1 can: as a float widened
    // to double it is about 0.10000000149, so the exact comparison below fails if the column is
    // parsed as a double.
    auto tenth = LabelStockReader::parseColumns("X\tA\tB\tC\t0.1\t2\t0\t1\t1\t0\t0\t2\t1");
    ASSERT_TRUE(tenth);
    EXPECT_EQ(tenth->labelHeight, static_cast<double>(0.1f));

    // A file that is not UTF-8 contributes nothing.
    EXPECT_TRUE(load("AveryUSmore.txt", "X\tA\t\xff\tC\t1\t2\t0\t1\t1\t0\t0\t2\t1\n", &LabelTypes::readLabels).empty());
}

// The first word of the title is split at slashes, and each code becomes its own entry with the
// same category, full title and geometry. The later Height, Geometry and Labels elements are
// decoys whose values 9, 5 and 7 must not show up.
TEST(XmlFormats, TitleCodesCategoryAndGeometry) {
    auto reader = xmlFormatsReader::fromText(R"(<?xml version="1.0"?>
<Formats>
  <Sheet>
    <Title>L7160/L7161 Labels &amp; more</Title>
    <Category>Addr</Category>
    <Labels>
      <Geometry>
        <TopMargin>0.5</TopMargin><LeftMargin>0.25</LeftMargin>
        <Height>1.5</Height><Width>2.5</Width>
        <VSpace>0.125</VSpace><HSpace>0.1</HSpace>
        <Cols>3</Cols><Rows>7.9</Rows><CornerRadius>0.1</CornerRadius>
        <Height>9</Height>
      </Geometry>
      <Geometry><Height>5</Height></Geometry>
    </Labels>
    <Labels><Geometry><Height>7</Height></Geometry></Labels>
  </Sheet>
  <!-- a comment is no format -->
  <Other><Category>No title</Category></Other>
</Formats>)");
    ASSERT_TRUE(reader);
    auto entries = reader->readFormats();
    // Both entries come from the first format. The comment node and the format without a title add
    // none.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(name(entries[0]), "L7160");
    EXPECT_EQ(name(entries[1]), "L7161");
    for (const TLabelType& e : entries) {
        EXPECT_EQ(category(e), "Addr");
        EXPECT_EQ(description(e), "L7160/L7161 Labels & more");
        EXPECT_EQ(std::string(fieldText(e.productType)), "");
        EXPECT_EQ(e.labelHeight, 1.5);  // first element of each name counts
        EXPECT_EQ(e.labelWidth, 2.5);
        EXPECT_EQ(e.topMargin, 0.5);
        EXPECT_EQ(e.leftMargin, 0.25);
        // Exact comparison works because 1.5 and 0.125 are exact in binary, giving 1.625. The
        // horizontal gap of 0.1 is not, so its expectation has to go through float first.
        EXPECT_EQ(e.verPitch, 1.5 + 0.125);           // pitch = size + gap
        EXPECT_EQ(e.horPitch, 2.5 + double(0.1f));  // read as single precision
        EXPECT_EQ(e.numberAcross, 3);
        // 7.9 is cut toward zero, not rounded to 8.
        EXPECT_EQ(e.numberDown, 7);
        EXPECT_EQ(e.labelRadius, double(0.1f));
    }
}

TEST(XmlFormats, MissingElementsCountAsZero) {
    // The root, format and geometry elements have other names here than in the test above, yet are
    // still found: the reader goes by their position and looks up only Title, Category, Labels and
    // the measurements by name.
    auto reader = xmlFormatsReader::fromText(R"(<r>
  <f><Title>A1 no spaces given</Title>
     <Labels><g><Height>1</Height><Width>2</Width><Cols>1</Cols><Rows>4</Rows></g></Labels></f>
  <f><Title>B1 no geometry at all</Title></f>
  <f><Title>C1 no rows</Title><Labels><g><Height>1</Height><Width>2</Width><Cols>2</Cols></g></Labels></f>
  <f><Title>//D1/ empty codes</Title>
     <Labels><g><Height>1</Height><Width>2</Width><Cols>1</Cols><Rows>1</Rows></g></Labels></f>
</r>)");
    ASSERT_TRUE(reader);
    auto entries = reader->readFormats();
    // B1 (all-zero geometry) and C1 (zero rows) are no sheet and are left out.
    ASSERT_EQ(entries.size(), 2u);
    const TLabelType& a = entries[0];
    EXPECT_EQ(name(a), "A1");
    EXPECT_EQ(category(a), "");
    // A missing gap counts as zero, so the pitch equals the label size and adjacent labels touch.
    EXPECT_EQ(a.verPitch, a.labelHeight);
    EXPECT_EQ(a.horPitch, a.labelWidth);
    EXPECT_EQ(a.topMargin, 0);
    EXPECT_EQ(a.leftMargin, 0);
    EXPECT_EQ(a.labelRadius, 0);
    EXPECT_EQ(a.getLabelStruct().getvert_distance(), 0.0f);
    // Splitting "//D1/" at slashes gives empty pieces around D1. They are dropped, so no entry
    // with an empty name appears.
    EXPECT_EQ(name(entries[1]), "D1");

    // Without the checks, the missing geometry is all zero.
    pugi::xml_document doc;
    doc.load_string("<f><Title>B1 x</Title></f>");
    // createLabelFormat is called directly, past the filtering in readFormats, and takes the code
    // as an argument instead of from the title. The node belongs to doc, which must stay alive
    // while it is used.
    TLabelType b = xmlFormatsReader::createLabelFormat(doc.first_child(), "B1");
    EXPECT_EQ(b.numberAcross, 0);
    EXPECT_EQ(b.labelWidth, 0);
    EXPECT_EQ(b.horPitch, 0);
    // A missing element is reported as no object, which lets callers tell it from an element with
    // empty text.
    EXPECT_FALSE(xmlFormatsReader::objectFromElement(doc.first_child(), "Category"));
}

TEST(XmlFormats, DamagedFileKeepsTheFormatsBeforeTheDamageAndMissingFileGivesNothing) {
    auto reader = xmlFormatsReader::fromText(
        "<r><f><Title>A1 ok</Title><Labels><g><Height>1</Height><Width>2</Width><Cols>1</Cols><Rows>1</Rows>"
        "</g></Labels></f><f><Title>B1 broken</Ti");
    ASSERT_TRUE(reader);
    auto entries = reader->readFormats();
    // Only the complete format is required. The test leaves open whether the broken one leaves an
    // entry behind.
    ASSERT_GE(entries.size(), 1u);
    EXPECT_EQ(name(entries[0]), "A1");

    // Text without any element gives no reader at all, while a damaged document still gives one
    // for the part that was parsed.
    EXPECT_FALSE(xmlFormatsReader::fromText("not xml at all"));
    EXPECT_FALSE(xmlFormatsReader::open("/nonexistent/lblformats.xml"));
}

TEST(XmlFormats, TextsBecomeAscii) {
    // The literals are split after \x9C and \x9F because a hex escape takes in all hex digits that
    // follow; joined, the 1 and the e would become part of the escape.
    auto reader = xmlFormatsReader::fromText(
        "<r><f><Title>\xC3\x9C" "1 Gr\xC3\xBC\xC3\x9F" "e</Title><Category>K\xC3\xA4se</Category>"
        "<Labels><g><Height>1</Height><Width>2</Width><Cols>1</Cols><Rows>1</Rows></g></Labels></f></r>");
    ASSERT_TRUE(reader);
    auto entries = reader->readFormats();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(name(entries[0]), "?1");
    // One question mark stands for one character, not one byte: the two letters before the e take
    // four bytes in UTF-8 but give two marks.
    EXPECT_EQ(description(entries[0]), "?1 Gr??e");
    EXPECT_EQ(category(entries[0]), "K?se");
}
