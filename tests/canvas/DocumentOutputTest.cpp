// The sheet outputs of Save As judged by others: the PDF by poppler (pages,
// paper, document information, a label's record), the TIFF by libtiff (size,
// resolution, where the first label sits), the PostScript by Ghostscript and
// zxing-cpp; and render_document on a 30-up sheet fed by a 100-line data file.

#include "FakeDocumentPorts.h"
#include "OutputReaders.h"

#include "barcode/ColorBarcode.h"
#include "objects/SequenceDataFile.h"
#include "platform/FileUtil.h"

#include <glib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace outputtest;

namespace {

// Avery 5160: 3 × 10 labels of 2.625 × 1 inches on Letter.
constexpr double kCellWidth = 2.625 * 72, kCellHeight = 72, kLeft = 0.1875 * 72, kTop = 0.5 * 72,
                 kPitch = (2.625 + 0.125) * 72;

struct DocumentOutputTest : DocumentFixture {
    // The 30-up sheet with cells 0 and 1 skipped and a barcode on each label.
    std::shared_ptr<ColorBarcode> thirtyUpWithBarcode() {
        TLabel label;
        label.setname("5160");
        label.setnum_label(3);
        label.setnum_downlabel(10);
        label.setwidth(2.625f);
        label.setheight(1);
        label.setleft_margin(0.1875f);
        label.settop_margin(0.5f);
        label.sethor_distance(0.125f);
        label.setvert_distance(0);
        view->setTLabel(label, true);
        view->getEnableLabelFlags()[0] = 1;
        view->getEnableLabelFlags()[1] = 1;
        auto barcode = addNumberedBarcode({16, 6, 10, 10});
        view->clearSelection();
        undo.removeAllActions();
        return barcode;
    }
    void saveAsTo(const std::string& path, int tag) {
        view->saveDocumentAs();
        documentDialogs.answerSave(SaveDocumentAnswer{path, tag});
    }
};

// The text of the barcode in a cell of a picture at `dpi` ("" when none).
std::string readCell(const GreyImage& image, double dpi, int cell) {
    const double k = dpi / 72;
    const int x = static_cast<int>((kLeft + (cell % 3) * kPitch) * k);
    const int y = static_cast<int>((kTop + (cell / 3) * kCellHeight) * k);
    return readBarcode(image.grey.data() + static_cast<std::size_t>(y) * image.width + x,
                       static_cast<int>(kCellWidth * k), static_cast<int>(kCellHeight * k), image.width);
}

TEST_F(DocumentOutputTest, PdfHasAPageForEveryPageOfTheRangeOnThePaper) {
    thirtyUpWithBarcode();
    // The last print's range: labels 1 to 60 on 28 printed cells a sheet.
    view->printViewController().changeLabels(1);
    view->printViewController().setFirstLabel(1);
    view->printViewController().setLastLabel(60);
    const int pages = view->knowsPageRange(view->sheetOptions(RectsView::SheetOutput::PaginatedPDF));
    ASSERT_EQ(pages, 3);
    view->setFilePath("/labels/Shipping.stwd");
    view->wasChanged();

    saveAsTo(folder / "sheets", 2);
    EXPECT_TRUE(documentDialogs.alerts.empty());
    const PdfPage first = renderPdf(folder / "sheets.pdf", 72);
    EXPECT_EQ(first.pages, pages);
    EXPECT_NEAR(first.pointsWide, 612, 0.01);
    EXPECT_NEAR(first.pointsHigh, 792, 0.01);
    EXPECT_EQ(first.title, "Shipping");
    EXPECT_FALSE(first.creator.empty());
    const std::string author = g_get_real_name();
    EXPECT_EQ(first.author, author == "Unknown" ? "" : author);
    // Save As leaves the document, its path and its mark as they were.
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(view->getFilePath(), "/labels/Shipping.stwd");
    // Page 2 starts with label 29 (record 28) in the first printed cell.
    const PdfPage second = renderPdf(folder / "sheets.pdf", 300, 1);
    EXPECT_EQ(readCell(second, 300, 2), "29");

    // A landscape paper is the media box as it lies.
    view->setPageSetup(PageSetup(SizeF{792, 612}, 1));
    saveAsTo(folder / "landscape.pdf", 2);
    const PdfPage wide = renderPdf(folder / "landscape.pdf", 72);
    EXPECT_NEAR(wide.pointsWide, 792, 0.01);
    EXPECT_NEAR(wide.pointsHigh, 612, 0.01);
}

TEST_F(DocumentOutputTest, AnAddedExtensionAsksBeforeReplacingItsFile) {
    thirtyUpWithBarcode();
    const std::string existing = folder / "name.pdf";
    writeFileAtomically(existing, std::string_view("old"));
    documentDialogs.confirmAtOnce = false;
    saveAsTo(folder / "name", 2);
    ASSERT_EQ(documentDialogs.confirmations.size(), 1u);
    EXPECT_EQ(documentDialogs.confirmations[0].title, "Such a file already exists.");
    EXPECT_EQ(readText(existing), "old");
    documentDialogs.confirmAtOnce = true;
    saveAsTo(folder / "name", 2);
    EXPECT_EQ(readText(existing).rfind("%PDF", 0), 0u);
    // A name that has the extension is the panel's own question.
    documentDialogs.confirmations.clear();
    saveAsTo(existing, 2);
    EXPECT_TRUE(documentDialogs.confirmations.empty());
}

// A typed extension of another Save As type gives way to the chosen type's;
// one no type knows is kept.
TEST_F(DocumentOutputTest, TheChosenTypeReplacesAnotherTypesExtension) {
    thirtyUpWithBarcode();
    struct Case {
        const char* typed;
        int tag;
        const char* written;
    };
    const Case cases[] = {
        {"a.stwd", 2, "a.pdf"},  {"b.pdf", 1, "b.stwd"}, {"c.TIF", 3, "c.ps"},   {"d.ps", 4, "d.tiff"},
        {"e.STWD", 1, "e.stwd"}, {"f.tif", 4, "f.tif"},  {"g.v2", 2, "g.v2.pdf"}, {"h.png", 3, "h.png.ps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::filesystem::path sub = folder.path / ("type" + std::to_string(&c - cases));
        std::filesystem::create_directories(sub);
        saveAsTo((sub / c.typed).string(), c.tag);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sub)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{c.written});
    }
}

