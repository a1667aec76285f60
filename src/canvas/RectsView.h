#pragma once
// RectsView: the label canvas and the document's controller. It shows one
// label of the current label-stock format at a chosen zoom with the drawing
// objects on it, edits the document it holds (LabelDocument: the objects in
// stacking order, the groups, the format, the file) with undo, keeps the
// selection, and is every object's main view (ObjectHost).
//
// It is toolkit-free: it reaches the window only through the ports of
// CanvasPorts.h (a missing port does nothing) and is driven by plain calls
// (pointer events, commands, the wheel). It compiles without GTK.
//
// Coordinates: the canvas is flipped (y grows downward) and measured in label
// points (1/72 inch); the current label lies from (0, 0) to (width × 72,
// height × 72). The view shows the canvas rectangle `bounds()` in a frame of
// `frameSize()` screen points: one label point is `zoomValue()` screen points.
//
// Zoom: the zoom value is the user zoom z times the display coefficient k
// (screen pixels per inch ÷ 72), so that z = 1 ("100%") shows the label at
// its real size.
//
// Undo: every change of the object list, the selection and the groups
// registers its inverse with the window's undo manager (the target is the
// canvas). The undo manager must outlive the canvas. Inverses that can bring an
// object or a group back hold it by shared pointer, so a removed object stays
// alive as long as a step can restore it.
//
// While the pointer is being tracked (a press until its release), the entry
// points the window calls for commands, keys, zoom, gestures, Undo and Redo
// return at once and validateMenuItem answers false.
//
// Where the members are defined:
//   RectsView.cpp            construction, ports, object services, document
//                            state, label format, undo and redo, input hooks
//   RectsViewZoom.cpp        zoom commands, gestures, fitting frame and bounds
//   RectsViewDrawing.cpp     screen drawing (drawRect, drawLabel)
//   RectsViewSelection.cpp   object list, selection, stacking, groups, queries
//   RectsViewGuides.cpp      the moving selection's snapping (processGrid)
//   RectsViewPrinting.cpp    output scope, sheet output, Print, Page Setup
//   RectsViewExport.cpp      Export Label, Export Barcode, Export Sequence
//   RectsViewRulers.cpp      rulers, edge-marker drags, measurement unit
//   RectsViewTools.cpp       tools, object creation, the default barcode, images
//   RectsViewPointer.cpp     presses, drags and releases, hover cursors, rotation
//   RectsViewKeys.cpp        key commands, deleting, nudging, text alignment
//   RectsViewClipboard.cpp   copy, cut, paste, duplicate, dropped files and colours
//   RectsViewDocument.cpp    document files: open, save, Save As, New, the
//                            unsaved-changes step, the sheet outputs of Save As
//   RectsViewDrawers.cpp     the option panes' commands, colour and font panels
//   RectsViewMenus.cpp       menu and toolbar validation
//   RectsViewApplication.cpp start-up, the close and quit questions, the end,
//                            the window's own commands
//   RectsViewFormats.cpp     the label-format lists: choosing, searching and
//                            editing formats, the description line
//   RectsViewMerge.cpp       the refresh of merge data, the record navigator
// Later concerns add files of their own beside these and their members in a
// section of this header.

#include "canvas/CanvasPorts.h"
#include "canvas/DrawerOutlets.h"
#include "canvas/KeyCommand.h"
#include "canvas/RulerMarker.h"
#include "canvas/TGrid.h"
#include "canvas/WindowHooks.h"
#include "canvas/WindowMenus.h"
#include "canvas/ZoomButton.h"
#include "document/LabelDocument.h"
#include "document/SymbolFailures.h"
#include "labelstock/LabelFormatListsPort.h"
#include "labelstock/TLabel.h"
#include "merge/MergeRefresh.h"
#include "objects/DragController.h"
#include "objects/Knob.h"
#include "objects/PointerEvent.h"
#include "objects/ObjectHost.h"
#include "platform/ApplicationDelegate.h"
#include "platform/BezierPath.h"
#include "platform/FileStamp.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"
#include "print/PageSetup.h"
#include "print/PrintAddViewController.h"
#include "print/SheetOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

class ColorBarcode;
class ColorRect;
struct UnreadPicture;
class BarcodeInfoServices;
class DrawerServices;
class DrawingContext;
class LabelFormatLists;
class ObjectInfoServices;
class Group;
class PrintJob;
class PreferencesServices;
class PrintPort;
class PrintingPanel;
class SequenceExport;
struct SheetContent;
class Settings;
class specImage;
struct TBarInfo;
class UndoManager;

// Tools (currentToolClass).
enum CanvasTool : std::int32_t {
    ToolSelect = 0,
    ToolText = 1,
    ToolRectangle = 2,
    ToolOval = 3,
    ToolLine = 4,
    ToolBarcode = 5,
    ToolRotate = 6,
};

// Fit modes (_FitPage).
enum FitMode : std::int32_t { FitNone = 0, FitHeight = 1, FitWidth = 2, FitPage = 3 };

class RectsView : public ObjectHost, public ApplicationDelegate {
public:
    // ===== construction and ports (RectsView.cpp) ===================================
    // An empty canvas on the window's undo manager and the user's settings;
    // the bounds start at (−108, −108), the zoom at 100 % (k = 1), no format.
    RectsView(UndoManager& undoManager, Settings& settings);
    ~RectsView() override;
    RectsView(const RectsView&) = delete;
    RectsView& operator=(const RectsView&) = delete;

    // Null puts back the port that does nothing.
    void setViewHost(ViewHost* host);
    void setRulerPort(RulerPort* rulers);
    void setWindowPort(WindowPort* window);
    void setClipboardPort(ClipboardPort* clipboard);
    void setDialogPort(DialogPort* dialogs);
    ViewHost& viewHost() const { return *_host; }
    RulerPort& rulerPort() const { return *_rulers; }
    WindowPort& windowPort() const { return *_window; }
    ClipboardPort& clipboardPort() const { return *_clipboard; }
    DialogPort& dialogPort() const { return *_dialogs; }
    // The inspector panels (null until plugged in; not owned).
    void setObjectInfoOutlet(ObjectInfoServices* panel) { objectInfo = panel; }
    void setBarcodeInfoOutlet(BarcodeInfoServices* panel) { barcodeInfo = panel; }
    Settings& settings() const { return _settings; }
    // The quiet zone in force around this canvas's barcodes, inches: 1/18
    // until the preferences set it. Handed to the objects with the drawing
    // value (DrawingOptions::spaceAroundBarcode).
    double spaceAroundBarcode() const { return _spaceAroundBarcode; }
    void setSpaceAroundBarcode(double inches) { _spaceAroundBarcode = inches; }

    // ===== services to objects and groups (ObjectHost) ================================
    void invalidateGraphic(const ColorRect* graphic) override;
    void setNeedsDisplayInRect(const RectF& rect) override;
    UndoManager* undoManager() override { return &_undo; }
    // What follows from an object's change, told at once: the rulers, the
    // inspector panels, the changed mark (RectsViewDrawers.cpp).
    void objectChanged(const ColorRect* object, ObjectAspect aspect) override;
    // A pointer drag on objects: the tracking flag and the ruler echo.
    void dragChanged(DragPhase phase, const RectF& echo) override;
    // The value every drawing pass hands to the objects, made from the state
    // below as it stands: output and print flags, zoom, record, "useCMYK".
    DrawingOptions drawingOptions() const override;
    // Whether the command is enabled (menuItemState); false while the
    // pointer is tracked.
    bool validateMenuItem(const MenuItem& item) override;
    // The Print command (RectsViewPrinting.cpp).
    void print() override;

