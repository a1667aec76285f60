/*
 * Builds the counter and data-file pages inside the barcode panel and ties each widget to a
 * control of the panel's model. A user's edit goes from the widget to the model, and the control
 * is then shown again from the state the model holds, so the model has the last word on what
 * appears. The signal handlers of the entries, tabs, check box and drop-down return early while
 * _binder.showing() is true, which keeps values written by show() from being taken as edits. The
 * preview tables are filled separately, through previewChanged.
 */
#include "app/panels/NumberingView.h"

#include "app/Appearance.h"
#include "app/panels/BarcodeInfoView.h"
#include "app/panels/DragDropTextField.h"
#include "app/panels/NavigatorBar.h"
#include "app/panels/PaneWidgets.h"
#include "app/panels/UnitSpinButton.h"
#include "app/panels/WorkbookSettingsDialog.h"
#include "canvas/CanvasPorts.h"
#include "canvas/RectsView.h"
#include "localisation/Language.h"

#include <algorithm>

namespace {

using C = BarcodeInfoControl;
using K = BarcodeControlKind;

// The stepper of a field with one, else the field.
BarcodeInfoControl stepperOf(BarcodeInfoControl field) {
    switch (field) {
        case C::tvCounter: return C::spCounter;
        case C::tvIncrement: return C::spIncrement;
        case C::tvRepeatTimes: return C::spRepeatTimes;
        case C::tvRepeatFromFile: return C::spRepeatFromFile;
        default: return field;
    }
}

// The tabs of the numbering mode, by index: the counter, then the data file.
constexpr const char* kModeNames[] = {"Counter", "File"};
// Their titles.
constexpr const char* kModeTitles[] = {"Counter", "Data File"};

// Equal minimum and maximum heights fix the preview at 150, so a long table scrolls inside its
// frame and doesn't stretch the page.
void setPreviewHeight(Gtk::ScrolledWindow& scroller) {
    scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller.set_has_frame(true);
    scroller.set_min_content_height(150);
    scroller.set_max_content_height(150);
}

}  // namespace

// The order matters: build() makes and binds the widgets that the first round of show calls at the
// end relies on, and the ports are joined before that round too. What is hooked up here to the
// model, the canvas and the host is undone in the destructor.
NumberingView::NumberingView(NumberingHost host)
    : _host(host), _barcodeView(host.barcodePanel), _info(host.barcodePanel.model()), _numbering(_info, host.canvas) {
    build();
    _numbering.setPort(this);
    _info.setNumberingPort(&_numbering);
    RectsView& view = _host.canvas;
    // A data file the numbering takes is kept with the document by its path.
    _info.setAddBookmark([&view](const std::string& path) { view.addBookmark(PlistData(path.begin(), path.end())); });
    _controlChanged = _barcodeView.signalControlChanged().connect([this](BarcodeInfoControl c) { _binder.show(c); });

    _navigator = std::make_unique<NavigatorBar>(view);
    WindowHooks& hooks = view.windowHooks();
    // The hook may run more than once: the bar is appended only while it has no parent, but its
    // images are brought up to date each time.
    hooks.addNavigatorView = [this] {
        if (!_navigator->get_parent()) _host.navigatorSlot.append(*_navigator);
        _navigator->updateAppearance(isDarkAppearance());
    };
    hooks.windowDidBecomeKey = [&view] { view.windowDidBecomeKey(); };
    _navigatorChanged = _host.navigatorChanged.connect([this] { _navigator->showState(_host.navigatorState); });

    // The first pass puts the model's present state into the widgets. It casts plain indexes to
    // controls, so the enum values have to run from 0 without gaps. The list boxes get their rows
    // from the two previewChanged calls after it.
    for (std::size_t i = 0; i < kBarcodeInfoControlCount; ++i) _binder.show(static_cast<BarcodeInfoControl>(i));
    previewChanged(C::tabCounterSample);
    previewChanged(C::tabExcelData);
}

// The canvas, the model and the host's signal are held by reference and don't belong to this view,
// so each callback and port that leads back here is cleared first. The navigator is owned by a
// unique_ptr and not by its container, so it is taken out of the slot before it is destroyed.
NumberingView::~NumberingView() {
    _controlChanged.disconnect();
    _navigatorChanged.disconnect();
    RectsView& view = _host.canvas;
    view.windowHooks().addNavigatorView = nullptr;
    view.windowHooks().windowDidBecomeKey = nullptr;
    _info.setNumberingPort(nullptr);
    _info.setAddBookmark(nullptr);
    _numbering.setPort(nullptr);
    if (_navigator && _navigator->get_parent()) _host.navigatorSlot.remove(*_navigator);
}

// --- building ------------------------------------------------------------------------------

