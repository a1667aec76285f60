/*
 * Lays out a barcode's settings and numbering options in a sliding pane, with widgets made from
 * the model's table of controls. An edit goes from a widget's handler to BarcodeDrawer, and
 * changes come back through controlChanged(), which writes the model's state into the widget. The
 * constructor makes only an empty frame; ensureBuilt() fills it once, on first opening or on the
 * first request for a widget. Two pieces of shared state stop edits from echoing: _binder tells
 * handlers that a value is being shown, and _typing names the field whose keystroke the model is
 * handling.
 */
#include "app/panels/BarcodeOptionsPane.h"

#include "app/ListScrolling.h"
#include "localisation/Language.h"

namespace {

using C = BarcodeDrawerControl;

// The pane's width: the widest caption ("Width Adjustment:") and a number
// field with its arrows.
constexpr int kPaneWidth = 290;
// Fields hold a few digits; the data and texts take the rest of the row.
constexpr int kNumberChars = 6;

const PaneControlInfo& info(C c) { return barcodeDrawerControlInfo(c); }

// The first character is read to test for an empty caption, so the table must hold an empty
// string, not null, for a control without one.
std::string captionText(C c) {
    const char* caption = info(c).caption;
    return *caption ? localizedText(caption) : std::string();
}

// What each number field reads and shows while its arrows step it (the
// model then shows its own text).
NumberFormatter formatterFor(C field) {
    switch (field) {
        case C::BarHeight: return NumberFormatter("0.000");
        case C::Counter:
        case C::Increment:
        case C::Repeat: return NumberFormatter("0");
        default: return NumberFormatter("#,##0.##");
    }
}

}  // namespace

// The port is set last, so a change the model reports from then on finds the frame in place. The
// model is kept by reference and must outlive the pane, whose destructor still calls it.
BarcodeOptionsPane::BarcodeOptionsPane(BarcodeDrawer& model) : _model(model) {
    set_transition_type(Gtk::RevealerTransitionType::SLIDE_LEFT);
    set_transition_duration(kSlideMilliseconds);
    set_reveal_child(false);
    // The frame is made now, its controls once the window is in sight or
    // when the pane first opens, whichever comes first.
    buildFrame();
    _model.setPort(this);
}

void BarcodeOptionsPane::ensureBuilt() {
    if (_built) return;
    // Set before build(), because build() calls widget(), which calls ensureBuilt() again; set
    // afterwards, the two would call each other without end.
    _built = true;
    build();
    for (const PaneControlInfo& i : barcodeDrawerControls()) _binder.show(static_cast<C>(i.tag));
}

BarcodeOptionsPane::~BarcodeOptionsPane() {
    // Detached first, so that the model no longer reports changes to a pane whose widgets are
    // going away.
    _model.setPort(nullptr);
    // Widgets going away may lose the keyboard: nothing is handed over then.
    for (auto& [c, e] : _entries) {
        e->setEditHandler(nullptr);
        e->setEndHandler(nullptr);
    }
    for (auto& [c, n] : _numbers) {
        n->setTextHandler(nullptr);
        n->setStepHandler(nullptr);
    }
}

// A stepper and its number field both lead to the field's tag, under which the spin button is
// stored. The table must therefore name a number field as its own field, or widget() and show()
// would miss its spin button.
C BarcodeOptionsPane::fieldOf(C c) { return static_cast<C>(info(c).field); }

// No stepper means a plain text field, and build() chooses between spin button and entry by this.
// Code that dereferences the result does so only for fields in _numbers, which got there because a
// stepper was found.
std::optional<C> BarcodeOptionsPane::stepperOf(C field) {
    for (const PaneControlInfo& i : barcodeDrawerControls())
        if (i.kind == PaneControlKind::Stepper && i.field == static_cast<int>(field)) return static_cast<C>(i.tag);
    return std::nullopt;
}

// Call this once per control: a second call makes another label and takes over the _captions
// entry. _parts owns the label, while _captions only points to it; growing the vector moves the
// owning pointers, not the labels.
Gtk::Label& BarcodeOptionsPane::captionFor(C c) {
    auto label = std::make_unique<Gtk::Label>(captionText(c));
    label->set_halign(Gtk::Align::END);
    label->set_xalign(1);
    Gtk::Label& made = *label;
    _captions[c] = &made;
    _parts.push_back(std::move(label));
    return made;
}

