/*
 * Fills the controls of an object panel from the selected objects and carries the user's edits
 * back to them. Typed text, steppers, sliders, check boxes, pop-ups and colour wells look up their
 * setter in constant tables, store the new state in the control and then call the setter; buttons
 * act by their tag. The reload methods go the other way, from the selection to the controls, and
 * enabling runs after them because it reads the states just shown. While _batchDepth is above zero
 * the reload and enabling methods only record a bit in _pending, which runDeferred later works off
 * once per kind.
 */
#include "panels/ObjectInfo.h"

#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/CDashArray.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "panels/PanelUnits.h"
#include "platform/FontPanel.h"
#include "platform/Settings.h"
#include "platform/StringValues.h"
#include "platform/UndoManager.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using C = ObjectInfoControl;

// Stands for "no bound": updateFormatters sets a typed limit only when it is finite, so an
// infinite one leaves the formatter open on that side.
constexpr double kNone = std::numeric_limits<double>::infinity();
// Lengths the geometry fields take, in points either way of the label's
// origin: one point inside the limit a document keeps object coordinates
// within (ColorRect::checkBounds puts 65535 and more back at 0 when a file is
// read), so that a field taken to its end, rounded by its unit, still opens
// as saved.
constexpr float kLengthBound = 65534;
// The kerning stepper's maximum while no barcode limits it (2^63, what a
// barcode answers when it has no limit).
constexpr double kNoKerningLimit = 9.223372036854775808e18;

// Chooses the text after the number. Length is more than a suffix: for such rows updateFormatters
// ignores the row's own numbers and derives pattern, range and step from the document's unit.
enum class Suffix { None, Points, Percent, Length };

// One row per number field. The typed bounds go to the field's formatter and the other range to
// the controls that follow it, because the two can differ: kerning may be typed without an upper
// bound, while its stepper needs a finite maximum.
struct FieldRow {
    ObjectInfoControl field;
    const char* number;  // the number part of the pattern (lengths: by unit)
    Suffix suffix;
    double typedMinimum, typedMaximum;  // what a typed text may give (±kNone: unbounded)
    // The step reaches steppers only; sliders that follow a field are given 0.
    double minimum, maximum, step;      // range and step of the field's stepper and slider
};

// The fields and their formatters. Angles take any typed number and are
// reduced into [0, 360) by their setters; their steppers and sliders run
// 0–360. Lengths are set up by unit in updateFormatters.
// field, number part, suffix, typed bounds, stepper and slider range, step
constexpr FieldRow kFieldRows[] = {
    {C::tvOriginX, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvOriginY, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvWidth, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvHeight, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvImgOffsetX, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvImgOffsetY, "", Suffix::Length, 0, 0, 0, 0, 0},
    {C::tvAngle, "#,##0.00", Suffix::None, -kNone, kNone, 0, 360, 1},
    // New strokes are half a point wide: two decimals, half-point steps.
    {C::tvLineWidth, "#,##0.##", Suffix::Points, 0, 50, 0, 50, 0.5},
    {C::tvFillAngle, "#,##0.00", Suffix::None, -kNone, kNone, 0, 360, 1},
    {C::tvShadowDistance, "#,##0.##", Suffix::Points, 0, 100, 0, 100, 1},
    {C::tvShadowAngle, "#,##0", Suffix::None, -kNone, kNone, 0, 360, 1},
    {C::tvImgScaleX, "#,##0.##", Suffix::Percent, 5, 1000, 5, 1000, 1},
    {C::tvImgScaleY, "#,##0.##", Suffix::Percent, 5, 1000, 5, 1000, 1},
    {C::tvImgTile, "#,##0", Suffix::None, 1, 20, 1, 20, 1},
    {C::tvTextSize, "#,##0.0", Suffix::Points, 4, 400, 4, 400, 1},
    {C::tvKerning, "#,##0.0", Suffix::Points, -10, kNone, -10, kNoKerningLimit, 0.1},
    {C::tvLeading, "#,##0.0", Suffix::Points, 0, 100, 0, 100, 1},
};

