// The object inspector on a real canvas: what its controls show for a
// selection, which of them are enabled, what typing, clicking and dragging in
// them does to the objects, and the undo step, changed mark and focus each
// action leaves.

#include "InspectorFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "objects/ColorLine.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using C = ObjectInfoControl;

// What the colour wells show with nothing selected, except the line colour, which shows black.
const Colour kLightGrey = Colour::calibratedWhite(2.0 / 3.0);

TEST_F(InspectorFixture, NothingSelectedShowsNothingAndEnablesNothing) {
    auto o = make({10, 10, 40, 40});
    // An object is selected and then let go, so the controls have to be cleared of real values and
    // do not just show what they started with.
    select({o});
    select({});
    // Walking the enum by index takes in each control, also one added later. Sliders, steppers and
    // other kinds are checked here for being disabled, not for a value.
    for (std::size_t i = 0; i < kObjectInfoControlCount; ++i) {
        const auto c = static_cast<ObjectInfoControl>(i);
        const ObjectInfoControlState& s = shown(c);
        EXPECT_FALSE(s.enabled) << controlInfo(c).caption << " #" << i;
        const ControlKind kind = controlInfo(c).kind;
        if (kind == ControlKind::Field) {
            EXPECT_EQ(s.text, "") << "#" << i;
        } else if (kind == ControlKind::CheckBox || kind == ControlKind::PopUp) {
            EXPECT_EQ(s.state, 0) << "#" << i;
        }
    }
    EXPECT_EQ(shown(C::cwLineColor).colour, Colour::black());
    for (C well : {C::cwFillColor1, C::cwFillColor2, C::cwShadowColor, C::cwTintColor, C::cwTextColor})
        EXPECT_EQ(shown(well).colour, kLightGrey) << static_cast<int>(well);
}

// What one control shows for a selection made by `make`, in the order returned.
struct SummaryCase {
    const char* what;
    std::function<std::vector<GraphicPtr>(InspectorFixture&)> make;
    ObjectInfoControl control;
    // A case fills in only what its control shows: an unset member is not checked. An empty text
    // is a real expectation, the blank field of a mixed selection.
    std::optional<std::string> text;
    std::optional<int> state;
    std::optional<double> value;
};

// Each box gets the same frame, so the cases differ only in what setUp changes. An empty
// std::function tests false, so leaving setUp out gives a plain box.
GraphicPtr box(InspectorFixture& f, std::function<void(ColorRect&)> setUp = {}) {
    auto o = f.make({10, 10, 40, 30});
    if (setUp) setUp(*o);
    return o;
}

TEST_F(InspectorFixture, SummaryRulesForSeveralObjects) {
    // The width is captured by value, since the parameter is gone when the returned function is
    // called later.
    auto width = [](float w) { return [w](ColorRect& o) { o.setStrokeLineWidth(w); }; };
    auto stroked = [](ColorRect& o) { o.setDrawsStroke(true); };
    auto flipped = [](ColorRect& o) { o.setFlipHor(true); };
    auto fixed = [](ColorRect& o) { o.setFixRatio(true); };
    // A state of -1 means mixed. For the border the order counts: stroked then not gives -1, not
    // then stroked gives 1; flipping gives -1 either way. An angle of -30 shows as 330, and a tile
    // of 2.7 is cut to 2. The shadow slider stands 90 degrees ahead of the object's angle, so 300
    // shows as 390 - 360 = 30 and 0 as 90.
    const SummaryCase cases[] = {
        {"widths 1 and 2", [&](auto& f) { return std::vector{box(f, width(1)), box(f, width(2))}; }, C::tvLineWidth, "", {}, {}},
        {"widths 2 and 2", [&](auto& f) { return std::vector{box(f, width(2)), box(f, width(2))}; }, C::tvLineWidth, "2 pt", {}, 2},
        {"stroked, then not", [&](auto& f) { return std::vector{box(f, stroked), box(f)}; }, C::bBorder, {}, -1, {}},
        {"not, then stroked", [&](auto& f) { return std::vector{box(f), box(f, stroked)}; }, C::bBorder, {}, 1, {}},
        {"flipped first", [&](auto& f) { return std::vector{box(f, flipped), box(f)}; }, C::bFlipHor, {}, -1, {}},
        {"flipped second", [&](auto& f) { return std::vector{box(f), box(f, flipped)}; }, C::bFlipHor, {}, -1, {}},
        {"angle -30", [&](auto& f) { return std::vector{box(f, [](ColorRect& o) { o.setAngle(-30, false); })}; }, C::tvAngle, "330.00", {}, 330},
        {"tile 2.7", [&](auto& f) { return std::vector{box(f, [](ColorRect& o) { o.setImageTile(2.7f); })}; }, C::tvImgTile, "2", {}, 2},
        {"shadow at 300", [&](auto& f) { return std::vector{box(f, [](ColorRect& o) { o.setShadowAngle(300); })}; }, C::slShadowAngle, {}, {}, 30},
        {"shadow at 0", [&](auto& f) { return std::vector{box(f, [](ColorRect& o) { o.setShadowAngle(0); })}; }, C::slShadowAngle, {}, {}, 90},
        {"one object keeping its ratio", [&](auto& f) { return std::vector{box(f, fixed)}; }, C::bFixRatio, {}, 1, {}},
        {"two keeping theirs", [&](auto& f) { return std::vector{box(f, fixed), box(f, fixed)}; }, C::bFixRatio, {}, 1, {}},
        {"kept, then not", [&](auto& f) { return std::vector{box(f, fixed), box(f)}; }, C::bFixRatio, {}, -1, {}},
        {"a group (always kept)", [&](auto& f) {
             // Neither box keeps its ratio by itself and only one of them is handed to select(),
             // yet the box must be ticked, because the group answers for its member.
             auto a = box(f), b = box(f);
             f.groupOf({a, b});
             return std::vector{a};
         }, C::bFixRatio, {}, 1, {}},
        {"a group and a loose free box", [&](auto& f) {
             // The group counts as kept and the loose box does not, which together give the mixed
             // state.
             auto a = box(f), b = box(f), c = box(f);
             f.groupOf({a, b});
             return std::vector{a, c};
         }, C::bFixRatio, {}, -1, {}},
        {"opacity of the first drawing its image", [&](auto& f) {
             // The first box has an opacity of 10 but draws no image, so it is passed over and the
             // second one's 40 is shown.
             return std::vector{box(f, [](ColorRect& o) { o.setDrawsImage(false); o.setImageOpacity(10); }),
                                box(f, [](ColorRect& o) { o.setImageOpacity(40); })};
         }, C::slImgOpacity, {}, {}, 40},
    };
    for (const SummaryCase& c : cases) {
        select(c.make(*this));
        const ObjectInfoControlState& s = shown(c.control);
        if (c.text) {
            EXPECT_EQ(s.text, *c.text) << c.what;
        }
        if (c.state) {
            EXPECT_EQ(s.state, *c.state) << c.what;
        }
        if (c.value) {
            EXPECT_DOUBLE_EQ(s.value, *c.value) << c.what;
        }
    }
}

