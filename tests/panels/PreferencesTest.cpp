// The preferences dialog's model on a real canvas: what it shows from the
// settings, what OK and Cancel write, the quiet zone in the unit in effect,
// and stored values it must not trust.

#include "panels/Preferences.h"

#include "../canvas/FakePorts.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/LinearEngine.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using C = PreferencesControl;

class RecordingPreferencesPort : public PreferencesPort {
public:
    std::set<PreferencesControl> changed;
    std::vector<int> ended;
    void controlChanged(PreferencesControl c) override { changed.insert(c); }
    void endSheet(int tag) override { ended.push_back(tag); }
};

class PreferencesFixture : public CanvasFixture {
protected:
    RecordingPreferencesPort port;
    std::unique_ptr<Preferences> prefs;
    int refreshes = 0;

    void SetUp() override {
        CanvasFixture::SetUp();
        setUnit(UnitKind::Inches);
        prefs = makePreferences();
    }
    void TearDown() override {
        prefs.reset();
        CanvasFixture::TearDown();
    }
    std::unique_ptr<Preferences> makePreferences() {
        auto p = std::make_unique<Preferences>(*view);
        p->setPort(&port);
        p->setRefreshBarcodes([this] { ++refreshes; });
        return p;
    }
    void setUnit(UnitKind unit) { view->setMeasure(MeasurementUnit::displayName(unit)); }
    const PreferencesControlState& shown(PreferencesControl c) const { return prefs->control(c); }
};

// A first opening shows 300 dpi without storing it, stores PDF and RGB, and
// shows the built-in quiet zone of 1/18 inch in the unit in effect.
TEST_F(PreferencesFixture, FirstOpeningWithEmptySettings) {
    prefs->checkUserDefaultData();
    EXPECT_EQ(shown(C::exportRes).text, "300");
    EXPECT_FALSE(settings.hasKey("Export Res")) << "exports keep their own fallbacks";
    EXPECT_EQ(settings.stringForKey("Export Format"), "PDF");
    EXPECT_EQ(shown(C::exportFormat).state, 7);
    ASSERT_TRUE(settings.objectForKey("useCMYK"));
    EXPECT_TRUE(settings.objectForKey("useCMYK")->isInteger());
    EXPECT_EQ(settings.integerForKey("useCMYK"), 0);
    EXPECT_EQ(shown(C::colorModel).state, 0);
    EXPECT_EQ(shown(C::newLineMode).state, 0);
    for (C c : {C::upcEqualSize, C::hrtKerning, C::code128HrtAbove, C::barStrAsPath}) EXPECT_EQ(shown(c).state, 0);
    EXPECT_EQ(shown(C::codabarStart).state, 1);
    EXPECT_EQ(shown(C::tfSpace).text, "0.0556 in");
    EXPECT_FALSE(prefs->marginChanged());

    struct Case {
        UnitKind unit;
        const char* text;
        double top;  // the arrows' and the field's top: 0.25 inch
    };
    const Case units[] = {
        {UnitKind::Centimeters, "0.1411 cm", 0.635},
        {UnitKind::Points, "4.0000 pt", 18},
        {UnitKind::Picas, "0.3333 pc", 1.5},
    };
    for (const Case& c : units) {
        setUnit(c.unit);
        prefs->checkUserDefaultData();
        EXPECT_EQ(shown(C::tfSpace).text, c.text);
        EXPECT_DOUBLE_EQ(shown(C::spSpace).maximum, c.top);
        EXPECT_DOUBLE_EQ(*prefs->spaceFormatter().maximum(), c.top);
    }
}

