// Measuring and drawing the symbol of a barcode object.

#include "barcode/ColorBarcode.h"
#include "barcode/SymbologyFamilies.h"
#include "objects/ObjectHost.h"
#include "platform/DrawingContext.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The drawing origin of a frame: its origin truncated, plus the handle width.
Point drawingOrigin(const RectF& frame, float handle) {
    auto coordinate = [handle](double v) {
        const double t = std::trunc(std::clamp(v, -30000.0, 30000.0));
        return static_cast<std::int16_t>(std::trunc(t + handle));
    };
    return Point{coordinate(frame.y), coordinate(frame.x)};
}

// The context's state for the symbol: saved, with the CMYK setting applied,
// and put back (open shadow layer included) however the drawing ends.
class SymbolState {
public:
    SymbolState(DrawingContext& ctx, bool cmyk) : _ctx(ctx), _keptCMYK(ctx.useCMYK()) {
        _ctx.save();
        if (cmyk) _ctx.setUseCMYK(true);
    }
    ~SymbolState() {
        endShadowLayer();
        _ctx.restore();
        _ctx.setUseCMYK(_keptCMYK);
    }
    SymbolState(const SymbolState&) = delete;
    SymbolState& operator=(const SymbolState&) = delete;

    // Everything drawn until the end casts one shadow.
    void beginShadowLayer(const Shadow& shadow) {
        _ctx.setShadow(shadow);
        _ctx.beginTransparencyLayer();
        _layer = true;
    }
    void endShadowLayer() {
        if (!_layer) return;
        _layer = false;
        _ctx.endTransparencyLayer();
        _ctx.clearShadow();
    }

private:
    DrawingContext& _ctx;
    bool _keptCMYK;
    bool _layer = false;
};

}  // namespace

RectF ColorBarcode::frameForRecord(const TBarInfo& record, std::optional<Rect>* measured) const {
    TBarInfo L = record;
    if (isTextOnly(L)) L.barH = 0;

    // The size the symbol needs; the current size when it cannot be measured.
    const RectF old = _frameBounds;
    RectF frame = old;
    const BarcodeSettings settings = currentBarcodeSettings(measuringOptions().spaceAroundBarcode);
    if (const SymbologyFamily* family = symbologyFamilyOf(L.type)) {
        const SymbolMeasure found = family->measure(SymbolInput{L, &_host, settings, old});
        if (found.frame) {
            frame.width = found.frame->width;
            frame.height = found.frame->height;
        }
        if (measured && found.measured) *measured = *found.measured;
    }

    // With merge data the label alignment decides which edge stays: the right
    // edge (3), the centre (2) or the left edge; the top edge always stays.
    if (_seqInfo.isPresent()) {
        if (_labelAlignmnt == 3)
            frame.x += old.width - frame.width;
        else if (_labelAlignmnt == 2)
            frame.x += (old.width - frame.width) / 2;
    }
    return frame;
}

DrawingOptions ColorBarcode::measuringOptions() const {
    return _mainView ? _mainView->drawingOptions() : DrawingOptions::standalone();
}

RectF ColorBarcode::updateframeSize(const TBarInfo& record, bool setrect) {
    if (!setrect) return frameForRecord(record);
    std::optional<Rect> measured;
    const RectF frame = frameForRecord(record, &measured);
    if (frame != _frameBounds) {
        // Through the plain box's operation: an undo step when registration is
        // on and a redraw, but no size limits or bar re-measuring. The step is
        // left for the panel that made the change to name.
        applyFrameBounds(frame, false);
    }
    if (measured) _barInfo.BarRect = *measured;
    return frame;
}

bool ColorBarcode::previewsMergeRecord(const DrawingOptions& drawing) const {
    return _isDrawBarcode && isSeqActive() && _export == OutputScreen && !drawing.printCommand;
}

TBarInfo ColorBarcode::shownRecord(const DrawingOptions& drawing) const {
    if (!previewsMergeRecord(drawing)) {
        TBarInfo record = _barInfo;
        if (isTextOnly(record)) record.barH = 0;
        return record;
    }
    return recordAt(drawing.record);
}

TBarInfo ColorBarcode::recordAt(std::int64_t i) const {
    TBarInfo record = _barInfo;
    if (isTextOnly(record)) record.barH = 0;
    if (!isSeqActive()) return record;
    std::optional<std::string> value;
    if (_seqInfo.isFile()) {
        i = std::min<std::int64_t>(i, getPageCount() - 1);
        if (_seqInfo.repeatFile() >= 2) i /= _seqInfo.repeatFile();
        // Kept within the records that exist.
        i = std::max<std::int64_t>(i, 0);
        const auto at = static_cast<std::uint64_t>(i);
        if (!_ed.array().empty()) {
            if (at < _ed.array().size()) value = _ed.array()[at];
        } else if (at < fileRecords().size()) {
            value = fileRecords()[at];
        }
    } else {
        value = makeSeqData(i);
    }
    if (value) record.setData(*value);
    return record;
}

void ColorBarcode::fitFrameToShownRecord(const DrawingOptions& drawing) {
    if (!previewsMergeRecord(drawing)) return;
    // The preview's size is not an edit: it leaves no undo step.
    const UndoRegistrationPause pause(undoManager());
    try {
        updateframeSize(shownRecord(drawing), true);
    } catch (const std::exception& e) {
        logText(e.what());
    }
}

void ColorBarcode::drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected) {
    // The box as a text-mode object draws it, without the image.
    const bool wasEdit = _isedit;
    const bool hadImage = _drawsimg;
    _isedit = true;
    _drawsimg = false;
    ColorRect::drawFrame(ctx, drawing, aRect, selected);
    _isedit = wasEdit;
    _drawsimg = hadImage;

    SymbolState state(ctx, drawing.cmyk);
    flipFrame(ctx);
    rotateFrame(ctx, _angle);
    if (_isDrawBarcode) {
        _errorText.clear();
        _drawingAlert.reset();
        // The record shown and the frame it takes, computed here and not kept:
        // the canvas has already given the object that frame
        // (fitFrameToShownRecord), so drawing changes nothing.
        const TBarInfo working = shownRecord(drawing);
        RectF frame = _frameBounds;
        if (previewsMergeRecord(drawing)) {
            try {
                frame = frameForRecord(working);
            } catch (const std::exception& e) {
                logText(e.what());
            }
        }
        // Bars, text and modules cast one shadow together.
        if (drawsShadow()) state.beginShadowLayer(shadowAtZoom(drawing.zoom));
        const Point origin = drawingOrigin(frame, kHandleWidth);
        // The settings this drawing is made with, taken once for all of it.
        const BarcodeSettings settings = currentBarcodeSettings(drawing.spaceAroundBarcode);
        if (const SymbologyFamily* family = symbologyFamilyOf(working.type)) {
            const SymbolDrawing how{.context = ctx,
                                    .origin = origin,
                                    .colour = _host.strokeColor(),
                                    .vector = _export == OutputVector,
                                    .workbookData = !_ed.array().empty()};
            const SymbolOutcome outcome = family->draw(SymbolInput{working, &_host, settings, frame}, how);
            if (outcome.alert) alertWithMessage(*outcome.alert, "");
            if (outcome.message) drawText(ctx, drawing, *outcome.message);
        }
        state.endShadowLayer();
        // A label printed or exported without its symbol is reported once
        // the output has ended.
        if (_drawingAlert && drawing.printing)
            _failedOutputRecords[_printedRecord.value_or(drawing.record)] = *_drawingAlert;
    }
    if (canDrawsImage() && drawsImage()) drawImage(ctx, drawing);
}
