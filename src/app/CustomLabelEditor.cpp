#include "app/CustomLabelEditor.h"

#include "localisation/Language.h"

#include <cmath>

namespace {

using Field = EditCustomLabel::Field;

// The spin buttons' range is wider than any sheet: the model decides what a
// field takes, so that a typed value it refuses is refused rather than cut
// down to the range's end.
constexpr double kSpinRange = 1e7;

struct FieldPlace {
    Field field;
    const char* title;  // Language key
    int column;         // 0 or 1: the left or right pair of columns
    int row;
};

// field, title, column, row (the name takes row 0)
constexpr FieldPlace kFieldPlaces[] = {
    {Field::OffsetX, "Left Margin:", 0, 1},
    {Field::OffsetY, "Top Margin:", 1, 1},
    {Field::Width, "Width:", 0, 2},
    {Field::Height, "Height:", 1, 2},
    {Field::SpacingX, "Horizontal Spacing:", 0, 3},
    {Field::SpacingY, "Vertical Spacing:", 1, 3},
    {Field::NumberX, "Labels Across:", 0, 4},
    {Field::NumberY, "Labels Down:", 1, 4},
    {Field::CornerRadius, "Corner Radius:", 0, 5},
};

std::size_t indexOf(Field field) {
    for (std::size_t i = 0; i < std::size(EditCustomLabel::kFields); ++i)
        if (EditCustomLabel::kFields[i] == field) return i;
    return 0;
}

}  // namespace

CustomLabelEditor::CustomLabelEditor(Gtk::Window& parent) {
    set_transient_for(parent);
    set_modal(true);
    set_resizable(false);
    set_hide_on_close(true);
    set_title(localizedText("Label Format"));
    buildLayout();
    for (Field field : EditCustomLabel::kFields) connectField(field, this->field(field));

    _name.signal_changed().connect([this] {
        if (!_model) return;
        _model->setFormatTitle(_name.get_text());
        _ok.set_sensitive(_model->isOKEnabled());
    });
    _ok.signal_clicked().connect([this] { buttonPressed(1); });
    _cancel.signal_clicked().connect([this] { buttonPressed(0); });
    signal_close_request().connect(
        [this] {
            buttonPressed(0);
            return true;
        },
        false);

    // Return is OK wherever the user types (while OK is enabled); Escape is Cancel.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval == GDK_KEY_Escape) {
                buttonPressed(0);
                return true;
            }
            if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter) {
                // A button with the keyboard presses itself.
                if (dynamic_cast<Gtk::Button*>(get_focus())) return false;
                if (_ok.get_sensitive()) buttonPressed(1);
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
}

void CustomLabelEditor::buildLayout() {
    _grid.set_row_spacing(8);
    _grid.set_column_spacing(8);

    auto caption = [](const char* key) {
        auto* label = Gtk::make_managed<Gtk::Label>(localizedText(key));
        label->set_xalign(1);
        return label;
    };
    _grid.attach(*caption("Name:"), 0, 0);
    _name.set_hexpand(true);
    _grid.attach(_name, 1, 0, 3, 1);
    for (const FieldPlace& place : kFieldPlaces) {
        Gtk::SpinButton& spin = field(place.field);
        spin.set_width_chars(11);
        _grid.attach(*caption(place.title), place.column * 2, place.row);
        _grid.attach(spin, place.column * 2 + 1, place.row);
    }

    _cancel.set_label(localizedText("Cancel"));
    _ok.set_label(localizedText("OK"));
    _ok.add_css_class("suggested-action");
    // Neither button takes the keyboard from the field being typed in: its
    // text is taken by the button's own action.
    _cancel.set_focus_on_click(false);
    _ok.set_focus_on_click(false);
    _cancel.set_size_request(90, -1);
    _ok.set_size_request(90, -1);
    _buttons.set_halign(Gtk::Align::END);
    _buttons.append(_cancel);
    _buttons.append(_ok);
    set_default_widget(_ok);
    _name.set_activates_default(true);

    _content.set_margin(16);
    _content.append(_grid);
    _content.append(_buttons);
    set_child(_content);
}

Gtk::SpinButton& CustomLabelEditor::field(Field field) { return _fields[indexOf(field)]; }

std::string CustomLabelEditor::formatted(Field field, double value) const {
    if (!_model) return {};
    if (EditCustomLabel::isCount(field)) return std::to_string(static_cast<long long>(std::trunc(value)));
    return _model->formatLength(value);
}

void CustomLabelEditor::connectField(Field field, Gtk::SpinButton& spin) {
    spin.set_adjustment(Gtk::Adjustment::create(0, -kSpinRange, kSpinRange, 1, 10, 0));
    spin.set_digits(3);
    spin.set_numeric(false);
    spin.set_update_policy(Gtk::SpinButton::UpdatePolicy::ALWAYS);

    // The text shown: the model's form of the value ("10.160 cm", "5").
    spin.signal_output().connect(
        [this, field, &spin] {
            if (!_model) return false;
            spin.set_text(formatted(field, spin.get_value()));
            return true;
        },
        false);
    // What the user typed, read by the model; text it refuses leaves the value
    // as it was. The unchanged text of a field is not read again, so that a
    // value the field shows rounded stays exact.
    spin.signal_input().connect(
        [this, field, &spin](double& value) {
            if (!_model) return 0;
            const std::string text = spin.get_text();
            if (text != formatted(field, spin.get_value())) _model->setText(field, text);
            value = _model->value(field);
            return 1;
        },
        false);
    // An arrow click (or a typed value taken above) goes to the model's setter;
    // a value it refuses is shown back as it was.
    spin.signal_value_changed().connect([this, field, &spin] {
        if (!_model || _updating) return;
        if (spin.get_value() != _model->value(field)) _model->setValue(field, spin.get_value());
        updateValues();
    });
}

void CustomLabelEditor::updateValues() {
    if (!_model) return;
    _updating = true;
    for (Field field : EditCustomLabel::kFields) {
        Gtk::SpinButton& spin = this->field(field);
        spin.set_increments(_model->increment(field), _model->increment(field) * 10);
        spin.set_value(_model->value(field));
        spin.set_text(_model->text(field));
    }
    _updating = false;
}

void CustomLabelEditor::run(EditCustomLabel& model, std::function<void(int)> done) {
    _model = &model;
    _done = std::move(done);
    _name.set_text(model.formatTitle());
    _ok.set_sensitive(model.isOKEnabled());
    updateValues();
    _name.grab_focus();
    present();
}

void CustomLabelEditor::buttonPressed(int tag) {
    if (!_model) return;
    // The field being typed in is taken first, as if the user had left it.
    if (Gtk::Widget* focus = get_focus()) {
        for (Gtk::SpinButton& spin : _fields)
            if (focus == &spin || focus->is_ancestor(spin)) spin.update();
    }
    _model->setFormatTitle(_name.get_text());
    if (tag == 1 && !_model->isOKEnabled()) return;
    _model = nullptr;
    auto done = std::move(_done);
    _done = nullptr;
    hide();
    if (done) done(tag);
}
