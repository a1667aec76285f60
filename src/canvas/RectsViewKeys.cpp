// Keys on the canvas: the arrow keys nudge the selection, Backspace and
// Delete remove it, Alt makes the colour commands address the fill, and the
// text alignment commands reach the object under text editing. The undoable
// move that nudges and pointer moves share lives here too.

#include "canvas/RectsView.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/UndoManager.h"

#include <algorithm>

namespace {

// Points per nudge; Shift moves ten at a time.
constexpr double kNudge = 1;
constexpr double kShiftNudge = 10;

// The one selected object when it is a text under editing, else null.
ColorRect* textUnderEditing(const std::vector<GraphicPtr>& selection) {
    return selection.size() == 1 && selection.front()->isEditable() ? selection.front().get() : nullptr;
}

}  // namespace

void RectsView::keyCommand(KeyCommand command) {
    if (_isMouseTracking) return;
    // Keys typed into a text box belong to its text.
    if (std::any_of(_selectedObjects.begin(), _selectedObjects.end(),
                    [](const GraphicPtr& o) { return o->isEditable(); }))
        return;
    switch (command) {
        case KeyCommand::MoveLeft: nudge(-kNudge, 0); break;
        case KeyCommand::MoveRight: nudge(kNudge, 0); break;
        case KeyCommand::MoveUp: nudge(0, -kNudge); break;
        case KeyCommand::MoveDown: nudge(0, kNudge); break;
        case KeyCommand::MoveLeftAndModifySelection: nudge(-kShiftNudge, 0); break;
        case KeyCommand::MoveRightAndModifySelection: nudge(kShiftNudge, 0); break;
        case KeyCommand::MoveUpAndModifySelection: nudge(0, -kShiftNudge); break;
        case KeyCommand::MoveDownAndModifySelection: nudge(0, kShiftNudge); break;
        case KeyCommand::DeleteBackward:
        case KeyCommand::DeleteForward: delete_(); break;
    }
}

void RectsView::nudge(double dx, double dy) {
    moveSelectedGraphicsByPoint(dx, dy);
    if (objectInfo) objectInfo->updateObjectValues();
    invalidateGraphic(nullptr);
}

void RectsView::flagsChanged(unsigned modifiers) {
    if (_isMouseTracking) return;
    if (_selectedObjects.size() != 1 || _selectedObjects.front()->isEditable()) return;
    _colorTargetIsFill = (modifiers & ModifierAlt) != 0;
    showCursor(CanvasCursor{_colorTargetIsFill ? CanvasCursor::Kind::OpenHand : CanvasCursor::Kind::Arrow, {}, {9, 9}});
}

void RectsView::delete_() {
    if (_isMouseTracking) return;
    if (currentToolClass == ToolSelect && !_selectedObjects.empty()) {
        const std::vector<GraphicPtr> selected = _selectedObjects;
        std::vector<GroupPtr> dissolved;
        for (const GraphicPtr& o : selected) {
            Group* g = o->getGroup();
            if (!g) continue;
            auto it = std::find_if(groups.begin(), groups.end(), [g](const GroupPtr& p) { return p.get() == g; });
            if (it != groups.end() && std::find(dissolved.begin(), dissolved.end(), *it) == dissolved.end())
                dissolved.push_back(*it);
        }
        // The selection goes first, so that Undo puts the objects and groups
        // back before it selects them again.
        clearSelection();
        // A group goes whole: the group (while its members are still there to
        // be kept with it for Undo), then every member.
        for (const GroupPtr& g : dissolved) {
            const std::vector<GraphicPtr> members = membersOf(*g);
            ungroup_(g);
            for (const GraphicPtr& m : members) removeGraphicAtIndex(indexOfGraphic(m.get()));
        }
        for (const GraphicPtr& o : selected)
            if (const std::int64_t i = indexOfGraphic(o.get()); i >= 0) removeGraphicAtIndex(i);
        setActionName("Remove Object");
        wasChanged();
        invalidateGraphic(nullptr);
    }
    refreshInfoOutlets();
    _grid.clear();
}

void RectsView::moveSelectedGraphicsByPoint(double dx, double dy) {
    // A locked object holds the whole selection.
    if (_selectedObjects.empty() || !canSelectedMove() || (dx == 0 && dy == 0)) return;
    std::vector<ColorRect*> single;
    for (const GraphicPtr& o : _selectedObjects) single.push_back(o.get());
    std::vector<Group*> moved;
    for (const GraphicPtr& o : _selectedObjects) {
        Group* g = o->getGroup();
        if (!g || std::find(moved.begin(), moved.end(), g) != moved.end()) continue;
        moved.push_back(g);
        for (ColorRect* m : g->getObjects()) std::erase(single, m);
        g->moveBy(static_cast<float>(dx), static_cast<float>(dy));
    }
    for (ColorRect* o : single) o->moveBy({dx, dy});
    // The objects' own frame steps are kept beside this one: undoing it first
    // puts everything back (group boxes included), and theirs then find
    // nothing left to change.
    registerUndo([this, dx, dy] { moveSelectedGraphicsByPoint(-dx, -dy); });
    setActionName("Move Object");
    wasChanged();
}

// The alignment of the text under editing; the file keeps it, so the
// document is marked changed.
void RectsView::alignLeft() {
    if (ColorRect* o = textUnderEditing(_selectedObjects)) {
        o->alignLeft();
        wasChanged();
    }
}

void RectsView::alignRight() {
    if (ColorRect* o = textUnderEditing(_selectedObjects)) {
        o->alignRight();
        wasChanged();
    }
}

void RectsView::alignCenter() {
    if (ColorRect* o = textUnderEditing(_selectedObjects)) {
        o->alignCenter();
        wasChanged();
    }
}

void RectsView::alignJustified() {
    if (ColorRect* o = textUnderEditing(_selectedObjects)) {
        o->alignJustified();
        wasChanged();
    }
}
