/*
 * Fills the barcode pane's controls from the selection and turns their states back into barcode
 * and sequence records. A reload takes dimensions and options from the first barcode and the
 * numbering from the first numbering object, then enables, hides and renames controls by
 * symbology. In the other direction a whole record is built from the texts and states shown and
 * goes to the canvas with a mask of the fields to write. Both directions share one control table,
 * and the order of filling it matters: the flags, the gap menu and the visibility steps read
 * states set before them.
 */
#include "panels/BarcodeDrawer.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/SequenceDataFile.h"
#include "panels/BarcodeOptionItems.h"
#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/UndoManager.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace {

using C = BarcodeDrawerControl;

// One shared port that does nothing stands in for a missing one, so _port is not null and its
// callers need no check.
BarcodeDrawerPort& noPort() {
    static BarcodeDrawerPort none;
    return none;
}

// The sequence steppers' ranges: a counter from 0, an increment either way,
// a repeat from 1.
constexpr double kCounterMaximum = 999999999999.0;
constexpr double kIncrementLimit = 999999;
constexpr double kRepeatMaximum = 999999;

// The widths in thousandths of an inch, the height in the unit.
const NumberFormatter& widthFormatter() {
    static const NumberFormatter f("#,##0.##");
    return f;
}
const NumberFormatter& heightFormatter() {
    static const NumberFormatter f("0.000");
    return f;
}

std::vector<PaneMenuItem> menuOf(BarcodeOption option) {
    std::vector<PaneMenuItem> items;
    for (const BarcodeOptionItem& item : barcodeOptionItems(option)) items.push_back({barcodeOptionTitle(item), item.tag});
    return items;
}

// The prefixes an ISBN takes, the first two of the attachment items (the
// third, 9790, belongs to ISMN).
std::vector<PaneMenuItem> isbnPrefixMenu() {
    std::vector<PaneMenuItem> items = menuOf(BarcodeOption::Attachment);
    // The min keeps a shorter list from being padded with blank items. A menu of at most two items
    // is also how reload and initBarcodeDrawerFlags recognise the prefix menu, so its length must
    // stay below three.
    items.resize(std::min<std::size_t>(items.size(), 2));
    return items;
}

// The controls of the barcode record and of the sequence.
constexpr C kBarcodeControls[] = {C::Data, C::BarType, C::BarWidth, C::WidthAdjust, C::BarHeight,
                                  C::GapOrAttachment, C::HRT, C::SSymbol, C::ESymbol, C::PrintChChar,
                                  C::CheckSymb, C::Bearers, C::BarWidthStepper, C::WidthAdjustStepper,
                                  C::GapLabel, C::ISBNFormat, C::BarHeightStepper};
constexpr C kSequenceControls[] = {C::Sequence, C::Counter, C::CounterStepper, C::Postamble, C::Increment,
                                   C::IncrementStepper, C::Repeat, C::RepeatStepper, C::Path, C::Prefix,
                                   C::TextOnly, C::SequenceTabs, C::Browse};
// The controls inside the sequence tabs.
constexpr C kTabControls[] = {C::Counter, C::CounterStepper, C::Postamble, C::Increment, C::IncrementStepper,
                              C::Repeat, C::RepeatStepper, C::Path, C::Prefix, C::Browse};

// The first match in selection order wins. The pointer is borrowed from the selection's shared
// object, so it must not be kept beyond the call that uses it.
ColorBarcode* firstBarcode(const std::vector<GraphicPtr>& selection) {
    for (const GraphicPtr& o : selection)
        if (auto* b = dynamic_cast<ColorBarcode*>(o.get())) return b;
    return nullptr;
}

ColorRect* firstNumberingObject(const std::vector<GraphicPtr>& selection) {
    for (const GraphicPtr& o : selection)
        if (RectsView::isNumberingObject(*o)) return o.get();
    return nullptr;
}

}  // namespace

// --- set-up ------------------------------------------------------------------------------------

