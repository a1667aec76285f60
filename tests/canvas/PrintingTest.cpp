// Printing from the canvas: the output scope, every sheet output showing each
// label's own record, the Print flow over the print port (calibration panel,
// job, Labels tab) and Page Setup.

#include "FakeOutputPorts.h"

#include "platform/DrawingContext.h"
#include "print/SheetRenderer.h"

#include <stdexcept>

namespace {

using Op = RecordedOperation;

// Collects the texts in the order they were drawn, so comparing the list also checks the order of
// the records. The context has to be recording: the PDF, image and PostScript contexts below need
// setRecording(true) before the page is drawn.
std::vector<std::string> textsOf(const DrawingContext& ctx) {
    std::vector<std::string> texts;
    for (const Op& op : ctx.recording())
        if (op.kind == Op::Kind::Text) texts.push_back(op.text);
    return texts;
}

// An object whose drawing fails, as a damaged one might.
class FailingObject : public ColorRect {
public:
    using ColorRect::ColorRect;
    // Both the screen and the print path throw, so the object fails whichever one a page takes.
    void drawFrame(DrawingContext&, const DrawingOptions&, const RectF&, bool) override {
        throw std::runtime_error("damaged object");
    }
    void printFrame(DrawingContext&, const DrawingOptions&, const RectF&, std::int32_t) override {
        throw std::runtime_error("damaged object");
    }
};

// Shares the steps of a print among the tests: setting the sheet, answering the calibration panel
// and taking a page's pixels for comparison.
struct PrintingFixture : OutputFixture {
    // A sheet of `across` × `down` labels of 2 × 1 inches, half an inch from
    // the paper's corner, no gaps.
    void setSheet(int across, int down) {
        // In points a label is 144 by 72 and the first one starts at (36, 36). Without gaps,
        // column c and row r start at (36 + 144c, 36 + 72r), which the barcode test uses to find
        // its cells.
        TLabel label;
        label.setwidth(2);
        label.setheight(1);
        label.setnum_label(static_cast<std::int16_t>(across));
        label.setnum_downlabel(static_cast<std::int16_t>(down));
        label.setleft_margin(0.5f);
        label.settop_margin(0.5f);
        label.sethor_distance(0);
        label.setvert_distance(0);
        view->setTLabel(label, true);
    }
    // Opens the calibration panel and ends it with `result`; the job the
    // print port was given, if any.
    std::shared_ptr<PrintJob> printWith(int result) {
        // Expects exactly one panel since the port's count was last reset, so a test that prints
        // again must set panelsShown back to 0 first. The result is the last job in the port's
        // list; null means cancelled only if that list was empty beforehand.
        view->print();
        EXPECT_EQ(printPort.panelsShown, 1);
        EXPECT_TRUE(view->isPrintJobRunning());
        if (printPort.shownPanel) printPort.shownPanel->buttonPressed(result);
        return printPort.jobs.empty() ? nullptr : printPort.jobs.back();
    }
    // At 144 dpi the 360 by 180 point page gives 720 by 360 pixels, enough for the single label
    // that ends at (180, 108). The bytes are copied because the context that owns them ends with
    // this function.
    std::vector<std::uint8_t> pixelsOfPage(const std::function<void(DrawingContext&)>& draw) {
        const Colour white = Colour::white();
        auto ctx = DrawingContext::forImage({360, 180}, 144, &white);
        draw(*ctx);
        const unsigned char* p = ctx->pixels();
        return {p, p + static_cast<std::size_t>(ctx->stride()) * ctx->pixelHeight()};
    }
};

}  // namespace

