#pragma once
// A canvas with the barcode panel plugged in, as the window wires them: the
// panel is the canvas's barcode outlet and reads its selection vector. The
// panel's port records the controls it said it changed and keeps the tasks it
// asked to run before the next input event until the test runs them; the
// numbering port records what the data-file flows asked of it and holds the
// workbook dialog open until the test answers it.

#include "InspectorFixture.h"
#include "support/DrawnBarcode.h"

#include "barcode/ColorBarcode.h"
#include "labelstock/MeasurementUnit.h"
#include "panels/BarcodeInfo.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QueuedBarcodePort : public BarcodeInfoPort {
public:
    std::set<BarcodeInfoControl> changed;
    std::vector<std::function<void()>> tasks;

    void controlChanged(BarcodeInfoControl c) override { changed.insert(c); }
    void runBeforeNextEvent(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    // What the main loop does before the next input event; the number of tasks run.
    std::size_t runIdle() {
        std::vector<std::function<void()>> waiting = std::move(tasks);
        tasks.clear();
        for (auto& task : waiting) task();
        return waiting.size();
    }
};

class FakeNumbering : public NumberingPort {
public:
    std::vector<std::string> calls;
    bool workbookOpens = true;
    std::function<void(bool)> dialogEnd;  // the open workbook dialog's answer

    void setLocation(const std::string& path) override { calls.push_back("setLocation " + path); }
    void clearPreview() override { calls.push_back("clearPreview"); }
    bool updateFileLocation() override {
        calls.push_back("updateFileLocation");
        return false;
    }
    void updateExcelData() override { calls.push_back("updateExcelData"); }
    void setExcelData() override { calls.push_back("setExcelData"); }
    bool beginWorkbookSettings(const std::string& path, std::function<void(bool)> onEnd) override {
        calls.push_back("beginWorkbookSettings " + path);
        if (!workbookOpens) return false;
        dialogEnd = std::move(onEnd);
        return true;
    }
    // The user closes the workbook dialog.
    void answer(bool ok) {
        ASSERT_TRUE(dialogEnd);
        std::function<void(bool)> end = std::move(dialogEnd);
        dialogEnd = nullptr;
        end(ok);
    }
};

inline ZXing::Result readDrawn(ColorBarcode& b) { return readDrawnBarcode(b); }

// The settings new barcodes start from and the panel writes.
inline void clearBarcodeDefaults() {
    for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName",
                            "charSpace", "textAlign", "itf14TextGroups", "QRCodeTemplate", "QRCodeErrorLevel",
                            "pdf417CorrectionLevel"})
        Settings::standard().removeObjectForKey(key);
}

struct BarcodePanelFixture : CanvasFixture {
    FocusCountingHost focusHost;
    QueuedBarcodePort port;
    FakeNumbering numbering;
    std::unique_ptr<BarcodeInfo> info;
    std::vector<std::string> bookmarks;
    int activations = 0;

    void SetUp() override {
        clearBarcodeDefaults();
        CanvasFixture::SetUp();
        view->setViewHost(&focusHost);
        view->setMeasure(MeasurementUnit::displayName(UnitKind::Inches));
        info = std::make_unique<BarcodeInfo>(*view);
        info->setPort(&port);
        info->setNumberingPort(&numbering);
        info->setAddBookmark([this](const std::string& path) { bookmarks.push_back(path); });
        info->setActivationRefresh([this] { ++activations; });
        view->setBarcodeInfoOutlet(info.get());
        info->setSelectedRects(&view->selectedObjects());
    }
    void TearDown() override {
        view->setBarcodeInfoOutlet(nullptr);
        info.reset();
        CanvasFixture::TearDown();
        clearBarcodeDefaults();
    }

    // A barcode of this type (with this data) on the canvas, without an undo step.
    std::shared_ptr<ColorBarcode> barcode(int type, const std::string& data = {}) {
        auto b = std::make_shared<ColorBarcode>(RectF{20, 20, 150, 80});
        TBarInfo record = b->getBarInfo();
        record.type = static_cast<std::int16_t>(type);
        if (!data.empty()) record.setData(data);
        b->setBarInfo(record);
        b->setDrawBarcode(true);
        view->insertGraphic(b, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return b;
    }
    // A plain object on the canvas, without an undo step.
    GraphicPtr box() { return add({200, 20, 40, 40}); }
    // Selects the objects in this order, leaving no undo step, no changed
    // mark, no focus count and no recorded flow.
    void select(const std::vector<GraphicPtr>& objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        endEvent();
        undo.removeAllActions();
        view->setChanged(false);
        focusHost.focused = 0;
        activations = 0;
        numbering.calls.clear();
        port.changed.clear();
    }
    void setUnit(UnitKind unit) {
        view->setMeasure(MeasurementUnit::displayName(unit));
        info->refresh();
    }
    const BarcodeInfoControlState& shown(BarcodeInfoControl c) const { return info->control(c); }
};
