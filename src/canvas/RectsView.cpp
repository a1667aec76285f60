#include "canvas/RectsView.h"

#include "canvas/PrintJob.h"
#include "canvas/SequenceExport.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/Length.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"
#include "print/PrintingPanel.h"

#include <algorithm>

namespace {

// The ports that stand in while the window has plugged in none: they do nothing.
ViewHost& noViewHost() {
    static ViewHost none;
    return none;
}
RulerPort& noRulers() {
    static RulerPort none;
    return none;
}
WindowPort& noWindow() {
    static WindowPort none;
    return none;
}
ClipboardPort& noClipboard() {
    static ClipboardPort none;
    return none;
}
DialogPort& noDialogs() {
    static DialogPort none;
    return none;
}

}  // namespace

// --- construction and ports -------------------------------------------------------

RectsView::RectsView(UndoManager& undoManager, Settings& settings)
    : _undo(undoManager),
      _settings(settings),
      _host(&noViewHost()),
      _rulers(&noRulers()),
      _window(&noWindow()),
      _clipboard(&noClipboard()),
      _dialogs(&noDialogs()) {
    std::optional<std::string> stored;
    if (_settings.hasKey("Measurements")) stored = _settings.stringForKey("Measurements");
    setMeasure(MeasurementUnit::atStartup(stored, Language::isEnglish()).measure());
    _measureButtonTitle = MeasurementUnit(measure()).buttonTitle();
    _grid.setRectsView(this);
}

RectsView::~RectsView() {
    // A press still tracked ends first, closing its undo group while every
    // object it touched is alive; the window may be gone already.
    _host = &noViewHost();
    _rulers = &noRulers();
    _window = &noWindow();
    // The format lists may be gone already: they are forgotten, not told.
    _formatLists = nullptr;
    objectInfo = nullptr;
    barcodeInfo = nullptr;
    _drag.reset();
    _createdObject.reset();
    if (_pressGroupOpen) _undo.endUndoGrouping();
    if (_gestureGroupOpen) _undo.endUndoGrouping();
    endOutputWork();
    endMarkerDrag();
    // Inverses that hold removed objects and groups go first, while every
    // object they release can still reach this canvas's undo manager.
    _undo.removeAllActionsWithTarget(this);
    _selectedObjects.clear();
    _rubberbandGraphics.reset();
    _createdObject.reset();
    // Groups unlink their members and drop their own steps.
    groups.clear();
    // Objects someone else still holds must not call back into a canvas that is gone.
    for (const GraphicPtr& o : rects) {
        _undo.removeAllActionsWithTarget(o.get());
        o->setMainView(nullptr);
    }
    rects.clear();
}

void RectsView::setViewHost(ViewHost* host) {
    // A running sequence export's workers post to the host it started with:
    // it ends before that host may go.
    if (_sequenceExport && host != _host) _sequenceExport.reset();
    _host = host ? host : &noViewHost();
    _hasViewHost = host != nullptr;
}
void RectsView::setRulerPort(RulerPort* rulers) { _rulers = rulers ? rulers : &noRulers(); }
void RectsView::setWindowPort(WindowPort* window) { _window = window ? window : &noWindow(); }
void RectsView::setClipboardPort(ClipboardPort* clipboard) { _clipboard = clipboard ? clipboard : &noClipboard(); }
void RectsView::setDialogPort(DialogPort* dialogs) { _dialogs = dialogs ? dialogs : &noDialogs(); }

// --- services to objects and groups ---------------------------------------------------

void RectsView::invalidateGraphic(const ColorRect* graphic) {
    // All it paints: its shadow, stroke, turn, overflowing text and handles.
    if (graphic)
        _host->invalidate(graphic->drawnBounds(drawingOptions()));
    else
        _host->invalidateAll();
}

void RectsView::setNeedsDisplay(bool flag) {
    if (flag) _host->invalidateAll();
}

void RectsView::setNeedsDisplayInRect(const RectF& rect) { _host->invalidate(rect); }

void RectsView::updateRulers() {
    if (_screenDrawing > 0) {
        _rulersWaiting = true;
        return;
    }
    _rulers->updateRulers();
    if (objectInfo) objectInfo->updateValues();
}