// Sliders of their own, with their ranges.
struct SliderRow {
    // These sliders have no row in kFieldRows, so updateFormatters does not set their ranges; the
    // constructor does.
    ObjectInfoControl slider;
    double minimum, maximum;
};
constexpr SliderRow kOwnSliders[] = {{C::slShadowBlur, 0, 50}, {C::slImgOpacity, 0, 100}};

// Shown in a colour well that has no colour to give, such as the fill wells while Fill is off.
const Colour kLightGrey = Colour::calibratedWhite(2.0 / 3.0);

// What a number action does with its sender's value.
using ValueSetter = void (ObjectInfo::*)(ObjectInfoControl, double);
// The key is called field in FieldRow too, so that rowFor can search both tables. For a slider
// without a number field it holds the slider itself.
struct ValueAction {
    ObjectInfoControl field;
    ValueSetter setter;
};
// The end-of-editing dispatch of the fields, and the actions of their
// steppers and sliders (which act for the field they move with).
constexpr ValueAction kValueActions[] = {
    {C::tvOriginX, &ObjectInfo::setOriginX},
    {C::tvOriginY, &ObjectInfo::setOriginY},
    {C::tvWidth, &ObjectInfo::setWidth},
    {C::tvHeight, &ObjectInfo::setHeight},
    {C::tvAngle, &ObjectInfo::setAngle},
    {C::tvLineWidth, &ObjectInfo::setLineWidth},
    {C::tvFillAngle, &ObjectInfo::setFillAngle},
    {C::tvShadowDistance, &ObjectInfo::setShadowDistance},
    {C::tvShadowAngle, &ObjectInfo::setShadowAngle},
    {C::tvImgOffsetX, &ObjectInfo::setImgOffsetX},
    {C::tvImgOffsetY, &ObjectInfo::setImgOffsetY},
    {C::tvImgScaleX, &ObjectInfo::setImgScaleX},
    {C::tvImgScaleY, &ObjectInfo::setImgScaleY},
    {C::tvTextSize, &ObjectInfo::setTextSize},
    {C::tvImgTile, &ObjectInfo::setImageTile},
    {C::tvKerning, &ObjectInfo::setKerning},
    {C::tvLeading, &ObjectInfo::setLeading},
    {C::slShadowBlur, &ObjectInfo::setShadowBlur},
    {C::slImgOpacity, &ObjectInfo::setImgOpacity},
};

using StateSetter = void (ObjectInfo::*)(int);
// The setter gets the bare number, so a check box state and a pop-up or segment index travel the
// same way.
struct StateAction {
    ObjectInfoControl control;
    StateSetter setter;
};
// Check boxes (their state), pop-ups and segments (the selected index).
constexpr StateAction kStateActions[] = {
    {C::bFixRatio, &ObjectInfo::setFixRatio},     {C::bFlipHor, &ObjectInfo::setFlipHor},
    {C::bFlipVert, &ObjectInfo::setFlipVert},     {C::bBorder, &ObjectInfo::setBorder},
    {C::bFill, &ObjectInfo::setFill},             {C::bShadow, &ObjectInfo::setShadow},
    {C::bShowImage, &ObjectInfo::setShowImage},   {C::bScaleBox, &ObjectInfo::setScaleBox},
    {C::bCenterImage, &ObjectInfo::setCenteredImage}, {C::bTintImage, &ObjectInfo::setTintImage},
    {C::pbLinePattern, &ObjectInfo::setLinePattern}, {C::pbFillType, &ObjectInfo::setFillType},
    {C::scTextAilgn, &ObjectInfo::setTextAlign},
};

using ColourSetter = void (ObjectInfo::*)(const Colour&);
struct ColourAction {
    ObjectInfoControl well;
    ColourSetter setter;
};
// A colour well missing from this table is ignored by takeColour.
constexpr ColourAction kColourActions[] = {
    {C::cwLineColor, &ObjectInfo::setLineColor},     {C::cwFillColor1, &ObjectInfo::setFillColor1},
    {C::cwFillColor2, &ObjectInfo::setFillColor2},   {C::cwShadowColor, &ObjectInfo::setShadowColor},
    {C::cwTintColor, &ObjectInfo::setTintImageColor}, {C::cwTextColor, &ObjectInfo::setTextColor},
};

