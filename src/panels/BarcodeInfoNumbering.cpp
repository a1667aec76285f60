// The barcode panel's numbering setters: each writes one setting into the
// numbering records of the selected objects, then shows the first numbered
// value in the selected barcodes and rebuilds the counter preview.

#include "panels/BarcodeInfo.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"

#include <string>

namespace {

using C = BarcodeInfoControl;

// The stepper that moves with a field, and the field of a stepper.
bool isStepper(BarcodeInfoControl c) { return controlInfo(c).kind == BarcodeControlKind::Stepper; }

}  // namespace

// Matches the class name exactly, so an object of another class derived from ColorRect is left
// out. The pointers are borrowed from the selection and keep its order; an empty selection gives
// an empty list, and the setters then change no record.
std::vector<ColorRect*> BarcodeInfo::numberingObjects() const {
    std::vector<ColorRect*> objects;
    for (const GraphicPtr& o : selection()) {
        const std::string cls = o->className();
        if (cls == "ColorRect" || cls == "ColorBarcode") objects.push_back(o.get());
    }
    return objects;
}

namespace {

// One setting changed on a copy of every object's record, handed back.
template <typename Edit>
void changeSequences(const std::vector<ColorRect*>& objects, Edit&& edit) {
    for (ColorRect* o : objects) {
        // The edit works on a copy, so the stored record is still unchanged for the comparison and
        // changes only through setSequenceInfo. The edit runs once for each object and must not
        // depend on an earlier run.
        Sequence copy = o->getSequence();
        edit(copy);
        if (copy == o->getSequence()) continue;  // no step for an object that already had it
        o->setSequenceInfo(copy);
    }
}

}  // namespace

// Builds a record from what the controls show, not from a selected object. Numbering is marked
// present whatever the checkbox says, and settings not read here, such as the file mode and the
// file repeat, keep the defaults of a new Sequence.
Sequence BarcodeInfo::counterFields() const {
    Sequence fields;
    fields.setIsPresent(true);
    fields.setPrefix(control(C::tvPrefix).text);
    fields.setCounter(control(C::tvCounter).text);
    fields.setPostamble(control(C::tvPostfix).text);
    fields.setIncrement(control(C::tvIncrement).text);
    fields.setRepeat(Sequence::readInt64(control(C::tvRepeatTimes).text));
    return fields;
}

// Only state 1 turns numbering on; any other value, a mixed box's -1 included, turns it off.
// Objects already in the wanted state are skipped.
void BarcodeInfo::setSerialize(int state) {
    {
        ActionScope scope(*this);
        _controls.setState(C::btnSerialize, state == 1 ? 1 : 0);
        for (ColorRect* o : numberingObjects())
            if (o->getSequence().isPresent() != (state == 1)) o->setSequenceEnabled(state == 1);
        redrawAll();
        changed();
    }
    makeRectViewKey();
    enableSerializeControls();
    updateCounterValues();
}

void BarcodeInfo::setPrefix(const std::string& text) {
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setPrefix(text); });
        // The field must hold the new text before changeBarcodeDrawerDataString runs, because that
        // joins the controls' texts and not the objects' records.
        _controls.setText(C::tvPrefix, text);
        changeBarcodeDrawerDataString();
        redrawAll();
        changed();
    }
    _numbering->updateCounterData(true);
}

// With the stepper as sender, `typed` is ignored: a stepper at 8 gives "8" even where the field
// showed "007". Typed text is stored as it stands, zeros included.
void BarcodeInfo::setCounter(BarcodeInfoControl sender, const std::string& typed) {
    // The stepper's number replaces the text, dropping leading zeros typed.
    const std::string text = isStepper(sender) ? std::to_string(static_cast<std::int64_t>(control(C::spCounter).value))
                                               : typed;
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setCounter(text); });
        _controls.setText(C::tvCounter, text);
        // The stepper gets only the 32-bit reading of the text, so the next step starts from that
        // number while the record keeps the full text.
        _controls.setValue(C::spCounter, Sequence::readInt32(text));
        changeBarcodeDrawerDataString();
        redrawAll();
        changed();
    }
    if (isStepper(sender)) makeRectViewKey();
    _numbering->updateCounterData(true);
}

void BarcodeInfo::setPostamble(const std::string& text) {
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setPostamble(text); });
        _controls.setText(C::tvPostfix, text);
        changeBarcodeDrawerDataString();
        redrawAll();
        changed();
    }
    _numbering->updateCounterData(true);
}

