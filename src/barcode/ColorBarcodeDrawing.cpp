// Measuring and drawing the symbol of a barcode object.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"
#include "barcode/ColorBarcode.h"
#include "objects/ObjectHost.h"
#include "platform/DrawingContext.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"
#include "symbologies1d/LinearDispatch.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

bool isEngineType(int type) {
    return isValidBarType(type) && barTypeInfo(type).family == BarcodeFamily::Engine;
}

// The drawing origin of a frame: its origin truncated, plus the handle width.
Point drawingOrigin(const RectF& frame, float handle) {
    auto coordinate = [handle](double v) {
        const double t = std::trunc(std::clamp(v, -30000.0, 30000.0));
        return static_cast<std::int16_t>(std::trunc(t + handle));
    };
    return Point{coordinate(frame.y), coordinate(frame.x)};
}

// How many whole points the ink of an engine symbol passes its measured
// rectangle on the left and on the right. The rectangle holds the bars and
// their quiet zones; the human-readable text is centred on the bars and, for
// long data at narrow bars, is wider than they are. The object's frame takes
// the overhang in, and the bars move right by the left one, so that what is
// selected, laid out and printed is all that is drawn.
struct TextOverhang {
    double left = 0;
    double right = 0;
};
TextOverhang engineTextOverhang(const TBarInfo& record, const BarcodeDrawingHost* host,
                                const BarcodeSettings& settings) {
    if (!record.HRT) return {};
    const std::unique_ptr<DrawingContext> ctx = DrawingContext::forRecording();
    if (!ctx || !ctx->ok()) return {};
    const Rect symbol = drawEngineSymbol(record, host, *ctx, Point{0, 0}, settings);
    double left = symbol.left, right = symbol.right;
    for (const RecordedOperation& op : ctx->recording()) {
        const bool text = op.kind == RecordedOperation::Kind::Text;
        if (!text && op.kind != RecordedOperation::Kind::Fill) continue;
        const RectF ink = text ? op.bounds : op.path.bounds();
        if (!(ink.width > 0) || !std::isfinite(ink.x) || !std::isfinite(ink.width)) continue;
        left = std::min(left, ink.x);
        right = std::max(right, ink.x + ink.width);
    }
    // Bounded: text is never drawn wider than a few label widths.
    constexpr double kLargest = 10000;
    return {std::clamp(std::ceil(symbol.left - left), 0.0, kLargest),
            std::clamp(std::ceil(right - symbol.right), 0.0, kLargest)};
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
    const BarcodeSettings settings = currentBarcodeSettings();
    if (isClassSymbolType(L.type)) {
        const SizeF size = classSymbolFrameSize(L, &_host, settings);
        if (size.width > 0 && size.height > 0) {
            frame.width = size.width;
            frame.height = size.height;
        }
        if (measured) *measured = measureClassSymbol(L, &_host, settings);
    } else if (const std::optional<RectF> matrix = matrixFrame(L, settings, measured)) {
        frame.width = matrix->width;
        frame.height = matrix->height;
    } else if (isEngineType(L.type)) {
        TBarInfo copy = L;
        const Rect r = measureEngineSymbol(copy, &_host, settings);
        if (measured) *measured = copy.BarRect;
        const TextOverhang overhang = engineTextOverhang(L, &_host, settings);
        const double w = r.right - r.left + overhang.left + overhang.right;
        const double h = r.bottom - r.top;
        if (w > 0 && h > 0) {
            frame.width = w + 2 * kHandleWidth;
            frame.height = h + 2 * kHandleWidth;
        }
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
        Point origin = drawingOrigin(frame, kHandleWidth);
        // The settings this drawing is made with, taken once for all of it.
        const BarcodeSettings settings = currentBarcodeSettings();
        if (isEngineType(working.type)) {
            origin.h = static_cast<std::int16_t>(origin.h + engineTextOverhang(working, &_host, settings).left);
            drawEngineSymbol(working, &_host, ctx, origin, settings);
        } else if (isClassSymbolType(working.type)) {
            drawClassSymbol(working, &_host, ctx, frame, settings);
        } else {
            drawMatrixSymbol(ctx, drawing, working, frame, origin, settings);
        }
        state.endShadowLayer();
        // A label printed or exported without its symbol is reported once
        // the output has ended.
        if (_drawingAlert && drawing.printing)
            _failedOutputRecords[_printedRecord.value_or(drawing.record)] = *_drawingAlert;
    }
    if (canDrawsImage() && drawsImage()) drawImage(ctx, drawing);
}