// Finds the row for a control in any table whose rows have a field member. Null means the control
// is not in that table, which callers take as "not handled here".
template <typename Row, std::size_t N>
const Row* rowFor(const Row (&rows)[N], ObjectInfoControl c) {
    for (const Row& row : rows)
        if (row.field == c) return &row;
    return nullptr;
}

// Same search as rowFor, separate because these rows keep their key in control.
const StateAction* stateAction(ObjectInfoControl c) {
    for (const StateAction& a : kStateActions)
        if (a.control == c) return &a;
    return nullptr;
}

const ColourAction* colourAction(ObjectInfoControl c) {
    for (const ColourAction& a : kColourActions)
        if (a.well == c) return &a;
    return nullptr;
}

}  // namespace

namespace {
// One shared default port, so that _port is never null and is called without a check.
ObjectInfoPort& noPort() {
    static ObjectInfoPort none;
    return none;
}
}  // namespace

// --- set-up -------------------------------------------------------------------------

ObjectInfo::ObjectInfo(RectsView& view)
    : _view(view), _port(&noPort()), _controls(numberedControlLinks<ObjectInfoControl>()) {
    // Reads _port at each call rather than capturing it, so a port set later gets the
    // notifications without linking the controls again.
    _controls.setNotify([this](ObjectInfoControl c) { _port->controlChanged(c); });
    // The shadow-angle slider runs 90 degrees ahead of the field.
    _controls.setFollow([](ObjectInfoControl follower, double v) {
        // The sum wraps at 360: a field value of 0 puts the slider at 90, 269 at 359, 270 at 0 and
        // 300 at 30. Other followers take the field's value unchanged.
        return follower == C::slShadowAngle ? (v + 90 >= 360 ? v - 270 : v + 90) : v;
    });
    for (const SliderRow& row : kOwnSliders) _controls.setRange(row.slider, row.minimum, row.maximum, 1);
    refresh();
}

ObjectInfo::~ObjectInfo() = default;

void ObjectInfo::setPort(ObjectInfoPort* port) { _port = port ? port : &noPort(); }

// Keeps the pointer, not a copy: the list must stay alive until another is set. Null counts as
// nothing selected.
void ObjectInfo::setSelectedRects(const std::vector<GraphicPtr>* selection) {
    _selectedRects = selection;
    refresh();
}

// Line patterns have no words, so their pop-up gets one empty title per pattern, which keeps the
// item index equal to the pattern index. Any other control gets an empty list.
std::vector<std::string> ObjectInfo::itemTitles(ObjectInfoControl popUp) {
    std::vector<std::string> titles;
    if (popUp == C::pbFillType)
        for (const char* title : kFillTypeTitles) titles.push_back(localizedText(title));
    else if (popUp == C::pbLinePattern)
        titles.assign(static_cast<std::size_t>(CDashArray::kPatternCount), std::string());
    return titles;
}

// Reads the identifier storePage writes; both must use the same key.
std::optional<ObjectInfoPage> ObjectInfo::storedPage() const {
    return pageWithIdentifier(_view.settings().stringForKey("ObjectInfo"));
}

void ObjectInfo::storePage(ObjectInfoPage page) {
    _view.settings().setObject(PropertyList(pageIdentifier(page)), "ObjectInfo");
}

// --- control states -------------------------------------------------------------------

void ObjectInfo::applyFlags(const ControlFlags& flags) {
    // Controls not named in the flags keep their state, which lets enableAlign and enableText
    // renew just their part.
    for (const ControlFlag& f : flags) _controls.setEnabled(f.control, f.enabled);
}

// --- units and formatters ---------------------------------------------------------------