TEST_F(InspectorFixture, LengthsShowInTheUnitWithItsOwnSuffixAndSteps) {
    // The origin of 36 points is half an inch, which gives 1.27 cm, 0.5 in and 3 picas in the
    // cases below.
    auto o = make({36, 10, 72, 20});
    select({o});
    struct Case {
        UnitKind unit;
        const char* x;
        double step;
    };
    // A step is one point expressed in the unit: 2.54 / 72, about 0.035, in centimetres, and 1 /
    // 12 in picas.
    const Case cases[] = {
        {UnitKind::Centimeters, "1.270 cm", 2.54 / 72},
        {UnitKind::Inches, "0.500 in", 1.0 / 72},
        {UnitKind::Points, "36.00 pt", 1},
        {UnitKind::Picas, "3.00 pc", 1.0 / 12},
    };
    for (const Case& c : cases) {
        setUnit(c.unit);
        EXPECT_EQ(shown(C::tvOriginX).text, c.x);
        EXPECT_NEAR(shown(C::spOriginX).step, c.step, 1e-6);
        // The argument tells whether Ctrl is down. Pressing it makes the step ten points at once,
        // without a new selection, and letting go brings the single point back.
        info->flagsChanged(true);
        EXPECT_NEAR(shown(C::spWidth).step, 10 * c.step, 1e-5);
        info->flagsChanged(false);
        EXPECT_NEAR(shown(C::spWidth).step, c.step, 1e-6);
    }

    // A stepper click while Ctrl is held moves ten points, as one step.
    setUnit(UnitKind::Centimeters);
    info->flagsChanged(true);
    // A stepper sends its new value, not the difference, so the test adds the step itself: 1.27 +
    // 10 × 2.54 / 72 is about 1.623 cm, which is 46 points.
    info->takeValue(C::spOriginX, shown(C::spOriginX).value + shown(C::spOriginX).step);
    endEvent();
    EXPECT_NEAR(o->originX(), 46, 1e-3);
    EXPECT_EQ(shown(C::tvOriginX).text, "1.623 cm");
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(focusHost.focused, 1);
    // The next refresh keeps the larger step while Ctrl is still down.
    info->refresh();
    EXPECT_NEAR(shown(C::spOriginX).step, 10 * 2.54 / 72, 1e-5);
}

