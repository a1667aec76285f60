// The zoom of the canvas: commands, gestures and the fit of the view's frame
// and bounds to the window. Zoom values are single precision and compared as
// such, so that a zoom reached by steps (1.1 by the wheel) compares equal to
// the same figure typed in.

#include "canvas/RectsView.h"

#include "platform/Length.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kMinimumZoom = 0.25f;
constexpr float kMaximumZoom = 8.0f;
// A display coefficient outside this range comes from a display that reports
// a wrong physical size (0 mm on virtual screens); the label is then shown at
// one screen point per label point.
constexpr float kMinimumCoefficient = 0.5f;
constexpr float kMaximumCoefficient = 4.0f;
// The fit leaves this much of the area free around the label (screen points).
constexpr double kFitMargin = 20;

float saneCoefficient(float k) {
    return std::isfinite(k) && k >= kMinimumCoefficient && k <= kMaximumCoefficient ? k : 1.0f;
}

}  // namespace

float RectsView::zoomCoefficientForDisplay(SizeF pixels, SizeF millimetres) {
    const float width = static_cast<float>(pixels.width), height = static_cast<float>(pixels.height);
    const double horizontal = width / millimetres.width * Length::kMillimetresPerInch;
    const double vertical = height / millimetres.height * Length::kMillimetresPerInch;
    return saneCoefficient(static_cast<float>((horizontal + vertical) / (2 * Length::kPointsPerInch)));
}

void RectsView::setZoomCoeff(float k) {
    _zoomCoeff = saneCoefficient(k);
    _zoomValue = _prevZoomValue = _zoomCoeff;
}

void RectsView::setZoom(float z) {
    _prevZoomValue = _zoomValue;
    _zoomValue = z * _zoomCoeff;
}

void RectsView::zoomChange(float z) {
    if (_isMouseTracking || !std::isfinite(z)) return;
    const bool fit = _FitPage != FitNone;
    if (z == 0 && !fit) return;
    if (z * _zoomCoeff == _zoomValue && !fit) return;
    // A fit replaces the zoom itself, beyond these limits if need be.
    if (!fit) z = std::clamp(z, kMinimumZoom, kMaximumZoom);
    setZoom(z);
    resizeRectViewBound(true, true);
    _host->invalidateAll();
}

void RectsView::zoomMenuSelect(int tag) {
    if (_isMouseTracking) return;
    _FitPage = FitNone;
    // tag, user zoom, fit mode (6 is the separator's place)
    struct Choice {
        int tag;
        float zoom;
        FitMode fit;
    };
    static constexpr Choice kChoices[] = {
        {0, 0.25f, FitNone}, {1, 0.5f, FitNone}, {2, 1.0f, FitNone}, {3, 1.5f, FitNone},
        {4, 2.0f, FitNone},  {5, 4.0f, FitNone}, {6, 1.0f, FitNone}, {7, 1.0f, FitPage},
        {8, 1.0f, FitWidth}, {9, 1.0f, FitHeight},
    };
    float z = 1.0f;
    for (const Choice& c : kChoices)
        if (c.tag == tag) {
            z = c.zoom;
            _FitPage = c.fit;
        }
    zoomChange(z);
}

void RectsView::zoomIn() {
    if (_isMouseTracking) return;
    _FitPage = FitNone;
    zoomChange(_zoomValue / _zoomCoeff + 0.2f);
}

void RectsView::zoomOut() {
    if (_isMouseTracking) return;
    _FitPage = FitNone;
    zoomChange(_zoomValue / _zoomCoeff - 0.2f);
}

void RectsView::adjustZoom() {
    if (_isMouseTracking) return;
    // Leaving the fit mode first: in it, the fit would replace the 100 % again.
    _FitPage = FitNone;
    zoomChange(1.0f);
}

void RectsView::magnifyWithEvent(double magnification) {
    if (_isMouseTracking) return;
    _FitPage = FitNone;
    zoomChange(_zoomValue / _zoomCoeff + static_cast<float>(magnification));
}

bool RectsView::scrollWheel(double dx, double dy, double dz, unsigned modifiers) {
    if (!(modifiers & ModifierCtrl)) return false;
    if (_isMouseTracking) return true;
    _FitPage = FitNone;
    const double d = dx + dy + dz;
    float z = getZoom();
    // Above 100 % (110 % on the way down) the step is a tenth of the zoom,
    // below it a tenth of 100 %.
    if (d > 0)
        z = z > 1.0f ? z + 0.1f * z : z + 0.1f;
    else if (d < 0)
        z = z > 1.1f ? z - 0.1f * z : z - 0.1f;
    zoomChange(z);
    return true;
}