bool RectsView::rulersVisible() const { return _rulers->rulersVisible(); }
void RectsView::beginEchoingMoveToRulers(const RectF& rect) { _rulers->beginEchoingMoveToRulers(rect); }
void RectsView::continueEchoingMoveToRulers(const RectF& rect) { _rulers->continueEchoingMoveToRulers(rect); }
void RectsView::stopEchoingMoveToRulers() { _rulers->stopEchoingMoveToRulers(); }

void RectsView::wasChanged() { setChanged(true); }

void RectsView::objectChanged(const ColorRect* object, ObjectAspect aspect) {
    (void)object;
    switch (aspect) {
    case ObjectAspect::Frame: updateRulers(); break;
    case ObjectAspect::Angle:
        // A drag's rulers are rebuilt when it ends.
        if (!_isMouseTracking) updateRulers();
        break;
    case ObjectAspect::DraggedFrame:
        if (objectInfo) objectInfo->updateObjectValues();
        break;
    case ObjectAspect::Attributes: setDrawersItemsState(); break;
    case ObjectAspect::Font:
        if (objectInfo) objectInfo->updateFontValues();
        break;
    case ObjectAspect::Alignment:
        if (objectInfo) {
            objectInfo->updateFontValues();
            objectInfo->enableText();
        }
        break;
    case ObjectAspect::EditedText: changeFont(); break;
    case ObjectAspect::Numbering:
        if (barcodeInfo) barcodeInfo->updateCounterValues();
        break;
    }
}

void RectsView::dragChanged(DragPhase phase, const RectF& echo) {
    switch (phase) {
    case DragPhase::Began:
        _isMouseTracking = true;
        _dragEcho = rulersVisible() ? DragEcho::Waiting : DragEcho::Off;
        break;
    case DragPhase::Echo:
        if (_dragEcho == DragEcho::Waiting) {
            beginEchoingMoveToRulers(echo);
            _dragEcho = DragEcho::Shown;
        } else if (_dragEcho == DragEcho::Shown) {
            continueEchoingMoveToRulers(echo);
        }
        break;
    case DragPhase::Ended:
        _isMouseTracking = false;
        if (std::exchange(_dragEcho, DragEcho::Off) == DragEcho::Shown) {
            stopEchoingMoveToRulers();
            updateRulers();
        }
        break;
    }
}

DrawingOptions RectsView::drawingOptions() const {
    DrawingOptions o;
    o.onCanvas = true;
    o.printing = _isPrinting;
    o.printCommand = _isPrint;
    o.zoom = getZoom();
    o.zoomCoeff = _zoomCoeff;
    o.record = _sequenceIndex;
    o.cmyk = Settings::standard().boolForKey("useCMYK");
    o.spaceAroundBarcode = _spaceAroundBarcode;
    return o;
}

void RectsView::setDrawersItemsState() { refreshInfoOutlets(); }

// --- document state ------------------------------------------------------------------

void RectsView::setChanged(bool changed) {
    _document.setChanged(changed);
    _window->documentChanged(changed);
}

// --- label format --------------------------------------------------------------------

void RectsView::setTLabel(const TLabel& label, bool init) {
    _document.setTLabel(label, init);
    const float w = Length::fromInches(_tlabel.getwidth()).pointsF() + 216.0f;
    const float h = Length::fromInches(_tlabel.getheight()).pointsF() + 216.0f;
    _frameSize = {w, h};
    _bounds.width = w;
    _bounds.height = h;
    changeLabelDescription();
    _window->redrawSheetPreview();
    resizeRectViewBound(false, false);
    enableSequenceNavigate();
}

// --- tools and pointer input -----------------------------------------------------------

void RectsView::setCurrToolClass(std::int32_t tool) {
    currentToolClass = tool;
    if (objectInfo) objectInfo->enableText();
}

void RectsView::setRubberband(const RectF& rect, std::optional<std::vector<GraphicPtr>> graphics) {
    _rubberbandRect = rect;
    _rubberbandGraphics = std::move(graphics);
}

// --- undo and redo ---------------------------------------------------------------------

bool RectsView::undo() {
    if (_isMouseTracking) return false;
    if (!_undo.undo()) return false;
    wasChanged();
    return true;
}

bool RectsView::redo() {
    if (_isMouseTracking) return false;
    if (!_undo.redo()) return false;
    wasChanged();
    return true;
}

void RectsView::registerUndo(std::function<void()> inverse) { _undo.registerUndo(this, std::move(inverse)); }

void RectsView::setActionName(const char* key) { _undo.setActionName(localizedText(key)); }
