// Export Sequence on worker threads: the files, the replace questions and the
// files an export leaves when it stops early are those of one thread, byte for
// byte; the barcode on the canvas is not touched; and with an event loop the
// export goes back to it while the workers draw, and still ends with the same
// files. (tools/sanitize.sh also runs these under ThreadSanitizer.)

#include "FakeOutputPorts.h"
#include "OutputReaders.h"

#include "canvas/SequenceExport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

using namespace outputtest;

namespace {

constexpr int kPNG = 4, kPDF = 7, kJPEG = 0;
constexpr int kManyWorkers = 4;

using Files = std::map<std::string, std::vector<std::uint8_t>>;

struct ThreadsFixture : OutputFixture {
    std::shared_ptr<ColorBarcode> barcode;

    void SetUp() override {
        OutputFixture::SetUp();
        barcode = addNumberedBarcode();
    }

    // The barcode as `type` with `data` (the counter starts from its digits).
    void makeType(int type, const std::string& data) {
        TBarInfo record = barcode->getBarInfo();
        record.type = static_cast<std::int16_t>(type);
        record.setData(data);
        barcode->setBarInfo(record);
        barcode->getSequence().setCounter(data);
        undo.removeAllActions();
    }

    std::filesystem::path out(const std::string& name) {
        const std::filesystem::path path = folder.path / name;
        std::filesystem::create_directories(path);
        return path;
    }

    SequenceExport::Parameters parameters(const std::filesystem::path& into, int tag, std::int64_t last,
                                          int workers) {
        SequenceExport::Parameters p;
        p.folder = into.string();
        p.formatTag = tag;
        p.firstRecord = 1;
        p.lastRecord = last;
        p.prefix = "n";
        p.dpi = 150;
        p.workers = workers;
        return p;
    }

    // Runs an export to its end, answering each replace question at once
    // with the next of `answers` (then OK); the paths asked about go to `asked`.
    void run(const SequenceExport::Parameters& p, std::vector<std::string>* asked = nullptr,
             std::vector<bool> answers = {}) {
        SequenceExport* running = nullptr;
        std::size_t answered = 0;
        SequenceExport exporter(*view, barcode, p, [&](const std::string& path) {
            if (asked) asked->push_back(std::filesystem::path(path).filename().string());
            const bool replace = answered < answers.size() ? answers[answered] : true;
            ++answered;
            running->replaceAnswered(replace);
        });
        running = &exporter;
        exporter.proceed();
        ASSERT_TRUE(exporter.isFinished());
    }

    // The files of a folder; a PDF's creation time (the clock's, to the
    // second) blanked, so that files made in different seconds compare.
    static Files filesIn(const std::filesystem::path& dir) {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::vector<std::uint8_t> bytes = readBytes(entry.path().string());
            static constexpr std::string_view kDate = "/CreationDate (";
            auto at = std::search(bytes.begin(), bytes.end(), kDate.begin(), kDate.end());
            for (at += at == bytes.end() ? 0 : kDate.size(); at != bytes.end() && *at != ')'; ++at) *at = '0';
            files[entry.path().filename().string()] = std::move(bytes);
        }
        return files;
    }
};

// What the canvas's barcode is before and after: an export leaves it alone.
struct BarcodeState {
    std::string data;
    RectF frame;
    std::int64_t mode;
    std::size_t undoSteps;
    friend bool operator==(const BarcodeState&, const BarcodeState&) = default;
};

}  // namespace

