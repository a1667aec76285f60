/*
 * Answers two questions about the inspector's controls: what each one is, read from constant
 * tables, and whether it may be used, worked out from the selection and from what the controls
 * show. The lookups search or index the tables and change nothing. The three flag functions take
 * their facts as arguments and return control and enabled pairs for the caller to apply, so they
 * touch no control themselves. Because some rules read the shown check boxes and the fill type,
 * the values must be reloaded before the flags are computed, or the flags follow the previous
 * selection.
 */
#include "panels/ObjectInfoControls.h"

#include <algorithm>

namespace {

using C = ObjectInfoControl;
using K = ControlKind;
using P = ObjectInfoPage;

// One row per control, in the order of the enumeration.
// control, kind, page, caption, the field it moves with, command code
constexpr std::array<ObjectInfoControlInfo, kObjectInfoControlCount> kControls = {{
    {C::tvOriginX, K::Field, P::Geometry, "X:", C::tvOriginX, 0},
    {C::spOriginX, K::Stepper, P::Geometry, "", C::tvOriginX, 0},
    {C::tvOriginY, K::Field, P::Geometry, "Y:", C::tvOriginY, 0},
    {C::spOriginY, K::Stepper, P::Geometry, "", C::tvOriginY, 0},
    {C::tvWidth, K::Field, P::Geometry, "Width:", C::tvWidth, 0},
    {C::spWidth, K::Stepper, P::Geometry, "", C::tvWidth, 0},
    {C::tvHeight, K::Field, P::Geometry, "Height:", C::tvHeight, 0},
    {C::spHeight, K::Stepper, P::Geometry, "", C::tvHeight, 0},
    {C::tvAngle, K::Field, P::Geometry, "Angle:", C::tvAngle, 0},
    {C::spAngle, K::Stepper, P::Geometry, "", C::tvAngle, 0},
    {C::slAngle, K::Slider, P::Geometry, "", C::tvAngle, 0},
    {C::bFixRatio, K::CheckBox, P::Geometry, "Keep Proportions", C::bFixRatio, 0},
    // Titled by what they do to the picture, which is also their undo name.
    {C::bFlipHor, K::CheckBox, P::Geometry, "Flip Vertically", C::bFlipHor, 0},
    {C::bFlipVert, K::CheckBox, P::Geometry, "Flip Horizontally", C::bFlipVert, 0},

    {C::bBorder, K::CheckBox, P::LineFillShadow, "Stroke", C::bBorder, 0},
    {C::tvLineWidth, K::Field, P::LineFillShadow, "Line Width:", C::tvLineWidth, 0},
    {C::spLineWidth, K::Stepper, P::LineFillShadow, "", C::tvLineWidth, 0},
    {C::slLineWidth, K::Slider, P::LineFillShadow, "", C::tvLineWidth, 0},
    {C::cwLineColor, K::ColourWell, P::LineFillShadow, "Line Color:", C::cwLineColor, 0},
    {C::pbLinePattern, K::PopUp, P::LineFillShadow, "Line Pattern:", C::pbLinePattern, 0},
    {C::bFill, K::CheckBox, P::LineFillShadow, "Fill", C::bFill, 0},
    {C::pbFillType, K::PopUp, P::LineFillShadow, "Fill Type:", C::pbFillType, 0},
    {C::cwFillColor1, K::ColourWell, P::LineFillShadow, "Fill Color:", C::cwFillColor1, 0},
    {C::cwFillColor2, K::ColourWell, P::LineFillShadow, "Gradient Color:", C::cwFillColor2, 0},
    {C::tvFillAngle, K::Field, P::LineFillShadow, "Gradient Angle:", C::tvFillAngle, 0},
    {C::spFillAngle, K::Stepper, P::LineFillShadow, "", C::tvFillAngle, 0},
    {C::slFillAngle, K::Slider, P::LineFillShadow, "", C::tvFillAngle, 0},
    {C::bShadow, K::CheckBox, P::LineFillShadow, "Shadow", C::bShadow, 0},
    {C::tvShadowDistance, K::Field, P::LineFillShadow, "Shadow Distance:", C::tvShadowDistance, 0},
    {C::spShadowDistance, K::Stepper, P::LineFillShadow, "", C::tvShadowDistance, 0},
    {C::slShadowDistance, K::Slider, P::LineFillShadow, "", C::tvShadowDistance, 0},
    {C::cwShadowColor, K::ColourWell, P::LineFillShadow, "Shadow Color:", C::cwShadowColor, 0},
    {C::tvShadowAngle, K::Field, P::LineFillShadow, "Shadow Angle:", C::tvShadowAngle, 0},
    {C::spShadowAngle, K::Stepper, P::LineFillShadow, "", C::tvShadowAngle, 0},
    // Runs 90 degrees ahead of the field: a shadow to the lower right sits at 0 on it.
    {C::slShadowAngle, K::Slider, P::LineFillShadow, "", C::tvShadowAngle, 0},
    {C::slShadowBlur, K::Slider, P::LineFillShadow, "Shadow Blur:", C::slShadowBlur, 0},

    {C::bShowImage, K::CheckBox, P::Image, "Show Image", C::bShowImage, 0},
    {C::bScaleBox, K::CheckBox, P::Image, "Scale with Box", C::bScaleBox, 0},
    {C::bCenterImage, K::CheckBox, P::Image, "Center Image", C::bCenterImage, 0},
    {C::tvImgOffsetX, K::Field, P::Image, "Offset X:", C::tvImgOffsetX, 0},
    {C::spImgOffsetX, K::Stepper, P::Image, "", C::tvImgOffsetX, 0},
    {C::tvImgOffsetY, K::Field, P::Image, "Offset Y:", C::tvImgOffsetY, 0},
    {C::spImgOffsetY, K::Stepper, P::Image, "", C::tvImgOffsetY, 0},
    {C::tvImgScaleX, K::Field, P::Image, "Scale X:", C::tvImgScaleX, 0},
    {C::spImgScaleX, K::Stepper, P::Image, "", C::tvImgScaleX, 0},
    {C::slImgScaleX, K::Slider, P::Image, "", C::tvImgScaleX, 0},
    {C::tvImgScaleY, K::Field, P::Image, "Scale Y:", C::tvImgScaleY, 0},
    {C::spImgScaleY, K::Stepper, P::Image, "", C::tvImgScaleY, 0},
    {C::slImgScaleY, K::Slider, P::Image, "", C::tvImgScaleY, 0},
    {C::tvImgTile, K::Field, P::Image, "Tiles:", C::tvImgTile, 0},
    {C::spImgTile, K::Stepper, P::Image, "", C::tvImgTile, 0},
    {C::slImgTile, K::Slider, P::Image, "", C::tvImgTile, 0},
    {C::slImgOpacity, K::Slider, P::Image, "Opacity:", C::slImgOpacity, 0},
    {C::bTintImage, K::CheckBox, P::Image, "Tint Image", C::bTintImage, 0},
    {C::cwTintColor, K::ColourWell, P::Image, "", C::cwTintColor, 0},

    {C::tvTextSize, K::Field, P::Text, "Text Size:", C::tvTextSize, 0},
    {C::spTextSize, K::Stepper, P::Text, "", C::tvTextSize, 0},
    {C::slTextSize, K::Slider, P::Text, "", C::tvTextSize, 0},
    // One well for the text colour; a barcode's bars and text share it.
    {C::cwTextColor, K::ColourWell, P::Text, "Text Color:", C::cwTextColor, 0},
    {C::scTextAilgn, K::Segments, P::Text, "Alignment:", C::scTextAilgn, 0},
    {C::tvKerning, K::Field, P::Text, "Kerning:", C::tvKerning, 0},
    {C::spKerning, K::Stepper, P::Text, "", C::tvKerning, 0},
    {C::tvLeading, K::Field, P::Text, "Line Spacing:", C::tvLeading, 0},
    {C::spLeading, K::Stepper, P::Text, "", C::tvLeading, 0},

    {C::bAlignLeft, K::Button, P::Arrange, "Align Left Edges", C::bAlignLeft, 1},
    {C::bAlignMidH, K::Button, P::Arrange, "Align Horizontal Centers", C::bAlignMidH, 2},
    {C::bAlignRight, K::Button, P::Arrange, "Align Right Edges", C::bAlignRight, 3},
    {C::bAlignTop, K::Button, P::Arrange, "Align Top Edges", C::bAlignTop, 4},
    {C::bAlignMidV, K::Button, P::Arrange, "Align Vertical Centers", C::bAlignMidV, 5},
    {C::bAlignBottom, K::Button, P::Arrange, "Align Bottom Edges", C::bAlignBottom, 6},
    {C::bSameWidth, K::Button, P::Arrange, "Same Width", C::bSameWidth, 1},
    {C::bSameHeight, K::Button, P::Arrange, "Same Height", C::bSameHeight, 2},
}};

// controlInfo indexes the table by the enumeration value and doesn't look at the row's own
// control. Two swapped rows, or one left out in the middle, would hand out the caption, page and
// command code of another control; checked at compile time, such a slip stops the build.
constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (controlIndex(kControls[i].control) != i) return false;
    return true;
}
static_assert(rowsFollowTheEnumeration(), "one row per control, in the order of ObjectInfoControl");

