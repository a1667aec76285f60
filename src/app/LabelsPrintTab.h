#pragma once
// The "Labels" tab of the print dialog: the whole sheet or the labels from one
// number to another, and labels filled across the rows or down the columns.
// It shows the canvas's tab model (PrintAddViewController) when the dialog
// opens and writes the user's choices back into it when the user prints.
// Typing into a range field chooses the range.

#include <gtkmm.h>

class PrintAddViewController;

class LabelsPrintTab : public Gtk::Box {
public:
    explicit LabelsPrintTab(PrintAddViewController& model);

    // The user pressed Print: the widgets' values into the model (a number
    // typed and not yet entered included), and the two flags into the
    // settings of the print job.
    void apply(const Glib::RefPtr<Gtk::PrintSettings>& settings);

    // The controls, for tests that drive them.
    Gtk::CheckButton& wholeSheet() { return _wholeSheet; }
    Gtk::CheckButton& range() { return _range; }
    Gtk::SpinButton& firstField() { return _first; }
    Gtk::SpinButton& lastField() { return _last; }
    Gtk::CheckButton& acrossFirst() { return _across; }
    Gtk::CheckButton& downFirst() { return _down; }

private:
    PrintAddViewController& _model;
    Gtk::CheckButton _wholeSheet, _range, _across, _down;
    Gtk::SpinButton _first, _last;
    // True while the tab sets its own fields.
    bool _showing = false;
};
