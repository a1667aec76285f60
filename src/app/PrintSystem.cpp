#include "app/PrintSystem.h"

#include "app/CalibrationWindow.h"
#include "app/LabelsPrintTab.h"
#include "app/MainWindow.h"
#include "canvas/RectsView.h"
#include "localisation/Language.h"
#include "platform/DrawingContext.h"

#include <cmath>
#include <cstdio>

namespace {

// A toolkit paper matches a document's paper this closely (points): the
// documents keep sizes in single precision.
constexpr double kPaperTolerance = 0.5;

bool sameSize(const Gtk::PaperSize& paper, double width, double height) {
    return std::abs(paper.get_width(Gtk::Unit::POINTS) - width) < kPaperTolerance &&
           std::abs(paper.get_height(Gtk::Unit::POINTS) - height) < kPaperTolerance;
}

// The toolkit's paper of that upright size: the one named, else a standard
// paper of the size (so the dialogs show "US Letter" or "A4"), else a custom
// one.
Gtk::PaperSize paperOfSize(const std::string& name, double width, double height) {
    const std::vector<Gtk::PaperSize> papers = Gtk::PaperSize::get_paper_sizes(false);
    if (!name.empty())
        for (const Gtk::PaperSize& paper : papers)
            if (paper.get_name().raw() == name && sameSize(paper, width, height)) return paper;
    for (const Gtk::PaperSize& paper : papers)
        if (sameSize(paper, width, height)) return paper;
    char customName[64], displayName[64];
    std::snprintf(customName, sizeof customName, "custom_%.0fx%.0f", width, height);
    std::snprintf(displayName, sizeof displayName, "%.0f × %.0f pt", width, height);
    return Gtk::PaperSize(customName, displayName, width, height, Gtk::Unit::POINTS);
}

PrintJob::Outcome outcomeOf(Gtk::PrintOperation::Result result) {
    switch (result) {
    case Gtk::PrintOperation::Result::APPLY: return PrintJob::Outcome::Printed;
    case Gtk::PrintOperation::Result::ERROR: return PrintJob::Outcome::Failed;
    default: return PrintJob::Outcome::Cancelled;
    }
}

}  // namespace

Glib::RefPtr<Gtk::PageSetup> toolkitPageSetup(const PageSetup& setup) {
    auto result = Gtk::PageSetup::create();
    // The toolkit gives papers upright and turns them by the orientation.
    const SizeF oriented = setup.paperSize();
    const double width = setup.isLandscape() ? oriented.height : oriented.width;
    const double height = setup.isLandscape() ? oriented.width : oriented.height;
    // The paper's own margins: the page-setup dialog takes a standard paper
    // with other margins for a custom one and opens its custom-size manager.
    // They print nothing: the print operation draws on the whole paper.
    result->set_paper_size_and_default_margins(paperOfSize(setup.paperName(), width, height));
    result->set_orientation(setup.isLandscape() ? Gtk::PageOrientation::LANDSCAPE : Gtk::PageOrientation::PORTRAIT);
    return result;
}

PageSetup pageSetupFromToolkit(const Gtk::PageSetup& setup) {
    const Gtk::PageOrientation orientation = setup.get_orientation();
    const bool landscape =
        orientation == Gtk::PageOrientation::LANDSCAPE || orientation == Gtk::PageOrientation::REVERSE_LANDSCAPE;
    // The paper's width and height as it lies for its orientation.
    PageSetup result({setup.get_paper_width(Gtk::Unit::POINTS), setup.get_paper_height(Gtk::Unit::POINTS)},
                     landscape ? 1 : 0);
    const Gtk::PaperSize paper = setup.get_paper_size();
    if (paper && !paper.is_custom()) result.setPaperName(paper.get_name());
    return result;
}

PageSetup defaultPageSetup() {
    const Gtk::PaperSize paper(Gtk::PaperSize::get_default());
    PageSetup result({paper.get_width(Gtk::Unit::POINTS), paper.get_height(Gtk::Unit::POINTS)}, 0);
    result.setPaperName(paper.get_name());
    return result;
}

PrintSystem::PrintSystem(MainWindow& window, RectsView& canvas) : _window(window), _canvas(canvas) {
    // The calibration preview has one size, which centring its picture needs
    // before the window is first drawn.
    _canvas.printingPanel().viewCalibration().setBounds(CalibrationWindow::kPreviewSize);
    // A new document prints on the locale's paper.
    if (_canvas.pageSetup() == PageSetup()) _canvas.setPageSetup(defaultPageSetup());
}

PrintSystem::~PrintSystem() {
    _alive.reset();
    if (_calibration) _calibration->detach();
    if (_operation) _operation->cancel();
}

// --- the calibration panel ------------------------------------------------------------------

void PrintSystem::showCalibrationPanel(PrintingPanel& panel) {
    if (_calibration) _calibration->detach();
    _calibration = std::make_unique<CalibrationWindow>(_window, panel);
    _calibration->present();
}