// Works in two passes: first the widgets are made and stored by control, then they are placed. The
// order matters because placing goes through widget(), which finds only what is already stored.
void BarcodeOptionsPane::build() {
    // --- the widgets of the controls, by kind
    for (const PaneControlInfo& i : barcodeDrawerControls()) {
        const auto c = static_cast<C>(i.tag);
        switch (i.kind) {
            case PaneControlKind::PopUp: {
                auto popUp = std::make_unique<PaneDropDown>();
                popUp->set_hexpand(true);
                popUp->setChoiceHandler([this, c](int tag) {
                    _model.takeTag(c, tag);
                    _binder.show(c);
                });
                _popUps[c] = std::move(popUp);
                break;
            }
            case PaneControlKind::Field: {
                if (stepperOf(c)) {
                    auto number = std::make_unique<UnitSpinButton>();
                    number->setFormatter(formatterFor(c));
                    number->set_width_chars(kNumberChars);
                    number->set_hexpand(true);
                    number->setTextHandler([this, c](const std::string& text) {
                        _model.controlTextDidEndEditing(c, text);
                        return true;
                    });
                    number->setStepHandler([this, c](double value) {
                        // The arrows' value goes to the model under the stepper's tag, not the
                        // field's. The field is then written again, so it shows the model's own
                        // text for the new value.
                        _model.takeValue(*stepperOf(c), value);
                        showNumberField(c);
                    });
                    // Each keystroke: a text other than the one shown is the person's.
                    UnitSpinButton* raw = number.get();
                    raw->signal_changed().connect([this, raw, c] {
                        // Writing text from code also emits this signal. The first test drops
                        // changes made while showing, the second those that leave the text as it
                        // was last shown.
                        if (_binder.showing() || raw->get_text().raw() == raw->shownText()) return;
                        // Marks the field for the length of the call only. If the model answered
                        // "1." with the text "1" during the call, showNumberField() would return
                        // early and the point just typed would stay.
                        _typing = c;
                        _model.controlTextDidChange(c, raw->get_text().raw());
                        _typing.reset();
                    });
                    _numbers[c] = std::move(number);
                } else {
                    auto entry = std::make_unique<PaneEntry>();
                    entry->set_hexpand(true);
                    entry->setEditHandler([this, c](const std::string& text) {
                        _typing = c;
                        _model.controlTextDidChange(c, text);
                        _typing.reset();
                    });
                    entry->setEndHandler([this, c](const std::string& text) {
                        _model.controlTextDidEndEditing(c, text);
                        // _typing is empty by now, so the model's text replaces what was typed,
                        // even if the model changed or refused it.
                        _binder.show(c);
                    });
                    _entries[c] = std::move(entry);
                }
                break;
            }
            case PaneControlKind::CheckBox: {
                auto box = std::make_unique<PaneCheckButton>(captionText(c));
                box->setToggleHandler([this, c] {
                    _model.toggle(c);
                    _binder.show(c);
                });
                _checkBoxes[c] = std::move(box);
                break;
            }
            case PaneControlKind::Switch: {
                auto toggle = std::make_unique<Gtk::Switch>();
                toggle->set_halign(Gtk::Align::START);
                toggle->set_valign(Gtk::Align::CENTER);
                toggle->property_active().signal_changed().connect([this, c] {
                    // The active property also changes when show() sets it; without this test,
                    // showing a state would toggle the model back.
                    if (_binder.showing()) return;
                    // The model is told to flip, not which position the switch took, so the two
                    // must agree before the click. Showing the control afterwards brings them
                    // together again if the model refuses.
                    _model.toggle(c);
                    _binder.show(c);
                });
                _switches[c] = std::move(toggle);
                break;
            }
            default: break;
        }
        // Check boxes are left out because they carry their caption as their own label. This comes
        // after the switch statement because widget(c) needs the widget to be stored already.
        if ((i.kind == PaneControlKind::PopUp || i.kind == PaneControlKind::Field ||
             i.kind == PaneControlKind::Switch) && *i.caption)
            setAccessibleLabel(widget(c), captionText(c));
    }

    // --- the barcode's own settings: caption and control per row
    _title.set_markup("<b>" + Glib::Markup::escape_text(localizedText(BarcodeDrawer::kTitle)) + "</b>");
    _title.set_halign(Gtk::Align::START);
    _content.append(_title);

    _grid.set_column_spacing(6);
    _grid.set_row_spacing(4);
    int row = 0;
    // The comma runs the two calls in order, so the caption takes the row before row++ moves on.
    // These five controls fill rows 0 to 4, the gap caption and its pop-up share row 5, and the
    // ISBN format gets row 6.
    for (C c : {C::BarType, C::Data, C::BarWidth, C::WidthAdjust, C::BarHeight})
        _grid.attach(captionFor(c), 0, row), _grid.attach(widget(c), 1, row++);
    // Pop-up 6's caption is the label the model retitles ("Char Gap:", "Attachment:").
    _gapLabel.set_halign(Gtk::Align::END);
    _gapLabel.set_xalign(1);
    _grid.attach(_gapLabel, 0, row);
    _grid.attach(widget(C::GapOrAttachment), 1, row++);
    _captions[C::GapOrAttachment] = &_gapLabel;
    _grid.attach(captionFor(C::ISBNFormat), 0, row);
    _grid.attach(widget(C::ISBNFormat), 1, row++);
    _content.append(_grid);
    popUp(C::BarType).set_enable_search(true);
    endScrollingOnNewRows(popUp(C::BarType));
    // The search entry matches against the string this expression reads from each item, so the
    // pop-up's list must hold Gtk::StringObject items.
    popUp(C::BarType).set_expression(
        Gtk::PropertyExpression<Glib::ustring>::create(Gtk::StringObject::get_type(), "string"));

    // The text options; the three that belong to the text sit under it.
    for (C c : {C::HRT, C::SSymbol, C::ESymbol, C::PrintChChar, C::CheckSymb, C::Bearers}) {
        if (c == C::SSymbol || c == C::ESymbol || c == C::PrintChChar) checkBox(c).set_margin_start(20);
        _options.append(checkBox(c));
    }
    _content.append(_options);

    auto line = std::make_unique<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    _content.append(*line);
    _parts.push_back(std::move(line));

    // --- numbering: the switches, then the Counter and Data File tabs
    _switchGrid.set_column_spacing(8);
    _switchGrid.set_row_spacing(4);
    row = 0;
    for (C c : {C::Sequence, C::TextOnly}) {
        Gtk::Label& caption = captionFor(c);
        caption.set_halign(Gtk::Align::START);
        // The caption takes the spare width, which pushes the switches to the right edge.
        caption.set_hexpand(true);
        _switchGrid.attach(caption, 0, row);
        _switchGrid.attach(widget(c), 1, row++);
    }
    _content.append(_switchGrid);

    _counterPage.set_column_spacing(6);
    _counterPage.set_row_spacing(4);
    _counterPage.set_margin(6);
    row = 0;
    for (C c : {C::Prefix, C::Counter, C::Postamble, C::Increment, C::Repeat})
        _counterPage.attach(captionFor(c), 0, row), _counterPage.attach(widget(c), 1, row++);
    _filePage.set_margin(6);
    Gtk::Label& fileCaption = captionFor(C::Path);
    fileCaption.set_halign(Gtk::Align::START);
    _filePage.append(fileCaption);
    _path.set_halign(Gtk::Align::START);
    // Cuts a long path at its start, so that the file name at the end stays readable.
    _path.set_ellipsize(Pango::EllipsizeMode::START);
    _path.set_selectable(true);
    _path.set_xalign(0);
    _filePage.append(_path);
    _browse.set_label(localizedText(info(C::Browse).caption));
    _browse.set_halign(Gtk::Align::START);
    _browse.signal_clicked().connect([this] { _model.press(C::Browse); });
    _filePage.append(_browse);
    // The page number is handed to the model as the tab number, so the pages must be added in the
    // order of the model's items: counter first, data file second. A missing item gives an empty
    // title.
    const std::vector<PaneMenuItem>& tabs = _model.control(C::SequenceTabs).items;
    _tabs.append_page(_counterPage, tabs.size() > 0 ? tabs[0].title : std::string());
    _tabs.append_page(_filePage, tabs.size() > 1 ? tabs[1].title : std::string());
    // Connected after both pages are in, so that adding them selects nothing in the model.
    _tabs.signal_switch_page().connect([this](Gtk::Widget*, guint page) {
        if (_binder.showing()) return;
        _model.selectTab(static_cast<int>(page));
    });
    _content.append(_tabs);
}

