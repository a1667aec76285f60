#pragma once
// What drawing objects, groups and object images ask of the canvas that holds
// them: redraws, the rulers, the shared undo stack, the zoom, the output state,
// the merge record on show, the pointer-tracking flag, menu validation and the
// inspector panels. The canvas implements this interface; every object keeps a
// back reference to it, which may be null: an object without a canvas changes
// its fields silently and asks for nothing.
//
// Coordinates are canvas points with y growing downward.

#include "objects/MenuItem.h"
#include "platform/Geometry.h"

#include <cstdint>

class ColorRect;
class UndoManager;
class ObjectInfoServices;
class BarcodeInfoServices;

class RectsViewServices {
public:
    virtual ~RectsViewServices() = default;

    // --- redraw
    // With an object: its drawingBounds need display; with null: the whole canvas.
    virtual void invalidateGraphic(const ColorRect* graphic) = 0;
    virtual void setNeedsDisplay(bool flag) = 0;
    virtual void setNeedsDisplayInRect(const RectF& rect) = 0;

    // --- rulers and the inspector's position fields
    virtual void updateRulers() = 0;
    // Whether the rulers are shown; the ruler echo is only used then.
    virtual bool rulersVisible() const = 0;
    // Ruler lines at the rectangle's minimum, middle and maximum x and y.
    virtual void beginEchoingMoveToRulers(const RectF& rect) = 0;
    virtual void continueEchoingMoveToRulers(const RectF& rect) = 0;
    virtual void stopEchoingMoveToRulers() = 0;

    // --- the window's undo stack (null when there is none)
    virtual UndoManager* undoManager() = 0;

    // --- scale: user zoom (zoom value ÷ display coefficient) and the display coefficient
    virtual float getZoom() const = 0;
    virtual float getZoomCoeff() const = 0;

    // --- output state
    // The Print command is running (no on-screen merge preview).
    virtual bool isPrint() const = 0;
    // The sheet is being rendered for print, PDF, EPS or TIFF (no handles).
    virtual bool isPrinting() const = 0;
    // Index from 0 of the merge record that is previewed or exported.
    virtual std::int64_t sequenceIndex() const = 0;
    bool isFlipped() const { return true; }

    // --- pointer tracking: set while a pointer drag runs on the canvas
    virtual bool isMouseTracking() const = 0;
    virtual void setMouseTracking(bool tracking) = 0;

    // --- commands
    // The font-panel action; objects under text editing send it with no font
    // change after each edit, for the changed mark and the inspector refresh.
    virtual void changeFont() = 0;
    virtual bool validateMenuItem(const MenuItem& item) = 0;
    // The Print command (an object under text editing forwards its own here).
    virtual void print() = 0;
    // Marks the document changed.
    virtual void wasChanged() = 0;
    // Refreshes the inspector panels.
    virtual void setDrawersItemsState() = 0;

    // --- the panels (null when not loaded)
    virtual ObjectInfoServices* objectInfoOutlet() = 0;
    virtual BarcodeInfoServices* barcodeInfoOutlet() = 0;
};
