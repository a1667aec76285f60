#pragma once
// The object inspector's controls as the toolkit side sees them: every control
// is named by its outlet (tvOriginX, spOriginX, slAngle, bBorder, ...), has a
// kind, lives on one of the five pages and carries a caption. What a control
// shows at any moment (text, value, state, colour, range, enabled) is a
// ControlState that ObjectInfo keeps in its control table; the rules that enable the
// controls are the pure functions at the end of this file.
//
// A field and the stepper beside it (tvWidth and spWidth) make one spin
// button on screen: the field gives its text, the stepper its range, step and
// value. Sliders are controls of their own.

#include "panels/ControlTable.h"
#include "platform/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ObjectInfoControl : int {
    // Geometry
    tvOriginX, spOriginX, tvOriginY, spOriginY,
    tvWidth, spWidth, tvHeight, spHeight,
    tvAngle, spAngle, slAngle,
    bFixRatio, bFlipHor, bFlipVert,
    // Line, fill and shadow
    bBorder, tvLineWidth, spLineWidth, slLineWidth, cwLineColor, pbLinePattern,
    bFill, pbFillType, cwFillColor1, cwFillColor2, tvFillAngle, spFillAngle, slFillAngle,
    bShadow, tvShadowDistance, spShadowDistance, slShadowDistance, cwShadowColor,
    tvShadowAngle, spShadowAngle, slShadowAngle, slShadowBlur,
    // Image
    bShowImage, bScaleBox, bCenterImage,
    tvImgOffsetX, spImgOffsetX, tvImgOffsetY, spImgOffsetY,
    tvImgScaleX, spImgScaleX, slImgScaleX, tvImgScaleY, spImgScaleY, slImgScaleY,
    tvImgTile, spImgTile, slImgTile, slImgOpacity, bTintImage, cwTintColor,
    // Text
    tvTextSize, spTextSize, slTextSize, cwTextColor, scTextAilgn,
    tvKerning, spKerning, tvLeading, spLeading,
    // Arrange
    bAlignLeft, bAlignMidH, bAlignRight, bAlignTop, bAlignMidV, bAlignBottom, bSameWidth, bSameHeight,
    count
};

inline constexpr std::size_t kObjectInfoControlCount = static_cast<std::size_t>(ObjectInfoControl::count);

inline constexpr std::size_t controlIndex(ObjectInfoControl c) { return static_cast<std::size_t>(c); }

enum class ControlKind : std::uint8_t {
    Field,       // text typed and shown through a NumberFormatter
    Stepper,     // the arrows beside a field
    Slider,
    CheckBox,    // states 1 on, 0 off, −1 mixed
    ColourWell,
    PopUp,       // one item selected by index
    Segments,    // one segment selected by index
    Button,
};

// The inspector's pages, by tag; the text page is the fourth (index 3).
enum class ObjectInfoPage : int { Geometry = 1, LineFillShadow = 2, Image = 3, Text = 4, Arrange = 5 };

inline constexpr std::array<ObjectInfoPage, 5> kObjectInfoPages = {
    ObjectInfoPage::Geometry, ObjectInfoPage::LineFillShadow, ObjectInfoPage::Image, ObjectInfoPage::Text,
    ObjectInfoPage::Arrange};

struct ObjectInfoControlInfo {
    ObjectInfoControl control;
    ControlKind kind;
    ObjectInfoPage page;
    // The English caption (a key of the string tables); empty for a stepper
    // or slider that sits beside a captioned field.
    const char* caption;
    // The field a stepper or slider moves with; the control itself otherwise.
    ObjectInfoControl field;
    // The command code of a button (alignment 1–6, same size 1–3); 0 otherwise.
    int tag;
};

// The row of a control.
const ObjectInfoControlInfo& controlInfo(ObjectInfoControl c);
// The controls of a page, in their order on it.
std::vector<ObjectInfoControl> controlsOnPage(ObjectInfoPage page);
// The page's English title (a string-table key) and the identifier stored
// under the user default "ObjectInfo" while it is the page on show.
const char* pageTitle(ObjectInfoPage page);
const char* pageIdentifier(ObjectInfoPage page);
std::optional<ObjectInfoPage> pageWithIdentifier(std::string_view identifier);

// The English titles of the fill-type items (item index = fill type).
inline constexpr std::array<const char*, 3> kFillTypeTitles = {"Solid", "Radial Gradient", "Axial Gradient"};
// The text-alignment segments, left to right, with their English tips and the
// objects' alignment codes they stand for (0 left, 1 right, 2 centre, 3
// justified).
inline constexpr std::array<const char*, 4> kTextAlignTitles = {"Left", "Center", "Right", "Justified"};
inline constexpr std::array<std::int32_t, 4> kTextAlignCodes = {0, 2, 1, 3};
// The segment that shows an alignment code (0 for a code outside 0–3).
int segmentForTextAlign(std::int32_t code);

// What a control shows.
using ObjectInfoControlState = ControlState;

// --- enabling rules -----------------------------------------------------------------

// The facts of a selection the enabling rules ask about.
struct SelectionFacts {
    std::size_t n = 0;                 // selected objects
    bool groupCase = false;            // n ≥ 2 and the first selected object is in a group
    bool groupCanSetAngle = false;     // that group can be turned
    bool someResizable = false;
    bool someCanFixRatio = false;
    bool noBarcode = true;             // no barcode (of any barcode class) selected
    std::size_t groups = 0;            // distinct groups with a selected member
    std::size_t looseObjects = 0;      // selected objects in no group
    bool plainObject = false;          // an object of exactly the box class (text or rectangle)
    bool barcode = false;              // an object of exactly the barcode class
    bool firstBarcodeCanAlign = false; // the first such barcode can align its text
    std::int32_t textAlign = 0;        // what the alignment control shows (an object code)
    bool textPageExists = true;
};

// The states the controls show after a reload, which the rules read.
struct ShownStates {
    int border = 0, fill = 0, shadow = 0;
    int scaleBox = 0, centerImage = 0, tintImage = 0;
    std::int32_t fillType = 0;  // the first selected object's fill type
};

struct ControlFlag {
    ObjectInfoControl control;
    bool enabled;
    friend bool operator==(const ControlFlag&, const ControlFlag&) = default;
};
using ControlFlags = std::vector<ControlFlag>;

// Geometry, line, fill, shadow and image controls. A check box counts as on
// when it shows on or mixed.
ControlFlags enableControlsFlags(const SelectionFacts& facts, const ShownStates& shown);
// Alignment and same-size buttons: at least two units (a group counts once).
ControlFlags enableAlignFlags(const SelectionFacts& facts);
// Text page controls.
ControlFlags enableTextFlags(const SelectionFacts& facts);
