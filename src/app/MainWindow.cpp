// The document window's layout, its ports to the canvas (window and
// dialogs), the hooks of the start-up and the end, and the window's size.

#include "app/MainWindow.h"

#include "app/Appearance.h"
#include "app/DocumentPanels.h"
#include "app/CanvasRulers.h"
#include "app/ExportPanels.h"
#include "app/PanelsOfTheWindow.h"
#include "app/PrintSystem.h"
#include "app/SheetPreviewArea.h"
#include "app/SidePanelWidths.h"
#include "app/PreferencesDialog.h"
#include "app/PropertiesView.h"
#include "app/panels/AddressBookControls.h"
#include "app/panels/LabelFormatsView.h"
#include "app/panels/OptionPanes.h"
#include "app/SlidingPanes.h"
#include "app/LocalizedMenus.h"
#include "app/panels/ObjectInfoView.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/NumberingView.h"
#include "app/panels/PaneWidgets.h"
#include "canvas/WindowFrame.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <utility>

namespace {

// The divider between the label-format pane and the canvas area stays this
// far from either end of the window.
constexpr int kSplitterMargin = 240;
// The side panel slides away and back in this time.
constexpr unsigned kSlideMilliseconds = 200;

// The first monitor's size in application pixels and millimetres, the
// display the window opens on (GTK places the window itself).
std::pair<SizeF, SizeF> monitorSize() {
    auto display = Gdk::Display::get_default();
    if (!display) return {};
    auto monitors = display->get_monitors();
    if (!monitors || monitors->get_n_items() == 0) return {};
    auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
    if (!monitor) return {};
    Gdk::Rectangle geometry;
    monitor->get_geometry(geometry);
    return {SizeF{static_cast<double>(geometry.get_width()), static_cast<double>(geometry.get_height())},
            SizeF{static_cast<double>(monitor->get_width_mm()), static_cast<double>(monitor->get_height_mm())}};
}

}  // namespace

