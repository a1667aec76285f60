/*
 * Binds a set of GTK controls to a panel model in both directions. An edit goes from a control's
 * signal to the model's setter, and the model's controlsChanged callback runs showControls(),
 * which writes the model's values back into the controls. Two flags guard this circle: _showing
 * marks writes made by the window itself, and _attached turns every handler into a no-op once
 * detach() has run. Pointer and arrow keys go to the model's calibration view, which asks for
 * redraws through its own callback. Buttons, Escape and the close box all meet in end().
 */
#include "app/CalibrationWindow.h"

#include "app/Appearance.h"
#include "app/panels/PaneWidgets.h"
#include "localisation/Language.h"
#include "platform/DrawingContext.h"
#include "print/PrintingPanel.h"

namespace {

// The label is managed, so the container it is put into owns it. The key is looked up for its
// localized text and set against the field on its right.
Gtk::Label* fieldLabel(const char* key) {
    auto* label = Gtk::make_managed<Gtk::Label>(localizedText(key));
    label->set_halign(Gtk::Align::END);
    return label;
}

}  // namespace

// The panel is held by reference and must live until detach() has run, which the destructor sees
// to at the latest.
CalibrationWindow::CalibrationWindow(Gtk::Window& parent, PrintingPanel& panel) : _panel(panel) {
    set_title(localizedText("Print Calibration"));
    set_transient_for(parent);
    set_modal(true);
    set_resizable(false);
    set_hide_on_close(true);
    buildLayout();
    connectControls();
    showControls();
}

CalibrationWindow::~CalibrationWindow() {
    // The settings object is shared and outlives the window, and these handlers capture this; left
    // connected, a later theme change would call into a destroyed window.
    for (sigc::connection& c : _appearance) c.disconnect();
    detach();
}

// May be called repeatedly: only the first call clears the two callbacks, which capture this and
// would otherwise dangle in the panel.
void CalibrationWindow::detach() {
    if (!_attached) return;
    _attached = false;
    _panel.controlsChanged = nullptr;
    _panel.viewCalibration().setNeedsDisplay = nullptr;
}

void CalibrationWindow::buildLayout() {
    _content.set_margin(12);
    _content.set_spacing(8);

    _preview.set_content_width(static_cast<int>(kPreviewSize.width));
    _preview.set_content_height(static_cast<int>(kPreviewSize.height));
    // It keeps its size (the one the panel's view centres its picture in)
    // however wide the controls below are.
    _preview.set_halign(Gtk::Align::CENTER);
    // A drawing area takes no focus by default, and without it the arrow keys would not arrive.
    _preview.set_focusable(true);
    _preview.set_draw_func(sigc::mem_fun(*this, &CalibrationWindow::drawPreview));
    _content.append(_preview);
    auto* hint = Gtk::make_managed<Gtk::Label>(localizedText("Drag the label or use the arrow keys to move the print."));
    hint->add_css_class("dim-label");
    hint->set_wrap(true);
    _content.append(*hint);

    for (Gtk::SpinButton* field : {&_offsetX, &_offsetY, &_bleed}) {
        field->set_digits(2);
        // Letters must be accepted, as the unit is part of the text.
        field->set_numeric(false);
        field->set_width_chars(9);
    }
    // The item's position is passed to setMeasure() and set from measure() as it is, so this order
    // must match the panel's numbers: 0 inches, 1 centimeters.
    _unit.set_model(Gtk::StringList::create({localizedText("Inches"), localizedText("Centimeters")}));
    useOwnWords(_unit);
    _crop.set_label(localizedText("Crop Marks"));
    _trim.set_label(localizedText("Trim Marks"));

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(6);
    grid->set_column_spacing(8);
    grid->set_halign(Gtk::Align::CENTER);
    grid->attach(*fieldLabel("Offset X:"), 0, 0);
    grid->attach(_offsetX, 1, 0);
    grid->attach(*fieldLabel("Units:"), 2, 0);
    grid->attach(_unit, 3, 0);
    grid->attach(*fieldLabel("Offset Y:"), 0, 1);
    grid->attach(_offsetY, 1, 1);
    grid->attach(*fieldLabel("Bleeds:"), 2, 1);
    grid->attach(_bleed, 3, 1);
    grid->attach(_crop, 1, 2);
    grid->attach(_trim, 3, 2);
    _content.append(*grid);

    // The end buttons, the one that prints last and the default.
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    buttons->set_margin_top(6);
    auto endButton = [&](const char* key, int tag) {
        auto* button = Gtk::make_managed<Gtk::Button>(localizedText(key));
        // The tag is copied because the click comes long after this function has returned.
        button->signal_clicked().connect([this, tag] { end(tag); });
        buttons->append(*button);
        return button;
    };
    endButton("Cancel", PrintingPanel::kCancel);
    endButton("Print Outlines", PrintingPanel::kOutlinePrint);
    Gtk::Button* print = endButton("Print", PrintingPanel::kPrint);
    print->add_css_class("suggested-action");
    _content.append(*buttons);
    set_child(_content);
    set_default_widget(*print);
}

