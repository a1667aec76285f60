/*
 * Checks a coloured rectangle object from outside: its setters, creation values, copying and
 * geometry. A test either makes the object alone, or puts it on a recording view that logs redraw
 * calls and change reports and owns the undo manager. In the second form a setter runs, the view
 * is usually told that the event has ended, and then the log, the undo steps and the field are
 * read. The table of setter cases feeds two tests, one for behaviour and one for the translated
 * action names. Language and settings are shared beyond a single test, so the tests that change
 * them put them back.
 */
#include "RecordingRectsView.h"
#include "support/ObjectFixtures.h"

#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// An object attached to its own recording view. The default frame, origin 10,10 and size 100 by
// 50, is the starting point for the numbers in the geometry tests below, so changing it changes
// their expected rectangles.
struct OnCanvas {
    // Declared before the object, so it is built first and destroyed last. The object keeps
    // working with this view until it is gone.
    RecordingRectsView view;
    std::unique_ptr<ColorRect> object;
    explicit OnCanvas(RectF frame = {10, 10, 100, 50}) : object(std::make_unique<ColorRect>(frame)) {
        // The object is given the address of the member, so the view must not move. The unique_ptr
        // member rules out copying and the declared destructor rules out an implicit move.
        object->setMainView(&view);
    }
    ~OnCanvas() { object.reset(); }  // before the undo manager goes
};

// A missing colour becomes "none", so a field that goes from a colour to empty still shows as a
// change when two readings are compared as text.
std::string text(const std::optional<Colour>& c) { return c ? c->description() : "none"; }

// --- every undoable setter: action name, redraw, undo and redo ------------------------

struct SetterCase {
    // Also searched for "Image Offset" and "Image Scale" by the test below, which then prepares
    // the object differently. Rewording a key can therefore change how its case runs.
    const char* key;                                  // action-name key
    // The value must differ from the one the object is created with, or the case fails on its
    // before and after comparison.
    std::function<void(ColorRect&)> set;              // applies a new value
    // Returns text so that colours, numbers, flags and rectangles can share one comparison. A
    // setter that touches two fields can report both, joined by a slash.
    std::function<std::string(const ColorRect&)> get;  // reads the field
    // Selects which log entry is required, "invalidateAll" or "invalidateGraphic". The other one
    // is not checked for absence.
    bool wholeCanvas;                                 // redraws the whole canvas
};