TEST_F(InspectorFixture, EnablingFollowsTheSelection) {
    struct Case {
        const char* what;
        std::function<std::vector<GraphicPtr>()> make;
        // fix ratio, width, scale with box, text size, alignment, leading, align left
        bool fixRatio, width, scaleBox, textSize, textAlign, leading, alignLeft;
    };
    auto barcode = [&] {
        auto b = make<ColorBarcode>({10, 10, 120, 60});
        // The cast to the base pointer lets std::vector{barcode()} in the table deduce the element
        // type that make has to return.
        return std::static_pointer_cast<ColorRect>(b);
    };
    // The mixed row shows that one able object is enough: a line alone cannot keep a ratio or take
    // a text size, but with a box beside it both controls are enabled. Alignment needs two units
    // to line up, and a group counts as one.
    const Case cases[] = {
        {"nothing", [] { return std::vector<GraphicPtr>{}; }, false, false, false, false, false, false, false},
        {"a line", [&] { return std::vector<GraphicPtr>{make<ColorLine>({0, 0, 50, 20})}; },
         false, true, true, false, false, false, false},
        // A UPC-A symbol takes its size from its bar dimensions.
        {"a barcode", [&] { return std::vector{barcode()}; }, false, false, false, true, false, false, false},
        {"a box and a line", [&] { return std::vector<GraphicPtr>{make({0, 0, 9, 9}), make<ColorLine>({0, 0, 50, 20})}; },
         true, true, true, true, true, true, true},
        {"two members of one group", [&] {
             // Both boxes belong to the one group, so there is nothing to align it with. Its ratio
             // is always kept, which is why that control is disabled while the width is not.
             auto a = make({0, 0, 9, 9}), b = make({20, 0, 9, 9});
             groupOf({a, b});
             return std::vector{a};
         }, false, true, true, true, true, true, false},
        {"the group and a loose box", [&] {
             // The group and the loose box are two units, so alignment is enabled. The group still
             // keeps the ratio control disabled, although the loose box could use it.
             auto a = make({0, 0, 9, 9}), b = make({20, 0, 9, 9}), c = make({40, 0, 9, 9});
             groupOf({a, b});
             return std::vector{a, c};
         }, false, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        select(c.make());
        EXPECT_EQ(shown(C::bFixRatio).enabled, c.fixRatio) << c.what;
        EXPECT_EQ(shown(C::tvWidth).enabled, c.width) << c.what;
        EXPECT_EQ(shown(C::spWidth).enabled, c.width) << c.what;
        EXPECT_EQ(shown(C::bScaleBox).enabled, c.scaleBox) << c.what;
        EXPECT_EQ(shown(C::tvTextSize).enabled, c.textSize) << c.what;
        EXPECT_EQ(shown(C::scTextAilgn).enabled, c.textAlign) << c.what;
        EXPECT_EQ(shown(C::tvLeading).enabled, c.leading) << c.what;
        EXPECT_EQ(shown(C::bAlignLeft).enabled, c.alignLeft) << c.what;
        // Same height has no column of its own: it is enabled in the same cases as aligning left.
        EXPECT_EQ(shown(C::bSameHeight).enabled, c.alignLeft) << c.what;
    }
}

// These functions work on plain facts and need no canvas: what is selected comes from
// SelectionFacts, and what the check boxes and menus show comes from ShownStates.
TEST(ObjectInfoEnabling, ControlsFollowTheStatesJustShown) {
    // One loose, resizable object. Nothing in these facts disables the controls tested in the
    // table, so the results there turn on the shown states.
    SelectionFacts facts;
    facts.n = 1;
    facts.someResizable = true;
    facts.looseObjects = 1;
    auto enabled = [](const ControlFlags& flags, ObjectInfoControl c) {
        for (const ControlFlag& f : flags)
            if (f.control == c) return f.enabled;
        // Without this failure a control missing from the flags would return false and pass as one
        // that is rightly disabled.
        ADD_FAILURE() << "no flag for control " << static_cast<int>(c);
        return false;
    };
    struct Case {
        ShownStates shown;
        ObjectInfoControl control;
        bool enabled;
    };
    // States not named in a row keep their defaults. The second fill colour needs a gradient, so
    // type 0 disables it, while the angle needs type 2, the linear one. With the fill off even
    // type 2 leaves the angle disabled. Scaling with the box disables image scale and centring,
    // and a centred image disables the offsets.
    const Case cases[] = {
        {{.border = 0}, C::tvLineWidth, false},
        {{.border = -1}, C::tvLineWidth, true},  // mixed counts as on
        {{.fill = 1, .fillType = 0}, C::cwFillColor2, false},
        {{.fill = 1, .fillType = 1}, C::cwFillColor2, true},
        {{.fill = 1, .fillType = 1}, C::tvFillAngle, false},
        {{.fill = 1, .fillType = 2}, C::slFillAngle, true},
        {{.fill = 0, .fillType = 2}, C::tvFillAngle, false},
        {{.shadow = 1}, C::slShadowBlur, true},
        {{.scaleBox = 1}, C::tvImgScaleX, false},
        {{.scaleBox = 0, .centerImage = 1}, C::tvImgOffsetX, false},
        {{.scaleBox = 0, .centerImage = 0}, C::spImgOffsetY, true},
        {{.scaleBox = 1}, C::bCenterImage, false},
        {{.tintImage = -1}, C::cwTintColor, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enabled(enableControlsFlags(facts, c.shown), c.control), c.enabled) << static_cast<int>(c.control);

    // A barcode's kerning waits while its text is justified; alignment needs
    // a barcode that can align its text.
    SelectionFacts barcode = facts;
    // The two facts are changed together, to describe a selection of barcodes with no other object
    // in it.
    barcode.barcode = true;
    barcode.noBarcode = false;
    // Code 3 is justified text; the 2 set further down is centred.
    barcode.textAlign = 3;
    EXPECT_FALSE(enabled(enableTextFlags(barcode), C::tvKerning));
    EXPECT_FALSE(enabled(enableTextFlags(barcode), C::scTextAilgn));
    barcode.textAlign = 2;
    barcode.firstBarcodeCanAlign = true;
    EXPECT_TRUE(enabled(enableTextFlags(barcode), C::tvKerning));
    EXPECT_TRUE(enabled(enableTextFlags(barcode), C::scTextAilgn));
    // Line spacing stays disabled for a barcode even when its kerning and alignment are enabled.
    EXPECT_FALSE(enabled(enableTextFlags(barcode), C::spLeading));
}

TEST_F(InspectorFixture, TypedValuesApplyOnceAndUntouchedFieldsApplyNothing) {
    auto o = make({10, 10, 40, 30});
    select({o});
    // Centimetres are used because they round. The origin of 10 points shows as "0.353 cm", which
    // reads back as about 10.006 points, so applying an untouched field would shift the object
    // slightly and leave an undo step.
    setUnit(UnitKind::Centimeters);

    // Leaving fields as they were shown: no move, no step, no mark, the
    // keyboard stays in the inspector (tabbing goes on to the next field).
    for (C field : {C::tvOriginX, C::tvOriginY, C::tvWidth, C::tvHeight, C::tvAngle, C::tvLineWidth, C::tvKerning})
        EXPECT_TRUE(info->controlTextDidEndEditing(field, shown(field).text));
    endEvent();
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());
    EXPECT_EQ(focusHost.focused, 0);

    // Text the field cannot read, or out of its range, is refused: nothing
    // changes and the field shows its value again.
    port.changed.clear();
    // False means the text was refused; an untouched field returned true above, although it
    // applied nothing either. "abc" is no number, while the next two can be read but lie outside
    // their fields' ranges.
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvOriginX, "abc"));
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvWidth, "3,000 cm"));
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvLineWidth, "51"));
    endEvent();
    EXPECT_EQ(o->frameBounds(), RectF(10, 10, 40, 30));
    EXPECT_EQ(undo.undoCount(), 0u);
    // The value is the same as before, but the field must be announced all the same, or the
    // refused text would stay in view.
    EXPECT_TRUE(port.changed.contains(C::tvOriginX));

    // 1.27 cm typed into X: the origin lands at 36 points in one named step.
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvOriginX, "1.27"));
    endEvent();
    // The unit may be left out when typing: 1.27 is read as centimetres, and 1.27 / 2.54 × 72 =
    // 36.
    EXPECT_NEAR(o->originX(), 36, 1e-4);
    EXPECT_EQ(shown(C::tvOriginX).text, "1.270 cm");
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Change Object Origin");
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(focusHost.focused, 1);
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(o->frameBounds(), RectF(10, 10, 40, 30));
    // Undo goes through the canvas and the inspector follows it: 10 points show as 0.353 cm again.
    EXPECT_EQ(shown(C::tvOriginX).text, "0.353 cm");

    // A typed angle is brought into [0, 360).
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvAngle, "-90"));
    endEvent();
    // -90 + 360 = 270.
    EXPECT_FLOAT_EQ(o->angle(), 270);
}

