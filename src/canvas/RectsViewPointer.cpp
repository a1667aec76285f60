// The pointer on the canvas: a press picks what the drag that follows does
// (move the selection, resize by a knob, a group's knob, a rubber band, drag a
// new object open, turn the selection), the drags feed it, and the release
// ends it. Between a press and its release the canvas is "tracking": commands,
// keys, the clipboard and Undo wait, and the press's undo group stays open, so
// that the press's selection change and its drag are one step.
//
// The hover cursors, the trackpad rotation and the quarter turn live here too.

#include "canvas/RectsView.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/AffineTransform.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

CanvasCursor systemCursor(CanvasCursor::Kind kind) { return CanvasCursor{kind, {}, {9, 9}}; }
CanvasCursor imageCursor(std::string name) { return CanvasCursor{CanvasCursor::Kind::Image, std::move(name), {9, 9}}; }

// The resize cursor of a knob as it lies on screen (after turning with the frame).
const char* resizeCursorName(TKnob knob) {
    switch (knob) {
        case KnobTopLeft:
        case KnobBottomRight: return "resizeCursor1";
        case KnobTopMiddle:
        case KnobBottomMiddle: return "resizeCursorV";
        case KnobTopRight:
        case KnobBottomLeft: return "resizeCursor2";
        case KnobLeftMiddle:
        case KnobRightMiddle: return "resizeCursorH";
        default: return nullptr;
    }
}

}  // namespace

// --- knobs and cursors --------------------------------------------------------------------

TKnob RectsView::nextKnob(TKnob knob) {
    // knob:   1  2  3  4  5  6  7  8
    // next:   2  3  5  1  8  4  6  7
    static constexpr TKnob kNext[9] = {0, 2, 3, 5, 1, 8, 4, 6, 7};
    return isResizeKnob(knob) ? kNext[knob] : knob;
}

CanvasCursor RectsView::rotationCursor(PointF centre, PointF pointer) {
    const float a = angleOfVector(static_cast<float>(centre.x - pointer.x), static_cast<float>(centre.y - pointer.y));
    // Nine images around the centre; 1 and 9 both stand for "straight above".
    int n = static_cast<int>((a + 68.0f) / -45.0f + 8.0f + 1.0f);
    n = std::clamp(n, 1, 9);
    return imageCursor("rotateCursor" + std::to_string(n));
}

void RectsView::mouseMoved(const PointerEvent& event) {
    if (_pressOpen) return;
    showCursorForPointer(event);
}

void RectsView::showCursorForPointer(const PointerEvent& event) {
    const PointF p = event.location;
    switch (currentToolClass) {
        case ToolText: showCursor(systemCursor(CanvasCursor::Kind::IBeam)); return;
        case ToolRectangle:
        case ToolOval:
        case ToolLine: showCursor(systemCursor(CanvasCursor::Kind::Crosshair)); return;
        case ToolBarcode: showCursor(imageCursor("bar")); return;
        case ToolRotate: showCursor(rotationCursor(updateRectsForObjects(_selectedObjects).center(), p)); return;
        default: break;
    }

    const GraphicPtr o = objectUnderPoint(p);
    const GroupPtr g = selectedGroup();
    TKnob k = KnobNone;
    if (g) k = g->knobUnderPoint(p);
    else if (o && isSelected(o.get())) k = o->knobUnderPoint(p);

    if (k == KnobRotate && (g || o)) {
        showCursor(rotationCursor(g ? g->bounds().center() : o->frameBounds().center(), p));
        return;
    }
    if (k != KnobNone && o && o->isResizable()) {
        // The knob as it lies on screen: one step along the frame for every
        // 45 degrees the frame is turned (22 degrees ahead for an object, so
        // that the cursor changes halfway between two knob directions).
        const float turned = g ? g->angle() : o->angle() + 22;
        int n = static_cast<int>(turned) % 360;
        if (n < 0) n += 360;
        TKnob d = k;
        for (int i = 0; i < n / 45; ++i) d = nextKnob(d);
        const bool unlocked = !o->isLocked() || (g && !g->isLocked());
        if (const char* name = resizeCursorName(d)) {
            showCursor(unlocked ? imageCursor(name) : imageCursor("lock16"));
            return;
        }
    }
    const bool handOverImage = event.command() && !_selectedObjects.empty() &&
                               _selectedObjects.front()->hasValidImage() && _selectedObjects.front()->drawsImage();
    showCursor(systemCursor(handOverImage ? CanvasCursor::Kind::OpenHand : CanvasCursor::Kind::Arrow));
}