void NumberingView::attachCaptioned(Gtk::Grid& grid, int row, BarcodeInfoControl c, Gtk::Widget& widget) {
    // The grid owns the managed label; _captions keeps a plain pointer so that show() can grey and
    // hide it along with its control.
    auto* caption = Gtk::make_managed<Gtk::Label>(controlCaption(c));
    caption->set_xalign(0);
    _captions[controlIndex(c)] = caption;
    grid.attach(*caption, 0, row);
    grid.attach(widget, 1, row);
}

Gtk::Entry& NumberingView::makeEntry(BarcodeInfoControl c) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_hexpand(true);
    // Narrow at rest: the page takes no width from the canvas for them.
    entry->set_width_chars(6);
    _binder.bind(c, *entry);
    // Editing ends with Enter or when the keyboard leaves the field.
    auto commit = [this, c, entry] {
        if (_binder.showing()) return;
        // Text equal to the model's is not sent. Leaving an untouched field is therefore no edit,
        // and neither is leaving it after Enter has already stored the same text.
        if (entry->get_text().raw() == _info.control(c).text) return;
        _info.controlTextDidEndEditing(c, entry->get_text().raw());
        _binder.show(c);
    };
    entry->signal_activate().connect(commit);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect(commit);
    entry->add_controller(focus);
    return *entry;
}

// One widget serves two controls, the text field and its stepper, and is bound under both. For
// tvCounter, typed text goes to controlTextDidEndEditing as tvCounter, while a step goes to
// takeValue as spCounter; either way tvCounter is shown again afterwards.
UnitSpinButton& NumberingView::makeSpin(BarcodeInfoControl field) {
    auto* spin = Gtk::make_managed<UnitSpinButton>();
    spin->set_hexpand(true);
    spin->set_digits(0);
    // Its range would make it as wide as ten digits.
    spin->set_width_chars(6);
    const BarcodeInfoControl stepper = stepperOf(field);
    _binder.bind(field, *spin);
    _binder.bind(stepper, *spin);
    spin->setTextHandler([this, field](const std::string& text) {
        // The answer is kept before the field is shown again, so the button learns whether the
        // text was accepted while already displaying the model's version.
        const bool taken = _info.controlTextDidEndEditing(field, text);
        _binder.show(field);
        return taken;
    });
    spin->setStepHandler([this, field, stepper](double value) {
        _info.takeValue(stepper, value);
        _binder.show(field);
    });
    letWheelScrollPanel(*spin);
    return *spin;
}