TEST_F(PrintingFixture, ZoomTwoHundredPrintsAsHundred) {
    setSheet(1, 1);
    auto box = add({20, 10, 60, 30});
    box->setFillColor(Colour::calibratedRGB(0.2, 0.4, 0.8));
    box->setDrawsFill(true);
    // The shadow's distance and blur are lengths of their own beside the frame. If either followed
    // the screen zoom, the two pictures would differ.
    box->setShadowColor(Colour::black());
    box->setShadowDistance(6);
    box->setShadowBlur(4);
    box->setDrawsShadow(true);
    undo.removeAllActions();
    const SheetOptions plain = view->sheetOptions(RectsView::SheetOutput::Plain);
    // The reference is drawn before the zoom changes, and the same options are used again
    // afterwards, so the zoom is the only difference.
    const auto atHundred = pixelsOfPage([&](DrawingContext& ctx) { view->drawSheetPage(ctx, 1, plain); });

    view->zoomChange(2);
    ASSERT_FLOAT_EQ(view->getZoom(), 2);
    EXPECT_EQ(pixelsOfPage([&](DrawingContext& ctx) { view->drawSheetPage(ctx, 1, plain); }), atHundred);
    // The same through a print job.
    auto job = printWith(PrintingPanel::kPrint);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->beginPrint(), 1);
    EXPECT_EQ(pixelsOfPage([&](DrawingContext& ctx) { job->drawPage(ctx, 1); }), atHundred);
    job->finish(PrintJob::Outcome::Printed);
    // The canvas is back at 200 %, in its screen state.
    EXPECT_FLOAT_EQ(view->getZoom(), 2);
    EXPECT_FALSE(view->isPrint());
    EXPECT_FALSE(view->isPrinting());
    // A failure while drawing a page ends up as an alert instead of an exception, so the empty
    // lists show that the matching pictures were really drawn.
    EXPECT_TRUE(dialogs.alerts.empty() && exportDialogs.alerts.empty());
}

TEST_F(PrintingFixture, EverySheetOutputShowsEachLabelsOwnRecord) {
    setSheet(2, 2);
    addNumberedText({10, 10, 80, 40});
    // The screen shows record 7 ("8"); no label of a sheet may show it.
    view->setSequenceIndex(7);
    // A 2 by 2 sheet has four cells, and counting starts from the first record, whatever record
    // the screen shows.
    const std::vector<std::string> expected{"1", "2", "3", "4"};
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> draw;
    };
    const Case cases[] = {
        {"print job",
         [&] {
             auto job = printWith(PrintingPanel::kPrint);
             // ASSERT_TRUE returns without a value and so cannot stand in a lambda that returns a
             // list. A missing job is reported here and the empty list then fails the comparison
             // too.
             EXPECT_TRUE(job);
             if (!job) return std::vector<std::string>{};
             job->beginPrint();
             auto ctx = DrawingContext::forRecording({612, 792});
             job->drawPage(*ctx, 1);
             job->finish(PrintJob::Outcome::Printed);
             return textsOf(*ctx);
         }},
        {"paginated PDF",
         [&] {
             // The sink accepts the bytes and drops them, since only the recorded operations are
             // compared.
             auto ctx = DrawingContext::forPDF([](const unsigned char*, std::size_t) { return true; }, {612, 792});
             ctx->setRecording(true);
             view->drawSheetPage(*ctx, 1, view->sheetOptions(RectsView::SheetOutput::PaginatedPDF));
             return textsOf(*ctx);
         }},
        {"TIFF",
         [&] {
             auto ctx = DrawingContext::forImage({612, 792}, 36);
             ctx->setRecording(true);
             view->drawSheetPage(*ctx, 1, view->sheetOptions(RectsView::SheetOutput::TIFF));
             return textsOf(*ctx);
         }},
        {"PostScript through drawRect",
         [&] {
             auto ctx =
                 DrawingContext::forPostScript([](const unsigned char*, std::size_t) { return true; }, {612, 792});
             ctx->setRecording(true);
             // The one route that is given no sheet options: the canvas itself has to lay out the
             // whole sheet when asked to draw the page's rectangle.
             view->drawRect(*ctx, {0, 0, 612, 792});
             return textsOf(*ctx);
         }},
    };
    for (const Case& c : cases) {
        // printWith() expects a count of one, so the count starts again for each case.
        printPort.panelsShown = 0;
        EXPECT_EQ(c.draw(), expected) << c.name;
        EXPECT_FALSE(view->isPrint()) << c.name;
        EXPECT_FALSE(view->isPrinting()) << c.name;
    }
}