MainWindow::MainWindow(Settings& settings) : _settings(settings) {
    set_default_size(WindowFrame::kDefaultWidth, WindowFrame::kDefaultHeight);
    set_size_request(WindowFrame::kMinimumWidth, WindowFrame::kMinimumHeight);
    set_icon_name("stripwise");

    // One undo step per event: a registration opens a group, and this closes it
    // from a high-priority idle callback, which GLib runs before it dispatches
    // the next event.
    _undoManager.setEventEndScheduler([this] { scheduleEndOfEvent(); });

    _view = std::make_unique<RectsView>(_undoManager, _settings);
    _canvas = std::make_unique<CanvasWidget>(*_view);
    _view->setViewHost(_canvas.get());
    _view->setClipboardPort(_canvas.get());
    _view->setWindowPort(this);
    _view->setDialogPort(this);
    _propertiesView = std::make_unique<PropertiesView>(_settings);
    _canvas->setAfterEvent([this] { scheduleValidation(); });
    _rulers = std::make_unique<CanvasRulers>(*_canvas, [this] { scheduleValidation(); });

    buildLayout();
    buildActions();
    buildMenus();
    watchMenusClosing(_canvas->contextMenu());
    installShortcuts();
    connectHooks();

    _exportPanels = std::make_unique<ExportPanels>(*this);
    _documentPanels = std::make_unique<DocumentPanels>(*this);
    _panels = std::make_unique<PanelsOfTheWindow>(*this, *_view);
    _labelFormats = std::make_unique<LabelFormatsView>(*this, *_view, [this] { scheduleValidation(); });
    _labelFormatSlot.append(*_labelFormats);
    // Printing: the print system, and the sheet preview in its slot.
    _printSystem = std::make_unique<PrintSystem>(*this, *_view);
    _view->setPrintPort(_printSystem.get());
    _sheetPreview = Gtk::make_managed<SheetPreviewArea>(*_view);
    _sheetPreviewSlot.append(*_sheetPreview);
    _sheetPreviewRedraw.connect([this] { _sheetPreview->queue_draw(); });
    const PanelHost sidePanelHost{*_view, *_propertiesView, *this};
    // The side panel's widths as the last start with the same program, fonts
    // and theme measured them: the closed pages then wait for the first frame.
    const std::string widthsKey = SidePanelWidths::currentKey(_settings);
    const std::optional<SidePanelWidths> widths = SidePanelWidths::remembered(widthsKey);
    if (widths) _propertiesView->setWidthFloor(widths->column);
    _objectInfoView = std::make_unique<ObjectInfoView>(sidePanelHost);
    _barcodeInfoView = std::make_unique<BarcodeInfoView>(
        sidePanelHost, widths ? std::optional<int>(widths->barcodePages) : std::nullopt);
    afterFirstFrame([this, widthsKey, widths] { finishSidePanel(widthsKey, widths); });
    _addressBook = std::make_unique<AddressBookControls>(*_barcodeInfoView);
    _preferencesDialog = std::make_unique<PreferencesDialog>(*_view, *this);
    setPreferencesHook([this](std::function<void()> ended) {
        if (_preferencesDialog) _preferencesDialog->open(std::move(ended));
    });
    _numberingView = std::make_unique<NumberingView>(
        NumberingHost{*_view, *this, *_barcodeInfoView, _navigatorSlot, _navigator, _navigatorChanged});
    _optionPanes = std::make_unique<OptionPanes>(*this);
    _slidingPanes = std::make_unique<SlidingPanes>(*this);
    _slidingPanes->watch(_sidePanelRevealer);
    _slidingPanes->watchScrolling(*_propertiesView);
    _slidingPanes->watch(_optionPanes->graphicOptions());
    _slidingPanes->watch(_optionPanes->barcode());
    _slidingPanes->watchScrolling(_optionPanes->graphicOptions().scroller());
    _slidingPanes->watchScrolling(_optionPanes->barcode().scroller());
    for (Gtk::Revealer* section : _propertiesView->sectionRevealers()) _slidingPanes->watch(*section);
    setFilePath("");

    // The window keeps a widget for the keyboard: when the one it had goes
    // (greyed, hidden, in a pane slid closed), the canvas takes the keys. GTK
    // 4.8's popovers read the window's focus widget on Return and space
    // without checking that there is one, and keys typed belong to the label.
    property_focus_widget().signal_changed().connect([this] {
        if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gobj()))) noteKeyboardOwner(focus);
        if (get_focus() || _focusFallback.connected()) return;
        _focusFallback = Glib::signal_idle().connect([this] {
            if (!get_focus() && get_visible()) _canvas->focusCanvas();
            return false;
        });
    });
}

OptionDrawers& MainWindow::optionDrawers() { return _optionPanes->models(); }

MainWindow::~MainWindow() {
    _alive.reset();
    if (_firstPaint) g_signal_handler_disconnect(_paintClock, _firstPaint);
    _slidingPanes.reset();
    _optionPanes.reset();
    _endOfEvent.disconnect();
    _validation.disconnect();
    for (sigc::connection& c : _undoTitlesWaiting) c.disconnect();
    _aboutTimer.disconnect();
    _focusFallback.disconnect();
    noteKeyboardOwner(nullptr);
    // The canvas goes before the widgets it reaches through its ports.
    _view->setViewHost(nullptr);
    _view->setClipboardPort(nullptr);
    _view->setWindowPort(nullptr);
    _view->setDialogPort(nullptr);
    _view->setPrintPort(nullptr);
}