TEST_F(InspectorFixture, TheGroupRouteReachesTheFirstObjectsGroupOnly) {
    // The first two boxes span x from 0 to 60, which is the group width of 60 shown below. The
    // loose box is 10 wide.
    auto a = make({0, 0, 20, 20}), b = make({40, 0, 20, 20}), loose = make({100, 0, 10, 10});
    GroupPtr g = groupOf({a, b});
    select({a, loose});
    // The group that gets changed is that of the first selected object, so the rest of the test
    // depends on this order.
    ASSERT_EQ(view->selectedObjects().front(), a);
    EXPECT_EQ(shown(C::tvWidth).text, "60.00 pt");  // the group's box

    // Doubling the width from 60 to 120 scales the members' places as well, so b moves from 40 to
    // 80.
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvWidth, "120"));
    endEvent();
    EXPECT_DOUBLE_EQ(g->bounds().width, 120);
    EXPECT_DOUBLE_EQ(b->frameBounds().x, 80);
    EXPECT_EQ(loose->frameBounds(), RectF(100, 0, 10, 10));
    EXPECT_EQ(undo.undoActionName(), "Set Width");

    // A locked group is not moved or resized.
    b->setLocked(true);
    undo.removeAllActions();
    const RectF before = a->frameBounds();
    // Both texts are valid and are accepted, so the calls return true, yet no object moves and no
    // undo step is made.
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvOriginX, "50"));
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvHeight, "5"));
    endEvent();
    EXPECT_EQ(a->frameBounds(), before);
    EXPECT_EQ(undo.undoCount(), 0u);
}

