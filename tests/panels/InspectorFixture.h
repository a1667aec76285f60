#pragma once
// A canvas with the object inspector plugged in, as the window wires them:
// the inspector is the canvas's outlet and reads its selection vector. The
// view host counts the times the keyboard came back to the canvas, and a
// recording port the controls the inspector said it changed.

#include "../canvas/FakePorts.h"

#include "labelstock/MeasurementUnit.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "panels/ObjectInfo.h"

#include <memory>
#include <set>
#include <vector>

class FocusCountingHost : public RecordingViewHost {
public:
    int focused = 0;
    void focusCanvas() override { ++focused; }
};

class RecordingInspectorPort : public ObjectInfoPort {
public:
    std::set<ObjectInfoControl> changed;
    void controlChanged(ObjectInfoControl c) override { changed.insert(c); }
};

struct InspectorFixture : CanvasFixture {
    FocusCountingHost focusHost;
    RecordingInspectorPort port;
    std::unique_ptr<ObjectInfo> info;

    void SetUp() override {
        CanvasFixture::SetUp();
        view->setViewHost(&focusHost);
        view->setMeasure(MeasurementUnit::displayName(UnitKind::Points));
        info = std::make_unique<ObjectInfo>(*view);
        info->setPort(&port);
        view->setObjectInfoOutlet(info.get());
        info->setSelectedRects(&view->selectedObjects());
    }
    void TearDown() override {
        view->setObjectInfoOutlet(nullptr);
        info.reset();
        CanvasFixture::TearDown();
    }

    // An object of any drawing class appended to the canvas without an undo step.
    template <typename T = ColorRect>
    std::shared_ptr<T> make(const RectF& frame) {
        auto o = std::make_shared<T>(frame);
        view->insertGraphic(o, static_cast<std::int64_t>(view->getRects().size()));
        undo.removeAllActions();
        return o;
    }
    // Selects the objects in this order, leaving no undo step.
    void select(const std::vector<GraphicPtr>& objects) {
        view->clearSelection();
        for (const GraphicPtr& o : objects) view->selectRect(o);
        endEvent();
        undo.removeAllActions();
        view->setChanged(false);
        focusHost.focused = 0;
    }
    GroupPtr groupOf(const std::vector<GraphicPtr>& objects) {
        GroupPtr g = view->group_(objects, true);
        endEvent();
        undo.removeAllActions();
        return g;
    }
    void setUnit(UnitKind unit) {
        view->setMeasure(MeasurementUnit::displayName(unit));
        info->refresh();
    }
    const ObjectInfoControlState& shown(ObjectInfoControl c) const { return info->control(c); }
};