TEST_F(DocumentOutputTest, TiffIsTheFirstSheetAt72DotsPerInch) {
    thirtyUpWithBarcode();
    auto box = add({0, 0, 189, 72});
    box->setFillColor(Colour::black());
    box->setDrawsFill(true);
    undo.removeAllActions();
    saveAsTo(folder / "sheet", 4);
    EXPECT_TRUE(documentDialogs.alerts.empty());
    const RgbTiff tiff = readRgbTiff(folder / "sheet.tiff");
    ASSERT_TRUE(tiff.ok());
    EXPECT_EQ(tiff.width, 612);
    EXPECT_EQ(tiff.height, 792);
    EXPECT_FLOAT_EQ(tiff.xResolution, 72);
    EXPECT_FLOAT_EQ(tiff.yResolution, 72);
    EXPECT_EQ(tiff.resolutionUnit, RESUNIT_INCH);
    // Cells 0 and 1 are skipped: the first label is filled in cell 2.
    auto inkAt = [&](int cell) {
        const int x = static_cast<int>(kLeft + (cell % 3) * kPitch + kCellWidth / 2);
        const int y = static_cast<int>(kTop + (cell / 3) * kCellHeight + kCellHeight / 2);
        return tiff.at(x, y) < 128;
    };
    EXPECT_FALSE(inkAt(0));
    EXPECT_FALSE(inkAt(1));
    EXPECT_TRUE(inkAt(2));
    // The last print's direction: down first fills column 0 from row 1.
    view->printViewController().changeDirection(1);
    saveAsTo(folder / "down", 4);
    const RgbTiff down = readRgbTiff(folder / "down.tiff");
    const int x = static_cast<int>(kLeft + kCellWidth / 2), y = static_cast<int>(kTop + 2.5 * kCellHeight);
    EXPECT_LT(down.at(x, y), 128);
}

TEST_F(DocumentOutputTest, PostScriptRendersInGhostscript) {
    thirtyUpWithBarcode();
    // The last print's range and direction do not reach the PostScript sheet.
    view->printViewController().changeLabels(1);
    view->printViewController().setFirstLabel(10);
    view->printViewController().setLastLabel(20);
    view->printViewController().changeDirection(1);
    saveAsTo(folder / "sheet", 3);
    EXPECT_TRUE(documentDialogs.alerts.empty());
    const std::string ps = folder / "sheet.ps";
    EXPECT_EQ(readText(ps).rfind("%!PS", 0), 0u);
    const PngFile page = renderPostScript(ps, 300);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.width, 2550);
    EXPECT_EQ(page.height, 3300);
    EXPECT_EQ(readCell(page, 300, 2), "1");
    EXPECT_EQ(readCell(page, 300, 3), "2");
}

