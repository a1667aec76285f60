// Export Label and Export Barcode: the files each format gives, judged by
// libjpeg, libpng, libtiff, poppler, Ghostscript and zxing-cpp; the white
// rule; what the Save panel is asked and what its answer does; and the
// failure reports.

#include "FakeOutputPorts.h"
#include "OutputReaders.h"

#include "canvas/ExportBuilders.h"
#include "document/LabelExport.h"
#include "objects/ColorOval.h"
#include "platform/ImageWriter.h"

#include <cmath>
#include <limits>

using namespace outputtest;

namespace {

// These tags must agree with the ones pathWithExportExtension takes, since the answered tag
// decides the extension: tag 0 turns "label" into "label.jpeg" and tag 7 into "label.pdf". Tags 1,
// 3 and 5 (jp2, gif, bmp) have no constant because no test here answers with them.
constexpr int kJPEG = 0, kTIFF = 2, kPNG = 4, kICNS = 6, kPDF = 7, kEPS = 8, kHEIC = 9;

// An export runs in two halves. The view files a request with exportDialogs, which keeps the
// callback; answerFile then calls it, and the file is written within that call, so a test can read
// it on the next line unless a confirmation is still open.
struct ExportFixture : OutputFixture {
    // A black square in the label's middle: the 4 x 2 in label is 288 x 144.
    GraphicPtr addSquare(const RectF& frame = {124, 52, 40, 40}) {
        auto square = add(frame);
        square->setFillColor(Colour::black());
        square->setDrawsFill(true);
        // An empty undo stack lets a test see whether the export itself registered an undo step.
        undo.removeAllActions();
        return square;
    }
    // Export Label answered with this path and format.
    void exportLabelTo(const std::string& path, int tag) {
        view->exportLabel();
        // answerFile serves the oldest waiting request, not the newest. A request left unanswered
        // by an earlier step would receive this path, so each one has to be answered, if only with
        // nullopt.
        exportDialogs.answerFile(ExportFileAnswer{path, tag});
    }
    void exportBarcodeTo(const std::string& path, int tag) {
        view->exportObject();
        exportDialogs.answerFile(ExportFileAnswer{path, tag});
    }
    // Each alert is a pair of title and detail; only the titles are compared, as the detail
    // depends on the cause of the failure.
    std::vector<std::string> alertTitles() const {
        std::vector<std::string> titles;
        for (const auto& a : exportDialogs.alerts) titles.push_back(a.first);
        return titles;
    }
};

// The width doubles as the row stride, so the grey rows must be packed without padding.
std::string decode(const GreyImage& image) {
    return readBarcode(image.grey.data(), image.width, image.height, image.width);
}

}  // namespace

TEST_F(ExportFixture, LabelAsJpegAtTheDefaultResolution) {
    addSquare();
    view->exportLabel();
    ASSERT_EQ(exportDialogs.fileRequests.size(), 1u);
    EXPECT_EQ(exportDialogs.fileRequests[0].name, "Untitled");
    EXPECT_EQ(exportDialogs.fileRequests[0].title, "");
    // With no stored format the panel starts at PDF. The answer below picks JPEG all the same, so
    // the file must follow the answer and not the proposal.
    EXPECT_EQ(exportDialogs.fileRequests[0].formatTag, kPDF);
    exportDialogs.answerFile(ExportFileAnswer{folder / "label", kJPEG});

    const JpegFile jpeg = readJpeg(folder / "label.jpeg");
    ASSERT_TRUE(jpeg.ok());
    // The 4 x 2 in label at the fallback of 300 dpi: 4 * 300 = 1200 and 2 * 300 = 600. Density
    // unit 1 means dots per inch in JFIF.
    EXPECT_EQ(jpeg.width, 1200);
    EXPECT_EQ(jpeg.height, 600);
    EXPECT_EQ(jpeg.densityUnit, 1);
    EXPECT_EQ(jpeg.xDensity, 300);
    EXPECT_EQ(jpeg.yDensity, 300);
    // JPEG is lossy, so white and black are tested with a margin instead of as 255 and 0.
    EXPECT_GE(jpeg.at(5, 5), 250);      // white paper
    EXPECT_LE(jpeg.at(600, 300), 10);   // the square
    EXPECT_TRUE(exportDialogs.alerts.empty());
}