void NumberingView::build() {
    Gtk::Box& box = _barcodeView.numberingBox();

    _serialize = Gtk::make_managed<Gtk::CheckButton>(controlCaption(C::btnSerialize));
    _binder.bind(C::btnSerialize, *_serialize);
    _serialize->signal_toggled().connect([this] {
        if (_binder.showing()) return;
        _info.toggle(C::btnSerialize);
        _binder.show(C::btnSerialize);
    });
    box.append(*_serialize);

    // The mode tabs.
    _switcher.set_stack(_stack);
    _switcher.set_halign(Gtk::Align::CENTER);
    _stack.set_transition_type(Gtk::StackTransitionType::NONE);
    // Switcher and pages share one box bound to sequenceMode, so show() can fade both and block
    // their clicks in one step.
    _modes.append(_switcher);
    _modes.append(_stack);
    _binder.bind(C::sequenceMode, _modes);
    box.append(_modes);

    for (Gtk::Grid* grid : {&_counterGrid, &_fileGrid}) {
        grid->set_row_spacing(6);
        grid->set_column_spacing(8);
        grid->set_margin_top(4);
    }
    int row = 0;
    attachCaptioned(_counterGrid, row++, C::tvPrefix, makeEntry(C::tvPrefix));
    attachCaptioned(_counterGrid, row++, C::tvCounter, makeSpin(C::tvCounter));
    attachCaptioned(_counterGrid, row++, C::tvPostfix, makeEntry(C::tvPostfix));
    attachCaptioned(_counterGrid, row++, C::tvIncrement, makeSpin(C::tvIncrement));
    attachCaptioned(_counterGrid, row++, C::tvRepeatTimes, makeSpin(C::tvRepeatTimes));
    _note.set_xalign(0);
    _note.set_wrap(true);
    _note.set_max_width_chars(30);
    _note.add_css_class("warning");
    _binder.bind(C::lbCounterNote, _note);
    // The note and the preview span both columns, as they have no caption beside them.
    _counterGrid.attach(_note, 0, row++, 2, 1);
    _counterTable.set_selection_mode(Gtk::SelectionMode::NONE);
    _counterScroller.set_child(_counterTable);
    setPreviewHeight(_counterScroller);
    _binder.bind(C::tabCounterSample, _counterTable);
    _counterGrid.attach(_counterScroller, 0, row++, 2, 1);

    row = 0;
    // This caption sits on a line of its own above the field, so attachCaptioned doesn't fit; it
    // still has to be stored in _captions for show() to reach it.
    auto* locationCaption = Gtk::make_managed<Gtk::Label>(controlCaption(C::tvLocation));
    locationCaption->set_xalign(0);
    _captions[controlIndex(C::tvLocation)] = locationCaption;
    _fileGrid.attach(*locationCaption, 0, row++, 2, 1);
    _location = Gtk::make_managed<DragDropTextField>();
    _location->set_hexpand(true);
    _location->set_width_chars(6);
    _binder.bind(C::tvLocation, *_location);
    // A dropped path goes to locationChanged, whereas a typed one is handed over as ended editing.
    // Typed text is sent on Enter only; unlike the fields from makeEntry, this one has no handler
    // for losing the focus.
    _location->setDropHandler([this](const std::string& path) {
        _info.locationChanged(path);
        _binder.show(C::tvLocation);
    });
    _location->signal_activate().connect([this] {
        if (_binder.showing()) return;
        _info.controlTextDidEndEditing(C::tvLocation, _location->get_text().raw());
        _binder.show(C::tvLocation);
    });
    _browse.set_label(controlCaption(C::btnBrowse));
    _binder.bind(C::btnBrowse, _browse);
    _browse.signal_clicked().connect([this] { _numbering.openLocation(); });
    auto* locationRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    locationRow->append(*_location);
    locationRow->append(_browse);
    _fileGrid.attach(*locationRow, 0, row++, 2, 1);
    attachCaptioned(_fileGrid, row++, C::tvRepeatFromFile, makeSpin(C::tvRepeatFromFile));

    // The titles keep the order of popUpItems, because the handler below uses the selected
    // position as an index into that same list.
    std::vector<Glib::ustring> alignments;
    for (const BarcodeInfo::PopUpItem& item : BarcodeInfo::popUpItems(C::pbLabelAlignment))
        alignments.emplace_back(item.title);
    _alignment = Gtk::make_managed<Gtk::DropDown>(alignments);
    useOwnWords(*_alignment);
    _binder.bind(C::pbLabelAlignment, *_alignment);
    _alignment->property_selected().signal_changed().connect([this] {
        if (_binder.showing()) return;
        const std::vector<BarcodeInfo::PopUpItem> items = BarcodeInfo::popUpItems(C::pbLabelAlignment);
        // With nothing selected GTK reports the largest unsigned position, which fails this test,
        // so no tag is taken. Otherwise the model receives the item's tag, not its position.
        if (_alignment->get_selected() < items.size())
            _info.takeTag(C::pbLabelAlignment, items[_alignment->get_selected()].tag);
        _binder.show(C::pbLabelAlignment);
    });
    attachCaptioned(_fileGrid, row++, C::lbLabelAlignment, *_alignment);
    // The caption is filed under lbLabelAlignment while the drop-down is bound as
    // pbLabelAlignment, so show() needs this pointer to update it with the drop-down. It can be
    // read only after attachCaptioned has stored it.
    _alignmentCaption = _captions[controlIndex(C::lbLabelAlignment)];

    _dataTable.set_selection_mode(Gtk::SelectionMode::NONE);
    _dataScroller.set_child(_dataTable);
    setPreviewHeight(_dataScroller);
    _binder.bind(C::tabExcelData, _dataTable);
    _fileGrid.attach(_dataScroller, 0, row++, 2, 1);

    _stack.add(_counterGrid, kModeNames[0], localizedText(kModeTitles[0]));
    _stack.add(_fileGrid, kModeNames[1], localizedText(kModeTitles[1]));
    // Connected after the pages are added: a stack makes its first page visible by itself, and
    // that change must not reach the model as a choice of mode.
    _stack.property_visible_child_name().signal_changed().connect([this] {
        if (_binder.showing()) return;
        const int index = _stack.get_visible_child_name() == kModeNames[1] ? 1 : 0;
        // A page that already matches the model's mode is not reported again. The File page counts
        // as 1 and any other name as 0.
        if (index == _info.control(C::sequenceMode).state) return;
        _info.takeIndex(C::sequenceMode, index);
        _binder.show(C::sequenceMode);
    });
}

// The control must be one bound to an entry, such as tvPrefix, tvPostfix or tvLocation, because
// the cast result is dereferenced at once.
Gtk::Entry& NumberingView::field(BarcodeInfoControl c) { return *dynamic_cast<Gtk::Entry*>(_binder.widget(c)); }