// Flags come out as 0 or 1. The stream keeps six significant digits by default, so values that
// differ only beyond that would look equal; the cases use values far enough apart.
std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Built once, on the first call, and shared by reference. The lambdas capture nothing, so a case
// carries no state from one object to the next.
const std::vector<SetterCase>& setterCases() {
    // Two pairings look crossed but belong together: "Flip Vertically" goes with setFlipHor and
    // "Flip Horizontally" with setFlipVert, which mirrors left to right. The gradient colour case
    // reads fillColor as well as fillColor2, so undo has to leave both as they were.
    static const std::vector<SetterCase> cases = {
        {"Fill Color Change", [](ColorRect& o) { o.setFillColor(Colour::deviceRGB(0, 1, 0)); },
         [](const ColorRect& o) { return text(o.fillColor()); }, false},
        {"Stroke Color Change", [](ColorRect& o) { o.setStrokeColor(Colour::deviceRGB(0, 0, 1)); },
         [](const ColorRect& o) { return text(o.strokeColor()); }, false},
        {"Scale with Box Change", [](ColorRect& o) { o.setScaleWithBox(false); },
         [](const ColorRect& o) { return num(o.isScaleWithBox()); }, false},
        {"Center Image", [](ColorRect& o) { o.setCenteredImage(true); },
         [](const ColorRect& o) { return num(o.centeredImage()); }, false},
        {"Make Object Locked", [](ColorRect& o) { o.setLocked(true); },
         [](const ColorRect& o) { return num(o.isLocked()); }, false},
        {"Make Object Resizable", [](ColorRect& o) { o.setResizable(false); },
         [](const ColorRect& o) { return num(o.isResizable()); }, false},
        {"Change Object Angle", [](ColorRect& o) { o.setAngle(30, true); },
         [](const ColorRect& o) { return num(o.angle()); }, false},
        {"Draw Object Fill", [](ColorRect& o) { o.setDrawsFill(false); },
         [](const ColorRect& o) { return num(o.drawsFill()); }, false},
        {"Draw Object Stroke", [](ColorRect& o) { o.setDrawsStroke(true); },
         [](const ColorRect& o) { return num(o.drawsStroke()); }, false},
        {"Draw Object Shadow", [](ColorRect& o) { o.setDrawsShadow(true); },
         [](const ColorRect& o) { return num(o.drawsShadow()); }, true},
        {"Stroke Width", [](ColorRect& o) { o.setStrokeLineWidth(3); },
         [](const ColorRect& o) { return num(o.strokeLineWidth()); }, false},
        {"Draw Object Image", [](ColorRect& o) { o.setDrawsImage(false); },
         [](const ColorRect& o) { return num(o.drawsImage()); }, false},
        {"X Image Offset", [](ColorRect& o) { o.setXImageOffset(0.5f); },
         [](const ColorRect& o) { return num(o.getXImageOffset()); }, false},
        {"Y Image Offset", [](ColorRect& o) { o.setYImageOffset(0.25f); },
         [](const ColorRect& o) { return num(o.getYImageOffset()); }, false},
        {"X Image Scale", [](ColorRect& o) { o.setXImageScale(50); },
         [](const ColorRect& o) { return num(o.getXImageScale()); }, false},
        {"Y Image Scale", [](ColorRect& o) { o.setYImageScale(25); },
         [](const ColorRect& o) { return num(o.getYImageScale()); }, false},
        {"Change Image Opacity", [](ColorRect& o) { o.setImageOpacity(40); },
         [](const ColorRect& o) { return num(o.imageOpacity()); }, false},
        {"Change Fill Type", [](ColorRect& o) { o.setFillType(FillAxialGradient); },
         [](const ColorRect& o) { return num(o.fillType()); }, false},
        {"Change Gradient Color", [](ColorRect& o) { o.setFillColor2(Colour::deviceRGB(0, 0, 1)); },
         [](const ColorRect& o) { return text(o.fillColor2()) + "/" + text(o.fillColor()); }, false},
        {"Change Gradient Angle", [](ColorRect& o) { o.setFillAngle(90); },
         [](const ColorRect& o) { return num(o.fillAngle()); }, false},
        {"Change Shadow Distance", [](ColorRect& o) { o.setShadowDistance(3); },
         [](const ColorRect& o) { return num(o.shadowDistance()); }, true},
        {"Change Shadow Color", [](ColorRect& o) { o.setShadowColor(Colour::deviceWhite(0.2)); },
         [](const ColorRect& o) { return text(o.shadowColor()); }, false},
        {"Change Shadow Angle", [](ColorRect& o) { o.setShadowAngle(135); },
         [](const ColorRect& o) { return num(o.shadowAngle()); }, false},
        {"Change Shadow Blur", [](ColorRect& o) { o.setShadowBlur(2); },
         [](const ColorRect& o) { return num(o.shadowBlur()); }, false},
        {"Change Line Pattern", [](ColorRect& o) { o.setLinePattern(3); },
         [](const ColorRect& o) { return num(o.linePattern()); }, false},
        {"Change Fix Ratio", [](ColorRect& o) { o.setFixRatio(true); },
         [](const ColorRect& o) { return num(o.fixRatio()); }, false},
        {"Change Image Tint", [](ColorRect& o) { o.setTintImage(true); },
         [](const ColorRect& o) { return num(o.tintImage()); }, false},
        {"Change Image Tint Color", [](ColorRect& o) { o.setTintImageColor(Colour::deviceRGB(1, 0, 0)); },
         [](const ColorRect& o) { return text(o.tintImageColor()); }, false},
        {"Flip Vertically", [](ColorRect& o) { o.setFlipHor(true); },
         [](const ColorRect& o) { return num(o.flipHor()) + "/" + num(o.flipVert()); }, true},
        {"Flip Horizontally", [](ColorRect& o) { o.setFlipVert(true); },
         [](const ColorRect& o) { return num(o.flipHor()) + "/" + num(o.flipVert()); }, true},
        {"Change Image Tile", [](ColorRect& o) { o.setImageTile(3); },
         [](const ColorRect& o) { return num(o.imageTile()); }, false},
        {"Change Alignment on Label", [](ColorRect& o) { o.setLabelAlignment(3); },
         [](const ColorRect& o) { return num(o.labelAlignment()); }, false},
        {"Change Object Size", [](ColorRect& o) { o.setWidth(40); },
         [](const ColorRect& o) { return stringFromRect(o.frameBounds()); }, false},
        {"Change Object Origin", [](ColorRect& o) { o.setOriginY(3); },
         [](const ColorRect& o) { return stringFromRect(o.frameBounds()); }, false},
    };
    return cases;
}

