// The barcode pane's answers to the user: pop-ups, check boxes, switches and
// steppers act through barcodeDidChange, the fields through the text
// dispatch. Each action writes only the fields of the control that changed
// (RectsView::setSelectedBarInfo, setSelectedSeqInfo) and is one undo step.

#include "panels/BarcodeDrawer.h"

#include "barcodeengine/BarcodeTypes.h"
#include "objects/ColorRect.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

using C = BarcodeDrawerControl;

// One user action: one undo step, whatever the canvas's writes record.
class ActionStep {
public:
    // The manager is looked up once and kept, so that the group is closed on the same manager that
    // opened it. A view without a manager simply gets no grouping.
    explicit ActionStep(RectsView& view) : _undo(view.undoManager()) {
        if (_undo) _undo->beginUndoGrouping();
    }
    // Closing in the destructor covers the early returns too, such as those in fieldEdited() after
    // a text that is no number.
    ~ActionStep() {
        if (_undo) _undo->endUndoGrouping();
    }
    // A copy would close the same group a second time, so the scope cannot be copied.
    ActionStep(const ActionStep&) = delete;
    ActionStep& operator=(const ActionStep&) = delete;

private:
    UndoManager* _undo;
};

// The record field each check box fills.
std::uint32_t optionField(C c) {
    switch (c) {
        case C::HRT: return BarFieldHRT;
        case C::SSymbol: return BarFieldSSymbol;
        case C::ESymbol: return BarFieldESymbol;
        case C::PrintChChar: return BarFieldPrintChChar;
        case C::CheckSymb: return BarFieldCheckSymb;
        case C::Bearers: return BarFieldBearers;
        // 0 is an empty field mask: a control that is not one of these check boxes marks nothing
        // for writing.
        default: return 0;
    }
}

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string integerText(double value) { return std::to_string(static_cast<long long>(std::llround(value))); }

}  // namespace

// --- controls that act through barcodeDidChange ------------------------------------------------

void BarcodeDrawer::takeTag(BarcodeDrawerControl popUp, int tag) {
    const PaneControlState& s = control(popUp);
    if (barcodeDrawerControlInfo(popUp).kind != PaneControlKind::PopUp || !s.enabled || s.hidden) return;
    // Only a tag that the menu holds at this moment is taken, so a stale or foreign tag changes
    // neither the control nor the objects.
    if (std::none_of(s.items.begin(), s.items.end(), [tag](const PaneMenuItem& i) { return i.tag == tag; })) return;
    // The state is set before the dispatch, because barcodeDidChange() gets just the control's tag
    // and reads the new value back from the control states.
    _controls.setState(popUp, tag);
    barcodeDidChange(drawerTag(popUp));
}

void BarcodeDrawer::toggle(BarcodeDrawerControl c) {
    const PaneControlState& s = control(c);
    const PaneControlKind kind = barcodeDrawerControlInfo(c).kind;
    if ((kind != PaneControlKind::CheckBox && kind != PaneControlKind::Switch) || !s.enabled || s.hidden) return;
    // A state other than 1, a mixed one included, turns on; only 1 turns off.
    _controls.setState(c, s.state == 1 ? 0 : 1);
    barcodeDidChange(drawerTag(c));
}

// NaN and infinity are refused here, before the rounding and range arithmetic in
// barcodeDidChange(). The stepper gets its value first, and the matching text field is then filled
// from it.
void BarcodeDrawer::takeValue(BarcodeDrawerControl stepper, double value) {
    const PaneControlState& s = control(stepper);
    if (barcodeDrawerControlInfo(stepper).kind != PaneControlKind::Stepper || !s.enabled || s.hidden ||
        !std::isfinite(value))
        return;
    setValue(stepper, value);
    barcodeDidChange(drawerTag(stepper));
}

void BarcodeDrawer::selectTab(int index) {
    if (!control(C::SequenceTabs).enabled || (index != kCounterTab && index != kFileTab)) return;
    ActionStep step(_view);
    _controls.setState(C::SequenceTabs, index);
    // The call passes a mask and no value, so the tab must already be in the control state.
    writeSequence(SequenceFieldIsFile);
    showSelectedNumbering(std::nullopt);
}

void BarcodeDrawer::press(BarcodeDrawerControl button) {
    if (button == C::Browse && control(button).enabled && !control(button).hidden) _view.getFileSequense();
}

// Choosing a file also switches to the File tab, and both the mode and the path are written within
// the same undo step. Path is a label, so the text dispatch never changes it.
void BarcodeDrawer::setDataFilePath(const std::string& path) {
    ActionStep step(_view);
    _controls.setState(C::SequenceTabs, kFileTab);
    _controls.setText(C::Path, path);
    writeSequence(SequenceFieldIsFile | SequenceFieldPath);
}

