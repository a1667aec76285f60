#pragma once
// The print system as the canvas sees it: the calibration panel, the print
// dialog with the job it runs, Page Setup, and the document window's
// sensitivity while a job runs. The window side implements it on the toolkit
// (a modal window for the panel, a print operation, the page-setup dialog).
// Every member has a default that prints nothing, so a canvas without a window
// runs headless; tests plug in a recording fake.
//
// The order of one print:
//   1. showCalibrationPanel(panel): a modal window over the document window.
//      It draws panel.drawCalibration(ctx, dark), shows the panel's field
//      texts, hands edits to its setters and the preview's pointer and arrow
//      keys to panel.viewCalibration(), and each end button (the close box as
//      0) to panel.buttonPressed(tag). The canvas answers with
//      closeCalibrationPanel() and, unless the panel was cancelled,
//   2. setDocumentWindowSensitive(false) and runPrintOperation(job): the print
//      dialog shows the paper of job->pageSetup() and a "Labels" tab that edits
//      job->labelsTab(); when the user prints, the tab's widgets are applied to
//      it, then job->beginPrint() gives the number of pages, and every page p
//      (from 1) is drawn with job->drawPage(ctx, p) into a context whose user
//      space is the paper in points from its top-left corner. However the
//      operation ends (printed, cancelled, failed) the port calls
//      job->finish(...) exactly once, holding its reference until then; the
//      canvas then calls setDocumentWindowSensitive(true).

#include "canvas/PrintJob.h"
#include "print/PageSetup.h"
#include "print/PrintingPanel.h"

#include <functional>
#include <memory>
#include <optional>

class PrintPort {
public:
    virtual ~PrintPort() = default;

    // Shows the calibration panel. Default: the panel is cancelled at once.
    virtual void showCalibrationPanel(PrintingPanel& panel) { panel.buttonPressed(PrintingPanel::kCancel); }
    // Takes the panel's window away after it has ended.
    virtual void closeCalibrationPanel() {}

    // Runs the print dialog and the job. Default: the job ends cancelled.
    virtual void runPrintOperation(const std::shared_ptr<PrintJob>& job) {
        if (job) job->finish(PrintJob::Outcome::Cancelled);
    }

    // The page-setup dialog, starting from `current`. The answer is the page
    // setup the dialog ends with (the one it started from when the user
    // cancelled); nothing when no dialog could be shown.
    virtual void runPageSetup(const PageSetup& current, std::function<void(std::optional<PageSetup>)> done) {
        (void)current;
        if (done) done(std::nullopt);
    }

    // False while a print job runs: the document window takes no edits, so
    // every page of the job draws the same document.
    virtual void setDocumentWindowSensitive(bool sensitive) { (void)sensitive; }
};
