// The commands of the two option panes beside the canvas and of the colour
// and font panels: graphic attributes of the whole selection, each one undo
// step under a name of its own; the image file for the selection; the
// barcode pane's records written into each selected object's own record; the
// font panel's change; the side panel's slide.
//
// Undo: every command brackets its changes in one group and names the group
// while it is open, so that the name lands on this command's step and never on
// an earlier one (a command that changed nothing leaves no step).

#include "canvas/RectsView.h"

#include "barcodeengine/BarInfo.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "canvas/BarcodeEdit.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/PanelServices.h"
#include "platform/Bundle.h"
#include "platform/FontPanel.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

// One command's undo step: opened when the command starts, closed when it ends.
class CommandStep {
public:
    explicit CommandStep(UndoManager& undo) : _undo(undo) { _undo.beginUndoGrouping(); }
    ~CommandStep() { _undo.endUndoGrouping(); }
    CommandStep(const CommandStep&) = delete;
    CommandStep& operator=(const CommandStep&) = delete;

private:
    UndoManager& _undo;
};

// The font traits and size changes of the Format menu, by the tags its items carry.
constexpr int kItalicTrait = 1;
constexpr int kBoldTrait = 2;
constexpr int kSizeUp = 3;
constexpr int kSizeDown = 4;

}  // namespace

// --- the panes ---------------------------------------------------------------------------

void RectsView::showHideGraphicOptDrawer() {
    if (graphicOptDrawer) graphicOptDrawer->setShown(!graphicOptDrawer->isShown());
}

void RectsView::showHideBarcodeOptDrawer() {
    if (barcodeOptDrawer) barcodeOptDrawer->setShown(!barcodeOptDrawer->isShown());
}

void RectsView::setObjOptDrawerItemsState() {
    if (graphicOptDrawer) graphicOptDrawer->setObjOptDrawerItemsState();
}

void RectsView::refreshDrawers() {
    setObjOptDrawerItemsState();
    if (barcodeOptDrawer) barcodeOptDrawer->refresh();
}

void RectsView::setUndoStringsName(const char* key) {
    // The step being built: the caller's group is open.
    _undo.setActionName(Bundle::main().localizedString(key, {}, "UndoStrings"));
}

// --- attribute commands ---------------------------------------------------------------------

void RectsView::setObjectStroke(int state) {
    if (_selectedObjects.empty()) return;
    const bool on = state != 0;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setDrawsStroke(on);
            invalidateGraphic(o.get());
        }
        if (on && selection.size() == 1 && selection.front()->strokeColor())
            _window->showColor(*selection.front()->strokeColor());
        setDrawersItemsState();
        setUndoStringsName("Stroke Object");
    }
    wasChanged();
}

void RectsView::setObjectFill(int state) {
    if (_selectedObjects.empty()) return;
    const bool on = state != 0;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setDrawsFill(on);
            invalidateGraphic(o.get());
        }
        // The panel shows the fill only while colour commands address it.
        if (on && _colorTargetIsFill && selection.size() == 1 && selection.front()->fillColor())
            _window->showColor(*selection.front()->fillColor());
        setDrawersItemsState();
        setUndoStringsName("Fill Object");
    }
    wasChanged();
}

void RectsView::setObjectLineWidth(double points) {
    // A negative width would put every drawing context it reaches in error.
    if (_selectedObjects.empty() || !std::isfinite(points) || points < 0) return;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            invalidateGraphic(o.get());
            o->setStrokeLineWidth(static_cast<float>(points));
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Change Line Width");
    }
    wasChanged();
}

void RectsView::setObjectXImageOffset(double value) {
    if (_selectedObjects.empty() || !std::isfinite(value)) return;
    {
        CommandStep step(_undo);
        const float inches = convertUnits2inchesF(static_cast<float>(value));
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setXImageOffset(inches);
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Image X Offset");
    }
    wasChanged();
}

void RectsView::setObjectYImageOffset(double value) {
    if (_selectedObjects.empty() || !std::isfinite(value)) return;
    {
        CommandStep step(_undo);
        const float inches = convertUnits2inchesF(static_cast<float>(value));
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setYImageOffset(inches);
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Image Y Offset");
    }
    wasChanged();
}

void RectsView::setObjectXImageScale(double percent) {
    // An image scaled to nothing or turned inside out is no setting.
    if (_selectedObjects.empty() || !std::isfinite(percent) || percent <= 0) return;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setXImageScale(static_cast<float>(percent));
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Image X Scale");
    }
    wasChanged();
}