void BarcodeOptionsPane::buildFrame() {
    _content.set_margin(8);
    // The pane asks for its width; when the window has no room for it, it
    // is narrowed (PaneRoom) and scrolls sideways.
    _content.set_size_request(kPaneWidth - _content.get_margin_start() - _content.get_margin_end(), -1);
    _scroller.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
    // Without this the scroller would not ask for its content's width, and the pane could open
    // much narrower than intended.
    _scroller.set_propagate_natural_width(true);
    _scroller.set_child(_content);
    _scroller.set_vexpand(true);
    auto frame = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    auto edge = std::make_unique<Gtk::Separator>(Gtk::Orientation::VERTICAL);
    frame->append(*edge);
    frame->append(_scroller);
    set_child(*frame);
    _parts.push_back(std::move(edge));
    _parts.push_back(std::move(frame));
}

// Builds the pane if needed, so the maps are filled before the lookup. A stepper's tag gives its
// field's spin button, and a control found neither in the maps nor in the cases below gives the
// tabs.
Gtk::Widget& BarcodeOptionsPane::widget(C c) {
    ensureBuilt();
    const C field = fieldOf(c);
    if (auto it = _numbers.find(field); it != _numbers.end()) return *it->second;
    if (auto it = _entries.find(c); it != _entries.end()) return *it->second;
    if (auto it = _popUps.find(c); it != _popUps.end()) return *it->second;
    if (auto it = _checkBoxes.find(c); it != _checkBoxes.end()) return *it->second;
    if (auto it = _switches.find(c); it != _switches.end()) return *it->second;
    switch (c) {
        case C::GapLabel: return _gapLabel;
        case C::Path: return _path;
        case C::Browse: return _browse;
        default: return _tabs;
    }
}