// Each action of the inspector on a selection of two text boxes: its undo
// name, the change it makes, one undo step that brings back every object
// exactly as the document stores it.
TEST_F(InspectorFixture, EachActionIsOneNamedUndoStep) {
    struct Case {
        const char* undoName;
        std::function<void(ObjectInfo&)> act;
        // It must hold for both boxes after the action and for neither after the undo. A new case
        // therefore needs a value that differs from what the boxes start with.
        std::function<bool(const ColorRect&)> applied;
    };
    const Colour red = Colour::calibratedRGB(1, 0, 0);
    // Several controls convert their value. The shadow slider stands 90 degrees ahead of the
    // object, so 30 gives -60, stored as 300, and 100 gives 10. A gradient angle of 405 becomes
    // 405 - 360 = 45, an opacity of 40.7 is cut to 40, and the second alignment segment stores
    // code 2.
    const Case cases[] = {
        {"Draw Object Stroke", [](auto& i) { i.takeState(C::bBorder, 1); }, [](auto& o) { return o.drawsStroke(); }},
        {"Draw Object Fill", [](auto& i) { i.takeState(C::bFill, 0); }, [](auto& o) { return !o.drawsFill(); }},
        {"Change Fill Type", [](auto& i) { i.takeIndex(C::pbFillType, 2); }, [](auto& o) { return o.fillType() == 2; }},
        {"Stroke Width", [](auto& i) { i.controlTextDidEndEditing(C::tvLineWidth, "3"); },
         [](auto& o) { return o.strokeLineWidth() == 3; }},
        {"Stroke Color Change", [&](auto& i) { i.takeColour(C::cwLineColor, red); },
         [&](auto& o) { return o.strokeColor() == red; }},
        {"Change Line Pattern", [](auto& i) { i.takeIndex(C::pbLinePattern, 4); }, [](auto& o) { return o.linePattern() == 4; }},
        {"Change Shadow Distance", [](auto& i) { i.takeValue(C::slShadowDistance, 5); },
         [](auto& o) { return o.shadowDistance() == 5; }},
        {"Change Shadow Angle", [](auto& i) { i.takeValue(C::slShadowAngle, 30); },
         [](auto& o) { return o.shadowAngle() == 300; }},
        {"Change Shadow Angle", [](auto& i) { i.takeValue(C::slShadowAngle, 100); },
         [](auto& o) { return o.shadowAngle() == 10; }},
        {"Change Gradient Angle", [](auto& i) { i.controlTextDidEndEditing(C::tvFillAngle, "405"); },
         [](auto& o) { return o.fillAngle() == 45; }},
        {"Flip Vertically", [](auto& i) { i.takeState(C::bFlipHor, 1); }, [](auto& o) { return o.flipHor(); }},
        {"Change Fix Ratio", [](auto& i) { i.takeState(C::bFixRatio, 1); }, [](auto& o) { return o.fixRatio(); }},
        {"Scale with Box Change", [](auto& i) { i.takeState(C::bScaleBox, 0); }, [](auto& o) { return !o.isScaleWithBox(); }},
        {"Change Image Tile", [](auto& i) { i.controlTextDidEndEditing(C::tvImgTile, "3"); },
         [](auto& o) { return o.imageTile() == 3; }},
        {"Change Image Opacity", [](auto& i) { i.takeValue(C::slImgOpacity, 40.7); },
         [](auto& o) { return o.imageOpacity() == 40; }},
        {"Change Text Color", [&](auto& i) { i.takeColour(C::cwTextColor, red); },
         [&](auto& o) { return o.textColor() == red; }},
        {"Set Text Align", [](auto& i) { i.takeIndex(C::scTextAilgn, 1); }, [](auto& o) { return o.textAlign() == 2; }},
        {"Change Kerning", [](auto& i) { i.controlTextDidEndEditing(C::tvKerning, "1.5"); },
         [](auto& o) { return o.characterSpacing() == 1.5f; }},
        {"Change Line Spacing", [](auto& i) { i.takeValue(C::spLeading, 6); }, [](auto& o) { return o.lineSpacing() == 6; }},
    };
    // The same two boxes serve each case. As each one is undone before the next starts, the order
    // of the rows does not matter.
    auto a = make({10, 10, 40, 30}), b = make({60, 10, 40, 30});
    for (auto* o : {a.get(), b.get()}) {
        o->setEdit(true);
        // A paragraph style, which the line spacing needs.
        o->setText(AttributedText("Label", {.paragraphStyle = ParagraphStyle{}}));
    }
    for (const Case& c : cases) {
        select({a, b});
        // The whole stored form is kept, so a side effect on a property that applied() does not
        // look at would still show after the undo.
        const PropertyList beforeA = a->propertyListRepresentation(), beforeB = b->propertyListRepresentation();
        c.act(*info);
        endEvent();
        EXPECT_TRUE(c.applied(*a) && c.applied(*b)) << c.undoName;
        EXPECT_EQ(undo.undoCount(), 1u) << c.undoName;
        EXPECT_EQ(undo.undoActionName(), c.undoName);
        EXPECT_TRUE(view->isChanged()) << c.undoName;
        EXPECT_EQ(focusHost.focused, 1) << c.undoName;
        ASSERT_TRUE(view->undo()) << c.undoName;
        // With "or" inside the negation, one box left changed is enough to fail.
        EXPECT_FALSE(c.applied(*a) || c.applied(*b)) << c.undoName;
        EXPECT_TRUE(a->propertyListRepresentation() == beforeA) << c.undoName;
        EXPECT_TRUE(b->propertyListRepresentation() == beforeB) << c.undoName;
    }
}