BarcodeDrawer::BarcodeDrawer(RectsView& view)
    : _view(view), _port(&noPort()), _controls(paneControlLinks<BarcodeDrawerControl>(barcodeDrawerControls())),
      _undoRedo(_view.undoManager(), [this] { undoNotification(); }) {
    // The lambda looks _port up at each change, so a port set later hears of changes without
    // another setNotify. During this constructor it is still the port that does nothing.
    _controls.setNotify([this](BarcodeDrawerControl c) { _port->controlChanged(c); });

    std::vector<PaneMenuItem>& types = _controls.silent(C::BarType).items;
    for (const BarTypeMenuItem& item : barTypeMenuItems()) types.push_back({std::string(item.title), item.tag});
    _controls.silent(C::BarType).enabled = true;
    _controls.silent(C::GapOrAttachment).items = menuOf(BarcodeOption::CharacterGap);
    _controls.silent(C::GapOrAttachment).state = 1;
    _controls.silent(C::ISBNFormat).items = menuOf(BarcodeOption::ISBNPattern);
    _controls.silent(C::ISBNFormat).hidden = true;
    _controls.silent(C::GapLabel).text = Bundle::main().localizedString("Char Gap:");
    std::vector<PaneMenuItem>& tabs = _controls.silent(C::SequenceTabs).items;
    // The argument is built before the push, so the size read is the index of the new item: the
    // first tab gets tag 0, the second 1.
    for (const char* tab : kSequenceTabTitles) tabs.push_back({localizedText(tab), static_cast<int>(tabs.size())});
    setRange(C::BarWidthStepper, kDrawerBarWidthMinimum, kDrawerBarWidthMaximum, 1);
    // An adjustment may only narrow a bar, by at most half its width. No barcode has been read
    // yet, so the range starts from the smallest width.
    setRange(C::WidthAdjustStepper, -kDrawerBarWidthMinimum / 2, 0, 1);
    setRange(C::CounterStepper, 0, kCounterMaximum, 1);
    setRange(C::IncrementStepper, -kIncrementLimit, kIncrementLimit, 1);
    setRange(C::RepeatStepper, 1, kRepeatMaximum, 1);
    setBarHeightStepperRange(MeasurementUnit(_view.measure()).stepperRange());
    // The sequence is off: its tabs and switch are out of sight.
    for (C c : kTabControls) _controls.silent(c).hidden = true;
    _controls.silent(C::SequenceTabs).hidden = true;
    _controls.silent(C::TextOnly).hidden = true;
}

BarcodeDrawer::~BarcodeDrawer() = default;

void BarcodeDrawer::setPort(BarcodeDrawerPort* port) { _port = port ? port : &noPort(); }

const PaneControlState& BarcodeDrawer::control(BarcodeDrawerControl c) const { return _controls[c]; }

// The value is clamped to the range the stepper has now, so a caller that changes both must set
// the range first. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp does not allow.
void BarcodeDrawer::setValue(BarcodeDrawerControl c, double value) {
    _controls.change(c,
                     [&](PaneControlState& s) { s.value = std::clamp(value, s.minimum, std::max(s.minimum, s.maximum)); });
}

// Narrowing the range also pulls the present value in: a value of -8 becomes -5 when the range
// changes to -5 to 0.
void BarcodeDrawer::setRange(BarcodeDrawerControl c, double minimum, double maximum, double step) {
    _controls.change(c, [&](PaneControlState& s) {
        s.minimum = minimum;
        s.maximum = maximum;
        s.step = step;
        s.value = std::clamp(s.value, minimum, std::max(minimum, maximum));
    });
}

