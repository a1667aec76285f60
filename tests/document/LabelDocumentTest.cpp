// A document without a window: its format rules, and its files and sheets
// made and read with a DocumentHost in place of the canvas.

#include "document/DocumentDictionary.h"
#include "document/DocumentFile.h"
#include "document/DocumentHost.h"
#include "document/DocumentSheets.h"
#include "document/LabelDocument.h"
#include "document/LabelExport.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/Group.h"
#include "platform/FileUtil.h"
#include "print/SheetRenderer.h"

#include <cairo.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// A temporary directory that lives as long as the object: the constructor makes it, operator/
// gives the full path of a name in it without creating anything, and the destructor deletes it
// with its contents.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and after success
        // that same string holds the directory's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "labeldocument.XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~Folder() {
        // With an error_code, remove_all reports a failed deletion there instead of throwing; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

// The format most tests here start from, with six cells. The sizes are inches, and the export test
// relies on them: 2.5 × 72 = 180 and 1.25 × 72 = 90 points.
TLabel threeByTwo() {
    TLabel label;
    label.setname("Sample 3x2");
    label.setwidth(2.5f);
    label.setheight(1.25f);
    label.setnum_label(3);
    label.setnum_downlabel(2);
    return label;
}

// A text box, and an oval and a line grouped, on a 3 × 2 format with two
// cells skipped, in centimetres on landscape A4 with a bookmark.
void fillSample(LabelDocument& document, ObjectHost& host) {
    // Passing true makes the flags anew, one for each of the six cells, so this has to come before
    // the two writes below: without it indices 1 and 4 need not exist.
    document.setTLabel(threeByTwo(), true);
    // A nonzero flag skips its cell. With flags 1 and 4 set, four of the six cells still print,
    // which is the number the sheet test counts with.
    document.getEnableLabelFlags()[1] = 1;
    document.getEnableLabelFlags()[4] = 1;
    auto text = std::make_shared<ColorRect>(RectF{10, 10, 80, 30});
    text->setEdit(true);
    // Text outside ASCII, so that a round trip through a file also shows that the encoding
    // survives.
    text->setContents(std::string_view("Ünïcødé"));
    auto oval = std::make_shared<ColorOval>(RectF{100, 10, 40, 20});
    auto line = std::make_shared<ColorLine>(RectF{10, 50, 50, 10});
    auto group = std::make_shared<Group>();
    // The group is given plain pointers; the shared pointers oval and line keep the objects alive,
    // and both are also handed to setContent as objects of the document.
    group->addObjects({oval.get(), line.get()});
    // The order matters to the tests: rects()[0] is the ungrouped text, rects()[1] the oval and
    // rects()[2] the line.
    document.setContent({text, oval, line}, {group}, &host);
    document.setMeasure(MeasurementUnit(UnitKind::Centimeters).measure());
    document.setPageSetup(PageSetup(SizeF{PageSetup::kA4.height, PageSetup::kA4.width}, 1));
    document.addBookmark(PlistData{'/', 't', 'm', 'p', '/', 'a', '.', 't', 'x', 't'});
}

// Puts the document's content into one property list, so that tests can compare two documents, or
// one before and after a call, with a single ==.
PropertyList dictionaryOf(const LabelDocument& document) {
    return drawDocumentDictionaryForGraphics(document, document.rects());
}

