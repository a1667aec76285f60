// Sheet output of the canvas: the output scope every output draws in, the
// options of each kind of sheet output, the page count, Print with its
// calibration panel and job, and Page Setup.

#include "canvas/RectsView.h"

#include "canvas/PrintJob.h"
#include "canvas/PrintPort.h"
#include "canvas/SequenceExport.h"
#include "document/DocumentSheets.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/DrawingContext.h"
#include "platform/Log.h"
#include "print/PrintingPanel.h"
#include "print/SheetLayout.h"
#include "print/SheetRenderer.h"

#include <exception>

namespace {

PrintPort& noPrintPort() {
    static PrintPort none;
    return none;
}

}  // namespace

// --- the output scope -------------------------------------------------------------------

RectsView::OutputScope::OutputScope(RectsView& canvas, bool print, bool printing)
    : _canvas(canvas), _zoomValue(canvas._zoomValue), _isPrint(canvas._isPrint), _isPrinting(canvas._isPrinting) {
    canvas.clearEditable();
    // The user zoom is the zoom value over the display coefficient: zoom 1.
    canvas._zoomValue = canvas._zoomCoeff;
    canvas._isPrint = print;
    canvas._isPrinting = printing;
}

RectsView::OutputScope::~OutputScope() {
    _canvas._zoomValue = _zoomValue;
    _canvas._isPrint = _isPrint;
    _canvas._isPrinting = _isPrinting;
}

// --- sheet output ---------------------------------------------------------------------------

SheetOptions RectsView::sheetOptions(SheetOutput output) {
    SheetOptions options;
    switch (output) {
    case SheetOutput::Print:
    case SheetOutput::PaginatedPDF:
        printingPanel().applyTo(options);
        _printViewController.applyTo(options);
        break;
    case SheetOutput::TIFF:
        printingPanel().applyTo(options);
        _printViewController.applyDirectionTo(options);
        break;
    case SheetOutput::Plain:
        options.readMarks(_settings);
        break;
    }
    return options;
}

SheetContent RectsView::sheetContent() { return _document.sheetContent(); }

std::int64_t RectsView::countPrintedLabels() const { return _document.countPrintedLabels(); }

int RectsView::knowsPageRange(const SheetOptions& options) { return ::knowsPageRange(_document, options); }

RectF RectsView::rectForPage(int page) const { return ::rectForPage(pageSetup(), page); }

std::int64_t RectsView::pageCount() { return _document.pageCount(); }

std::int64_t RectsView::counterCount() const { return _document.counterCount(); }

bool RectsView::drawSheetPage(DrawingContext& ctx, int page, const SheetOptions& options) {
    if (!hasLabel()) return true;
    OutputScope scope(*this, true, true);
    return ::drawSheetPage(_document, ctx, page, options, drawingOptions());
}

void RectsView::drawPrinting(DrawingContext& ctx, const RectF& dirty) {
    (void)dirty;
    drawSheetPage(ctx, 1, sheetOptions(SheetOutput::Plain));
}

// --- Print ------------------------------------------------------------------------------------

void RectsView::setPrintPort(PrintPort* port) { _printPort = port; }

PrintPort& RectsView::printPort() const { return _printPort ? *_printPort : noPrintPort(); }

PrintingPanel& RectsView::printingPanel() {
    if (!_printingPanel) _printingPanel = std::make_unique<PrintingPanel>(_settings);
    return *_printingPanel;
}

void RectsView::print() {
    if (isPrintJobRunning() || _isMouseTracking || !hasLabel()) return;
    PrintingPanel& panel = printingPanel();
    // The panel's picture of the label shows the record on screen.
    ImagePtr picture;
    try {
        OutputScope scope(*this, false, true);
        picture = PrintingPanel::createObjectImage(_tlabel, rects);
    } catch (const std::exception& e) {
        logMessage("The calibration picture could not be drawn: %s", e.what());
    }
    panel.setPreview(picture, _tlabel);
    panel.initPrinters(measure());
    _calibrationShown = true;
    panel.onEnd = [this](int result) { calibrationEnded(result); };
    printPort().showCalibrationPanel(panel);
}

