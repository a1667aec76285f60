#pragma once
// A canvas stand-in for object tests: it owns an undo manager and records every
// request the objects make, in order, as short texts ("invalidateGraphic",
// "changed:Frame", "drag:Echo", ...). Its drawing value is made from the
// fields below and the colour model from the settings, as the canvas makes
// its own from its state.

#include "objects/ColorRect.h"
#include "objects/ObjectHost.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingRectsView : public ObjectHost {
public:
    UndoManager undo;
    std::vector<std::string> calls;
    float zoomValue = 1;
    bool printing = false;
    bool print_ = false;
    bool tracking = false;
    bool menuAnswer = true;
    std::int64_t record = 0;
    // Every value the tracking flag took, in order.
    std::vector<bool> trackingHistory;

    void invalidateGraphic(const ColorRect* g) override { calls.push_back(g ? "invalidateGraphic" : "invalidateAll"); }
    void setNeedsDisplayInRect(const RectF&) override { calls.push_back("setNeedsDisplayInRect"); }
    UndoManager* undoManager() override { return &undo; }
    void objectChanged(const ColorRect*, ObjectAspect aspect) override {
        calls.push_back(std::string("changed:") + aspectName(aspect));
    }
    void dragChanged(DragPhase phase, const RectF&) override {
        calls.push_back(phase == DragPhase::Began ? "drag:Began" : phase == DragPhase::Echo ? "drag:Echo" : "drag:Ended");
        if (phase == DragPhase::Echo) return;
        tracking = phase == DragPhase::Began;
        trackingHistory.push_back(tracking);
    }
    DrawingOptions drawingOptions() const override {
        DrawingOptions o;
        o.onCanvas = true;
        o.printing = printing;
        o.printCommand = print_;
        o.zoom = zoomValue;
        o.record = record;
        o.cmyk = Settings::standard().boolForKey("useCMYK");
        return o;
    }
    bool validateMenuItem(const MenuItem& item) override {
        calls.push_back("validateMenuItem:" + item.action);
        return menuAnswer;
    }
    void print() override { calls.push_back("print"); }

    static const char* aspectName(ObjectAspect aspect) {
        switch (aspect) {
        case ObjectAspect::Frame: return "Frame";
        case ObjectAspect::Angle: return "Angle";
        case ObjectAspect::DraggedFrame: return "DraggedFrame";
        case ObjectAspect::Attributes: return "Attributes";
        case ObjectAspect::Font: return "Font";
        case ObjectAspect::Alignment: return "Alignment";
        case ObjectAspect::EditedText: return "EditedText";
        case ObjectAspect::Numbering: return "Numbering";
        }
        return "?";
    }
    bool called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
    // Ends the current event: closes the undo group that grouping by event opened.
    void endEvent() { undo.endEventGroup(); }
};