// OK writes every setting the dialog shows, each as its reader takes it, and
// the next opening shows them again.
TEST_F(PreferencesFixture, OKWritesWhatTheDialogShows) {
    prefs->checkUserDefaultData();
    EXPECT_TRUE(prefs->controlTextDidEndEditing(C::exportRes, "600"));
    prefs->takeTag(C::exportFormat, 4);
    prefs->takeTag(C::newLineMode, 1);
    prefs->takeTag(C::colorModel, 1);
    prefs->toggle(C::upcEqualSize);
    prefs->toggle(C::barStrAsPath);
    prefs->takeTag(C::codabarStart, 3);
    prefs->takeTag(C::codabarEnd, 4);
    // Items that do not exist choose nothing.
    prefs->takeTag(C::exportFormat, 10);
    prefs->takeTag(C::codabarEnd, 5);
    prefs->takeTag(C::colorModel, 2);
    prefs->buttonPressed(Preferences::kOKTag);

    EXPECT_EQ(settings.stringForKey("Export Res"), "600");
    EXPECT_EQ(settings.stringForKey("Export Format"), "PNG");
    EXPECT_EQ(view->exportFormatTag(), 4);
    EXPECT_DOUBLE_EQ(view->exportResolution(300), 600);
    EXPECT_EQ(settings.integerForKey("New Line Terminator Mode"), 1);
    EXPECT_EQ(settings.integerForKey("useCMYK"), 1);
    EXPECT_EQ(settings.integerForKey("UPC_characters_Equal_Size"), 1);
    EXPECT_EQ(settings.integerForKey("useHRTKerning"), 0);
    EXPECT_EQ(settings.integerForKey("Code_128_HRT_above"), 0);
    EXPECT_EQ(settings.integerForKey("useBarStrAsPath"), 1);
    EXPECT_EQ(settings.integerForKey("codabarStart"), 3);
    EXPECT_EQ(settings.integerForKey("codabarEnd"), 4);
    EXPECT_EQ(port.ended, std::vector<int>{1});
    EXPECT_EQ(refreshes, 1);

    Settings reread(settingsFolder.path);
    EXPECT_EQ(reread.integerForKey("codabarStart"), 3) << "OK saves the settings";
    prefs = makePreferences();
    prefs->checkUserDefaultData();
    EXPECT_EQ(shown(C::exportRes).text, "600");
    EXPECT_EQ(shown(C::exportFormat).state, 4);
    EXPECT_EQ(shown(C::newLineMode).state, 1);
    EXPECT_EQ(shown(C::colorModel).state, 1);
    EXPECT_EQ(shown(C::upcEqualSize).state, 1);
    EXPECT_EQ(shown(C::codabarEnd).state, 4);
}

// Settings the dialog cannot show as they are show what their readers make of them.
TEST_F(PreferencesFixture, OddStoredSettingsShowWhatIsInForce) {
    settings.setObject(PropertyList("PDF "), "Export Format");  // an older panel's title
    settings.setInteger(5, "New Line Terminator Mode");
    settings.setObject(PropertyList("YES"), "useCMYK");
    settings.setInteger(9, "codabarStart");
    settings.setInteger(-1, "codabarEnd");
    settings.setInteger(2, "Code_128_HRT_above");
    prefs->checkUserDefaultData();
    EXPECT_EQ(shown(C::exportFormat).state, 7);
    EXPECT_EQ(shown(C::newLineMode).state, 1);
    EXPECT_EQ(shown(C::colorModel).state, 1);
    EXPECT_EQ(shown(C::codabarStart).state, 1) << "the Codabar drawer reads it as A";
    EXPECT_EQ(shown(C::codabarEnd).state, 1);
    EXPECT_EQ(shown(C::code128HrtAbove).state, 1);

    settings.setObject(PropertyList("PNG"), "Export Format");
    settings.setObject(PropertyList("BMP"), "Export Res");
    prefs->checkUserDefaultData();
    EXPECT_EQ(shown(C::exportFormat).state, 4);
    EXPECT_EQ(shown(C::exportRes).text, "BMP") << "shown as stored; exports fall back";
}

