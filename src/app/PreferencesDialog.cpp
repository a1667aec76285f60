/*
 * Builds the preferences dialog once, on the first open, and keeps it hidden between uses. What
 * the person does goes from a widget's handler to the model, and the model's state comes back
 * through controlChanged() and show(), which write it into the bound widget. The binder ties
 * controls to widgets, and the handlers that feed the model from a widget's signal first test its
 * showing(), so that a value being displayed is not taken for a person's input. A button press
 * ends pending edits before the model acts on it, and endSheet() hides the dialog and runs the
 * caller's callback.
 */
#include "app/PreferencesDialog.h"

#include "app/panels/PaneWidgets.h"
#include "app/panels/UnitSpinButton.h"
#include "canvas/RectsView.h"
#include "localisation/Language.h"

#include <algorithm>

namespace {

using C = PreferencesControl;
using K = PreferencesControlKind;

}  // namespace

PreferencesDialog::PreferencesDialog(RectsView& canvas, Gtk::Window& window) : _window(window), _model(canvas) {
    _model.setPort(this);
    // The canvas is held by reference, so it must outlive the model.
    _model.setRefreshBarcodes([&canvas] { canvas.refreshBarcodes(); });
}

// The model is a member and is destroyed after this body, so it lets go of the port while the
// dialog is still whole.
PreferencesDialog::~PreferencesDialog() { _model.setPort(nullptr); }

Gtk::CheckButton* PreferencesDialog::secondRadio(PreferencesControl pair) const { return _secondRadios[controlIndex(pair)]; }

void PreferencesDialog::open(std::function<void()> ended) {
    // The callback of a refused call is dropped without being run.
    if (dialog()) return;  // one dialog at a time
    if (!_dialog) build();
    _ended = std::move(ended);
    // The model checks its data first, so that showAll() displays the result; a dialog kept from
    // an earlier open is brought up to date the same way.
    _model.checkUserDefaultData();
    showAll();
    _dialog->set_title(localizedText("Preferences"));
    _dialog->present();
    // The dialog opens on its first field.
    if (_resolution) _resolution->grab_focus();
}

// --- building --------------------------------------------------------------------------------

