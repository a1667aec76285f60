// The inspector's getters, which sum the selection up in what one control
// shows, and its setters, which write a control's value into the selected
// objects.
//
// Summary rules: "first" reads the first selected object; "group or first"
// the first object's group when it has one; "common" the value all share, or
// "" as soon as one differs; "last on" a check box that is on when the last
// object has the attribute, mixed when only others have it; "first or mixed"
// the first object's state, mixed as soon as a later one differs.

#include "panels/ObjectInfo.h"

#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "objects/ColorRect.h"
#include "objects/DictionaryValues.h"
#include "objects/Group.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

using C = ObjectInfoControl;

// Shown in the tint colour well while tinting is off, and returned by tintImageColor when no
// selected object is tinted.
const Colour kLightGrey = Colour::calibratedWhite(2.0 / 3.0);

// The "%.2f" text of a measure, with a decimal point in every locale.
std::string fixed2(double value) { return measureString(value); }

// The shortest decimal text that reads back as the same single-precision number.
std::string shortestText(float value) {
    // This std::to_chars overload ignores the locale and writes the fewest digits that still
    // identify the float. Widening to double first would spoil that: 0.1f must give "0.1", not
    // 0.10000000149011612.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    std::string text(buffer, end);
    // Negative zero prints as "-0"; it is folded into "0" so that the field shows no stray sign.
    return text == "-0" ? "0" : text;
}

// A whole number, cut toward zero ("%d" of a truncated value).
std::string wholeText(double value) {
    // NaN and the infinities have no whole-number text and become "0". They must go first, because
    // NaN passes through the clamp unchanged and casting it to an integer is undefined.
    if (!std::isfinite(value)) return "0";
    // Clamping to the 32-bit range keeps the cast defined for huge values. 359.7 gives "359", and
    // −0.5 gives "0" without a sign.
    return std::to_string(static_cast<long long>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0))));
}

// A control's value read as a whole number (cut toward zero), as controls give
// their integer values.
int intValue(double value) {
    // NaN would survive the clamp below and make the cast undefined, so anything not finite reads
    // as 0.
    if (!std::isfinite(value)) return 0;
    // The clamp has to come before the cast, since a double outside the int range has no defined
    // conversion. 99.9 gives 99 and −0.5 gives 0: this cuts, it does not round.
    return static_cast<int>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// An angle brought into [0, 360).
double reducedAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the sign of its argument, so a negative angle needs one more turn: −30 stays −30
    // here and becomes 330 below, while 725 is already 5.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360;
    // A tiny negative remainder plus 360 can round to exactly 360, which lies outside the
    // half-open range, so it is turned into 0.
    return a >= 360 ? 0 : a;
}

}  // namespace

// --- summary helpers ----------------------------------------------------------------------

int ObjectInfo::lastOn(bool (*has)(const ColorRect&)) const {
    // The last object is asked before the others, so it alone decides between on and not on. With
    // A off and B on the result is 1; with A on and B off it is −1. An empty selection gives 0.
    const std::vector<GraphicPtr>& s = selection();
    if (s.empty()) return 0;
    if (has(*s.back())) return 1;
    // Reached only when the last object lacks the attribute, so a hit here is an earlier object
    // and means mixed.
    for (const GraphicPtr& o : s)
        if (has(*o)) return -1;
    return 0;
}

// Unlike lastOn, this treats both directions of difference alike: on, on, off and off, off, on
// both give −1. The answer is 1 or 0 only when the whole selection agrees; an empty selection
// gives 0.
int ObjectInfo::firstOrMixed(bool (*has)(const ColorRect&)) const {
    const std::vector<GraphicPtr>& s = selection();
    if (s.empty()) return 0;
    const bool reference = has(*s.front());
    for (const GraphicPtr& o : s)
        if (has(*o) != reference) return -1;
    return reference ? 1 : 0;
}