    // ===== the window around the objects =================================================
    void setNeedsDisplay(bool flag);
    // The rulers rebuilt from the selection, then the inspector's values.
    // While the screen picture is drawn this waits (see beginScreenDrawing).
    void updateRulers();
    // Around the drawing of the screen picture: a barcode showing a merge
    // value that is sized to its record as the picture is drawn
    // (fitBarcodesToShownRecord) asks for the rulers and inspector to follow,
    // but a toolkit takes no widget changes while it paints. endScreenDrawing answers whether such an update waits;
    // the window then runs updateRulers from its main loop.
    void beginScreenDrawing() { ++_screenDrawing; }
    bool endScreenDrawing() {
        if (_screenDrawing > 0) --_screenDrawing;
        return _screenDrawing == 0 && std::exchange(_rulersWaiting, false);
    }
    bool rulersVisible() const;
    void beginEchoingMoveToRulers(const RectF& rect);
    void continueEchoingMoveToRulers(const RectF& rect);
    void stopEchoingMoveToRulers();
    float getZoom() const { return _zoomValue / _zoomCoeff; }
    float getZoomCoeff() const { return _zoomCoeff; }
    bool isPrint() const { return _isPrint; }
    bool isPrinting() const { return _isPrinting; }
    std::int64_t sequenceIndex() const { return _sequenceIndex; }
    bool isFlipped() const { return true; }
    bool isMouseTracking() const { return _isMouseTracking; }
    void setMouseTracking(bool tracking) { _isMouseTracking = tracking; }
    // A text box under editing changed: the document is marked changed and
    // the inspector's text controls reload (RectsViewDrawers.cpp).
    void changeFont();
    // Marks the document changed.
    void wasChanged();
    // The inspector panels reload (refreshInfoOutlets).
    void setDrawersItemsState();
    ObjectInfoServices* objectInfoOutlet() { return objectInfo; }
    BarcodeInfoServices* barcodeInfoOutlet() { return barcodeInfo; }

    // ===== document state (RectsView.cpp) ==============================================
    // The document the canvas shows and edits. Its parts keep their names
    // here: the object list `rects`, `groups`, the format `_tlabel` and the
    // skip flags `_pNonPrnLabel` as members that refer into it, the rest
    // through the accessors below.
    LabelDocument& document() { return _document; }
    const LabelDocument& document() const { return _document; }
    bool isChanged() const { return _document.isChanged(); }
    // Also tells the window (its title's mark).
    void setChanged(bool changed);
    const std::string& filePath() const { return _document.getFilePath(); }
    void setSequenceIndex(std::int64_t index) {
        _sequenceIndex = index;
        fitBarcodesToShownRecord();
    }
    // The measurement unit in effect, as its localised display name.
    const std::string& measure() const { return _document.measure(); }
    void setMeasure(const std::string& measure) { _document.setMeasure(measure); }
    const std::string& formatFilter() const { return _formatFilter; }
    void setPrinting(bool printing) { _isPrinting = printing; }
    void setPrint(bool running) { _isPrint = running; }
    // A label exported as EPS is being drawn: the paper, the veil and the
    // selection are left out.
    bool isExportingLabelEPS() const { return _exportingLabelEPS; }
    void setExportingLabelEPS(bool on) { _exportingLabelEPS = on; }
    // Security-scoped bookmarks of merge files, as documents store them.
    std::vector<PlistData>& bookmarks() { return _document.bookmarks(); }
    const std::vector<PlistData>& bookmarks() const { return _document.bookmarks(); }
    // The side panel is slid out of sight / is sliding.
    bool opened() const { return _opened; }
    void setOpened(bool opened) { _opened = opened; }
    bool animating() const { return _isAnimating; }
    void setAnimating(bool animating) { _isAnimating = animating; }
    // The rectangle echoed on each ruler, in that ruler's coordinates.
    RectF& horizontalRulerLineRect() { return _horizontalRulerLineRect; }
    RectF& verticalRulerLineRect() { return _verticalRulerLineRect; }

    // ===== label format (RectsView.cpp) ================================================
    bool hasLabel() const { return _document.hasLabel(); }
    const TLabel& getLabel() const { return _document.getLabel(); }
    // Makes a copy of the format current. With init the per-cell skip flags
    // are made anew, zero-filled, one per label cell (index row × across +
    // column; non-zero: the cell is not printed). Then the label description,
    // the sheet preview, the fit of frame and bounds and the navigator follow.
    void setTLabel(const TLabel& label, bool init);
    std::vector<std::uint8_t>& getEnableLabelFlags() { return _document.getEnableLabelFlags(); }
    const std::vector<std::uint8_t>& getEnableLabelFlags() const { return _document.getEnableLabelFlags(); }
    // The description line: "<width> x <height>, <across> across, <down> down"
    // in the unit in effect (RectsViewFormats.cpp). The navigator shows
    // sequenceNavigatorState() (RectsViewMerge.cpp).
    void changeLabelDescription();
    void enableSequenceNavigate();

    // ===== zoom and fit (RectsViewZoom.cpp) ===========================================
    // The display coefficient from a display's size in pixels and in
    // millimetres; 1 when that is not a finite number within 0.5 to 4 (a
    // display reporting 0 mm, virtual screens).
    static float zoomCoefficientForDisplay(SizeF pixels, SizeF millimetres);
    // Sets k (kept within 0.5 to 4, else 1) and the zoom to 100 %.
    void setZoomCoeff(float k);
    float zoomValue() const { return _zoomValue; }
    void setZoomValue(float value) { _zoomValue = value; }
    float getPrevZoom() const { return _prevZoomValue; }
    // The fit mode (FitMode).
    std::int32_t getZoomFit() const { return _FitPage; }
    // The zoom value becomes z × k; the one before is kept.
    void setZoom(float z);
    // The user zoom changes to z (kept within 0.25 to 8 outside a fit mode)
    // and the view refits and redraws.
    void zoomChange(float z);
    // Menu choices 0 to 9 of the zoom button: 25 % to 400 %, 100 % (the
    // separator's place), Fit Page, Fit Width, Fit Height; others 100 %.
    void zoomMenuSelect(int tag);
    void zoomIn();
    void zoomOut();
    // Actual Size: leaves a fit mode and shows 100 %.
    void adjustZoom();
    // A pinch by this magnification (0.1 = 10 % larger).
    void magnifyWithEvent(double magnification);
    // The wheel, positive deltas upward. With Ctrl (the platform's Command)
    // the zoom steps and the answer is true; otherwise false: the host scrolls.
    bool scrollWheel(double dx, double dy, double dz, unsigned modifiers);
    // A rotation gesture of `degrees` (counter-clockwise positive), passed on
    // to rotateObjects.
    void rotateWithEvent(float degrees, bool shift);
    // Fits frame and bounds to the visible area (FitMode chooses the zoom),
    // keeping the label centred where it fits; with center the canvas point
    // in the middle of the view stays there when the zoom changed.
    void resizeRectViewBound(bool resize, bool center);
    SizeF frameSize() const { return _frameSize; }
    const RectF& bounds() const { return _bounds; }
    // Between the view's frame (screen points from its top-left corner) and
    // canvas points.
    PointF canvasPoint(PointF framePoint) const;
    PointF framePoint(PointF canvasPoint) const;
    const ZoomButton& zoomButton() const { return _zoomButton; }
    // The rulers' zero: the canvas origin seen from the bounds' origin.
    void setRulerOffsets();

    // ===== drawing (RectsViewDrawing.cpp) =============================================
    // Everything on screen inside the dirty rectangle D (in canvas points):
    // the paper, the objects back to front, the veil outside the label, the
    // selection, the object being created, the rubber band, the rotation guide
    // and the alignment guides. Drawing is clipped to D. The window draws in
    // OutputMode::Screen. A PDF, PostScript or EPS context, or any while a
    // sheet is drawn for output (isPrinting), goes to drawPrinting instead.
    void drawRect(DrawingContext& ctx, const RectF& dirty);
    // The paper: the label outline with a drop shadow to the lower right,
    // stroked grey and filled white.
    void drawLabel(DrawingContext& ctx);
    // Sheet output for a context that is not the screen (RectsViewPrinting.cpp):
    // page 1 of the sheet as PostScript and plain renderings take it (see
    // SheetOutput::Plain).
    void drawPrinting(DrawingContext& ctx, const RectF& dirty);
    // YES while the window shows the dark appearance.
    bool isDarkMode() const { return _host->isDarkMode(); }
    // The alerts of barcodes whose QR, Aztec or PDF417 symbol could not be
    // made on screen: after a screen drawing they are shown from the event
    // loop (never from inside the drawing), through the dialog port. Each
    // barcode raises its alert once per type and data, not at every redraw.
    void showSymbolAlerts();
    // After a print or an export: one alert naming the labels made without
    // their symbol, nothing when every symbol was made. The barcodes' own
    // alerts for those symbols are dropped: this one says it all.
    void reportSymbolFailures(const SymbolFailures& failures);