TEST(ColorRectSetters, EveryStepIsNamedRedrawnUndoneAndRedone) {
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.key);
        // A new canvas for each case, so the expected count of one step and the logged calls
        // belong to this setter alone.
        OnCanvas canvas;
        // Image scales and offsets are reported as stored only without scaling with the box.
        if (std::string(c.key).find("Image Offset") != std::string::npos ||
            std::string(c.key).find("Image Scale") != std::string::npos)
            canvas.object->setScaleWithBoxOnly(false);
        ColorRect& o = *canvas.object;
        // Read after the preparation above, so that undo is compared with the value the setter
        // really replaced.
        const std::string before = c.get(o);

        c.set(o);
        canvas.view.endEvent();
        const std::string after = c.get(o);
        // Without this, a setter that does nothing would pass the value comparisons after undo and
        // redo.
        EXPECT_NE(before, after);
        // One setter call must end up as one step, even where it changes more than one field, so
        // that a single undo takes it back.
        EXPECT_EQ(canvas.view.undo.undoCount(), 1u);
        EXPECT_EQ(canvas.view.undo.undoActionName(), localizedText(c.key));
        EXPECT_TRUE(canvas.view.called(c.wholeCanvas ? "invalidateAll" : "invalidateGraphic"));
        // A turn is reported as such (the canvas holds the rulers back during a drag).
        EXPECT_TRUE(canvas.view.called("changed:Frame") || canvas.view.called("changed:Angle"));

        // A failed ASSERT leaves the whole test, so the remaining cases are not run. The
        // comparisons after it would mean nothing without a successful undo.
        ASSERT_TRUE(canvas.view.undo.undo());
        EXPECT_EQ(c.get(o), before);
        EXPECT_EQ(canvas.view.undo.redoActionName(), localizedText(c.key));
        ASSERT_TRUE(canvas.view.undo.redo());
        EXPECT_EQ(c.get(o), after);
    }
}

// The chosen language would stay in force for later tests. The checks are EXPECT, which carry on
// after a failure, so the line that sets English again is still reached.
TEST(ColorRectSetters, EveryActionNameIsInTheStringTable) {
    Language::setLanguage("de");
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Language::stringForKey(c.key).has_value());
    }
    // Action names that the setter table does not contain. The key is added to the message because
    // no trace is set in this loop.
    for (const char* key : {"Change Object Bounds", "Serialization Change", "Serialization Enabled"})
        EXPECT_TRUE(Language::stringForKey(key).has_value()) << key;
    Language::setLanguage("en");
}

// An object that was never given a view has no undo manager, and its setters must still store
// their values.
TEST(ColorRectSetters, WithoutCanvasFieldsChangeSilently) {
    ColorRect o({0, 0, 10, 10});
    o.setFillColor(Colour::deviceRGB(0, 1, 0));
    o.setFrameBounds({1, 2, 3, 4});
    EXPECT_EQ(o.fillColor(), Colour::deviceRGB(0, 1, 0));
    EXPECT_EQ(o.frameBounds(), RectF(1, 2, 3, 4));
    EXPECT_EQ(o.undoManager(), nullptr);
}

// An empty colour is a value of its own, not a refused call. Undo has to bring back black, the
// stroke colour from creation.
TEST(ColorRectSetters, MissingColourLeavesTheFieldEmptyAndUndoes) {
    OnCanvas canvas;
    canvas.object->setStrokeColor(std::nullopt);
    canvas.view.endEvent();
    EXPECT_FALSE(canvas.object->strokeColor().has_value());
    canvas.view.undo.undo();
    EXPECT_EQ(canvas.object->strokeColor(), Colour::black());
}

// --- creation values ------------------------------------------------------------------

