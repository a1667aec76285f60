// A QR Code, Aztec Code or PDF417 symbol its data cannot make: the alert the
// canvas shows after a screen drawing (once per type and data, never from
// inside the drawing), the frame a failed PDF417 keeps, and the one report of
// the labels a print or an export made without their symbol.

#include "FakeOutputPorts.h"

#include "document/SymbolFailures.h"
#include "platform/DrawingContext.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr int kPNG = 4;

// A host whose event loop is a list of tasks the test runs when it likes.
class TaskHost : public RecordingViewHost {
public:
    std::vector<std::function<void()>> tasks;
    bool runsTasks() const override { return true; }
    void runOnMainThread(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void runTasks() {
        std::vector<std::function<void()>> now;
        now.swap(tasks);
        for (auto& task : now) task();
    }
};

// 4,000 letters: QR Code at level M holds 3,391 of them (level L 4,296),
// Aztec Code 3,067, PDF417 about 1,850, Data Matrix 2,335.
const std::string kTooLong(4000, 'A');

struct SymbolFailuresFixture : OutputFixture {
    TaskHost taskHost;

    void SetUp() override {
        OutputFixture::SetUp();
        view->setViewHost(&taskHost);
    }
    std::shared_ptr<ColorBarcode> addSymbol(int type, const std::string& data) {
        auto barcode = std::make_shared<ColorBarcode>(RectF{20, 10, 108, 108});
        setSymbol(*barcode, type, data);
        barcode->setDrawBarcode(true);
        view->insertGraphic(barcode, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return barcode;
    }
    static void setSymbol(ColorBarcode& barcode, int type, const std::string& data) {
        TBarInfo record = barcode.getBarInfo();
        record.type = type;
        record.setData(data);
        barcode.setBarInfo(record);
    }
    // The whole label drawn as the window draws it.
    void drawScreen() {
        const Colour white = Colour::white();
        auto ctx = DrawingContext::forImage({288, 144}, 72, &white);
        view->drawRect(*ctx, {0, 0, 288, 144});
    }
    // A data file of these records numbering the barcode (a 2-D code's
    // records are blocks of lines between blank lines).
    void useDataFile(ColorBarcode& barcode, const std::vector<std::string>& records) {
        const std::string path = folder / "data.txt";
        std::ofstream out(path);
        for (std::size_t i = 0; i < records.size(); ++i) out << (i ? "\n\n" : "") << records[i];
        out.close();
        Sequence& sequence = barcode.getSequence();
        sequence.setIsPresent(true);
        sequence.setIsFile(true);
        sequence.setPath(path);
        sequence.setSdata({});
        undo.removeAllActions();
    }
};

}  // namespace

TEST_F(SymbolFailuresFixture, ScreenDrawingAlertsOncePerTypeAndDataFromTheEventLoop) {
    struct Case {
        int type;
        const char* alert;  // nullptr: the symbol stays blank without one
    };
    const Case cases[] = {
        {kQRCode, "QRCode Code error"},
        {kAztec, "Aztec Code error"},
        {kPDF417, "PDF417 Code error"},
        {kDataMatrix, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        exportDialogs.alerts.clear();
        auto barcode = addSymbol(c.type, kTooLong);
        // Redraws before the event loop comes round queue one showing.
        drawScreen();
        drawScreen();
        EXPECT_TRUE(exportDialogs.alerts.empty()) << "shown from inside the drawing";
        EXPECT_EQ(taskHost.tasks.size(), c.alert ? 1u : 0u);
        taskHost.runTasks();
        const auto expected = c.alert ? std::vector<std::pair<std::string, std::string>>{{c.alert, ""}}
                                      : std::vector<std::pair<std::string, std::string>>{};
        EXPECT_EQ(exportDialogs.alerts, expected);
        // Every later redraw of the same symbol stays quiet.
        drawScreen();
        taskHost.runTasks();
        EXPECT_EQ(exportDialogs.alerts, expected);
        // Other data that fails alerts again.
        setSymbol(*barcode, c.type, kTooLong + "A");
        drawScreen();
        taskHost.runTasks();
        EXPECT_EQ(exportDialogs.alerts.size(), c.alert ? 2u : 0u);
        view->removeGraphicAtIndex(0);
    }
    // A showing still waiting when the canvas goes does nothing.
    addSymbol(kQRCode, kTooLong);
    drawScreen();
    ASSERT_EQ(taskHost.tasks.size(), 1u);
    exportDialogs.alerts.clear();
    view.reset();
    taskHost.runTasks();
    EXPECT_TRUE(exportDialogs.alerts.empty());
}

TEST_F(SymbolFailuresFixture, FailedPDF417KeepsItsFrame) {
    // Without a symbol the measure leaves only the quiet zone: a strip 16
    // points high with the default quiet zone, hard to find and to select.
    auto barcode = addSymbol(kPDF417, "PDF417 on a label");
    const RectF made = barcode->frameBounds();
    ASSERT_GT(made.height, 20);
    setSymbol(*barcode, kPDF417, kTooLong);
    EXPECT_EQ(barcode->frameBounds(), made);
    // Data that fits sizes the frame again.
    setSymbol(*barcode, kPDF417, "PDF417 on a label, longer");
    EXPECT_NE(barcode->frameBounds(), made);
    EXPECT_GT(barcode->frameBounds().height, 20);
}

TEST_F(SymbolFailuresFixture, OutputsNameTheLabelsWithoutTheirSymbolInOneAlert) {
    const std::string title(kSymbolFailuresTitle);
    // Export Label and Export Barcode of a symbol the screen already alerted for.
    auto barcode = addSymbol(kQRCode, kTooLong);
    drawScreen();
    taskHost.runTasks();
    ASSERT_EQ(exportDialogs.alerts.size(), 1u);
    exportDialogs.alerts.clear();
    view->exportLabel();
    exportDialogs.answerFile(ExportFileAnswer{folder / "label", kPNG});
    EXPECT_EQ(exportDialogs.alerts, (std::vector<std::pair<std::string, std::string>>{
                                        {title, "QRCode Code error: labels 1"}}));
    view->selectRect(barcode);
    view->exportObject();
    exportDialogs.answerFile(ExportFileAnswer{folder / "barcode", kPNG});
    EXPECT_EQ(exportDialogs.alerts.size(), 2u);
    EXPECT_EQ(exportDialogs.alerts.back().first, title);
    // The outputs leave nothing for the screen to show again.
    drawScreen();
    taskHost.runTasks();
    EXPECT_EQ(exportDialogs.alerts.size(), 2u);

    // A data file whose records 2, 4 and 5 the symbology cannot make.
    exportDialogs.alerts.clear();
    setSymbol(*barcode, kQRCode, "A");
    useDataFile(*barcode, {"A", kTooLong, "B", kTooLong + "B", kTooLong + "C"});
    const std::string named = "QRCode Code error: labels 2, 4, 5";

    view->exportSeqBarcode();
    exportDialogs.answerSequence(SequenceExportAnswer{folder.path.string(), kPNG, 1, 5, "record"});
    // The workers hand their files over through the event loop.
    for (int turn = 0; turn < 2000 && view->isSequenceExportRunning(); ++turn) {
        taskHost.runTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(view->isSequenceExportRunning());
    EXPECT_EQ(exportDialogs.alerts, (std::vector<std::pair<std::string, std::string>>{{title, named}}));

    // Print: five labels on a sheet of six.
    exportDialogs.alerts.clear();
    TLabel label;
    label.setwidth(2);
    label.setheight(2);
    label.setnum_label(2);
    label.setnum_downlabel(3);
    view->setTLabel(label, true);
    view->print();
    ASSERT_TRUE(printPort.shownPanel);
    printPort.shownPanel->buttonPressed(PrintingPanel::kPrint);
    ASSERT_EQ(printPort.jobs.size(), 1u);
    const std::shared_ptr<PrintJob> job = printPort.jobs.back();
    ASSERT_EQ(job->beginPrint(), 1);
    auto ctx = DrawingContext::forRecording({612, 792});
    job->drawPage(*ctx, 1);
    EXPECT_TRUE(exportDialogs.alerts.empty()) << "reported when the job ends";
    job->finish(PrintJob::Outcome::Printed);
    EXPECT_EQ(exportDialogs.alerts, (std::vector<std::pair<std::string, std::string>>{{title, named}}));
}

TEST(SymbolFailuresReport, NamesRunsOfLabelsAndCountsThoseBeyondTheLimit) {
    struct Case {
        SymbolFailures failures;
        std::string report;
    };
    std::set<std::int64_t> many;
    for (std::int64_t r = 0; r < 40; r += 2) many.insert(r);  // 20 single labels
    const Case cases[] = {
        {{}, ""},
        {{{"QRCode Code error", {}}}, ""},
        {{{"QRCode Code error", {0}}}, "QRCode Code error: labels 1"},
        {{{"QRCode Code error", {0, 2, 3, 4, 8, 9}}}, "QRCode Code error: labels 1, 3–5, 9, 10"},
        {{{"PDF417 Code error", {1}}, {"Aztec Code error", {6}}},
         "Aztec Code error: labels 7\nPDF417 Code error: labels 2"},
        {{{"QRCode Code error", many}},
         "QRCode Code error: labels 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 and 8 more"},
    };
    for (const Case& c : cases) EXPECT_EQ(symbolFailuresReport(c.failures), c.report);
}