// The title is for display, the identifier for storage. Changing an identifier makes a page stored
// under the old one unknown to pageWithIdentifier, while a title can change freely.
struct PageRow {
    ObjectInfoPage page;
    const char* title;
    const char* identifier;
};
// page, English title, identifier kept under the user default "ObjectInfo"
constexpr std::array<PageRow, 5> kPages = {{
    {P::Geometry, "Geometry", "Geometry"},
    {P::LineFillShadow, "Line, Fill and Shadow", "LineFillShadow"},
    {P::Image, "Image", "Image"},
    {P::Text, "Text", "Text"},
    {P::Arrange, "Arrange", "Arrange"},
}};

// Searches by page, so the rows need not follow the order of ObjectInfoPage. The first row has a
// second role: a page value without a row gets it, so callers always have a title and an
// identifier to read.
const PageRow& pageRow(ObjectInfoPage page) {
    for (const PageRow& row : kPages)
        if (row.page == page) return row;
    return kPages.front();
}

// A check box counts as on when it shows on or mixed.
bool on(int state) { return state != 0; }

}  // namespace

// An index past the table is held to the last row, so a value outside the enumeration reads the
// row of bSameHeight instead of memory beyond the array. The reference points into the constant
// table and stays valid for the whole run.
const ObjectInfoControlInfo& controlInfo(ObjectInfoControl c) {
    return kControls[std::min(controlIndex(c), kControls.size() - 1)];
}

