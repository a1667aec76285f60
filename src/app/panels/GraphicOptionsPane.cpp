/*
 * Builds the pane in two stages and keeps its widgets in step with the model. The constructor
 * makes only the scrolling frame; ensureBuilt later fills it with controls and shows each one's
 * state. An edit goes from a widget's handler to the model, and check boxes, fields and the slider
 * are then shown again from what the model kept. Changes that start in the model arrive through
 * controlChanged and take the same way through the binder to show.
 */
#include "app/panels/GraphicOptionsPane.h"

#include "localisation/Language.h"

#include <gtkmm/eventcontrollerlegacy.h>  // not part of <gtkmm.h> in 4.8

namespace {

using C = GraphicOptionsControl;

// A field holds a number of a few digits and its unit's decimals.
constexpr int kFieldChars = 6;

// Called for the eight title-row buttons only; the default stands for SameHeight, so a new button
// without a case of its own would get that glyph.
PaneGlyph::Shape glyphOf(C c) {
    switch (c) {
        case C::AlignLeft: return PaneGlyph::Shape::AlignLeft;
        case C::AlignCenterH: return PaneGlyph::Shape::AlignCenterH;
        case C::AlignRight: return PaneGlyph::Shape::AlignRight;
        case C::AlignTop: return PaneGlyph::Shape::AlignTop;
        case C::AlignCenterV: return PaneGlyph::Shape::AlignCenterV;
        case C::AlignBottom: return PaneGlyph::Shape::AlignBottom;
        case C::SameWidth: return PaneGlyph::Shape::SameWidth;
        default: return PaneGlyph::Shape::SameHeight;
    }
}

}  // namespace

GraphicOptionsPane::GraphicOptionsPane(GraphicOptionsDrawer& model) : _model(model) {
    set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
    set_transition_duration(kSlideMilliseconds);
    set_reveal_child(false);
    // The frame is made now, its controls once the window is in sight or
    // when the pane first opens, whichever comes first.
    buildFrame();
    // Comes last, so that a call from the model finds the frame in place.
    _model.setPort(this);
}

void GraphicOptionsPane::ensureBuilt() {
    if (_built) return;
    // Set before the work, not after: show calls widget, which calls ensureBuilt again, and with
    // the flag still false that would build the controls over and over without end.
    _built = true;
    build();
    for (const PaneControlInfo& info : GraphicOptionsDrawer::controls()) _binder.show(static_cast<C>(info.tag));
}

// The model holds a plain pointer to the pane, so it must outlive the pane and let go of it here.
GraphicOptionsPane::~GraphicOptionsPane() { _model.setPort(nullptr); }

// Makes a new label at each call, so build asks once per control. _parts owns the label; the
// reference stays good as the vector grows, since only the pointers move.
Gtk::Label& GraphicOptionsPane::caption(C c) {
    auto label = std::make_unique<Gtk::Label>(localizedText(GraphicOptionsDrawer::controlInfo(c).caption));
    label->set_halign(Gtk::Align::END);
    Gtk::Label& made = *label;
    _parts.push_back(std::move(label));
    return made;
}