TEST_F(PrintingFixture, PrintJobDecodesEachLabelsRecordAt300Dpi) {
    setSheet(2, 2);
    auto barcode = addNumberedBarcode({10, 6, 10, 10});
    view->clearSelection();
    view->setSequenceIndex(5);
    auto job = printWith(PrintingPanel::kPrint);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->beginPrint(), 1);
    const Colour white = Colour::white();
    auto ctx = DrawingContext::forImage({612, 792}, 300, &white);
    job->drawPage(*ctx, 1);
    job->finish(PrintJob::Outcome::Printed);
    const std::vector<std::uint8_t> grey = ctx->greyscalePixels();
    const int w = ctx->pixelWidth();
    // Turns points into pixels, 300 / 72 or about 4.17 to the point.
    const double k = 300.0 / 72;
    for (int cell = 0; cell < 4; ++cell) {
        // Cells are numbered along the rows: the column is the remainder by 2, the row the
        // quotient. Cell 3 starts at (180, 108) points, which is pixel (750, 450), and measures
        // 600 by 300 pixels. The reader gets a pointer to that corner and the full page width as
        // its step from row to row.
        const int x = static_cast<int>((36 + (cell % 2) * 144) * k), y = static_cast<int>((36 + (cell / 2) * 72) * k);
        EXPECT_EQ(readBarcode(grey.data() + static_cast<std::size_t>(y) * w + x, static_cast<int>(144 * k),
                              static_cast<int>(72 * k), w),
                  std::to_string(cell + 1))
            << "cell " << cell;
    }
    // Printing the later records must not leave their numbers behind in the object's own data.
    EXPECT_EQ(barcode->barInfo().data(), "1");
}

