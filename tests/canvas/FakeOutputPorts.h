#pragma once
// Recording stand-ins for the print system and the export dialogs, a fixture
// that plugs them into the canvas fixture's RectsView, and the helpers the
// output tests share: a temporary folder, a counter-numbered Code 128 barcode
// and a numbered text box, and barcode reading with zxing-cpp.

#include "FakePorts.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/PrintJob.h"
#include "canvas/PrintPort.h"
#include "platform/AttributedText.h"
#include "platform/Font.h"
#include "print/PrintingPanel.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordingPrintPort : public PrintPort {
public:
    PrintingPanel* shownPanel = nullptr;
    int panelsShown = 0;
    int panelsClosed = 0;
    std::vector<std::shared_ptr<PrintJob>> jobs;
    std::vector<bool> sensitivity;
    std::optional<PageSetup> pageSetupAnswer;
    std::vector<PageSetup> pageSetupsShown;

    void showCalibrationPanel(PrintingPanel& panel) override {
        shownPanel = &panel;
        ++panelsShown;
    }
    void closeCalibrationPanel() override { ++panelsClosed; }
    void runPrintOperation(const std::shared_ptr<PrintJob>& job) override { jobs.push_back(job); }
    void runPageSetup(const PageSetup& current, std::function<void(std::optional<PageSetup>)> done) override {
        pageSetupsShown.push_back(current);
        done(pageSetupAnswer);
    }
    void setDocumentWindowSensitive(bool sensitive) override { sensitivity.push_back(sensitive); }
};

// Dialogs whose file requests and confirmations wait until the test answers
// them (or answer at once with a preset answer).
class ExportDialogs : public RecordingDialogs {
public:
    std::vector<ExportFileRequest> fileRequests;
    std::vector<std::function<void(std::optional<ExportFileAnswer>)>> fileAnswers;
    std::vector<SequenceExportRequest> sequenceRequests;
    std::vector<std::function<void(std::optional<SequenceExportAnswer>)>> sequenceAnswers;
    struct Confirmation {
        std::string title, message;
        std::array<std::string, 2> buttons;
        std::function<void(bool)> answer;
        bool risky = false;  // asked through confirmRisky: Cancel is the default
    };
    std::vector<Confirmation> confirmations;
    // When set, confirmations are answered at once with this.
    std::optional<bool> confirmAtOnce;

    void requestExportFile(const ExportFileRequest& request,
                           std::function<void(std::optional<ExportFileAnswer>)> answer) override {
        fileRequests.push_back(request);
        fileAnswers.push_back(std::move(answer));
    }
    void requestSequenceExport(const SequenceExportRequest& request,
                               std::function<void(std::optional<SequenceExportAnswer>)> answer) override {
        sequenceRequests.push_back(request);
        sequenceAnswers.push_back(std::move(answer));
    }
    void confirm(const std::string& title, const std::string& message, const std::array<std::string, 2>& buttons,
                 std::function<void(bool)> answer) override {
        if (confirmAtOnce) {
            confirmations.push_back({title, message, buttons, nullptr});
            answer(*confirmAtOnce);
            return;
        }
        confirmations.push_back({title, message, buttons, std::move(answer)});
    }
    void confirmRisky(const std::string& title, const std::string& message, const std::array<std::string, 2>& buttons,
                      std::function<void(bool)> answer) override {
        if (confirmAtOnce) {
            confirmations.push_back({title, message, buttons, nullptr, true});
            answer(*confirmAtOnce);
            return;
        }
        confirmations.push_back({title, message, buttons, std::move(answer), true});
    }
    void answerFile(std::optional<ExportFileAnswer> answer) {
        ASSERT_FALSE(fileAnswers.empty());
        auto a = std::move(fileAnswers.front());
        fileAnswers.erase(fileAnswers.begin());
        a(std::move(answer));
    }
    void answerSequence(std::optional<SequenceExportAnswer> answer) {
        ASSERT_FALSE(sequenceAnswers.empty());
        auto a = std::move(sequenceAnswers.front());
        sequenceAnswers.erase(sequenceAnswers.begin());
        a(std::move(answer));
    }
    // Answers the oldest open confirmation.
    void answerConfirmation(bool first) {
        auto open = std::find_if(confirmations.begin(), confirmations.end(), [](const Confirmation& c) { return c.answer; });
        ASSERT_NE(open, confirmations.end());
        auto a = std::move(open->answer);
        open->answer = nullptr;
        a(first);
    }
};

// A folder of its own for each test, removed afterwards.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        char pattern[] = "/tmp/stripwise-output-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

struct OutputFixture : CanvasFixture {
    RecordingPrintPort printPort;
    ExportDialogs exportDialogs;
    TemporaryFolder folder;

    void SetUp() override {
        CanvasFixture::SetUp();
        view->setPrintPort(&printPort);
        view->setDialogPort(&exportDialogs);
    }

    // A Code 128 barcode numbered by a counter from 1 in steps of 1 (record n
    // shows n + 1), large enough to read at 300 dpi, added and selected.
    std::shared_ptr<ColorBarcode> addNumberedBarcode(const RectF& frame = {20, 20, 10, 10}, bool numbered = true) {
        auto barcode = std::make_shared<ColorBarcode>(frame);
        TBarInfo record = barcode->getBarInfo();
        record.setData("1");
        record.type = kCode128B;
        record.barH = 0.8f;
        barcode->setBarInfo(record);
        barcode->setDrawBarcode(true);
        if (numbered) {
            Sequence& counter = barcode->getSequence();
            counter.setIsPresent(true);
            counter.setPrefix("");
            counter.setCounter("1");
            counter.setIncrement("1");
        }
        view->insertGraphic(barcode, static_cast<std::int64_t>(view->getRects().size()));
        view->selectRect(barcode);
        undo.removeAllActions();
        return barcode;
    }

    // A text box numbered by a counter from 1: record n shows n + 1.
    GraphicPtr addNumberedText(const RectF& frame) {
        auto box = add(frame);
        box->setContents(std::string_view("text"));
        box->setEdit(true);
        Sequence& counter = box->getSequence();
        counter.setIsPresent(true);
        counter.setPrefix("");
        counter.setCounter("1");
        counter.setIncrement("1");
        undo.removeAllActions();
        return box;
    }
};

// The text of the first barcode zxing-cpp finds in grey pixels ("" when none).
inline std::string readBarcode(const std::uint8_t* grey, int width, int height, int rowBytes) {
    const ZXing::ImageView image(grey, width, height, ZXing::ImageFormat::Lum, rowBytes);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    return result.isValid() ? result.text() : std::string();
}