TEST_F(ExportFixture, WhiteUnlessTheFormatKeepsTransparency) {
    // An oval leaves the corners of its own bounds and of the label empty.
    auto oval = std::make_shared<ColorOval>(RectF{100, 40, 80, 60});
    oval->setFillColor(Colour::black());
    oval->setDrawsFill(true);
    view->insertGraphic(oval, 0);
    // createObjectNSImage draws the selection, so the oval has to be selected before the loop.
    view->selectRect(oval);
    struct Case {
        std::optional<std::string_view> title;
        bool white;
    };
    const Case cases[] = {{"JPEG", true}, {"JPEG-2000", true}, {"TIFF", false}, {"GIF", false}, {"PNG", false},
                          {"BMP", true},  {"ICNS", true},      {"HEIC", false}, {std::nullopt, true}};
    ExportBuilders builders(*view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.value_or("no format"));
        ImagePtr label = builders.createObjectImage(72, c.title);
        ASSERT_TRUE(label);
        // At 72 dpi one pixel is one point. Pixel (1, 1) lies outside the oval and shows the
        // background: opaque white or fully transparent. The oval's centre is (100 + 40, 40 + 30)
        // = (140, 70).
        EXPECT_EQ(label->straightPixel(1, 1), c.white ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(label->straightPixel(140, 70), 0xFF000000u);
        if (!c.title) continue;
        ImagePtr selection = builders.createObjectNSImage(72, *c.title);
        ASSERT_TRUE(selection);
        // The selection's image has its origin at the oval's frame, not the label's: it is 80
        // wide, and the same centre is now at (40, 30).
        EXPECT_EQ(selection->pixelsWide(), 80);
        EXPECT_EQ(selection->straightPixel(0, 0), c.white ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(selection->straightPixel(40, 30), 0xFF000000u);
    }
}

TEST_F(ExportFixture, LabelPdfIsTheLabelClippedToItsOutline) {
    TLabel oval = view->getLabel();
    oval.setshape(kLabelShapeOval);
    view->setTLabel(oval, true);
    // The square passes the label by 10 points on every side, so without the clip the corners
    // would be black. White at (2, 2) can then only come from the oval outline.
    addSquare({-10, -10, 308, 164});
    exportLabelTo(folder / "label", kPDF);
    const PdfPage page = renderPdf(folder / "label.pdf", 72);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.pages, 1);
    EXPECT_DOUBLE_EQ(page.pointsWide, 288);
    EXPECT_DOUBLE_EQ(page.pointsHigh, 144);
    EXPECT_GE(page.at(2, 2), 250);     // outside the oval
    EXPECT_LE(page.at(144, 72), 10);   // inside
}

TEST_F(ExportFixture, LabelEpsHasTheLabelAsBoundingBoxAndNoClip) {
    TLabel oval = view->getLabel();
    oval.setshape(kLabelShapeOval);
    view->setTLabel(oval, true);
    addSquare({0, 0, 288, 144});
    exportLabelTo(folder / "label.eps", kEPS);
    const std::string eps = readText(folder / "label.eps");
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 288 144"), std::string::npos);
    // The flag changes what the canvas draws, so the export must not leave it set.
    EXPECT_FALSE(view->isExportingLabelEPS());
    const PngFile rendered = renderEps(folder / "label.eps", 72);
    ASSERT_TRUE(rendered.ok());
    EXPECT_EQ(rendered.width, 288);
    EXPECT_EQ(rendered.height, 144);
    // The objects as the screen draws them: no outline clip, no paper.
    EXPECT_LE(rendered.at(2, 2), 10);
    EXPECT_LE(rendered.at(144, 72), 10);
}