// The bar height is parsed with its own pattern, any other field with the width pattern. An empty
// result lets callers choose their own fallback, such as the stepper's value or the lower limit.
std::optional<double> BarcodeDrawer::number(BarcodeDrawerControl field, std::string_view text) const {
    const std::optional<double> value = (field == C::BarHeight ? heightFormatter() : widthFormatter()).parse(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

void BarcodeDrawer::showNumber(BarcodeDrawerControl field, double value) {
    _controls.setText(field, (field == C::BarHeight ? heightFormatter() : widthFormatter()).format(value));
}

// The field's text counts first, and the stepper's value steps in when the text is not a number.
// Either is in the unit in effect, hence the conversion to inches for the record.
float BarcodeDrawer::barHeightInches() const {
    const double shown = number(C::BarHeight, control(C::BarHeight).text).value_or(control(C::BarHeightStepper).value);
    return MeasurementUnit(_view.measure()).convertUnits2inchesF(static_cast<float>(shown));
}

// --- shown, reloads, unit -----------------------------------------------------------------------

void BarcodeDrawer::setShown(bool shown) {
    if (shown == _shown) return;
    // Calls reload directly because refresh would still see the pane as hidden. The port is told
    // last, so the window opens on controls that are already filled.
    if (shown) reload();
    _shown = shown;
    _port->shownChanged(shown);
}

// A hidden pane skips the work; setShown(true) reloads and so catches up with whatever changed
// meanwhile.
void BarcodeDrawer::refresh() {
    if (_shown) reload();
}

void BarcodeDrawer::undoNotification() { refresh(); }

void BarcodeDrawer::reload() {
    const std::vector<GraphicPtr>& selection = _view.selectedObjects();
    ColorBarcode* barcode = firstBarcode(selection);
    ColorRect* numbering = firstNumberingObject(selection);
    // The range comes before the height's value below, since setValue clamps to the range in
    // effect.
    setBarHeightStepperRange(MeasurementUnit(_view.measure()).stepperRange());

    if (barcode) {
        const TBarInfo& r = barcode->barInfo();
        _controls.setState(C::BarType, r.type);
        showNumber(C::BarWidth, r.barW);
        showNumber(C::WidthAdjust, r.widthAdjust);
        showNumber(C::BarHeight, MeasurementUnit(_view.measure()).convertUnitsF(static_cast<float>(r.barH)));
        _controls.setState(C::HRT, r.HRT ? 1 : 0);
        _controls.setState(C::SSymbol, r.sSymbol ? 1 : 0);
        _controls.setState(C::ESymbol, r.eSymbol ? 1 : 0);
        _controls.setState(C::PrintChChar, r.printChChar ? 1 : 0);
        _controls.setState(C::CheckSymb, r.CheckSymb ? 1 : 0);
        _controls.setState(C::Bearers, r.bearers ? 1 : 0);
        // Clamped while still 64 bits wide, so that the cast to int cannot change the number.
        _controls.setState(C::ISBNFormat, static_cast<int>(std::clamp<std::int64_t>(r.isbnFormat, -1, 1 << 20)));
        // Only the steppers use the clamped width. The field above shows the record's own width,
        // even one outside the limits.
        const double width = std::clamp(r.barW, kDrawerBarWidthMinimum, kDrawerBarWidthMaximum);
        setValue(C::BarWidthStepper, width);
        // The adjustment's range follows the width: at 20 it is -10 to 0. It must be set before
        // the value, or the value would be cut to the previous barcode's range.
        setRange(C::WidthAdjustStepper, -width / 2, 0, 1);
        setValue(C::WidthAdjustStepper, r.widthAdjust);
        // Read back from the text just shown, so the stepper starts from the same rounded number
        // as the field.
        setValue(C::BarHeightStepper, number(C::BarHeight, control(C::BarHeight).text).value_or(0));
    }
    // Must come before the flags are worked out below, because they depend on the state of the
    // sequence switch that this sets.
    if (numbering) showSequenceOf(*numbering, std::nullopt);
    if (barcode) showDataOf(*barcode);

    const int T = barcode ? barcode->barType() : 0;
    // Runs without a barcode too, with type 0, for its effect on the label and the ISBN pop-up;
    // the flags are then not used. It may swap the gap menu, so the pop-up's state is chosen only
    // afterwards.
    const BarcodeDrawerFlags flags = initBarcodeDrawerFlags(T);
    if (barcode) {
        showHideBarcodeInfoItems(flags);
        const TBarInfo& r = barcode->barInfo();
        // Pop-up 6 shows the prefix for the ISBN types, the gap otherwise.
        const bool isbn = _controls.silent(C::GapOrAttachment).items.size() <= 2;
        // A gap that is not finite becomes 0 and the rest is limited to a million either way,
        // because casting a double outside int's range is undefined. The cast drops the fraction:
        // 2.7 selects tag 2.
        const double gap = std::isfinite(r.chargap) ? std::clamp(r.chargap, -1e6, 1e6) : 0;
        _controls.setState(C::GapOrAttachment, isbn ? r.attachment : static_cast<int>(gap));
    } else {
        disableBarcodeControls();
    }
    // Comes after the barcode flags, which may have enabled the data field that this call disables
    // while numbering is on. Without a numbering object the switch keeps its last state, so the
    // tabs can stay in sight, disabled by the loop below.
    showHideSequenseInfoItems(control(C::Sequence).state == 1);
    if (numbering) {
        // With a barcode selected, numbering can be switched only if its type takes data; a
        // numbering object alone has no such condition.
        _controls.setEnabled(C::Sequence, !barcode || barTypeTakesData(T));
        for (C c : kSequenceControls)
            if (c != C::Sequence) _controls.setEnabled(c, true);
    } else {
        for (C c : kSequenceControls) _controls.setEnabled(c, false);
    }
}

void BarcodeDrawer::showSequenceOf(const ColorRect& numbering, std::optional<BarcodeDrawerControl> editing) {
    // The field being typed into keeps the text typed (a counter with a
    // letter is not applied while typed), and so does its stepper.
    auto typing = [&](C field, C stepper) { return editing == field || editing == stepper; };
    // With no control being edited, typing() is false for each pair and all the controls are
    // filled.
    const Sequence& s = numbering.getSequence();
    _controls.setState(C::Sequence, s.isPresent() ? 1 : 0);
    if (!typing(C::Prefix, C::Prefix)) _controls.setText(C::Prefix, s.prefix());
    if (!typing(C::Counter, C::CounterStepper)) {
        _controls.setText(C::Counter, s.counter());
        // The text keeps leading zeros that the stepper's number cannot hold: "007" stays in the
        // field while the stepper stands at 7, within its own range.
        setValue(C::CounterStepper, static_cast<double>(Sequence::readInt64(s.counter())));
    }
    if (!typing(C::Postamble, C::Postamble)) _controls.setText(C::Postamble, s.postamble());
    if (!typing(C::Increment, C::IncrementStepper)) {
        _controls.setText(C::Increment, s.increment());
        setValue(C::IncrementStepper, Sequence::readInt32(s.increment()));
    }
    if (!typing(C::Repeat, C::RepeatStepper)) {
        _controls.setText(C::Repeat, std::to_string(s.repeat()));
        setValue(C::RepeatStepper, static_cast<double>(s.repeat()));
    }
    _controls.setState(C::TextOnly, s.textOnly() ? 1 : 0);
    _controls.setState(C::SequenceTabs, s.isFile() ? kFileTab : kCounterTab);
    _controls.setText(C::Path, s.path());
}

void BarcodeDrawer::showDataOf(const ColorBarcode& barcode) {
    // With prefix "A", counter "001" and suffix "X" the field shows "A001X". A barcode numbered
    // from a file, or not numbered, shows the data of its own record.
    const Sequence& s = barcode.getSequence();
    // A counted barcode prints its numbering: the field shows the prefix, the
    // counter and the suffix run together, as they are typed.
    std::string data = s.isPresent() && !s.isFile() ? s.prefix() + s.counter() + s.postamble() : barcode.barInfo().data();
    // A field shows text: data that is not UTF-8 (a damaged document) shows empty.
    if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr)) data.clear();
    _controls.setText(C::Data, data);
}