void BarcodeOptionsPane::showNumberField(C field) {
    // The person's text stays while the model handles their keystroke.
    if (_typing == field) return;
    UnitSpinButton& number = *_numbers.at(field);
    const PaneControlState& f = _model.control(field);
    const PaneControlState& stepper = _model.control(*stepperOf(field));
    // Needed here as well as in the binder's own calls, because the step handler calls this method
    // directly.
    ControlBinder<C>::Showing quiet(_binder);
    // Keeps the range and step usable whatever the model holds: a minimum of 5 with a maximum of 0
    // becomes 5 to 5, and a step of 0 or less becomes 1.
    number.setStepperRange(stepper.minimum, std::max(stepper.minimum, stepper.maximum),
                           stepper.step > 0 ? stepper.step : 1);
    // The text comes from the field's state and the number from the stepper's, so the model
    // decides how the value reads.
    number.showValue(f.text, stepper.value);
    showEnabledAndShown(number, f);
    if (auto it = _captions.find(field); it != _captions.end()) it->second->set_visible(!f.hidden);
}

void BarcodeOptionsPane::show(C c) {
    const PaneControlInfo& i = info(c);
    if (_numbers.count(fieldOf(c))) return showNumberField(fieldOf(c));
    const PaneControlState& s = _model.control(c);
    Gtk::Widget& w = widget(c);
    switch (i.kind) {
        case PaneControlKind::PopUp: popUp(c).showItems(s.items, s.state); break;
        case PaneControlKind::Field:
            if (_typing != c) entry(c).showText(s.text);
            break;
        case PaneControlKind::CheckBox: checkBox(c).showState(s.state); break;
        case PaneControlKind::Switch:
            // Only state 1 counts as on; another state, such as a mixed one, shows as off.
            if (switchOf(c).get_active() != (s.state == 1)) switchOf(c).set_active(s.state == 1);
            break;
        case PaneControlKind::Label:
            if (c == C::GapLabel) {
                _gapLabel.set_text(s.text);
            } else {
                _path.set_text(s.text);
                // The label may be cut short, so the tooltip carries the whole path.
                _path.set_tooltip_text(s.text);
            }
            break;
        case PaneControlKind::Tabs:
            // A state outside the pages, such as -1 or 2 with two tabs, leaves the current tab as
            // it is.
            if (_tabs.get_current_page() != s.state && s.state >= 0 && s.state < _tabs.get_n_pages())
                _tabs.set_current_page(s.state);
            break;
        default: break;
    }
    // Pop-up 6's caption is a label the model retitles and hides apart; like
    // every caption it stays in the text colour.
    if (c == C::GapLabel) {
        _gapLabel.set_visible(!s.hidden);
    } else {
        showEnabledAndShown(w, s);
        if (auto it = _captions.find(c); it != _captions.end() && c != C::GapOrAttachment)
            it->second->set_visible(!s.hidden);
    }
}

void BarcodeOptionsPane::controlChanged(C c) {
    // A pane not made yet shows the whole state when it is made.
    if (_built) _binder.show(c);
}

void BarcodeOptionsPane::shownChanged(bool shown) {
    // Built before the reveal, so the pane slides in with its controls already filled; hiding
    // never builds anything.
    if (shown) ensureBuilt();
    setPaneRevealed(*this, shown);
}