    // ===== object list and stacking (RectsViewSelection.cpp) ==========================
    const std::vector<GraphicPtr>& getRects() const { return _document.rects(); }
    // The shared pointer the canvas holds for an object (in the list or the
    // selection), or null.
    GraphicPtr sharedGraphic(const ColorRect* object) const;
    // The object's place in the list (by identity), or −1.
    std::int64_t indexOfGraphic(const ColorRect* object) const;
    void insertGraphic(const GraphicPtr& object, std::int64_t index);
    void removeGraphicAtIndex(std::int64_t index);
    // Moves the object so that it lands before the object now at `index`
    // (the list's size: to the front; 0: to the back).
    void moveGraphic(const GraphicPtr& object, std::int64_t index);
    void bringToFront();
    void sendToBack();
    // The selection sorted by stacking index, back first.
    std::vector<GraphicPtr> orderedSelectedGraphics() const;

    // ===== selection (RectsViewSelection.cpp) =========================================
    // The one selection vector, in selection order; the panels hold it by reference.
    const std::vector<GraphicPtr>& selectedObjects() const { return _selectedObjects; }
    // Selecting a group member selects the whole group.
    void selectRect(const GraphicPtr& object);
    void deselectRect(const GraphicPtr& object);
    void clearSelection();
    void selectAll();
    // Locks the selection, or unlocks it when the menu item shows it locked.
    void lock(bool itemIsOn);
    // Ends the text editing of every selected object, keeping the selection.
    void clearEditable();
    void refreshInfoOutlets();
    // The object under text editing has new text.
    void textDidChange();
    bool isSelected(const ColorRect* object) const;

    // ===== groups (RectsViewSelection.cpp) =============================================
    const std::vector<GroupPtr>& getGroups() const { return _document.groups(); }
    // Groups the selection. Fewer than two objects, or one already grouped:
    // nothing.
    void group();
    // Groups the objects; unless ordered they are first gathered into one run
    // directly below the topmost of them. Null when refused.
    GroupPtr group_(const std::vector<GraphicPtr>& objects, bool ordered);
    void ungroup();
    void ungroup_(const GroupPtr& group);
    void insertGroup(const GroupPtr& group, std::int64_t index);
    void removeGroupAtIndex(std::int64_t index);
    GroupPtr selectedGroup() const;
    void setSelectedGroup(const Group* group);
    // Its first member is selected (false without members).
    bool isSelectedGroup(const Group& group) const;

    // ===== queries and geometry (RectsViewSelection.cpp) ==============================
    // The frontmost object whose hit path holds the point.
    GraphicPtr objectUnderPoint(PointF p) const;
    std::vector<GraphicPtr> graphicsIntersectingRect(const RectF& rect) const;
    // The selection's turned bounds, each group counted once by its own.
    RectF boundsForObjects() const;
    RectF updateRectsForObjects(const std::vector<GraphicPtr>& objects) const;

    // Every selected object answers yes (no for an empty selection).
    bool canSelectedDrawImages() const;
    bool canSelectedStroke() const;
    bool canSelectedFill() const;
    // No selected object is locked / every one is resizable (yes when empty).
    bool canSelectedMove() const;
    bool canSelectedResize() const;
    // 1 all on, 0 all off (or empty), −1 mixed.
    int getSelectedStrokeState() const;
    int getSelectedFillState() const;
    int getSelectedImageState() const;
    // The smallest value; kNoCommonValue for an empty selection.
    float getSelectedLineWidth() const;
    float getSelectedMaxLineWidth() const;
    // "%.2f" of the common value, "" when the values differ. The line width in
    // points, the offsets in the measurement unit, the scales in percent and
    // the angle in degrees.
    std::string getSelectedLineWidthString() const;
    std::string getSelectedXImageOffset() const;
    std::string getSelectedYImageOffset() const;
    std::string getSelectedXImageScale() const;
    std::string getSelectedYImageScale() const;
    std::string getSelectedAngle() const;
    // Groups count once by their own lock: 0 none locked, 1 all, −1 some.
    int isSelectedLocked() const;
    static constexpr float kNoCommonValue = 99999.0f;

    // ===== alignment guides (RectsViewGuides.cpp) =====================================
    TGrid& grid() { return _grid; }
    const TGrid& grid() const { return _grid; }
    // The pointer position P that makes the moving selection snap, from the
    // previous position L.
    PointF processGrid(PointF P, PointF L);
    // Snapping on or off.
    void snapToGuides();

    // ===== tools (RectsViewTools.cpp) ==================================================
    std::int32_t getCurrToolClass() const { return currentToolClass; }
    // Stores the tool; the inspector enables its text controls.
    void setCurrToolClass(std::int32_t tool);
    // The tool the tool buttons show. The current tool differs from it only
    // while a press on a rotation handle turns the selection (tool 6 until
    // the release).
    std::int32_t toolMatrixTag() const { return _toolMatrixTag; }
    // A tool button was chosen (tag = tool). Select ends text editing; rotate
    // ends it too; the creation tools clear the selection; each shows its
    // cursor. The barcode tool first pops up the symbology menu (chosen:
    // addBarcodeType; dismissed: the tool with the type last used).
    void matrixFrameItem(std::int32_t tag);
    // Makes the tool current as if its button had been chosen, and has the
    // window show that button (WindowPort::toolChanged).
    void setupCurrObjectTool(std::int32_t tool);
    // A type of the symbology menu was chosen: the next barcode the tool
    // makes has that type.
    void addBarcodeType(int type);
    // The type the next barcode press writes to "BarcodeTag" (0: none).
    int pendingBarcodeType() const { return _pendingBarcodeType; }
    // The symbology menu: every type by name, the one in "BarcodeTag" checked.
    std::vector<MenuItem> barcodeTypeMenu() const;

    // The classes the creation tools make (currentObjectClass).
    enum class GraphicClass { Rect, Oval, Line, Barcode };
    static std::unique_ptr<ColorRect> makeGraphic(GraphicClass kind, const RectF& frame = {});
    // Tools 2 to 5 make a rectangle, an oval, a line or a barcode; others nothing.
    std::optional<GraphicClass> currentObjectClass() const;
    // A new object with the bounds grown by the 4-point handle margin, without
    // stroke or fill, able to hold text, on top and selected ("Create Object").
    GraphicPtr createObjectOfClassR(GraphicClass kind, const RectF& bounds);
    // A new image object at the point (the visible centre without one), kept
    // 10 points from the bounds' top-left and 200 from their bottom-right
    // edges, 200 × 200 before it takes the image's proportions; on top, not
    // selected ("Create Object"). Null, with a beep and no step, for a file
    // that cannot be loaded.
    GraphicPtr createObjectOfClassWithImagePath(GraphicClass kind, const std::string& path,
                                                std::optional<PointF> point = std::nullopt);
    // The default barcode centred on the label.
    void addBarcode();
    // The image of the first selected object: chosen when it has none
    // (openImage, RectsViewDrawers.cpp), else taken away.
    void toggleQRCodeImage();
    // The first selected object's image away / back, each the other's undo
    // ("Delete Image").
    void deleteImage();
    void setImage(const std::shared_ptr<specImage>& image);