// The two objects are looked up separately, as in reload. Text being typed into the data field is
// left alone, while the sequence controls still follow the new numbering.
void BarcodeDrawer::showSelectedNumbering(std::optional<BarcodeDrawerControl> editing) {
    const std::vector<GraphicPtr>& selection = _view.selectedObjects();
    if (ColorRect* numbering = firstNumberingObject(selection)) showSequenceOf(*numbering, editing);
    if (ColorBarcode* barcode = firstBarcode(selection); barcode && editing != C::Data) showDataOf(*barcode);
}

void BarcodeDrawer::disableBarcodeControls() {
    // The symbology pop-up stays enabled: a type may be chosen at any time.
    for (C c : kBarcodeControls) _controls.setEnabled(c, c == C::BarType);
}

void BarcodeDrawer::convertFieldsToUnit(UnitKind next) {
    // Must precede setValue below: a converted height above the old unit's maximum would otherwise
    // be cut to it. The field's text is not touched here, so the old number can still be read from
    // it.
    setBarHeightStepperRange(MeasurementUnit::stepperRange(next));
    const std::string& text = control(C::BarHeight).text;
    const float value = text.empty() ? 0.0f : static_cast<float>(number(C::BarHeight, text).value_or(0));
    const float converted = MeasurementUnit::convertToNext(value, next);
    showNumber(C::BarHeight, converted);
    setValue(C::BarHeightStepper, converted);
}

void BarcodeDrawer::setBarHeightStepperRange(const MeasurementUnit::StepperRange& range) {
    // The smallest height also serves as the step, so with a minimum of 0.1 the stepper goes 0.1,
    // 0.2, 0.3.
    setRange(C::BarHeightStepper, range.minimum, range.maximum, range.minimum);
}