void PreferencesDialog::build() {
    // The widgets made below are managed by their containers, so the plain pointers kept to them
    // are good only as long as this dialog lives.
    _dialog = std::make_unique<Gtk::Dialog>(localizedText("Preferences"), _window, true);
    _dialog->set_hide_on_close(true);
    _dialog->set_resizable(false);

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(8);
    grid->set_column_spacing(12);
    grid->set_margin(16);

    int row = 0;
    _resolution = Gtk::make_managed<Gtk::Entry>();
    _resolution->set_width_chars(8);
    // Enter in this field also gives the default response, which is OK.
    _resolution->set_activates_default(true);
    _resolution->signal_activate().connect([this] {
        if (!_binder.showing()) _model.controlTextDidEndEditing(C::exportRes, _resolution->get_text().raw());
    });
    auto leave = Gtk::EventControllerFocus::create();
    // Hiding the dialog can take the focus from the field too; the visibility test keeps that from
    // counting as the end of an edit.
    leave->signal_leave().connect([this] {
        if (!_binder.showing() && _dialog->get_visible())
            _model.controlTextDidEndEditing(C::exportRes, _resolution->get_text().raw());
    });
    _resolution->add_controller(leave);
    _binder.bind(C::exportRes, *_resolution);
    addRow(*grid, row++, C::exportRes, *_resolution);
    addRow(*grid, row++, C::exportFormat, makePopUp(C::exportFormat));
    addRow(*grid, row++, C::colorModel, makeRadioPair(C::colorModel));
    addRow(*grid, row++, C::newLineMode, makeRadioPair(C::newLineMode));

    auto* codabar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    codabar->append(makePopUp(C::codabarStart));
    auto* stopCaption = Gtk::make_managed<Gtk::Label>(controlCaption(C::codabarEnd));
    codabar->append(*stopCaption);
    Gtk::DropDown& stop = makePopUp(C::codabarEnd);
    // The row's caption names only the start character, so the second list needs an accessible
    // name of its own.
    setAccessibleLabel(stop, controlCaption(C::codabarEnd));
    codabar->append(stop);
    addRow(*grid, row++, C::codabarStart, *codabar);

    _space = Gtk::make_managed<UnitSpinButton>();
    _space->set_width_chars(12);
    _space->set_halign(Gtk::Align::START);
    _space->setTextHandler([this](const std::string& text) { return _model.controlTextDidEndEditing(C::tfSpace, text); });
    _space->setStepHandler([this](double value) { _model.takeValue(C::spSpace, value); });
    // Text equal to what the button itself last showed is no typing and is not reported.
    _space->signal_changed().connect([this] {
        const std::string text = _space->get_text().raw();
        if (!_binder.showing() && text != _space->shownText()) _model.controlTextDidChange(C::tfSpace, text);
    });
    // One widget serves two controls, the text field and its stepper, so a change of either one is
    // shown in it.
    _binder.bind(C::tfSpace, *_space);
    _binder.bind(C::spSpace, *_space);
    addRow(*grid, row++, C::tfSpace, *_space);

    // A check box carries its own caption, so the first column stays empty in these rows.
    for (C box : {C::upcEqualSize, C::hrtKerning, C::code128HrtAbove, C::barStrAsPath})
        grid->attach(makeCheckBox(box), 1, row++);

    _dialog->get_content_area()->append(*grid);
    // The response ids are the model's button tags, so a response can be passed on as a tag.
    Gtk::Button* cancel = _dialog->add_button(controlCaption(C::cancelButton), Preferences::kCancelTag);
    Gtk::Button* ok = _dialog->add_button(controlCaption(C::okButton), Preferences::kOKTag);
    _binder.bind(C::cancelButton, *cancel);
    _binder.bind(C::okButton, *ok);
    ok->add_css_class("suggested-action");
    _dialog->set_default_response(Preferences::kOKTag);
    _dialog->signal_response().connect([this](int response) {
        // Closing the dialog or Escape is Cancel.
        press(response == Preferences::kOKTag ? Preferences::kOKTag : Preferences::kCancelTag);
    });
}

void PreferencesDialog::addRow(Gtk::Grid& grid, int row, PreferencesControl control, Gtk::Widget& widget) {
    auto* caption = Gtk::make_managed<Gtk::Label>(controlCaption(control));
    caption->set_xalign(1);
    grid.attach(*caption, 0, row);
    widget.set_halign(Gtk::Align::START);
    setAccessibleLabel(widget, controlCaption(control));
    grid.attach(widget, 1, row);
}

Gtk::DropDown& PreferencesDialog::makePopUp(PreferencesControl popUp) {
    std::vector<Glib::ustring> titles;
    for (const Preferences::Item& item : Preferences::items(popUp)) titles.emplace_back(item.title);
    auto* dropDown = Gtk::make_managed<Gtk::DropDown>(titles);
    useOwnWords(*dropDown);
    // The model is given the item's tag, not its position. With nothing selected GTK reports the
    // position 4294967295, which fails the range test, so no tag is sent. Showing the control
    // afterwards puts the list back on whatever the model now holds.
    dropDown->property_selected().signal_changed().connect([this, popUp, dropDown] {
        if (_binder.showing()) return;
        const std::vector<Preferences::Item> items = Preferences::items(popUp);
        const unsigned index = dropDown->get_selected();
        if (index < items.size()) _model.takeTag(popUp, items[index].tag);
        _binder.show(popUp);
    });
    _binder.bind(popUp, *dropDown);
    return *dropDown;
}