void MainWindow::buildLayout() {
    // Pictures on buttons are not greyed by the theme: a disabled tool fades.
    // The theme widens the divider's grip 8 points into the canvas's side,
    // over the vertical ruler's edge markers; its own margin is grip enough.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        ".toolbar button:disabled picture { opacity: 0.35; }"
        ".zoom-button button { font-size: 10pt; padding: 0 6px; min-height: 0; }"
        "paned.canvas-divider.horizontal > separator { margin: 0; padding: 0; }");
    Gtk::StyleContext::add_provider_for_display(get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    _content.append(_toolbar);
    // The unit in effect; a click moves on to the next one.
    _measureButton.signal_clicked().connect([this] { perform("changeMesurement"); });
    _toolbar.measureSlot().add_css_class("linked");
    _toolbar.measureSlot().append(_measureButton);

    // Left: the label-format pane, the sheet preview at its foot.
    _labelFormatSlot.set_vexpand(true);
    _leftPane.append(_labelFormatSlot);
    _leftPane.append(_sheetPreviewSlot);
    _leftPane.set_size_request(kSplitterMargin, -1);
    _leftPane.set_name("smallSplitter");

    // Right: the canvas (the navigator over its top-right corner) with the
    // graphic-options pane below, then the side panel and the barcode pane.
    _canvas->set_hexpand(true);
    _canvas->set_vexpand(true);
    _canvasOverlay.set_child(*_canvas);
    _navigatorSlot.set_halign(Gtk::Align::END);
    _navigatorSlot.set_valign(Gtk::Align::START);
    _navigatorSlot.set_margin_end(10);
    _navigatorSlot.set_margin_top(70);
    _navigatorSlot.set_visible(false);
    _canvasOverlay.add_overlay(_navigatorSlot);
    _canvasColumn.append(_canvasOverlay);
    _canvasColumn.append(_graphicOptionsPaneSlot);
    _canvasColumn.set_hexpand(true);

    _sidePanelRevealer.set_transition_type(Gtk::RevealerTransitionType::SLIDE_LEFT);
    _sidePanelRevealer.set_transition_duration(kSlideMilliseconds);
    _propertiesView->set_vexpand(true);
    _sidePanelSlot.append(*_propertiesView);
    _sidePanelRevealer.set_child(_sidePanelSlot);
    _sidePanelRevealer.set_reveal_child(true);

    _rightPane.append(_canvasColumn);
    _rightPane.append(_sidePanelRevealer);
    _rightPane.append(_barcodeOptionsPaneSlot);
    _rightPane.set_size_request(kSplitterMargin, -1);

    // The left pane keeps its width when the window is resized; neither side
    // goes below its 240 points.
    _splitter.set_start_child(_leftPane);
    _splitter.set_end_child(_rightPane);
    _splitter.set_resize_start_child(false);
    _splitter.set_resize_end_child(true);
    _splitter.set_shrink_start_child(false);
    _splitter.set_shrink_end_child(false);
    _splitter.set_position(kSplitterMargin);
    _splitter.set_vexpand(true);
    _splitter.add_css_class("canvas-divider");
    _splitter.property_position().signal_changed().connect([this] { _canvas->scheduleFitAfterResize(); });
    _content.append(_splitter);
    set_child(_content);
}

// --- the start-up and the end ------------------------------------------------------------------

void MainWindow::connectHooks() {
    WindowHooks& h = _view->windowHooks();
    h.setToolTips = [this] {
        _toolbar.setToolTips();
        _measureButton.setToolTips();
    };
    h.updateToolButtons = [this] { updateToolButtons(); };
    h.restoreWindowFrame = [this] { restoreWindowFrame(); };
    h.saveWindowFrame = [this] { saveWindowFrame(); };
    h.hasPropertiesView = [] { return true; };
    h.fillPropertiesView = [this] {
        _propertiesView->fill();
        if (_slidingPanes)
            for (Gtk::Revealer* section : _propertiesView->sectionRevealers()) _slidingPanes->watch(*section);
    };
    h.isSectionOpen = [this](int tag) { return _propertiesView->isOpen(tag); };
    h.openPropertiesByType = [this](int tag) { _propertiesView->model().openPropertiesByType(tag); };
    h.observeAppearance = [this] {
        _appearance = std::make_unique<AppearanceWatcher>([this] { _view->onAppearanceChanged(); });
    };
    h.stopObservingAppearance = [this] { _appearance.reset(); };
    // Becoming the active window reads merge data again, and the address
    // book's controls follow a changed contacts folder.
    property_is_active().signal_changed().connect([this] {
        if (!is_active()) return;
        if (_view->windowHooks().windowDidBecomeKey) _view->windowHooks().windowDidBecomeKey();
        if (_addressBook) _addressBook->followFolder();
    });
    _toolbar.setToolHandler([this](int tool) {
        _view->matrixFrameItem(tool);
        scheduleValidation();
    });
    _canvas->setPopupHandler([this](const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) {
        popupMenuAtPointer(items, std::move(done));
    });
}

