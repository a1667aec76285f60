// Checks of the stock database delivered in resources/: what each file loads, the
// texts fit their fields, every sheet fits its paper and every code names one sheet.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "StockFixtures.h"
#include "labelstock/LabelStockReader.h"
#include "labelstock/LabelTypes.h"
#include "labelstock/xmlFormatsReader.h"

namespace {

// Paper sizes are in inches like the label lengths: A4 is 210 x 297 mm, so 210 / 25.4 gives about
// 8.268 and 297 / 25.4 about 11.693.
constexpr double kA4Width = 210 / 25.4, kA4Height = 297 / 25.4;
constexpr double kLetterWidth = 8.5, kLetterHeight = 11;
// The generator lets a sheet hang over its paper by 1/32 inch at most (source
// sheets given in whole points); a little more for the rounding of the files.
constexpr double kFitTolerance = 1.0 / 32 + 0.001;

// Binary mode keeps CR bytes as they are, which the splitting at CR relies on. A file that cannot
// be opened gives an empty string, and both callers stop on that.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream data;
    data << file.rdbuf();
    return data.str();
}

// The loop variable is unsigned because plain char may be signed; a byte such as 0xE4 would then
// be negative and never reach 0x80.
bool isAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The far edge is the margin, one pitch for each label but the last, and one label size, since no
// gap follows the last label. With margin 0.15, pitch 4.1, width 4 and 2 across, the right edge is
// 0.15 + 4.1 + 4 = 8.25, inside Letter's 8.5. The 1e-6 below absorbs rounding where labels touch
// and pitch equals size.
void expectFits(const TLabelType& e, double paperWidth, double paperHeight, const std::string& where) {
    double right = e.leftMargin + double(e.numberAcross - 1) * e.horPitch + e.labelWidth;
    double bottom = e.topMargin + double(e.numberDown - 1) * e.verPitch + e.labelHeight;
    EXPECT_LE(right, paperWidth + kFitTolerance) << where << " " << e.getName();
    EXPECT_LE(bottom, paperHeight + kFitTolerance) << where << " " << e.getName();
    // Pitches are size plus gap: labels never overlap.
    EXPECT_GE(e.horPitch, e.labelWidth - 1e-6) << where << " " << e.getName();
    EXPECT_GE(e.verPitch, e.labelHeight - 1e-6) << where << " " << e.getName();
}

// The two flags choose the way through the test: crSeparated selects readLabelTypes, otherwise
// metric selects readLabelTypesString and its absence readLabels. A metric file's format names
// must also end in the file's own name.
struct TextFile {
    const char* name;
    std::size_t records;  // what the generator wrote
    bool crSeparated;
    bool metric;
    double paperWidth, paperHeight;
};

const TextFile kTextFiles[] = {
    {"AveryA4.txt", 66, true, false, kA4Width, kA4Height},
    {"AveryUS.txt", 53, true, false, kLetterWidth, kLetterHeight},
    {"AveryUSmore.txt", 266, false, false, kLetterWidth, kLetterHeight},
    {"Herma.txt", 134, false, true, kA4Width, kA4Height},
    {"Sigel.txt", 8, false, true, kA4Width, kA4Height},
};
// This counts codes, not Format elements: a title that starts with two codes joined by a slash
// adds two entries.
constexpr std::size_t kXmlEntries = 1143;

}  // namespace

// Each file is checked twice, first as raw text and then through its reader, so a wrong count
// shows whether the file or the reading is at fault.
TEST(DeliveredStock, EveryTextFileLoadsEveryRecordWithinItsFieldsAndPaper) {
    const std::filesystem::path folder = deliveredResources();
    for (const TextFile& file : kTextFiles) {
        SCOPED_TRACE(file.name);
        std::string data = readAll(folder / file.name);
        ASSERT_FALSE(data.empty());
        EXPECT_TRUE(isAscii(data));

        // Each record's texts, as written: codes (with a vendor word) fit 14 bytes,
        // the other texts 62.
        auto records = file.crSeparated ? LabelStockReader::splitAtCR(data) : LabelStockReader::splitLines(data);
        std::size_t written = 0;
        for (std::string_view record : records) {
            // An empty piece, such as the one after a closing separator, is not a record and stays
            // out of the count.
            if (record.empty()) continue;
            ++written;
            std::vector<std::string_view> columns;
            std::size_t start = 0;
            // The loop stores the text before each tab, and the push after it stores what follows
            // the last one, so 12 tabs make 13 columns and an empty column is kept as an empty
            // view.
            for (std::size_t tab; (tab = record.find('\t', start)) != std::string_view::npos; start = tab + 1) {
                columns.push_back(record.substr(start, tab - start));
            }
            columns.push_back(record.substr(start));
            // This has to be an ASSERT: the lines below index the columns directly and would read
            // past the end of a short record.
            ASSERT_EQ(columns.size(), 13u) << record;
            std::size_t codeLength = columns[0].size();
            // These two vendors' names become part of the code, after a space. A four-character
            // Herma code therefore counts 4 + 1 + 5 = 10 of the 14 bytes.
            if (columns[1] == "Herma" || columns[1] == "Sigel") codeLength += 1 + columns[1].size();
            EXPECT_LE(codeLength, 14u) << record;
            for (int i = 1; i < 4; ++i) {
                EXPECT_LE(columns[i].size(), 62u) << record;
                EXPECT_FALSE(columns[i].empty()) << record;
            }
            if (!file.crSeparated) {
                EXPECT_EQ(columns[2].find('"'), std::string_view::npos) << record;
            }
        }
        EXPECT_EQ(written, file.records);

        // The database starts from a folder without stock files, so the count below comes from
        // this one file alone.
        StockFolder empty;
        LabelTypes types(empty.path);
        if (file.crSeparated) {
            types.readLabelTypes(folder / file.name);
        } else if (file.metric) {
            types.readLabelTypesString(folder / file.name);
        } else {
            types.readLabels(folder / file.name);
        }
        ASSERT_EQ(types.allLabelTypes().size(), file.records);
        for (const TLabelType& e : types.allLabelTypes()) {
            expectFits(e, file.paperWidth, file.paperHeight, file.name);
            if (file.metric) {  // "<code> Herma", "<code> Sigel"
                // "Herma.txt" is cut at the dot to "Herma" and compared with the last word of the
                // name. For a name without a space rfind gives npos, npos + 1 wraps to 0, and the
                // whole name is compared, so a missing vendor word fails.
                std::string vendor = std::string(file.name).substr(0, std::string(file.name).find('.'));
                EXPECT_EQ(e.getName().substr(e.getName().rfind(' ') + 1), vendor);
            }
        }
    }
}

