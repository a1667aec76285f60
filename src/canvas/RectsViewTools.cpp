// The tools of the canvas and the making of new objects: choosing a tool
// (with the barcode tool's symbology menu), objects dragged open with a
// creation tool, objects made with given bounds (text boxes, the default
// barcode) or from an image file, and the image commands of the first
// selected object.
//
// Tools: 0 select, 1 text, 2 rectangle, 3 oval, 4 line, 5 barcode, 6 rotate.
// Each creation ends with the select tool, so a creation tool makes one object.

#include "canvas/RectsView.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/ColorRect.h"
#include "objects/PanelServices.h"
#include "objects/specImage.h"
#include "platform/Length.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

namespace {

CanvasCursor systemCursor(CanvasCursor::Kind kind) { return CanvasCursor{kind, {}, {9, 9}}; }
CanvasCursor imageCursor(const char* name) { return CanvasCursor{CanvasCursor::Kind::Image, name, {9, 9}}; }

// An oval dragged open by less than this is no more than its handle margin:
// its ellipse would have no size.
constexpr double kSmallestOvalFrame = 2 * ColorRect::kHandleWidth;

}  // namespace

// --- choosing a tool -------------------------------------------------------------------

void RectsView::matrixFrameItem(std::int32_t tag) {
    if (_isMouseTracking) return;
    selectTool(tag);
}

void RectsView::setupCurrObjectTool(std::int32_t tool) {
    _window->toolChanged(tool);
    selectTool(tool);
}

void RectsView::selectTool(std::int32_t tag) {
    if (tag < ToolSelect || tag > ToolRotate) return;
    _toolMatrixTag = tag;
    if (tag != ToolBarcode) {
        setCurrToolClass(tag);
        switch (tag) {
            case ToolSelect:
                clearEditable();
                showCursor(systemCursor(CanvasCursor::Kind::Arrow));
                break;
            case ToolText: showCursor(systemCursor(CanvasCursor::Kind::IBeam)); break;
            case ToolRotate:
                clearEditable();
                showCursor(imageCursor("rotateCursor"));
                invalidateGraphic(nullptr);
                break;
            default:
                clearSelection();
                showCursor(systemCursor(CanvasCursor::Kind::Crosshair));
                break;
        }
        return;
    }

    // The barcode tool: the type last used until the menu says otherwise.
    _pendingBarcodeType = _settings.hasKey("BarcodeTag") ? static_cast<int>(_settings.integerForKey("BarcodeTag")) : 0;
    std::weak_ptr<int> alive = _alive;
    _host->popupMenu(barcodeTypeMenu(), [this, alive](std::optional<int> chosen) {
        if (alive.expired()) return;
        if (chosen) addBarcodeType(*chosen);
        if (currentToolClass != ToolBarcode) {
            setCurrToolClass(ToolBarcode);
            clearSelection();
            showCursor(systemCursor(CanvasCursor::Kind::Crosshair));
        }
    });
}

std::vector<MenuItem> RectsView::barcodeTypeMenu() const {
    const std::int64_t stored = _settings.hasKey("BarcodeTag") ? _settings.integerForKey("BarcodeTag") : 0;
    std::vector<MenuItem> items;
    items.reserve(barTypeMenuItems().size());
    for (const BarTypeMenuItem& entry : barTypeMenuItems())
        items.push_back(MenuItem{"addBarcodeType", entry.tag, std::string(entry.title), entry.tag == stored});
    return items;
}

void RectsView::addBarcodeType(int type) {
    if (!isValidBarType(type)) return;
    _pendingBarcodeType = type;
    setCurrToolClass(ToolBarcode);
    clearSelection();
    showCursor(systemCursor(CanvasCursor::Kind::Crosshair));
}

// --- creation ----------------------------------------------------------------------------

std::unique_ptr<ColorRect> RectsView::makeGraphic(GraphicClass kind, const RectF& frame) {
    switch (kind) {
        case GraphicClass::Rect: return std::make_unique<ColorRect>(frame);
        case GraphicClass::Oval: return std::make_unique<ColorOval>(frame);
        case GraphicClass::Line: return std::make_unique<ColorLine>(frame);
        case GraphicClass::Barcode: return std::make_unique<ColorBarcode>(frame);
    }
    return nullptr;
}

std::optional<RectsView::GraphicClass> RectsView::currentObjectClass() const {
    switch (currentToolClass) {
        case ToolRectangle: return GraphicClass::Rect;
        case ToolOval: return GraphicClass::Oval;
        case ToolLine: return GraphicClass::Line;
        case ToolBarcode: return GraphicClass::Barcode;
        default: return std::nullopt;
    }
}

void RectsView::startCreation(const PointerEvent& event) {
    if (currentToolClass == ToolBarcode && _pendingBarcodeType != 0) {
        // New barcodes read their type from here.
        _settings.setInteger(_pendingBarcodeType, "BarcodeTag");
        _settings.synchronize();
        _pendingBarcodeType = 0;
        if (barcodeInfo) barcodeInfo->refresh();
    }
    const std::optional<GraphicClass> kind = currentObjectClass();
    if (!kind) return;
    GraphicPtr object(makeGraphic(*kind).release());
    object->setMainView(this);
    _createdObject = object;
    _drag = DragController::create(*object, this, event);
    _tracking = Tracking::Create;
}