// --- press, drag, release ------------------------------------------------------------------

void RectsView::beginPress() {
    _isMouseTracking = true;
    _pressOpen = true;
    _undo.beginUndoGrouping();
    _pressGroupOpen = true;
}

void RectsView::endPress() {
    _tracking = Tracking::Idle;
    _pressOpen = false;
    _isMouseTracking = false;
    _dragObjects.clear();
    _dragGroup = nullptr;
    _geometryAtPress.clear();
    if (_pressGroupOpen) {
        _pressGroupOpen = false;
        _undo.endUndoGrouping();
    }
}

std::vector<double> RectsView::geometryOf(const std::vector<ColorRect*>& objects, const Group* group) const {
    std::vector<double> g;
    for (const ColorRect* o : objects) {
        const RectF& f = o->frameBounds();
        g.insert(g.end(), {f.x, f.y, f.width, f.height, o->angle(), double(o->flipHor()), double(o->flipVert())});
    }
    if (group) {
        const RectF& b = group->bounds();
        g.insert(g.end(), {b.x, b.y, b.width, b.height, group->angle()});
    }
    return g;
}

void RectsView::mouseDown(const PointerEvent& event) {
    // Secondary presses open the window's context menu; a second press
    // before a release cannot happen with one pointer.
    if (event.button != 1 || _pressOpen) return;
    beginPress();
    _lastPointerLocation = event.location;
    const std::int32_t tool = currentToolClass;
    if (tool == ToolSelect || tool == ToolText || tool == ToolRotate) {
        if (tool == ToolRotate && !_selectedObjects.empty())
            startRotation(event, true);
        else
            selectAndTrackMouseWithEvent(event);
    } else if (tool >= ToolRectangle && tool <= ToolBarcode) {
        startCreation(event);
    }
}

void RectsView::mouseDragged(const PointerEvent& event) {
    if (!_pressOpen) return;
    switch (_tracking) {
        case Tracking::Move: moveStep(event); break;
        case Tracking::Knob:
        case Tracking::GroupKnob:
        case Tracking::Create:
            if (_drag) _drag->drag(event);
            break;
        case Tracking::RubberBand: rubberbandStep(event.location); break;
        case Tracking::RotateTool: rotationStep(event); break;
        case Tracking::Idle: break;
    }
}

void RectsView::mouseUp(const PointerEvent& event) {
    if (!_pressOpen) return;
    switch (_tracking) {
        case Tracking::Move: endMove(); break;
        case Tracking::Knob:
        case Tracking::GroupKnob: {
            if (_drag) _drag->release(event);  // the release point is the drag's last step
            _drag.reset();
            _isMouseTracking = false;
            resizeRectViewBound(false, false);
            if (geometryOf(_dragObjects, _dragGroup) != _geometryAtPress) wasChanged();
            break;
        }
        case Tracking::RubberBand: endRubberband(event); break;
        case Tracking::Create: endCreation(event); break;
        case Tracking::RotateTool: endRotation(event); break;
        case Tracking::Idle:
            // A press that started no drag (a click that only selected, a text
            // box made, editing started).
            if (!_selectedObjects.empty() && currentToolClass == ToolRotate) {
                _rotatePath.reset();
                invalidateGraphic(nullptr);
                setCurrToolClass(_toolMatrixTag);
            }
            setDrawersItemsState();
            break;
    }
    endPress();
}