float ObjectInfo::convertFromPoints(float points) const {
    return Length::fromPoints(points).inUnitF(MeasurementUnit(_view.measure()).kind());
}

float ObjectInfo::convertToPoints(float value) const {
    return Length::fromUnitF(MeasurementUnit(_view.measure()).kind(), value).pointsF();
}

void ObjectInfo::updateFormatters() {
    // The unit decides the pattern and its suffix alike.
    const UnitKind unit = MeasurementUnit(_view.measure()).kind();
    // The larger units get a third decimal so that small moves still show. The trailing blank
    // separates the number from the suffix.
    const char* number = unit == UnitKind::Centimeters || unit == UnitKind::Inches ? "#,##0.000 " : "#,##0.00 ";
    const std::string lengthPattern = number + lengthSuffix(unit);
    // The limit is kept in points and converted here, since formatters, steppers and sliders work
    // in the unit shown.
    const double bound = convertFromPoints(kLengthBound);
    // A stepper click moves by one point expressed in the current unit, or by ten while Command is
    // held. flagsChanged repeats this formula, so change both together.
    const double step = convertFromPoints(1) * (_commandPressed ? 10 : 1);

    for (const FieldRow& row : kFieldRows) {
        NumberFormatter f;
        double minimum = row.minimum, maximum = row.maximum, rowStep = row.step;
        if (row.suffix == Suffix::Length) {
            f = NumberFormatter(lengthPattern);
            f.setMinimum(-bound);
            f.setMaximum(bound);
            minimum = -bound;
            maximum = bound;
            rowStep = step;
        } else {
            std::string pattern = row.number;
            if (row.suffix == Suffix::Points) pattern += " " + localizedText("pt");
            if (row.suffix == Suffix::Percent) pattern += " %";
            f = NumberFormatter(pattern);
            if (std::isfinite(row.typedMinimum)) f.setMinimum(row.typedMinimum);
            if (std::isfinite(row.typedMaximum)) f.setMaximum(row.typedMaximum);
        }
        // Replaces the whole formatter, including any kerning maximum a barcode had set.
        // updateFontValues must therefore run afterwards to put that limit back, as it does in
        // refresh.
        _controls.setFormatter(row.field, std::move(f));
        _controls.forFollowers(row.field, [&](ObjectInfoControl c) {
            _controls.setRange(c, minimum, maximum, controlInfo(c).kind == ControlKind::Stepper ? rowStep : 0);
        });
    }
}

void ObjectInfo::flagsChanged(bool commandDown) {
    // Other modifier keys leave the Command state as it was and need no work.
    if (commandDown == _commandPressed) return;
    _commandPressed = commandDown;
    const double step = convertFromPoints(1) * (commandDown ? 10 : 1);
    // These are the steppers of the length fields; only their step depends on Command, so
    // formatters and ranges are left alone. A new length field needs its stepper added here.
    for (ObjectInfoControl c : {C::spOriginX, C::spOriginY, C::spWidth, C::spHeight, C::spImgOffsetX, C::spImgOffsetY})
        _controls.change(c, [&](ObjectInfoControlState& s) { s.step = step; });
}

// --- reloads ------------------------------------------------------------------------------

bool ObjectInfo::deferred(unsigned reload) {
    // Outside a batch the caller goes on and does the work at once. Inside one the request is only
    // noted, so several setters asking for the same reload cost a single one.
    if (_batchDepth == 0) return false;
    _pending |= reload;
    return true;
}

// Must run with _batchDepth back at zero, otherwise each reload would just note its bit again.
// Enabling comes last because it reads the states the value reloads set.
void ObjectInfo::runDeferred() {
    const unsigned pending = _pending;
    // Cleared before the reloads run, so that a request made meanwhile is kept and not wiped
    // afterwards.
    _pending = 0;
    if (pending & ReloadObject) updateObjectValues();
    if (pending & ReloadGraphic) updateGraphicValues();
    if (pending & ReloadImage) updateImageValues();
    if (pending & ReloadFont) updateFontValues();
    if (pending & ReloadEnable) enableControls();
}