// An empty result stands both for no selection and for values that differ, so callers cannot tell
// the two apart. `inUnit` converts the shared value into the view's unit of measure; without it
// the stored number comes back as it is.
std::optional<double> ObjectInfo::commonValue(float (*value)(const ColorRect&), bool inUnit) const {
    const std::vector<GraphicPtr>& s = selection();
    if (s.empty()) return std::nullopt;
    // Values are compared exactly and in their stored unit, before conversion or rounding. 1.001
    // and 1.002 therefore count as different, although both would show as "1.00".
    const float v = value(*s.front());
    for (const GraphicPtr& o : s)
        if (value(*o) != v) return std::nullopt;
    return inUnit ? MeasurementUnit(_view.measure()).convertUnitsF(v) : v;
}

// Turns the common value into field text with two decimals; a missing value leaves the field
// blank.
std::string ObjectInfo::commonString(float (*value)(const ColorRect&), bool inUnit) const {
    std::optional<double> v = commonValue(value, inUnit);
    return v ? fixed2(*v) : "";
}

// The group of the first object stands in for it, so selecting one member shows the position and
// size of the whole group. Further selected objects have no influence on the result.
std::optional<double> ObjectInfo::geometryValue(Geometry which) const {
    ColorRect* o = first();
    if (!o) return std::nullopt;
    Group* g = o->getGroup();
    float points = 0;
    switch (which) {
        case Geometry::X: points = g ? g->originX() : o->originX(); break;
        case Geometry::Y: points = g ? g->originY() : o->originY(); break;
        // A group's size is read from its bounds, whereas a loose object reports its own width.
        case Geometry::Width: points = g ? static_cast<float>(g->bounds().width) : o->width(); break;
        case Geometry::Height: points = g ? static_cast<float>(g->bounds().height) : o->height(); break;
    }
    // Both routes yield points, so a single conversion at the end serves all four measures. The
    // geometry setters go the other way through convertToPoints.
    return convertFromPoints(points);
}

// --- getters ---------------------------------------------------------------------------------

std::string ObjectInfo::originX() const {
    std::optional<double> v = geometryValue(Geometry::X);
    return v ? fixed2(*v) : "";
}

std::string ObjectInfo::originY() const {
    std::optional<double> v = geometryValue(Geometry::Y);
    return v ? fixed2(*v) : "";
}

std::string ObjectInfo::width() const {
    std::optional<double> v = geometryValue(Geometry::Width);
    return v ? fixed2(*v) : "";
}

std::string ObjectInfo::height() const {
    std::optional<double> v = geometryValue(Geometry::Height);
    return v ? fixed2(*v) : "";
}

// Shows the angle of the first object's group when there is one, otherwise the object's own,
// always with two decimals.
std::string ObjectInfo::angle() const {
    ColorRect* o = first();
    if (!o) return "";
    Group* g = o->getGroup();
    float a = g ? g->angle() : o->angle();
    // A negative angle is shown as its positive equivalent: −90 appears as "270.00". The stored
    // angle is not altered.
    if (a < 0) a += 360;
    return fixed2(a);
}

// The attribute tests are passed as plain function pointers, so these lambdas must stay free of
// captures.
int ObjectInfo::border() const { return lastOn([](const ColorRect& o) { return o.drawsStroke(); }); }
int ObjectInfo::fill() const { return lastOn([](const ColorRect& o) { return o.drawsFill(); }); }
int ObjectInfo::shadow() const { return lastOn([](const ColorRect& o) { return o.drawsShadow(); }); }

// The width is shown as stored, without conversion to the view's unit, and setLineWidth writes it
// back the same way.
std::string ObjectInfo::lineWidth() const {
    return commonString([](const ColorRect& o) { return o.strokeLineWidth(); }, false);
}

// With nothing selected the well falls back to black; otherwise the first object alone decides,
// even if later ones have other colours.
std::optional<Colour> ObjectInfo::lineColor() const {
    ColorRect* o = first();
    return o ? o->strokeColor() : Colour::black();
}