// --- flags by type ---------------------------------------------------------------------------------

BarcodeDrawerFlags BarcodeDrawer::initBarcodeDrawerFlags(int type) {
    // Reads the sequence switch, so the switch must already show the current numbering. The ISBN
    // pop-up is then hidden for any type, and only the ISBN branch brings it back.
    const BarcodeDrawerFlags flags = barcodeDrawerFlags(type, control(C::Sequence).state == 1);
    _controls.setHidden(C::GapLabel, false);
    _controls.change(C::ISBNFormat, [](PaneControlState& s) {
        s.hidden = true;
        s.enabled = false;
    });
    if (type == kCode39) {
        // Only Code 39 brings back the full gap menu, and only if one was saved. Types in neither
        // branch leave the label's text and the menu as they were.
        _controls.setText(C::GapLabel, Bundle::main().localizedString("Char Gap:"));
        if (control(C::GapOrAttachment).items.size() <= 2 && _savedAddOnMenu)
            _controls.change(C::GapOrAttachment, [&](PaneControlState& s) { s.items = *_savedAddOnMenu; });
    } else if (barTypeHas(type, BarAbility::DrawerISBNPrefix)) {
        // The label stays in sight, naming the prefix pop-up; the hyphenation
        // pop-up has a row of its own.
        _controls.setText(C::GapLabel, Bundle::main().localizedString("Attachment:"));
        _controls.change(C::ISBNFormat, [](PaneControlState& s) {
            s.hidden = false;
            s.enabled = true;
        });
        // Saves the menu only while it is the full one. On a second ISBN barcode in a row the
        // pop-up already holds the two prefixes, and saving those would lose the gap items.
        if (control(C::GapOrAttachment).items.size() >= 3) {
            _savedAddOnMenu = control(C::GapOrAttachment).items;
            _controls.change(C::GapOrAttachment, [](PaneControlState& s) { s.items = isbnPrefixMenu(); });
        }
    }
    return flags;
}

void BarcodeDrawer::showHideBarcodeInfoItems(const BarcodeDrawerFlags& flags) {
    for (const PaneControlInfo& info : barcodeDrawerControls()) {
        // A negative index marks a control that has no flag; its enabled state is left alone. The
        // text options are switched off after this loop, since a flag could otherwise enable them
        // again while the text is off.
        const int index = barcodeDrawerFlagIndex(static_cast<C>(info.tag));
        if (index >= 0) _controls.setEnabled(static_cast<C>(info.tag), flags[static_cast<std::size_t>(index)]);
    }
    // The text's own options go with the text.
    if (control(C::HRT).state != 1)
        for (C c : {C::SSymbol, C::ESymbol, C::PrintChChar}) _controls.setEnabled(c, false);
}

void BarcodeDrawer::showHideSequenseInfoItems(bool on) {
    // This only disables the data field. Enabling it again is left to the flags, so
    // showHideBarcodeInfoItems has to run before this method.
    if (on && control(C::Sequence).state == 1) _controls.setEnabled(C::Data, false);
    _controls.setHidden(C::SequenceTabs, !on);
    for (C c : kTabControls) _controls.setHidden(c, !on);
    // Text only needs both numbering and a type that offers it, so the symbology pop-up must hold
    // its new state by now.
    _controls.setHidden(C::TextOnly, !on || !barTypeHas(selectedType(), BarAbility::DrawerTextOnly));
}

void BarcodeDrawer::clampWidthFields() {
    // The width is settled first because it sets the adjustment's limit. With a width of 20, an
    // adjustment of -15 becomes -10. Text that is not a number gives the smallest width, and for
    // the adjustment 0.
    const double width = std::clamp(number(C::BarWidth, control(C::BarWidth).text).value_or(kDrawerBarWidthMinimum),
                                     kDrawerBarWidthMinimum, kDrawerBarWidthMaximum);
    showNumber(C::BarWidth, width);
    setValue(C::BarWidthStepper, width);
    setRange(C::WidthAdjustStepper, -width / 2, 0, 1);
    const double adjust = std::clamp(number(C::WidthAdjust, control(C::WidthAdjust).text).value_or(0), -width / 2, 0.0);
    showNumber(C::WidthAdjust, adjust);
    setValue(C::WidthAdjustStepper, adjust);
    // For the height only the stepper is pulled into range; the text of its field stays as typed.
    const MeasurementUnit::StepperRange range = MeasurementUnit(_view.measure()).stepperRange();
    setRange(C::BarHeightStepper, range.minimum, range.maximum, range.minimum);
}