// Pairs with endActionStep: what is registered between the two undoes as one step. Without an undo
// manager both do nothing.
void ObjectInfo::beginActionStep() {
    if (UndoManager* um = _view.undoManager()) um->beginUndoGrouping();
}

void ObjectInfo::endActionStep() {
    if (UndoManager* um = _view.undoManager()) um->endUndoGrouping();
}

void ObjectInfo::refresh() {
    if (deferred(ReloadObject | ReloadGraphic | ReloadImage | ReloadFont | ReloadEnable)) return;
    // Formatters first, since the values are turned into text with them; enabling last, since it
    // looks at the values shown.
    updateFormatters();
    updateValues();
    enableControls();
}

void ObjectInfo::updateValues() {
    updateObjectValues();
    updateGraphicValues();
    updateImageValues();
    updateFontValues();
}

void ObjectInfo::updateObjectValues() {
    if (deferred(ReloadObject)) return;
    // With nothing selected the angle is blank and the boxes are off, without asking the getters.
    const bool any = !selection().empty();
    _controls.showNumber(C::tvOriginX, geometryValue(Geometry::X));
    _controls.showNumber(C::tvOriginY, geometryValue(Geometry::Y));
    _controls.showNumber(C::tvWidth, geometryValue(Geometry::Width));
    _controls.showNumber(C::tvHeight, geometryValue(Geometry::Height));
    _controls.showField(C::tvAngle, any ? angle() : "");
    _controls.setState(C::bFixRatio, any ? fixRatio() : 0);
    _controls.setState(C::bFlipHor, any ? flipHor() : 0);
    _controls.setState(C::bFlipVert, any ? flipVert() : 0);
}

void ObjectInfo::updateGraphicValues() {
    if (deferred(ReloadGraphic)) return;
    const bool any = !selection().empty();
    // The three boxes are set first because the fill part below reads bFill back from the control.
    _controls.setState(C::bBorder, any ? border() : 0);
    _controls.setState(C::bFill, any ? fill() : 0);
    _controls.setState(C::bShadow, any ? shadow() : 0);

    _controls.showField(C::tvLineWidth, any ? lineWidth() : "");
    _controls.setColour(C::cwLineColor, any ? lineColor() : Colour::black());
    _controls.setState(C::pbLinePattern, any ? linePattern() : 0);

    // Any non-zero state of the box counts as filled, so a new non-zero state would also show the
    // fill's type and colours.
    const bool filled = any && control(C::bFill).state != 0;
    if (filled) {
        _controls.setState(C::pbFillType, fillType());
        _controls.setColour(C::cwFillColor1, fillColor1());
        // Depends on the pop-up having been set two lines above: type 0 uses no second colour, so
        // its well turns grey.
        _controls.setColour(C::cwFillColor2, control(C::pbFillType).state != 0 ? fillColor2() : kLightGrey);
    } else {
        _controls.setState(C::pbFillType, 0);
        _controls.setColour(C::cwFillColor1, kLightGrey);
        _controls.setColour(C::cwFillColor2, kLightGrey);
    }
    // Only fill type 2 shows an angle; for the others, and with Fill off, the field is blank.
    _controls.showField(C::tvFillAngle, filled && control(C::pbFillType).state == 2 ? fillAngle() : "");

    _controls.showField(C::tvShadowDistance, any ? shadowDistance() : "");
    _controls.setColour(C::cwShadowColor, any ? shadowColor() : kLightGrey);
    _controls.showField(C::tvShadowAngle, any ? shadowAngle() : "");
    _controls.setValue(C::slShadowBlur, any ? shadowBlur() : 0);
}