int ObjectInfo::linePattern() const { return first() ? first()->linePattern() : 0; }
int ObjectInfo::fillType() const { return first() ? first()->fillType() : 0; }

std::optional<Colour> ObjectInfo::fillColor1() const {
    ColorRect* o = first();
    return o ? o->fillColor() : Colour::black();
}

std::optional<Colour> ObjectInfo::fillColor2() const {
    ColorRect* o = first();
    return o ? o->fillColor2() : std::nullopt;
}

std::string ObjectInfo::fillAngle() const { return first() ? fixed2(first()->fillAngle()) : ""; }
std::string ObjectInfo::shadowDistance() const { return first() ? fixed2(first()->shadowDistance()) : ""; }

std::optional<Colour> ObjectInfo::shadowColor() const {
    ColorRect* o = first();
    return o ? o->shadowColor() : Colour::calibratedWhite(0.5);
}

// Shown without decimals, in keeping with setShadowAngle, which stores whole degrees.
std::string ObjectInfo::shadowAngle() const { return first() ? wholeText(first()->shadowAngle()) : ""; }
int ObjectInfo::shadowBlur() const { return first() ? first()->shadowBlur() : 0; }

int ObjectInfo::showsImage() const { return lastOn([](const ColorRect& o) { return o.drawsImage(); }); }
int ObjectInfo::scalesBox() const { return lastOn([](const ColorRect& o) { return o.isScaleWithBox(); }); }
int ObjectInfo::centeredImage() const { return lastOn([](const ColorRect& o) { return o.centeredImage(); }); }

// Offsets are held in inches by the objects, hence the conversion into the view's unit. The scales
// further down pass false because they are percentages and have no unit.
std::string ObjectInfo::imgOffsetX() const {
    return commonString([](const ColorRect& o) { return o.getXImageOffset(); }, true);
}
std::string ObjectInfo::imgOffsetY() const {
    return commonString([](const ColorRect& o) { return o.getYImageOffset(); }, true);
}
std::string ObjectInfo::imgScaleX() const {
    return commonString([](const ColorRect& o) { return o.getXImageScale(); }, false);
}
std::string ObjectInfo::imgScaleY() const {
    return commonString([](const ColorRect& o) { return o.getYImageScale(); }, false);
}

// Objects that draw no image are passed over, so the opacity comes from the first one that does,
// which need not be the first selected. Without such an object the slider rests at 100.
float ObjectInfo::imgOpacity() const {
    for (const GraphicPtr& o : selection())
        if (o->drawsImage()) return o->imageOpacity();
    return 100;
}

int ObjectInfo::fixRatio() const {
    // Over the units of the selection: a group always keeps its proportions.
    const std::vector<GraphicPtr>& s = selection();
    if (s.empty()) return 0;
    // Membership of a group answers the question before the object's own flag is looked at. A
    // group member followed by a loose object with the flag off therefore gives mixed.
    auto unitState = [](const ColorRect& o) { return o.getGroup() ? true : o.fixRatio(); };
    const bool reference = unitState(*s.front());
    for (const GraphicPtr& o : s)
        if (unitState(*o) != reference) return -1;
    return reference ? 1 : 0;
}

// The limits are taken from the stepper's entry in the control table, not from the selection, so
// they are only as current as that entry.
TextSizeRange ObjectInfo::textSizeRange() const {
    const ObjectInfoControlState& s = control(C::spTextSize);
    return {intValue(s.minimum), intValue(s.maximum)};
}

std::string ObjectInfo::textSize() const {
    ColorRect* o = first();
    return o ? fixed2(o->textSize().size()) : "";
}

std::optional<Colour> ObjectInfo::textColor() const {
    ColorRect* o = first();
    return o ? o->textColor() : std::nullopt;
}

std::optional<Font> ObjectInfo::textFont() const {
    // Only barcodes supply the font, including classes derived from ColorBarcode. The first one in
    // selection order wins, and a selection without a barcode gives no font.
    for (const GraphicPtr& o : selection())
        if (auto* barcode = dynamic_cast<const ColorBarcode*>(o.get())) return barcode->textFont();
    return std::nullopt;
}

