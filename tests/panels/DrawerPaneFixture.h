/*
 * Builds both option panes over the canvas fixture's view for each test and keeps what they
 * report. SetUp clears the stored barcode settings, builds the canvas, then the panes; TearDown
 * drops the panes first, because they were constructed on the view. A test adds objects, picks
 * them with select(), which also empties the undo stack and both change records, and reads the
 * result with shown(), so what it counts comes from its own edits.
 */
#pragma once
// A canvas with both option panes plugged in as the window wires them
// (OptionDrawers), shown. Their ports record the controls they said they
// changed; the view host counts beeps.

#include "../canvas/FakePorts.h"

#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "panels/OptionDrawers.h"
#include "platform/Settings.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class BeepingHost : public RecordingViewHost {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

class RecordingGraphicPort : public GraphicOptionsPort {
public:
    std::set<GraphicOptionsControl> changed;
    std::vector<bool> shown;
    void controlChanged(GraphicOptionsControl c) override { changed.insert(c); }
    void shownChanged(bool on) override { shown.push_back(on); }
};

class RecordingBarcodeDrawerPort : public BarcodeDrawerPort {
public:
    std::set<BarcodeDrawerControl> changed;
    void controlChanged(BarcodeDrawerControl c) override { changed.insert(c); }
};

struct DrawerPaneFixture : CanvasFixture {
    BeepingHost beepingHost;
    RecordingGraphicPort graphicPort;
    RecordingBarcodeDrawerPort barcodePort;
    // Declared after the ports, so the panes are destroyed before the ports they point to.
    std::unique_ptr<OptionDrawers> drawers;

    static void clearBarcodeDefaults() {
        // Settings::standard() is shared by the tests in the process, so a value left here would
        // reach the next one.
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight",
                                "fontName", "charSpace", "textAlign", "itf14TextGroups"})
            Settings::standard().removeObjectForKey(key);
    }

    void SetUp() override {
        clearBarcodeDefaults();
        CanvasFixture::SetUp();
        view->setViewHost(&beepingHost);
        view->setMeasure(MeasurementUnit::displayName(UnitKind::Inches));
        drawers = std::make_unique<OptionDrawers>(*view);
        // The ports go in before setShown(true), so the recorded list of shown states begins with
        // true.
        graphic().setPort(&graphicPort);
        pane().setPort(&barcodePort);
        graphic().setShown(true);
        pane().setShown(true);
    }
    void TearDown() override {
        drawers.reset();
        CanvasFixture::TearDown();
        clearBarcodeDefaults();
    }

    GraphicOptionsDrawer& graphic() { return drawers->graphicOptions(); }
    BarcodeDrawer& pane() { return drawers->barcode(); }

    // Selects the objects in this order, leaving no undo step and no changed mark.
    void select(const std::vector<GraphicPtr>& objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        // The event ends before the records are cleared, so what it triggers is cleared too.
        endEvent();
        undo.removeAllActions();
        view->setChanged(false);
        graphicPort.changed.clear();
        barcodePort.changed.clear();
    }
    // A barcode on the canvas without an undo step.
    std::shared_ptr<ColorBarcode> barcode(int type, const std::string& data, double barW = 13) {
        auto b = std::make_shared<ColorBarcode>(RectF{20, 60, 150, 60});
        TBarInfo r = b->getBarInfo();
        // The bar info is edited as a local copy and handed back through setBarInfo().
        r.type = static_cast<std::int16_t>(type);
        r.setData(data);
        r.barW = r.spaceW = barW;
        b->setBarInfo(r);
        // The index is the current object count, so the barcode goes last.
        view->insertGraphic(b, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return b;
    }
    const PaneControlState& shown(GraphicOptionsControl c) { return graphic().control(c); }
    const PaneControlState& shown(BarcodeDrawerControl c) { return pane().control(c); }
};