Gtk::Box& PreferencesDialog::makeRadioPair(PreferencesControl pair) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    const std::vector<Preferences::Item> items = Preferences::items(pair);
    Gtk::CheckButton* first = nullptr;
    for (const Preferences::Item& item : items) {
        auto* radio = Gtk::make_managed<Gtk::CheckButton>(item.title);
        if (first) radio->set_group(*first);
        else first = radio;
        const int tag = item.tag;
        // A change toggles both radios, one off and one on; only the one switched on reports its
        // tag, so the model hears of it once.
        radio->signal_toggled().connect([this, pair, radio, tag] {
            if (_binder.showing() || !radio->get_active()) return;
            _model.takeTag(pair, tag);
        });
        box->append(*radio);
        // The binder knows only the first radio of a pair, so the other is kept here for show()
        // and secondRadio(). The pair must have at least one item, since the first is dereferenced
        // below.
        if (radio != first) _secondRadios[controlIndex(pair)] = radio;
    }
    _binder.bind(pair, *first);
    return *box;
}

Gtk::CheckButton& PreferencesDialog::makeCheckBox(PreferencesControl box) {
    auto* check = Gtk::make_managed<Gtk::CheckButton>(controlCaption(box));
    // The model flips its own state rather than taking the widget's, so the box is shown again to
    // agree with it.
    check->signal_toggled().connect([this, box] {
        if (_binder.showing()) return;
        _model.toggle(box);
        _binder.show(box);
    });
    _binder.bind(box, *check);
    return *check;
}

// --- showing ---------------------------------------------------------------------------------

void PreferencesDialog::showAll() {
    for (std::size_t i = 0; i < kPreferencesControlCount; ++i) _binder.show(static_cast<PreferencesControl>(i));
}

void PreferencesDialog::controlChanged(PreferencesControl control) {
    // Before the first open there are no widgets, and showAll() will catch up; a hidden dialog is
    // still updated.
    if (_dialog) _binder.show(control);
}

void PreferencesDialog::show(PreferencesControl control) {
    Gtk::Widget* widget = _binder.widget(control);
    if (!widget) return;
    const PreferencesControlState& state = _model.control(control);
    // The casts below rely on build() having bound each control to the widget type of its kind.
    switch (controlInfo(control).kind) {
        case K::Field:
            if (control == C::tfSpace) {
                _space->setFormatter(_model.spaceFormatter());
                // An equal text is left alone in the resolution field, as setting it again would
                // move the cursor.
                _space->showValue(state.text, state.value);
            } else if (_resolution->get_text().raw() != state.text) {
                _resolution->set_text(state.text);
            }
            break;
        case K::Stepper: {
            _space->setStepperRange(state.minimum, state.maximum, state.step);
            // The stepper gives only the range and step; the number shown is the text field's, put
            // back after the range is set.
            const PreferencesControlState& field = _model.control(C::tfSpace);
            _space->showValue(field.text, field.value);
            break;
        }
        case K::PopUp: showSelectedTag(*static_cast<Gtk::DropDown*>(widget), Preferences::items(control), state.state); break;
        case K::Radio:
            // State 0 is the first radio and any other state the second. Activating one clears the
            // other through their group.
            if (state.state == 0) static_cast<Gtk::CheckButton*>(widget)->set_active(true);
            else if (Gtk::CheckButton* second = _secondRadios[controlIndex(control)]) second->set_active(true);
            break;
        case K::CheckBox: showCheckState(*static_cast<Gtk::CheckButton*>(widget), state.state); break;
        case K::Button: break;
    }
}

// --- the end ---------------------------------------------------------------------------------

void PreferencesDialog::endEditing() {
    // A button can be pressed from the keyboard while a field still has the focus, so its text is
    // handed over here and not left to the focus change.
    if (_resolution) _model.controlTextDidEndEditing(C::exportRes, _resolution->get_text().raw());
    if (_space) _space->update();
}

void PreferencesDialog::press(int tag) {
    if (!dialog()) return;
    endEditing();
    _model.buttonPressed(tag);
}

// The tag is ignored: the callback runs alike after OK and Cancel and is not told which.
void PreferencesDialog::endSheet(int) {
    if (_dialog) _dialog->hide();
    // The callback is moved out and the member cleared before the call, so it runs once and may
    // itself open the dialog again with a new callback.
    std::function<void()> ended = std::move(_ended);
    _ended = nullptr;
    if (ended) ended();
}