// The label's EPS is made from the document alone, without the canvas: it
// holds what the canvas draws for it while it says it exports the label as
// EPS (objects past the edge, a turned one and a symbol included).
TEST_F(ExportFixture, LabelEpsFromTheDocumentIsWhatTheCanvasDrawsForIt) {
    addSquare({-30, 100, 80, 80});
    auto turned = addSquare({200, 20, 60, 30});
    turned->setAngle(30, false);
    addNumberedBarcode({60, 10, 120, 60});
    undo.removeAllActions();
    const SizeF size{288, 144};
    // The two files may be written in different seconds, so the date is cut out before comparing.
    // The erase stops before the newline; if there is none, npos - at still removes everything up
    // to the end.
    const auto withoutDate = [](std::string eps) {
        const std::size_t at = eps.find("%%CreationDate:");
        if (at != std::string::npos) eps.erase(at, eps.find('\n', at) - at);
        return eps;
    };
    std::optional<std::string> fromCanvas;
    {
        // The scope and the flag together put the canvas in the state this comparison needs. The
        // braces end the scope before the real export below starts from an ordinary view.
        RectsView::OutputScope scope(*view, false, true);
        view->setExportingLabelEPS(true);
        fromCanvas = vectorBytes(true, size, [&](DrawingContext& ctx) { view->drawRect(ctx, {0, 0, 288, 144}); }, nullptr);
        view->setExportingLabelEPS(false);
    }
    ASSERT_TRUE(fromCanvas);
    exportLabelTo(folder / "label.eps", kEPS);
    const std::string fromDocument = readText(folder / "label.eps");
    ASSERT_FALSE(fromDocument.empty());
    EXPECT_EQ(withoutDate(fromDocument), withoutDate(*fromCanvas));
    // The same file from the document and its drawing value alone.
    std::string error;
    {
        RectsView::OutputScope scope(*view, false, true);
        // The drawing options are read while the scope is open, so they describe output and not
        // the screen. The function gets the document and this value, but no view.
        ASSERT_TRUE(createEPSLabelFile(view->document(), view->drawingOptions(), folder / "alone.eps", &error)) << error;
    }
    EXPECT_EQ(withoutDate(readText(folder / "alone.eps")), withoutDate(fromDocument));
    // The stack was emptied after the objects were set up, so anything to undo here would come
    // from exporting.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ExportFixture, LabelAsIcnsHoldsOne512Icon) {
    addSquare();
    exportLabelTo(folder / "label", kICNS);
    const std::vector<std::uint8_t> icns = readBytes(folder / "label.icns");
    ASSERT_GE(icns.size(), 16u);
    ASSERT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
    std::vector<std::string> types;
    // An ICNS file opens with 8 bytes, the magic and the total length. Each entry then has a
    // 4-byte type and a big-endian length that counts its own 8-byte header, so adding the length
    // leads to the next entry.
    for (std::size_t at = 8; at + 8 <= icns.size();) {
        const std::uint32_t length = std::uint32_t(icns[at + 4]) << 24 | std::uint32_t(icns[at + 5]) << 16 |
                                     std::uint32_t(icns[at + 6]) << 8 | icns[at + 7];
        types.emplace_back(icns.begin() + static_cast<long>(at), icns.begin() + static_cast<long>(at) + 4);
        // A length below 8 cannot cover the entry's own header, and 0 would keep the loop in place
        // for ever. The type is recorded first, so a broken entry still shows in the comparison.
        if (length < 8) break;
        at += length;
    }
    EXPECT_EQ(types, std::vector<std::string>{"ic09"});
}