    // ===== pointer editing (RectsViewPointer.cpp) =====================================
    // Pointer events in canvas points; a cancelled gesture or a lost grab
    // arrives as a release at the last point. A primary press opens one undo
    // group that its release closes: the press's selection change and the drag
    // that follows are one step. Other buttons are ignored.
    void mouseDown(const PointerEvent& event);
    void mouseDragged(const PointerEvent& event);
    void mouseUp(const PointerEvent& event);
    void mouseMoved(const PointerEvent& event);
    // A trackpad rotation gesture from its beginning to its end is one undo
    // step; rotateWithEvent passes each turn on to rotateObjects.
    void beginGestureWithEvent();
    void endGestureWithEvent();
    // Turns the selection by `degrees` (clockwise on screen); with Shift each
    // angle lands on a multiple of 15 degrees. Two or more objects are also
    // carried round the middle of them all ("Change Object Angle").
    void rotateObjects(bool shift, float degrees);
    // Turns the first selected object by 90 degrees ("Change Object Angle").
    void rotate();
    // The knob 45 degrees further along the frame (1→2→3→5→8→7→6→4→1); any
    // other id maps to itself.
    static TKnob nextKnob(TKnob knob);
    // "rotateCursor1" to "rotateCursor9": the pointer's direction seen from the centre.
    static CanvasCursor rotationCursor(PointF centre, PointF pointer);
    // The pointer press being tracked, or Idle.
    enum class Tracking { Idle, Move, Knob, GroupKnob, RubberBand, Create, RotateTool };
    Tracking tracking() const { return _tracking; }
    // While colour commands address the fill (Alt held), not the stroke.
    bool colorTargetIsFill() const { return _colorTargetIsFill; }
    void setColorTargetIsFill(bool fill) { _colorTargetIsFill = fill; }
    // Drawing state of the pointer editing, drawn by drawRect.
    const GraphicPtr& createdObject() const { return _createdObject; }
    void setCreatedObject(GraphicPtr object) { _createdObject = std::move(object); }
    const RectF& rubberbandRect() const { return _rubberbandRect; }
    void setRubberband(const RectF& rect, std::optional<std::vector<GraphicPtr>> graphics);
    const std::optional<BezierPath>& rotatePath() const { return _rotatePath; }
    void setRotatePath(std::optional<BezierPath> path) { _rotatePath = std::move(path); }

    // ===== keys (RectsViewKeys.cpp) =============================================    // Nudges (1 point, 10 with Shift) and deletes; nothing while the pointer
    // is tracked or a selected object is being edited as text.
    void keyCommand(KeyCommand command);
    // The modifier keys changed (PointerModifier bits): with one object
    // selected outside text editing, Alt makes the colour commands address
    // its fill and shows the open hand.
    void flagsChanged(unsigned modifiers);
    // Removes the selection with the select tool, each group of a selected
    // member with all its members ("Remove Object").
    void delete_();
    // Moves the selection; nothing while a selected object is locked ("Move Object").
    void moveSelectedGraphicsByPoint(double dx, double dy);
    // The paragraph alignment of the one object under text editing.
    void alignLeft();
    void alignRight();
    void alignCenter();
    void alignJustified();

    // ===== clipboard and drops (RectsViewClipboard.cpp) ===============================
    // Larger clipboard data is refused: no selection of a label comes near it.
    static constexpr std::size_t kMaxClipboardBytes = std::size_t(64) << 20;
    // The selection as objects (back to front) and the first selected object
    // as a PDF picture of its frame's size.
    void copy();
    // Copies; with the select tool also removes ("Cut").
    void cut();
    // The clipboard's objects at the back, where they were copied, selected ("Paste").
    void paste();
    // Copies of the selection on top, 5 points right and down, selected ("Duplicate").
    void duplicate();
    // Files dropped at a canvas point: the first one counts. An image goes to
    // the one selected QR code, else into a new image object; another file is
    // opened as a document (openDroppedDocument).
    void dropFiles(const std::vector<std::string>& paths, PointF point);
    // A colour dropped on an object fills it.
    void dropColour(const Colour& colour, PointF point);
    // The selected objects take the image file ("Change Image"); with nothing
    // selected a new image object is made at the point ("Add Image").
    void setupNewNSImagePath(const std::string& path, std::optional<PointF> point = std::nullopt);
    // A dropped file that is not an image: the unsaved-changes question, then
    // the file is opened as a document (RectsViewDocument.cpp).
    void openDroppedDocument(const std::string& path);

    // ===== menus and toolbar (RectsViewMenus.cpp) ======================================
    // Whether a menu command is enabled, and the title and check mark its item
    // shows. While a text box is under editing, the box answers for the four
    // text alignments and the font panel: enabled exactly then. Nothing is
    // enabled while the pointer is tracked.
    MenuItemState menuItemState(const MenuItem& item) const;
    // Whether a toolbar item (identifiers of WindowMenus.h) is enabled.
    bool validateToolbarItem(const std::string& identifier) const;

    // ===== the application and its window (RectsViewApplication.cpp) ===================
    // Where the parts of the window plug into the start-up, the end and the
    // menu rules.
    WindowHooks& windowHooks() { return _hooks; }
    const WindowHooks& windowHooks() const { return _hooks; }
    // The start-up, once the window is built: the display coefficient from the
    // display's size in pixels and millimetres, the measurement unit, the
    // rulers, the toolbar, the panels and drawers, the default label format,
    // the window frame and the label-format choice, in that order (each step
    // is its owner's hook). Without a view host (no scrolled area around the
    // canvas) only the coefficient is set.
    void awakeFromNib(SizeF displayPixels, SizeF displayMillimetres);
    // The application delegate. Launching: the language applied again, the
    // list headers, the label description; then the side panel filled, the
    // title, the focus and, unless a document was opened at launch, one
    // default barcode on an unchanged label. The window's close and the quit
    // ask the unsaved-changes question (one at a time; a close or quit asked
    // meanwhile is answered false); "Save..." saves first and keeps
    // everything open when the save fails or is cancelled. The end stores the
    // panels' visibility and the unit, and has the window store its frame.
    void applicationWillFinishLaunching() override;
    void openFile(const std::string& path, Reply reply) override;
    void applicationDidFinishLaunching() override;
    void windowShouldClose(Reply reply) override;
    void applicationShouldTerminate(Reply reply) override;
    void applicationWillTerminate() override;
    // One alert, the first time only, naming the user's files that could not
    // be read at start-up (the settings, the custom formats), where each was
    // kept and why it could not be read; none when every file was read. The
    // end of the launch asks for it.
    void reportUnreadableFiles();
    static constexpr std::string_view kUnreadableFilesTitle = "Some of your files could not be read.";
    static constexpr std::string_view kSettingsUnreadable =
        "The settings file %@ could not be read: the settings start from their defaults.";
    static constexpr std::string_view kCustomFormatsUnreadable =
        "The file of your custom label formats %@ could not be read: the list of custom formats starts empty.";
    static constexpr std::string_view kUnreadableKeptAs = "The file was kept as %@.";
    static constexpr std::string_view kUnreadableNotKept = "The file could not be set aside: nothing is saved over it.";
    // The unsaved-changes question; the answer is the button: 0 "Save...",
    // 1 "Don't Save", 2 "Cancel".
    void askToSaveChanges(std::function<void(int)> answer);
    // A close or quit question, or the save it started, is still open.
    bool isAskingToSave() const { return _askingToSave; }
    // 0 when the question was answered as the window closed, so that the
    // quit that follows does not ask again; 1 otherwise.
    int quitQuestionFlag() const { return _quitQuestion; }
    bool openedAtLaunch() const { return _openedAtLaunch; }
    // The appearance changed (light or dark): the rulers and tool images follow.
    void onAppearanceChanged();
    // Opens or closes a section of the side panel by its tag.
    void openProperties(int tag);
    // The preferences dialog closed: every barcode is drawn again (the
    // quiet zone may have changed) and the inspector's text controls follow.
    void didEndPreferences();
    // The maker's web site, and its support page for a program version
    // ("" when unknown).
    static std::string siteAddress();
    static std::string supportAddress(const std::string& version);

    // ===== label-format lists (RectsViewFormats.cpp) ==================================
    // The window's stock-format list and custom-format table (not owned; null:
    // no lists, and the members below do nothing or answer nothing). The canvas
    // becomes their host: they read its format and unit, make the chosen format
    // current with a fresh set of label cells, and ask and tell through its
    // window and dialog ports. Plugging them in fills the start-up's
    // selectLabelFormat hook and the hasSelectedListFormat rule of New; do it
    // before awakeFromNib. Lists that outlive the canvas are unplugged before
    // it goes (their host is the canvas's); lists may go first without it.
    void setLabelFormatLists(LabelFormatLists* lists);
    LabelFormatLists* labelFormatLists() const { return _formatLists; }