void PrintSystem::closeCalibrationPanel() {
    if (!_calibration) return;
    _calibration->detach();
    _calibration->hide();
    // It is closed from one of its own button handlers: it goes once that
    // handler has returned.
    Glib::signal_idle().connect_once([window = std::shared_ptr<CalibrationWindow>(std::move(_calibration))] {});
    // The commands follow: the press that closed it was not the document window's.
    _window.scheduleValidation();
}

// --- the print operation --------------------------------------------------------------------

void PrintSystem::runPrintOperation(const std::shared_ptr<PrintJob>& job) {
    if (!job) return;
    if (_operation) {
        // One print at a time.
        job->finish(PrintJob::Outcome::Cancelled);
        return;
    }
    auto operation = Gtk::PrintOperation::create();
    _operation = operation;
    Gtk::PrintOperation* op = operation.get();  // the handlers must not keep the operation alive
    op->set_use_full_page(true);
    op->set_unit(Gtk::Unit::POINTS);
    op->set_default_page_setup(toolkitPageSetup(job->pageSetup()));
    if (_settings) op->set_print_settings(_settings);
    op->set_job_name(_window.get_title());
    op->set_custom_tab_label(localizedText("Labels"));
    op->set_allow_async(true);

    std::weak_ptr<bool> alive = _alive;
    op->signal_create_custom_widget().connect(
        [this, alive, job]() -> Gtk::Widget* {
            PrintAddViewController* model = alive.expired() ? nullptr : job->labelsTab();
            if (!model) return nullptr;
            _labelsTab = std::make_unique<LabelsPrintTab>(*model);
            return _labelsTab.get();
        },
        false);
    op->signal_custom_widget_apply().connect(
        [this, alive, op](Gtk::Widget*) {
            if (!alive.expired() && _labelsTab) _labelsTab->apply(op->get_print_settings());
        },
        false);
    op->signal_begin_print().connect(
        [op, job](const Glib::RefPtr<Gtk::PrintContext>&) { op->set_n_pages(job->beginPrint()); }, false);
    op->signal_draw_page().connect(
        [job](const Glib::RefPtr<Gtk::PrintContext>& context, int pageNumber) {
            auto cr = context->get_cairo_context();
            if (!cr) return;
            // Full page in points: user space is the paper from its top-left corner.
            std::unique_ptr<DrawingContext> ctx =
                DrawingContext::wrapping(cr->cobj(), {context->get_width(), context->get_height()});
            if (ctx) job->drawPage(*ctx, pageNumber + 1);
        },
        false);
    op->signal_done().connect(
        [this, alive, job](Gtk::PrintOperation::Result result) {
            if (!alive.expired()) operationDone(job, result);
            else job->finish(outcomeOf(result));
        },
        false);

    Gtk::PrintOperation::Result result = Gtk::PrintOperation::Result::IN_PROGRESS;
    try {
        result = op->run(Gtk::PrintOperation::Action::PRINT_DIALOG, _window);
    } catch (const Glib::Error& e) {
        _operation.reset();
        job->finish(PrintJob::Outcome::Failed, e.what());
        return;
    }
    // Where the operation ran to its end at once, it may not have said so.
    if (result != Gtk::PrintOperation::Result::IN_PROGRESS) operationDone(job, result);
}

void PrintSystem::operationDone(const std::shared_ptr<PrintJob>& job, Gtk::PrintOperation::Result result) {
    std::string error;
    if (_operation) {
        // The next print starts from the printer and settings of this one.
        if (result == Gtk::PrintOperation::Result::APPLY && _operation->get_print_settings())
            _settings = _operation->get_print_settings()->copy();
        GError* failure = nullptr;
        if (result == Gtk::PrintOperation::Result::ERROR) gtk_print_operation_get_error(_operation->gobj(), &failure);
        if (failure) {
            error = failure->message;
            g_error_free(failure);
        }
    }
    // The dialog may still hold the tab until its own handlers have returned.
    if (_labelsTab) Glib::signal_idle().connect_once([tab = std::shared_ptr<LabelsPrintTab>(std::move(_labelsTab))] {});
    if (_operation) Glib::signal_idle().connect_once([operation = std::move(_operation)] {});
    job->finish(outcomeOf(result), error);
}

// --- Page Setup and the window --------------------------------------------------------------

void PrintSystem::runPageSetup(const PageSetup& current, std::function<void(std::optional<PageSetup>)> done) {
    if (!_settings) _settings = Gtk::PrintSettings::create();
    std::weak_ptr<bool> alive = _alive;
    Gtk::run_page_setup_dialog_async(_window, toolkitPageSetup(current), _settings,
                                     [alive, current, done](const Glib::RefPtr<Gtk::PageSetup>& setup) {
                                         if (alive.expired() || !done) return;
                                         // Cancelled: the page setup it started from.
                                         done(setup ? pageSetupFromToolkit(*setup) : current);
                                     });
}

void PrintSystem::setDocumentWindowSensitive(bool sensitive) {
    _window.set_sensitive(sensitive);
    _window.scheduleValidation();
}