TEST(DeliveredStock, XmlFormatsFitTheirPaperAndTitlesFitTheirFields) {
    const std::filesystem::path path = deliveredResources() / "lblformats.xml";
    std::string data = readAll(path);
    EXPECT_TRUE(isAscii(data));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(data.c_str()));

    std::size_t entries = 0;
    for (pugi::xml_node format : doc.document_element().children("Format")) {
        std::string title = format.child("Title").text().get();
        std::string category = format.child("Category").text().get();
        EXPECT_LE(title.size(), 62u) << title;
        EXPECT_FALSE(category.empty()) << title;
        EXPECT_LE(category.size(), 62u) << title;
        // The paper is recorded beside the format for these checks; the reader
        // does not interpret it.
        double paperWidth = format.child("Paper").attribute("width").as_double();
        double paperHeight = format.child("Paper").attribute("height").as_double();
        // pugixml reads a missing element or attribute as 0, so a format without a paper width
        // stops here.
        ASSERT_GT(paperWidth, 0) << title;
        // The codes are the title's first word; a title without a space is taken whole, because
        // substr accepts npos as its length.
        std::string codes = title.substr(0, title.find(' '));
        std::size_t start = 0;
        // For "L1/L2" the first turn takes "L1" and sets start to 3; the second finds no slash,
        // ends at the size 5 and sets start to 6, which ends the loop. The <= matters for "L1/":
        // start equals the size once more, and the empty code after the slash is reported.
        while (start <= codes.size()) {
            std::size_t slash = std::min(codes.find('/', start), codes.size());
            std::string code = codes.substr(start, slash - start);
            start = slash + 1;
            EXPECT_FALSE(code.empty()) << title;
            EXPECT_LE(code.size(), 14u) << title;
            TLabelType e = xmlFormatsReader::createLabelFormat(format, code);
            EXPECT_TRUE(LabelStockReader::isSound(e)) << title;
            expectFits(e, paperWidth, paperHeight, "lblformats.xml");
            ++entries;
        }
    }
    EXPECT_EQ(entries, kXmlEntries);
    // The reader now opens the file itself, and its count must agree with the one made by
    // splitting the titles here.
    auto reader = xmlFormatsReader::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readFormats().size(), kXmlEntries);
}

TEST(DeliveredStock, WholeDatabaseHasUniqueCodesAndTheStartupFormat) {
    LabelTypes types;  // from the bundle's resources
    // The sum is 1143 + 66 + 53 + 266 + 134 + 8 = 1670 entries.
    std::size_t expected = kXmlEntries;
    for (const TextFile& file : kTextFiles) expected += file.records;
    ASSERT_EQ(types.allLabelTypes().size(), expected);
    EXPECT_TRUE(types.duplicateReports().empty());

    std::set<std::string> codes;
    for (const TLabelType& e : types.allLabelTypes()) {
        // insert gives false in second when the code is already in the set, so a code shared
        // between two files is caught as well as one repeated inside a file.
        EXPECT_TRUE(codes.insert(e.getName()).second) << "duplicate code " << e.getName();
        for (std::string_view text : {fieldText(e.productCode), fieldText(e.productCategory),
                                      fieldText(e.productDescription), fieldText(e.productType)}) {
            EXPECT_TRUE(isAscii(text)) << e.getName();
        }
        EXPECT_FALSE(fieldText(e.productCategory).empty()) << e.getName();
    }

    // "3612" is the format the program starts with when nothing else is chosen.
    ASSERT_TRUE(types.categoryByProductName("3612"));
    const TLabelType* startup = nullptr;
    for (const TLabelType& e : types.allLabelTypes()) {
        if (e.getName() == "3612") startup = &e;
    }
    // The pointer is dereferenced next, so a missing entry must end the test here.
    ASSERT_NE(startup, nullptr);
    TLabel label = startup->getLabelStruct();
    EXPECT_EQ(label.getName(), "3612");
    // A zero in either direction makes the product 0, which would be a sheet without labels.
    EXPECT_GT(label.getnum_label() * label.getnum_downlabel(), 0);

    // Categories are sorted by bytes and hold every entry once.
    std::size_t inCategories = 0;
    for (std::size_t i = 0; i < types.getCategories().size(); ++i) {
        inCategories += types.getCategories()[i].count();
        if (i > 0) {
            // The comparison is strict, so two categories of the same name fail as well as two in
            // the wrong order.
            EXPECT_LT(types.getCategories()[i - 1].getName(), types.getCategories()[i].getName());
        }
    }
    EXPECT_EQ(inCategories, expected);
}