std::int32_t ObjectInfo::textAlign() const {
    // A code of −1 marks an object that has no alignment to offer, so the search moves on to the
    // next one. If none has a code, 0 (left) is returned.
    for (const GraphicPtr& o : selection())
        if (o->textAlign() != -1) return o->textAlign();
    return 0;
}

// Uses the shortest exact text instead of two decimals, so a spacing of 0.125 is shown in full.
// With nothing selected it reads "0", not blank.
std::string ObjectInfo::kerning() const { return first() ? shortestText(first()->characterSpacing()) : "0"; }

// The value comes from the last selected object, where the kerning comes from the first.
std::string ObjectInfo::leading() const {
    const std::vector<GraphicPtr>& s = selection();
    return s.empty() ? "0" : shortestText(s.back()->lineSpacing());
}

int ObjectInfo::tintImage() const { return firstOrMixed([](const ColorRect& o) { return o.tintImage(); }); }
int ObjectInfo::flipHor() const { return firstOrMixed([](const ColorRect& o) { return o.flipHor(); }); }
int ObjectInfo::flipVert() const { return firstOrMixed([](const ColorRect& o) { return o.flipVert(); }); }

// Returns the colour of the first object that is tinted right now; colours held by untinted
// objects are ignored. setTintImage relies on this after it has switched the objects.
std::optional<Colour> ObjectInfo::tintImageColor() const {
    for (const GraphicPtr& o : selection())
        if (o->tintImage()) return o->tintImageColor();
    return kLightGrey;
}

std::string ObjectInfo::imageTile() const { return first() ? wholeText(first()->imageTile()) : "1"; }

// --- setters: geometry ---------------------------------------------------------------------
//
// With nothing selected a setter changes nothing and leaves no changed mark;
// the keyboard still goes back to the canvas.

void ObjectInfo::setOriginX(ObjectInfoControl, double value) {
    // The batch lives until the function returns, so it spans all calls below, on the early exits
    // as well.
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Converted once from the shown unit into points, the unit in which groups and objects take
    // their position.
    const float x = convertToPoints(static_cast<float>(value));
    // The group route: the first object's group alone takes the value, and a
    // locked group does not move.
    if (Group* g = firstGroup()) {
        // Leaving here skips changed(), so an attempt to move a locked group leaves no changed
        // mark.
        if (g->isLocked()) return endAction();
        g->setOriginX(x);
    } else {
        // Each selected object gets the same X, so loose objects end up with a common origin and
        // do not keep their distances. This route is taken whenever the first object is loose,
        // even if a later one belongs to a group.
        for (const GraphicPtr& o : selection()) o->setOriginX(x);
    }
    redrawAll();
    updateObjectValues();
    changed();
    endAction();
}

void ObjectInfo::setOriginY(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const float y = convertToPoints(static_cast<float>(value));
    // Same choice of route as in setOriginX: the first object's group, if any, takes the value in
    // place of the selected objects.
    if (Group* g = firstGroup()) {
        if (g->isLocked()) return endAction();
        g->setOriginY(y);
    } else {
        for (const GraphicPtr& o : selection()) o->setOriginY(y);
    }
    redrawAll();
    updateObjectValues();
    changed();
    endAction();
}

void ObjectInfo::setWidth(ObjectInfoControl sender, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const float w = convertToPoints(static_cast<float>(value));
    if (Group* g = firstGroup()) {
        if (g->isLocked()) return endAction();
        g->setWidth(w);
    } else {
        for (const GraphicPtr& o : selection()) {
            // Marked before the change, while the object still has its old extent, so that the
            // area it is about to give up gets repainted.
            _view.invalidateGraphic(o.get());
            o->setWidth(w);
        }
    }
    redrawAll();
    if (controlInfo(sender).kind == ControlKind::Stepper) redrawAll();
    updateObjectValues();
    changed();
    endAction();
}