TEST(ColorRectModel, CreationValues) {
    // The setter cases depend on these defaults too: if shadow blur started at 2 instead of 10,
    // its case would no longer see a change.
    ColorRect o({5, 6, 7, 8});
    EXPECT_EQ(o.frameBounds(), RectF(5, 6, 7, 8));
    EXPECT_EQ(o.fillColor(), Colour::calibratedWhite(0.7, 0.5));
    EXPECT_EQ(o.strokeColor(), Colour::black());
    EXPECT_EQ(o.fillColor2(), Colour::calibratedRGB(1, 0, 0));
    EXPECT_EQ(o.shadowColor(), Colour::calibratedWhite(0, 0.5));
    EXPECT_EQ(o.tintImageColor(), Colour::calibratedRGB(1, 1, 1, 0));
    EXPECT_FLOAT_EQ(o.strokeLineWidth(), 0.5f);
    EXPECT_TRUE(o.drawsFill());
    EXPECT_FALSE(o.drawsStroke());
    EXPECT_TRUE(o.drawsImage());
    EXPECT_TRUE(o.isScaleWithBox());
    EXPECT_TRUE(o.isResizable());
    EXPECT_FALSE(o.isEdit());
    EXPECT_EQ(o.shadowDistance(), 10);
    EXPECT_EQ(o.shadowAngle(), 45);
    EXPECT_EQ(o.shadowBlur(), 10);
    EXPECT_EQ(o.labelAlignment(), 1);
    EXPECT_EQ(o.imageOpacity(), 100);
    EXPECT_EQ(o.imageTile(), 1);
    EXPECT_EQ(o.exportMode(), OutputScreen);
    EXPECT_EQ(o.getSequence(), Sequence());
    EXPECT_EQ(o.ed(), ExcelData());
    EXPECT_EQ(o.getSequence().prefix(), "counter");
    // A new object counts as modified in the distant past, not at the time it was created.
    EXPECT_EQ(o.ed().modified().seconds, ExcelData::distantPast);
}

TEST(ColorRectModel, CmykSettingGivesCmykColours) {
    Settings::standard().setBool(true, "useCMYK");
    ColorRect o;
    // Removed straight after construction so that later tests do not see it. The checks come
    // afterwards, which shows that the colours were fixed when the object was made and do not
    // follow the setting.
    Settings::standard().removeObjectForKey("useCMYK");
    EXPECT_EQ(o.strokeColor(), Colour::deviceCMYK(0, 0, 0, 1, 1));
    ASSERT_TRUE(o.fillColor());
    EXPECT_EQ(o.fillColor()->model(), ColourModel::CMYK);
    EXPECT_EQ(o.fillColor()->space(), ColourSpace::Generic);
    EXPECT_EQ(o.fillColor2()->model(), ColourModel::CMYK);
    EXPECT_EQ(o.shadowColor()->model(), ColourModel::CMYK);
    EXPECT_EQ(o.tintImageColor()->model(), ColourModel::CMYK);
    // The colour model changes but the opacity does not: 0.5, as in the grey default fill.
    EXPECT_DOUBLE_EQ(o.fillColor()->alpha(), 0.5);
}

TEST(ColorRectModel, CopyTakesTheAttributesButNotTextLockCanvasOrUndo) {
    OnCanvas canvas;
    ColorRect& o = *canvas.object;
    o.setFlipHor(true);
    o.setFlipVert(true);
    o.setAngle(30, true);
    o.setFillType(FillRadialGradient);
    o.setShadowBlur(3);
    o.setEdit(true);
    // Locked only after the turn, because a locked object refuses setAngle and the copy could then
    // not show 30.
    o.setLocked(true);
    o.setLabelAlignment(2);
    o.setText(AttributedText("hello"));
    canvas.view.endEvent();
    // Counted before copying, to show at the end that making the copy adds no step to the
    // original's undo manager.
    const size_t steps = canvas.view.undo.undoCount();

    std::unique_ptr<ColorRect> copy = o.copyWithZone();
    EXPECT_EQ(copy->className(), "ColorRect");
    EXPECT_EQ(copy->mainView(), nullptr);
    EXPECT_EQ(copy->frameBounds(), o.frameBounds());
    EXPECT_TRUE(copy->flipHor());
    EXPECT_TRUE(copy->flipVert());
    EXPECT_EQ(copy->angle(), 30);
    EXPECT_EQ(copy->fillType(), FillRadialGradient);
    EXPECT_EQ(copy->shadowBlur(), 3);
    EXPECT_TRUE(copy->isEdit());
    EXPECT_FALSE(copy->isLocked());
    // The original has 2 here, so 1 is the creation value: the label alignment is not carried
    // over.
    EXPECT_EQ(copy->labelAlignment(), 1);
    EXPECT_TRUE(copy->textStorage().empty());
    EXPECT_EQ(canvas.view.undo.undoCount(), steps);
}