    // What the user does in the lists, forwarded by the window.
    //   outlineViewSelectionDidChange / tableViewSelectionDidChange: a row was
    //     picked; a format becomes current and is remembered ("LabelFormatType",
    //     "IsCategory", "LabelName"), a category changes nothing.
    //   tabViewDidSelectItem: a tab of the lists came up.
    //   setFormatFilter: the search field's text, on every change and when
    //     editing ends; both lists narrow to the names holding it.
    //   changeViewType: the stock list by category or flat.
    void outlineViewSelectionDidChange();
    void tableViewSelectionDidChange();
    void tabViewDidSelectItem(FormatTab tab);
    void setFormatFilter(const std::string& text);
    void changeViewType();

    // The commands of the custom table's buttons and the lists' double actions.
    // The editor and the delete question answer later; the format chosen in
    // the answer becomes current and the custom formats are written (a failed
    // write is told with its reason and keeps the change in memory).
    //   newCustomLabel: a new format under a name no custom format has.
    //   editStandardLabel: a category opens or closes; a stock format becomes
    //     the custom format "<name>_custom" (made unique) in the Custom tab.
    //   editCustomLabel: the selected custom format, edited in place.
    //   deleteCustomLabel: asks, then deletes the selected custom format and
    //     chooses the row before it (the first row when it was the first).
    void newCustomLabel();
    void editStandardLabel();
    void editCustomLabel();
    void deleteCustomLabel();

    // Selects the current format's row in whichever list holds it (after a
    // document is opened); the format and its label cells stay as they are.
    void adjustLabelListSelection();
    // Chooses the format of exactly that name as if the user picked its row;
    // beeps when neither list holds it.
    void searchLabelName(const std::string& name);
    // Delete and Edit are enabled exactly while a custom row is selected.
    void enableCustomFormatButtons();
    // The stock list narrowed by the search text and shown again.
    void updateOutlineViewData();
    // The start-up restore: the remembered format ("LabelFormatType",
    // "LabelName", else 3612) selected in its list as the list shows it and made
    // current; with mayChangeView the stock list first takes the view of that
    // choice. A format the list does not show is not applied.
    void selectLabelFormat(bool mayChangeView);
    // The format selected in the list shown: the custom row's, or the stock
    // row's (none for a category or without a selection). New makes its
    // document on it and is enabled only while there is one.
    std::optional<TLabel> selectedListFormat() const;
    // For opened documents: whether either list holds a format of that name,
    // and a document's format neither holds kept as a custom format (selected
    // and written).
    bool knowsFormat(const std::string& name) const;
    void keepDocumentFormat(const TLabel& label);

    // ===== undo and redo ==============================================================
    // One step back or forward; the document is marked changed. Refused while
    // the pointer is tracked.
    bool undo();
    bool redo();

    // ===== output scope, sheet output and printing (RectsViewPrinting.cpp) ==========
    // While an output scope lives, the canvas draws for output: text editing is
    // ended when it opens (a box under editing leaves its glyphs to the
    // editor), objects see zoom 1 (100 %: shadows are in points, so a sheet
    // printed at any screen zoom is the same), and isPrint() and isPrinting()
    // answer as the scope says. Every value it changes is put back when it
    // closes, however the drawing ends; scopes nest.
    //   sheets (print, PDF, TIFF, PostScript): print and printing both on, so
    //     each label shows its own record;
    //   exports and the calibration picture: printing only, so the label
    //     shows the record on screen.
    class OutputScope {
    public:
        OutputScope(RectsView& canvas, bool print, bool printing);
        ~OutputScope();
        OutputScope(const OutputScope&) = delete;
        OutputScope& operator=(const OutputScope&) = delete;

    private:
        RectsView& _canvas;
        float _zoomValue;
        bool _isPrint;
        bool _isPrinting;
    };

    // The paper the document prints on; documents store it.
    const PageSetup& pageSetup() const { return _document.pageSetup(); }
    void setPageSetup(const PageSetup& setup) { _document.setPageSetup(setup); }

    // The sheet outputs and what each takes from the print dialog's Labels tab
    // and the calibration panel:
    //   Print, PaginatedPDF  range, direction, calibration offset, marks
    //   TIFF                 direction, calibration offset, marks (page 1 only)
    //   Plain                marks only: whole sheet, across first, no offset
    //                        (PostScript of one sheet, renderings from the
    //                        command line, drawPrinting)
    enum class SheetOutput { Print, PaginatedPDF, TIFF, Plain };
    SheetOptions sheetOptions(SheetOutput output);

    // The document as one sheet output draws it: a copy of the format and the
    // skip flags, the objects shared; each page is drawn with drawingOptions().
    SheetContent sheetContent();
    // N: the cells printed on every sheet.
    std::int64_t countPrintedLabels() const;
    // Pages of a sheet output with these options (at least 1). Reads the
    // objects' data files.
    int knowsPageRange(const SheetOptions& options);
    // The rectangle of every page: the paper as oriented, from its corner.
    RectF rectForPage(int page) const;
    // The records a print job holds: the largest data-file record count, or
    // across × down when an object numbers with a counter, else 0.
    std::int64_t pageCount();
    std::int64_t counterCount() const;
    // Draws page `page` (from 1) of the sheet into a context whose user space is
    // the paper in points from its top-left corner, inside a sheet scope.
    // Returns false when a drawing object failed (the page may be incomplete).
    bool drawSheetPage(DrawingContext& ctx, int page, const SheetOptions& options);

    // The print system (null puts back the one that prints nothing).
    void setPrintPort(PrintPort* port);
    PrintPort& printPort() const;
    // The calibration panel and the print dialog's Labels tab live with the
    // window: the choices of the last print serve the next one and Save As PDF.
    PrintingPanel& printingPanel();
    PrintAddViewController& printViewController() { return _printViewController; }
    // From Print until the job has ended (the calibration panel included); the
    // window takes no edits meanwhile, so every page draws one document state.
    bool isPrintJobRunning() const { return _calibrationShown || _printJob != nullptr; }
    // Page Setup: the print system's dialog; its answer becomes the page
    // setup, the sheet preview is redrawn and the document marked changed.
    void runPageLayout();

    // ===== export (RectsViewExport.cpp) ================================================
    // The three export commands. Each asks the dialog port for a file (or a
    // folder and a range), writes, and reports failures with an alert; none
    // changes the document, its changed mark, the undo stack or an object.
    //   Export Label: the whole label as PDF, EPS or an image (enabled with at
    //     least one object on the canvas).
    //   Export Barcode: the one selected barcode.
    //   Export Sequence: one file per merge record of the selected barcode's
    //     numbering or data file, into a folder.
    void exportLabel();
    void exportObject();
    void exportSeqBarcode();
    // The selected barcode when exactly one object is selected and it is one.
    std::shared_ptr<ColorBarcode> selectedBarcodeForExport() const;
    bool canExportLabel() const { return !rects.empty(); }
    bool canExportObject() const { return selectedBarcodeForExport() != nullptr; }
    bool canExportSequence() const;
    // A sequence export waiting for the answer to a replace question.
    bool isSequenceExportRunning() const { return _sequenceExport != nullptr; }
    // The running sequence export's next file is made: it goes on.
    void sequenceFilesReady();
    // The format an export panel starts with: the stored "Export Format" title
    // ("PDF " read as "PDF"), else PDF.
    int exportFormatTag() const;
    // "Export Res" when it holds a number above 0, else the default.
    double exportResolution(double fallback) const;

    // ===== document files (RectsViewDocument.cpp) =====================================
    // The document is one property list (DocumentDictionary.h) with a path
    // ("" while untitled) and a changed mark. Save writes the binary form,
    // Save As the XML form (the binary form when a text holds a character XML
    // cannot carry); both are read. Every file is replaced atomically: a failed
    // write leaves the old file whole, says "Could not save Document!" and
    // keeps the mark. The panels and questions answer through the dialog port;
    // nothing changes before their answer. Open, New and Save As do nothing
    // while the pointer is tracked, a print job runs or a sequence export
    // waits (Save only waits for the pointer).