void RectsView::rotateWithEvent(float degrees, bool shift) {
    if (_isMouseTracking) return;
    rotateObjects(shift, -degrees);
}

RectF RectsView::availableArea() const {
    RectF a = _host->clipFrame();
    if (_rulers->rulersVisible()) {
        const double w = _rulers->verticalThickness(), h = _rulers->horizontalThickness();
        a.x += w;
        a.width -= w;
        a.y += h;
        a.height -= h;
    }
    return a;
}

void RectsView::resizeRectViewBound(bool resize, bool center) {
    if (_isMouseTracking || !hasLabel()) return;
    const RectF a = availableArea();
    const float labelWidth = _tlabel.getwidth(), labelHeight = _tlabel.getheight();
    const bool labelHasSize =
        std::isfinite(labelWidth) && std::isfinite(labelHeight) && labelWidth > 0 && labelHeight > 0;

    // The fit: no fit for a label without size, and never a zoom that is not
    // a positive number (an area smaller than the margin).
    if (_FitPage != FitNone && labelHasSize) {
        const float fitW = static_cast<float>((a.width - kFitMargin) / Length::fromInches(labelWidth).pointsF());
        const float fitH = static_cast<float>((a.height - kFitMargin) / Length::fromInches(labelHeight).pointsF());
        const float fit = _FitPage == FitPage ? std::min(fitW, fitH) : _FitPage == FitHeight ? fitH : fitW;
        if (std::isfinite(fit) && fit > 0) {
            _prevZoomValue = _zoomValue;
            _zoomValue = fit;
        }
    }

    const float z = _zoomValue;
    if (!(z > 0) || !std::isfinite(z)) return;
    const float labelW = labelHasSize ? Length::fromInches(labelWidth).pointsF() : 0.0f;
    const float labelH = labelHasSize ? Length::fromInches(labelHeight).pointsF() : 0.0f;
    // Margins around the label, per axis, where it fits the area.
    const float mx = std::max(0.0f, static_cast<float>((a.width - labelW * z) / (2 * z)));
    const float my = std::max(0.0f, static_cast<float>((a.height - labelH * z) / (2 * z)));
    // The label with its margins, and the area: where the label fits, the
    // bounds span the area with the label centred; else exactly the label.
    const double right = std::max<double>(labelW, -mx + a.width / z);
    const double bottom = std::max<double>(labelH, -my + a.height / z);
    const RectF b{-mx, -my, right + mx, bottom + my};

    const RectF visibleBefore = _host->visibleRect();
    const PointF middle = visibleBefore.center();
    const RectF old = _bounds;
    const float before = _laidOutZoom;
    if (resize || old != b || z != before) {
        _frameSize = {b.width * z, b.height * z};
        _bounds = b;
        _laidOutZoom = z;
        _host->setFrameAndBounds(_frameSize, _bounds);
        setRulerOffsets();
        if (center && z != before)
            _host->scrollTo({middle.x - a.width * 0.5 / z, middle.y - a.height * 0.5 / z});
        else if (old.x > b.x || old.y > b.y)
            _host->scrollTo(visibleBefore.origin());
    }

    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(getZoom()) * 100.0);
    _zoomButton.setZoomValue(std::string(text));
    _host->setZoomText(text);
}

// Screen points per canvas point as the view is laid out.
static double layoutScale(SizeF frame, const RectF& bounds, float zoomValue) {
    if (bounds.width > 0 && frame.width > 0) return frame.width / bounds.width;
    return zoomValue > 0 ? zoomValue : 1;
}

PointF RectsView::canvasPoint(PointF framePoint) const {
    const double s = layoutScale(_frameSize, _bounds, _zoomValue);
    return {_bounds.x + framePoint.x / s, _bounds.y + framePoint.y / s};
}

PointF RectsView::framePoint(PointF canvasPoint) const {
    const double s = layoutScale(_frameSize, _bounds, _zoomValue);
    return {(canvasPoint.x - _bounds.x) * s, (canvasPoint.y - _bounds.y) * s};
}

void RectsView::setRulerOffsets() { _rulers->setRulerOffsets({-_bounds.x, -_bounds.y}); }