// Each case takes a new document, skips its second cell and then sets another format. What decides
// is the number of cells, not their arrangement: going from 3 × 2 to 2 × 3 keeps six flags and the
// skipped index 1, while 2 × 2 has four cells and starts again with zeros.
TEST(LabelDocument, AFormatBringsSkipFlagsOfItsCellCount) {
    struct Case {
        const char* what;
        int across, down;
        bool init;
        std::vector<std::uint8_t> expected;
    };
    // The document starts on 3 × 2 with the second cell skipped.
    const Case cases[] = {
        {"init makes them anew", 3, 2, true, {0, 0, 0, 0, 0, 0}},
        {"same cell count keeps them", 2, 3, false, {0, 1, 0, 0, 0, 0}},
        {"another cell count makes them anew", 2, 2, false, {0, 0, 0, 0}},
        {"no cells, no flags", 0, 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelDocument document;
        EXPECT_FALSE(document.hasLabel());
        document.setTLabel(threeByTwo(), true);
        document.getEnableLabelFlags()[1] = 1;
        TLabel next = threeByTwo();
        next.setnum_label(c.across);
        next.setnum_downlabel(c.down);
        document.setTLabel(next, c.init);
        EXPECT_TRUE(document.hasLabel());
        EXPECT_EQ(document.getEnableLabelFlags(), c.expected);
        EXPECT_EQ(document.getLabel().getnum_label(), c.across);
        EXPECT_EQ(document.sheetContent().skipFlags, c.expected);
    }
}

// Without an orientation the paper size is ignored and the default page stays. With an orientation
// but no paper, the page is Letter turned to match it; with both, they are taken as given.
TEST(LabelDocument, APageFromAFileNeedsItsOrientation) {
    const SizeF a4Landscape{PageSetup::kA4.height, PageSetup::kA4.width};
    struct Case {
        std::optional<int> orientation;
        std::optional<SizeF> paper;
        PageSetup expected;
    };
    const Case cases[] = {
        {std::nullopt, a4Landscape, PageSetup()},
        {1, std::nullopt, PageSetup(SizeF{PageSetup::kLetter.height, PageSetup::kLetter.width}, 1)},
        {1, a4Landscape, PageSetup(a4Landscape, 1)},
    };
    for (const Case& c : cases) {
        LabelDocument document;
        document.takePage(c.orientation, c.paper);
        EXPECT_EQ(document.pageSetup().paperSize(), c.expected.paperSize());
        EXPECT_EQ(document.pageSetup().orientation(), c.expected.orientation());
    }
}

TEST(LabelDocument, AFileWrittenWithoutACanvasOpensWithoutOne) {
    const Folder folder;
    DocumentHost writer;
    LabelDocument written;
    fillSample(written, writer);
    const std::string path = folder / "Sample.stwd";
    ASSERT_TRUE(dictionaryOf(written).writeFile(path, PlistFormat::Binary));

    DocumentHost reader;
    LabelDocument opened;
    // Set beforehand so that the isChanged() check below proves that opening clears the mark, and
    // does not merely see a new document's state.
    opened.setChanged(true);
    std::string message;
    ASSERT_TRUE(openDocumentFile(opened, path, reader, &message)) << message;
    EXPECT_EQ(dictionaryOf(opened), dictionaryOf(written));
    EXPECT_EQ(opened.getFilePath(), path);
    EXPECT_EQ(opened.documentTitle(), "Sample");
    EXPECT_FALSE(opened.isChanged());
    // The objects answer to the host they were opened with, the group's
    // members to their group.
    ASSERT_EQ(opened.rects().size(), 3u);
    for (const GraphicPtr& o : opened.rects()) EXPECT_EQ(o->mainView(), &reader);
    ASSERT_EQ(opened.groups().size(), 1u);
    EXPECT_EQ(opened.groups()[0]->rectsView(), &reader);
    // The group of an object comes back as a pointer to the document's own group, so addresses are
    // compared here.
    EXPECT_EQ(opened.rects()[1]->getGroup(), opened.groups()[0].get());
    EXPECT_EQ(opened.rects()[0]->getGroup(), nullptr);
    // The objects it held before forget their host.
    LabelDocument again;
    DocumentHost third;
    ASSERT_TRUE(openDocumentFile(again, path, third, nullptr));
    // This shared pointer keeps the first object alive after the second opening replaces the
    // content, so its host can still be asked for.
    const GraphicPtr old = again.rects()[0];
    ASSERT_TRUE(openDocumentFile(again, path, third, nullptr));
    EXPECT_EQ(old->mainView(), nullptr);

    // Another extension opens untitled.
    const std::string older = folder / "Older.stripwise";
    // The bytes are the same as in the first file, so a different result can come from the name
    // alone.
    std::filesystem::copy_file(path, older);
    ASSERT_TRUE(openDocumentFile(opened, older, reader, nullptr));
    EXPECT_EQ(opened.getFilePath(), "");
    EXPECT_EQ(opened.documentTitle(), localizedText("Untitled"));
}

// Two ways to fail: a file that exists but holds no property list, and one that was never made. In
// both, the content and the path must stay, and the message must begin with the localized
// sentence, whatever follows it.
TEST(LabelDocument, ARefusedFileLeavesTheDocumentAsItWas) {
    const Folder folder;
    const std::string garbage = folder / "Garbage.stwd";
    ASSERT_TRUE(writeFileAtomically(garbage, PlistData{'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'i', 's', 't'}));
    DocumentHost host;
    LabelDocument document;
    fillSample(document, host);
    document.setFilePath("/labels/Kept.stwd");
    const PropertyList before = dictionaryOf(document);
    for (const std::string& path : {garbage, folder / "Missing.stwd"}) {
        SCOPED_TRACE(path);
        std::string message;
        EXPECT_FALSE(openDocumentFile(document, path, host, &message));
        EXPECT_TRUE(message.starts_with(localizedText("Could not Open Document!"))) << message;
        EXPECT_EQ(dictionaryOf(document), before);
        EXPECT_EQ(document.getFilePath(), "/labels/Kept.stwd");
    }
}

// The sheets of a document no window shows, read back by poppler: a page for
// every sheet the records fill, the document's title.
TEST(LabelDocument, SheetsAreWrittenWithoutACanvas) {
    const Folder folder;
    DocumentHost host;
    LabelDocument document;
    fillSample(document, host);
    document.setFilePath("/labels/Shipping.stwd");
    SheetOptions options;
    options.range = LabelRange{1, 9};  // 4 printed cells a sheet: 3 sheets
    // Nine records over four printed cells fall as 4, 4 and 1, so the last sheet counts although
    // it is only partly filled.
    ASSERT_EQ(knowsPageRange(document, options), 3);

    DrawingOptions drawing = host.drawingOptions();
    // The printing values are set on the host, which the objects answer to, and are also passed to
    // the writer below.
    drawing.printing = drawing.printCommand = true;
    host.setDrawingOptions(drawing);
    std::string error;
    const std::string path = folder / "sheets.pdf";
    EXPECT_EQ(writeSheetsPDF(document, path, options, drawing, &error), 3) << error;
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pages(), 3);
    // The title comes from the document's path, Shipping.stwd, not from the name of the PDF.
    EXPECT_EQ(pdf->get_title().to_latin1(), "Shipping");
}

// The label's export files of a document no window shows, read back by
// poppler, Cairo's PNG reader and Ghostscript: the PDF and EPS pages are the
// label (2.5 × 1.25 inches), the PNG has its pixels at the resolution.
TEST(LabelDocument, TheLabelExportsWithoutACanvas) {
    const Folder folder;
    DocumentHost host;
    LabelDocument document;
    fillSample(document, host);
    DrawingOptions drawing = host.drawingOptions();
    drawing.printing = true;
    host.setDrawingOptions(drawing);
    constexpr int kPNG = 4, kPDF = 7, kEPS = 8;

    const std::string pdfPath = folder / "label.pdf";
    ASSERT_TRUE(writeLabelFile(document, drawing, pdfPath, kPDF, 300, false).ok());
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(pdfPath));
    // The pointer is tested first, since poppler gives null for a file it can't load.
    ASSERT_TRUE(pdf && pdf->pages() == 1);
    std::unique_ptr<poppler::page> page(pdf->create_page(0));
    // PDF pages are measured in points, 72 to the inch, so the resolution of 300 passed above has
    // no part in these numbers.
    EXPECT_DOUBLE_EQ(page->page_rect().width(), 180);
    EXPECT_DOUBLE_EQ(page->page_rect().height(), 90);

    const std::string pngPath = folder / "label.png";
    // At 144 pixels an inch the label is 2.5 × 144 = 360 pixels wide and 1.25 × 144 = 180 high.
    ASSERT_TRUE(writeLabelFile(document, drawing, pngPath, kPNG, 144, false).ok());
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> png(
        cairo_image_surface_create_from_png(pngPath.c_str()), cairo_surface_destroy);
    // Cairo reports a failed read through the surface's status and not with a null pointer, so the
    // status has to be checked before the size means anything.
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), 360);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), 180);

    const std::string epsPath = folder / "label.eps";
    ASSERT_TRUE(writeLabelFile(document, drawing, epsPath, kEPS, 300, false).ok());
    std::ifstream epsFile(epsPath);
    const std::string eps((std::istreambuf_iterator<char>(epsFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 180 90"), std::string::npos);
    const std::string rendered = folder / "eps.png";
    // EPSCrop makes Ghostscript use the bounding box as its page instead of a default paper size.
    // At 144 pixels an inch, two for each point, 180 × 90 points become 360 × 180 pixels.
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r144 -sOutputFile=" + rendered +
                           " " + epsPath;
    // Needs gs on the path; a command that isn't found or ends with an error gives a nonzero
    // result and stops the test here.
    ASSERT_EQ(std::system(gs.c_str()), 0);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> page2(
        cairo_image_surface_create_from_png(rendered.c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(page2.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(page2.get()), 360);
    EXPECT_EQ(cairo_image_surface_get_height(page2.get()), 180);
}

}  // namespace
