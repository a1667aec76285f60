#pragma once
// The preferences dialog: a modal dialog on the document window with every
// setting of Preferences (src/panels/Preferences.h), which decides what each
// control shows and what the buttons write. OK is the default button; Cancel,
// Escape and closing the dialog write nothing. Any end measures every barcode
// again (the canvas's refreshBarcodes), closes the dialog and runs the
// window's end of the preferences (RectsView::didEndPreferences).
//
// Made with the window, so that the quiet zone in force is loaded from the
// settings at start-up; the window's preferences hook (the Preferences…
// command) opens it. It reaches the canvas whose settings it edits and the
// window it is modal on, nothing else of the window.

#include "app/panels/ControlBinder.h"
#include "panels/Preferences.h"

#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>

class RectsView;
class UnitSpinButton;

class PreferencesDialog : public PreferencesPort {
public:
    PreferencesDialog(RectsView& canvas, Gtk::Window& window);
    ~PreferencesDialog() override;
    PreferencesDialog(const PreferencesDialog&) = delete;
    PreferencesDialog& operator=(const PreferencesDialog&) = delete;

    Preferences& model() { return _model; }
    // The dialog while it is open, else null.
    Gtk::Dialog* dialog() const { return _dialog && _dialog->get_visible() ? _dialog.get() : nullptr; }
    // Opens the dialog (nothing while it is open); `ended` runs when it closes.
    void open(std::function<void()> ended);
    // The widget of a control (a radio pair: its first button), or null
    // before the dialog first opened.
    Gtk::Widget* widget(PreferencesControl control) const { return _binder.widget(control); }
    // The second radio button of a pair.
    Gtk::CheckButton* secondRadio(PreferencesControl pair) const;

    // PreferencesPort
    void controlChanged(PreferencesControl control) override;
    void endSheet(int tag) override;

private:
    void build();
    void addRow(Gtk::Grid& grid, int row, PreferencesControl control, Gtk::Widget& widget);
    Gtk::DropDown& makePopUp(PreferencesControl popUp);
    Gtk::Box& makeRadioPair(PreferencesControl pair);
    Gtk::CheckButton& makeCheckBox(PreferencesControl box);
    void showAll();
    void show(PreferencesControl control);
    // Typed text not yet handed over goes to the model (before a button acts).
    void endEditing();
    void press(int tag);

    Gtk::Window& _window;
    Preferences _model;
    std::unique_ptr<Gtk::Dialog> _dialog;
    Gtk::Entry* _resolution = nullptr;
    UnitSpinButton* _space = nullptr;
    std::array<Gtk::CheckButton*, kPreferencesControlCount> _secondRadios{};
    std::function<void()> _ended;
    // The dialog's widgets by control; while one is shown its handlers do nothing.
    ControlBinder<PreferencesControl> _binder{[this](PreferencesControl c) { show(c); }};
};