    // Opens a document file. The file is read and checked whole first; a file
    // that cannot be read or is refused (DrawDocument) shows "Could not Open
    // Document!" under "Open Document:", answers false and changes nothing.
    // Otherwise it replaces the document: objects in the file's order, its
    // groups (the old ones go), the format with its skip flags, the unit, the
    // page setup where the file has a usable one; its bookmarks are appended.
    // A format neither format list knows is kept as a custom format; the lists
    // select it. The undo stack is emptied and the document is unchanged. A
    // file whose name does not end in ".stwd" opens untitled, so that Save
    // asks where to write it. Objects whose picture could not be read are
    // named afterwards in one alert (reportUnreadPictures).
    bool open(const std::string& path);
    // Save: to the document's file, or first through the Save panel when it is
    // untitled. `done` (may be empty) answers whether the document was saved:
    // false when the panel was cancelled or the file could not be written.
    void save(std::function<void(bool)> done);
    void saveDocument() { save(nullptr); }
    // Save As: a file of a type of kSaveAsTypes. The document type writes the
    // document and makes that file the document's; PDF writes every sheet
    // page, PostScript and TIFF the first sheet. The changed mark stays.
    void saveDocumentAs();
    // New: after the unsaved-changes step, an untitled document on the format
    // chosen in the format lists with one default barcode, unchanged, nothing
    // to undo.
    void newDocument();
    // Open: after the unsaved-changes step, the Open panel; a document opened
    // there has the bookmarks of its file only.
    void openDocument();
    // The document's state when it is replaced: no objects, groups or
    // bookmarks, the format chosen in the format lists (the default format
    // without one), untitled and unchanged.
    void emptyNewDoc();
    // The question before the document is replaced or the window goes, asked
    // only while the document is changed: "Save..." (0) saves first, "Don't
    // Save" (1) goes on, "Cancel" (2) stops. `done` gets whether to go on and
    // the button (−1 when nothing was asked); a failed or cancelled save does
    // not go on. While one question or its save is open, another is answered
    // (false, 2) at once. The window's close and quit ask through it too
    // (applicationShouldTerminate, windowShouldClose), and so does a document
    // handed over by the system (openFile) or dropped on the canvas.
    void saveChangesFirst(std::function<void(bool proceed, int button)> done);
    // The path of the document's file, and the title the window shows for it.
    void setFilePath(const std::string& path);
    const std::string& getFilePath() const { return _document.getFilePath(); }
    // The bookmarks of merge files: one appended, several appended, all gone.
    void addBookmark(const PlistData& bookmark) { _document.addBookmark(bookmark); }
    void restoreBookmarks(const std::vector<PlistData>& bookmarks) { _document.restoreBookmarks(bookmarks); }
    void cleanBookmarks() { _document.cleanBookmarks(); }
    // The merge record shown goes back to the first; the navigator follows.
    void initSequence();
    // The sheet outputs of Save As (the page setup's paper, the objects drawn
    // for each label's record):
    //   TIFF: page 1 at 72 dpi with the last print's direction and
    //     calibration offset; nothing for a paper without area.
    //   PostScript: page 1, whole sheet across first, no offset.
    //   PDF: every page of knowsPageRange with the last print's range,
    //     direction and offset, "Title", "Author" and "Creator" set; false
    //     (with the reason) when the file could not be written.
    std::optional<PlistData> TIFFRepresentationForDoc();
    std::optional<PlistData> EPSRepresentationForDoc();
    bool PDFRepresentationForDoc(const std::string& path, std::string* error = nullptr);
    // The same PDF with other options (the command line's renderings); the pages written.
    std::optional<int> writeSheetsPDF(const std::string& path, const SheetOptions& options, std::string* error = nullptr);

    // ===== rulers and measurement unit (RectsViewRulers.cpp) ==========================
    // View ▸ Rulers: shows or hides both rulers; the view refits.
    void showHideRuler();
    // Two lines per ruler at the rectangle's edges, and their removal.
    void drawRulerlinesWithRect(const RectF& rect);
    void eraseRulerlinesWithRect(const RectF& rect);
    // The rectangle the edge markers show: the union of the selected objects'
    // rulerBounds, where a straight line (no width or no height) counts by its
    // edges; the zero rectangle for an empty selection.
    RectF rulerBoundsForSelection() const;
    // The image itself in the light appearance; in the dark a copy whose every
    // opaque pixel is white, alpha kept (null stays null).
    ImagePtr imageForRuler(const ImagePtr& image) const;

    // A drag on an edge marker resizes the selection from that edge: the
    // marked edge of every selected object and group follows the marker by as
    // much as it moves, the opposite edge stays. One undo step from the first
    // move to the end; the document is marked changed when something changed.
    //   Groups resize through their own knob; one loose object directly (past
    //   the opposite edge it flips and the same visible edge goes on following);
    //   several loose objects as one block through a group made for the step,
    //   after which they belong to no group. Groups and blocks keep their ratio.
    // Moves are refused for an empty selection, a locked object or one of fixed
    // size, and while a print job runs.
    bool rulerViewShouldMoveMarker(const RulerMarker& marker) const;
    // One move of the marker to `location` (canvas points); answers where the
    // marker goes: the location itself.
    double rulerViewWillMoveMarker(const RulerMarker& marker, double location);
    // The drag has ended (released or cancelled).
    void rulerViewDidMoveMarker(const RulerMarker& marker);
    // The knob the drag drives (KnobNone at rest).
    TKnob markerDragKnob() const { return _markerKnob; }

    // Lengths between inches and the unit in effect (MeasurementUnit).
    float convertUnitsF(float inches) const;
    float convertUnits2inchesF(float value) const;
    // "2.54 cm"; "" for exactly 0.
    std::string convertUnits(float inches) const;
    // The measurement button: its title names the unit in effect; a click
    // moves on to the next unit (inches, centimetres, points, picas, inches).
    // Only the display changes: the rulers, the button, the drawers' fields,
    // the label description, the inspector panels and the preferences follow;
    // no object, no changed mark, no undo step.
    const std::string& measureButtonTitle() const { return _measureButtonTitle; }
    void updateMeasureBtn();
    void changeMesurement();
    void setDrawersOutlet(DrawerServices* drawers) { _drawers = drawers; }
    void setPreferencesOutlet(PreferencesServices* preferences) { _preferences = preferences; }

    // ===== option panes, colour and font panels (RectsViewDrawers.cpp) ================
    // The graphic-options pane and the barcode pane (null until plugged in;
    // not owned). Both reload with the inspector panels (refreshInfoOutlets).
    void setGraphicOptDrawerOutlet(GraphicOptDrawerServices* pane) { graphicOptDrawer = pane; }
    void setBarcodeOptDrawerOutlet(BarcodeOptDrawerServices* pane) { barcodeOptDrawer = pane; }
    GraphicOptDrawerServices* graphicOptDrawerOutlet() const { return graphicOptDrawer; }
    BarcodeOptDrawerServices* barcodeOptDrawerOutlet() const { return barcodeOptDrawer; }
    // View ▸ Graphic Options Pane and View ▸ Barcode Options: the pane comes
    // into sight or goes.
    void showHideGraphicOptDrawer();
    void showHideBarcodeOptDrawer();
    // The graphic-options pane reloads from the selection while it is shown.
    void setObjOptDrawerItemsState();