#ifdef RENDER_DOCUMENT
// Runs the tool; its exit status and what it printed. A run that waits for
// good (a read that blocks) is ended after a minute and fails its test.
std::pair<int, std::string> run(const std::string& arguments) {
    const std::string command = "timeout -k 5 60 " + std::string(RENDER_DOCUMENT) + " " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(DocumentOutputTest, RenderDocumentDrawsEverySheetOfADataFile) {
    // 100 records on 28 printed cells a sheet: 4 pages, page 2 holding
    // records 28 to 55.
    const std::string records = folder / "records.txt";
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "R" + std::to_string(1000 + i) + "\n";
    lines.pop_back();
    ASSERT_TRUE(writeFileAtomically(records, lines));
    auto barcode = thirtyUpWithBarcode();
    Sequence& sequence = barcode->getSequence();
    sequence.setIsFile(true);
    sequence.setPath(records);
    saveAsTo(folder / "records", 1);
    const std::string document = folder / "records.stwd";

    auto [status, out] = run("'" + document + "' '" + (folder / "sheets.pdf") + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "4\n");
    EXPECT_EQ(renderPdf(folder / "sheets.pdf", 72).pages, 4);

    std::tie(status, out) = run("'" + document + "' '" + (folder / "page2.png") + "' --page 2 --dpi 300");
    EXPECT_EQ(status, 0) << out;
    const PngFile page = readPng(folder / "page2.png");
    ASSERT_EQ(page.width, 2550);
    for (int cell = 2; cell < 30; ++cell)
        EXPECT_EQ(readCell(page, 300, cell), "R" + std::to_string(1000 + 28 + cell - 2)) << "cell " << cell;

    // A range: labels 5 to 12 on one page.
    std::tie(status, out) = run("'" + document + "' '" + (folder / "range.png") + "' --range 5-12");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "1\n");

    // Failures and usage.
    EXPECT_EQ(run("'" + document + "' '" + (folder / "p.png") + "' --page 5").first, 1);
    EXPECT_EQ(run("'" + (folder / "missing.stwd") + "' '" + (folder / "p.png") + "'").first, 1);
    EXPECT_EQ(run("'" + document + "' '" + (folder.path / "no folder" / "p.pdf").string() + "'").first, 1);
    EXPECT_EQ(run("'" + document + "' '" + (folder / "p.jpg") + "'").first, 2);
    EXPECT_EQ(run("'" + document + "' '" + (folder / "p.png") + "' --dpi 0").first, 2);
    EXPECT_EQ(run("'" + document + "' '" + (folder / "p.png") + "' --range 9-3").first, 2);
    EXPECT_EQ(run("").first, 2);
}

