// The barcode object on the canvas: which types resize or keep their aspect,
// how a new size is limited and turned into bar dimensions, the knobs, the
// image over QR symbols and the messages of symbols that cannot be drawn.

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"
#include "barcode/ColorBarcode.h"
#include "objects/Gradient.h"
#include "objects/ObjectHost.h"
#include "objects/specImage.h"
#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest and largest bar dimensions the size search may reach: a bar
// width in thousandths of an inch, a bar height in inches.
constexpr double kMinBarWidth = 0.5;
constexpr double kMaxBarWidth = 1000;
constexpr double kMinBarHeight = 0.01;
constexpr double kMaxBarHeight = 100;
// Steps of one direction before the search gives up on a size that does not
// respond to the bar dimension (a symbol drawn as its error text).
constexpr int kMaxStepsPerPass = 2000;
constexpr double kSmallestStep = 0.0001;

bool isMeasurableType(int type) { return isValidBarType(type); }

}  // namespace

bool ColorBarcode::fixRatio() const { return isFixedRatioType(_barInfo.type); }

bool ColorBarcode::isResizable() const { return _isresizable || isResizableType(_barInfo.type); }

// --- size limits -------------------------------------------------------------------

void ColorBarcode::setFrameBounds(const RectF& requested) {
    RectF rect = requested;
    if (!fixRatio() && isMeasurableType(_barInfo.type)) {
        // The symbol at its smallest and at its largest bar dimensions.
        TBarInfo smallest = _barInfo;
        smallest.barH = 0.1;
        smallest.barW = smallest.spaceW = 6;
        smallest.widthAdjust = 0;
        TBarInfo largest = _barInfo;
        largest.barH = 3.0;
        largest.barW = largest.spaceW = 50;
        largest.widthAdjust = 0;
        const RectF low = frameForRecord(smallest);
        const RectF high = frameForRecord(largest);
        // A type whose size does not follow its bar dimensions is not limited.
        if (low != high) {
            rect.width = std::min(std::max(rect.width, low.width), high.width);
            rect.height = std::min(std::max(rect.height, low.height), high.height);
        }
    }
    ColorRect::setFrameBounds(rect);
    const int type = _barInfo.type;
    if (!fixRatio() && _isresizable && _dragging && !barTypeHas(type, BarAbility::DimensionsFromData)) {
        // The width is searched at the new bar height.
        const double keptH = _barInfo.barH;
        const double barH = findHeight();
        _barInfo.barH = barH;
        const double barW = findWidth();
        _barInfo.barH = keptH;
        setBarDimensions(barH, barW, barW);
    } else if (barTypeHas(type, BarAbility::RowsInProportion)) {
        // Stacked and truncated DataBar keep their rows in proportion.
        _barInfo.barH = 13 * _barInfo.barW;
    }
}

void ColorBarcode::setBarDimensions(double barH, double barW, double spaceW) {
    const double keptH = _barInfo.barH, keptW = _barInfo.barW, keptS = _barInfo.spaceW;
    registerUndo([this, keptH, keptW, keptS] { setBarDimensions(keptH, keptW, keptS); }, {});
    _barInfo.barH = barH;
    _barInfo.barW = barW;
    _barInfo.spaceW = spaceW;
    if (_mainView) _mainView->invalidateGraphic(this);
}

void ColorBarcode::setWidth(float w) {
    ColorRect::setWidth(w);
    if (fixRatio() || !_isresizable) return;
    _barInfo.barW = _barInfo.spaceW = findWidth();
}

void ColorBarcode::setHeight(float h) {
    ColorRect::setHeight(h);
    if (fixRatio() || !_isresizable) return;
    _barInfo.barH = findHeight();
}

// --- the size search ----------------------------------------------------------------
//
// Starting from the current dimension, steps of 1 towards the box, then half
// the step back, and so on until the step is below 0.0001. The measured size
// is in whole points. Every pass is bounded, the dimension stays within its
// limits, and a size that does not follow the dimension ends the search.