void RectsView::selectAndTrackMouseWithEvent(const PointerEvent& event) {
    const PointF p = event.location;
    const bool shift = event.shift();
    const std::int32_t tool = currentToolClass;

    // 1. The object under the pointer, its group, and a knob under it.
    GraphicPtr pressed = objectUnderPoint(p);
    Group* group = pressed ? pressed->getGroup() : nullptr;
    TKnob k = KnobNone;
    bool selected = false;
    if (group) {
        k = group->knobUnderPoint(p);
        selected = group->isSelected();
    } else if (pressed) {
        selected = isSelected(pressed.get());
        k = pressed->knobUnderPoint(p);
    }

    // 7. After selecting: text editing with the text tool, a turn from a
    // rotation handle, else the move.
    auto afterSelecting = [&](TKnob knob) {
        if (tool == ToolText) {
            if (_selectedObjects.size() == 1 && _selectedObjects.front()->isEdit())
                startTextEditing(_selectedObjects.front(), false);
            else
                setupCurrObjectTool(ToolSelect);
        } else if (knob == KnobRotate) {
            // Tool 6 until the release, which gives the tool buttons' tool back.
            setCurrToolClass(ToolRotate);
            startRotation(event, false);
        } else {
            startMove(event);
        }
    };

    // 2. Knobs of the selection: handles may lie outside every object. A
    // grouped object's own knobs are not drawn and not offered, only its group's.
    if (k == KnobNone && !_selectedObjects.empty()) {
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            if (Group* g = o->getGroup()) {
                const TKnob gk = g->knobUnderPoint(p);
                if (gk == KnobNone) continue;
                if (!g->isLocked() && g->isResizable() && isResizeKnob(gk) && tool != ToolText) {
                    clearEditable();
                    startGroupKnob(gk, *g, event);
                    return;
                }
                if (pressed) selectRect(pressed);
                afterSelecting(gk);
                return;
            }
            const TKnob own = o->knobUnderPoint(p);
            if (own == KnobNone) continue;
            pressed = o;
            group = nullptr;
            selected = true;
            k = own;
            break;
        }
    }

    // 3. A press outside the selection starts a new one, unless Shift adds to it.
    bool mayCreateText = true;
    if (!shift && !selected) {
        mayCreateText = std::none_of(_selectedObjects.begin(), _selectedObjects.end(),
                                     [](const GraphicPtr& o) { return o->isEditable(); });
        clearSelection();
    }

    // 4. Empty canvas: a text box with the text tool (a press that only ends
    // the editing of another makes none), else the rubber band.
    if (!pressed) {
        if (tool == ToolText) {
            if (mayCreateText) {
                GraphicPtr box = createObjectOfClassR(GraphicClass::Rect, {p.x, p.y, 120, 80});
                startTextEditing(box, true);
            } else {
                setupCurrObjectTool(ToolSelect);
            }
        } else {
            startRubberband(event);
        }
        setDrawersItemsState();
        return;
    }

    // Shift with no knob toggles the pressed object (its whole group).
    if (shift && k == KnobNone) {
        if (selected) {
            if (!pressed->isEditable()) {
                deselectRect(pressed);
                setDrawersItemsState();
            }
            return;
        }
        selectRect(pressed);
        afterSelecting(KnobNone);
        return;
    }

    // 5. A member of a group: the group's knobs resize it.
    if (group) {
        if (!group->isLocked() && group->isResizable() && isResizeKnob(k) && tool != ToolText) {
            clearEditable();
            startGroupKnob(k, *group, event);
            return;
        }
        selectRect(pressed);
        afterSelecting(k);
        return;
    }

    // 6. An object of its own.
    if (!selected) {
        selectRect(pressed);
        if (_selectedObjects.size() == 1) setDrawersItemsState();
        afterSelecting(k);
        return;
    }
    if (pressed->isEditable()) return;  // the text editor takes the press
    TKnob knob = pressed->knobUnderPoint(p);
    if (knob == KnobNone) {
        for (const GraphicPtr& o : _selectedObjects) {
            if (const TKnob found = o->knobUnderPoint(p); found != KnobNone) {
                pressed = o;
                knob = found;
                break;
            }
        }
    }
    if (!pressed->isLocked() && pressed->isResizable() && isResizeKnob(knob) && tool != ToolText) {
        clearEditable();
        startKnob(knob, pressed, event);
        return;
    }
    if (event.clickCount >= 2) {
        // A double click edits the text of the one selected object, or
        // (Ctrl held, or no text) slides the properties panel; objects whose
        // content comes from merge data are left alone.
        if (_selectedObjects.size() == 1 && !pressed->isSeqActive()) {
            if (pressed->isEdit() && !event.command())
                startTextEditing(pressed, true);
            else
                showHideGraphicOpt();
        }
        return;
    }
    selectRect(pressed);
    if (_selectedObjects.size() == 1) setDrawersItemsState();
    afterSelecting(k);
}