// A data file nothing is merged from leaves its labels without records; the
// tool says so for each file, and still writes the pages.
TEST_F(DocumentOutputTest, RenderDocumentNamesEachDataFileNothingWasMergedFrom) {
    const std::string good = folder / "good.txt";
    const std::string missing = folder / "missing.txt";
    const std::string huge = folder / "huge.txt";
    const std::string binary = folder / "binary.txt";
    const std::string directory = folder / "a folder";
    ASSERT_TRUE(writeFileAtomically(good, std::string_view("A\nB")));
    ASSERT_TRUE(writeFileAtomically(binary, std::string_view("\x80\x81\x82")));  // odd length: no UTF-16 either
    std::filesystem::create_directory(directory);
    // A named pipe once stopped the tool for good in its own look at the file.
    const std::string pipe = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Latin-1: neither UTF-8 nor, with no zero byte, UTF-16.
    const std::string latin1 = folder / "latin1.txt";
    ASSERT_TRUE(writeFileAtomically(latin1, std::string_view("M\xfcller\nJos\xe9\n")));
    {
        std::FILE* file = std::fopen(huge.c_str(), "wb");  // sparse: costs no disk
        ASSERT_NE(file, nullptr);
        std::fseek(file, long(kSequenceDataFileMaxBytes), SEEK_SET);
        std::fputc('x', file);
        std::fclose(file);
    }
    struct Case {
        std::string path;
        std::string reason;  // in the tool's line; empty: merged, no line
    } cases[] = {
        {good, ""},
        {missing, "No such file"},
        {huge, "larger than 64 MB"},
        {binary, "neither UTF-8 nor UTF-16"},
        {directory, "Not a regular file"},
        {pipe, "is a named pipe"},
        {latin1, "neither UTF-8 nor UTF-16 text; save it as UTF-8"},
        {missing, ""},  // named by a second object: one line for the file
    };
    double x = 10;
    for (const Case& c : cases) {
        auto barcode = addNumberedBarcode({x, 10, 10, 10});
        x += 40;
        barcode->getSequence().setIsFile(true);
        barcode->getSequence().setPath(c.path);
    }
    saveAsTo(folder / "sources", 1);
    auto [status, out] = run("'" + (folder / "sources.stwd") + "' '" + (folder / "sources.pdf") + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(folder / "sources.pdf"));
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = out.find("nothing merged from the data file ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 6u) << out;
    for (const Case& c : cases) {
        if (c.reason.empty()) continue;
        const std::size_t line = out.find("nothing merged from the data file " + c.path + ": ");
        ASSERT_NE(line, std::string::npos) << c.path << "\n" << out;
        EXPECT_NE(out.substr(line, out.find('\n', line) - line).find(c.reason), std::string::npos) << out;
    }
    EXPECT_EQ(out.find(good), std::string::npos) << out;
}

// Labels whose QR Code the data cannot make are drawn without it; the tool
// names them, as the window's alert does after a print, and writes the pages.
TEST_F(DocumentOutputTest, RenderDocumentNamesTheLabelsWithoutTheirSymbol) {
    const std::string records = folder / "records.txt";
    const std::string tooLong(4000, 'A');  // more than QR Code holds at level M
    // A QR Code's records are blocks of lines between blank lines.
    ASSERT_TRUE(writeFileAtomically(records, "A\n\n" + tooLong + "\n\nB\n\n" + tooLong + "B"));
    auto barcode = thirtyUpWithBarcode();
    TBarInfo record = barcode->getBarInfo();
    record.type = kQRCode;
    barcode->setBarInfo(record);
    Sequence& sequence = barcode->getSequence();
    sequence.setIsFile(true);
    sequence.setPath(records);
    saveAsTo(folder / "records", 1);
    for (const char* output : {"sheets.pdf", "sheet.png"}) {
        auto [status, out] = run("'" + (folder / "records.stwd") + "' '" + (folder / output) + "'");
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "Some labels were made without their barcode: QRCode Code error: labels 2, 4\n1\n");
    }
}

// A document that is a named pipe is refused at once, as any file that is no
// document is.
TEST_F(DocumentOutputTest, RenderDocumentRefusesANamedPipeAtOnce) {
    const std::string pipe = folder / "pipe.stwd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto [status, out] = run("'" + pipe + "' '" + (folder / "p.pdf") + "'");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Could not Open Document!"), std::string::npos) << out;
}

// A run stopped by SIGINT, SIGTERM or SIGHUP removes its private settings
// folder in the temporary folder, and still ends by that signal.
TEST_F(DocumentOutputTest, RenderDocumentStoppedBySignalLeavesNoFolder) {
    // Long enough to be stopped mid-run: 30,000 records on 28 cells a sheet.
    const std::string records = folder / "many.txt";
    std::string lines;
    for (int i = 0; i < 30000; ++i) lines += "R" + std::to_string(i) + "\n";
    ASSERT_TRUE(writeFileAtomically(records, lines));
    auto barcode = thirtyUpWithBarcode();
    barcode->getSequence().setIsFile(true);
    barcode->getSequence().setPath(records);
    saveAsTo(folder / "many", 1);
    const std::filesystem::path temporary = folder.path / "tmp";
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(stop);
        std::filesystem::create_directories(temporary);
        const std::string document = folder / "many.stwd", output = folder / "many.pdf";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("TMPDIR", temporary.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(RENDER_DOCUMENT, RENDER_DOCUMENT, document.c_str(), output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stopped once its folder is there, well before the pages are done.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::filesystem::is_empty(temporary) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(std::filesystem::is_empty(temporary));
        kill(child, stop);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), stop);
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
        std::filesystem::remove_all(temporary);
    }
}
#endif

}  // namespace
