#pragma once
// A canvas stand-in for object tests: it owns an undo manager and records every
// request the objects make, in order, as short texts.

#include "objects/ColorRect.h"
#include "objects/PanelServices.h"
#include "objects/RectsViewServices.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingRectsView : public RectsViewServices, public ObjectInfoServices, public BarcodeInfoServices {
public:
    UndoManager undo;
    std::vector<std::string> calls;
    float zoomValue = 1;
    bool printing = false;
    bool print_ = false;
    bool tracking = false;
    bool rulers = false;
    bool menuAnswer = true;
    std::int64_t record = 0;
    // Every value the tracking flag took, in order.
    std::vector<bool> trackingHistory;

    void invalidateGraphic(const ColorRect* g) override { calls.push_back(g ? "invalidateGraphic" : "invalidateAll"); }
    void setNeedsDisplay(bool) override { calls.push_back("setNeedsDisplay"); }
    void setNeedsDisplayInRect(const RectF&) override { calls.push_back("setNeedsDisplayInRect"); }
    void updateRulers() override { calls.push_back("updateRulers"); }
    bool rulersVisible() const override { return rulers; }
    void beginEchoingMoveToRulers(const RectF&) override { calls.push_back("beginEcho"); }
    void continueEchoingMoveToRulers(const RectF&) override { calls.push_back("continueEcho"); }
    void stopEchoingMoveToRulers() override { calls.push_back("stopEcho"); }
    UndoManager* undoManager() override { return &undo; }
    float getZoom() const override { return zoomValue; }
    float getZoomCoeff() const override { return 1; }
    bool isPrint() const override { return print_; }
    bool isPrinting() const override { return printing; }
    std::int64_t sequenceIndex() const override { return record; }
    bool isMouseTracking() const override { return tracking; }
    void setMouseTracking(bool on) override {
        tracking = on;
        trackingHistory.push_back(on);
    }
    void changeFont() override { calls.push_back("changeFont"); }
    bool validateMenuItem(const MenuItem& item) override {
        calls.push_back("validateMenuItem:" + item.action);
        return menuAnswer;
    }
    void print() override { calls.push_back("print"); }
    void wasChanged() override { calls.push_back("wasChanged"); }
    void setDrawersItemsState() override { calls.push_back("setDrawersItemsState"); }
    ObjectInfoServices* objectInfoOutlet() override { return this; }
    BarcodeInfoServices* barcodeInfoOutlet() override { return this; }
    void refresh() override { calls.push_back("refresh"); }
    void enableControls() override { calls.push_back("enableControls"); }
    void updateValues() override { calls.push_back("updateValues"); }
    void alignObjectEdges(int code) override { calls.push_back("alignObjectEdges:" + std::to_string(code)); }
    void setObjectSize(int code) override { calls.push_back("setObjectSize:" + std::to_string(code)); }
    TextSizeRange textSizeRange() const override { return {1, 500}; }
    void updateFontValues() override { calls.push_back("updateFontValues"); }
    void enableText() override { calls.push_back("enableText"); }
    void updateObjectValues() override { calls.push_back("updateObjectValues"); }
    void updateCounterValues() override { calls.push_back("updateCounterValues"); }

    bool called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
    // Ends the current event: closes the undo group that grouping by event opened.
    void endEvent() { undo.endEventGroup(); }
};