TEST_F(InspectorFixture, TurningSeveralObjectsSwingsThemAboutTheirCommonCentre) {
    auto a = make({0, 0, 40, 20}), b = make({100, 0, 40, 20}), c = make({200, 100, 40, 20});
    // Three different angles, so the result shows whether the objects are turned by a common
    // amount or all set to the typed value.
    a->setAngle(0, false);
    b->setAngle(10, false);
    c->setAngle(20, false);
    select({a, b, c});
    // The centre is taken before the turn, because the box around the objects changes with it.
    const PointF centre = view->boundsForObjects().center();
    // Gives the place where an object's centre must end. The offset (x, y) from the common centre
    // becomes (-y, x): with y pointing down, a centre 50 to the right ends 50 below.
    auto swung = [&](const GraphicPtr& o) {
        const PointF p = o->frameBounds().center(), d{p.x - centre.x, p.y - centre.y};
        return PointF{centre.x - d.y, centre.y + d.x};  // a quarter turn, clockwise on screen
    };
    // Worked out now, while the frames are still the old ones.
    const PointF expected[] = {swung(a), swung(b), swung(c)};

    // The field stands for the first object. Typing 90 turns it from 0 by 90 degrees, and the
    // others turn by the same amount: 10 becomes 100 and 20 becomes 110.
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvAngle, "90"));
    endEvent();
    EXPECT_FLOAT_EQ(a->angle(), 90);
    EXPECT_FLOAT_EQ(b->angle(), 100);
    EXPECT_FLOAT_EQ(c->angle(), 110);
    const GraphicPtr objects[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(objects[i]->frameBounds().center().x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(objects[i]->frameBounds().center().y, expected[i].y, 1e-3) << i;
    }
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Change Object Angle");
    EXPECT_TRUE(view->isChanged());
    EXPECT_EQ(shown(C::tvAngle).text, "90.00");

    ASSERT_TRUE(view->undo());
    EXPECT_EQ(a->frameBounds(), RectF(0, 0, 40, 20));
    EXPECT_EQ(c->frameBounds(), RectF(200, 100, 40, 20));
    EXPECT_FLOAT_EQ(b->angle(), 10);

    // A locked object keeps its angle and its place.
    b->setLocked(true);
    select({a, b, c});
    // The undo brought the angles back to 0, 10 and 20, so the slider's 45 is again a turn by 45
    // degrees, and c ends at 20 + 45 = 65.
    info->takeValue(C::slAngle, 45);
    endEvent();
    EXPECT_FLOAT_EQ(a->angle(), 45);
    EXPECT_FLOAT_EQ(b->angle(), 10);
    EXPECT_EQ(b->frameBounds(), RectF(100, 0, 40, 20));
    EXPECT_FLOAT_EQ(c->angle(), 65);

    // One object alone only turns.
    select({c});
    // An object by itself turns about its own centre, so its unturned frame must stay exactly the
    // same.
    const RectF before = c->frameBounds();
    info->controlTextDidEndEditing(C::tvAngle, "0");
    endEvent();
    EXPECT_FLOAT_EQ(c->angle(), 0);
    EXPECT_EQ(c->frameBounds(), before);
}

TEST_F(InspectorFixture, TurningGroupsNamesTheGroupStepAndLeavesLockedGroups) {
    auto a = make({0, 0, 20, 20}), b = make({40, 0, 20, 20}), c = make({0, 80, 20, 20}), d = make({40, 80, 20, 20});
    GroupPtr g1 = groupOf({a, b});
    GroupPtr g2 = groupOf({c, d});
    // Locking d holds all of g2, so c must keep its angle and frame although it is selected and
    // not locked.
    d->setLocked(true);
    // One member stands for each group. A group's angle goes to its members too, which is why a
    // ends at 30 together with g1.
    select({a, c});
    info->controlTextDidEndEditing(C::tvAngle, "30");
    endEvent();
    EXPECT_FLOAT_EQ(g1->angle(), 30);
    EXPECT_FLOAT_EQ(a->angle(), 30);
    EXPECT_FLOAT_EQ(g2->angle(), 0);
    EXPECT_FLOAT_EQ(c->angle(), 0);
    EXPECT_EQ(c->frameBounds(), RectF(0, 80, 20, 20));
    // The step is named after groups, unlike the "Change Object Angle" of loose objects.
    EXPECT_EQ(undo.undoActionName(), "Change Group Angle");
    EXPECT_TRUE(view->isChanged());
}

TEST_F(InspectorFixture, AlignmentAgainstTheBoxAroundTheSelection) {
    struct Case {
        const char* what;
        C button;
        std::vector<RectF> frames;
        std::vector<RectF> expected;
    };
    // Right: the box around both ends at x = 150, so the narrow object moves to 150 - 20 = 130.
    // Centres: the box spans 0 to 180 with its middle at 90, which gives 90 - 10 = 80 and 90 - 50
    // = 40. Bottom: the lower edge is 40 + 30 = 70, so the first object moves to 70 - 20 = 50.
    const Case cases[] = {
        {"left", C::bAlignLeft, {{10, 0, 20, 20}, {50, 40, 20, 20}}, {{10, 0, 20, 20}, {10, 40, 20, 20}}},
        {"right", C::bAlignRight, {{10, 0, 20, 20}, {50, 40, 100, 20}}, {{130, 0, 20, 20}, {50, 40, 100, 20}}},
        {"horizontal centres", C::bAlignMidH, {{0, 0, 20, 20}, {80, 40, 100, 20}}, {{80, 0, 20, 20}, {40, 40, 100, 20}}},
        {"bottom", C::bAlignBottom, {{0, 0, 20, 20}, {50, 40, 20, 30}}, {{0, 50, 20, 20}, {50, 40, 20, 30}}},
    };
    for (const Case& c : cases) {
        std::vector<GraphicPtr> objects;
        // Objects of earlier cases stay on the canvas; the result depends on the selected ones
        // only.
        for (const RectF& r : c.frames) objects.push_back(make(r));
        select(objects);
        info->press(c.button);
        endEvent();
        for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->frameBounds(), c.expected[i]) << c.what << i;
        EXPECT_EQ(focusHost.focused, 1) << c.what;
    }

    // A group moves as a whole, by its turned box; a rotated object aligns by
    // its turned box too; a locked object stays.
    auto a = make({20, 50, 20, 20}), b = make({60, 70, 20, 20});
    GroupPtr g = groupOf({a, b});
    auto turned = make({100, 40, 40, 20});
    // Turned by 90 degrees about its centre (120, 50), the 40 by 20 object covers 20 by 40, from y
    // = 30 to y = 70. That is the topmost edge of the selection, so this object has no way to go.
    turned->setAngle(90, false);  // its turned box starts at y = 30
    auto locked = make({200, 60, 10, 10});
    locked->setLocked(true);
    auto loose = make({150, 45, 10, 10});
    // Only a is named from the group, but b must move with it. The group's box starts at y = 50
    // and goes up by 20, taking a from 50 to 30 and b from 70 to 50.
    select({a, turned, locked, loose});
    info->press(C::bAlignTop);
    endEvent();
    EXPECT_DOUBLE_EQ(g->frameBoundsRotated().y, 30);
    EXPECT_EQ(a->frameBounds(), RectF(20, 30, 20, 20));
    EXPECT_EQ(b->frameBounds(), RectF(60, 50, 20, 20));
    // The frame is the unturned one and still starts at y = 40; its turned box is what lies at the
    // top edge.
    EXPECT_EQ(turned->frameBounds(), RectF(100, 40, 40, 20));
    EXPECT_EQ(locked->frameBounds(), RectF(200, 60, 10, 10));
    EXPECT_EQ(loose->frameBounds(), RectF(150, 30, 10, 10));
    EXPECT_EQ(undo.undoCount(), 1u);
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(a->frameBounds(), RectF(20, 50, 20, 20));
    EXPECT_EQ(loose->frameBounds(), RectF(150, 45, 10, 10));
}

