#pragma once
// The custom label editor's window: a modal dialog over the document window
// showing an EditCustomLabel model. The name is typed in a field; lengths and
// counts in spin buttons that show the model's text ("10.160 cm") and read
// what the user typed through the model, which refuses what no sheet can have
// (the field then shows its value again). Each arrow click is one point in the
// unit, or one label.
//
// OK (the default button, enabled only with a name) and Cancel first take the
// text of the field being typed in, then answer: 1 for OK, 0 for Cancel,
// closing the window and Escape count as Cancel.

#include "labelstock/EditCustomLabel.h"

#include <gtkmm.h>

#include <array>
#include <functional>

class CustomLabelEditor : public Gtk::Window {
public:
    explicit CustomLabelEditor(Gtk::Window& parent);

    // Shows the model's format and answers once through `done` when a button
    // ends the dialog. The model must live until then.
    void run(EditCustomLabel& model, std::function<void(int code)> done);
    bool isRunning() const { return _model != nullptr; }

    Gtk::Entry& nameField() { return _name; }
    Gtk::SpinButton& field(EditCustomLabel::Field field);
    Gtk::Button& okButton() { return _ok; }
    Gtk::Button& cancelButton() { return _cancel; }

private:

    void buildLayout();
    void connectField(EditCustomLabel::Field field, Gtk::SpinButton& spin);
    // The spin button's text for a value: the model's formatting.
    std::string formatted(EditCustomLabel::Field field, double value) const;
    // Every field shows the model's value again.
    void updateValues();
    // The action of OK (tag 1) and Cancel (tag 0).
    void buttonPressed(int tag);

    EditCustomLabel* _model = nullptr;
    std::function<void(int)> _done;
    bool _updating = false;

    Gtk::Box _content{Gtk::Orientation::VERTICAL, 12};
    Gtk::Grid _grid;
    Gtk::Entry _name;
    std::array<Gtk::SpinButton, std::size(EditCustomLabel::kFields)> _fields;
    Gtk::Box _buttons{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button _cancel;
    Gtk::Button _ok;
};
