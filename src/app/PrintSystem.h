#pragma once
// The print system of the document window, as the canvas asks for it
// (PrintPort): the calibration panel in a modal window, the toolkit's print
// dialog and print operation with the "Labels" tab, the page-setup dialog,
// and the document window taking no edits while a job runs.
//
// The print dialog prints the whole paper in points (no margins of its own:
// the label format places every cell from the paper's corner), starts from the
// document's paper, and remembers the printer and its settings from one print
// to the next. It runs asynchronously: the window's main loop goes on, and the
// job is finished exactly once when the operation reports its end.

#include "canvas/PrintPort.h"

#include <gtkmm.h>

#include <memory>

class CalibrationWindow;
class LabelsPrintTab;
class MainWindow;
class RectsView;

// The paper of a document as the toolkit's page setup, and back. A paper
// known to the toolkit by name keeps its name; any other is a custom size.
Glib::RefPtr<Gtk::PageSetup> toolkitPageSetup(const PageSetup& setup);
PageSetup pageSetupFromToolkit(const Gtk::PageSetup& setup);
// The toolkit's default paper (from the locale), portrait.
PageSetup defaultPageSetup();

class PrintSystem : public PrintPort {
public:
    PrintSystem(MainWindow& window, RectsView& canvas);
    ~PrintSystem() override;

    void showCalibrationPanel(PrintingPanel& panel) override;
    void closeCalibrationPanel() override;
    void runPrintOperation(const std::shared_ptr<PrintJob>& job) override;
    void runPageSetup(const PageSetup& current, std::function<void(std::optional<PageSetup>)> done) override;
    void setDocumentWindowSensitive(bool sensitive) override;

    // What is on screen, for tests: the calibration window while it is shown,
    // the Labels tab while the print dialog shows it, the running operation.
    CalibrationWindow* calibrationWindow() const { return _calibration.get(); }
    LabelsPrintTab* labelsTab() const { return _labelsTab.get(); }
    Glib::RefPtr<Gtk::PrintOperation> operation() const { return _operation; }
    // The settings the next print dialog starts from (the printer chosen last).
    Glib::RefPtr<Gtk::PrintSettings> printSettings() const { return _settings; }
    void setPrintSettings(const Glib::RefPtr<Gtk::PrintSettings>& settings) { _settings = settings; }

private:
    void operationDone(const std::shared_ptr<PrintJob>& job, Gtk::PrintOperation::Result result);

    MainWindow& _window;
    RectsView& _canvas;
    std::unique_ptr<CalibrationWindow> _calibration;
    std::unique_ptr<LabelsPrintTab> _labelsTab;
    Glib::RefPtr<Gtk::PrintOperation> _operation;
    Glib::RefPtr<Gtk::PrintSettings> _settings;
    // Callbacks that arrive after the print system is gone do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