void MainWindow::awake() {
    if (_awake) return;
    _awake = true;
    const auto [pixels, millimetres] = monitorSize();
    _view->awakeFromNib(pixels, millimetres);
    // The canvas fits the area it got once GTK has laid the window out.
    _canvas->scheduleFitAfterResize();
    validateCommands();
}

void MainWindow::afterFirstFrame(std::function<void()> function) {
    if (_firstFrameDrawn) return function();
    const bool first = _afterFirstFrame.empty();
    _afterFirstFrame.push_back(std::move(function));
    if (!first) return;
    // The frame clock exists once the window is realized; after its first
    // paint the frame is on its way to the screen, and the waiting work runs
    // from the main loop once nothing more urgent is pending.
    const auto watchPaints = [this] {
        // gtkmm 4.8 has no wrapper for the frame clock's after-paint signal.
        _paintClock = gtk_widget_get_frame_clock(GTK_WIDGET(gobj()));
        _firstPaint = g_signal_connect(_paintClock, "after-paint", G_CALLBACK(firstPaintDone), this);
    };
    if (get_realized()) watchPaints();
    else signal_realize().connect(watchPaints);
}

void MainWindow::firstPaintDone(GdkFrameClock* clock, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    g_signal_handler_disconnect(clock, self->_firstPaint);
    self->_firstPaint = 0;
    self->_paintClock = nullptr;
    Glib::signal_idle().connect_once(
        [self, alive = std::weak_ptr<bool>(self->_alive)] {
            if (alive.expired()) return;
            self->_firstFrameDrawn = true;
            for (auto& waiting : std::exchange(self->_afterFirstFrame, {})) waiting();
        },
        Glib::PRIORITY_DEFAULT_IDLE);
}

void MainWindow::finishSidePanel(const std::string& widthsKey, std::optional<SidePanelWidths> remembered) {
    // The widths of every page built, for the next start.
    const auto measure = [this, widthsKey, remembered] {
        const SidePanelWidths now{_propertiesView->columnWidth(), _barcodeInfoView->pageWidth()};
        if (now != remembered) SidePanelWidths::remember(widthsKey, now);
    };
    if (!_propertiesView->hasWaitingPages()) return measure();
    if (!s_holdWaitingPages) _propertiesView->buildWaitingPages(measure);
}

bool MainWindow::s_holdWaitingPages = false;

void MainWindow::updateToolButtons() {
    _toolbar.updateToolButtons(isDarkAppearance());
    _propertiesView->refresh(isDarkAppearance());
    if (_numberingView) _numberingView->updateAppearance(isDarkAppearance());
}

void MainWindow::restoreWindowFrame() {
    const auto [pixels, millimetres] = monitorSize();
    (void)millimetres;
    if (std::optional<WindowFrame> frame = storedWindowFrame(_settings, pixels)) {
        set_default_size(frame->width, frame->height);
        if (frame->maximized) maximize();
    } else {
        set_default_size(WindowFrame::kDefaultWidth, WindowFrame::kDefaultHeight);
    }
}

void MainWindow::saveWindowFrame() {
    WindowFrame frame;
    // The size the window has when it is not maximised.
    get_default_size(frame.width, frame.height);
    if (!is_maximized() && get_width() > 0 && get_height() > 0) {
        frame.width = get_width();
        frame.height = get_height();
        // The room open panes made is not the person's size.
        if (_optionPanes) {
            frame.width -= _optionPanes->room().takenWidth();
            frame.height -= _optionPanes->room().takenHeight();
        }
    }
    frame.maximized = is_maximized();
    storeWindowFrame(_settings, frame);
}

void MainWindow::later(std::function<void()> function) {
    Glib::signal_idle().connect_once([alive = std::weak_ptr<bool>(_alive), function = std::move(function)] {
        if (!alive.expired()) function();
    });
}

void MainWindow::scheduleEndOfEvent() {
    if (_endOfEvent.connected()) return;
    _endOfEvent = Glib::signal_idle().connect(
        [this] {
            _undoManager.endEventGroup();
            return false;
        },
        Glib::PRIORITY_HIGH);
}

void MainWindow::setFilePath(const std::string& path) {
    _filePath = path;
    if (path.empty()) {
        set_title("Stripwise::" + localizedText("Untitled"));
    } else {
        set_title(Glib::filename_display_basename(path));
    }
}

