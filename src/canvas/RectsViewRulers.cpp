// The canvas's side of the rulers: View ▸ Rulers, the selection's extent that
// the edge markers show, the drag of an edge marker, the marker images in the
// dark appearance, and the measurement unit with its button.

#include "canvas/RectsView.h"

#include "canvas/MeasurementServices.h"
#include "labelstock/MeasurementUnit.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "objects/TurnedFrame.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>

// --- View ▸ Rulers and the ruler lines ---------------------------------------------

void RectsView::showHideRuler() {
    if (_isMouseTracking) return;
    _rulers->setRulersVisible(!_rulers->rulersVisible());
    // The rulers take room from the area the label is fitted into.
    resizeRectViewBound(true, true);
}

void RectsView::drawRulerlinesWithRect(const RectF& rect) { _rulers->drawRulerlinesWithRect(rect); }
void RectsView::eraseRulerlinesWithRect(const RectF& rect) { _rulers->eraseRulerlinesWithRect(rect); }

namespace {

// A union that keeps a rectangle without width or height by its edges: a
// straight line beyond the other objects still reaches the markers.
RectF unionByEdges(const RectF& a, const RectF& b) {
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

bool isFinite(const RectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

RectF RectsView::rulerBoundsForSelection() const {
    std::optional<RectF> all;
    for (const GraphicPtr& o : _selectedObjects) {
        const RectF r = o->rulerBounds();
        // An object whose extent cannot be had counts as nothing.
        if (!isFinite(r)) continue;
        all = all ? unionByEdges(*all, r) : r.standardized();
    }
    return all.value_or(RectF{});
}

// --- marker images -----------------------------------------------------------------

ImagePtr RectsView::imageForRuler(const ImagePtr& image) const {
    if (!image || !isDarkMode()) return image;
    ImagePtr white = image->copy();
    if (!white) return image;
    cairo_surface_t* surface = white->newCairoSurface();
    cairo_t* cr = cairo_create(surface);
    // Source-atop: white wherever the image has paint, as much as its alpha.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return white;
}

// --- the drag of an edge marker --------------------------------------------------------
//
// Each move takes the markers' rectangle B before anything changes and moves
// the knob of the marked edge of every group, of the one loose object or of
// the block of loose objects by the distance from B's edge to the marker. The
// knob is taken on the box that the resize puts under the pointer, so that the
// edge the marker shows moves by exactly that distance: the box inside the
// handle margin for text boxes, rectangles and images in text mode, ovals and
// barcodes; the frame for lines, plain boxes, groups and blocks.

namespace {

TKnob knobForMarker(const std::string& representedObject) {
    if (representedObject == "Left Edge") return KnobLeftMiddle;
    if (representedObject == "Right Edge") return KnobRightMiddle;
    if (representedObject == "Top Edge") return KnobTopMiddle;
    if (representedObject == "Bottom Edge") return KnobBottomMiddle;
    return KnobNone;
}

TKnob oppositeKnob(TKnob k) {
    switch (k) {
        case KnobTopMiddle: return KnobBottomMiddle;
        case KnobBottomMiddle: return KnobTopMiddle;
        case KnobLeftMiddle: return KnobRightMiddle;
        case KnobRightMiddle: return KnobLeftMiddle;
        default: return k;
    }
}

bool isMiddleKnob(TKnob k) {
    return k == KnobTopMiddle || k == KnobBottomMiddle || k == KnobLeftMiddle || k == KnobRightMiddle;
}

// The point of the remembered knob's edge moved from the markers' edge to the
// marker's location.
PointF shifted(PointF p, TKnob remembered, double location, const RectF& markers) {
    switch (remembered) {
        case KnobTopMiddle: p.y += location - markers.minY(); break;
        case KnobLeftMiddle: p.x += location - markers.minX(); break;
        case KnobRightMiddle: p.x += location - markers.maxX(); break;
        case KnobBottomMiddle: p.y += location - markers.maxY(); break;
        default: break;
    }
    return p;
}

// Where a middle knob of an object lies on its resize box. A turned object
// answers the box's outermost corner in the knob's direction, turned, and
// that corner's knob replaces k (as ColorRect::knobLocation does on the frame).
PointF objectKnobPoint(const ColorRect& o, TKnob& k) {
    if (!isMiddleKnob(k)) return {};
    const RectF box = o.resizeBox();
    if (o.angle() == 0) return knobPosition(k, box);
    const PointF c = o.frameBounds().center();
    const PointF corners[4] = {{box.minX(), box.minY()}, {box.maxX(), box.minY()},
                               {box.maxX(), box.maxY()}, {box.minX(), box.maxY()}};
    int best = 0;
    PointF bestPoint = rotatedAbout(corners[0], o.angle(), c);
    for (int i = 1; i < 4; ++i) {
        const PointF q = rotatedAbout(corners[i], o.angle(), c);
        const bool further = k == KnobTopMiddle      ? q.y < bestPoint.y
                             : k == KnobBottomMiddle ? q.y > bestPoint.y
                             : k == KnobLeftMiddle   ? q.x < bestPoint.x
                                                     : q.x > bestPoint.x;
        if (further) best = i, bestPoint = q;
    }
    k = ColorRect::indexToKnob(best);
    return bestPoint;
}

// Where a knob of a group lies on its resize box, turned with the group.
PointF groupKnobPoint(const Group& g, TKnob k) {
    const RectF box = g.resizeBox();
    const PointF p = knobPosition(k, box);
    return g.angle() == 0 ? p : rotatedAbout(p, g.angle(), box.center());
}

}  // namespace

bool RectsView::rulerViewShouldMoveMarker(const RulerMarker& marker) const {
    (void)marker;
    // Not in the middle of another drag or while a print job holds the document.
    if (_isMouseTracking || isPrintJobRunning()) return false;
    return !_selectedObjects.empty() && canSelectedMove() && canSelectedResize();
}

void RectsView::beginMarkerDrag() {
    if (_markerDragOpen) return;
    _markerDragOpen = true;
    _isMouseTracking = true;
    _undo.beginUndoGrouping();
    _markerDragStart.clear();
    for (const GraphicPtr& o : _selectedObjects)
        _markerDragStart.push_back({o, o->frameBounds(), o->flipHor(), o->flipVert()});
}

void RectsView::endMarkerDrag() {
    _markerKnob = KnobNone;
    if (!_markerDragOpen) return;
    _markerDragOpen = false;
    _isMouseTracking = false;
    _undo.endUndoGrouping();
}

double RectsView::rulerViewWillMoveMarker(const RulerMarker& marker, double location) {
    if (_selectedObjects.empty() || !std::isfinite(location)) return location;
    if (_markerKnob == KnobNone) _markerKnob = knobForMarker(marker.representedObject);
    if (_markerKnob == KnobNone) return location;
    beginMarkerDrag();

    // 1. The markers' rectangle before this move; 2. the loose objects.
    const RectF markers = rulerBoundsForSelection();
    std::vector<GraphicPtr> loose = _selectedObjects;
    std::vector<Group*> handled;
    const PointerEvent noKeys{};  // no modifier takes part

    // 3. Groups through their own knob.
    for (const GraphicPtr& o : _selectedObjects) {
        Group* g = o->getGroup();
        if (!g || std::find(handled.begin(), handled.end(), g) != handled.end()) continue;
        for (ColorRect* member : g->getObjects())
            std::erase_if(loose, [member](const GraphicPtr& l) { return l.get() == member; });
        const PointF p = shifted(groupKnobPoint(*g, _markerKnob), _markerKnob, location, markers);
        _markerKnob = g->resizeByMovingKnob(_markerKnob, p, noKeys);
        handled.push_back(g);
    }

    if (loose.size() == 1) {
        // 4. One loose object: past the opposite edge it flips, and the
        // remembered knob turns to the opposite edge, which the pointer now drives.
        ColorRect& o = *loose.front();
        TKnob k = _markerKnob;
        const PointF p = shifted(objectKnobPoint(o, k), _markerKnob, location, markers);
        const TKnob result = o.resizeByMovingKnob(k, p, noKeys);
        if (result != k && isMiddleKnob(_markerKnob)) _markerKnob = oppositeKnob(_markerKnob);
    } else if (loose.size() > 1) {
        // 5. A block: a group for this move only; its end leaves the members
        // in no group. (When every object is grouped there is no block.)
        std::vector<ColorRect*> members;
        for (const GraphicPtr& o : loose) members.push_back(o.get());
        Group block;
        block.addObjects(members);
        const PointF p = shifted(groupKnobPoint(block, _markerKnob), _markerKnob, location, markers);
        _markerKnob = block.resizeByMovingKnob(_markerKnob, p, noKeys);
    }

    // 6. The inspector's position fields, the rulers and the view follow.
    if (objectInfo) objectInfo->updateObjectValues();
    updateRulers();
    _host->invalidateAll();
    return location;
}

void RectsView::rulerViewDidMoveMarker(const RulerMarker& marker) {
    (void)marker;
    const bool dragged = _markerDragOpen;
    bool changed = false;
    for (const MarkerDragStart& s : _markerDragStart)
        changed = changed || s.object->frameBounds() != s.frame || s.object->flipHor() != s.flipHor ||
                  s.object->flipVert() != s.flipVert;
    _markerDragStart.clear();
    endMarkerDrag();
    updateRulers();
    if (dragged && changed) wasChanged();
}

// --- the measurement unit ----------------------------------------------------------------

float RectsView::convertUnitsF(float inches) const { return MeasurementUnit(measure()).convertUnitsF(inches); }
float RectsView::convertUnits2inchesF(float value) const {
    return MeasurementUnit(measure()).convertUnits2inchesF(value);
}
std::string RectsView::convertUnits(float inches) const { return MeasurementUnit(measure()).convertUnits(inches); }

void RectsView::updateMeasureBtn() {
    const MeasurementUnit unit(measure());
    _measureButtonTitle = unit.buttonTitle();
    _window->setMeasureButtonTitle(_measureButtonTitle);
    changeLabelDescription();
    if (_drawers) _drawers->setBarHeightStepperRange(unit.stepperRange());
    // The rulers measure in the unit in effect (a document opened in another unit).
    _rulers->updateRulers();
}

void RectsView::changeMesurement() {
    if (_isMouseTracking) return;
    // The button's title names the unit it shows; the click moves on from it.
    const UnitKind next = MeasurementUnit::nextAfterTitle(_measureButtonTitle);
    setMeasure(MeasurementUnit::displayName(next));
    _rulers->updateRulers();
    _measureButtonTitle = MeasurementUnit::buttonTitle(next);
    _window->setMeasureButtonTitle(_measureButtonTitle);
    if (_drawers) _drawers->convertFieldsToUnit(next);
    changeLabelDescription();
    refreshInfoOutlets();
    if (_preferences) _preferences->refresh();
}