TEST_F(ThreadsFixture, ManyThreadsWriteTheFilesOfOne) {
    struct Case {
        const char* name;
        int type;
        std::string data;
        int tag;
        std::int64_t records;
        bool cmyk = false;
    };
    const Case cases[] = {
        {"Code 128 with its text, PNG", kCode128B, "100", kPNG, 300},
        {"EAN-13 (check digit completed), PNG", kEAN13, "400638133393", kPNG, 60},
        {"QR Code, PNG", kQRCode, "QR-10", kPNG, 60},
        {"Data Matrix, PNG", kDataMatrix, "DM-10", kPNG, 60},
        {"PDF417, PNG", kPDF417, "P-10", kPNG, 40},
        {"Code 128 as PDF", kCode128B, "7000", kPDF, 40},
        {"Code 128 as CMYK JPEG", kCode128B, "7000", kJPEG, 40, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        makeType(c.type, c.data);
        const BarcodeState start{barcode->barInfo().data(), barcode->frameBounds(), barcode->exportMode(),
                                 undo.undoCount()};
        const std::filesystem::path one = out("one" + std::to_string(n)), many = out("many" + std::to_string(n));
        ++n;
        SequenceExport::Parameters p = parameters(one, c.tag, c.records, 1);
        p.cmyk = c.cmyk;
        run(p);
        p.folder = many.string();
        p.workers = kManyWorkers;
        run(p);
        const Files alone = filesIn(one), together = filesIn(many);
        ASSERT_EQ(alone.size(), static_cast<std::size_t>(c.records)) << c.name;
        std::size_t same = 0;
        for (const auto& [name, bytes] : alone) {
            auto found = together.find(name);
            if (found != together.end() && found->second == bytes) ++same;
        }
        EXPECT_EQ(same, alone.size()) << c.name;
        EXPECT_EQ(together.size(), alone.size()) << c.name;
        // The export leaves the canvas's barcode as it found it.
        EXPECT_TRUE((BarcodeState{barcode->barInfo().data(), barcode->frameBounds(), barcode->exportMode(),
                                  undo.undoCount()} == start))
            << c.name;
    }
}

TEST_F(ThreadsFixture, FilesAreThoseTheCanvasBarcodeDraws) {
    // Record r's file is the one the canvas's own barcode writes when it takes
    // record r's value in the export's output mode: the workers' copies draw
    // as the barcode does.
    makeType(kCode128B, "500");
    const std::filesystem::path into = out("seq");
    run(parameters(into, kPNG, 5, kManyWorkers));
    ExportBuilders builders(*view);
    const std::string path = (folder.path / "canvas.png").string();
    for (int record : {0, 4}) {
        {
            const ExportModeScope mode(*barcode, kPNG);
            ASSERT_TRUE(barcode->makeSeqBarData(record));
            ASSERT_TRUE(builders.writeObject(*barcode, path, kPNG, 150, false).ok());
        }
        const std::string name = "n" + std::to_string(record + 1) + ".png";
        EXPECT_EQ(readBytes(path), readBytes((into / name).string())) << name;
        const PngFile png = readPng((into / name).string());
        EXPECT_EQ(readBarcode(png.grey.data(), png.width, png.height, png.width), std::to_string(500 + record));
    }
}

TEST_F(ThreadsFixture, QuestionsAndStoppedExportsAsWithOneThread) {
    // Files 3, 7 and 8 exist: the questions come in record order, a "Cancel"
    // keeps the old file, an "OK" replaces it.
    const std::vector<bool> answers{false, true, false};
    std::vector<std::vector<std::string>> asked(2);
    std::vector<Files> files;
    for (int workers : {1, kManyWorkers}) {
        const std::filesystem::path into = out("w" + std::to_string(workers));
        for (int r : {3, 7, 8}) std::ofstream(into / ("n" + std::to_string(r) + ".png")) << "old";
        run(parameters(into, kPNG, 12, workers), &asked[files.size()], answers);
        files.push_back(filesIn(into));
    }
    EXPECT_EQ(asked[0], (std::vector<std::string>{"n3.png", "n7.png", "n8.png"}));
    EXPECT_EQ(asked[1], asked[0]);
    EXPECT_EQ(files[0].size(), 12u);
    EXPECT_EQ(files[0].at("n3.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_GT(files[0].at("n7.png").size(), 3u);
    EXPECT_TRUE(files[1] == files[0]);

    // Stopped while the question about file 6 is open: files 1 to 5 are
    // written, none after, however far the workers had drawn ahead.
    files.clear();
    for (int workers : {1, kManyWorkers}) {
        const std::filesystem::path into = out("stop" + std::to_string(workers));
        std::ofstream(into / "n6.png") << "old";
        int questions = 0;
        {
            SequenceExport exporter(*view, barcode, parameters(into, kPNG, 40, workers),
                                    [&](const std::string&) { ++questions; });
            exporter.proceed();
            EXPECT_TRUE(exporter.isWaiting());
            EXPECT_EQ(exporter.writtenCount(), 5);
        }
        EXPECT_EQ(questions, 1);
        files.push_back(filesIn(into));
    }
    EXPECT_EQ(files[0].size(), 6u);
    EXPECT_TRUE(files[1] == files[0]);
}

TEST_F(ThreadsFixture, WithAnEventLoopTheExportWaitsThereForTheWorkers) {
    // A host whose event loop the test runs: tasks posted from the workers
    // are queued and run here, on the test's thread.
    struct LoopHost : RecordingViewHost {
        std::mutex mutex;
        std::deque<std::function<void()>> tasks;
        bool runsTasks() const override { return true; }
        void runOnMainThread(std::function<void()> task) override {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        bool runOne() {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex);
                if (tasks.empty()) return false;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
            return true;
        }
    } loop;
    const std::filesystem::path alone = out("alone");
    run(parameters(alone, kPNG, 30, 1));

    view->setViewHost(&loop);
    settings.setObject(PropertyList("150"), "Export Res");
    std::ofstream(out("out") / "n4.png") << "old";
    view->exportSeqBarcode();
    exportDialogs.answerSequence(SequenceExportAnswer{folder.path / "out", kPNG, 1, 30, "n"});
    // Back from the command before the files are all written: the window
    // would be drawing now (at the latest the question about n4.png holds
    // the export, however fast the workers are).
    EXPECT_TRUE(view->isSequenceExportRunning());
    int passes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (view->isSequenceExportRunning() && std::chrono::steady_clock::now() < deadline) {
        if (!exportDialogs.confirmations.empty() && exportDialogs.confirmations.back().answer)
            exportDialogs.answerConfirmation(true);
        if (loop.runOne()) ++passes;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(view->isSequenceExportRunning());
    // How often the loop ran depends on how far the workers were ahead.
    (void)passes;
    EXPECT_EQ(exportDialogs.confirmations.size(), 1u);
    EXPECT_TRUE(filesIn(folder.path / "out") == filesIn(alone));

    // The window going away (its host taken off the canvas) ends an export
    // that waits for its workers: the files written are the first ones, as
    // one thread writes them, and none comes later.
    // (A file in the way holds the export at its question at the latest,
    // however far the workers are ahead.)
    const std::filesystem::path stopped = out("stopped");
    std::ofstream(stopped / "n20.png") << "old";
    view->exportSeqBarcode();
    exportDialogs.answerSequence(SequenceExportAnswer{stopped, kPNG, 1, 30, "n"});
    EXPECT_TRUE(view->isSequenceExportRunning());
    view->setViewHost(&host);
    EXPECT_FALSE(view->isSequenceExportRunning());
    while (loop.runOne()) {
    }
    Files left = filesIn(stopped);
    const Files all = filesIn(alone);
    left.erase("n20.png");
    EXPECT_LT(left.size(), all.size());
    for (std::size_t r = 1; r <= left.size(); ++r) {
        const std::string name = "n" + std::to_string(r) + ".png";
        EXPECT_TRUE(left.contains(name) && left.at(name) == all.at(name)) << name;
    }
}

TEST_F(ThreadsFixture, AGroupedBarcodeTakesItsRecordsInPlaceAndGetsItsOwnBack) {
    // The group bounds the picture, and only the canvas knows the group's
    // bounds for each record: the barcode takes the records itself.
    auto box = add({20, 200, 40, 20});
    view->selectRect(barcode);
    view->selectRect(box);
    view->group();
    undo.removeAllActions();
    ASSERT_NE(barcode->getGroup(), nullptr);
    const BarcodeState before{barcode->barInfo().data(), barcode->frameBounds(), barcode->exportMode(),
                              undo.undoCount()};
    const std::filesystem::path into = out("grouped");
    run(parameters(into, kPNG, 3, kManyWorkers));
    ASSERT_EQ(filesIn(into).size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const PngFile png = readPng((into / ("n" + std::to_string(n) + ".png")).string());
        EXPECT_EQ(readBarcode(png.grey.data(), png.width, png.height, png.width), std::to_string(n));
    }
    EXPECT_TRUE((BarcodeState{barcode->barInfo().data(), barcode->frameBounds(), barcode->exportMode(),
                              undo.undoCount()} == before));
}

TEST_F(ThreadsFixture, RefusedDataAlertsOnTheCanvasBarcodeInRecordOrder) {
    // A QR Code over a data file some of whose records the symbology refuses.
    // When the barcode draws its records itself (in a group) each refused
    // record raises its alert on it, once per symbol, before the record's
    // replace question; the workers' copies draw them apart, and their alerts
    // come back to the canvas's barcode at the same moments.
    std::string overlong(4095, 'x');
    overlong[0] = '\x01';
    std::string other = overlong;
    other[1] = 'y';
    const std::vector<std::string> records{"A", overlong, overlong, "B", other, overlong};
    const std::vector<std::string> expected{"", "QRCode Code error", "", "", "QRCode Code error", "QRCode Code error"};
    const std::filesystem::path dataFile = folder.path / "records.txt";
    std::ofstream(dataFile) << "records";

    auto alertsAtQuestions = [&](int workers, bool grouped) {
        // A barcode of its own each time: none has raised an alert yet.
        barcode = addNumberedBarcode({20, 20, 108, 108});
        makeType(kQRCode, "A");
        Sequence& sequence = barcode->getSequence();
        sequence.setIsFile(true);
        sequence.setPath(dataFile.string());
        sequence.setSdata(records);
        if (grouped) {
            auto box = add({20, 300, 40, 20});
            view->selectRect(box);
            view->group();
            undo.removeAllActions();
            EXPECT_NE(barcode->getGroup(), nullptr);
        }
        const std::filesystem::path into = out("alerts" + std::to_string(workers) + (grouped ? "g" : ""));
        for (std::size_t r = 1; r <= records.size(); ++r) std::ofstream(into / ("n" + std::to_string(r) + ".png")) << "old";
        std::vector<std::string> seen;
        SequenceExport* running = nullptr;
        SequenceExport exporter(*view, barcode, parameters(into, kPNG, 6, workers), [&](const std::string&) {
            const std::optional<ColorBarcode::Alert> alert = barcode->takeAlertSheet();
            seen.push_back(alert ? alert->message : "");
            running->replaceAnswered(true);
        });
        running = &exporter;
        exporter.proceed();
        EXPECT_TRUE(exporter.isFinished());
        return seen;
    };
    EXPECT_EQ(alertsAtQuestions(1, true), expected) << "in place";
    EXPECT_EQ(alertsAtQuestions(1, false), expected) << "one worker";
    EXPECT_EQ(alertsAtQuestions(kManyWorkers, false), expected) << "many workers";
}