void ObjectInfo::setHeight(ObjectInfoControl sender, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const float h = convertToPoints(static_cast<float>(value));
    if (Group* g = firstGroup()) {
        if (g->isLocked()) return endAction();
        g->setHeight(h);
    } else {
        for (const GraphicPtr& o : selection()) o->setHeight(h);
    }
    if (controlInfo(sender).kind == ControlKind::Stepper) redrawAll();
    updateObjectValues();
    changed();
    endAction();
}

void ObjectInfo::setAngle(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // The angle is reduced before it is handed on: −90 arrives as 270, 360 as 0, and a value that
    // is not finite as 0.
    setObjectAngle(static_cast<float>(reducedAngle(static_cast<float>(value))));
    endAction();
}

// --- setters: line, fill and shadow -----------------------------------------------------------

void ObjectInfo::setBorder(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) {
        // A mixed state (−1) counts as on here, so the whole selection ends up with a border.
        o->setDrawsStroke(state != 0);
        _view.invalidateGraphic(o.get());
    }
    changed();
    // The border state is one of the inputs of the enabling rules, so they are run again after the
    // change.
    enableControls();
    endAction();
}

void ObjectInfo::setFill(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) {
        o->setDrawsFill(state != 0);
        _view.invalidateGraphic(o.get());
    }
    changed();
    // The shown values are refreshed before enableControls, because the enabling rules read what
    // the controls show, not what the objects hold.
    updateGraphicValues();
    enableControls();
    endAction();
}

void ObjectInfo::setShadow(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setDrawsShadow(state != 0);
    changed();
    redrawAll();
    enableControls();
    endAction();
}

void ObjectInfo::setLineWidth(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) {
        // Invalidated on both sides of the change, since the stroke width affects the painted
        // area. The first call covers the old stroke when the line gets thinner, the second the
        // new one when it gets thicker.
        _view.invalidateGraphic(o.get());
        o->setStrokeLineWidth(static_cast<float>(value));
        _view.invalidateGraphic(o.get());
    }
    updateGraphicValues();
    changed();
    endAction();
}

void ObjectInfo::setLineColor(const Colour& colour) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setStrokeColor(colour);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setLinePattern(int index) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setLinePattern(index);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setFillType(int index) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // The pop-up's item index is itself the fill type: 0 solid, 1 radial, 2 axial.
    for (const GraphicPtr& o : selection()) o->setFillType(index);
    redrawAll();
    changed();
    // The fill type is among the shown states that the enabling rules read, so it has to be
    // refreshed before enableControls runs.
    updateGraphicValues();
    enableControls();
    endAction();
}

void ObjectInfo::setFillColor1(const Colour& colour) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setFillColor(colour);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setFillColor2(const Colour& colour) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setFillColor2(colour);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setFillAngle(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Reduced once for the whole selection, so objects never receive a negative angle or a full
    // turn: −45 is stored as 315.
    const double degrees = reducedAngle(value);
    for (const GraphicPtr& o : selection()) {
        o->setFillAngle(degrees);
        _view.invalidateGraphic(o.get());
    }
    changed();
    updateGraphicValues();
    endAction();
}

void ObjectInfo::setShadowDistance(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setShadowDistance(value);
    redrawAll();
    changed();
    updateGraphicValues();
    endAction();
}

void ObjectInfo::setShadowColor(const Colour& colour) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setShadowColor(colour);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setShadowAngle(ObjectInfoControl sender, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // The value is cut to whole degrees before the slider's shift, which wraps by itself: slider 0
    // gives 270, 45 gives 315, 90 gives 0 and 359 gives 269. Values from the field or stepper are
    // not shifted.
    int v = intValue(value);
    // The slider runs 90 degrees ahead of the angle it sets.
    if (sender == C::slShadowAngle) v = v < 90 ? v + 270 : v - 90;
    // Brings a typed value into range as well: −30 becomes 330 and 360 becomes 0.
    const double degrees = reducedAngle(v);
    for (const GraphicPtr& o : selection()) o->setShadowAngle(degrees);
    redrawAll();
    changed();
    updateGraphicValues();
    endAction();
}

