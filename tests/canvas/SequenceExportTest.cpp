// Export Sequence: which records become files under which names, the replace
// question that pauses the export, the failure summary; and, for every export
// command, that the document is as before afterwards.

#include "FakeOutputPorts.h"
#include "OutputReaders.h"

#include <fstream>

using namespace outputtest;

namespace {

// Runs the canvas's export commands against dialogs that record each request and wait for the test
// to answer it, then compares the files left behind, the alerts and the document's state. A
// command by itself writes nothing here: the export runs inside the answer call, so each test
// starts the command first and answers second. A file already in the way stops the run once more,
// until the confirmation is answered too. Results go to the folder "out", which a test has to
// create before exporting into it.
constexpr int kPNG = 4, kPDF = 7, kEPS = 8, kJPEG = 0;

struct SequenceFixture : OutputFixture {
    std::shared_ptr<ColorBarcode> barcode;

    void SetUp() override {
        OutputFixture::SetUp();
        // Small files: the sequence tests read names and values, not resolution.
        settings.setObject(PropertyList("150"), "Export Res");
        // The barcode starts at "1", so with the counter record n draws the value n: n3.png must
        // decode to "3".
        barcode = addNumberedBarcode();
    }
    // A data file of these lines, numbering the barcode.
    void useDataFile(const std::vector<std::string>& lines) {
        const std::string path = folder / "data.txt";
        std::ofstream out(path);
        // Lines joined without a final line end: one would make an empty record.
        for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? "\n" : "") << lines[i];
        // Closing flushes the lines to disk. The stream would otherwise still hold them while the
        // sequence reads the file.
        out.close();
        Sequence& sequence = barcode->getSequence();
        sequence.setIsFile(true);
        sequence.setPath(path);
        // Each call writes the same path, so records held from an earlier data file are dropped
        // here; held records would be taken in place of the new file's lines.
        sequence.setSdata({});
    }
    // On return the export has either ended or is paused at a replace question. An empty `into`
    // stands for the "out" folder, so an empty folder name can't be tested through this helper.
    void exportSequence(std::int64_t first, std::int64_t last, const std::string& prefix, int tag = kPNG,
                        const std::string& into = {}) {
        view->exportSeqBarcode();
        exportDialogs.answerSequence(
            SequenceExportAnswer{into.empty() ? (folder / "out") : into, tag, first, last, prefix});
    }
    std::vector<std::string> filesOut() const {
        std::vector<std::string> names;
        // With an error code the iterator doesn't throw on a missing folder; it is at its end at
        // once and the list comes back empty.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path / "out", ignored))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified. The sort goes by characters, not by number, so n10.png
        // would come before n2.png.
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetUpOut() { std::filesystem::create_directory(folder.path / "out"); }
};

// Reads the value back from the drawn bars, which shows that a file holds its own record and not
// merely the right name.
std::string decodePng(const std::string& path) {
    const PngFile png = readPng(path);
    return readBarcode(png.grey.data(), png.width, png.height, png.width);
}

}  // namespace