TEST_F(ExportFixture, BarcodeFilesDecodeToTheStoredData) {
    // Numbered, with record 4 on screen: the export shows the stored data.
    auto barcode = addNumberedBarcode();
    view->setSequenceIndex(4);
    settings.setObject(PropertyList("150"), "Export Res");
    const RectF frame = barcode->frameBounds();

    exportBarcodeTo(folder / "code.png", kPNG);
    const PngFile png = readPng(folder / "code.png");
    ASSERT_TRUE(png.ok());
    // PNG stores whole pixels per metre, so 150 dpi becomes about 5906 and reads back as 150.01;
    // hence the tolerance.
    EXPECT_NEAR(png.dpi, 150, 0.5);
    // A partial pixel is rounded up so the edge is kept: a frame 100 points wide gives 208.33, so
    // 209 pixels.
    EXPECT_EQ(png.width, static_cast<int>(std::ceil(frame.width * 150 / 72)));
    // Record 4 would read "5", as the counter starts at 1; "1" is the stored data.
    EXPECT_EQ(decode(png), "1");

    exportBarcodeTo(folder / "code.pdf", kPDF);
    const PdfPage pdf = renderPdf(folder / "code.pdf", 300);
    EXPECT_NEAR(pdf.pointsWide, frame.width, 0.01);
    EXPECT_NEAR(pdf.pointsHigh, frame.height, 0.01);
    EXPECT_EQ(decode(pdf), "1");
    exportBarcodeTo(folder / "code.eps", kEPS);
    EXPECT_EQ(decode(renderEps(folder / "code.eps", 300)), "1");
    // The export switches the barcode's mode for its own drawing and has to put it back, or the
    // screen would go on drawing it for output.
    EXPECT_EQ(barcode->exportMode(), OutputScreen);
    EXPECT_TRUE(exportDialogs.alerts.empty());
}

TEST_F(ExportFixture, TurnedBarcodeIsNotCut) {
    auto barcode = addNumberedBarcode({40, 40, 10, 10}, false);
    barcode->setAngle(90, false);
    // The page must take the size of the turned bounds. With the unturned frame's width and height
    // a quarter turn would push part of the bars off the page, and the symbol would no longer
    // decode.
    const RectF turned = barcode->frameBoundsRotated();
    exportBarcodeTo(folder / "turned.pdf", kPDF);
    const PdfPage pdf = renderPdf(folder / "turned.pdf", 300);
    EXPECT_NEAR(pdf.pointsWide, turned.width, 0.01);
    EXPECT_NEAR(pdf.pointsHigh, turned.height, 0.01);
    EXPECT_EQ(decode(pdf), "1");
}

TEST_F(ExportFixture, CmykJpegAndTiffAreCmykAndDecode) {
    addNumberedBarcode({20, 20, 10, 10}, false);
    settings.setBool(true, "useCMYK");
    settings.setObject(PropertyList("200"), "Export Res");

    exportBarcodeTo(folder / "code", kJPEG);
    const JpegFile jpeg = readJpeg(folder / "code.jpeg");
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(jpeg.components, 4);
    // CMYK data may be stored in a JPEG directly or converted to YCCK; both have four components,
    // so either is accepted.
    EXPECT_TRUE(jpeg.colourSpace == JCS_CMYK || jpeg.colourSpace == JCS_YCCK);
    EXPECT_EQ(decode(jpeg), "1");

    // The same typed name gives another file here, code.tiff beside code.jpeg, so no replace
    // question holds up the export.
    exportBarcodeTo(folder / "code", kTIFF);
    const TiffFile tiff = readCmykTiff(folder / "code.tiff");
    EXPECT_EQ(tiff.photometric, PHOTOMETRIC_SEPARATED);
    ASSERT_TRUE(tiff.ok());
    EXPECT_EQ(decode(tiff), "1");
}

TEST_F(ExportFixture, ExportsShowTheLabelAsPrintedNotTheEditor) {
    // An oval with its stroke on at width 0 keeps a guide hairline on screen
    // only; a text box under editing exports its text.
    auto oval = std::make_shared<ColorOval>(RectF{10, 10, 100, 100});
    oval->setDrawsFill(false);
    oval->setDrawsStroke(true);
    oval->setStrokeLineWidth(0);
    view->insertGraphic(oval, 0);
    auto box = add({150, 20, 120, 60});
    box->setContents(std::string_view("MMMM"));
    box->setEdit(true);
    view->selectRect(box);
    box->setEditable(true);
    undo.removeAllActions();

    exportLabelTo(folder / "label", kPNG);
    const PngFile png = readPng(folder / "label.png");
    ASSERT_TRUE(png.ok());
    int ovalInk = 0, textInk = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            // PNG keeps transparency, so any pixel with alpha above 0 was drawn by an object. The
            // split at 115 points is x = 479: the oval ends at 110 points (458) and the text box
            // starts at 150 (625).
            if (png.alphaAt(x, y) == 0) continue;
            (x < 115 * 300 / 72 ? ovalInk : textInk)++;
        }
    EXPECT_EQ(ovalInk, 0);
    EXPECT_GT(textInk, 100);
    // Exporting ends the editing, and the host hears of it exactly once, for this box.
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(host.editingEnded, std::vector<ColorRect*>{box.get()});
}