// The barcodes' data is not rewritten here: the first value is prefix, counter and postfix, and
// the increment has no part in it.
void BarcodeInfo::setIncrement(BarcodeInfoControl sender, const std::string& typed) {
    const std::string text =
        isStepper(sender) ? std::to_string(static_cast<std::int64_t>(control(C::spIncrement).value)) : typed;
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setIncrement(text); });
        _controls.setText(C::tvIncrement, text);
        _controls.setValue(C::spIncrement, Sequence::readInt32(text));
        redrawAll();
        changed();
    }
    if (isStepper(sender)) makeRectViewKey();
    _numbering->updateCounterData(true);
}

void BarcodeInfo::setRepeatTimes(BarcodeInfoControl sender, std::int64_t count) {
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setRepeat(count); });
        _controls.setText(C::tvRepeatTimes, std::to_string(count));
        _controls.setValue(C::spRepeatTimes, static_cast<double>(count));
        redrawAll();
        changed();
    }
    if (isStepper(sender)) makeRectViewKey();
    _numbering->updateCounterData(true);
}

// Writes the file repeat, a separate setting from the one setRepeatTimes writes, so both can be
// held at once.
void BarcodeInfo::setRepeatFromFile(BarcodeInfoControl sender, std::int64_t count) {
    {
        ActionScope scope(*this);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setRepeatFile(count); });
        _controls.setText(C::tvRepeatFromFile, std::to_string(count));
        _controls.setValue(C::spRepeatFromFile, static_cast<double>(count));
        redrawAll();
        changed();
    }
    if (isStepper(sender)) makeRectViewKey();
    // The record count follows the repeat: the navigator too.
    _view.enableSequenceNavigate();
}

void BarcodeInfo::setTextOnly(int state) {
    {
        ActionScope scope(*this);
        // Only barcodes take this setting, so a selected plain ColorRect keeps its record. The
        // list is of ColorRect pointers because changeSequences takes that type.
        std::vector<ColorRect*> barcodes;
        for (ColorBarcode* b : selectedBarcodes()) barcodes.push_back(b);
        changeSequences(barcodes, [&](Sequence& s) { s.setTextOnly(state == 1); });
        _controls.setState(C::btnShowTextOnly, state == 1 ? 1 : 0);
        changed();
        redrawAll();
    }
    makeRectViewKey();
}

// Index 1 chooses the file; any other index chooses the counter.
void BarcodeInfo::selectSequenceMode(int index) {
    const bool file = index == 1;
    {
        ActionScope scope(*this);
        _controls.setState(C::sequenceMode, file ? 1 : 0);
        changeSequences(numberingObjects(), [&](Sequence& s) { s.setIsFile(file); });
        redrawAll();
        changed();
    }
    enableSerializeControls();
}

// Prefix "A", counter "001" and postfix "-X" give every selected barcode the data "A001-X". The
// setters call this inside their ActionScope, so the new data joins the same undo group as the
// numbering change.
void BarcodeInfo::changeBarcodeDrawerDataString() {
    const std::string text = control(C::tvPrefix).text + control(C::tvCounter).text + control(C::tvPostfix).text;
    // setData keeps the record's invariants: at most 4095 bytes, never half a
    // character, the length byte capped at 255.
    editBarcodes([&](TBarInfo& r) {
        TBarInfo written = r;
        written.setData(text);
        // Compares what setData kept, not the text itself. A 5000-byte text is cut on storing and
        // would differ from the data each time, making an edit out of nothing.
        if (written.data() == r.data()) return false;
        r = written;
        return true;
    });
    // Runs even when no barcode changed, since the note depends on the controls alone.
    showCounterNote();
}

void BarcodeInfo::showCounterNote() {
    // Counts bytes, not characters: an "é" in UTF-8 adds 2. A total equal to the limit still fits
    // and shows no note.
    const std::size_t bytes =
        control(C::tvPrefix).text.size() + control(C::tvCounter).text.size() + control(C::tvPostfix).text.size();
    const std::string note = control(C::tvCounter).enabled && bytes > kMaxContentBytes
                                 ? localizedText("The value is longer than the 4095 bytes a barcode holds: "
                                                 "barcodes take the start of it.")
                                 : std::string();
    _controls.setText(C::lbCounterNote, note);
    setFlags({C::lbCounterNote, true, note.empty()});
}