TEST_F(InspectorFixture, SameSizeTakesTheFirstUnitsUnturnedSize) {
    auto first = make({0, 0, 80, 30});
    auto other = make({100, 0, 20, 40});
    auto turned = make({200, 0, 20, 40});
    turned->setAngle(30, false);
    auto locked = make({300, 0, 20, 40});
    locked->setLocked(true);
    // The first object gives the size, so its place in this list matters. With the same width
    // pressed, the others take 80 and keep their own height of 40.
    select({first, other, turned, locked});
    info->press(C::bSameWidth);
    endEvent();
    EXPECT_EQ(other->frameBounds(), RectF(100, 0, 80, 40));
    EXPECT_EQ(turned->frameBounds(), RectF(200, 0, 80, 40));  // keeps origin and angle
    EXPECT_FLOAT_EQ(turned->angle(), 30);
    EXPECT_EQ(locked->frameBounds(), RectF(300, 0, 20, 40));
    EXPECT_EQ(undo.undoCount(), 1u);

    // The first object in a group: the group keeps its size, the others take
    // the group's width.
    auto m1 = make({0, 100, 30, 20}), m2 = make({50, 100, 30, 20});
    GroupPtr g = groupOf({m1, m2});
    auto box2 = make({100, 100, 10, 10});
    select({m1, box2});
    info->press(C::bSameHeight);
    endEvent();
    EXPECT_DOUBLE_EQ(g->bounds().width, 80);
    EXPECT_EQ(box2->frameBounds(), RectF(100, 100, 10, 20));
    // The second press starts from the box's new height, so the two buttons together give it the
    // full 80 by 20 of the group.
    info->press(C::bSameWidth);
    endEvent();
    EXPECT_EQ(box2->frameBounds(), RectF(100, 100, 80, 20));
    EXPECT_EQ(m1->frameBounds(), RectF(0, 100, 30, 20));
}

TEST_F(InspectorFixture, ASliderDragIsOneStepAndKeepsTheKeyboardUntilReleased) {
    auto a = make({10, 10, 40, 30}), b = make({60, 10, 40, 30});
    select({a, b});
    // Each value below ends its own event, as a real drag does. It is the tracking that joins them
    // into a single step.
    info->beginSliderTracking();
    for (double v : {10.0, 20.0, 35.0}) {
        info->takeValue(C::slShadowBlur, v);
        endEvent();
    }
    // Handing the keyboard to the canvas is put off during the drag and happens once, at its end.
    EXPECT_EQ(focusHost.focused, 0);
    info->endSliderTracking();
    endEvent();
    EXPECT_EQ(a->shadowBlur(), 35);
    EXPECT_EQ(focusHost.focused, 1);
    EXPECT_EQ(undo.undoCount(), 1u);
    ASSERT_TRUE(view->undo());
    // The undo goes back to 10, the value before the drag, and not to 20, the last one passed on
    // the way.
    EXPECT_EQ(a->shadowBlur(), 10);
    EXPECT_EQ(b->shadowBlur(), 10);
}

