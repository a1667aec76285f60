/*
 * Shows the label range and fill direction of a print job as two radio pairs and two number
 * fields. The constructor fills them from the model; afterwards a radio change goes to the model
 * at once, while the numbers are written only by apply(). The model is held by reference and must
 * outlive the tab.
 */
#include "app/LabelsPrintTab.h"

#include "localisation/Language.h"
#include "print/PrintAddViewController.h"

#include <cmath>

// Signals are connected last, so the opening values do not reach the model as edits.
LabelsPrintTab::LabelsPrintTab(PrintAddViewController& model)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6), _model(model) {
    set_margin(18);
    _showing = true;
    _wholeSheet.set_label(localizedText("Whole sheet"));
    _range.set_label(localizedText("Labels from"));
    _range.set_group(_wholeSheet);
    (_model.rangeRow() == 0 ? _wholeSheet : _range).set_active(true);
    const double top = static_cast<double>(PrintAddViewController::kMaxLabelNumber);
    for (Gtk::SpinButton* field : {&_first, &_last}) {
        field->set_adjustment(Gtk::Adjustment::create(1, 1, top, 1, 10, 0));
        field->set_digits(0);
        field->set_numeric(true);
        field->set_width_chars(7);
    }
    // A number below 1 is shown as 1, and one above the top is cut to it by the adjustment.
    _first.set_value(static_cast<double>(std::max<std::int64_t>(1, _model.firstLabel())));
    _last.set_value(static_cast<double>(std::max<std::int64_t>(1, _model.lastLabel())));
    _across.set_label(localizedText("Across first"));
    _down.set_label(localizedText("Down first"));
    _down.set_group(_across);
    (_model.directionRow() == 0 ? _across : _down).set_active(true);
    _showing = false;

    append(_wholeSheet);
    auto* rangeRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    rangeRow->append(_range);
    rangeRow->append(_first);
    rangeRow->append(*Gtk::make_managed<Gtk::Label>(localizedText("to")));
    rangeRow->append(_last);
    append(*rangeRow);
    auto* direction = Gtk::make_managed<Gtk::Label>(localizedText("Printing direction:"));
    direction->set_halign(Gtk::Align::START);
    direction->set_margin_top(12);
    append(*direction);
    append(_across);
    append(_down);

    // Switching a pair toggles both of its buttons; only the one turned on reports, so the model
    // hears of each switch once.
    _wholeSheet.signal_toggled().connect([this] {
        if (!_showing && _wholeSheet.get_active()) _model.changeLabels(0);
    });
    _range.signal_toggled().connect([this] {
        if (!_showing && _range.get_active()) _model.changeLabels(1);
    });
    _across.signal_toggled().connect([this] {
        if (!_showing && _across.get_active()) _model.changeDirection(0);
    });
    _down.signal_toggled().connect([this] {
        if (!_showing && _down.get_active()) _model.changeDirection(1);
    });
    // Typing into either field (or stepping it) chooses the range.
    for (Gtk::SpinButton* field : {&_first, &_last}) {
        // This signal follows the text, so it fires while the user types, before the number is
        // taken.
        field->signal_changed().connect([this] {
            if (_showing) return;
            _model.rangeFieldEdited();
            if (!_range.get_active()) {
                // The model has just been told of the edit; the flag keeps the radio button from
                // reporting it again.
                _showing = true;
                _range.set_active(true);
                _showing = false;
            }
        });
    }
}

void LabelsPrintTab::apply(const Glib::RefPtr<Gtk::PrintSettings>& settings) {
    // Turns typed text into the value; get_value() would otherwise return the earlier number.
    _first.update();
    _last.update();
    _model.setFirstLabel(std::llround(_first.get_value()));
    _model.setLastLabel(std::llround(_last.get_value()));
    // Without settings the numbers have still reached the model; only the flags are left out.
    if (!settings) return;
    settings->set_bool(PrintAddViewController::kLabelsNumberingKey, _model.labelsNumbering());
    settings->set_bool(PrintAddViewController::kLabelsDirectionKey, _model.labelsDirection());
}