namespace {

template <typename Measure>
double searchDimension(double start, double target, double lowest, double highest, Measure measure) {
    double value = std::clamp(std::isfinite(start) ? start : lowest, lowest, highest);
    if (!std::isfinite(target)) return value;
    double measured = measure(value);
    double step = 1.0;
    while (step >= kSmallestStep) {
        if (target > measured) {
            for (int i = 0; i < kMaxStepsPerPass && target > measured; ++i) {
                if (value + step > highest) break;
                value += step;
                measured = measure(value);
            }
        } else if (target < measured) {
            for (int i = 0; i < kMaxStepsPerPass && target < measured; ++i) {
                if (value - step < lowest) break;
                value -= step;
                measured = measure(value);
            }
        } else {
            break;
        }
        step /= 2;
    }
    return value;
}

}  // namespace

double ColorBarcode::findWidth() {
    TBarInfo copy = _barInfo;
    const bool printing = _mainView && _mainView->drawingOptions().printCommand;
    if (isSeqActive() && _seqInfo.isFile() && _export == OutputScreen && !printing) modifyTextInBarinfo(copy);
    if (!isMeasurableType(copy.type)) return copy.barW > 0 ? copy.barW : kMinBarWidth;
    return searchDimension(copy.barW, _frameBounds.width, kMinBarWidth, kMaxBarWidth, [&](double barW) {
        copy.barW = copy.spaceW = barW;
        return std::trunc(frameForRecord(copy).width);
    });
}

double ColorBarcode::findHeight() {
    TBarInfo copy = _barInfo;
    if (!isMeasurableType(copy.type)) return copy.barH > 0 ? copy.barH : kMinBarHeight;
    return searchDimension(copy.barH, _frameBounds.height, kMinBarHeight, kMaxBarHeight, [&](double barH) {
        copy.barH = barH;
        return std::trunc(frameForRecord(copy).height);
    });
}

// --- knobs ------------------------------------------------------------------------------

TKnob ColorBarcode::resizeByMovingKnob(TKnob knob, PointF p, const PointerEvent& event) {
    _dragging = true;
    const bool wasEdit = _isedit;
    _isedit = true;
    const TKnob result = ColorRect::resizeByMovingKnob(knob, p, event);
    _dragging = false;
    _isedit = wasEdit;
    return result;
}

TKnob ColorBarcode::knobUnderPoint(PointF p) const {
    // The knobs lie on the box inside the handle margin, as in text mode.
    auto* self = const_cast<ColorBarcode*>(this);
    const bool wasEdit = isEdit();
    self->setEdit(true);
    const TKnob result = ColorRect::knobUnderPoint(p);
    self->setEdit(wasEdit);
    return result;
}

void ColorBarcode::drawSelect(DrawingContext& ctx, const DrawingOptions& drawing, const RectF&) {
    ctx.save();
    flipFrame(ctx);
    rotateFrame(ctx, _angle);
    if (!isEditable()) drawHandlesInView(ctx, drawing);
    ctx.restore();
}

void ColorBarcode::drawHandlesInView(DrawingContext& ctx, const DrawingOptions& drawing) const {
    if (drawing.printing) return;
    const RectF box = _frameBounds.insetBy(kHandleWidth, kHandleWidth);
    const std::uint32_t mask = knobMask();
    for (TKnob id = KnobTopLeft; id <= KnobBottomRight; ++id)
        if (mask & (1u << id)) drawHandleAtPoint(ctx, knobPosition(id, box), drawing);
}

// --- the image over a QR symbol ----------------------------------------------------------

std::optional<RectF> ColorBarcode::overlayImageRect() const {
    if (!_image || !_image->isValid()) return std::nullopt;
    const SizeF is = _image->size();
    if (!(is.width > 0) || !(is.height > 0)) return std::nullopt;
    const RectF box = _isedit ? _frameBounds.insetBy(kHandleWidth, kHandleWidth) : _frameBounds;
    double sx = box.width / is.width;
    double sy = box.height / is.height;
    if (!_isscalewithbox) {
        // The scales are relative to the image fitted into the box.
        sx *= _ximg_scale / 100.0;
        sy *= _yimg_scale / 100.0;
    }
    RectF drawn{box.x + Length::fromInches(getXImageOffset()).points(), box.y + Length::fromInches(getYImageOffset()).points(),
                is.width * sx, is.height * sy};
    if (_centeredImage && !_isscalewithbox) {
        drawn.x += (box.width - drawn.width) / 2;
        drawn.y += (box.height - drawn.height) / 2;
    }
    return drawn;
}