void ObjectInfo::updateImageValues() {
    if (deferred(ReloadImage)) return;
    const bool any = !selection().empty();
    _controls.setState(C::bShowImage, any ? showsImage() : 0);
    _controls.setState(C::bScaleBox, any ? scalesBox() : 0);
    _controls.setState(C::bCenterImage, any ? centeredImage() : 0);
    _controls.showNumber(C::tvImgOffsetX, commonValue([](const ColorRect& o) { return o.getXImageOffset(); }, true));
    _controls.showNumber(C::tvImgOffsetY, commonValue([](const ColorRect& o) { return o.getYImageOffset(); }, true));
    _controls.showField(C::tvImgScaleX, any ? imgScaleX() : "");
    _controls.showField(C::tvImgScaleY, any ? imgScaleY() : "");
    _controls.setValue(C::slImgOpacity, any ? imgOpacity() : 0);
    _controls.showField(C::tvImgTile, any ? imageTile() : "");
    _controls.setState(C::bTintImage, any ? tintImage() : 0);
    _controls.setColour(C::cwTintColor, any ? tintImageColor() : kLightGrey);
}

void ObjectInfo::updateFontValues() {
    if (deferred(ReloadFont)) return;
    _controls.showField(C::tvTextSize, textSize());
    _controls.setColour(C::cwTextColor, textColor().value_or(kLightGrey));
    // When textFont gives no font, the shared font panel keeps the one it had.
    if (std::optional<Font> font = textFont()) FontPanel::shared().setSelectedFont(*font, false);
    _controls.setState(C::scTextAilgn, segmentForTextAlign(textAlign()));
    // With nothing selected every number field is empty.
    const bool any = !selection().empty();
    _controls.showField(C::tvKerning, any ? kerning() : "");
    _controls.showField(C::tvLeading, any ? leading() : "");

    // A barcode limits its character spacing to what its box leaves free.
    std::optional<double> limit;
    // Only the first selected object sets the limit, so the order of the selection matters. The
    // exact class name is what makes the cast below valid.
    ColorRect* o = first();
    if (o && o->className() == "ColorBarcode") {
        const double m = static_cast<const ColorBarcode*>(o)->maxCharacterSpacing();
        // The value 2^63 means "no limit" and leaves limit empty.
        if (m < kNoKerningLimit) limit = m;
    }
    // With the minimum of -10, a limit of 3.5 becomes the maximum as it is, while a limit of -12
    // is raised to -10 so that the range never turns inside out. No limit removes the maximum.
    if (NumberFormatter* f = _controls.editFormatter(C::tvKerning)) {
        // A box too narrow for any spacing still takes the smallest one.
        f->setMaximum(limit ? std::optional<double>(std::max(*limit, f->minimum().value_or(*limit))) : std::nullopt);
        const double maximum = f->maximum().value_or(kNone);
        _controls.change(C::tvKerning, [&](ObjectInfoControlState& s) { s.maximum = maximum; });
    }
    // Raised to the stepper's minimum in the same way, so that field and stepper stop at the same
    // value. Without a limit the stepper gets the finite 2^63, not infinity.
    const double stepperMaximum = limit ? std::max(*limit, control(C::spKerning).minimum) : kNoKerningLimit;
    _controls.change(C::spKerning, [&](ObjectInfoControlState& s) { s.maximum = stepperMaximum; });
}

// --- enabling -------------------------------------------------------------------------------

SelectionFacts ObjectInfo::selectionFacts() const {
    SelectionFacts f;
    const std::vector<GraphicPtr>& selected = selection();
    f.n = selected.size();
    // An empty selection keeps the defaults of SelectionFacts.
    if (f.n == 0) return f;
    // The group case needs a first object that belongs to a group and at least two selected
    // objects; the others are not checked for membership.
    if (Group* g = firstGroup(); g && f.n >= 2) {
        f.groupCase = true;
        f.groupCanSetAngle = g->canSetAngle();
    }
    // Counts each group once however many members are selected: two objects of one group, one of
    // another and one loose object give groups 2 and looseObjects 1.
    std::unordered_set<const Group*> groups;
    for (const GraphicPtr& o : selected) {
        f.someResizable = f.someResizable || o->isResizable();
        f.someCanFixRatio = f.someCanFixRatio || o->canFixRatio();
        // The cast also matches classes derived from ColorBarcode, whereas the name tests below
        // match one exact class.
        if (dynamic_cast<const ColorBarcode*>(o.get())) f.noBarcode = false;
        if (const Group* g = o->getGroup())
            groups.insert(g);
        else
            ++f.looseObjects;
        const std::string cls = o->className();
        if (cls == "ColorRect") f.plainObject = true;
        // Only the first barcode found is asked whether it can align; later ones do not change the
        // answer.
        if (cls == "ColorBarcode" && !f.barcode) {
            f.barcode = true;
            f.firstBarcodeCanAlign = static_cast<const ColorBarcode*>(o.get())->canAlign();
        }
    }
    f.groups = groups.size();
    f.textAlign = textAlign();
    return f;
}