// The controls come in table order, so moving rows within a page changes the order callers see.
// For Arrange the result is the eight buttons from bAlignLeft to bSameHeight.
std::vector<ObjectInfoControl> controlsOnPage(ObjectInfoPage page) {
    std::vector<ObjectInfoControl> controls;
    for (const ObjectInfoControlInfo& row : kControls)
        if (row.page == page) controls.push_back(row.control);
    return controls;
}

const char* pageTitle(ObjectInfoPage page) { return pageRow(page).title; }
const char* pageIdentifier(ObjectInfoPage page) { return pageRow(page).identifier; }

// The match is exact, including case: "Text" is found, "text" is not. Unlike pageRow there is no
// fallback to the first page; the empty result lets the caller tell an unknown identifier from a
// stored Geometry.
std::optional<ObjectInfoPage> pageWithIdentifier(std::string_view identifier) {
    for (const PageRow& row : kPages)
        if (identifier == row.identifier) return row.page;
    return std::nullopt;
}

// The reverse of indexing kTextAlignCodes with a segment. A code not in that table also gives 0,
// so segment 0 does not prove that the code is the first one.
int segmentForTextAlign(std::int32_t code) {
    for (std::size_t i = 0; i < kTextAlignCodes.size(); ++i)
        if (kTextAlignCodes[i] == code) return static_cast<int>(i);
    return 0;
}

// --- enabling rules -----------------------------------------------------------------