TEST_F(PrintingFixture, CalibrationPanelResultDecidesThePrint) {
    setSheet(2, 5);
    addNumberedText({10, 10, 80, 40});
    struct Case {
        int result;
        bool prints;
        bool outline;
    };
    const Case cases[] = {{PrintingPanel::kCancel, false, false},
                          {PrintingPanel::kPrint, true, false},
                          {PrintingPanel::kOutlinePrint, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A fresh port forgets the panels, jobs and sensitivity changes of the case before, so
        // printWith() returns null for the cancelled case and the counts are this case's own.
        printPort = RecordingPrintPort{};
        view->setPrintPort(&printPort);
        auto job = printWith(c.result);
        EXPECT_EQ(printPort.panelsClosed, 1);
        // The panel got the label's picture and the canvas's unit.
        ASSERT_TRUE(printPort.shownPanel);
        EXPECT_TRUE(printPort.shownPanel->viewCalibration().preview());
        if (!c.prints) {
            EXPECT_FALSE(job);
            // Cancelling leaves the print command alone: it is only disabled once a job exists,
            // and enabled again when that job finishes.
            EXPECT_TRUE(printPort.sensitivity.empty());
            EXPECT_FALSE(view->isPrintJobRunning());
            continue;
        }
        ASSERT_TRUE(job);
        EXPECT_EQ(job->isOutlinePrint(), c.outline);
        EXPECT_EQ(printPort.sensitivity, std::vector<bool>{false});
        // The Labels tab shows the job's records (a counter: the sheet's cells)
        // and the user picks labels 5 to 12 before pressing Print.
        PrintAddViewController* tab = job->labelsTab();
        ASSERT_TRUE(tab);
        // Two across and five down give ten cells, which is the range offered for a counter that
        // has no end of its own.
        EXPECT_EQ(tab->lastLabel(), 10);
        tab->changeLabels(1);
        tab->setFirstLabel(5);
        tab->setLastLabel(12);
        // The job keeps the format it started with.
        setSheet(1, 1);
        // Labels 5 to 12 are eight, which fit on one sheet of ten cells. Had the job taken over
        // the new format with a single label, they would need eight sheets.
        EXPECT_EQ(job->beginPrint(), 1);
        auto ctx = DrawingContext::forRecording({612, 792});
        job->drawPage(*ctx, 1);
        if (c.outline) {
            // An outline print draws the cells and none of their contents. All ten cells are
            // outlined even though only eight labels were picked.
            EXPECT_TRUE(textsOf(*ctx).empty());
            const auto strokes = std::count_if(ctx->recording().begin(), ctx->recording().end(),
                                               [](const Op& op) { return op.kind == Op::Kind::Stroke; });
            // Ten outlines and the rulers at the first cell.
            EXPECT_EQ(strokes, 11);
        } else {
            EXPECT_EQ(textsOf(*ctx), (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12"}));
        }
        // A second print waits for the job to end.
        view->print();
        // The count is still the one from printWith(), so the second call opened no panel.
        EXPECT_EQ(printPort.panelsShown, 1);
        job->finish(PrintJob::Outcome::Printed);
        EXPECT_EQ(printPort.sensitivity, (std::vector<bool>{false, true}));
        EXPECT_FALSE(view->isPrintJobRunning());
        tab->changeLabels(0);
        // The format was changed to a single label while the job ran; the next case needs the
        // sheet of ten again for its last label.
        setSheet(2, 5);
    }
}

TEST_F(PrintingFixture, DrawingFailuresStayInsideAndTheScopeIsRestored) {
    setSheet(1, 1);
    auto failing = std::make_shared<FailingObject>(RectF{10, 10, 20, 20});
    view->insertGraphic(failing, 0);
    view->zoomChange(2);

    // A scope left by an exception puts everything back.
    try {
        // Inside the scope the zoom is 1 and both flags are set. The exception leaves the block,
        // and the scope's destructor must restore zoom and flags on the way out.
        RectsView::OutputScope scope(*view, true, true);
        EXPECT_FLOAT_EQ(view->getZoom(), 1);
        EXPECT_TRUE(view->isPrint() && view->isPrinting());
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FLOAT_EQ(view->getZoom(), 2);
    EXPECT_FALSE(view->isPrint() || view->isPrinting());

    auto ctx = DrawingContext::forRecording({612, 792});
    // The failure comes back as false and not as an exception, with the canvas already restored
    // when the call returns.
    EXPECT_FALSE(view->drawSheetPage(*ctx, 1, view->sheetOptions(RectsView::SheetOutput::Plain)));
    EXPECT_FLOAT_EQ(view->getZoom(), 2);
    EXPECT_FALSE(view->isPrint() || view->isPrinting());

    // A print job whose page failed reports it once it has ended.
    auto job = printWith(PrintingPanel::kPrint);
    ASSERT_TRUE(job);
    job->beginPrint();
    EXPECT_NO_THROW(job->drawPage(*ctx, 1));
    // The state is checked before finish(), so it is restored after the page itself and does not
    // wait for the end of the job.
    EXPECT_FALSE(view->isPrint() || view->isPrinting());
    job->finish(PrintJob::Outcome::Printed);
    // The job ended as printed and still reports the failed page, with the text of the exception.
    // The single alert is the job's; the direct drawSheetPage() call above raised none here.
    ASSERT_EQ(exportDialogs.alerts.size(), 1u);
    EXPECT_EQ(exportDialogs.alerts[0].second, "damaged object");
}

TEST_F(PrintingFixture, FailedJobIsReportedAndAJobOutlivesItsCanvas) {
    setSheet(1, 1);
    add({10, 10, 20, 20});
    auto job = printWith(PrintingPanel::kPrint);
    ASSERT_TRUE(job);
    // A job may finish without having begun, as when the printer fails at once, and the message
    // given is shown as it is.
    job->finish(PrintJob::Outcome::Failed, "printer gone");
    ASSERT_EQ(exportDialogs.alerts.size(), 1u);
    EXPECT_EQ(exportDialogs.alerts[0].second, "printer gone");

    // The finished job has to leave the list and the panel count has to return to 0, or
    // printWith() could hand back the old job and would fail its own check.
    printPort.jobs.clear();
    printPort.panelsShown = 0;
    auto pending = printWith(PrintingPanel::kPrint);
    ASSERT_TRUE(pending);
    // The canvas goes while the job is still held. From here on the job has to notice that it is
    // gone: drawPage() draws nothing, and finish() must return without reaching for it.
    view.reset();
    auto ctx = DrawingContext::forRecording({612, 792});
    pending->drawPage(*ctx, 1);
    EXPECT_TRUE(ctx->recording().empty());
    pending->finish(PrintJob::Outcome::Printed);
}

TEST_F(PrintingFixture, PageSetupMarksTheDocumentChanged) {
    view->setChanged(false);
    // Taken as a baseline, because setting up the canvas may already have caused redraws.
    const int redraws = window.sheetPreviewRedraws;
    // No dialog: nothing changes.
    view->runPageLayout();
    EXPECT_FALSE(view->isChanged());
    EXPECT_EQ(view->pageSetup(), PageSetup());

    const PageSetup landscapeA4({PageSetup::kA4.height, PageSetup::kA4.width}, 1);
    printPort.pageSetupAnswer = landscapeA4;
    view->runPageLayout();
    // The first call, which got no answer, counts as shown as well. The second one still opens
    // with the default setup, since nothing was taken over from the first.
    ASSERT_EQ(printPort.pageSetupsShown.size(), 2u);
    EXPECT_EQ(printPort.pageSetupsShown.back(), PageSetup());
    EXPECT_EQ(view->pageSetup(), landscapeA4);
    EXPECT_TRUE(view->isChanged());
    // Exactly one redraw more: the answered dialog caused it and the dismissed one did not.
    EXPECT_EQ(window.sheetPreviewRedraws, redraws + 1);
    // Every page is the paper as oriented.
    EXPECT_EQ(view->rectForPage(3), (RectF{0, 0, PageSetup::kA4.height, PageSetup::kA4.width}));
}