// Runs after the control's new state is stored. The switch first brings dependent controls into
// line and picks the record fields that changed, as one mask for the barcode and one for the
// sequence; the writes and the reload of the numbering follow. A new control needs its case here,
// or both masks stay 0.
void BarcodeDrawer::barcodeDidChange(int tag) {
    ActionStep step(_view);
    const int T = selectedType();
    std::uint32_t bar = 0, sequence = 0;
    switch (static_cast<C>(tag)) {
        case C::BarType: {
            // The selection may mix barcodes with plain objects that can number, so the two are
            // tested separately: the first decides about the sequence switch, the second about the
            // barcode controls.
            const std::vector<GraphicPtr>& selection = _view.selectedObjects();
            const bool numbering = std::any_of(selection.begin(), selection.end(),
                                               [](const GraphicPtr& o) { return RectsView::isNumberingObject(*o); });
            const bool barcodes = std::any_of(selection.begin(), selection.end(),
                                              [](const GraphicPtr& o) { return o->className() == "ColorBarcode"; });
            // A plain object numbers whatever type the pop-up shows.
            _controls.setEnabled(C::Sequence, numbering && (!barcodes || barTypeTakesData(T)));
            clampWidthFields();
            const BarcodeDrawerFlags flags = initBarcodeDrawerFlags(T);
            // Without a barcode the type is written nowhere and the other
            // barcode controls stay off.
            if (barcodes) showHideBarcodeInfoItems(flags);
            else disableBarcodeControls();
            showHideSequenseInfoItems(control(C::Sequence).state == 1);
            bar = BarFieldType;
            break;
        }
        case C::GapOrAttachment:
            // One pop-up serves two record fields, and the type decides which of them its tag
            // belongs to.
            bar = barTypeHas(T, BarAbility::DrawerISBNPrefix) ? BarFieldAttachment : BarFieldCharGap;
            break;
        case C::HRT:
            showHideBarcodeInfoItems(barcodeDrawerFlags(T, control(C::Sequence).state == 1));
            bar = BarFieldHRT;
            break;
        case C::SSymbol:
        case C::ESymbol:
        case C::PrintChChar:
        case C::CheckSymb:
        case C::Bearers: bar = optionField(static_cast<C>(tag)); break;
        case C::BarWidthStepper: {
            // Bar widths are whole thousandths of an inch, so the stepper's value is rounded
            // before anything is derived from it.
            const double width = std::round(control(C::BarWidthStepper).value);
            showNumber(C::BarWidth, width);
            // The adjustment may take away at most half the bar. At a width of 13 the range is
            // -6.5 to 0, so an adjustment of -8 becomes -6.5; a text that is no number counts as
            // 0.
            setRange(C::WidthAdjustStepper, -width / 2, 0, 1);
            const double adjust =
                std::clamp(number(C::WidthAdjust, control(C::WidthAdjust).text).value_or(0), -width / 2, 0.0);
            showNumber(C::WidthAdjust, adjust);
            setValue(C::WidthAdjustStepper, adjust);
            bar = BarFieldWidth;
            break;
        }
        case C::WidthAdjustStepper:
            showNumber(C::WidthAdjust, std::round(control(C::WidthAdjustStepper).value));
            bar = BarFieldWidthAdjust;
            break;
        case C::BarHeightStepper:
            // Unlike the widths, the height is not rounded: it is in the measurement unit, where
            // 0.1 can be a valid value.
            showNumber(C::BarHeight, control(C::BarHeightStepper).value);
            bar = BarFieldHeight;
            break;
        case C::ISBNFormat: bar = BarFieldISBNFormat; break;
        case C::Sequence: {
            const bool on = control(C::Sequence).state == 1;
            // The flags depend on the switch as well as the type: while the sequence is on, the
            // data field's flag is off.
            showHideBarcodeInfoItems(barcodeDrawerFlags(T, on));
            showHideSequenseInfoItems(on);
            sequence = SequenceFieldPresent;
            break;
        }
        case C::CounterStepper:
            _controls.setText(C::Counter, integerText(control(C::CounterStepper).value));
            changeBarcodeDrawerDataString();
            sequence = SequenceFieldCounter;
            break;
        case C::IncrementStepper: {
            const double increment = std::round(control(C::IncrementStepper).value);
            _controls.setText(C::Increment, integerText(increment));
            // One click on the counter's stepper moves by the size of the increment and by at
            // least 1: an increment of -5 gives a step of 5, an increment of 0 a step of 1. The
            // counter's bounds stay as they were.
            setRange(C::CounterStepper, control(C::CounterStepper).minimum, control(C::CounterStepper).maximum,
                     std::max(1.0, std::abs(increment)));
            sequence = SequenceFieldIncrement;
            break;
        }
        case C::RepeatStepper:
            _controls.setText(C::Repeat, integerText(control(C::RepeatStepper).value));
            sequence = SequenceFieldRepeat;
            break;
        case C::TextOnly: sequence = SequenceFieldTextOnly; break;
        default: break;
    }
    writeBar(bar);
    // Sequence tags start at 20, but the hyphenation pop-up (30) and the height stepper (55) pass
    // this test as well. They arrive with an empty mask, as an edit of the data field does in
    // fieldEdited().
    if (tag == drawerTag(C::Data) || tag >= drawerTag(C::Sequence)) writeSequence(sequence);
    // A new type or data may have given the barcode another numbering.
    showSelectedNumbering(std::nullopt);
}