TEST_F(ExportFixture, LabelExportShowsTheRecordOnScreen) {
    addNumberedBarcode();
    view->setSequenceIndex(4);
    exportLabelTo(folder / "label", kPNG);
    // Unlike Export Barcode, the label export follows the record on screen: index 4 of a counter
    // from 1 shows 1 + 4 = 5.
    EXPECT_EQ(decode(readPng(folder / "label.png")), "5");
}

TEST_F(ExportFixture, SavePanelStartsFromTheStoredFormat) {
    auto barcode = addNumberedBarcode({20, 20, 10, 10}, false);
    struct Case {
        std::optional<const char*> stored;
        int tag;
    };
    // A missing or unknown title falls back to PDF, and a title stored with a trailing space is
    // accepted.
    const Case cases[] = {{std::nullopt, kPDF}, {"PNG", kPNG}, {"PDF ", kPDF}, {"EPS", kEPS}, {"Bogus", kPDF}};
    for (const Case& c : cases) {
        if (c.stored) {
            settings.setObject(PropertyList(*c.stored), "Export Format");
        } else {
            settings.removeObjectForKey("Export Format");
        }
        EXPECT_EQ(view->exportFormatTag(), c.tag) << c.stored.value_or("none");
    }
    settings.removeObjectForKey("Export Format");

    // Export Label in PNG makes PNG the start of the next panel, as long as
    // the user stored no format of their own.
    exportLabelTo(folder / "label", kPNG);
    EXPECT_TRUE(std::filesystem::exists(folder / "label.png"));
    // The key was removed just above, so the value found now comes from the export. A format
    // stored by the user still wins over it, as the JPEG check below shows.
    EXPECT_FALSE(settings.objectForKey("Export Format") == std::nullopt);
    view->exportObject();
    ASSERT_EQ(exportDialogs.fileRequests.size(), 2u);
    EXPECT_EQ(exportDialogs.fileRequests[1].formatTag, kPNG);
    EXPECT_EQ(exportDialogs.fileRequests[1].title, "Export Barcode As:");
    EXPECT_EQ(exportDialogs.fileRequests[1].name, "Untitled");
    // nullopt is Cancel. It also empties the queue, so the next answer reaches the right request.
    exportDialogs.answerFile(std::nullopt);
    settings.setObject(PropertyList("JPEG"), "Export Format");
    EXPECT_EQ(view->exportFormatTag(), kJPEG);

    // Named after the barcode's text, cleaned.
    TBarInfo record = barcode->getBarInfo();
    record.setData("12/34|56");
    barcode->setBarInfo(record);
    settings.setInteger(1, "useBarStrAsPath");
    view->exportObject();
    // Cleaning drops "/" and ends the text at "|", so "12/34|56" becomes "1234".
    EXPECT_EQ(exportDialogs.fileRequests.back().name, "1234");
    exportDialogs.answerFile(std::nullopt);
}

TEST_F(ExportFixture, ResolutionFallsBackUnlessAboveZero) {
    struct Case {
        std::optional<PropertyList> stored;
        double expected;
    };
    // Text and numbers are both read. Infinity is above zero but still falls back, as does NaN, so
    // the value must be finite too; either would make a meaningless pixel size.
    const Case cases[] = {{std::nullopt, 300},          {PropertyList("150"), 150},
                          {PropertyList("72.5"), 72.5}, {PropertyList("abc"), 300},
                          {PropertyList("-5"), 300},    {PropertyList("0"), 300},
                          {PropertyList(std::nan("")), 300}, {PropertyList(std::numeric_limits<double>::infinity()), 300},
                          {PropertyList(600.0), 600}};
    for (const Case& c : cases) {
        if (c.stored) settings.setObject(*c.stored, "Export Res");
        else settings.removeObjectForKey("Export Res");
        EXPECT_EQ(view->exportResolution(300), c.expected);
    }
}

