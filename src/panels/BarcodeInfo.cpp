/*
 * Connects the barcode window's controls with the selected objects in both directions. refresh()
 * loads the formatters, the enabled and hidden flags and then the values from the selection into
 * the control states, which report changes to the port. The user's edits arrive by kind of
 * control, are checked against those states and go on to one setter per property. An ActionScope
 * groups the changes of an action for undo and holds back reloads until the outermost scope ends.
 * Selection and ports are borrowed pointers, so their owners must keep them alive.
 */
#include "panels/BarcodeInfo.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "panels/BarcodeOptionItems.h"
#include "panels/PanelUnits.h"
#include "panels/PeopleList.h"
#include "panels/QRTemplates.h"
#include "platform/Settings.h"
#include "platform/StringValues.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

using C = BarcodeInfoControl;

// The length fields: their bounds and stepper increments, in inches or in
// points, as single-precision constants converted into the unit in effect.
struct LengthRow {
    BarcodeInfoControl field;
    // Bounds and step share one unit within a row; updateFormatters() converts the three together.
    float minimum, maximum, step;
    // Picks the conversion: true goes through convertFromPoints(), false through
    // convertFromInches().
    bool points;
};
// field, minimum, maximum, stepper increment, in points (else inches)
constexpr LengthRow kLengthRows[] = {
    {C::tvBarHeight, 0.1f, 3.0f, 0.0625f, false},
    {C::tvBarWidth, 0.006f, 0.05f, 0.0001f, false},
    {C::tvBarAdjust, -0.007f, 0.0f, 0.0001f, false},
    {C::tvHrtOffset, -3.0f, 20.0f, 1.0f, true},
};

// The highest PDF417 correction level: levels 0 to 8 add 2 to 512 codewords.
constexpr int kMaxPdf417Level = 8;

// The cells of the vCard mode, by index: the whole card, or its values alone.
constexpr const char* kVCardModes[] = {"Full Card", "Values Only"};

// Takes the place of a port that is not set, so _port is never null and can be called without a
// test. The same object serves every window.
BarcodeInfoPort& noPort() {
    static BarcodeInfoPort none;
    return none;
}

// The numbering calls use this in the same way, and their results then come from the base class.
NumberingPort& noNumbering() {
    static NumberingPort none;
    return none;
}

