// The clipboard and drops on the canvas. Copy writes the selection as a
// document dictionary (private type) and a PDF picture of the first selected
// object (for other programs); Paste reads only the private type, through the
// asynchronous clipboard port, and treats it as hostile input. Dropped image
// files become image objects or the image of a selected QR code; a dropped
// colour fills the object under it.

#include "canvas/RectsView.h"

#include "document/DocumentDictionary.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/DrawingContext.h"
#include "platform/ImageFormats.h"
#include "platform/UndoManager.h"

#include <filesystem>

// --- copy, cut, paste, duplicate -----------------------------------------------------------

void RectsView::copy() {
    if (_isMouseTracking) return;
    const std::vector<GraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.empty()) return;

    // The picture: the first selected object alone, its frame at the page's
    // origin, drawn as for a bitmap copy. Drawing is no change to undo.
    std::vector<std::uint8_t> pdf;
    {
        ColorRect& first = *_selectedObjects.front();
        const RectF f = first.frameBounds();
        UndoRegistrationPause pause(&_undo);
        if (f.width > 0 && f.height > 0) {
            std::unique_ptr<DrawingContext> ctx = DrawingContext::forPDF(
                [&pdf](const unsigned char* data, std::size_t length) {
                    pdf.insert(pdf.end(), data, data + length);
                    return true;
                },
                f.size());
            if (ctx) {
                const std::int64_t mode = first.exportMode();
                first.setExport(OutputBitmap);
                ctx->setOutputMode(OutputMode::Bitmap);
                ctx->translate(-f.x, -f.y);
                first.printFrame(*ctx, drawingOptions(), f);
                first.setExport(mode);
                if (!ctx->finish()) pdf.clear();
            }
        }
    }

    std::vector<ClipboardItem> items;
    if (std::optional<PlistData> data = drawDocumentDataForGraphics(_document, ordered))
        items.push_back({std::string(kStripwiseGraphicType), std::move(*data)});
    if (!pdf.empty()) items.push_back({std::string(kPDFType), std::move(pdf)});
    _clipboard->setContents(std::move(items));
}

void RectsView::cut() {
    if (_isMouseTracking) return;
    copy();
    // With another tool than select the objects are only copied: nothing to name.
    if (currentToolClass != ToolSelect || _selectedObjects.empty()) return;
    delete_();
    setActionName("Cut");
}

void RectsView::paste() {
    if (_isMouseTracking) return;
    const std::string type(kStripwiseGraphicType);
    if (!_clipboard->offers(type)) return;
    std::weak_ptr<int> alive = _alive;
    _clipboard->read(type, [this, alive](std::optional<std::vector<std::uint8_t>> data) {
        if (!alive.expired() && data) pasteData(*data);
    });
}

void RectsView::pasteData(const std::vector<std::uint8_t>& data) {
    // The answer may come while a drag runs: a paste then would land inside it.
    if (_isMouseTracking) return;
    std::optional<PropertyList> dictionary = drawDocumentDictionaryFromData(data, kMaxClipboardBytes);
    if (!dictionary) return;
    RebuiltGraphics rebuilt = graphicsFromDrawDocumentDictionary(*this, *dictionary);
    if (!takesMoreObjects(rebuilt.objects.size())) return;
    insertRebuilt(std::move(rebuilt.objects), std::move(rebuilt.groups), false);
    setActionName("Paste");
    wasChanged();
}

void RectsView::duplicate() {
    if (_isMouseTracking) return;
    const std::vector<GraphicPtr> ordered = orderedSelectedGraphics();
    if (ordered.empty()) return;
    if (!takesMoreObjects(ordered.size())) return;
    RebuiltGraphics rebuilt = graphicsFromDrawDocumentDictionary(*this, drawDocumentDictionaryForGraphics(_document, ordered));
    if (rebuilt.objects.empty()) return;
    {
        // Placed before they reach the canvas: their first place is no step.
        UndoRegistrationPause pause(&_undo);
        for (const GraphicPtr& o : rebuilt.objects) o->setFrameBounds(o->frameBounds().offsetBy(5, 5));
        // A group's box goes with its members.
        for (const GroupPtr& g : rebuilt.groups) g->setBounds(g->bounds().offsetBy(5, 5));
    }
    insertRebuilt(std::move(rebuilt.objects), std::move(rebuilt.groups), true);
    setActionName("Duplicate");
    wasChanged();
}