void RectsView::startTextEditing(const GraphicPtr& object, bool switchTool) {
    object->setEditable(true);
    _host->beginTextEditing(*object);
    wasChanged();
    if (switchTool) setupCurrObjectTool(ToolText);
    invalidateGraphic(nullptr);
}

// --- the move ----------------------------------------------------------------------------

void RectsView::startMove(const PointerEvent& event) {
    _moveBounds = boundsForObjects();
    _moveRulers = _rulers->rulersVisible();
    _moveLast = event.location;
    _moved = false;
    // Guides may appear anywhere while snapping.
    if (_grid.isConstraining())
        invalidateGraphic(nullptr);
    else
        setNeedsDisplayInRect(_moveBounds);
    _tracking = Tracking::Move;
}

void RectsView::moveStep(const PointerEvent& event) {
    if (!_moved && _moveRulers) {
        RectF lines = _moveBounds;
        if (_selectedObjects.size() == 1 && _selectedObjects.front()->isEdit())
            lines = _selectedObjects.front()->frameBounds().insetBy(ColorRect::kHandleWidth, ColorRect::kHandleWidth);
        drawRulerlinesWithRect(lines);
    }
    const PointF snapped = processGrid(event.location, _moveLast);
    if (!_selectedObjects.empty()) {
        moveSelectedGraphicsByPoint(snapped.x - _moveLast.x, snapped.y - _moveLast.y);
        invalidateGraphic(nullptr);
    }
    if (objectInfo) objectInfo->updateObjectValues();
    _moveLast = snapped;
    _moved = true;
}

void RectsView::endMove() {
    _isMouseTracking = false;
    _grid.clear();
    resizeRectViewBound(false, false);
    if (_moveRulers && _moved) eraseRulerlinesWithRect(_moveBounds);
    updateRulers();
}

// --- knob drags ------------------------------------------------------------------------------

void RectsView::startKnob(TKnob knob, const GraphicPtr& object, const PointerEvent& event) {
    _dragObjects = {object.get()};
    _dragGroup = nullptr;
    _geometryAtPress = geometryOf(_dragObjects, nullptr);
    _drag = DragController::resize(*object, knob, this, event);
    _tracking = Tracking::Knob;
}

void RectsView::startGroupKnob(TKnob knob, Group& group, const PointerEvent& event) {
    _dragObjects = group.getObjects();
    _dragGroup = &group;
    _geometryAtPress = geometryOf(_dragObjects, _dragGroup);
    _drag = DragController::groupResize(group, knob, this, event);
    _tracking = Tracking::GroupKnob;
}

// --- the rubber band ----------------------------------------------------------------------

void RectsView::startRubberband(const PointerEvent& event) {
    _rubberbandStart = event.location;
    _tracking = Tracking::RubberBand;
}

void RectsView::rubberbandStep(PointF p) {
    auto redrawBand = [this] {
        // The band's one-point frame lies inside its rectangle.
        if (_rubberbandRect != RectF{}) setNeedsDisplayInRect(_rubberbandRect.insetBy(-1, -1));
        if (_rubberbandGraphics)
            for (const GraphicPtr& o : *_rubberbandGraphics) invalidateGraphic(o.get());
    };
    const PointF s = _rubberbandStart;
    if (p == s) {
        redrawBand();
        _rubberbandRect = {};
        _rubberbandGraphics.reset();
        return;
    }
    const RectF band{std::min(s.x, p.x), std::min(s.y, p.y), std::fabs(p.x - s.x), std::fabs(p.y - s.y)};
    if (band == _rubberbandRect) return;
    redrawBand();
    _rubberbandRect = band;
    _rubberbandGraphics = graphicsIntersectingRect(band);
    redrawBand();
}

void RectsView::endRubberband(const PointerEvent& event) {
    // The release point counts: a band released where it began selects nothing.
    rubberbandStep(event.location);
    if (_rubberbandGraphics) {
        const std::vector<GraphicPtr> inside = *_rubberbandGraphics;
        for (const GraphicPtr& o : inside) selectRect(o);
    }
    if (_rubberbandRect != RectF{}) setNeedsDisplayInRect(_rubberbandRect.insetBy(-1, -1));
    _isMouseTracking = false;
    _rubberbandRect = {};
    _rubberbandGraphics.reset();
}