// Reads what the controls show, so the value reloads must have run before.
ShownStates ObjectInfo::shownStates() const {
    ShownStates s;
    s.border = control(C::bBorder).state;
    s.fill = control(C::bFill).state;
    s.shadow = control(C::bShadow).state;
    s.scaleBox = control(C::bScaleBox).state;
    s.centerImage = control(C::bCenterImage).state;
    s.tintImage = control(C::bTintImage).state;
    // Taken from fillType() and not from the pop-up, which is put to 0 while Fill is off.
    s.fillType = fillType();
    return s;
}

void ObjectInfo::enableControls() {
    if (deferred(ReloadEnable)) return;
    // Gathered once, so that all three sets of flags describe the same selection.
    const SelectionFacts facts = selectionFacts();
    applyFlags(enableControlsFlags(facts, shownStates()));
    applyFlags(enableAlignFlags(facts));
    applyFlags(enableTextFlags(facts));
}

void ObjectInfo::enableAlign() {
    // There is one bit for all enabling, so inside a batch this asks for the full enableControls
    // later.
    if (deferred(ReloadEnable)) return;
    applyFlags(enableAlignFlags(selectionFacts()));
}

void ObjectInfo::enableText() {
    if (deferred(ReloadEnable)) return;
    applyFlags(enableTextFlags(selectionFacts()));
}

// --- the user's edits -----------------------------------------------------------------------

bool ObjectInfo::controlTextDidEndEditing(ObjectInfoControl field, std::string_view text) {
    const FieldRow* row = rowFor(kFieldRows, field);
    const ValueAction* action = rowFor(kValueActions, field);
    if (!row || !action) return true;  // not one of the number fields
    // Leaving a field as it was shown changes nothing: no rounding move, no
    // undo step, no changed mark.
    if (text == control(field).text) return true;
    // The formatter exists here, because updateFormatters gives one to each field in kFieldRows,
    // and the row check above has passed.
    std::optional<double> value = formatter(field)->parse(text);
    if (!value) {
        _port->controlChanged(field);  // the field shows its value again
        return false;
    }
    // Opened only after the text has been accepted, so a rejected entry starts no action. It lasts
    // to the end of the method and so covers the setter.
    ReloadBatch batch(*this);
    _controls.change(field, [&](ObjectInfoControlState& s) {
        // The control takes the value before the setter runs, and its text is formatted anew, so
        // an entry typed without its suffix is shown with it.
        s.value = *value;
        s.text = formatter(field)->format(*value);
    });
    (this->*action->setter)(field, *value);
    return true;
}

// Looks up the action under the field the control belongs to, but passes the control itself to the
// setter, which can thus tell which one was moved.
void ObjectInfo::takeValue(ObjectInfoControl control, double value) {
    const ObjectInfoControlInfo& info = controlInfo(control);
    if (info.kind != ControlKind::Stepper && info.kind != ControlKind::Slider) return;
    const ValueAction* action = rowFor(kValueActions, info.field);
    if (!action) return;
    ReloadBatch batch(*this);
    _controls.setValue(control, value);
    (this->*action->setter)(control, value);
}

// Joins all values of one drag into a single undo step. The flag makes a second call harmless;
// each start needs an endSliderTracking to close the group.
void ObjectInfo::beginSliderTracking() {
    if (_sliderTracking) return;
    _sliderTracking = true;
    if (UndoManager* um = _view.undoManager()) um->beginUndoGrouping();
}