void ObjectInfo::setShadowBlur(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // The blur is a whole number, so a slider position of 3.9 stores 3.
    for (const GraphicPtr& o : selection()) o->setShadowBlur(intValue(value));
    redrawAll();
    changed();
    endAction();
}

// --- setters: image ------------------------------------------------------------------------------

void ObjectInfo::setShowImage(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // As with the border, mixed counts as on.
    for (const GraphicPtr& o : selection()) o->setDrawsImage(state != 0);
    changed();
    endAction();
}

void ObjectInfo::setScaleBox(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Only a plain on (1) switches this on; a mixed state counts as off, unlike in setBorder or
    // setShowImage.
    for (const GraphicPtr& o : selection()) o->setScaleWithBox(state == 1);
    redrawAll();
    changed();
    // Scaling with the box and centring are both read by the enabling rules, so each of the two
    // setters runs them again.
    enableControls();
    endAction();
}

void ObjectInfo::setCenteredImage(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setCenteredImage(state == 1);
    redrawAll();
    changed();
    enableControls();
    endAction();
}

void ObjectInfo::setImgOffsetX(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // The inverse of the conversion in commonValue: the typed number is in the view's unit, the
    // objects hold inches.
    const float inches = MeasurementUnit(_view.measure()).convertUnits2inchesF(static_cast<float>(value));
    for (const GraphicPtr& o : selection()) {
        o->setXImageOffset(inches);
        _view.invalidateGraphic(o.get());
    }
    updateImageValues();
    changed();
    endAction();
}

void ObjectInfo::setImgOffsetY(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const float inches = MeasurementUnit(_view.measure()).convertUnits2inchesF(static_cast<float>(value));
    for (const GraphicPtr& o : selection()) {
        o->setYImageOffset(inches);
        _view.invalidateGraphic(o.get());
    }
    updateImageValues();
    changed();
    endAction();
}

void ObjectInfo::setImgScaleX(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Percentages are whole: 99.9 is stored as 99.
    const int percent = intValue(value);
    for (const GraphicPtr& o : selection()) {
        // The flag is cleared before the percentage is written, so an object given an explicit
        // scale no longer scales with its box.
        o->setScaleWithBoxOnly(false);
        o->setXImageScale(static_cast<float>(percent));
        _view.invalidateGraphic(o.get());
    }
    updateImageValues();
    changed();
    endAction();
}

void ObjectInfo::setImgScaleY(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const int percent = intValue(value);
    // Only the vertical scale is written; the horizontal one keeps its value, so the two can
    // differ.
    for (const GraphicPtr& o : selection()) {
        o->setScaleWithBoxOnly(false);
        o->setYImageScale(static_cast<float>(percent));
        _view.invalidateGraphic(o.get());
    }
    updateImageValues();
    changed();
    endAction();
}

void ObjectInfo::setImgOpacity(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Written to every selected object, including those that draw no image and that imgOpacity
    // passes over.
    for (const GraphicPtr& o : selection()) o->setImageOpacity(static_cast<float>(intValue(value)));
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setImageTile(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) {
        // Cut to a whole number, which is also how imageTile shows it: 2.8 is stored as 2.
        o->setImageTile(static_cast<float>(intValue(value)));
        _view.invalidateGraphic(o.get());
    }
    updateImageValues();
    changed();
    endAction();
}

void ObjectInfo::setTintImage(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // A mixed state counts as off, so tinting is removed from the whole selection.
    const bool on = state == 1;
    for (const GraphicPtr& o : selection())
        if (o->canDrawsImage()) o->setTintImage(on);
    redrawAll();
    // Has to follow the loop: tintImageColor looks for a tinted object, and before the objects are
    // switched it could find none and return the grey. The colour shown is that of the first
    // tinted object.
    _controls.setColour(C::cwTintColor, on ? tintImageColor() : kLightGrey);
    _controls.setEnabled(C::cwTintColor, on);
    changed();
    endAction();
}