// --- turning -----------------------------------------------------------------------------------

void RectsView::startRotation(const PointerEvent& event, bool withGuide) {
    _dragObjects.clear();
    for (const GraphicPtr& o : _selectedObjects) _dragObjects.push_back(o.get());
    _dragGroup = nullptr;
    _geometryAtPress = geometryOf(_dragObjects, nullptr);
    const PointF centre = updateRectsForObjects(_selectedObjects).center();
    if (withGuide) {
        _rotatePath = BezierPath::line(centre, event.location);
        invalidateGraphic(nullptr);
    }
    _drag = DragController::rotate(_dragObjects, centre, this, event);
    _tracking = Tracking::RotateTool;
}

void RectsView::rotationStep(const PointerEvent& event) {
    const PointF p = event.location;
    // The centre of the selection as it now stands, taken afresh each time.
    const PointF centre = updateRectsForObjects(_selectedObjects).center();
    showCursor(rotationCursor(centre, p));
    if (p == _lastPointerLocation) return;
    if (_rotatePath) {
        _rotatePath = BezierPath::line(centre, p);
        invalidateGraphic(nullptr);
    }
    if (_drag) {
        _drag->setCentre(centre);
        _drag->drag(event);
    }
    _lastPointerLocation = p;
}

void RectsView::endRotation(const PointerEvent& event) {
    (void)event;  // the release turns nothing: the last drag event did
    _drag.reset();
    _isMouseTracking = false;
    if (!_selectedObjects.empty() && currentToolClass == ToolRotate) {
        _rotatePath.reset();
        invalidateGraphic(nullptr);
        setCurrToolClass(_toolMatrixTag);
    }
    setDrawersItemsState();
    if (geometryOf(_dragObjects, nullptr) != _geometryAtPress) {
        setActionName("Change Object Angle");
        wasChanged();
    }
}

void RectsView::beginGestureWithEvent() {
    if (_isMouseTracking || _gestureGroupOpen) return;
    _undo.beginUndoGrouping();
    _gestureGroupOpen = true;
}

void RectsView::endGestureWithEvent() {
    if (!_gestureGroupOpen) return;
    _gestureGroupOpen = false;
    _undo.endUndoGrouping();
}

void RectsView::rotateObjects(bool shift, float degrees) {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    RectF all;
    for (const GraphicPtr& o : _selectedObjects) {
        const std::optional<BezierPath> outline = o->getRotatedBounds();
        all = all.unionWith(outline ? outline->bounds() : o->frameBoundsRotated());
    }
    const PointF v = all.center();
    const AffineTransform turn = AffineTransform::rotation(degrees, v);
    const std::vector<GraphicPtr> selection = _selectedObjects;
    bool changed = false;
    for (const GraphicPtr& x : selection) {
        float a;
        if (shift) {
            a = static_cast<float>(static_cast<int>(x->angle() + degrees) / 15 * 15);
        } else {
            a = x->angle() + degrees;
            if (a > 360) a -= 360;
            if (a < 0) a += 360;
        }
        // Locked objects keep their angle but still go round with the others.
        if (!x->isLocked() && a != x->angle()) {
            x->setAngle(a, true);
            changed = true;
        }
        if (selection.size() >= 2) {
            const std::optional<BezierPath> outline = x->getRotatedBounds();
            const PointF u = (outline ? outline->bounds() : x->frameBoundsRotated()).center();
            const PointF u2 = turn.apply(u);
            if (u2 != u) {
                x->moveBy({u2.x - u.x, u2.y - u.y});
                changed = true;
            }
        }
    }
    invalidateGraphic(nullptr);
    updateRulers();
    if (objectInfo) objectInfo->updateObjectValues();
    if (changed) {
        setActionName("Change Object Angle");
        wasChanged();
    }
}

void RectsView::rotate() {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    setNeedsDisplayInRect(updateRectsForObjects(_selectedObjects));
    const GraphicPtr& first = _selectedObjects.front();
    float a = first->angle() + 90;
    if (a > 360) a -= 360;
    if (a < 0) a += 360;
    if (!first->isLocked() && a != first->angle()) {
        first->setAngle(a, true);
        setActionName("Change Object Angle");
        wasChanged();
    }
    setNeedsDisplayInRect(updateRectsForObjects(_selectedObjects));
}