TEST_F(SequenceFixture, CounterRecordsOneToFiveAsPng) {
    SetUpOut();
    view->exportSeqBarcode();
    ASSERT_EQ(exportDialogs.sequenceRequests.size(), 1u);
    const SequenceExportRequest& request = exportDialogs.sequenceRequests[0];
    EXPECT_EQ(request.firstRecord, 1);
    EXPECT_EQ(request.lastRecord, 1);  // a counter has no record count of its own
    EXPECT_EQ(request.prefix, "Untitled");
    EXPECT_EQ(request.formatTag, kPDF);
    // The answer counts, not what was proposed: PNG replaces the proposed PDF, and 5 goes past the
    // proposed last record of 1.
    exportDialogs.answerSequence(SequenceExportAnswer{folder / "out", kPNG, 1, 5, "Untitled"});

    EXPECT_EQ(filesOut(), (std::vector<std::string>{"Untitled1.png", "Untitled2.png", "Untitled3.png", "Untitled4.png",
                                                    "Untitled5.png"}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(decodePng(folder / ("out/Untitled" + std::to_string(n) + ".png")), std::to_string(n));
    EXPECT_FALSE(view->isSequenceExportRunning());
    EXPECT_TRUE(exportDialogs.alerts.empty());
    // The dialog starts from the last answer next time.
    view->exportSeqBarcode();
    EXPECT_EQ(exportDialogs.sequenceRequests.back().lastRecord, 1);
    // No answer means Cancel; it closes the request opened just above without exporting.
    exportDialogs.answerSequence(std::nullopt);
}

TEST_F(SequenceFixture, RecordsRun) {
    struct Case {
        const char* why;
        std::vector<std::string> data;  // empty: the counter
        // Record numbers count from 1 and both ends are included: 2 to 3 of a, b, c, d gives b and
        // c, as n2.png and n3.png.
        std::int64_t first, last;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"a first record of 0 counts as 1", {}, 0, 2, {"n1.png", "n2.png"}},
        {"three data records end the range early", {"a", "b", "c"}, 1, 10, {"n1.png", "n2.png", "n3.png"}},
        {"a range inside the data", {"a", "b", "c", "d"}, 2, 3, {"n2.png", "n3.png"}},
        {"one data record: every record tried, those without a value skipped", {"a"}, 1, 10, {"n1.png"}},
        {"a reversed range writes nothing", {}, 5, 3, {}},
    };
    for (const Case& c : cases) {
        // A file left by the case before would appear in the listing, and would also raise a
        // replace question that nobody answers here.
        std::filesystem::remove_all(folder.path / "out");
        SetUpOut();
        if (!c.data.empty()) {
            useDataFile(c.data);
        } else {
            // The cases share one barcode, so a counter case that follows a data case has to
            // switch the file off again.
            barcode->getSequence().setIsFile(false);
        }
        exportSequence(c.first, c.last, "n");
        EXPECT_EQ(filesOut(), c.files) << c.why;
    }
}

TEST_F(SequenceFixture, NamesFromTheBarcodeText) {
    SetUpOut();
    // "12/34|56" loses its slash and everything from the bar on, giving 1234. "A:B" loses the
    // colon. Nothing remains of "//", so that file takes its record number, 3.
    useDataFile({"12/34|56", "A:B", "//"});
    settings.setInteger(1, "useBarStrAsPath");
    view->exportSeqBarcode();
    // No prefix is proposed when files are named after the text.
    EXPECT_EQ(exportDialogs.sequenceRequests.back().prefix, "");
    EXPECT_EQ(exportDialogs.sequenceRequests.back().lastRecord, 3);
    exportDialogs.answerSequence(SequenceExportAnswer{folder / "out", kPNG, 1, 3, ""});
    EXPECT_EQ(filesOut(), (std::vector<std::string>{"1234.png", "3.png", "AB.png"}));
    // Only the file name is cleaned; the drawn value keeps its colon.
    EXPECT_EQ(decodePng(folder / "out/AB.png"), "A:B");
}

TEST_F(SequenceFixture, ReplaceQuestionPausesAndCancelSkipsOnlyThatRecord) {
    SetUpOut();
    const std::string second = folder / "out/Untitled2.png";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // export looks for it. Its three bytes are what the later checks compare against.
    std::ofstream(second) << "old";
    exportSequence(1, 3, "Untitled");
    // Paused on the question about the second file.
    ASSERT_EQ(exportDialogs.confirmations.size(), 1u);
    EXPECT_EQ(exportDialogs.confirmations[0].title, "Such a file already exists.");
    EXPECT_EQ(exportDialogs.confirmations[0].message, "Do you really want to replace it?");
    EXPECT_TRUE(view->isSequenceExportRunning());
    EXPECT_EQ(filesOut(), (std::vector<std::string>{"Untitled1.png", "Untitled2.png"}));
    // The files are drawn from copies: the canvas's barcode stays as it is.
    EXPECT_EQ(barcode->exportMode(), OutputScreen);
    // No other export starts meanwhile.
    view->exportSeqBarcode();
    // Still the one request from the start: the second command returned without asking anything.
    EXPECT_EQ(exportDialogs.sequenceRequests.size(), 1u);

    // The export resumes inside this call: record 2 is passed over, record 3 is written and the
    // run ends before the next line.
    exportDialogs.answerConfirmation(false);
    EXPECT_FALSE(view->isSequenceExportRunning());
    EXPECT_EQ(readText(second), "old");
    EXPECT_EQ(filesOut(), (std::vector<std::string>{"Untitled1.png", "Untitled2.png", "Untitled3.png"}));
    EXPECT_EQ(barcode->exportMode(), OutputScreen);
    EXPECT_EQ(barcode->barInfo().data(), "1");

    // Answered at once (as a port without dialogs does), and with OK: every
    // existing file is replaced.
    exportDialogs.confirmAtOnce = true;
    exportSequence(1, 3, "Untitled");
    // One question from the first run plus three from this one, since files 1 to 3 all exist by
    // now.
    EXPECT_EQ(exportDialogs.confirmations.size(), 4u);
    EXPECT_GT(readBytes(second).size(), 3u);
    EXPECT_FALSE(view->isSequenceExportRunning());
}

TEST_F(SequenceFixture, FailuresGatherIntoOneAlert) {
    // The target folder is never created, so all four records fail. The run goes on past each
    // failure and reports the count with the first file's name.
    exportSequence(1, 4, "Untitled", kPNG, folder / "no such folder");
    ASSERT_EQ(exportDialogs.alerts.size(), 1u);
    EXPECT_EQ(exportDialogs.alerts[0].first, "No CGImage to convert");
    const std::string& message = exportDialogs.alerts[0].second;
    EXPECT_TRUE(message.starts_with("4 files could not be written. The first, Untitled1.png: ")) << message;

    // Emptied so that the count below covers the PDF run alone. The alert's title depends on the
    // format, while the summary has the same form.
    exportDialogs.alerts.clear();
    exportSequence(1, 2, "Untitled", kPDF, folder / "no such folder");
    ASSERT_EQ(exportDialogs.alerts.size(), 1u);
    EXPECT_EQ(exportDialogs.alerts[0].first, "Could not save Document!");
    EXPECT_TRUE(exportDialogs.alerts[0].second.starts_with("2 files could not be written. The first, Untitled1.pdf: "));
}

// What an export may not change, whatever happens to it.
struct DocumentState {
    // Compared by address: the same objects must be there in the same order, whatever their
    // contents.
    std::vector<ColorRect*> order, selection;
    bool changed;
    std::size_t undoSteps, redoSteps;
    bool undoRegistration;
    std::string data;
    RectF frame;
    std::int64_t mode;
    float zoom;
    bool print, printing, labelEPS;
    // Compares member by member, so a field added here is checked too, but state() below must list
    // its values in the order of declaration.
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

TEST_F(SequenceFixture, AfterEveryExportTheDocumentIsAsBefore) {
    SetUpOut();
    view->zoomChange(2);
    // One step to undo and one to redo.
    barcode->setFillColor(Colour::calibratedRGB(1, 0, 0));
    // Ends the undo step, so the two edits stay apart and the single undo leaves one step on each
    // side.
    endEvent();
    barcode->setDrawsFill(true);
    endEvent();
    view->undo();
    // The edits marked the document as changed. With the flag still set, an export that sets it
    // would go unnoticed.
    view->setChanged(false);
    std::ofstream(folder / "out/Untitled1.png") << "old";
    const std::string missing = folder / "no such folder";

    auto state = [&] {
        return DocumentState{order(),
                             selection(),
                             view->isChanged(),
                             undo.undoCount(),
                             undo.redoCount(),
                             undo.isUndoRegistrationEnabled(),
                             barcode->barInfo().data(),
                             barcode->frameBounds(),
                             barcode->exportMode(),
                             view->getZoom(),
                             view->isPrint(),
                             view->isPrinting(),
                             view->isExportingLabelEPS()};
    };
    // Taken once and compared after every case, so a change left by one export makes the cases
    // after it fail as well; the first name reported is the one to look at.
    const DocumentState before = state();
    ASSERT_EQ(before.undoSteps, 1u);
    ASSERT_EQ(before.redoSteps, 1u);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The answer is copied into the returned function, which runs from the table long after this
    // parameter is gone.
    auto label = [&](std::optional<ExportFileAnswer> answer) {
        return [this, answer] {
            view->exportLabel();
            exportDialogs.answerFile(answer);
        };
    };
    auto object = [&](std::optional<ExportFileAnswer> answer) {
        return [this, answer] {
            view->exportObject();
            exportDialogs.answerFile(answer);
        };
    };
    auto sequence = [&](std::optional<SequenceExportAnswer> answer) {
        return [this, answer] {
            view->exportSeqBarcode();
            exportDialogs.answerSequence(answer);
        };
    };
    const Case cases[] = {
        {"label PDF", label(ExportFileAnswer{folder / "l", kPDF})},
        {"label EPS", label(ExportFileAnswer{folder / "l", kEPS})},
        {"label PNG", label(ExportFileAnswer{folder / "l", kPNG})},
        {"label, failed", label(ExportFileAnswer{missing + "/l", kPNG})},
        {"label, cancelled", label(std::nullopt)},
        {"barcode PDF", object(ExportFileAnswer{folder / "b", kPDF})},
        {"barcode EPS", object(ExportFileAnswer{folder / "b", kEPS})},
        {"barcode PNG", object(ExportFileAnswer{folder / "b", kPNG})},
        {"barcode CMYK JPEG",
         [&] {
             // Switched inside the function, so it takes effect when the case runs and not while
             // the table is built, and is off again for the cases after it.
             settings.setBool(true, "useCMYK");
             object(ExportFileAnswer{folder / "b", kJPEG})();
             settings.setBool(false, "useCMYK");
         }},
        {"barcode, failed", object(ExportFileAnswer{missing + "/b", kPDF})},
        {"barcode, cancelled", object(std::nullopt)},
        {"sequence PNG with a kept file", [&] {
             // Pauses at once on the old Untitled1.png. The refusal that follows lets records 2
             // and 3 be written; without it the export would still be running at the check below.
             sequence(SequenceExportAnswer{folder / "out", kPNG, 1, 3, "Untitled"})();
             exportDialogs.answerConfirmation(false);
         }},
        {"sequence PDF", sequence(SequenceExportAnswer{folder / "out", kPDF, 1, 3, "S"})},
        {"sequence, failed", sequence(SequenceExportAnswer{missing, kEPS, 1, 3, "S"})},
        {"sequence, cancelled", sequence(std::nullopt)},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_TRUE(state() == before) << c.name;
        EXPECT_FALSE(view->isSequenceExportRunning()) << c.name;
    }
}

TEST_F(SequenceFixture, CanvasClosingDuringAQuestionGivesTheRecordBack) {
    SetUpOut();
    std::ofstream(folder / "out/Untitled1.png") << "old";
    exportSequence(1, 3, "Untitled");
    // Record 1 is the one in question, so the canvas closes before the export has written
    // anything.
    ASSERT_TRUE(view->isSequenceExportRunning());
    EXPECT_EQ(barcode->barInfo().data(), "1");
    // Destroys the canvas with the question still open. The fixture's own pointer keeps the
    // barcode alive for the checks that follow.
    view.reset();
    EXPECT_EQ(barcode->exportMode(), OutputScreen);
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}