std::span<const BarcodeOptionItem> optionItemsOf(BarcodeInfoControl popUp) {
    switch (popUp) {
        case C::pbBarGap: return barcodeOptionItems(BarcodeOption::CharacterGap);
        case C::pbAttach: return barcodeOptionItems(BarcodeOption::Attachment);
        case C::pbISBNPattern: return barcodeOptionItems(BarcodeOption::ISBNPattern);
        case C::itf14Pattern: return barcodeOptionItems(BarcodeOption::TextGrouping);
        case C::pbLabelAlignment: return barcodeOptionItems(BarcodeOption::LabelAlignment);
        case C::errLevel: return barcodeOptionItems(BarcodeOption::QRErrorLevel);
        // A control without option items gives an empty list, and takeTag() then refuses every tag
        // for it.
        default: return {};
    }
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------

BarcodeInfo::BarcodeInfo(RectsView& view)
    : _view(view), _port(&noPort()), _numbering(&noNumbering()), _controls(numberedControlLinks<BarcodeInfoControl>()),
      // Undo and redo of this window reload the barcode fields.
      _undoRedo(_view.undoManager(), [this] { undoNotification(); }) {
    // The port is looked up at each notice, so a later setPort() takes effect without setting this
    // again. The callback holds this object's address, so the object must stay where it is.
    _controls.setNotify([this](BarcodeInfoControl c) { _port->controlChanged(c); });
    _controls.setRange(C::slPdf417Level, 0, kMaxPdf417Level, 1);
    // The numbering steppers move through what the counter fields read (32-bit
    // numbers); the repeats start at one label.
    constexpr double kInt32Max = 2147483647.0;
    // A double holds every 32-bit integer exactly. The range is symmetric, so the lowest 32-bit
    // number, -2147483648, lies just outside it.
    _controls.setRange(C::spCounter, -kInt32Max, kInt32Max, 1);
    _controls.setRange(C::spIncrement, -kInt32Max, kInt32Max, 1);
    _controls.setRange(C::spRepeatTimes, 1, kInt32Max, 1);
    _controls.setRange(C::spRepeatFromFile, 1, kInt32Max, 1);
    _controls.change(C::lbCounterNote, [](BarcodeInfoControlState& s) { s.hidden = true; });
    _controls.silent(C::abtable).state = -1;  // no person selected
    // The first load comes last, when the notice and the fixed ranges are in place.
    refresh();
}

BarcodeInfo::~BarcodeInfo() = default;

// Null returns to the port that does nothing. The pointer is not owned, so the caller has to reset
// it before its port goes away.
void BarcodeInfo::setPort(BarcodeInfoPort* port) { _port = port ? port : &noPort(); }

void BarcodeInfo::setNumberingPort(NumberingPort* port) { _numbering = port ? port : &noNumbering(); }

// The vector is kept by address and read again by every later action, so it must outlive this use.
// Null counts as an empty selection. A change in the vector's contents shows only after another
// refresh().
void BarcodeInfo::setSelectedRects(const std::vector<GraphicPtr>* selection) {
    _selectedRects = selection;
    refresh();
}

// Built anew on each call, so the titles follow the present language. takeTag() checks a chosen
// tag against the same list, so an item left out here cannot be chosen either.
std::vector<BarcodeInfo::PopUpItem> BarcodeInfo::popUpItems(BarcodeInfoControl popUp) {
    std::vector<PopUpItem> items;
    if (popUp == C::pbBarType) {
        for (const BarTypeMenuItem& item : barTypeMenuItems()) items.push_back({std::string(item.title), item.tag});
        return items;
    }
    if (popUp == C::pbQRCodeTemplate) {
        // Relies on the template tags running without a gap from the first to the last constant.
        for (int tag = QRTemplateNone; tag <= QRTemplateXCard; ++tag)
            items.push_back({localizedText(QRTemplates::templateTitle(tag)), tag});
        return items;
    }
    if (popUp == C::mxABDataMode) {
        // The cell's index doubles as its tag and as the state that takeIndex() stores for this
        // control.
        for (int cell = 0; cell < 2; ++cell) items.push_back({localizedText(kVCardModes[cell]), cell});
        return items;
    }
    for (const BarcodeOptionItem& item : optionItemsOf(popUp)) items.push_back({barcodeOptionTitle(item), item.tag});
    return items;
}

// The page is kept as its identifier text rather than as a number, so reordering the pages leaves
// a stored choice intact. The key must match the one in storePage().
std::optional<BarcodeInfoPage> BarcodeInfo::storedPage() const {
    return barcodePageWithIdentifier(_view.settings().stringForKey("BarcodeInfo"));
}

void BarcodeInfo::storePage(BarcodeInfoPage page) {
    _view.settings().setObject(PropertyList(pageIdentifier(page)), "BarcodeInfo");
}

// --- control states -------------------------------------------------------------------

void BarcodeInfo::setFlags(const BarcodeControlFlag& flag) {
    // Both properties go into one change of the control rather than two.
    _controls.change(flag.control, [&](BarcodeInfoControlState& s) {
        s.enabled = flag.enabled;
        s.hidden = flag.hidden;
    });
}

// --- units and formatters ---------------------------------------------------------------

UnitKind BarcodeInfo::unit() const { return MeasurementUnit(_view.measure()).kind(); }

// The unit is read from the view on each call, so these conversions follow a change of unit at
// once; the formatters and ranges follow only with the next updateFormatters().
float BarcodeInfo::convertFromInches(float inches) const { return MeasurementUnit(_view.measure()).convertUnitsF(inches); }

float BarcodeInfo::convertToInches(float value) const {
    return MeasurementUnit(_view.measure()).convertUnits2inchesF(value);
}

float BarcodeInfo::convertFromPoints(float points) const { return Length::fromPoints(points).inUnitF(unit()); }

float BarcodeInfo::convertToPoints(float value) const { return Length::fromUnitF(unit(), value).pointsF(); }

// Gives each length field a formatter and its followers the same bounds, so a stepper cannot move
// to a value its field would reject. Runs at every refresh, because the bounds are in the unit in
// effect.
void BarcodeInfo::updateFormatters() {
    // Four decimals are needed to show one step of the bar width in inches, 0.0001.
    const std::string pattern = "0.0000 " + lengthSuffix(unit());
    for (const LengthRow& row : kLengthRows) {
        auto convert = [&](float v) -> double { return row.points ? convertFromPoints(v) : convertFromInches(v); };
        const double minimum = convert(row.minimum), maximum = convert(row.maximum), step = convert(row.step);
        NumberFormatter f(pattern);
        f.setMinimum(minimum);
        f.setMaximum(maximum);
        _controls.setFormatter(row.field, std::move(f));
        _controls.forFollowers(row.field, [&](BarcodeInfoControl c) { _controls.setRange(c, minimum, maximum, step); });
    }
}

// --- reloads ------------------------------------------------------------------------------

BarcodeInfo::ActionScope::ActionScope(BarcodeInfo& info) : _info(info) {
    // Only the outermost scope opens an undo group; a setter called from within another action
    // just raises the count.
    if (_info._actionDepth++ == 0)
        if (UndoManager* um = _info._view.undoManager()) um->beginUndoGrouping();
}

BarcodeInfo::ActionScope::~ActionScope() {
    // The order matters: the group is closed first, with the count already back at 0, so refresh()
    // runs instead of postponing itself again.
    if (--_info._actionDepth > 0) return;
    if (UndoManager* um = _info._view.undoManager()) um->endUndoGrouping();
    if (_info._refreshPending) {
        // Cleared before the reload, so that a request raised during it is not lost.
        _info._refreshPending = false;
        _info.refresh();
    }
}

// Within an action the reload is only noted, and several requests become one reload at the end.
// Otherwise an action that changes several properties would reload controls whose values it has
// yet to read.
void BarcodeInfo::refresh() {
    if (_actionDepth > 0) {
        _refreshPending = true;
        return;
    }
    // Typing that has not reached the barcodes yet reaches them before the
    // data field is loaded again.
    flushPendingApply();
    // The formatters come first because the values are shown through them.
    updateFormatters();
    enableControls();
    updateValues();
}

void BarcodeInfo::enableControls() {
    enableBarcodeControls();
    enableSerializeControls();
}

void BarcodeInfo::updateValues() {
    updateBarValues();
    // Spreadsheet data is loaded only when updateFileLocation() returns false. The counter values
    // come last, since they ask the numbering port whether its preview is empty.
    if (!_numbering->updateFileLocation()) _numbering->updateExcelData();
    updateCounterValues();
}

void BarcodeInfo::updateBarValues() {
    const bool barcode = hasBarcode();
    // Type 0 stands for a selection without a barcode. The tests of abilities below then run on 0
    // instead of on a type left from an earlier selection.
    const int G = barcode ? barType() : 0;

    // Only a text that differs is loaded: the view keeps its caret otherwise.
    _controls.setText(C::tvBarData, barcode ? barData() : std::string());
    _controls.setState(C::pbBarType, barcode ? G : 0);
    _controls.showField(C::tvBarWidth, barWidth());
    _controls.showField(C::tvBarAdjust, barAdjust());
    _controls.showField(C::tvBarHeight, barHeight());
    // A type without the ability gets a fixed tag, here 1, rather than a stored value that has no
    // meaning for it.
    _controls.setState(C::pbBarGap, barTypeHas(G, BarAbility::CharGap) ? barGap() : 1);
    _controls.setState(C::pbAttach, barTypeHas(G, BarAbility::Attachment) ? attachment() : 1);

    if (barcode) {
        _controls.setState(C::btnHRT, hrt());
        _controls.setState(C::btnSysNumber, sysNumber());
        _controls.setState(C::btnCheckChar, checkChar());
        _controls.setState(C::btnStartEnd, startEnd());
        _controls.setState(C::btnCheckSymb, checkSymb());
        _controls.setState(C::btnBearers, bearers());
        // A mixed FNC1 shows as on: a click flips every barcode's own.
        _controls.setState(C::btnF1, fnc1() & 1);
    } else {
        // Without a barcode these boxes are neither on nor off, so all of them take -1 instead of
        // keeping the last selection's states.
        for (BarcodeInfoControl c : {C::btnHRT, C::btnSysNumber, C::btnCheckChar, C::btnStartEnd, C::btnCheckSymb,
                                     C::btnBearers, C::btnF1})
            _controls.setState(c, -1);
    }
    _controls.setState(C::pbISBNPattern, barTypeHas(G, BarAbility::ISBNPattern) ? isbnPattern() : 0);
    _controls.setState(C::itf14Pattern, barTypeHas(G, BarAbility::TextGrouping) ? itfTextGroups() : 0);

    _controls.setState(C::btnABdata, useAddressData());
    _controls.setState(C::mxABDataMode, usevCardData());
    _controls.setState(C::errLevel, errorLevel());

    // No value at all is passed without a barcode, because 0 is a valid offset and would look like
    // a setting.
    _controls.showNumber(C::tvHrtOffset, barcode ? std::optional<double>(hrtOffset()) : std::nullopt);

    _controls.setState(C::useDimentions, barcode ? useDims() : -1);
    _controls.setState(C::pbLabelAlignment, labelAlignment());
    // Read once, so that the slider and the number beside it show the same level.
    const int level = errorPdf417Level();
    _controls.setValue(C::slPdf417Level, level);
    _controls.setText(C::tfCorrection, std::to_string(level));
    // Called again although refresh() has already done so: the flags depend on the address-data,
    // dimensions and text boxes, whose states have only now been loaded.
    enableBarcodeControls();
}

// Collects what the layout depends on, leaves the decision to the free function and applies its
// answer. The type comes from the first selected barcode, while several of the switches are read
// from the control states, so those have to be current.
void BarcodeInfo::enableBarcodeControls() {
    BarcodeControlFacts facts;
    ColorBarcode* first = firstBarcode();
    facts.type = first ? first->barType() : 0;
    // With no people list attached the test stops at the null pointer and counts as no people.
    facts.hasPeople = _people && !_people->abPeople().empty();
    facts.checkSymb = checkSymb();
    facts.templateTag = useTemplate();
    facts.discloseData = control(C::discloseData).state;
    facts.addressBook = control(C::btnABdata).state;
    facts.useDimensions = control(C::useDimentions).state;
    facts.hrt = control(C::btnHRT).state;
    // The leading :: is needed: within this class the plain name finds the member function, which
    // takes no arguments.
    _layout = ::enableBarcodeControls(facts);

    for (const BarcodeControlFlag& flag : _layout.flags) setFlags(flag);
    // The layout returns its own disclosure state, which may differ from the one put in, so it is
    // written back to the control.
    _controls.setState(C::discloseData, _layout.discloseData);
    _controls.setState(C::pbQRCodeTemplate, facts.templateTag);
    _controls.change(C::btnSysNumber, [&](BarcodeInfoControlState& s) { s.title = localizedText(_layout.sysNumberTitle); });
    _controls.change(C::btnCheckChar, [&](BarcodeInfoControlState& s) { s.title = localizedText(_layout.checkCharTitle); });
    // The grouping pop-up and its label share one row, which the layout picks; moving only one
    // would separate them.
    for (BarcodeInfoControl c : {C::itf14Pattern, C::lblGrouping})
        _controls.change(c, [&](BarcodeInfoControlState& s) { s.row = _layout.groupingRow; });
}

void BarcodeInfo::enableSerializeControls() {
    NumberingFacts facts;
    // The first barcode or plain rectangle in the selection decides for all: the loop skips other
    // objects and stops there. In a selection of a rectangle followed by a barcode, textObject is
    // true and matrixLike false.
    for (const GraphicPtr& o : selection()) {
        auto* barcode = dynamic_cast<ColorBarcode*>(o.get());
        if (!barcode && o->className() != "ColorRect") continue;
        facts.numberingObject = true;
        facts.textObject = barcode == nullptr;
        facts.matrixLike = barcode && isBarTypeOfFamily(barcode->barType(), BarcodeFamily::Matrix);
        facts.fileValues = o->fileSequenceEnabled();
        break;
    }
    facts.serialize = control(C::btnSerialize).state;
    facts.sequenceMode = control(C::sequenceMode).state;
    // Taken from the field's text, not from the objects, so a location that has just been typed
    // counts.
    facts.locationEmpty = control(C::tvLocation).text.empty();
    for (const BarcodeControlFlag& flag : enableSerializeFlags(facts)) setFlags(flag);
    _view.enableSequenceNavigate();
}

// Loads the numbering from the selection. The texts come first, because the steppers take their
// values from them further down.
void BarcodeInfo::updateCounterValues() {
    _controls.setState(C::btnSerialize, serialize());
    const bool found = firstNumberingObject() != nullptr;
    _controls.setText(C::tvPrefix, prefix());
    _controls.setText(C::tvCounter, counter());
    _controls.setText(C::tvPostfix, postamble());
    _controls.setText(C::tvIncrement, increment());
    _controls.setText(C::tvRepeatTimes, repeatTimes());
    _controls.setText(C::tvRepeatFromFile, repeatFromFile());
    _numbering->updateCounterData(found);
    _controls.setState(C::sequenceMode, sequenceMode());
    // A data file's preview shows its own path in the field.
    if (_numbering->previewIsEmpty()) _controls.setText(C::tvLocation, location());
    const std::pair<BarcodeInfoControl, BarcodeInfoControl> pairs[] = {
        {C::spCounter, C::tvCounter},
        {C::spIncrement, C::tvIncrement},
        {C::spRepeatTimes, C::tvRepeatTimes},
        {C::spRepeatFromFile, C::tvRepeatFromFile},
    };
    // The steppers are read from the texts just loaded, so field and stepper agree; a text that is
    // no number counts as 0.
    for (const auto& [stepper, field] : pairs) _controls.setValue(stepper, Sequence::readInt32(control(field).text));
    _controls.setState(C::btnShowTextOnly, textOnly());
    showCounterNote();
}

// --- the user's edits -----------------------------------------------------------------------

void BarcodeInfo::controlTextDidChange(BarcodeInfoControl field, std::string_view text) {
    // The search runs with each keystroke and touches no barcode, so it leaves before the checks
    // for the offset field.
    if (field == C::abSearchField && control(field).enabled && !control(field).hidden) {
        searchTextDidChange(std::string(text));
        return;
    }
    // Of the barcode's fields only the text offset applies while it is typed; the others here wait
    // for the end of the edit.
    if (field != C::tvHrtOffset || !control(field).enabled) return;
    // The field keeps what the user types; only a number the formatter takes applies.
    BarcodeInfoControlState& shown = _controls.silent(field);
    shown.text = std::string(text);
    const std::optional<double> value = formatter(field)->parse(text);
    if (!value) return;
    shown.value = *value;
    setHrtOffset(field, *value, false);
}

// Returns false in one case only: a length field whose text its formatter does not accept.
// Disabled fields, unchanged texts and fields not listed here count as finished.
bool BarcodeInfo::controlTextDidEndEditing(BarcodeInfoControl field, std::string_view text) {
    switch (field) {
        case C::tvBarWidth:
        case C::tvBarAdjust:
        case C::tvBarHeight:
        case C::tvHrtOffset: break;
        case C::tvLocation:
            _controls.setText(field, std::string(text));
            typedLocation(std::string(text));
            return true;
        case C::tvPrefix:
        case C::tvCounter:
        case C::tvPostfix:
        case C::tvIncrement:
        case C::tvRepeatTimes:
        case C::tvRepeatFromFile: {
            // Stored as typed; a text that is no number counts as 0 where a
            // number is read. Leaving a field as it was changes nothing.
            if (!control(field).enabled || text == control(field).text) return true;
            const std::string typed(text);
            switch (field) {
                // The counter and the increment go on as text, so leading zeros as in 007 reach
                // the setter; the repeats are passed as numbers.
                case C::tvPrefix: setPrefix(typed); break;
                case C::tvCounter: setCounter(field, typed); break;
                case C::tvPostfix: setPostamble(typed); break;
                case C::tvIncrement: setIncrement(field, typed); break;
                case C::tvRepeatTimes: setRepeatTimes(field, Sequence::readInt64(typed)); break;
                default: setRepeatFromFile(field, Sequence::readInt64(typed)); break;
            }
            return true;
        }
        default: return true;
    }
    if (!control(field).enabled) return true;
    // Leaving a field as it was shown changes nothing: no rounding, no undo
    // step, no changed mark.
    if (field != C::tvHrtOffset && text == control(field).text) return true;
    // The formatter is used without a null test. The four fields that get this far are the ones
    // updateFormatters() covers, so a further field in the first switch needs a row in kLengthRows
    // too.
    const std::optional<double> value = formatter(field)->parse(text);
    if (!value) {
        _port->controlChanged(field);  // the field shows its value again
        return false;
    }
    switch (field) {
        case C::tvBarWidth: setBarWidth(field, *value); break;
        case C::tvBarAdjust: setBarAdjust(field, *value); break;
        case C::tvBarHeight: setBarHeight(field, *value); break;
        default:
            // The offset applied while it was typed; the field shows it formatted.
            if (ColorBarcode* first = firstBarcode(); first && first->hrtOffset() != convertToPoints(static_cast<float>(*value)))
                setHrtOffset(field, *value, false);
            // With the stored text emptied, the formatted text differs from it even when it equals
            // what was typed.
            _controls.silent(field).text.clear();
            _controls.showNumber(field, *value);
            break;
    }
    return true;
}

// Each stepper passes itself as the source of the change, where the text path passes the field.
// Lengths arrive in the unit in effect, like typed ones.
void BarcodeInfo::takeValue(BarcodeInfoControl c, double value) {
    if (!control(c).enabled || control(c).hidden) return;
    switch (c) {
        case C::spBarWidth: setBarWidth(c, value); break;
        case C::spBarAdjust: setBarAdjust(c, value); break;
        case C::spBarHeight: setBarHeight(c, value); break;
        case C::spHrtOffset: setHrtOffset(c, value); break;
        // The slider may stop between levels, and the nearest whole one is taken: 3.6 gives 4.
        case C::slPdf417Level: setPdf417ErrorLevel(static_cast<int>(std::lround(value))); break;
        case C::spCounter:
        case C::spIncrement:
        case C::spRepeatTimes:
        case C::spRepeatFromFile: {
            const BarcodeInfoControlState& stepper = control(c);
            // Rounding comes before clamping: a repeat of 0.2 becomes 0 and then the minimum, 1.
            const double clamped = std::clamp(std::round(value), stepper.minimum, stepper.maximum);
            // The stepper has to hold the new number before the setters run: the counter and the
            // increment get an empty text below, with only the control to tell where the value is.
            _controls.setValue(c, clamped);
            const auto n = static_cast<std::int64_t>(clamped);
            if (c == C::spCounter) setCounter(c, {});
            else if (c == C::spIncrement) setIncrement(c, {});
            else if (c == C::spRepeatTimes) setRepeatTimes(c, n);
            else setRepeatFromFile(c, n);
            break;
        }
        default: break;
    }
}

void BarcodeInfo::toggle(BarcodeInfoControl c) {
    if (!control(c).enabled || control(c).hidden) return;
    // A mixed box, -1, turns on at the first click, and so does one that is off.
    const int state = control(c).state == 1 ? 0 : 1;
    switch (c) {
        case C::btnHRT: setHRT(state); break;
        case C::btnSysNumber: setSysNumber(state); break;
        case C::btnCheckChar: setCheckChar(state); break;
        case C::btnStartEnd: setStartEnd(state); break;
        case C::btnCheckSymb: setCheckSymb(state); break;
        case C::btnBearers: setBearers(state); break;
        // The computed state is not passed, because each barcode flips its own setting.
        case C::btnF1: setFnc1(); break;
        case C::useDimentions: setUseDims(state); break;
        case C::discloseData: discloseBarData(state); break;
        case C::btnABdata:
            // Shown at once, so that a refusal shows the box as it was again.
            _controls.setState(c, state);
            setUseAddressBookData(state);
            break;
        case C::btnSerialize: setSerialize(state); break;
        case C::btnShowTextOnly: setTextOnly(state); break;
        default: break;
    }
}

void BarcodeInfo::takeTag(BarcodeInfoControl popUp, int tag) {
    if (!control(popUp).enabled || control(popUp).hidden) return;
    // The address groups are listed by groupItems(); popUpItems() has no entries for them, so
    // every group would be refused.
    const std::vector<PopUpItem> items = popUp == C::abGroups ? groupItems() : popUpItems(popUp);
    if (std::none_of(items.begin(), items.end(), [tag](const PopUpItem& i) { return i.tag == tag; })) return;
    // The pop-up shows the new tag before its setter runs, and a reload triggered by the setter
    // replaces it with what the objects hold.
    _controls.setState(popUp, tag);
    switch (popUp) {
        case C::pbBarType: setBarType(tag); break;
        case C::pbBarGap: setBarGap(tag); break;
        case C::pbAttach: setAttachment(tag); break;
        case C::pbISBNPattern: setISBNPattern(tag); break;
        case C::itf14Pattern: setItfTextGroups(tag); break;
        case C::errLevel: setErrorLevel(tag); break;
        case C::pbLabelAlignment: setLabelAlignment(tag); break;
        case C::pbQRCodeTemplate: setQRCodeTemplate(tag); break;
        case C::abGroups: groupChanged(tag); break;
        default: break;
    }
}

// Handles the controls that report a position instead of a tag. The two-cell controls accept 0 and
// 1 only, while the people table passes its row on unchecked, so tableViewSelectionDidChange() has
// to cope with -1 for no row.
void BarcodeInfo::takeIndex(BarcodeInfoControl c, int index) {
    if (!control(c).enabled || control(c).hidden) return;
    if (c == C::mxABDataMode) {
        if (index != 0 && index != 1) return;
        _controls.setState(c, index);
        setAddressBookDataMode(index);
    } else if (c == C::abtable) {
        tableViewSelectionDidChange(index);
    } else if (c == C::sequenceMode) {
        if (index != 0 && index != 1) return;
        selectSequenceMode(index);
    }
}

// A click on the window's background hands the keyboard back to the canvas.
void BarcodeInfo::mouseDown() { makeRectViewKey(); }

// --- the end of an action -------------------------------------------------------------------

void BarcodeInfo::redrawAll() { _view.invalidateGraphic(nullptr); }

void BarcodeInfo::changed() { _view.wasChanged(); }

void BarcodeInfo::makeRectViewKey() {
    _view.viewHost().focusCanvas();
    // The callback is optional; an empty std::function would throw if it were called.
    if (_activationRefresh) _activationRefresh();
}

// --- selection helpers ------------------------------------------------------------------------

const std::vector<GraphicPtr>& BarcodeInfo::selection() const {
    // The function returns a reference, so the empty selection needs an object that outlives the
    // call.
    static const std::vector<GraphicPtr> none;
    return _selectedRects ? *_selectedRects : none;
}

// The pointers are borrowed from the selection, in its order, and stay valid only as long as the
// objects do. Objects that are not barcodes are left out.
std::vector<ColorBarcode*> BarcodeInfo::selectedBarcodes() const {
    std::vector<ColorBarcode*> barcodes;
    for (const GraphicPtr& o : selection())
        if (auto* b = dynamic_cast<ColorBarcode*>(o.get())) barcodes.push_back(b);
    return barcodes;
}

// In a mixed selection the first barcode stands for the rest wherever a single type is needed;
// callers must expect null.
ColorBarcode* BarcodeInfo::firstBarcode() const {
    for (const GraphicPtr& o : selection())
        if (auto* b = dynamic_cast<ColorBarcode*>(o.get())) return b;
    return nullptr;
}

ColorRect* BarcodeInfo::firstNumberingObject() const {
    for (const GraphicPtr& o : selection()) {
        const std::string cls = o->className();
        // Compares exact class names, so a derived class that reports another name does not count,
        // whereas the cast in firstBarcode() would accept a class derived from the barcode.
        if (cls == "ColorRect" || cls == "ColorBarcode") return o.get();
    }
    return nullptr;
}