// --- the window port ---------------------------------------------------------------------------

void MainWindow::setMeasureButtonTitle(const std::string& title) { _measureButton.setTitle(title); }

void MainWindow::showColor(const Colour& colour) { _panels->showColor(colour); }
void MainWindow::showColorPanel() { _panels->showColorPanel(); }
void MainWindow::showFontPanel() { _panels->showFontPanel(); }

void MainWindow::requestOpenFile(const OpenFileRequest& request,
                                 std::function<void(std::optional<std::string>)> answer) {
    _panels->requestOpenFile(request, std::move(answer));
}

void MainWindow::toolChanged(int tool) {
    _toolbar.setTool(tool);
    scheduleValidation();
}

void MainWindow::showHideGraphicOpt(std::function<void()> onDone) {
    const bool reveal = !_sidePanelRevealer.get_reveal_child();
    if (!_sidePanelRevealer.get_mapped()) {
        setPaneRevealed(_sidePanelRevealer, reveal);
        if (onDone) onDone();
        scheduleValidation();
        return;
    }
    auto connection = std::make_shared<sigc::connection>();
    *connection = _sidePanelRevealer.property_child_revealed().signal_changed().connect(
        [this, reveal, connection, onDone] {
            if (_sidePanelRevealer.get_child_revealed() != reveal) return;
            connection->disconnect();
            if (onDone) onDone();
            _canvas->scheduleFitAfterResize();
            scheduleValidation();
        });
    setPaneRevealed(_sidePanelRevealer, reveal);
}

void MainWindow::setLabelDescription(const std::string& text) {
    _labelDescription = text;
    if (_labelFormats) _labelFormats->setDescription(text);
}

void MainWindow::redrawSheetPreview() { _sheetPreviewRedraw.emit(); }

void MainWindow::setNavigator(const NavigatorState& state) {
    _navigator = state;
    _navigatorSlot.set_visible(state.shown);
    _navigatorChanged.emit();
}

void MainWindow::setWindowTitle(const std::string& path) { setFilePath(path); }

void MainWindow::addRecentDocument(const std::string& path) {
    try {
        Gtk::RecentManager::get_default()->add_item(Glib::filename_to_uri(path));
    } catch (const Glib::Error&) {
        // A path that is no file name: nothing to remember.
    }
}

void MainWindow::documentChanged(bool) { scheduleValidation(); }

// --- the dialog port ---------------------------------------------------------------------------

void MainWindow::finishDialog(Gtk::Dialog* dialog) {
    dialog->hide();
    // Deleted once GTK is done with the response.
    later([this, dialog] {
        std::erase_if(_dialogs, [dialog](const std::unique_ptr<Gtk::Dialog>& d) { return d.get() == dialog; });
    });
}

void MainWindow::showDialog(std::unique_ptr<Gtk::Dialog> dialog) {
    Gtk::Dialog* raw = dialog.get();
    _dialogs.push_back(std::move(dialog));
    // A dialog asked for before the window is on screen (a document handed
    // over at start-up that cannot be opened) would be mapped first and end up
    // beneath it: it waits for the window's first frame.
    afterFirstFrame([raw] { raw->present(); });
}