void ObjectInfo::setTintImageColor(const Colour& colour) {
    ReloadBatch batch(*this);
    // Only objects already tinted take the colour. The flag records whether one did, so that a
    // selection without tinted objects, or an empty one, is neither redrawn nor marked as changed.
    bool taken = false;
    for (const GraphicPtr& o : selection())
        if (o->tintImage()) {
            o->setTintImageColor(colour);
            taken = true;
        }
    if (taken) {
        redrawAll();
        changed();
    }
    endAction();
}

// --- setters: proportions and mirroring -----------------------------------------------------------

void ObjectInfo::setFixRatio(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Objects that cannot fix their ratio are passed over and keep their state. A mixed state
    // counts as off.
    for (const GraphicPtr& o : selection())
        if (o->canFixRatio()) o->setFixRatio(state == 1);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setFlipHor(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    // Mirroring depends on canFixRatio too, so an object without that ability is left as it is;
    // setFlipVert follows the same rule.
    for (const GraphicPtr& o : selection())
        if (o->canFixRatio()) o->setFlipHor(state == 1);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setFlipVert(int state) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection())
        if (o->canFixRatio()) o->setFlipVert(state == 1);
    redrawAll();
    changed();
    endAction();
}

// --- setters: text ----------------------------------------------------------------------------------

void ObjectInfo::setTextSize(ObjectInfoControl, double value) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    const float size = static_cast<float>(value);
    // Each object starts from its own textSize() and only the size is replaced, so the selection
    // is not levelled to the first object's text settings.
    for (const GraphicPtr& o : selection()) o->setTextSize(o->textSize().withSize(size));
    // A barcode records its font change without a name.
    nameStep("Change Text Size");
    redrawAll();
    // The field, slider and stepper show what the objects took (a barcode
    // keeps its text within its bar height).
    updateFontValues();
    changed();
    endAction();
}

void ObjectInfo::setTextColor(const Colour& colour) {
    ReloadBatch batch(*this);
    if (selection().empty()) return endAction();
    for (const GraphicPtr& o : selection()) o->setTextColor(colour);
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setTextAlign(int segment) {
    // The segment is checked before it indexes the code table: −1 or 4 changes nothing.
    if (selection().empty() || segment < 0 || segment >= static_cast<int>(kTextAlignCodes.size())) return;
    ReloadBatch batch(*this);
    // Segments and codes are ordered differently: segment 1 (Center) stores code 2, and segment 2
    // (Right) stores code 1.
    const std::int32_t code = kTextAlignCodes[static_cast<std::size_t>(segment)];
    for (const GraphicPtr& o : selection()) o->setTextAlign(code);
    redrawAll();
    changed();
    endAction();
    // The alignment is one of the facts behind the text page's enabling rules, so they are run
    // again once the objects hold the new code.
    enableText();
}

void ObjectInfo::setKerning(ObjectInfoControl, double value) {
    if (selection().empty()) return;
    ReloadBatch batch(*this);
    // The spacing is stored as given, with no unit conversion or rounding to whole numbers, which
    // is why the getter shows it with all its digits.
    for (const GraphicPtr& o : selection()) o->setCharacterSpacing(static_cast<float>(value));
    // A barcode records its spacing without a name.
    nameStep("Change Kerning");
    updateFontValues();
    redrawAll();
    changed();
    endAction();
}

void ObjectInfo::setLeading(ObjectInfoControl, double value) {
    if (selection().empty()) return;
    ReloadBatch batch(*this);
    // Every selected object takes the value, so afterwards it makes no difference to the field
    // that leading() reads just the last one, provided the objects accept it as given.
    for (const GraphicPtr& o : selection()) o->setLineSpacing(static_cast<float>(value));
    updateFontValues();
    redrawAll();
    changed();
    endAction();
}