// --- the fields -----------------------------------------------------------------------------------

void BarcodeDrawer::controlTextDidChange(BarcodeDrawerControl field, std::string_view text) {
    fieldEdited(field, text, false);
}

void BarcodeDrawer::controlTextDidEndEditing(BarcodeDrawerControl field, std::string_view text) {
    fieldEdited(field, text, true);
    // The window shows the field's state again (a clamped or reformatted value).
    _port->controlChanged(field);
}

// Serves both the typing and the end of an edit. While typing, the text is stored without telling
// the window, and numbers are not corrected; at the end they are clamped and shown formatted.
// Steppers follow their fields, and the changed fields are then written by mask.
void BarcodeDrawer::fieldEdited(BarcodeDrawerControl field, std::string_view text, bool ended) {
    const PaneControlState& s = control(field);
    if (barcodeDrawerControlInfo(field).kind != PaneControlKind::Field || !s.enabled || s.hidden) return;
    ActionStep step(_view);
    // The window shows the typed text already.
    _controls.silent(field).text = std::string(text);
    const int T = selectedType();
    std::uint32_t bar = 0, sequence = 0;
    bool writesSequence = false;

    if (field == C::BarWidth || field == C::WidthAdjust || field == C::BarHeight) {
        const std::optional<double> value = number(field, text);
        const C stepper = field == C::BarWidth    ? C::BarWidthStepper
                          : field == C::WidthAdjust ? C::WidthAdjustStepper
                                                    : C::BarHeightStepper;
        if (!value) {
            // Not a number: nothing changes; at the end the field shows its value again.
            if (ended) showNumber(field, control(stepper).value);
            return;
        }
        double v = *value;
        // Clamping waits for the end of the edit: on the way to 12 the field reads 1, below the
        // smallest bar width of 8, and a correction at that point would replace what is being
        // typed.
        if (ended) {
            v = std::clamp(v, control(stepper).minimum, control(stepper).maximum);
            showNumber(field, v);
            setValue(stepper, v);
            if (field == C::BarWidth) {
                // A new width moves the adjustment's lower bound, so the adjustment is clamped
                // again after the range has changed, as for the width stepper.
                setRange(C::WidthAdjustStepper, -v / 2, 0, 1);
                const double adjust =
                    std::clamp(number(C::WidthAdjust, control(C::WidthAdjust).text).value_or(0), -v / 2, 0.0);
                showNumber(C::WidthAdjust, adjust);
                setValue(C::WidthAdjustStepper, adjust);
            }
        }
        bar = field == C::BarWidth ? BarFieldWidth : field == C::WidthAdjust ? BarFieldWidthAdjust : BarFieldHeight;
    } else {
        switch (field) {
            // The sequence mask stays 0 here, so the write has to be requested by its own flag;
            // the test after the switch would not ask for it.
            case C::Data:
                // A numbered barcode re-measures with the data.
                writesSequence = barTypeTakesData(T);
                bar = BarFieldData;
                break;
            case C::Counter:
                // A rejected text is stopped before the stepper or the objects see it. At the end
                // of the edit the check is skipped and the text is read as it stands.
                if (!ended && !validateSeqCounterValue()) {
                    _view.viewHost().beep();
                    return;
                }
                setValue(C::CounterStepper, static_cast<double>(Sequence::readInt64(text)));
                changeBarcodeDrawerDataString();
                sequence = SequenceFieldCounter;
                break;
            case C::Postamble:
                changeBarcodeDrawerDataString();
                sequence = SequenceFieldPostamble;
                break;
            case C::Prefix:
                changeBarcodeDrawerDataString();
                sequence = SequenceFieldPrefix;
                break;
            case C::Increment: {
                const std::int32_t increment = Sequence::readInt32(text);
                setValue(C::IncrementStepper, increment);
                // The increment becomes a double before abs(), because the magnitude of the lowest
                // 32-bit number, 2147483648, does not fit in 32 bits.
                setRange(C::CounterStepper, control(C::CounterStepper).minimum, control(C::CounterStepper).maximum,
                         std::max<double>(1, std::abs(static_cast<double>(increment))));
                changeBarcodeDrawerDataString();
                sequence = SequenceFieldIncrement;
                break;
            }
            case C::Repeat:
                setValue(C::RepeatStepper, Sequence::readInt32(text));
                changeBarcodeDrawerDataString();
                sequence = SequenceFieldRepeat;
                break;
            default: break;
        }
        // A sequence field asks for the write through its mask, the data field through the flag
        // set above.
        writesSequence = writesSequence || sequence != 0;
    }
    if (writesSequence) writeSequence(sequence);
    writeBar(bar);
    // Data of another length numbers anew from its last digits; the pane
    // shows the numbering the objects now have, leaving the field typed into.
    showSelectedNumbering(field);
}