ControlFlags enableControlsFlags(const SelectionFacts& f, const ShownStates& s) {
    // Nearly every rule below starts from this, so an empty selection turns the controls off
    // whatever states are still shown.
    const bool any = f.n > 0;
    // In the group case the group's own answer decides and the number of objects is not consulted.
    const bool angle = f.groupCase ? f.groupCanSetAngle : any;
    const bool size = any && f.someResizable;
    // Proportions apply to objects outside the group case only, and need both facts: an object
    // that can keep them and one that can be resized.
    const bool fixRatio = any && !f.groupCase && f.someCanFixRatio && f.someResizable;
    // Line, fill and shadow details follow the shown check box. A mixed box counts as on, so the
    // details stay editable when only some of the objects have the attribute.
    const bool line = any && on(s.border);
    // The fill type narrows this further below. With the fill on, type 0 leaves only the type and
    // first colour enabled, type 1 adds the second colour, and type 2 adds the angle controls as
    // well.
    const bool fill = any && on(s.fill);
    const bool shadow = any && on(s.shadow);
    const bool scaleBox = any && f.noBarcode;
    // Scaling with the box overrules manual placement, so it turns off centring, offsets and
    // scales together. Centring turns off the offsets alone: with scaleBox 0 and centerImage 1 the
    // scales stay enabled and the offsets do not.
    const bool centerImage = any && !on(s.scaleBox) && f.noBarcode;
    const bool offsets = any && !on(s.scaleBox) && !on(s.centerImage);
    const bool scales = any && !on(s.scaleBox);

    ControlFlags flags;
    // Appends one flag for each control listed, false ones included, since a control enabled for
    // the last selection has to be turned off again. Nothing checks for gaps or repeats: a new
    // control on the first three pages must be added to exactly one of these calls, or it gets no
    // flag here.
    auto set = [&](std::initializer_list<ObjectInfoControl> controls, bool enabled) {
        for (ObjectInfoControl c : controls) flags.push_back({c, enabled});
    };
    set({C::tvOriginX, C::tvOriginY, C::spOriginX, C::spOriginY}, any);
    set({C::tvAngle, C::spAngle, C::slAngle}, angle);
    set({C::tvWidth, C::tvHeight, C::spWidth, C::spHeight}, size);
    set({C::bFixRatio}, fixRatio);
    set({C::bFlipHor, C::bFlipVert, C::bBorder, C::bFill, C::bShadow, C::bShowImage, C::bTintImage, C::tvImgTile,
         C::spImgTile, C::slImgTile, C::slImgOpacity},
        any);
    set({C::tvLineWidth, C::spLineWidth, C::slLineWidth, C::cwLineColor, C::pbLinePattern}, line);
    set({C::pbFillType, C::cwFillColor1}, fill);
    set({C::cwFillColor2}, fill && s.fillType != 0);
    set({C::tvFillAngle, C::slFillAngle, C::spFillAngle}, fill && s.fillType == 2);
    set({C::tvShadowDistance, C::spShadowDistance, C::slShadowDistance, C::cwShadowColor, C::tvShadowAngle,
         C::spShadowAngle, C::slShadowAngle, C::slShadowBlur},
        shadow);
    set({C::bScaleBox}, scaleBox);
    set({C::bCenterImage}, centerImage);
    set({C::cwTintColor}, any && on(s.tintImage));
    set({C::tvImgOffsetX, C::tvImgOffsetY, C::spImgOffsetX, C::spImgOffsetY}, offsets);
    set({C::tvImgScaleX, C::tvImgScaleY, C::spImgScaleX, C::spImgScaleY, C::slImgScaleX, C::slImgScaleY}, scales);
    return flags;
}

ControlFlags enableAlignFlags(const SelectionFacts& f) {
    // Units are counted, not objects. One group with five selected members is 1 + 0 and leaves the
    // buttons off; that group with one loose object is 1 + 1 and turns them on, because there is
    // now a second unit to bring into line.
    const bool enabled = f.groups + f.looseObjects >= 2;
    ControlFlags flags;
    for (ObjectInfoControl c : {C::bAlignLeft, C::bAlignMidH, C::bAlignRight, C::bAlignTop, C::bAlignMidV,
                                C::bAlignBottom, C::bSameWidth, C::bSameHeight})
        flags.push_back({c, enabled});
    return flags;
}

ControlFlags enableTextFlags(const SelectionFacts& f) {
    // Without a text page every flag below is false, whatever is selected.
    const bool any = f.n > 0 && f.textPageExists;
    const bool page = any && (f.plainObject || f.barcode);
    // A plain object is enough by itself, even beside a barcode that can't be aligned; the
    // barcode's ability matters only when no plain object is selected.
    const bool align = any && (f.plainObject || (f.barcode && f.firstBarcodeCanAlign));
    // For barcodes without a plain object, alignment 3 rules out kerning. Such a selection with
    // firstBarcodeCanAlign false and textAlign 3 keeps size and colour, but loses alignment,
    // kerning and line spacing.
    const bool kerning = any && (f.plainObject || (f.barcode && f.textAlign != 3));
    const bool leading = any && f.plainObject;
    // A field shares its flag with its stepper and slider, so the controls of one value can't
    // disagree.
    return {
        {C::tvTextSize, page},  {C::spTextSize, page},   {C::slTextSize, page}, {C::cwTextColor, page},
        {C::scTextAilgn, align}, {C::tvKerning, kerning}, {C::spKerning, kerning},
        {C::tvLeading, leading}, {C::spLeading, leading},
    };
}