TEST_F(InspectorFixture, BarcodeTextSettings) {
    auto barcode = make<ColorBarcode>({10, 10, 200, 80});
    // The record is a copy, so changes to it take effect only with setBarInfo().
    TBarInfo record = barcode->getBarInfo();
    record.type = kCode128B;
    record.setData("ABCDEF");
    barcode->setBarInfo(record);
    // Giving the barcode its data is not part of the test, so any steps it left are dropped before
    // the named ones are checked.
    undo.removeAllActions();
    select({barcode});

    // Its spacing is limited by the room its box leaves; the change is named.
    const double limit = barcode->maxCharacterSpacing();
    EXPECT_DOUBLE_EQ(shown(C::spKerning).maximum, limit);
    EXPECT_DOUBLE_EQ(*info->formatter(C::tvKerning)->maximum(), limit);
    // One above the limit is refused, and the field's own range does it, as for other fields.
    EXPECT_FALSE(info->controlTextDidEndEditing(C::tvKerning, std::to_string(limit + 1)));
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvKerning, "0.5"));
    endEvent();
    EXPECT_FLOAT_EQ(barcode->characterSpacing(), 0.5f);
    EXPECT_EQ(undo.undoActionName(), "Change Kerning");

    // The text size is named too, and the field shows what the barcode took.
    EXPECT_TRUE(info->controlTextDidEndEditing(C::tvTextSize, "9"));
    endEvent();
    EXPECT_DOUBLE_EQ(barcode->getFont().size(), 9);
    EXPECT_EQ(undo.undoActionName(), "Change Text Size");
    EXPECT_EQ(shown(C::tvTextSize).text, "9.0 pt");

    // Data shorter than two characters lifts the limit.
    record = barcode->getBarInfo();
    record.setData("A");
    barcode->setBarInfo(record);
    info->refresh();
    // The formatter can say that there is no maximum, while the stepper needs a number and gets a
    // very large one in its place.
    EXPECT_FALSE(info->formatter(C::tvKerning)->maximum().has_value());
    EXPECT_GT(shown(C::spKerning).maximum, 1e18);
}

TEST_F(InspectorFixture, TextAlignmentSegmentsCarryTheObjectsCodes) {
    auto o = make({10, 10, 80, 30});
    o->setEdit(true);
    o->setContents("Label");
    select({o});
    // left, centre, right, justified
    const std::int32_t codes[] = {0, 2, 1, 3};
    // Segments and stored codes are in different orders: segment 1, centred, stores 2, and segment
    // 2, right, stores 1. The shown state must turn the code back into the segment, so both
    // directions are checked.
    for (int segment = 0; segment < 4; ++segment) {
        info->takeIndex(C::scTextAilgn, segment);
        endEvent();
        EXPECT_EQ(o->textAlign(), codes[segment]);
        EXPECT_EQ(shown(C::scTextAilgn).state, segment);
    }
    EXPECT_EQ(info->textSizeRange().minimum, 4);
    EXPECT_EQ(info->textSizeRange().maximum, 400);

    // With nothing selected the control does nothing at all.
    select({});
    // There is nothing to align, so the keyboard is not handed to the canvas either.
    info->takeIndex(C::scTextAilgn, 1);
    EXPECT_EQ(focusHost.focused, 0);
}

TEST_F(InspectorFixture, ReloadingShowsValuesWithoutTouchingTheDocument) {
    auto a = make({10, 10, 40, 30});
    select({a});
    // The list is emptied after the selection has filled the controls, so it then names only those
    // the move below changes.
    port.changed.clear();
    a->setFrameBounds({20, 10, 40, 30});  // the object asks the canvas, which asks the inspector
    // Steps recorded by the move itself are dropped; the checks that follow are about what the
    // refresh adds.
    undo.removeAllActions();
    EXPECT_EQ(shown(C::tvOriginX).text, "20.00 pt");
    EXPECT_TRUE(port.changed.contains(C::tvOriginX));
    EXPECT_TRUE(port.changed.contains(C::spOriginX));
    EXPECT_FALSE(port.changed.contains(C::tvWidth));  // unchanged controls are not announced
    // This second refresh finds nothing new and must leave no step, no mark and no change of
    // focus.
    info->refresh();
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());
    EXPECT_EQ(focusHost.focused, 0);

    // The page on show is remembered.
    info->storePage(ObjectInfoPage::Text);
    EXPECT_EQ(info->storedPage(), ObjectInfoPage::Text);
}

}  // namespace

namespace {

// Every text the inspector's pages show is in the string tables, and shows in
// the interface language.
TEST(ObjectInfoTexts, EveryCaptionAndTitleIsTranslated) {
    // Collects the captions of the controls, the page titles and the menu and segment titles.
    // Controls with an empty caption have no text to look up and are skipped.
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < kObjectInfoControlCount; ++i)
        if (*controlInfo(static_cast<ObjectInfoControl>(i)).caption)
            keys.emplace_back(controlInfo(static_cast<ObjectInfoControl>(i)).caption);
    for (ObjectInfoPage page : kObjectInfoPages) keys.emplace_back(pageTitle(page));
    keys.insert(keys.end(), kFillTypeTitles.begin(), kFillTypeTitles.end());
    keys.insert(keys.end(), kTextAlignTitles.begin(), kTextAlignTitles.end());
    // The language is a global setting, so the test sets it before looking anything up and does
    // not rely on what ran earlier.
    Language::setLanguage("en");
    for (const std::string& key : keys) EXPECT_TRUE(Language::stringForKey(key)) << key;

    Language::setLanguage("de");
    // The titles must come in the order of the fill type's values 0, 1 and 2, because the menu
    // passes on an index and not a text.
    EXPECT_EQ(ObjectInfo::itemTitles(ObjectInfoControl::pbFillType),
              (std::vector<std::string>{"Einfarbig", "Radialer Verlauf", "Linearer Verlauf"}));
    EXPECT_EQ(localizedText(pageTitle(ObjectInfoPage::Arrange)), "Anordnen");
    // English is set again for the tests that run after this one in the same process.
    Language::setLanguage("en");
}

}  // namespace
