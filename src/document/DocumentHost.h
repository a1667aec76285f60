#pragma once
// The host of a document's objects while no window shows the document (the
// command-line renderings, exports made apart from the canvas): redraws, the
// news of changes and drags go nowhere, there is no undo stack, no command is
// enabled, and the drawing value is the one set, which the host answers
// whenever an object asks outside a drawing pass. The caller sets the output
// value (printing, zoom 1) around its sheet drawing, as the canvas's output
// scope does.

#include "objects/ObjectHost.h"

class DocumentHost final : public ObjectHost {
public:
    // On a canvas of zoom 1, the first record, the screen's output mode and
    // the colour model of the standard settings: how a canvas that has just
    // opened the document answers.
    DocumentHost();
    explicit DocumentHost(const DrawingOptions& options) : _options(options) {}

    void setDrawingOptions(const DrawingOptions& options) { _options = options; }

    void invalidateGraphic(const ColorRect*) override {}
    void setNeedsDisplayInRect(const RectF&) override {}
    UndoManager* undoManager() override { return nullptr; }
    void objectChanged(const ColorRect*, ObjectAspect) override {}
    void dragChanged(DragPhase, const RectF&) override {}
    DrawingOptions drawingOptions() const override { return _options; }
    bool validateMenuItem(const MenuItem&) override { return false; }
    void print() override {}

private:
    DrawingOptions _options;
};