void CalibrationWindow::lengthField(Gtk::SpinButton& field, bool offset) {
    // The field shows "0.00 in" or "0.00 cm" and reads what the user typed,
    // with or without the unit, a full stop or a comma.
    field.signal_output().connect(
        [this, &field] {
            field.set_text(_panel.formatValue(field.get_value()));
            // Returning true keeps GTK from writing its own plain number over the text.
            return true;
        },
        false);
    field.signal_input().connect(
        [this, &field](double& value) -> int {
            const std::string text = field.get_text();
            // The text the field shows stands for the value it holds: leaving
            // the field must not round an offset of 0.254 cm to 0.25.
            if (text == _panel.formatValue(field.get_value())) {
                // With 0.254 held and "0.25 cm" shown, leaving the field keeps 0.254. Typing
                // "0.25" without the unit is different text, so it goes to parseValue() instead.
                value = field.get_value();
                return true;
            }
            if (std::optional<double> typed = PrintingPanel::parseValue(text)) {
                value = *typed;
                return true;
            }
            // Reports unreadable text as an error; returning false would instead hand it to GTK's
            // own number parser.
            return Gtk::SpinButton::INPUT_ERROR;
        },
        false);
    field.signal_value_changed().connect([this, &field, offset] {
        // showControls() also changes the value; passing that on would send the model its own
        // numbers as if they were edits.
        if (_showing || !_attached) return;
        if (!offset) {
            _panel.setBleed(field.get_value());
        } else if (&field == &_offsetX) {
            _panel.setOffsetX(field.get_value());
        } else {
            _panel.setOffsetY(field.get_value());
        }
    });
}