void RectsView::endCreation(const PointerEvent& event) {
    const GraphicPtr object = _createdObject;
    bool made = _drag && _drag->release(event);
    _drag.reset();
    _isMouseTracking = false;
    const std::int32_t tool = currentToolClass;
    if (object && tool == ToolOval) {
        const RectF f = object->frameBounds();
        made = f.width > kSmallestOvalFrame || f.height > kSmallestOvalFrame;
    }
    // A plain click with the barcode tool places a barcode of its natural size.
    if (object && (made || tool == ToolBarcode)) {
        clearSelection();
        insertGraphic(object, static_cast<std::int64_t>(rects.size()));
        if (tool == ToolBarcode) object->updateframeSize();
        selectRect(object);
        if (tool == ToolRectangle) {
            // A dragged-out rectangle can hold text: its visible box is what
            // was dragged, the handle margin lies outside it.
            object->setEdit(true);
            const double h = object->handleWidth();
            object->setFrameBounds(object->frameBounds().insetBy(-h, -h));
        }
        if (tool == ToolBarcode) {
            object->setDrawBarcode(true);
            setDrawersItemsState();
        }
        wasChanged();
        setupCurrObjectTool(ToolSelect);
        setActionName("Create Object");
    }
    resizeRectViewBound(false, false);
    // An object not kept goes with its undo registrations: no step remains.
    _createdObject.reset();
}

GraphicPtr RectsView::createObjectOfClassR(GraphicClass kind, const RectF& bounds) {
    // Set up before it reaches the canvas, so that none of it is a step to undo.
    std::unique_ptr<ColorRect> made = makeGraphic(kind, bounds);
    made->setDrawsStroke(false);
    made->setDrawsFill(false);
    made->setStrokeLineWidth(1.0f);
    made->setEdit(true);
    const double h = made->handleWidth();
    made->setFrameBounds(made->frameBounds().insetBy(-h, -h));
    GraphicPtr object(made.release());
    _createdObject = object;
    clearSelection();
    insertGraphic(object, static_cast<std::int64_t>(rects.size()));
    selectRect(object);
    wasChanged();
    setActionName("Create Object");
    _createdObject.reset();
    resizeRectViewBound(false, false);
    return object;
}

GraphicPtr RectsView::createObjectOfClassWithImagePath(GraphicClass kind, const std::string& path,
                                                       std::optional<PointF> point) {
    const PointF p = point ? *point : _host->visibleRect().center();
    double x = std::max(10.0, p.x);
    if (x > _bounds.x + _bounds.width - 200) x = _bounds.x + _bounds.width - 200;
    double y = std::max(10.0, p.y);
    if (y > _bounds.y + _bounds.height - 200) y = _bounds.y + _bounds.height - 200;

    // Made off the canvas: an image that cannot be loaded leaves nothing
    // behind, and loading is no step to undo (redoing it would read the file again).
    std::unique_ptr<ColorRect> made = makeGraphic(kind);
    made->setFrameBounds({x - 40, y - 40, 200, 200});
    if (!made->setImagePath(path)) {
        _host->beep();
        return nullptr;
    }
    made->setDrawsStrokeOnly(false);
    made->fitImage();
    made->setEdit(true);
    const double h = made->handleWidth();
    made->setFrameBounds(made->frameBounds().insetBy(-h, -h));

    GraphicPtr object(made.release());
    _createdObject = object;
    clearSelection();
    insertGraphic(object, static_cast<std::int64_t>(rects.size()));
    if (object->image()) object->image()->setController(this);
    wasChanged();
    setupCurrObjectTool(ToolSelect);
    setActionName("Create Object");
    _createdObject.reset();
    return object;
}

void RectsView::addBarcode() {
    if (_isMouseTracking) return;
    GraphicPtr object = createObjectOfClassR(GraphicClass::Barcode, {10, 10, 100, 100});
    object->setEdit(false);
    object->setDrawBarcode(true);
    object->updateframeSize();
    const RectF f = object->frameBounds();
    object->setOriginX((Length::fromInches(_tlabel.getwidth()).pointsF() - static_cast<float>(f.width)) * 0.5f);
    object->setOriginY((Length::fromInches(_tlabel.getheight()).pointsF() - static_cast<float>(f.height)) * 0.5f);
}

// --- image commands ------------------------------------------------------------------------

void RectsView::toggleQRCodeImage() {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    if (!_selectedObjects.front()->holdsPicture()) {
        openImage();
    } else {
        deleteImage();
        setDrawersItemsState();
    }
}

void RectsView::deleteImage() {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    deleteImageOf(_selectedObjects.front());
}

void RectsView::setImage(const std::shared_ptr<specImage>& image) {
    if (_isMouseTracking || _selectedObjects.empty()) return;
    setImageOf(_selectedObjects.front(), image);
}

// The pair undoes and redoes each other under one name. They hold the object
// itself, and the image as it was (its mask, rotation and frame kept).
void RectsView::deleteImageOf(const GraphicPtr& object) {
    std::shared_ptr<specImage> old = object->image();
    std::optional<UnreadPicture> unread = object->unreadPicture();
    if (!old && !unread) return;
    if (old) {
        registerUndo([this, object, old] { setImageOf(object, old); });
    } else {
        registerUndo([this, object, unread] { setUnreadPictureOf(object, *unread); });
    }
    object->deleteImage();
    setDrawersItemsState();
    setActionName("Delete Image");
    wasChanged();
}

void RectsView::setImageOf(const GraphicPtr& object, const std::shared_ptr<specImage>& image) {
    if (!image) return;
    registerUndo([this, object] { deleteImageOf(object); });
    object->restoreImage(image);
    setDrawersItemsState();
    setActionName("Delete Image");
    wasChanged();
}

// A picture the reader refused goes back as the file held it.
void RectsView::setUnreadPictureOf(const GraphicPtr& object, const UnreadPicture& picture) {
    registerUndo([this, object] { deleteImageOf(object); });
    object->restoreUnreadPicture(picture);
    setDrawersItemsState();
    setActionName("Delete Image");
    wasChanged();
}