void GraphicOptionsPane::build() {
    // The title, then the alignment and same-size buttons.
    _title.set_markup("<b>" + Glib::Markup::escape_text(localizedText(GraphicOptionsDrawer::kTitle)) + "</b>");
    _title.set_halign(Gtk::Align::START);
    _title.set_hexpand(true);
    _titleRow.append(_title);
    // The order of this list is the order of the buttons along the row.
    for (C c : {C::AlignLeft, C::AlignCenterH, C::AlignRight, C::AlignTop, C::AlignCenterV, C::AlignBottom,
                C::SameWidth, C::SameHeight}) {
        auto button = std::make_unique<Gtk::Button>();
        auto glyph = std::make_unique<PaneGlyph>(glyphOf(c));
        button->set_child(*glyph);
        button->set_has_frame(false);
        // A click leaves the keyboard focus where it was.
        button->set_focus_on_click(false);
        const std::string title = localizedText(GraphicOptionsDrawer::controlInfo(c).caption);
        button->set_tooltip_text(title);
        // The button shows only a drawing, so its name has to be given to screen readers
        // separately.
        setAccessibleLabel(*button, title);
        button->signal_clicked().connect([this, c] { _model.press(c); });
        _titleRow.append(*button);
        _parts.push_back(std::move(glyph));
        _buttons[c] = std::move(button);
    }
    _content.append(_titleRow);

    for (C c : {C::Stroke, C::Fill, C::DrawsImage}) {
        auto box = std::make_unique<PaneCheckButton>(localizedText(GraphicOptionsDrawer::controlInfo(c).caption));
        // The handler passes on which box was clicked, not its new state; the model decides what
        // that state becomes.
        box->setToggleHandler([this, c] {
            _model.toggle(c);
            // A refused click shows the state the model keeps.
            _binder.show(c);
        });
        _checkBoxes[c] = std::move(box);
    }
    for (C c : {C::LineWidth, C::XImageOffset, C::YImageOffset, C::XImageScale, C::YImageScale, C::Angle}) {
        auto entry = std::make_unique<PaneEntry>();
        // Minimum and maximum are the same, so a long number doesn't widen the field and shift the
        // grid.
        entry->set_width_chars(kFieldChars);
        entry->set_max_width_chars(kFieldChars);
        entry->set_alignment(Gtk::Align::END);
        setAccessibleLabel(*entry, localizedText(GraphicOptionsDrawer::controlInfo(c).caption));
        entry->setEndHandler([this, c](const std::string& text) {
            // Refused text: the model has the field show its value again.
            _model.controlTextDidEndEditing(c, text);
            _binder.show(c);
        });
        _fields[c] = std::move(entry);
    }
    auto fit = std::make_unique<Gtk::Button>(localizedText(GraphicOptionsDrawer::controlInfo(C::FitImage).caption));
    fit->signal_clicked().connect([this] { _model.press(C::FitImage); });
    _buttons[C::FitImage] = std::move(fit);

    // The line width's slider; a drag from press to release is one undo step.
    _slider.set_draw_value(false);
    _slider.set_digits(1);
    _slider.set_hexpand(true);
    _slider.set_size_request(90, -1);
    setAccessibleLabel(_slider, localizedText(GraphicOptionsDrawer::controlInfo(C::LineWidth).caption));
    onSliderMoved(_slider, [this] {
        // Covers values set while the binder is showing; those GTK announces afterwards are
        // dropped in onSliderMoved.
        if (_binder.showing()) return;
        _model.takeValue(C::LineWidthSlider, _slider.get_value());
        _binder.show(C::LineWidthSlider);
    });
    auto tracking = Gtk::EventControllerLegacy::create();
    // The capture phase sees the press before the slider's own gestures handle it, so tracking has
    // begun before the first value of the drag arrives. Moves by keyboard or scroll wheel reach
    // takeValue without this pair of calls.
    tracking->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    tracking->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            const auto type = event->get_event_type();
            if (type == Gdk::Event::Type::BUTTON_PRESS) _model.beginSliderTracking();
            if (type == Gdk::Event::Type::BUTTON_RELEASE) _model.endSliderTracking();
            // The event goes on to the slider; returning true would stop it here and the slider
            // could not be dragged.
            return false;
        },
        false);
    _slider.add_controller(tracking);

    // Rows: stroke and line width, fill; the image switch, offsets and Fit
    // Image; the angle and the scales.
    _grid.set_column_spacing(6);
    _grid.set_row_spacing(4);
    // The loops above must have made every widget placed here: operator[] on a missing key would
    // insert a null pointer, which is then dereferenced. The grid has six columns, 0 to 5, and the
    // slider spans 3 and 4.
    _grid.attach(*_checkBoxes[C::Stroke], 0, 0);
    _grid.attach(caption(C::LineWidth), 1, 0);
    _grid.attach(*_fields[C::LineWidth], 2, 0);
    _grid.attach(_slider, 3, 0, 2, 1);
    _grid.attach(*_checkBoxes[C::Fill], 5, 0);
    _grid.attach(*_checkBoxes[C::DrawsImage], 0, 1);
    _grid.attach(caption(C::XImageOffset), 1, 1);
    _grid.attach(*_fields[C::XImageOffset], 2, 1);
    _grid.attach(caption(C::YImageOffset), 3, 1);
    _grid.attach(*_fields[C::YImageOffset], 4, 1);
    _grid.attach(*_buttons[C::FitImage], 5, 1);
    // The angle's caption and field share one cell, since columns 1 to 4 of this row hold the
    // scales.
    auto angle = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    angle->append(caption(C::Angle));
    angle->append(*_fields[C::Angle]);
    _grid.attach(*angle, 0, 2);
    _parts.push_back(std::move(angle));
    _grid.attach(caption(C::XImageScale), 1, 2);
    _grid.attach(*_fields[C::XImageScale], 2, 2);
    _grid.attach(caption(C::YImageScale), 3, 2);
    _grid.attach(*_fields[C::YImageScale], 4, 2);
    _content.append(_grid);
}