void CalibrationWindow::connectControls() {
    lengthField(_offsetX, true);
    lengthField(_offsetY, true);
    lengthField(_bleed, false);
    _unit.property_selected().signal_changed().connect([this] {
        if (_showing || !_attached) return;
        // A value typed but not yet entered counts in the unit it was typed
        // in; entering it shows the controls again, the unit menu included,
        // so the unit chosen is taken first.
        const int item = static_cast<int>(_unit.get_selected());
        // Say inches are set, 1.5 is typed in Offset X and Centimeters is picked: item is 1,
        // update() hands over 1.5 while the panel still measures in inches, showControls() may put
        // the menu back to inches, and setMeasure(1) then makes the switch.
        for (Gtk::SpinButton* field : {&_offsetX, &_offsetY, &_bleed}) field->update();
        _panel.setMeasure(item);
    });
    _crop.signal_toggled().connect([this] {
        if (!_showing && _attached) _panel.setCrop(_crop.get_active());
    });
    _trim.signal_toggled().connect([this] {
        if (!_showing && _attached) _panel.setTrim(_trim.get_active());
    });
    // Each callback holds a single function, so the window takes both over until detach() empties
    // them.
    _panel.controlsChanged = [this] { showControls(); };
    _panel.viewCalibration().setNeedsDisplay = [this] { _preview.queue_draw(); };
    // The preview's colours follow the light or dark appearance.
    if (auto settings = Gtk::Settings::get_default()) {
        _appearance.push_back(settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(
            [this] { _preview.queue_draw(); }));
        _appearance.push_back(
            settings->property_gtk_theme_name().signal_changed().connect([this] { _preview.queue_draw(); }));
    }

    // The preview: a press notes the pointer, each drag event moves the
    // picture one point per axis; the arrow keys move it one point.
    auto drag = Gtk::GestureDrag::create();
    drag->signal_drag_begin().connect([this](double x, double y) {
        if (!_attached) return;
        // After a click or drag the arrow keys act on the preview at once.
        _preview.grab_focus();
        _dragStart = {x, y};
        _panel.viewCalibration().mouseDown(_dragStart);
    });
    drag->signal_drag_update().connect([this](double dx, double dy) {
        if (!_attached) return;
        // GTK reports the distance from the start, while the view wants a position: a start at
        // (100, 80) and a distance of (5, -3) give (105, 77).
        _panel.viewCalibration().mouseDragged({_dragStart.x + dx, _dragStart.y + dy});
    });
    _preview.add_controller(drag);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (!_attached) return false;
            CalibrationView& view = _panel.viewCalibration();
            switch (keyval) {
            // Returning true uses the key up, so an arrow does not also move the focus to another
            // control.
            case GDK_KEY_Left: case GDK_KEY_KP_Left: view.moveLeft(); return true;
            case GDK_KEY_Right: case GDK_KEY_KP_Right: view.moveRight(); return true;
            case GDK_KEY_Up: case GDK_KEY_KP_Up: view.moveUp(); return true;
            case GDK_KEY_Down: case GDK_KEY_KP_Down: view.moveDown(); return true;
            default: return false;
            }
        },
        false);
    _preview.add_controller(keys);

    // Escape and the close box cancel.
    auto escape = Gtk::EventControllerKey::create();
    // This controller sits on the window, so Escape works from whichever control has the focus
    // unless that control uses the key itself.
    escape->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            end(PrintingPanel::kCancel);
            return true;
        },
        false);
    add_controller(escape);
    signal_close_request().connect(
        [this] {
            end(PrintingPanel::kCancel);
            // Stops GTK's own closing; taking the window away is left to the panel's owner.
            return true;
        },
        false);
}

void CalibrationWindow::showControls() {
    // The signals of the controls run during the calls below, so the flag must stay set until the
    // last control is written.
    _showing = true;
    _unit.set_selected(static_cast<unsigned>(_panel.measure()));
    const double limit = _panel.offsetLimit(), step = _panel.offsetIncrement();
    // Value and bounds are set together, so an old bound cannot clamp a new value when the unit
    // changes. The page step is ten steps: a step of 0.05 would give 0.5.
    _offsetX.get_adjustment()->configure(_panel.offsetXField(), -limit, limit, step, step * 10, 0);
    _offsetY.get_adjustment()->configure(_panel.offsetYField(), -limit, limit, step, step * 10, 0);
    const double bleedStep = _panel.bleedIncrement();
    // Unlike the offsets, the bleed starts at zero and cannot be negative.
    _bleed.get_adjustment()->configure(_panel.bleedField(), 0, _panel.bleedMaximum(), bleedStep, bleedStep * 10, 0);
    // The unit may have changed while the numbers did not.
    for (Gtk::SpinButton* field : {&_offsetX, &_offsetY, &_bleed}) field->set_text(_panel.formatValue(field->get_value()));
    _crop.set_active(_panel.crop());
    _trim.set_active(_panel.trim());
    _showing = false;
    _preview.queue_draw();
}

void CalibrationWindow::drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    if (!_attached) return;
    const SizeF size{static_cast<double>(width), static_cast<double>(height)};
    // The view gets the size actually allotted before it draws, as its picture is centred in these
    // bounds.
    _panel.viewCalibration().setBounds(size);
    std::unique_ptr<DrawingContext> ctx = DrawingContext::wrapping(cr->cobj(), size);
    if (ctx) _panel.drawCalibration(*ctx, isDarkAppearance());
}

void CalibrationWindow::end(int tag) {
    if (!_attached) return;
    // A value typed into a field and not yet entered still counts.
    if (tag != PrintingPanel::kCancel)
        for (Gtk::SpinButton* field : {&_offsetX, &_offsetY, &_bleed}) field->update();
    // Stays last: the owner may take the window away in answer, so no member is used after it.
    _panel.buttonPressed(tag);
}