TEST_F(PreferencesFixture, TypedValuesOutsideTheFieldsAreRefused) {
    prefs->checkUserDefaultData();
    struct Case {
        C field;
        const char* typed;
        bool taken;
        const char* shows;
    };
    const Case cases[] = {
        {C::exportRes, "abc", false, "300"},
        {C::exportRes, "0", false, "300"},
        {C::exportRes, "-72", false, "300"},
        {C::exportRes, "20000", false, "300"},
        {C::exportRes, "1200", true, "1200"},
        {C::tfSpace, "wide", false, "0.0556 in"},
        {C::tfSpace, "-0.01", false, "0.0556 in"},
        {C::tfSpace, "0.26", false, "0.0556 in"},
        {C::tfSpace, "nan", false, "0.0556 in"},
        {C::tfSpace, "0.25", true, "0.2500 in"},  // the arrows' top is taken typed too
        {C::tfSpace, "0.1 in", true, "0.1000 in"},
    };
    for (const Case& c : cases) {
        port.changed.clear();
        EXPECT_EQ(prefs->controlTextDidEndEditing(c.field, c.typed), c.taken) << c.typed;
        EXPECT_EQ(shown(c.field).text, c.shows) << c.typed;
        EXPECT_TRUE(port.changed.count(c.field)) << c.typed << ": the field shows its value again";
    }
    EXPECT_DOUBLE_EQ(shown(C::spSpace).value, 0.1) << "the arrows follow the field";
}

// OK without touching the quiet zone stores it again but leaves the zone in
// force as it was; one click on the arrows makes OK apply it.
TEST_F(PreferencesFixture, OKAppliesTheQuietZoneOnlyWhenTouched) {
    prefs->checkUserDefaultData();
    // Leaving the field as it shows is no edit.
    EXPECT_TRUE(prefs->controlTextDidEndEditing(C::tfSpace, "0.0556 in"));
    prefs->buttonPressed(Preferences::kOKTag);
    EXPECT_EQ(view->spaceAroundBarcode(), 1.0 / 18.0);
    EXPECT_FLOAT_EQ(settings.floatForKey("spaceAroundBarcode"), 1.0f / 18.0f);

    prefs->checkUserDefaultData();
    const PreferencesControlState arrows = shown(C::spSpace);
    prefs->takeValue(C::spSpace, arrows.value + arrows.step);
    EXPECT_TRUE(prefs->marginChanged());
    EXPECT_EQ(shown(C::tfSpace).text, "0.0656 in");
    prefs->buttonPressed(Preferences::kOKTag);
    EXPECT_NEAR(view->spaceAroundBarcode(), 1.0 / 18.0 + 0.01, 1e-6);
    EXPECT_FALSE(prefs->marginChanged());

    // The arrows stop at 0.25 inch.
    prefs->checkUserDefaultData();
    prefs->takeValue(C::spSpace, 3);
    EXPECT_EQ(shown(C::tfSpace).text, "0.2500 in");
}

// In centimetres OK stores inches; a typed value is applied at once too.
TEST_F(PreferencesFixture, OKInCentimetresStoresInches) {
    setUnit(UnitKind::Centimeters);
    prefs->checkUserDefaultData();
    prefs->controlTextDidChange(C::tfSpace, "0.254");
    EXPECT_TRUE(prefs->controlTextDidEndEditing(C::tfSpace, "0.254"));
    EXPECT_EQ(shown(C::tfSpace).text, "0.2540 cm");
    prefs->buttonPressed(Preferences::kOKTag);
    EXPECT_FLOAT_EQ(settings.floatForKey("spaceAroundBarcode"), 0.1f);
    EXPECT_NEAR(view->spaceAroundBarcode(), 0.1, 1e-7);

    // The top in centimetres is 0.25 inch, not a hair above it.
    prefs->checkUserDefaultData();
    EXPECT_TRUE(prefs->controlTextDidEndEditing(C::tfSpace, "0.635"));
    prefs->buttonPressed(Preferences::kOKTag);
    EXPECT_LE(settings.floatForKey("spaceAroundBarcode"), 0.25f);
    EXPECT_NEAR(Preferences::storedQuietZone(settings).value_or(-1), 0.25, 1e-6)
        << "what OK stores is taken at the next start";
}