// Needs nothing from the model's state. _content is put in place empty, with its size already
// requested, and build appends to it later.
void GraphicOptionsPane::buildFrame() {
    _content.set_margin_start(8);
    _content.set_margin_end(8);
    _content.set_margin_top(4);
    _content.set_margin_bottom(6);
    _content.set_size_request(static_cast<int>(GraphicOptionsDrawer::kContentSize.width),
                              static_cast<int>(GraphicOptionsDrawer::kContentSize.height));

    auto frame = std::make_unique<Gtk::Box>(Gtk::Orientation::VERTICAL);
    auto line = std::make_unique<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    frame->append(*line);
    // A narrow canvas column scrolls the pane rather than widen the window;
    // the scroll bar stays in sight, so controls past the edge are seen to
    // be there.
    _scroller.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::NEVER);
    _scroller.set_overlay_scrolling(false);
    // Asks for the content's full width where there is room, so scrolling starts only when the
    // column is narrower.
    _scroller.set_propagate_natural_width(true);
    _scroller.set_child(_content);
    frame->append(_scroller);
    set_child(*frame);
    // These widgets are not managed by their parents, so _parts has to keep them; otherwise they
    // would be destroyed when this function returns and the pane would lose its child.
    _parts.push_back(std::move(line));
    _parts.push_back(std::move(frame));
}

// A control is in one map at most, so the order of the lookups doesn't matter. LineWidthSlider is
// in none and falls through to the slider, as would any control that build doesn't make.
Gtk::Widget& GraphicOptionsPane::widget(C c) {
    ensureBuilt();
    if (auto it = _fields.find(c); it != _fields.end()) return *it->second;
    if (auto it = _checkBoxes.find(c); it != _checkBoxes.end()) return *it->second;
    if (auto it = _buttons.find(c); it != _buttons.end()) return *it->second;
    return _slider;
}

// Throws std::out_of_range for a control that is not a text field; checkBox and button do the same
// for theirs.
PaneEntry& GraphicOptionsPane::field(C c) {
    ensureBuilt();
    return *_fields.at(c);
}
PaneCheckButton& GraphicOptionsPane::checkBox(C c) {
    ensureBuilt();
    return *_checkBoxes.at(c);
}
Gtk::Button& GraphicOptionsPane::button(C c) {
    ensureBuilt();
    return *_buttons.at(c);
}

// Run through the binder rather than called directly, so that the handlers stay quiet while the
// widgets change.
void GraphicOptionsPane::show(C c) {
    const PaneControlState& s = _model.control(c);
    setPaneSensitive(widget(c), s.enabled);
    switch (GraphicOptionsDrawer::controlInfo(c).kind) {
        case PaneControlKind::CheckBox: _checkBoxes.at(c)->showState(s.state); break;
        case PaneControlKind::Field: _fields.at(c)->showText(s.text); break;
        case PaneControlKind::Slider: {
            auto adjustment = _slider.get_adjustment();
            // Arrow keys move by one step and Page Up or Page Down by four: a step of 0.5 gives a
            // page of 2. Only the step is compared, as the page follows from it.
            if (adjustment->get_step_increment() != s.step) _slider.set_increments(s.step, s.step * 4);
            showSliderValue(_slider, s.value, s.minimum, s.maximum);
            break;
        }
        // Buttons have nothing to show beyond being enabled, which is done above.
        default: break;
    }
}

// When the model calls this from inside an edit handler, the control is shown here and again by
// that handler; the second time finds the same state.
void GraphicOptionsPane::controlChanged(C c) {
    // A pane not made yet shows the whole state when it is made.
    if (_built) _binder.show(c);
}

void GraphicOptionsPane::shownChanged(bool shown) {
    // The controls are made before the slide starts, so that the pane doesn't open empty. Closing
    // never builds them.
    if (shown) ensureBuilt();
    setPaneRevealed(*this, shown);
}
