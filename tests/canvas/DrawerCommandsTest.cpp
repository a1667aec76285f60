// The canvas's commands of the option panes, the colour and font panels and
// the barcode pane's records: what each does to every selected object, its
// single undo step and its name, the empty selection, and the routes of the
// font panel's change.

#include "FakePorts.h"
#include "PointerFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/BarcodeEdit.h"
#include "barcodeengine/LinearEngine.h"
#include "labelstock/MeasurementUnit.h"
#include "objects/Group.h"
#include "objects/specImage.h"
#include "platform/FontPanel.h"
#include "platform/Image.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings new barcodes start from, which barcodes write back.
void clearBarcodeDefaults() {
    for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName",
                            "charSpace", "textAlign"})
        Settings::standard().removeObjectForKey(key);
}

// The inspector's text-size range is 4 to 400 points; its align and size
// commands are recorded with their codes.
class RangedPanels : public RecordingPanels {
public:
    std::vector<int> alignCodes, sizeCodes;
    TextSizeRange textSizeRange() const override { return {4, 400}; }
    void alignObjectEdges(int code) override { alignCodes.push_back(code); }
    void setObjectSize(int code) override { sizeCodes.push_back(code); }
};

// A window whose slide ends when the test says so.
class SlidingWindow : public RecordingWindow {
public:
    std::vector<std::function<void()>> slides;
    int colourPanels = 0, fontPanels = 0;
    void showHideGraphicOpt(std::function<void()> onDone) override { slides.push_back(std::move(onDone)); }
    void showColorPanel() override { ++colourPanels; }
    void showFontPanel() override { ++fontPanels; }
};

// A view host that records the font changes it is handed for the text under editing.
class EditingHost : public RecordingViewHost {
public:
    std::vector<Font> editingFonts;
    void changeEditingFont(FontPanel& panel) override { editingFonts.push_back(panel.convertFont(Font("Sans", 12))); }
};

// Open panels answered by the test.
class FileDialogs : public RecordingDialogs {
public:
    std::vector<OpenFileRequest> requests;
    std::function<void(std::optional<std::string>)> pending;
    void requestOpenFile(const OpenFileRequest& request,
                         std::function<void(std::optional<std::string>)> answer) override {
        requests.push_back(request);
        pending = std::move(answer);
    }
};

// A barcode pane that records what the canvas hands it.
class RecordingBarcodePane : public BarcodeOptDrawerServices {
public:
    std::vector<std::string> paths;
    std::vector<int> actions;
    int refreshes = 0;
    bool shown = false;
    bool isShown() const override { return shown; }
    void setShown(bool on) override { shown = on; }
    void refresh() override { ++refreshes; }
    void barcodeDidChange(int tag) override { actions.push_back(tag); }
    void setDataFilePath(const std::string& path) override { paths.push_back(path); }
};

struct DrawerCommandsTest : CanvasFixture {
    RangedPanels ranged;
    SlidingWindow slidingWindow;
    EditingHost editingHost;
    FileDialogs fileDialogs;