bool RectsView::takesMoreObjects(std::size_t count) {
    if (count == 0) return false;
    // A document with more objects than a file may hold would not open again.
    if (rects.size() + count <= kMaxDocumentObjects) return true;
    _host->beep();
    return false;
}

void RectsView::insertRebuilt(std::vector<GraphicPtr> objects, std::vector<GroupPtr> newGroups, bool onTop) {
    clearSelection();
    std::vector<GraphicPtr> selectionOrder;
    if (onTop) {
        for (const GraphicPtr& o : objects) insertGraphic(o, static_cast<std::int64_t>(rects.size()));
        selectionOrder = objects;
    } else {
        // At the back, in their copied order.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) insertGraphic(*it, 0);
        selectionOrder.assign(objects.rbegin(), objects.rend());
    }
    // The groups go in as steps of their own, so that Undo takes them away
    // with their members; after the members, so that Undo takes a group off
    // while its members are still there to be kept with it.
    for (const GroupPtr& g : newGroups) insertGroup(g, static_cast<std::int64_t>(groups.size()));
    for (const GraphicPtr& o : selectionOrder) selectRect(o);
}

// --- drops -------------------------------------------------------------------------------

void RectsView::dropFiles(const std::vector<std::string>& paths, PointF point) {
    if (_isMouseTracking || paths.empty()) return;
    const std::string& path = paths.front();
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    if (isReadableImageExtension(extension)) {
        const bool oneImageBarcode = _selectedObjects.size() == 1 &&
                                     _selectedObjects.front()->className() == "ColorBarcode" &&
                                     _selectedObjects.front()->canDrawsImage();
        if (oneImageBarcode) {
            setupNewNSImagePath(path, point);
        } else if (GraphicPtr object = createObjectOfClassWithImagePath(GraphicClass::Rect, path, point)) {
            object->setFixRatio(true);
            selectRect(object);
            if (objectInfo) objectInfo->refresh();
            // Named for what it made, not for the selection that followed.
            setActionName("Add Image");
        }
    } else {
        openDroppedDocument(path);
    }
    _host->focusCanvas();
}

void RectsView::dropColour(const Colour& colour, PointF point) {
    if (_isMouseTracking) return;
    const GraphicPtr object = objectUnderPoint(point);
    if (!object) return;
    object->setDrawsFill(true);
    object->setFillColor(colour);
    wasChanged();
}

void RectsView::setupNewNSImagePath(const std::string& path, std::optional<PointF> point) {
    if (_isMouseTracking || path.empty()) return;
    // A file the image loader cannot read changes nothing.
    if (!ColorRect::NSImageFromPath(path)) {
        _host->beep();
        return;
    }
    _undo.beginUndoGrouping();
    if (!_selectedObjects.empty()) {
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            const RectF before = o->frameBounds();
            o->setImagePath(path);
            if (o->isScaleWithBox()) {
                // The old width, the new image's proportions.
                const RectF now = o->frameBounds();
                if (now.width > 0)
                    o->setFrameBounds({before.x, before.y, before.width, before.width * now.height / now.width});
            }
        }
        setActionName("Change Image");
    } else {
        if (GraphicPtr object = createObjectOfClassWithImagePath(GraphicClass::Rect, path, point))
            object->setFixRatio(true);
        setActionName("Add Image");
    }
    _undo.endUndoGrouping();
    setDrawersItemsState();
    wasChanged();
}