void RectsView::setObjectYImageScale(double percent) {
    // An image scaled to nothing or turned inside out is no setting.
    if (_selectedObjects.empty() || !std::isfinite(percent) || percent <= 0) return;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->setYImageScale(static_cast<float>(percent));
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Image Y Scale");
    }
    wasChanged();
}

void RectsView::setObjectFitImage() {
    if (_selectedObjects.empty()) return;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            o->fitImage();
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName("Fit Image");
    }
    wasChanged();
}

void RectsView::setObjectDrawsImage(int state) {
    if (_selectedObjects.empty()) return;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) o->setDrawsImage(state != 0);
        setDrawersItemsState();
        setUndoStringsName("Show Image");
    }
    wasChanged();
}

void RectsView::setObjectAngle(double degrees) {
    if (_selectedObjects.empty() || !std::isfinite(degrees)) return;
    {
        CommandStep step(_undo);
        const auto a = static_cast<float>(degrees);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        // A group turns whole, about its own centre, once; its members are
        // not turned again one by one, which would take them apart.
        std::vector<const Group*> turned;
        for (const GraphicPtr& o : selection) {
            Group* g = o->getGroup();
            if (!g) {
                o->setAngle(a, true);  // a locked object refuses
                invalidateGraphic(o.get());
                continue;
            }
            if (std::find(turned.begin(), turned.end(), g) != turned.end()) continue;
            turned.push_back(g);
            if (g->isLocked() || !g->canSetAngle()) continue;
            g->setAngle(a, true);
        }
        setDrawersItemsState();
        setUndoStringsName("Set Angle");
    }
    wasChanged();
    setNeedsDisplay(true);
}

void RectsView::setObjectColor(const Colour& colour) {
    if (_selectedObjects.empty()) return;
    const bool fill = _colorTargetIsFill;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            if (fill)
                o->setFillColor(colour);
            else
                o->setStrokeColor(colour);
            invalidateGraphic(o.get());
        }
        setDrawersItemsState();
        setUndoStringsName(fill ? "Change Fill Color" : "Change Stroke Color");
    }
    wasChanged();
}

void RectsView::showColorPanel() { _window->showColorPanel(); }

void RectsView::showTextFont() { _window->showFontPanel(); }

// --- fonts ---------------------------------------------------------------------------------

bool RectsView::isEditingText() const {
    return std::any_of(_selectedObjects.begin(), _selectedObjects.end(),
                       [](const GraphicPtr& o) { return o->isEditable(); });
}

void RectsView::addFontTrait(int trait) {
    FontPanel& panel = FontPanel::shared();
    // Like a check mark: the trait goes when the font at the selection has it.
    if (trait == kBoldTrait)
        panel.chooseWeight(panel.selectedFont().isBold() ? static_cast<int>(FontWeight::Regular)
                                                         : static_cast<int>(FontWeight::Bold));
    else if (trait == kItalicTrait)
        panel.chooseItalic(!panel.selectedFont().isItalic());
    else
        return;
    changeFont(panel);
}

void RectsView::modifyFont(int change) {
    FontPanel& panel = FontPanel::shared();
    if (change == kSizeUp)
        panel.chooseSizeStep(FontPanel::kSizeStep);
    else if (change == kSizeDown)
        panel.chooseSizeStep(-FontPanel::kSizeStep);
    else
        return;
    changeFont(panel);
}

void RectsView::changeFont(FontPanel& panel) {
    if (_isMouseTracking) return;
    if (isEditingText()) {
        _host->changeEditingFont(panel);
        changeFont();
    }
    const std::vector<GraphicPtr> selection = _selectedObjects;
    bool applied = false;
    {
        CommandStep step(_undo);
        for (const GraphicPtr& o : selection) {
            if (o->isEditable()) continue;
            const Font font = panel.convertFont(o->textSize());
            // Without an inspector there is no range to keep to, but a font
            // needs a size.
            const bool fits = objectInfo ? objectInfo->textSizeRange().contains(font.size()) : font.size() > 0;
            if (!fits) continue;
            o->setTextSize(font);
            invalidateGraphic(o.get());
            if (objectInfo) objectInfo->updateFontValues();
            applied = true;
        }
    }
    if (!applied) return;
    wasChanged();
    if (objectInfo) objectInfo->updateFontValues();
}

void RectsView::changeFont() {
    wasChanged();
    if (objectInfo) objectInfo->updateFontValues();
}