// --- geometry -------------------------------------------------------------------------

TEST(ColorRectGeometry, SetFrameBoundsNamesTheStepByWhatChanged) {
    // The start is 10,10,100,50. Moving x to 20 alone is an origin change, width 90 alone is a
    // size change, and the third case alters both parts and gets the general name.
    struct Case {
        RectF to;
        const char* key;
    } cases[] = {
        {{20, 10, 100, 50}, "Change Object Origin"},
        {{10, 10, 90, 50}, "Change Object Size"},
        {{11, 12, 90, 40}, "Change Object Bounds"},
    };
    for (const Case& c : cases) {
        OnCanvas canvas;
        canvas.object->setFrameBounds(c.to);
        canvas.view.endEvent();
        EXPECT_EQ(canvas.view.undo.undoActionName(), localizedText(c.key));
        // The old and the new area are both redrawn.
        EXPECT_EQ(std::count(canvas.view.calls.begin(), canvas.view.calls.end(), "invalidateGraphic"), 2);
    }
}

// The frame equals the default of OnCanvas. An empty log means no redraw and no change report, and
// also that attaching the view logged nothing.
TEST(ColorRectGeometry, SameRectangleRecordsNothing) {
    OnCanvas canvas;
    canvas.object->setFrameBounds({10, 10, 100, 50});
    canvas.view.endEvent();
    EXPECT_FALSE(canvas.view.undo.canUndo());
    EXPECT_TRUE(canvas.view.calls.empty());
}

// In text mode the position and size leave out a margin of 4 on each side: 10 + 4 = 14, 100 - 8 =
// 92 and 50 - 8 = 42.
TEST(ColorRectGeometry, TextModeReportsAndTakesTheVisibleBox) {
    OnCanvas canvas;
    ColorRect& o = *canvas.object;
    o.setEdit(true);
    EXPECT_FLOAT_EQ(o.originX(), 14);
    EXPECT_FLOAT_EQ(o.originY(), 14);
    EXPECT_FLOAT_EQ(o.width(), 92);
    EXPECT_FLOAT_EQ(o.height(), 42);
    // 92 is already the visible width, so the frame stays 100 wide and no step is recorded.
    o.setWidth(92);
    EXPECT_EQ(o.frameBounds(), RectF(10, 10, 100, 50));
    EXPECT_FALSE(canvas.view.undo.canUndo());
    // The setters add the margin back: x 20 puts the frame at 16, and height 10 makes it 18 high.
    // The other two values stay.
    o.setOriginX(20);
    o.setHeight(10);
    EXPECT_EQ(o.frameBounds(), RectF(16, 10, 100, 18));
    // The text view sits inside the margin.
    EXPECT_EQ(o.textFrame(), RectF(20, 14, 92, 10));
}

