#pragma once
// What drawing objects, groups, object images and pointer drags ask of the
// canvas that holds them: redraws, the shared undo stack, and the news that an
// object changed in one aspect. The canvas decides what follows from a change
// (the rulers, the inspector panels, the changed mark), so the panels and
// rulers are the canvas's business, not the objects'. How objects draw comes
// to them as a value with each drawing call (DrawingOptions).
//
// Every object keeps a back reference to its host, which may be null: an
// object without a canvas changes its fields silently and asks for nothing.
//
// Coordinates are canvas points with y growing downward.

#include "objects/DrawingOptions.h"
#include "objects/MenuItem.h"
#include "platform/Geometry.h"

class ColorRect;
class UndoManager;

// What about an object changed; the canvas tells the rulers and panels.
enum class ObjectAspect {
    // Its frame or image placement: the rulers and the inspector's values follow.
    Frame,
    // Its angle: the rulers follow unless a pointer drag runs (the drag tells them at its end).
    Angle,
    // Its box during a pointer drag: the inspector's position and size fields follow.
    DraggedFrame,
    // Something the inspector panels show: they reload.
    Attributes,
    // Its text attributes: the inspector's text controls reload.
    Font,
    // Its text alignment: the inspector's text controls reload and are enabled for text.
    Alignment,
    // Its text under editing: the document is marked changed and the text controls reload.
    EditedText,
    // Its numbering: the barcode panel's counter fields reload.
    Numbering,
};

// The phases of a pointer drag on objects. From Began to Ended the canvas
// holds its pointer-tracking flag; a drag that reports a rectangle (Echo) is
// echoed on the rulers while they are shown, and the rulers are rebuilt when it ends.
enum class DragPhase { Began, Echo, Ended };

class ObjectHost {
public:
    virtual ~ObjectHost() = default;

    // --- redraw
    // With an object: its drawingBounds need display; with null: the whole canvas.
    virtual void invalidateGraphic(const ColorRect* graphic) = 0;
    virtual void setNeedsDisplayInRect(const RectF& rect) = 0;

    // --- the window's undo stack (null when there is none)
    virtual UndoManager* undoManager() = 0;

    // --- changes: the object (null for a group or several objects) changed in
    // the aspect; the canvas tells the rulers and panels at once.
    virtual void objectChanged(const ColorRect* object, ObjectAspect aspect) = 0;
    // A pointer drag's phase; `echo` is the rectangle the rulers mark (Echo only).
    virtual void dragChanged(DragPhase phase, const RectF& echo) = 0;

    // --- the canvas's drawing value as it stands, for work outside a drawing
    // pass: the handles' hit area follows the zoom, and a barcode sized to
    // the merge record on show sizes for that record.
    virtual DrawingOptions drawingOptions() const = 0;

    // --- commands an object under text editing passes on to the canvas
    virtual bool validateMenuItem(const MenuItem& item) = 0;
    // The Print command.
    virtual void print() = 0;
};