// --- the selection's image, arrangement, data files, side panel ------------------------------

void RectsView::openImage() {
    if (_isMouseTracking) return;
    OpenFileRequest request;
    request.title = localizedText("Select Image File");
    request.kind = OpenFileRequest::Kind::Image;
    std::weak_ptr<int> alive = _alive;
    _dialogs->requestOpenFile(request, [this, alive](std::optional<std::string> path) {
        if (alive.expired() || !path || path->empty() || _isMouseTracking) return;
        const bool nothingSelected = _selectedObjects.empty();
        const std::vector<GraphicPtr> before = rects;
        CommandStep step(_undo);
        setupNewNSImagePath(*path);
        if (nothingSelected) placeNewImageObject(before);
    });
}

void RectsView::placeNewImageObject(const std::vector<GraphicPtr>& before) {
    // Only an object this command made moves: a file that could not be
    // loaded made none, and the objects already there stay where they are.
    std::vector<GraphicPtr> made;
    for (const GraphicPtr& o : rects)
        if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
    if (made.size() != 1) return;
    ColorRect& object = *made.front();
    const RectF frame = object.frameBounds();
    const double h = object.handleWidth();
    // Its visible edge on the label's corner: the frame reaches the handle
    // width beyond the box.
    object.setFrameBounds({-h, -h, frame.width, frame.height});
    setActionName("Add Image");
}

void RectsView::setObjectAlign(int code) {
    if (objectInfo) objectInfo->alignObjectEdges(code);
    setNeedsDisplay(true);
}

void RectsView::setObjectSize(int code) {
    if (objectInfo) objectInfo->setObjectSize(code);
    setNeedsDisplay(true);
}

void RectsView::emptyseq_printdata() {
    for (const GraphicPtr& o : rects) o->emptyseq_datafile();
}

void RectsView::showHideGraphicOpt() {
    if (_isAnimating) return;
    _isAnimating = true;
    _window->showHideGraphicOpt([this] {
        _opened = !_opened;
        _isAnimating = false;
    });
}

// --- the barcode pane ------------------------------------------------------------------------

bool RectsView::isNumberingObject(const ColorRect& object) {
    const std::string cls = object.className();
    return cls == "ColorRect" || cls == "ColorBarcode";
}

bool RectsView::selectedisBarcodes() const {
    return !_selectedObjects.empty() &&
           std::all_of(_selectedObjects.begin(), _selectedObjects.end(),
                       [](const GraphicPtr& o) { return o->className() == "ColorBarcode"; });
}

void RectsView::barcodeDidChange(int tag) {
    if (barcodeOptDrawer) barcodeOptDrawer->barcodeDidChange(tag);
}

void RectsView::setSelectedBarInfo(const TBarInfo& info, std::uint32_t fields) {
    if (_selectedObjects.empty() || fields == 0) return;
    // The selection as it stands now keeps every barcode alive through the edit.
    const std::vector<GraphicPtr> selection = _selectedObjects;
    std::vector<ColorBarcode*> barcodes;
    for (const GraphicPtr& o : selection)
        if (auto* barcode = dynamic_cast<ColorBarcode*>(o.get())) barcodes.push_back(barcode);
    auto edit = [&](TBarInfo& r) {
        const TBarInfo before = r;
        if (fields & BarFieldData) r.setData(info.data());
        if (fields & BarFieldType) {
            r.type = info.type;
            // The barcode's own widths, kept within what the pane offers.
            r.barW = std::clamp(r.barW, kDrawerBarWidthMinimum, kDrawerBarWidthMaximum);
            r.spaceW = std::clamp(r.spaceW, kDrawerBarWidthMinimum, kDrawerBarWidthMaximum);
            r.widthAdjust = std::clamp(r.widthAdjust, -r.barW / 2, 0.0);
        }
        if (fields & BarFieldWidth) r.barW = r.spaceW = info.barW;
        if (fields & BarFieldWidthAdjust) r.widthAdjust = info.widthAdjust;
        if (fields & BarFieldHeight) r.barH = info.barH;
        if (fields & BarFieldCharGap) r.chargap = info.chargap;
        if (fields & BarFieldAttachment) r.attachment = info.attachment;
        if (fields & BarFieldHRT) r.HRT = info.HRT;
        if (fields & BarFieldSSymbol) r.sSymbol = info.sSymbol;
        if (fields & BarFieldESymbol) r.eSymbol = info.eSymbol;
        if (fields & BarFieldPrintChChar) r.printChChar = info.printChChar;
        if (fields & BarFieldCheckSymb) r.CheckSymb = info.CheckSymb;
        if (fields & BarFieldBearers) r.bearers = info.bearers;
        if (fields & BarFieldISBNFormat) r.isbnFormat = info.isbnFormat;
        const bool same = r.data() == before.data() && r.type == before.type && r.barW == before.barW &&
                          r.spaceW == before.spaceW && r.widthAdjust == before.widthAdjust && r.barH == before.barH &&
                          r.chargap == before.chargap && r.attachment == before.attachment && r.HRT == before.HRT &&
                          r.sSymbol == before.sSymbol && r.eSymbol == before.eSymbol &&
                          r.printChChar == before.printChChar && r.CheckSymb == before.CheckSymb &&
                          r.bearers == before.bearers && r.isbnFormat == before.isbnFormat;
        return !same;
    };
    BarcodeEditRules rules;
    // One step of its own, unnamed; no user default changes.
    rules.ownStep = &_undo;
    rules.beforeWrite = [this](ColorBarcode& barcode) { invalidateGraphic(&barcode); };
    rules.afterWrite = [&](ColorBarcode& barcode, const TBarInfo& written) {
        // Pharmacode takes the dimensions its data asks for; the frame follows.
        if ((fields & BarFieldType) && barTypeHas(written.type, BarAbility::DimensionsFromData)) {
            barcode.setBarType(written.type);
            barcode.updateframeSize();
        }
        invalidateGraphic(&barcode);
    };
    if (applyBarcodeEdit(barcodes, edit, rules) == 0) return;
    wasChanged();
    // The barcode panel shows the same records.
    if (barcodeInfo) barcodeInfo->refresh();
}