void RectsView::calibrationEnded(int result) {
    // A second press of an end button finds the panel closed.
    if (!_calibrationShown) return;
    _calibrationShown = false;
    printPort().closeCalibrationPanel();
    if (result == PrintingPanel::kCancel) return;

    // The last label field shows the records of the job.
    _printViewController.prepareForJob(pageCount());
    // The labels the job makes without their symbol are reported at its end.
    takeSymbolFailures(rects);
    auto job = std::make_shared<PrintJob>(*this, sheetContent(), pageSetup(), result == PrintingPanel::kOutlinePrint);
    _printJob = job;
    printPort().setDocumentWindowSensitive(false);
    printPort().runPrintOperation(job);
}

void RectsView::printJobEnded(PrintJob& job) {
    if (_printJob.get() != &job) return;
    // The print system still holds the job while it reports the end.
    _printJob.reset();
    printPort().setDocumentWindowSensitive(true);
}

void RectsView::runPageLayout() {
    if (isPrintJobRunning()) return;
    printPort().runPageSetup(pageSetup(), [this](std::optional<PageSetup> setup) {
        if (!setup) return;
        setPageSetup(*setup);
        _window->redrawSheetPreview();
        wasChanged();
    });
}

void RectsView::endOutputWork() {
    // A sequence export waiting for an answer gives the barcode its record
    // back while the barcode can still reach this canvas.
    _sequenceExport.reset();
    if (_printJob) {
        _printJob->detach();
        _printJob.reset();
    }
    if (_printingPanel) _printingPanel->onEnd = nullptr;
}

// --- PrintJob -------------------------------------------------------------------------------------

PrintJob::PrintJob(RectsView& canvas, SheetContent content, const PageSetup& pageSetup, bool outlinePrint)
    : _canvas(&canvas),
      _pageSetup(pageSetup),
      _outline(outlinePrint),
      _renderer(std::make_unique<SheetRenderer>(std::move(content))) {}

PrintJob::~PrintJob() = default;

PrintAddViewController* PrintJob::labelsTab() { return _canvas ? &_canvas->printViewController() : nullptr; }

int PrintJob::beginPrint() {
    if (_canvas && !_finished) {
        _options = _canvas->sheetOptions(RectsView::SheetOutput::Print);
        _options.outline = _outline;
    }
    _begun = true;
    if (!_renderer) return 1;
    try {
        return _renderer->knowsPageRange(_options);
    } catch (const std::exception& e) {
        logMessage("The print job could not count its pages: %s", e.what());
        return 1;
    }
}

void PrintJob::drawPage(DrawingContext& ctx, int page) {
    if (!_canvas || !_renderer || _finished) return;
    if (!_begun) beginPrint();
    try {
        RectsView::OutputScope scope(*_canvas, true, true);
        _renderer->drawPage(ctx, page, _options, _canvas->drawingOptions());
    } catch (const std::exception& e) {
        logMessage("Page %d of the print job could not be drawn: %s", page, e.what());
        if (!_drawingFailed) _drawingError = e.what();
        _drawingFailed = true;
    }
}

void PrintJob::finish(Outcome outcome, const std::string& error) {
    if (_finished) return;
    _finished = true;
    // The objects drop the data-file records they loaded for the job.
    _renderer.reset();
    if (!_canvas) return;
    RectsView& canvas = *_canvas;
    canvas.printJobEnded(*this);
    if (outcome == Outcome::Failed || (outcome == Outcome::Printed && _drawingFailed))
        canvas.dialogPort().alert(localizedText("The labels could not be printed."),
                                  outcome == Outcome::Failed ? error : _drawingError);
    else if (outcome == Outcome::Printed)
        canvas.reportSymbolFailures(takeSymbolFailures(canvas.getRects()));
}