    // Attribute commands on every selected object. With an empty selection
    // they do nothing; otherwise each object's setter records its inverse, the
    // panels reload, the step takes the command's name and the document is
    // marked changed. All of one call is one undo step. A number that is not
    // finite changes nothing, nor does a negative line width or a scale of 0
    // or less (neither can be drawn).
    //   states: 1 on, 0 off, −1 mixed (which counts as on).
    // Switching stroke (or, while colour commands address the fill, the fill)
    // on for a single object shows its colour in the colour panel.
    void setObjectStroke(int state);
    void setObjectFill(int state);
    void setObjectLineWidth(double points);
    // In the measurement unit; the objects store inches.
    void setObjectXImageOffset(double value);
    void setObjectYImageOffset(double value);
    // In percent.
    void setObjectXImageScale(double percent);
    void setObjectYImageScale(double percent);
    void setObjectFitImage();
    void setObjectDrawsImage(int state);
    // Each group turns whole about its centre (a locked group stays); the
    // other objects each take the angle (locked ones refuse it).
    void setObjectAngle(double degrees);
    // The fill while colour commands address the fill (colorTargetIsFill),
    // else the stroke.
    void setObjectColor(const Colour& colour);
    // Colour changes the colour panel broadcasts are not the canvas's: nothing.
    void changeColor() {}
    void showColorPanel();
    void showTextFont();

    // Font commands. The font panel's OK, Bold and Italic (addFontTrait: 1
    // italic, 2 bold; each turns the trait off when the panel's selected font
    // has it), Bigger and Smaller (modifyFont: 3 and 4, one point each) become
    // the panel's pending change, which changeFont applies:
    //   the text under editing (the selected runs, or the typing attributes at
    //   a caret) through ViewHost::changeEditingFont, the overlay's own undo
    //   step, then changeFont();
    //   every other selected object in one undo step: its font converted,
    //   taken only when the size lies within the inspector's text-size range
    //   (any size above 0 without an inspector); the document is marked
    //   changed when one took it and the inspector's text controls reload.
    void addFontTrait(int trait);
    void modifyFont(int change);
    void changeFont(FontPanel& panel);
    // Some selected object is under text editing.
    bool isEditingText() const;

    // Asks for an image file ("Select Image File"). The selected objects take
    // it; with nothing selected a new image object is made and moved so that
    // its visible edge lies on the label's corner (its frame at −handleWidth
    // on both axes). The document is marked changed when something changed.
    void openImage();
    // The inspector aligns the selection (codes 1–6) or gives it one size
    // (1 width, 2 height, 3 both); the whole canvas redraws.
    void setObjectAlign(int code);
    void setObjectSize(int code);
    // After a print run: every object forgets its data-file records.
    void emptyseq_printdata();
    // The side panel slides out of sight or back; ignored while it slides
    // (animating). When the slide ends, `opened` flips.
    void showHideGraphicOpt();

    // The barcode pane's records into the selection. Only the fields in the
    // set are written, into each object's own record, so that no object takes
    // another's data, type, counter or file.
    //   setSelectedBarInfo: each selected barcode takes the fields (a type
    //     keeps its own widths within the pane's ranges); other objects ignore
    //     it. A barcode whose record does not change records nothing.
    //   setSelectedSeqInfo: each selected numbering object (exactly a plain
    //     object or a barcode) takes the fields into a copy of its Sequence,
    //     set back by setSequenceInfo; every selected object re-measures.
    //   One undo step each; the document is marked changed when something changed.
    void setSelectedBarInfo(const TBarInfo& record, std::uint32_t fields);
    void setSelectedSeqInfo(const TSequence& sequence, std::uint32_t fields);
    // The action of the barcode pane's control with this tag.
    void barcodeDidChange(int tag);
    // Asks for the sequence's text data file ("Select File (.txt) for Barcode
    // Sequense"); the barcode pane shows it and the numbering objects take it.
    // Nothing with an empty selection.
    void getFileSequense();
    // Toggles the barcode panel's section of the side panel (the side panel's
    // hook; nothing without it).
    void showHideBarcodeInfo();
    void setShowHideBarcodeInfoHook(std::function<void()> hook) { _showHideBarcodeInfo = std::move(hook); }
    // Every barcode re-measures; the whole canvas redraws (after the
    // preferences changed what barcodes draw).
    void refreshBarcodes();
    // The selection is not empty and every selected object is a barcode.
    bool selectedisBarcodes() const;
    // Exactly a plain object or a barcode: the objects numbering applies to.
    static bool isNumberingObject(const ColorRect& object);

    // ===== merge data refresh and record navigator (RectsViewMerge.cpp) ==============
    // The window became the active one, or a panel handed the keyboard back:
    // merge data is read again (MergeRefresh). Values that changed mark the
    // document changed; the canvas redraws, the barcode panel reloads and the
    // navigator follows; each workbook that could not be read is named in one
    // alert (once for the same workbook in the same state), and so is each
    // text data file that is no text (once while it stays so).
    void windowDidBecomeKey();
    void updateSequentialObjects();
    // The alert of a merge file that could not be read: its path and why.
    void showMergeAlert(const MergeAlert& alert);
    MergeRefresh& mergeRefresh() { return _mergeRefresh; }
    // A navigator button: 1 previous, 2 next, 3 first, 4 last record. The
    // index stays within 0 and the last record; the document is marked changed.
    void navigate(int tag);
    // The navigator's state: shown with two records or more, the buttons
    // enabled toward records that exist, the caption "Label %ld of %ld".
    // When the records became fewer than the one shown (a shorter data file
    // or workbook column), the last one is shown: the caption, the buttons
    // and the drawing name the same record.
    NavigatorState sequenceNavigatorState();
    // Every barcode that previews a merge record takes the frame of the record
    // shown (ColorBarcode::fitFrameToShownRecord), without an undo step:
    // called when the record shown or the merge data changes and before the
    // screen picture is drawn (which catches edits of the barcodes and their
    // undoing), so that drawing itself changes no object.
    void fitBarcodesToShownRecord();

private:
    // The record shown is brought back to the last one when the merge data
    // has fewer records; the canvas redraws it (RectsViewMerge.cpp).
    void keepShownRecordWithinCount();
    // --- option panes (RectsViewDrawers.cpp)
    void refreshDrawers();
    // The name of the step being built, from the "UndoStrings" table.
    void setUndoStringsName(const char* key);
    // The frame of the object openImage made with nothing selected.
    void placeNewImageObject(const std::vector<GraphicPtr>& before);
    GraphicOptDrawerServices* graphicOptDrawer = nullptr;
    BarcodeOptDrawerServices* barcodeOptDrawer = nullptr;
    std::function<void()> _showHideBarcodeInfo;

    // Registers an inverse on the canvas's undo target.
    void registerUndo(std::function<void()> inverse);
    void setActionName(const char* key);
    // Ends text editing of the object (caret to the start of its selection).
    void endEditing(ColorRect& object);
    // Removes the group's members from the selection.
    void removeFromSelection(const ColorRect* object);
    std::vector<GraphicPtr> membersOf(const Group& group) const;
    // The selection's queries over one value each.
    int selectedState(bool (*value)(const ColorRect&)) const;
    std::string selectedCommonString(float (*value)(const ColorRect&), bool inUnit) const;
    void drawPaper(DrawingContext& ctx, bool withShadow);
    // The colour as drawn under the "useCMYK" setting.
    Colour changeColorIfCMYK(const Colour& colour) const;
    bool drawsToScreen(const DrawingContext& ctx) const;
    // The fit's available area: the clip frame less shown rulers.
    RectF availableArea() const;

    UndoManager& _undo;
    Settings& _settings;
    double _spaceAroundBarcode = 1.0 / 18.0;
    ViewHost* _host;
    bool _hasViewHost = false;  // a scrolled area shows the canvas
    RulerPort* _rulers;
    WindowPort* _window;
    ClipboardPort* _clipboard;
    DialogPort* _dialogs;

    // --- document content: the document, and the parts the canvas's code
    // names directly, referring into it (the path, the changed mark, the
    // bookmarks, the unit and the page setup through the accessors above)
    LabelDocument _document;
    std::vector<GraphicPtr>& rects = _document.rects();    // stacking order, index 0 at the back
    std::vector<GroupPtr>& groups = _document.groups();
    const TLabel& _tlabel = _document.getLabel();
    std::vector<std::uint8_t>& _pNonPrnLabel = _document.getEnableLabelFlags();  // per-cell skip flags
    // --- the canvas's own: the selection and the record shown
    std::vector<GraphicPtr> _selectedObjects;  // selection order
    std::int64_t _sequenceIndex = 0;
    MergeRefresh _mergeRefresh;
    int _screenDrawing = 0;
    bool _rulersWaiting = false;
    std::string _formatFilter;