void RectsView::setSelectedSeqInfo(const TSequence& sequence, std::uint32_t fields) {
    if (_selectedObjects.empty()) return;
    bool changed = false;
    {
        CommandStep step(_undo);
        const std::vector<GraphicPtr> selection = _selectedObjects;
        for (const GraphicPtr& o : selection) {
            invalidateGraphic(o.get());
            if (fields != 0 && isNumberingObject(*o)) {
                Sequence s = o->getSequence();
                if (fields & SequenceFieldPresent) s.setIsPresent(sequence.isPresent());
                if (fields & SequenceFieldPrefix) s.setPrefix(sequence.prefix());
                if (fields & SequenceFieldCounter) s.setCounter(sequence.counter());
                if (fields & SequenceFieldPostamble) s.setPostamble(sequence.postamble());
                if (fields & SequenceFieldIncrement) s.setIncrement(sequence.increment());
                if (fields & SequenceFieldRepeat) s.setRepeat(sequence.repeat());
                if (fields & SequenceFieldTextOnly) s.setTextOnly(sequence.textOnly());
                if (fields & SequenceFieldIsFile) s.setIsFile(sequence.isFile());
                const bool newFile = (fields & SequenceFieldPath) && s.path() != sequence.path();
                if (newFile) {
                    // The records of the old file are not this file's: the
                    // object reads its new file by its own rule.
                    s.setPath(sequence.path());
                    s.setSdata({});
                }
                if (!(s == o->getSequence())) {
                    o->setSequenceInfo(s);
                    if (newFile && s.isFile() && !s.path().empty()) {
                        o->getseq_datafile();
                        if (std::optional<MergeAlert> alert = _mergeRefresh.dataFileAlert(*o)) showMergeAlert(*alert);
                    }
                    changed = true;
                }
            }
            o->updateframeSize();
            invalidateGraphic(o.get());
        }
    }
    if (changed) wasChanged();
}

void RectsView::getFileSequense() {
    if (_selectedObjects.empty()) return;
    OpenFileRequest request;
    request.title = localizedText("Select File (.txt) for Barcode Sequense");
    request.kind = OpenFileRequest::Kind::TextData;
    _dialogs->requestOpenFile(request, [this](std::optional<std::string> path) {
        if (!path || path->empty()) return;
        if (barcodeOptDrawer) barcodeOptDrawer->setDataFilePath(*path);
        wasChanged();
    });
}

void RectsView::showHideBarcodeInfo() {
    if (_showHideBarcodeInfo) _showHideBarcodeInfo();
}

void RectsView::refreshBarcodes() {
    for (const GraphicPtr& o : rects)
        if (o->className() == "ColorBarcode") o->updateframeSize();
    setNeedsDisplay(true);
}
