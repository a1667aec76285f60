#pragma once
// One print of the document's sheets, from the print dialog to its end. The
// canvas makes it when the calibration panel has been confirmed and hands it
// to the print system (PrintPort::runPrintOperation), which drives it:
// beginPrint when the user has pressed Print, drawPage for every page, finish
// once at the end.
//
// The job keeps its own copy of the label format and the skip flags and
// shares the objects; the document window takes no edits while it runs, so
// every page draws one state of the document. Each page is drawn inside the
// canvas's sheet scope (text editing ended, zoom 1, isPrint and isPrinting on)
// and the canvas is back in its screen state between pages.

#include "print/PageSetup.h"
#include "print/SheetOptions.h"
#include "print/SheetRenderer.h"

#include <memory>
#include <string>

class DrawingContext;
class PrintAddViewController;
class RectsView;

class PrintJob {
public:
    enum class Outcome { Printed, Cancelled, Failed };

    // Made by the canvas (RectsView::print).
    PrintJob(RectsView& canvas, SheetContent content, const PageSetup& pageSetup, bool outlinePrint);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The paper the dialog starts with.
    const PageSetup& pageSetup() const { return _pageSetup; }
    // The model of the dialog's "Labels" tab (range and direction); the
    // canvas's own, so that the choices stay for the next print and Save As PDF.
    PrintAddViewController* labelsTab();
    // A test print of the label outlines with calibration rulers (the
    // calibration panel's Print Outlines), not of the objects.
    bool isOutlinePrint() const { return _outline; }

    // The user pressed Print and the Labels tab has been applied: takes the
    // range, the direction, the calibration and the marks for the whole job
    // and answers its number of pages (at least 1).
    int beginPrint();
    // The options beginPrint settled.
    const SheetOptions& options() const { return _options; }

    // Draws page `page` (from 1) into a context whose user space is the paper
    // in points from its top-left corner. An object failing to draw ends the
    // page early, is logged, and makes the job end as failed; nothing escapes
    // into the print system.
    void drawPage(DrawingContext& ctx, int page);

    // The job has ended: every object drops the data-file records it loaded,
    // the canvas forgets the job and takes edits again; a failure is reported
    // with an alert (`error` says why). Only the first call counts.
    void finish(Outcome outcome, const std::string& error = {});
    bool isFinished() const { return _finished; }

private:
    friend class RectsView;
    // The canvas is going away: pages draw nothing from now on.
    void detach() { _canvas = nullptr; }

    RectsView* _canvas;
    PageSetup _pageSetup;
    bool _outline;
    std::unique_ptr<SheetRenderer> _renderer;
    SheetOptions _options;
    bool _begun = false;
    bool _finished = false;
    bool _drawingFailed = false;
    std::string _drawingError;
};