// --- the records -----------------------------------------------------------------------------------

TBarInfo BarcodeDrawer::getDrawerBarInfo() const {
    TBarInfo r;
    // For a counted barcode this text is the prefix, counter and suffix run together, not the
    // record's own data, so the mask given to writeBar decides whether it reaches the object.
    r.setData(control(C::Data).text);
    r.type = static_cast<std::int16_t>(selectedType());
    // One number sets bars and spaces alike. Text that does not parse falls back to the stepper's
    // value, so half-typed input still gives a usable record.
    r.barW = r.spaceW = number(C::BarWidth, control(C::BarWidth).text).value_or(control(C::BarWidthStepper).value);
    r.widthAdjust =
        number(C::WidthAdjust, control(C::WidthAdjust).text).value_or(control(C::WidthAdjustStepper).value);
    r.barH = control(C::BarHeight).enabled ? barHeightInches() : 1;
    if (control(C::GapOrAttachment).enabled) {
        // The pop-up serves as gap or as prefix depending on the type, so its tag goes into both
        // fields. The prefix keeps only the tag's low eight bits.
        const int tag = control(C::GapOrAttachment).state;
        r.chargap = tag;
        r.attachment = static_cast<std::uint8_t>(tag);
    } else {
        r.chargap = 1;
        r.attachment = 1;
    }
    // Only state 1 counts as on here and below, so a mixed check box is recorded as off.
    r.HRT = control(C::HRT).state == 1;
    r.sSymbol = control(C::SSymbol).state == 1;
    r.eSymbol = control(C::ESymbol).state == 1;
    r.printChChar = control(C::PrintChChar).state == 1;
    r.CheckSymb = control(C::CheckSymb).state == 1;
    r.bearers = control(C::Bearers).state == 1;
    r.isbnFormat = control(C::ISBNFormat).state;
    return r;
}

TSequence BarcodeDrawer::gatherSequence() const {
    TSequence s;
    s.setIsPresent(control(C::Sequence).state == 1);
    s.setPrefix(control(C::Prefix).text);
    s.setCounter(control(C::Counter).text);
    s.setPostamble(control(C::Postamble).text);
    s.setIncrement(control(C::Increment).text);
    s.setRepeat(Sequence::readInt32(control(C::Repeat).text));
    s.setTextOnly(control(C::TextOnly).state == 1);
    const bool file = control(C::SequenceTabs).state == kFileTab;
    s.setIsFile(file);
    // A path left in the field from earlier is dropped on the Counter tab, so a counted sequence
    // carries no file.
    s.setPath(file ? control(C::Path).text : std::string());
    return s;
}

TSequence BarcodeDrawer::getDrawerSeqInfo() const {
    TSequence s = gatherSequence();
    // The file is read only when the File tab has a path. If reading fails, the record is still
    // returned, with its path but without pieces set here.
    if (s.isFile() && !s.path().empty())
        if (std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(s.path(), kSequenceDataFileMaxBytes))
            s.setSdata(splitSequenceData(*bytes));
    return s;
}

bool BarcodeDrawer::validateSeqCounterValue() const {
    const std::string& text = control(C::Counter).text;
    // all_of is true for an empty text, so an empty counter passes. A sign, a space or a letter
    // fails, as in "-1" or "12a".
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void BarcodeDrawer::changeBarcodeDrawerDataString() {
    // Same order as in showDataOf, but taken from the fields as they stand, so it can run before
    // the object has taken the new values.
    _controls.setText(C::Data, control(C::Prefix).text + control(C::Counter).text + control(C::Postamble).text);
}

void BarcodeDrawer::writeBar(std::uint32_t fields) {
    // The record describes all controls, and the mask picks what is written, so that a click does
    // not spread one barcode's other values over the selection. An empty mask writes nothing.
    if (fields) _view.setSelectedBarInfo(getDrawerBarInfo(), fields);
}

// Uses the record without the file's pieces, so writing a sequence field does not read the data
// file here.
void BarcodeDrawer::writeSequence(std::uint32_t fields) { _view.setSelectedSeqInfo(gatherSequence(), fields); }
