/*
 * Clicks the measurement button and checks that everything showing a length follows the new unit.
 * One changeMesurement() call moves the view to the next unit, which is passed on to the drawers,
 * the rulers, the window's button title, the panels and the preferences. Fakes stand in for the
 * drawers and the preferences, while the rulers are the real model. The document must stay as it
 * was: no undo step, no changed mark and no moved object.
 */
#include "FakePorts.h"

#include "canvas/MeasurementServices.h"
#include "canvas/Rulers.h"

namespace {

// The drawers' fields that hold lengths in the unit, as the drawers keep them:
// each unit change carries the bar height and both image offsets over.
struct FakeDrawers : DrawerServices {
    float barHeight = 1;  // inches at the start
    float imageX = 0;     // empty fields read as 0
    float imageY = 0.5f;
    MeasurementUnit::StepperRange stepper{};
    std::vector<UnitKind> conversions;

    // Converts with the new unit alone, so the old one is implied by the order of the cycle. Each
    // field must therefore be converted exactly once per click; a second call would scale it
    // twice.
    void convertFieldsToUnit(UnitKind next) override {
        conversions.push_back(next);
        stepper = MeasurementUnit::stepperRange(next);
        barHeight = MeasurementUnit::convertToNext(barHeight, next);
        imageX = MeasurementUnit::convertToNext(imageX, next);
        imageY = MeasurementUnit::convertToNext(imageY, next);
    }
    void setBarHeightStepperRange(const MeasurementUnit::StepperRange& range) override { stepper = range; }
};

struct FakePreferences : PreferencesServices {
    int refreshes = 0;
    void refresh() override { ++refreshes; }
};

struct MeasureButtonTest : CanvasFixture {
    std::unique_ptr<Rulers> rulerModel;
    FakeDrawers drawers;
    FakePreferences preferences;

    // The base comes first because the rulers are built on its view. The outlets are plain
    // pointers to this fixture's members.
    void SetUp() override {
        CanvasFixture::SetUp();
        rulerModel = std::make_unique<Rulers>(*view);
        view->setRulerPort(rulerModel.get());
        view->setDrawersOutlet(&drawers);
        view->setPreferencesOutlet(&preferences);
    }
    void TearDown() override {
        // Released before the base tears down, since the model was built on the view.
        rulerModel.reset();
        CanvasFixture::TearDown();
    }
};

TEST_F(MeasureButtonTest, FourClicksCycleTheUnitAndCarryTheFieldsWithoutTouchingTheDocument) {
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Inches));
    view->updateMeasureBtn();
    auto box = add({10, 10, 50, 50});
    view->selectRect(box);
    // Adding and selecting the box may leave traces; clearing them makes the checks at the end
    // speak for the clicks alone.
    undo.removeAllActions();
    window.changedMarks.clear();

    struct Step {
        UnitKind unit;
        float barHeight;  // 1 inch in the unit
        float imageY;     // half an inch
    };
    // One inch is 2.54 cm, 72 points or 6 picas. The fourth click closes the cycle, so rounding
    // has to bring the fields back to 1 and 0.5.
    const Step steps[] = {
        {UnitKind::Centimeters, 2.54f, 1.27f},
        {UnitKind::Points, 72, 36},
        {UnitKind::Picas, 6, 3},
        {UnitKind::Inches, 1, 0.5f},
    };
    int refreshes = panels.counts["refresh"];
    for (const Step& s : steps) {
        SCOPED_TRACE(MeasurementUnit::displayName(s.unit));
        view->changeMesurement();
        EXPECT_EQ(view->measure(), MeasurementUnit::displayName(s.unit));
        EXPECT_EQ(view->measureButtonTitle(), MeasurementUnit::buttonTitle(s.unit));
        EXPECT_EQ(window.measureButtonTitles.back(), view->measureButtonTitle());
        EXPECT_EQ(drawers.conversions.back(), s.unit);
        // The tolerance grows with the value, as float rounding does: about 0.0007 at 72 points.
        EXPECT_NEAR(drawers.barHeight, s.barHeight, 1e-5f * s.barHeight);
        EXPECT_NEAR(drawers.imageY, s.imageY, 1e-5f * s.imageY);
        EXPECT_EQ(drawers.imageX, 0);
        EXPECT_EQ(drawers.stepper.maximum, MeasurementUnit::stepperRange(s.unit).maximum);
        // The rulers follow at once, their markers stay.
        EXPECT_EQ(rulerModel->ruler(RulerOrientation::Horizontal).measurementUnits, view->measure());
        EXPECT_EQ(rulerModel->ruler(RulerOrientation::Vertical).measurementUnits, view->measure());
        EXPECT_EQ(rulerModel->ruler(RulerOrientation::Horizontal).markers.size(), 2u);
        // The inspector panels and the preferences reload in the new unit.
        EXPECT_EQ(panels.counts["refresh"], refreshes += 2);
    }
    EXPECT_EQ(preferences.refreshes, 4);
    EXPECT_FALSE(view->isChanged());
    EXPECT_TRUE(window.changedMarks.empty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(box->frameBounds(), (RectF{10, 10, 50, 50}));
}

// An unknown name is kept as it is and passed to the rulers, while the title, the stepper range
// and the conversions treat it as inches. The next click goes on from inches to centimetres and
// replaces the name with a known one.
TEST_F(MeasureButtonTest, AForeignUnitNameReadsAsInchesUntilTheNextClick) {
    // A name stored under another interface language.
    view->setMeasure("Zentimeter");
    view->updateMeasureBtn();
    EXPECT_EQ(view->measure(), "Zentimeter");
    EXPECT_EQ(view->measureButtonTitle(), MeasurementUnit::buttonTitle(UnitKind::Inches));
    EXPECT_EQ(drawers.stepper.minimum, 0.1f);
    EXPECT_EQ(drawers.stepper.maximum, 4.0f);
    // Inches are the base of the conversions, so 2 stays 2.
    EXPECT_FLOAT_EQ(view->convertUnitsF(2), 2);
    EXPECT_EQ(rulerModel->ruler(RulerOrientation::Horizontal).measurementUnits, "Zentimeter");

    view->changeMesurement();
    EXPECT_EQ(view->measure(), MeasurementUnit::displayName(UnitKind::Centimeters));
    EXPECT_FLOAT_EQ(view->convertUnitsF(1), 2.54f);
    EXPECT_FLOAT_EQ(view->convertUnits2inchesF(2.54f), 1);
    EXPECT_EQ(view->convertUnits(0), "");
    EXPECT_EQ(view->convertUnits(1), MeasurementUnit(view->measure()).convertUnits(1));
}

}  // namespace