// The lookup goes through the control's field, and that field must be one made by makeSpin.
UnitSpinButton& NumberingView::spinButton(BarcodeInfoControl c) {
    return *dynamic_cast<UnitSpinButton*>(_binder.widget(controlInfo(c).field));
}

Gtk::ListBox& NumberingView::table(BarcodeInfoControl c) {
    return c == C::tabCounterSample ? _counterTable : _dataTable;
}

void NumberingView::updateAppearance(bool dark) {
    if (_navigator) _navigator->updateAppearance(dark);
}

// --- showing ---------------------------------------------------------------------------------

void NumberingView::show(BarcodeInfoControl c) {
    Gtk::Widget* w = _binder.widget(c);
    // Controls that have no widget bound here are passed over, which lets the constructor run
    // through the whole range of controls.
    if (!w) return;
    const BarcodeInfoControlInfo& info = controlInfo(c);
    const BarcodeInfoControl fieldControl = info.field;
    // Text, enabled and hidden are read from the control named by info.field, not from c itself,
    // so a field and its stepper can't disagree about them.
    const BarcodeInfoControlState& state = _info.control(fieldControl);
    bool enabled = state.enabled;
    const bool hidden = state.hidden;
    switch (c) {
        case C::btnSerialize:
            showCheckState(*_serialize, state.state);
            break;
        case C::sequenceMode: {
            // State 1 picks the File page and any other value the Counter page. The page is set
            // only when it differs from the visible one.
            const char* name = kModeNames[state.state == 1 ? 1 : 0];
            if (_stack.get_visible_child_name() != name) _stack.set_visible_child(name);
            // Disabled, the tabs take no clicks and fade to half.
            _modes.set_can_target(enabled);
            _modes.set_opacity(enabled ? 1.0 : 0.5);
            enabled = true;  // the fields inside grey on their own
            break;
        }
        case C::tvPrefix:
        case C::tvPostfix:
        case C::tvLocation: {
            auto* entry = static_cast<Gtk::Entry*>(w);
            // Not while the person types in it.
            if (!entry->has_focus() && entry->get_text().raw() != state.text) entry->set_text(state.text);
            break;
        }
        case C::lbCounterNote: _note.set_text(state.text); break;
        case C::pbLabelAlignment: {
            showSelectedTag(*_alignment, BarcodeInfo::popUpItems(c), state.state);
            break;
        }
        default:
            if (info.kind == K::Field || info.kind == K::Stepper) {
                // The cast expects a widget from makeSpin, so an entry whose control is a Field
                // needs a case of its own above. For tvRepeatTimes the text comes from the field's
                // state and the value from spRepeatTimes.
                auto* spin = static_cast<UnitSpinButton*>(w);
                const BarcodeInfoControlState& stepper = _info.control(stepperOf(fieldControl));
                showFieldAndStepper(*spin, nullptr, state.text, stepper.value, &stepper);
            }
            break;
    }
    setPaneSensitive(*w, enabled);
    setPaneVisible(*w, !hidden);
    if (Gtk::Label* caption = _captions[controlIndex(fieldControl)]) {
        caption->set_sensitive(enabled);
        caption->set_visible(!hidden);
    }
    // The alignment caption takes its visibility from its own control but its sensitivity from the
    // drop-down, so it greys together with the list it names.
    if (c == C::pbLabelAlignment || c == C::lbLabelAlignment) {
        const BarcodeInfoControlState& label = _info.control(C::lbLabelAlignment);
        _alignmentCaption->set_visible(!label.hidden);
        _alignmentCaption->set_sensitive(_info.control(C::pbLabelAlignment).enabled);
    }
}

// Any table other than tabCounterSample refills the data-file preview. The rows are replaced
// first, then the binder brings the table's remaining state up to date.
void NumberingView::previewChanged(BarcodeInfoControl table) {
    if (table == C::tabCounterSample) fillListBox(_counterTable, _numbering.counterDataSource().array());
    else fillListBox(_dataTable, _numbering.excelDataSource().array());
    _binder.show(table);
}

// --- the workbook settings dialog --------------------------------------------------------------

void NumberingView::showWorkbookSettings() {
    // The dialog is made on first use and kept for later openings, so it has to be reloaded before
    // each showing to pick up the current settings.
    if (!_dialog) _dialog = std::make_unique<WorkbookSettingsDialog>(_host.window, _numbering);
    _dialog->reload();
    _dialog->present();
}

void NumberingView::workbookSettingsChanged() {
    // Before the first opening there is nothing to refresh, and showWorkbookSettings reloads in
    // any case.
    if (_dialog) _dialog->reload();
}

void NumberingView::closeWorkbookSettings() {
    // Hiding keeps the dialog object for the next call of showWorkbookSettings.
    if (_dialog) _dialog->hide();
}