TEST_F(ExportFixture, AddedExtensionAsksBeforeReplacing) {
    addSquare();
    const std::string target = folder / "label.png";
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the export looks for the file.
    std::ofstream(target) << "old";
    // Cancel keeps the file.
    exportLabelTo(folder / "label", kPNG);
    ASSERT_EQ(exportDialogs.confirmations.size(), 1u);
    EXPECT_EQ(exportDialogs.confirmations[0].title, "Such a file already exists.");
    EXPECT_EQ(exportDialogs.confirmations[0].message, "Do you really want to replace it?");
    EXPECT_EQ(exportDialogs.confirmations[0].buttons, (std::array<std::string, 2>{"OK", "Cancel"}));
    exportDialogs.answerConfirmation(false);
    EXPECT_EQ(readText(target), "old");
    // OK replaces it.
    exportLabelTo(folder / "label", kPNG);
    exportDialogs.answerConfirmation(true);
    EXPECT_EQ(readPng(target).width, 1200);
    // The panel asked about a name that has the extension itself.
    std::ofstream(target) << "old";
    exportLabelTo(target, kPNG);
    // Still the two earlier questions: a name typed with its extension is not asked about twice.
    EXPECT_EQ(exportDialogs.confirmations.size(), 2u);
    EXPECT_EQ(readPng(target).width, 1200);
}

TEST_F(ExportFixture, FailuresAreReported) {
    addSquare();
    const std::string missing = folder / "no such folder";
    struct Case {
        int tag;
        const char* title;
    };
    const Case cases[] = {{kPDF, "Could not save Document!"},
                          {kEPS, "Could not save Document!"},
                          {kHEIC, "Could not save Document!"},
                          {kPNG, "No CGImage to convert"}};
    for (const Case& c : cases) {
        // Alerts add up across exports, so they are cleared for the count of one to apply to this
        // format alone.
        exportDialogs.alerts.clear();
        exportLabelTo(missing + "/label", c.tag);
        ASSERT_EQ(exportDialogs.alerts.size(), 1u) << c.tag;
        EXPECT_EQ(exportDialogs.alerts[0].first, c.title) << c.tag;
        EXPECT_FALSE(exportDialogs.alerts[0].second.empty()) << c.tag;
    }
    // A resolution whose image would pass the size caps.
    exportDialogs.alerts.clear();
    // 100000 dpi would make the 4 x 2 in label 400000 x 200000 pixels, 80 billion in all. The
    // image is refused before any file is created.
    settings.setObject(PropertyList("100000"), "Export Res");
    exportLabelTo(folder / "huge", kPNG);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"No CGImage to convert"});
    EXPECT_FALSE(std::filesystem::exists(folder / "huge.png"));

    // A selection without area: no file and no message.
    exportDialogs.alerts.clear();
    settings.removeObjectForKey("Export Res");
    ExportBuilders builders(*view);
    auto flat = add({10, 10, 50, 0});
    view->clearSelection();
    view->selectRect(flat);
    std::string error;
    EXPECT_FALSE(builders.createObjectNSImage(300, "PNG", &error));
    EXPECT_FALSE(builders.createObjectNSImageCMYK(300, "JPEG", &error));
    // False with an empty error means there was nothing to export; a real failure would fill in
    // the error.
    EXPECT_EQ(error, "");
}

TEST_F(ExportFixture, HeicLabelWhenAnEncoderIsPresent) {
    // Whether HEIC can be written depends on the encoders installed, so a small image is tried
    // first and the test is skipped, not failed, without one.
    if (!saveAsHEICwithDPI(*Image::create(8, 8), 72, folder / "probe.heic"))
        GTEST_SKIP() << "no HEVC encoder";
    addSquare();
    exportLabelTo(folder / "label", kHEIC);
    // The streamed detail is only evaluated when the assertion fails, and then there is an alert
    // to index.
    ASSERT_TRUE(exportDialogs.alerts.empty()) << exportDialogs.alerts[0].second;
    const ImageResult read = loadImageFile(folder / "label.heic");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.image->pixelsWide(), 1200);
    EXPECT_TRUE(exportDialogs.alerts.empty());
}