void ObjectInfo::endSliderTracking() {
    if (!_sliderTracking) return;
    // Cleared before the focus goes back to the canvas, which endAction held off during the drag.
    _sliderTracking = false;
    if (UndoManager* um = _view.undoManager()) um->endUndoGrouping();
    makeRectViewKey();
}

void ObjectInfo::takeState(ObjectInfoControl c, int state) {
    const StateAction* action = stateAction(c);
    if (!action) return;
    ReloadBatch batch(*this);
    // The box shows the new state before the setter runs, so code reading the control there finds
    // the user's choice.
    _controls.setState(c, state);
    (this->*action->setter)(state);
}

void ObjectInfo::takeColour(ObjectInfoControl well, const Colour& colour) {
    const ColourAction* action = colourAction(well);
    if (!action) return;
    ReloadBatch batch(*this);
    _controls.setColour(well, colour);
    (this->*action->setter)(colour);
}

// Pop-ups and segments share kStateActions with the check boxes, so an index is handled as a
// state.
void ObjectInfo::takeIndex(ObjectInfoControl c, int index) { takeState(c, index); }

void ObjectInfo::press(ObjectInfoControl button) {
    const ObjectInfoControlInfo& info = controlInfo(button);
    if (info.kind != ControlKind::Button) return;
    ReloadBatch batch(*this);
    // The tag tells the called method which dimension or edge is meant; the button itself only
    // decides between sizing and aligning.
    if (button == C::bSameWidth || button == C::bSameHeight) {
        setObjectSize(info.tag);
    } else {
        alignObjectEdges(info.tag);
        redrawAll();
    }
    endAction();
}

// --- the end of an action -------------------------------------------------------------------

void ObjectInfo::redrawAll() { _view.invalidateGraphic(nullptr); }

void ObjectInfo::changed() { _view.wasChanged(); }

void ObjectInfo::endAction() {
    // A slider keeps the keyboard while it is dragged.
    if (!_sliderTracking) makeRectViewKey();
}

void ObjectInfo::makeRectViewKey() {
    // The canvas gets the keyboard first; the refresh callback is optional and is skipped when
    // unset.
    _view.viewHost().focusCanvas();
    if (_activationRefresh) _activationRefresh();
}

void ObjectInfo::nameStep(const char* key) {
    // Only the step this action is building: outside an action the name would
    // land on an earlier step.
    UndoManager* um = _view.undoManager();
    // A name is set only inside a batch and with an undo group open; in other cases the call does
    // nothing.
    if (um && _batchDepth > 0 && um->groupingLevel() > 0) um->setActionName(localizedText(key));
}

// --- selection helpers ------------------------------------------------------------------------

const std::vector<GraphicPtr>& ObjectInfo::selection() const {
    // The static empty list gives a valid reference when no selection is set, so callers can loop
    // without a null test.
    static const std::vector<GraphicPtr> none;
    return _selectedRects ? *_selectedRects : none;
}

ColorRect* ObjectInfo::first() const { return selection().empty() ? nullptr : selection().front().get(); }

// Null both when nothing is selected and when the first object is in no group.
Group* ObjectInfo::firstGroup() const {
    ColorRect* o = first();
    return o ? o->getGroup() : nullptr;
}

// Appends to both lists without emptying them, so callers pass empty ones. The pointers are
// borrowed from the selection.
void ObjectInfo::splitSelection(std::vector<Group*>& groups, std::vector<ColorRect*>& loose) const {
    std::unordered_set<const Group*> seen;
    for (const GraphicPtr& o : selection()) {
        if (Group* g = o->getGroup()) {
            // The insert succeeds only the first time a group is met, so groups appear once, in
            // selection order: a member of G, a loose object and another member of G give one
            // group and one loose object.
            if (seen.insert(g).second) groups.push_back(g);
        } else {
            loose.push_back(o.get());
        }
    }
}