void ColorBarcode::drawImage(DrawingContext& ctx, const DrawingOptions&) {
    const std::optional<RectF> dest = overlayImageRect();
    if (!dest) return;
    ImagePtr prepared = _image->prepareImage();
    if (!prepared) return;
    ctx.save();
    if (_shadow) {
        if (std::optional<Colour> c = createCGColorFromNSColor(_shadowColor))
            ctx.setShadow(Shadow::atAngle(_shadowDistance, _shadowAngle, _shadowBlur, *c));
    }
    ctx.setCompositeOperation(CompositeOperation::SourceOver);
    ctx.drawImage(prepared, *dest, img_opacity / 100.0);
    ctx.restore();
}

// --- messages ------------------------------------------------------------------------------

void ColorBarcode::drawText(DrawingContext& ctx, const DrawingOptions& drawing, std::string_view message) {
    _errorText.assign(message);
    if (message.empty()) return;
    // Laid out as the object's own text is: a 10-point inset and the text
    // views' 5-point line padding on both sides.
    constexpr double kLinePadding = 5;
    const TextAttributes attributes{.font = Font("Helvetica", 9),
                                    .colour = changeColorIfCMYK(Colour::calibratedWhite(1.0 / 3.0), drawing.cmyk),
                                    .paragraphStyle = ParagraphStyle{.alignment = TextAlignment::Center}};
    const RectF box = errorTextRect();
    // A box too small for a line shows nothing rather than text outside it.
    if (!(box.width > 2 * kLinePadding) || !(box.height > 0)) return;
    const TextLayout layout(AttributedText(message, attributes), box.width, kLinePadding);
    if (!layout.hasGlyphs()) return;
    ctx.save();
    layout.draw(ctx, {box.x, box.y});
    ctx.restore();
}

RectF ColorBarcode::unturnedDrawnBounds(const DrawingOptions& drawing) const {
    RectF r = ColorRect::unturnedDrawnBounds(drawing);
    if (canDrawsImage() && drawsImage())
        if (const std::optional<RectF> image = overlayImageRect()) r = r.unionWith(*image);
    // The message of the last drawing: a change of data or type redraws the
    // object, which sets it anew.
    if (!_errorText.empty()) {
        const RectF box = errorTextRect();
        const TextLayout layout(AttributedText(_errorText, {.font = Font("Helvetica", 9)}), box.width, 5);
        r = r.unionWith({box.x, box.y, std::max(0.0, box.width), layout.size().height + 2});
    }
    return r;
}

RectF ColorBarcode::errorTextRect() const {
    const RectF box = _frameBounds.insetBy(10, 10);
    return {box.x + _lineWidth, box.y + _lineWidth, box.width, box.height};
}

void ColorBarcode::alertWithMessage(std::string_view message, std::string_view detail) {
    _drawingAlert = std::string(message);
    raiseAlert({Alert{std::string(message), std::string(detail)}, {_barInfo.type, _barInfo.data()}});
}

void ColorBarcode::raiseAlert(RaisedAlert raised) {
    if (_alertSheetFor && *_alertSheetFor == raised.symbol) return;
    _alertSheetFor = std::move(raised.symbol);
    _alertSheet = std::move(raised.alert);
}

std::optional<ColorBarcode::Alert> ColorBarcode::takeAlertSheet() {
    std::optional<Alert> alert = std::move(_alertSheet);
    _alertSheet.reset();
    return alert;
}

std::map<std::int64_t, std::string> ColorBarcode::takeFailedOutputRecords() {
    std::map<std::int64_t, std::string> records;
    records.swap(_failedOutputRecords);
    return records;
}

std::optional<ColorBarcode::RaisedAlert> ColorBarcode::takeRaisedAlert() {
    std::optional<Alert> alert = takeAlertSheet();
    if (!alert || !_alertSheetFor) return std::nullopt;
    return RaisedAlert{std::move(*alert), *_alertSheetFor};
}