// Cancel writes nothing, but every button ends the dialog and has the
// barcodes measured again.
TEST_F(PreferencesFixture, CancelWritesNothingButRemeasures) {
    prefs->checkUserDefaultData();
    const PlistDictionary before = settings.dictionaryRepresentation();
    prefs->controlTextDidEndEditing(C::exportRes, "72");
    prefs->toggle(C::hrtKerning);
    prefs->takeValue(C::spSpace, 0.2);
    prefs->buttonPressed(Preferences::kCancelTag);
    EXPECT_EQ(settings.dictionaryRepresentation(), before);
    EXPECT_EQ(view->spaceAroundBarcode(), 1.0 / 18.0);
    EXPECT_EQ(port.ended, std::vector<int>{Preferences::kCancelTag});
    EXPECT_EQ(refreshes, 1);
}

// A stored quiet zone is taken at start-up only when it is a number from 0 to 0.25 inch.
TEST_F(PreferencesFixture, StoredQuietZoneIsCheckedAtStartUp) {
    struct Case {
        PropertyList stored;
        double zone;
    };
    const Case cases[] = {
        {PropertyList(std::numeric_limits<double>::quiet_NaN()), 1.0 / 18.0},
        {PropertyList(std::numeric_limits<double>::infinity()), 1.0 / 18.0},
        {PropertyList(-1.0), 1.0 / 18.0},
        {PropertyList(1e9), 1.0 / 18.0},
        {PropertyList(std::int64_t{3}), 1.0 / 18.0},
        {PropertyList("wide"), 1.0 / 18.0},
        {PropertyList("0.1"), 1.0 / 18.0},
        {PropertyList(true), 1.0 / 18.0},
        {PropertyList::makeArray(), 1.0 / 18.0},
        {PropertyList(0.1), static_cast<float>(0.1)},  // stored as a float
        {PropertyList(std::int64_t{0}), 0},
        {PropertyList(0.25), 0.25},
    };
    for (const Case& c : cases) {
        view->setSpaceAroundBarcode(1.0 / 18.0);
        settings.setObject(c.stored, "spaceAroundBarcode");
        Preferences loaded(*view);
        EXPECT_EQ(view->spaceAroundBarcode(), c.zone) << c.stored.isString() << c.stored.asReal(-2);
    }
}

// The end of the dialog draws every barcode again (the quiet zone may have
// changed) and has the inspector's text controls follow.
TEST_F(PreferencesFixture, EndOfTheDialogRedrawsTheBarcodes) {
    auto first = std::make_shared<ColorBarcode>(RectF{10, 10, 100, 50});
    auto second = std::make_shared<ColorBarcode>(RectF{10, 80, 100, 50});
    view->insertGraphic(first, 0);
    add({150, 10, 20, 20});
    view->insertGraphic(second, 2);
    host.resetCounts();
    view->didEndPreferences();
    EXPECT_EQ(host.invalidated, (std::vector<RectF>{first->drawnBounds(view->drawingOptions()),
                                                  second->drawnBounds(view->drawingOptions())}));
    EXPECT_EQ(panels.counts["enableText"], 1);
}

TEST(PreferencesTexts, EveryCaptionAndItemIsTranslated) {
    Language::setLanguage("en");
    for (std::size_t i = 0; i < kPreferencesControlCount; ++i) {
        const char* caption = controlInfo(static_cast<PreferencesControl>(i)).caption;
        if (*caption) {
            EXPECT_TRUE(Language::stringForKey(caption)) << caption;
        }
    }
    EXPECT_TRUE(Language::stringForKey("Preferences"));
    EXPECT_TRUE(Language::stringForKey("As Typed"));
    Language::setLanguage("de");
    EXPECT_EQ(controlCaption(PreferencesControl::tfSpace), "Ruhezone um Barcodes:");
    EXPECT_EQ(Preferences::items(PreferencesControl::newLineMode).front().title, "Wie eingegeben");
    Language::setLanguage("en");
    EXPECT_EQ(Preferences::items(PreferencesControl::exportFormat).size(), 10u);
    EXPECT_EQ(Preferences::items(PreferencesControl::codabarEnd).back(), (Preferences::Item{"D", 4}));
}

}  // namespace