    void SetUp() override {
        clearBarcodeDefaults();
        CanvasFixture::SetUp();
        view->setObjectInfoOutlet(&ranged);
        view->setBarcodeInfoOutlet(&ranged);
        view->setWindowPort(&slidingWindow);
        view->setViewHost(&editingHost);
        view->setDialogPort(&fileDialogs);
        view->setMeasure(MeasurementUnit::displayName(UnitKind::Inches));
        FontPanel::shared().clearChange();
    }
    void TearDown() override {
        FontPanel::shared().clearChange();
        CanvasFixture::TearDown();
        clearBarcodeDefaults();
    }
    void select(const std::vector<GraphicPtr>& objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        endEvent();
        undo.removeAllActions();
        view->setChanged(false);
        slidingWindow.coloursShown.clear();
    }
    // An object with an image of its own, offsets and scales as stored.
    GraphicPtr imageObject(float x) {
        GraphicPtr o = add({x, 10, 40, 40});
        o->setImage(Image::create(80, 40));
        o->setScaleWithBoxOnly(false);
        undo.removeAllActions();
        return o;
    }
    std::shared_ptr<ColorBarcode> barcode(int type, const std::string& data, double barW = 13) {
        auto b = std::make_shared<ColorBarcode>(RectF{20, 60, 150, 60});
        TBarInfo r = b->getBarInfo();
        r.type = static_cast<std::int16_t>(type);
        r.setData(data);
        r.barW = r.spaceW = barW;
        b->setBarInfo(r);
        view->insertGraphic(b, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return b;
    }
};

// Each command: both selected objects take the attribute, one Undo gives both
// their old value back under the command's name; with nothing selected it
// does nothing at all.
TEST_F(DrawerCommandsTest, EveryCommandChangesTheSelectionAsOneNamedStep) {
    struct Case {
        const char* name;
        std::function<void(RectsView&)> run;
        std::function<double(const ColorRect&)> read;
        double expected;
    };
    const Colour red = Colour::calibratedRGB(1, 0, 0, 1);
    const Case cases[] = {
        {"Stroke Object", [](RectsView& v) { v.setObjectStroke(-1); }, [](const ColorRect& o) { return double(o.drawsStroke()); }, 1},
        {"Fill Object", [](RectsView& v) { v.setObjectFill(1); }, [](const ColorRect& o) { return double(o.drawsFill()); }, 1},
        {"Change Line Width", [](RectsView& v) { v.setObjectLineWidth(3); }, [](const ColorRect& o) { return double(o.strokeLineWidth()); }, 3},
        {"Image X Offset", [](RectsView& v) { v.setObjectXImageOffset(0.5); }, [](const ColorRect& o) { return double(o.getXImageOffset()); }, 0.5},
        {"Image Y Offset", [](RectsView& v) { v.setObjectYImageOffset(-0.25); }, [](const ColorRect& o) { return double(o.getYImageOffset()); }, -0.25},
        {"Image X Scale", [](RectsView& v) { v.setObjectXImageScale(50); }, [](const ColorRect& o) { return double(o.getXImageScale()); }, 50},
        {"Image Y Scale", [](RectsView& v) { v.setObjectYImageScale(60); }, [](const ColorRect& o) { return double(o.getYImageScale()); }, 60},
        // The image's drawn width spans the box: no width left over.
        {"Fit Image", [](RectsView& v) { v.setObjectFitImage(); },
         [](const ColorRect& o) { return o.getXImageScale() / 100.0 * o.image()->size().width - o.frameBounds().width; }, 0},
        {"Show Image", [](RectsView& v) { v.setObjectDrawsImage(0); }, [](const ColorRect& o) { return double(o.drawsImage()); }, 0},
        {"Set Angle", [](RectsView& v) { v.setObjectAngle(30); }, [](const ColorRect& o) { return double(o.angle()); }, 30},
        {"Change Stroke Color", [red](RectsView& v) { v.setObjectColor(red); },
         [red](const ColorRect& o) { return double(o.strokeColor() == red); }, 1},
        {"Change Fill Color", [red](RectsView& v) { v.setColorTargetIsFill(true); v.setObjectColor(red); },
         [red](const ColorRect& o) { return double(o.fillColor() == red); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setColorTargetIsFill(false);
        const std::vector<GraphicPtr> both = {imageObject(10), imageObject(60)};
        const double before = c.read(*both[0]);
        ASSERT_NE(before, c.expected);

        select({});
        c.run(*view);
        endEvent();
        EXPECT_EQ(c.read(*both[0]), before) << "nothing selected, nothing changed";
        EXPECT_FALSE(view->isChanged());
        EXPECT_EQ(undo.undoCount(), 0u);

        select(both);
        c.run(*view);
        endEvent();
        for (const GraphicPtr& o : both) EXPECT_NEAR(c.read(*o), c.expected, 1e-4);
        EXPECT_TRUE(view->isChanged());
        ASSERT_EQ(undo.undoCount(), 1u);
        EXPECT_EQ(undo.undoActionName(), c.name);
        ASSERT_TRUE(view->undo());
        for (const GraphicPtr& o : both) EXPECT_NEAR(c.read(*o), before, 1e-4);
        for (const GraphicPtr& o : both) view->removeGraphicAtIndex(view->indexOfGraphic(o.get()));
        undo.removeAllActions();
    }
}

TEST_F(DrawerCommandsTest, OffsetsAreTypedInTheUnitAndStoredInInches) {
    GraphicPtr o = imageObject(10);
    select({o});
    view->setMeasure(MeasurementUnit::displayName(UnitKind::Centimeters));
    view->setObjectXImageOffset(1);
    view->setObjectYImageOffset(2.54);
    EXPECT_NEAR(o->getXImageOffset(), 1 / 2.54, 1e-6);
    EXPECT_NEAR(o->getYImageOffset(), 1.0, 1e-6);
}

// Numbers that would break the drawing change nothing: a negative line width
// puts a drawing context in error, a scale of 0 leaves no picture.
TEST_F(DrawerCommandsTest, NumbersThatCannotBeSettingsChangeNothing) {
    GraphicPtr o = imageObject(10);
    select({o});
    view->setObjectLineWidth(-1);
    view->setObjectLineWidth(NAN);
    view->setObjectXImageScale(0);
    view->setObjectYImageScale(-20);
    view->setObjectAngle(INFINITY);
    view->setObjectXImageOffset(NAN);
    endEvent();
    EXPECT_FLOAT_EQ(o->strokeLineWidth(), 0.5f);
    EXPECT_FLOAT_EQ(o->getXImageScale(), 100);
    EXPECT_FLOAT_EQ(o->getYImageScale(), 100);
    EXPECT_FLOAT_EQ(o->angle(), 0);
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());
}

// Switching the stroke on for one object shows its stroke colour; the fill
// shows its colour only while colour commands address the fill; several
// objects show nothing.
TEST_F(DrawerCommandsTest, SwitchingPaintOnShowsTheColourOfASingleObject) {
    const Colour blue = Colour::calibratedRGB(0, 0, 1, 1), green = Colour::calibratedRGB(0, 1, 0, 1);
    GraphicPtr a = add({10, 10, 40, 40}), b = add({60, 10, 40, 40});
    for (const GraphicPtr& o : {a, b}) {
        o->setStrokeColor(blue);
        o->setFillColor(green);
        o->setDrawsFill(false);
    }
    struct Case {
        std::vector<GraphicPtr> selection;
        bool fillTarget;
        bool fill;  // else the stroke
        std::vector<Colour> shown;
    };
    const Case cases[] = {
        {{a}, false, false, {blue}},
        {{a}, true, false, {blue}},
        {{a}, true, true, {green}},
        {{a}, false, true, {}},
        {{a, b}, true, true, {}},
    };
    for (const Case& c : cases) {
        select(c.selection);
        view->setColorTargetIsFill(c.fillTarget);
        if (c.fill) view->setObjectFill(1); else view->setObjectStroke(1);
        EXPECT_EQ(slidingWindow.coloursShown, c.shown);
        endEvent();
        view->undo();
    }
    // Switching off shows nothing.
    select({a});
    view->setObjectStroke(0);
    EXPECT_TRUE(slidingWindow.coloursShown.empty());
}

// A group turns whole about its centre; a locked group stays as it is.
TEST_F(DrawerCommandsTest, AngleTurnsGroupsWholeAndLeavesLockedOnes) {
    std::vector<GraphicPtr> objects = addRow(4);
    GroupPtr g = view->group_({objects[0], objects[1]}, true);
    GroupPtr locked = view->group_({objects[2], objects[3]}, true);
    for (const GraphicPtr& o : {objects[2], objects[3]}) o->setLocked(true);
    const RectF lockedFrame = objects[2]->frameBounds();
    const PointF centreBefore = objects[0]->frameBounds().center();
    select(objects);
    view->setObjectAngle(90);
    endEvent();
    EXPECT_FLOAT_EQ(g->angle(), 90);
    EXPECT_FLOAT_EQ(objects[0]->angle(), 90);
    // Carried round the group's centre, not turned in place.
    EXPECT_NE(objects[0]->frameBounds().center(), centreBefore);
    EXPECT_FLOAT_EQ(locked->angle(), 0);
    EXPECT_FLOAT_EQ(objects[2]->angle(), 0);
    EXPECT_EQ(objects[2]->frameBounds(), lockedFrame);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Set Angle");
}

// The font panel's change: within the inspector's range it applies to every
// selected object not under editing as one step; outside it changes nothing.
TEST_F(DrawerCommandsTest, FontChangesKeepToTheInspectorsRange) {
    GraphicPtr a = add({10, 10, 80, 40}), b = add({100, 10, 80, 40});
    for (const GraphicPtr& o : {a, b}) {
        o->setContents("Label");
        o->setTextSize(Font("Sans", 12));
    }
    select({a, b});
    FontPanel& panel = FontPanel::shared();

    panel.chooseSize(500);
    view->changeFont(panel);
    endEvent();
    EXPECT_DOUBLE_EQ(a->textSize().size(), 12);
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());

    panel.chooseSize(24);
    const int reloads = ranged.counts["updateFontValues"];
    view->changeFont(panel);
    endEvent();
    EXPECT_DOUBLE_EQ(a->textSize().size(), 24);
    EXPECT_DOUBLE_EQ(b->textSize().size(), 24);
    EXPECT_TRUE(view->isChanged());
    EXPECT_GT(ranged.counts["updateFontValues"], reloads);
    ASSERT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_DOUBLE_EQ(a->textSize().size(), 12);
    EXPECT_DOUBLE_EQ(b->textSize().size(), 12);
}

// Bold, Italic, Bigger and Smaller: a text under editing gets the change
// through the view host (the overlay), the others directly.
TEST_F(DrawerCommandsTest, TraitsAndSizesReachTheTextUnderEditingThroughTheHost) {
    GraphicPtr editing = add({10, 10, 80, 40}), other = add({100, 10, 80, 40});
    for (const GraphicPtr& o : {editing, other}) {
        o->setContents("Label");
        o->setTextSize(Font("Sans", 12));
    }
    select({editing, other});
    editing->setEditable(true);
    FontPanel::shared().setSelectedFont(Font("Sans", 12), false);

    view->addFontTrait(2);  // Bold
    ASSERT_EQ(editingHost.editingFonts.size(), 1u);
    EXPECT_TRUE(editingHost.editingFonts.back().isBold());
    EXPECT_TRUE(other->textSize().isBold());
    EXPECT_EQ(editing->textStorage().attributesAt(0).font->weight(), 400) << "the overlay edits it, not the canvas";

    view->addFontTrait(2);  // the panel's font is bold now: Bold takes it away
    EXPECT_FALSE(editingHost.editingFonts.back().isBold());
    EXPECT_FALSE(other->textSize().isBold());

    view->addFontTrait(1);
    EXPECT_TRUE(other->textSize().isItalic());
    view->modifyFont(3);
    EXPECT_DOUBLE_EQ(other->textSize().size(), 13);
    EXPECT_DOUBLE_EQ(editingHost.editingFonts.back().size(), 13);
    view->modifyFont(4);
    view->modifyFont(4);
    EXPECT_DOUBLE_EQ(other->textSize().size(), 11);
    view->modifyFont(7);  // no such change
    EXPECT_DOUBLE_EQ(other->textSize().size(), 11);
    EXPECT_TRUE(view->isChanged());
}

// An image chosen with nothing selected makes an image object whose visible
// edge lies on the label's corner; a file that is no image makes none and
// moves nothing; with a selection the selected objects take the image.
TEST_F(DrawerCommandsTest, AnImageChosenWithNothingSelectedLiesOnTheLabelsCorner) {
    GraphicPtr existing = add({50, 50, 30, 30});
    const RectF existingFrame = existing->frameBounds();
    select({});
    view->openImage();
    ASSERT_EQ(fileDialogs.requests.size(), 1u);
    EXPECT_EQ(fileDialogs.requests[0].kind, OpenFileRequest::Kind::Image);
    EXPECT_EQ(fileDialogs.requests[0].title, "Select Image File");

    const std::filesystem::path notAnImage = std::filesystem::path(::testing::TempDir()) / "drawer-not-an-image.png";
    std::ofstream(notAnImage) << "no picture here";
    fileDialogs.pending(notAnImage.string());
    endEvent();
    EXPECT_EQ(view->getRects().size(), 1u);
    EXPECT_EQ(existing->frameBounds(), existingFrame);
    EXPECT_EQ(undo.undoCount(), 0u);
    EXPECT_FALSE(view->isChanged());

    view->openImage();
    fileDialogs.pending(std::nullopt);  // cancelled
    EXPECT_EQ(view->getRects().size(), 1u);

    view->openImage();
    fileDialogs.pending(writeTestImage("drawer-image.png", 60, 30));
    endEvent();
    ASSERT_EQ(view->getRects().size(), 2u);
    const GraphicPtr made = view->getRects().back();
    ASSERT_TRUE(made->image());
    EXPECT_DOUBLE_EQ(made->frameBounds().x, -made->handleWidth());
    EXPECT_DOUBLE_EQ(made->frameBounds().y, -made->handleWidth());
    EXPECT_EQ(existing->frameBounds(), existingFrame);
    EXPECT_TRUE(view->isChanged());
    ASSERT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Add Image");
    view->undo();
    EXPECT_EQ(view->getRects().size(), 1u);

    select({existing});
    view->openImage();
    fileDialogs.pending(writeTestImage("drawer-image.png", 60, 30));
    EXPECT_TRUE(existing->image());
    EXPECT_EQ(view->getRects().size(), 1u);
    EXPECT_EQ(existing->frameBounds().origin(), existingFrame.origin());
    std::filesystem::remove(notAnImage);
}

TEST_F(DrawerCommandsTest, SlideRequestsWhileSlidingAreIgnored) {
    view->showHideGraphicOpt();
    view->showHideGraphicOpt();
    ASSERT_EQ(slidingWindow.slides.size(), 1u);
    EXPECT_TRUE(view->animating());
    EXPECT_FALSE(view->opened());
    slidingWindow.slides.front()();
    EXPECT_FALSE(view->animating());
    EXPECT_TRUE(view->opened());
    view->showHideGraphicOpt();
    EXPECT_EQ(slidingWindow.slides.size(), 2u);
}

TEST_F(DrawerCommandsTest, PanelsAndHooksAreReachedThroughTheirPorts) {
    view->showColorPanel();
    view->showTextFont();
    EXPECT_EQ(slidingWindow.colourPanels, 1);
    EXPECT_EQ(slidingWindow.fontPanels, 1);

    view->setObjectAlign(4);
    view->setObjectSize(3);
    EXPECT_EQ(ranged.alignCodes, std::vector<int>{4});
    EXPECT_EQ(ranged.sizeCodes, std::vector<int>{3});

    int toggles = 0;
    view->showHideBarcodeInfo();
    view->setShowHideBarcodeInfoHook([&] { ++toggles; });
    view->showHideBarcodeInfo();
    EXPECT_EQ(toggles, 1);
}

TEST_F(DrawerCommandsTest, SelectionOfBarcodesOnly) {
    auto b = barcode(kCode128B, "A1");
    GraphicPtr r = add({200, 10, 20, 20});
    struct Case {
        std::vector<GraphicPtr> selection;
        bool barcodes;
    };
    for (const Case& c : {Case{{}, false}, Case{{b}, true}, Case{{b, r}, false}, Case{{r}, false}}) {
        select(c.selection);
        EXPECT_EQ(view->selectedisBarcodes(), c.barcodes);
    }
}

// The one barcode edit, under the rules the panel and the pane give it: only
// the barcodes it takes change; a step of its own carries its name, and inside
// a group the caller holds open it adds to that step; an edit that changes
// nothing records nothing and still stores the defaults.
TEST_F(DrawerCommandsTest, BarcodeEditFollowsItsRules) {
    auto code39 = barcode(kCode39, "A");
    auto code128 = barcode(kCode128B, "B");
    const std::vector<ColorBarcode*> both = {code39.get(), code128.get()};
    auto taller = [](TBarInfo& r) {
        if (r.barH == 2) return false;
        r.barH = 2;
        return true;
    };
    int stored = 0;

    BarcodeEditRules own;
    own.takes = [](const ColorBarcode& b) { return b.barType() == kCode39; };
    own.ownStep = &undo;
    own.stepName = "Cut";
    own.storeDefaults = [&] { ++stored; };
    EXPECT_EQ(applyBarcodeEdit(both, taller, own), 1u);
    endEvent();
    EXPECT_DOUBLE_EQ(code39->barInfo().barH, 2);
    EXPECT_NE(code128->barInfo().barH, 2);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_FALSE(undo.undoActionName().empty());
    EXPECT_EQ(stored, 1);

    EXPECT_EQ(applyBarcodeEdit(std::span(both).first(1), taller, own), 0u);
    endEvent();
    EXPECT_EQ(undo.undoCount(), 1u) << "nothing changed, nothing recorded";
    EXPECT_EQ(stored, 2);

    // Joining the caller's group: both barcodes, one step with the caller's other changes.
    undo.beginUndoGrouping();
    EXPECT_EQ(applyBarcodeEdit(both, [](TBarInfo& r) {
                  r.HRT = r.HRT ? 0 : 1;
                  return true;
              }),
              2u);
    applyBarcodeEdit(both, taller);
    undo.endUndoGrouping();
    endEvent();
    EXPECT_EQ(undo.undoCount(), 2u);
    EXPECT_DOUBLE_EQ(code128->barInfo().barH, 2);
    view->undo();
    EXPECT_NE(code128->barInfo().barH, 2);
    EXPECT_DOUBLE_EQ(code39->barInfo().barH, 2) << "the first step stays";
}

// A pane change reaches each barcode's own record: only the fields named,
// each barcode keeping its data and the rest; a plain object is left alone.
TEST_F(DrawerCommandsTest, BarcodeRecordsTakeOnlyTheChangedFields) {
    auto first = barcode(kCode128B, "FIRST");
    auto second = barcode(kCode39, "SECOND", 5);
    GraphicPtr box = add({200, 10, 20, 20});
    const RectF boxFrame = box->frameBounds();
    select({first, second, box});

    TBarInfo pane;
    pane.setData("PANE");
    pane.type = kCode93;
    pane.barH = 2;
    pane.HRT = 1;
    const RectF frameBefore = first->frameBounds();
    view->setSelectedBarInfo(pane, BarFieldHeight);
    endEvent();
    EXPECT_DOUBLE_EQ(first->barInfo().barH, 2);
    EXPECT_DOUBLE_EQ(second->barInfo().barH, 2);
    EXPECT_NE(first->frameBounds(), frameBefore) << "re-measured";
    EXPECT_EQ(box->frameBounds(), boxFrame);
    EXPECT_EQ(first->barInfo().data(), "FIRST");
    EXPECT_EQ(second->barInfo().type, kCode39);
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_TRUE(view->isChanged());

    // A type chosen again keeps each barcode's own width within 8 to 50.
    view->setSelectedBarInfo(pane, BarFieldType);
    endEvent();
    EXPECT_EQ(first->barInfo().type, kCode93);
    EXPECT_EQ(second->barInfo().type, kCode93);
    EXPECT_DOUBLE_EQ(first->barInfo().barW, 13);
    EXPECT_DOUBLE_EQ(second->barInfo().barW, 8);
    EXPECT_EQ(second->barInfo().data(), "SECOND");

    // Nothing that differs, nothing recorded.
    const std::size_t steps = undo.undoCount();
    view->setSelectedBarInfo(pane, BarFieldType | BarFieldHeight);
    endEvent();
    EXPECT_EQ(undo.undoCount(), steps);

    view->undo();
    EXPECT_EQ(second->barInfo().type, kCode39);
    EXPECT_DOUBLE_EQ(second->barInfo().barW, 5);
}

// The numbering objects take the changed field into their own Sequence: each
// keeps its counter; one undo step gives both their old prefix back.
TEST_F(DrawerCommandsTest, NumberingObjectsKeepTheirOwnCounters) {
    GraphicPtr a = add({10, 10, 80, 40});
    auto b = barcode(kCode128B, "X");
    Sequence sa = a->getSequence(), sb = b->getSequence();
    sa.setCounter("1");
    sb.setCounter("50");
    sb.setPath("/some/file.txt");
    a->setSequenceInfo(sa);
    b->setSequenceInfo(sb);
    select({a, b});

    TSequence pane;
    pane.setPrefix("AB-");
    pane.setCounter("7");
    view->setSelectedSeqInfo(pane, SequenceFieldPrefix);
    endEvent();
    EXPECT_EQ(a->getSequence().prefix(), "AB-");
    EXPECT_EQ(b->getSequence().prefix(), "AB-");
    EXPECT_EQ(a->getSequence().counter(), "1");
    EXPECT_EQ(b->getSequence().counter(), "50");
    EXPECT_EQ(b->getSequence().path(), "/some/file.txt");
    ASSERT_EQ(undo.undoCount(), 1u);
    view->undo();
    EXPECT_EQ(a->getSequence().prefix(), "counter");
    EXPECT_EQ(b->getSequence().prefix(), sb.prefix());
}

// The data file for the sequence: nothing asked with an empty selection; the
// chosen path goes to the barcode pane and marks the document changed.
TEST_F(DrawerCommandsTest, TheSequenceFileIsAskedForAndHandedToThePane) {
    RecordingBarcodePane pane;
    view->setBarcodeOptDrawerOutlet(&pane);
    view->getFileSequense();
    EXPECT_TRUE(fileDialogs.requests.empty());

    select({add({10, 10, 20, 20})});
    view->getFileSequense();
    ASSERT_EQ(fileDialogs.requests.size(), 1u);
    EXPECT_EQ(fileDialogs.requests[0].kind, OpenFileRequest::Kind::TextData);
    EXPECT_EQ(fileDialogs.requests[0].title, "Select File (.txt) for Barcode Sequense");
    fileDialogs.pending(std::nullopt);
    EXPECT_TRUE(pane.paths.empty());
    EXPECT_FALSE(view->isChanged());

    view->getFileSequense();
    fileDialogs.pending("/data/numbers.txt");
    EXPECT_EQ(pane.paths, std::vector<std::string>{"/data/numbers.txt"});
    EXPECT_TRUE(view->isChanged());

    // The canvas reloads the pane with its panels and forwards its actions.
    const int refreshes = pane.refreshes;
    view->refreshInfoOutlets();
    EXPECT_EQ(pane.refreshes, refreshes + 1);
    view->barcodeDidChange(7);
    EXPECT_EQ(pane.actions, std::vector<int>{7});
    view->showHideBarcodeOptDrawer();
    EXPECT_TRUE(pane.shown);
    view->setBarcodeOptDrawerOutlet(nullptr);
}

// After the preferences changed the quiet zone every barcode takes the frame
// its symbol now needs; other objects keep theirs.
TEST_F(DrawerCommandsTest, RefreshedBarcodesTakeTheQuietZoneInEffect) {
    auto b = barcode(kCode128B, "A1");
    GraphicPtr box = add({200, 10, 20, 20});
    const RectF before = b->frameBounds(), boxBefore = box->frameBounds();
    view->setSpaceAroundBarcode(view->spaceAroundBarcode() + 0.5);
    view->refreshBarcodes();
    EXPECT_NEAR(b->frameBounds().width, before.width + 72, 1);
    EXPECT_EQ(box->frameBounds(), boxBefore);
}

TEST_F(DrawerCommandsTest, AfterPrintingObjectsForgetTheirDataFileRecords) {
    GraphicPtr a = add({10, 10, 20, 20});
    a->getSequence().setSdata({"one", "two"});
    view->emptyseq_printdata();
    EXPECT_TRUE(a->getSequence().sdata().empty());
}

}  // namespace