// The minimum is exclusive: 2 is refused and leaves the old width, 2.5 is taken. With a fixed
// ratio, 100 by 50 widened to 200 becomes 100 high.
TEST(ColorRectGeometry, WidthAndHeightLimits) {
    struct Case {
        const char* name;
        RectF frame;
        bool fixRatio, locked, resizable;
        float width;
        RectF expected;
    } cases[] = {
        {"at the minimum", {0, 0, 100, 50}, false, false, true, 2, {0, 0, 100, 50}},
        {"above the minimum", {0, 0, 100, 50}, false, false, true, 2.5f, {0, 0, 2.5, 50}},
        {"fixed ratio", {0, 0, 100, 50}, true, false, true, 200, {0, 0, 200, 100}},
        {"locked", {0, 0, 100, 50}, false, true, true, 200, {0, 0, 100, 50}},
        {"not resizable", {0, 0, 100, 50}, false, false, false, 200, {0, 0, 100, 50}},
        // A box without width has no ratio: the height stays, nothing divides by zero.
        {"fixed ratio on zero width", {0, 0, 0, 50}, true, false, true, 30, {0, 0, 30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorRect o(c.frame);
        o.setFixRatio(c.fixRatio);
        o.setResizable(c.resizable);
        o.setLocked(c.locked);
        o.setWidth(c.width);
        EXPECT_EQ(o.frameBounds(), c.expected);
    }
    // The same for height. From height 0 there is no ratio, so the width stays 100. The box is
    // then 100 by 20, a ratio of 5, and height 40 gives width 200.
    ColorRect o({0, 0, 100, 0});
    o.setFixRatio(true);
    o.setHeight(20);
    EXPECT_EQ(o.frameBounds(), RectF(0, 0, 100, 20));
    o.setHeight(40);
    EXPECT_EQ(o.frameBounds(), RectF(0, 0, 200, 40));
}

TEST(ColorRectGeometry, LockRefusesOriginSizeAndAngleButNotBounds) {
    OnCanvas canvas;
    ColorRect& o = *canvas.object;
    o.setLocked(true);
    o.setOriginX(50);
    o.setOriginY(50);
    o.setHeight(20);
    o.setAngle(45, true);
    EXPECT_EQ(o.frameBounds(), RectF(10, 10, 100, 50));
    EXPECT_EQ(o.angle(), 0);
    // The lock is not applied to setFrameBounds, so code that moves objects this way has to ask
    // isLocked itself if the lock should count.
    o.setFrameBounds({0, 0, 5, 5});
    EXPECT_EQ(o.frameBounds(), RectF(0, 0, 5, 5));
}

// The inset equals the stroke width in both directions. It applies although a new object does not
// draw its stroke.
TEST(ColorRectGeometry, StrokeWidthInsetsTheText) {
    ColorRect o;
    o.setStrokeLineWidth(3);
    EXPECT_EQ(o.textContainerInset(), SizeF(3, 3));
}

TEST(ColorRectGeometry, AngleOf360IsStoredAsZeroAndUndoes) {
    OnCanvas canvas;
    ColorRect& o = *canvas.object;
    o.setAngle(30, true);
    // Ending the event here makes the two turns separate steps, so one undo goes back to 30 and
    // not to 0.
    canvas.view.endEvent();
    o.setAngle(360, true);
    canvas.view.endEvent();
    EXPECT_EQ(o.angle(), 0);
    canvas.view.undo.undo();
    EXPECT_EQ(o.angle(), 30);
}

// The canvas holds its rulers back for an angle change while a drag runs
// (DragTest), so a turn is reported as such and not as a frame change.
TEST(ColorRectGeometry, AngleChangeIsReportedAsAnAngle) {
    OnCanvas canvas;
    // With false as the second argument the turn is still redrawn and reported but leaves no undo
    // step. The tests that undo a turn pass true.
    canvas.object->setAngle(10, false);
    EXPECT_TRUE(canvas.view.called("changed:Angle"));
    EXPECT_FALSE(canvas.view.called("changed:Frame"));
    EXPECT_TRUE(canvas.view.called("invalidateGraphic"));
    EXPECT_FALSE(canvas.view.undo.canUndo());
}

TEST(ColorRectGeometry, RotatedBounds) {
    ColorRect o({0, 0, 100, 50});
    EXPECT_EQ(o.frameBoundsRotated(), o.frameBounds());
    std::optional<BezierPath> unturned = o.getRotatedBounds();
    ASSERT_TRUE(unturned);
    EXPECT_EQ(*unturned, BezierPath::rect({0, 0, 100, 50}));

    o.setAngle(90, false);
    // The turn is about the middle, 50,25. The sides swap to 50 by 100, so the corner lies at 50 -
    // 25 = 25 and 25 - 50 = -25. The tolerance absorbs rounding in the trigonometry.
    expectRect(o.frameBoundsRotated(), {25, -25, 50, 100}, 1e-9);
    std::optional<BezierPath> turned = o.getRotatedBounds();
    ASSERT_TRUE(turned);
    expectRect(turned->bounds(), {25, -25, 50, 100}, 1e-9);
    EXPECT_EQ(turned->elements().back().type, PathElementType::ClosePath);
    // Four points: a move and three lines before the close.
    EXPECT_EQ(turned->elementCount(), 5u);

    o.setAngle(45, false);
    // At 45 degrees both sides of the enclosing box are (width + height) / √2, here about 106.07,
    // so it reaches about 53.03 from the middle in each direction.
    double half = (100 + 50) / std::sqrt(2.0) / 2;
    expectRect(o.frameBoundsRotated(), {50 - half, 25 - half, 2 * half, 2 * half}, 1e-9);
    // A default-made object gives no path here, whereas getRotatedBounds above returns the plain
    // rectangle for an unturned one. Callers must test the result before using it.
    EXPECT_FALSE(ColorRect().getRotatedBoundsPath(BezierPath::rect({0, 0, 1, 1})).has_value());
}

TEST(ColorRectGeometry, RulerBoundsAndMaxLineWidth) {
    ColorRect o({0, 0, 108, 58});
    // The ruler sees the frame without a margin of 4 on each side, even outside text mode: 108 - 8
    // = 100 and 58 - 8 = 50. The line width limit is half the shorter side, 58 / 2 = 29.
    EXPECT_EQ(o.rulerBounds(), RectF(4, 4, 100, 50));
    EXPECT_FLOAT_EQ(o.getMaxLineWidth(), 29);
    o.setAngle(90, false);
    // The inner box is turned about the middle of the frame, 54,29, which gives 54 - 25 = 29 and
    // 29 - 50 = -21.
    expectRect(o.rulerBounds(), {29, -21, 50, 100}, 1e-9);
}

TEST(ColorRectGeometry, FlipAndTurnTransforms) {
    ColorRect o({0, 0, 100, 50});
    EXPECT_TRUE(o.flipTransform().isIdentity());
    o.setFlipVert(true);  // left to right
    PointF p = o.flipTransform().apply(PointF{10, 10});
    EXPECT_NEAR(p.x, 90, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    // One mirror reverses the turn.
    PointF q = o.rotationTransform(90).apply(PointF{50, 0});
    // 270 degrees is 90 the other way round. The point 50,0 lies in line with the centre, so the
    // two senses send it to opposite sides and x tells them apart.
    AffineTransform expected = AffineTransform::rotation(270, {50, 25});
    EXPECT_NEAR(q.x, expected.apply(PointF{50, 0}).x, 1e-9);
    EXPECT_NEAR(q.y, expected.apply(PointF{50, 0}).y, 1e-9);
    o.setFlipHor(true);  // both mirrors: the turn keeps its sense
    EXPECT_TRUE(o.rotationTransform(90).nearlyEquals(AffineTransform::rotation(90, {50, 25})));
    // Still the identity with both mirrors set, so the mirrors are not part of this transform;
    // flipTransform carries them.
    EXPECT_TRUE(o.rotationTransform(0).isIdentity());
}

TEST(ColorRectGeometry, RotateRectCenterAndCenter) {
    ColorRect o({0, 0, 100, 50});
    EXPECT_EQ(o.rotateRectCenter({0, 0, 100, 50}), RectF(0, 0, 100, 50));
    o.setAngle(90, false);
    EXPECT_EQ(o.rotateRectCenter({0, 0, 100, 50}), RectF(25, -25, 50, 100));
    // Places the middle of the frame on the point: 0 - 50 and 0 - 25. The stored frame stays 100
    // by 50 although the object is turned by 90 degrees.
    o.center({0, 0});
    EXPECT_EQ(o.frameBounds(), RectF(-50, -25, 100, 50));
}

TEST(ColorRectGeometry, DestroyedObjectLeavesNoUndoSteps) {
    RecordingRectsView view;
    {
        // The inner block ends the object while the view and its undo manager live on. Steps kept
        // after that would refer to an object that no longer exists.
        ColorRect o({0, 0, 10, 10});
        o.setMainView(&view);
        o.setShadowBlur(1);
        view.endEvent();
        // Makes sure there was a step to remove; otherwise the check after the block would pass
        // without proving anything.
        EXPECT_TRUE(view.undo.canUndo());
    }
    EXPECT_FALSE(view.undo.canUndo());
}

}  // namespace