    // --- view, zoom and editing
    float _zoomValue = 1;
    float _prevZoomValue = 1;
    std::int32_t _FitPage = FitNone;
    std::int32_t currentToolClass = ToolSelect;
    GraphicPtr _createdObject;
    RectF _rubberbandRect;
    std::optional<std::vector<GraphicPtr>> _rubberbandGraphics;
    std::optional<BezierPath> _rotatePath;
    TGrid _grid;
    RectF _horizontalRulerLineRect, _verticalRulerLineRect;
    bool _isPrinting = false;
    bool _isPrint = false;
    bool _opened = false;
    bool _isAnimating = false;
    SizeF _frameSize{};
    RectF _bounds{-108, -108, 0, 0};
    // The zoom value the frame was last laid out with.
    float _laidOutZoom = 1;

    // --- pointer editing (RectsViewPointer.cpp)
    void beginPress();
    void endPress();
    void selectAndTrackMouseWithEvent(const PointerEvent& event);
    void startMove(const PointerEvent& event);
    void moveStep(const PointerEvent& event);
    void endMove();
    void startKnob(TKnob knob, const GraphicPtr& object, const PointerEvent& event);
    void startGroupKnob(TKnob knob, Group& group, const PointerEvent& event);
    void startRubberband(const PointerEvent& event);
    void rubberbandStep(PointF p);
    void endRubberband(const PointerEvent& event);
    void startRotation(const PointerEvent& event, bool withGuide);
    void rotationStep(const PointerEvent& event);
    void endRotation(const PointerEvent& event);
    void startTextEditing(const GraphicPtr& object, bool switchTool);
    void showCursorForPointer(const PointerEvent& event);
    // Geometry of the objects a drag may change, to tell afterwards whether it did.
    std::vector<double> geometryOf(const std::vector<ColorRect*>& objects, const Group* group) const;
    // --- tools and creation (RectsViewTools.cpp)
    // The tool's switch itself, also from inside a press.
    void selectTool(std::int32_t tag);
    void startCreation(const PointerEvent& event);
    void endCreation(const PointerEvent& event);
    void showCursor(const CanvasCursor& cursor) { _host->setCursor(cursor); }
    void deleteImageOf(const GraphicPtr& object);
    void setImageOf(const GraphicPtr& object, const std::shared_ptr<specImage>& image);
    void setUnreadPictureOf(const GraphicPtr& object, const UnreadPicture& picture);
    // --- keys (RectsViewKeys.cpp)
    void nudge(double dx, double dy);
    // --- clipboard (RectsViewClipboard.cpp)
    void pasteData(const std::vector<std::uint8_t>& data);
    // Whether `count` more objects (at least one) keep the document within
    // what a file may hold; beeps when they would not.
    bool takesMoreObjects(std::size_t count);
    // Puts rebuilt objects on the canvas, on top or at the back in their
    // order, their groups with them, all selected.
    void insertRebuilt(std::vector<GraphicPtr> objects, std::vector<GroupPtr> newGroups, bool onTop);

    Tracking _tracking = Tracking::Idle;
    bool _pressOpen = false;         // a primary press awaits its release
    bool _pressGroupOpen = false;    // the press's undo group
    bool _gestureGroupOpen = false;  // a rotation gesture's undo group
    std::unique_ptr<DragController> _drag;
    PointF _lastPointerLocation{};
    std::vector<double> _geometryAtPress;
    std::vector<ColorRect*> _dragObjects;
    Group* _dragGroup = nullptr;
    // The move loop: the selection's bounds at the press, rulers shown, the
    // last snapped point, whether anything moved yet.
    RectF _moveBounds;
    bool _moveRulers = false;
    PointF _moveLast{};
    bool _moved = false;
    PointF _rubberbandStart{};
    std::int32_t _toolMatrixTag = ToolSelect;
    // Answers that come later (a menu, the clipboard) check that the canvas
    // still exists through this token.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    // --- process-wide values (one canvas per process)
    float _zoomCoeff = 1;            // k
    bool _isMouseTracking = false;
    int _pendingBarcodeType = 0;     // the barcode tool's type for its next press
    bool _colorTargetIsFill = false;
    bool _exportingLabelEPS = false;
    // A showing of the barcodes' alerts waits in the event loop; the token
    // ends with the canvas, and with it the waiting task.
    bool _symbolAlertsQueued = false;
    std::shared_ptr<bool> _symbolAlertsAlive = std::make_shared<bool>(true);
    // The ruler echo of the pointer drag that runs: off (rulers hidden or no
    // drag), waiting for the drag's first rectangle, or shown.
    enum class DragEcho { Off, Waiting, Shown };
    DragEcho _dragEcho = DragEcho::Off;

    // --- printing and export (RectsViewPrinting.cpp, RectsViewExport.cpp)
    std::unique_ptr<PrintingPanel> _printingPanel;
    PrintAddViewController _printViewController;
    PrintPort* _printPort = nullptr;
    std::shared_ptr<PrintJob> _printJob;
    bool _calibrationShown = false;
    std::unique_ptr<SequenceExport> _sequenceExport;
    // The sequence dialog keeps its first record and prefix between exports.
    std::int64_t _sequenceFirstRecord = 1;
    std::string _sequencePrefix;
    void calibrationEnded(int result);
    void printJobEnded(PrintJob& job);
    void sequenceReplaceAnswered(bool replace);
    // Ends a running print job and sequence export before the canvas goes.
    void endOutputWork();
    friend class PrintJob;
    // --- the application (one canvas per process)
    WindowHooks _hooks;
    int _quitQuestion = 1;
    bool _openedAtLaunch = false;
    bool _unreadableFilesReported = false;
    bool _askingToSave = false;

    // --- document files (RectsViewDocument.cpp)
    // The unsaved-changes step, then open; from the system, start-up is told.
    void openAfterQuestion(const std::string& path, std::function<void(bool)> reply, bool fromSystem);
    // One alert naming each object whose picture the reader refused, with
    // why; none when every picture was read.
    void reportUnreadPictures();
    bool documentCommandsBlocked() const;
    // The name of the document's file without extension, or "Untitled".
    std::string documentTitle() const;
    // Writes the document to a file in a property-list form; false with the reason.
    bool writeDocumentFile(const std::string& path, bool readable, std::string* error);
    // Asks for a file through the Save panel, adds the extension of its type
    // and asks before replacing a file of that longer name.
    void chooseDocumentFile(const SaveDocumentRequest& request,
                            std::function<void(const std::string& path, int typeTag)> chosen,
                            std::function<void()> cancelled);
    void saveAsType(const std::string& path, int typeTag);
    void reportSaveFailure(const std::string& reason);
    // The document's file as it was when opened or last saved here; Save asks
    // before writing over it when the file on disk is no longer that file.
    std::optional<FileStamp> _fileStamp;
    static constexpr std::string_view kChangedOnDisk =
        "The file has changed on disk since it was opened. Save over it anyway?";
    // Replaces the document's content; the old objects and every undo step go.
    void replaceContent(std::vector<GraphicPtr> objects, std::vector<GroupPtr> newGroups);

    // --- rulers and measurement unit (RectsViewRulers.cpp)
    struct MarkerDragStart {
        GraphicPtr object;
        RectF frame;
        bool flipHor = false;
        bool flipVert = false;
    };
    TKnob _markerKnob = KnobNone;
    bool _markerDragOpen = false;
    std::vector<MarkerDragStart> _markerDragStart;
    std::string _measureButtonTitle;
    DrawerServices* _drawers = nullptr;
    PreferencesServices* _preferences = nullptr;
    void beginMarkerDrag();
    void endMarkerDrag();

    // --- label-format lists (RectsViewFormats.cpp)
    class FormatListsHost;
    LabelFormatLists* _formatLists = nullptr;
    std::unique_ptr<LabelFormatListsHost> _formatListsHost;

    // --- outlets
    ObjectInfoServices* objectInfo = nullptr;
    BarcodeInfoServices* barcodeInfo = nullptr;
    ZoomButton _zoomButton;
};