void MainWindow::alert(const std::string& title, const std::string& message) {
    auto dialog = std::make_unique<Gtk::MessageDialog>(*this, title, false, Gtk::MessageType::INFO,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_secondary_text(message);
    dialog->add_button(localizedText("Close"), Gtk::ResponseType::CLOSE);
    Gtk::Dialog* raw = dialog.get();
    dialog->signal_response().connect([this, raw](int) { finishDialog(raw); });
    showDialog(std::move(dialog));
}

void MainWindow::question(const std::string& title, const std::string& message,
                          const std::array<std::string, 3>& buttons, std::function<void(int)> answer) {
    auto dialog = std::make_unique<Gtk::MessageDialog>(*this, title, false, Gtk::MessageType::QUESTION,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_secondary_text(message);
    // Left to right: the last button (the one that changes nothing), the
    // middle one, then the first, the default.
    dialog->add_button(buttons[2], 2);
    dialog->add_button(buttons[1], 1);
    dialog->add_button(buttons[0], 0);
    dialog->set_default_response(0);
    Gtk::Dialog* raw = dialog.get();
    dialog->signal_response().connect([this, raw, answer](int response) {
        // Closing the dialog otherwise (Escape, the close button) is the last button.
        const int button = response >= 0 && response <= 2 ? response : 2;
        finishDialog(raw);
        if (answer) answer(button);
        scheduleValidation();
    });
    showDialog(std::move(dialog));
}

void MainWindow::confirm(const std::string& title, const std::string& message,
                         const std::array<std::string, 2>& buttons, std::function<void(bool)> answer) {
    confirmWithDefault(title, message, buttons, 0, std::move(answer));
}

void MainWindow::confirmRisky(const std::string& title, const std::string& message,
                              const std::array<std::string, 2>& buttons, std::function<void(bool)> answer) {
    confirmWithDefault(title, message, buttons, 1, std::move(answer));
}

void MainWindow::confirmWithDefault(const std::string& title, const std::string& message,
                                    const std::array<std::string, 2>& buttons, int defaultButton,
                                    std::function<void(bool)> answer) {
    auto dialog = std::make_unique<Gtk::MessageDialog>(*this, title, false, Gtk::MessageType::QUESTION,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_secondary_text(message);
    dialog->add_button(buttons[1], 1);
    dialog->add_button(buttons[0], 0);
    dialog->set_default_response(defaultButton);
    Gtk::Dialog* raw = dialog.get();
    dialog->signal_response().connect([this, raw, answer](int response) {
        finishDialog(raw);
        if (answer) answer(response == 0);
        scheduleValidation();
    });
    showDialog(std::move(dialog));
}

void MainWindow::requestExportFile(const ExportFileRequest& request,
                                   std::function<void(std::optional<ExportFileAnswer>)> answer) {
    _exportPanels->requestExportFile(request, std::move(answer));
}

void MainWindow::requestOpenDocument(const OpenDocumentRequest& request,
                                     std::function<void(std::optional<std::string>)> answer) {
    _documentPanels->requestOpenDocument(request, std::move(answer));
}

void MainWindow::requestSaveDocument(const SaveDocumentRequest& request,
                                     std::function<void(std::optional<SaveDocumentAnswer>)> answer) {
    _documentPanels->requestSaveDocument(request, std::move(answer));
}

void MainWindow::requestSequenceExport(const SequenceExportRequest& request,
                                       std::function<void(std::optional<SequenceExportAnswer>)> answer) {
    _exportPanels->requestSequenceExport(request, std::move(answer));
}

// --- the canvas's pop-up menus -----------------------------------------------------------------

void MainWindow::popupMenuAtPointer(const std::vector<MenuItem>& items, std::function<void(std::optional<int>)> done) {
    if (_popup) {
        _popup->unparent();
        _popup = nullptr;
    }
    auto menu = Gio::Menu::create();
    std::optional<int> checked;
    for (const MenuItem& item : items) {
        auto entry = Gio::MenuItem::create(item.title, "");
        entry->set_action_and_target("popup.choose", Glib::Variant<int>::create(item.tag));
        menu->append_item(entry);
        if (item.checked) checked = item.tag;
    }
    // One answer: the item chosen, or nothing when the menu closes without one.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, done](std::optional<int> tag) {
        if (*answered) return;
        *answered = true;
        if (done) done(tag);
    };
    _popupActions = Gio::SimpleActionGroup::create();
    auto choose = Gio::SimpleAction::create("choose", Glib::VARIANT_TYPE_INT32, Glib::Variant<int>::create(checked.value_or(-1)));
    choose->signal_activate().connect([this, answer](const Glib::VariantBase& target) {
        answer(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(target).get());
        scheduleValidation();
    });
    _popupActions->add_action(choose);
    insert_action_group("popup", _popupActions);

    _popup = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    _popup->set_parent(_content);
    _popup->set_has_arrow(false);
    double x = _lastPress.x, y = _lastPress.y;
    translate_coordinates(_content, _lastPress.x, _lastPress.y, x, y);
    _popup->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
    _popup->signal_closed().connect([this, answer] {
        // An item's action may come right after the menu closes.
        later([answer] { answer(std::nullopt); });
    });
    watchMenusClosing(*_popup);
    _popup->popup();
}
