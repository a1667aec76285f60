/*
 * Holds the state that drawing objects share (frame, angle, flips, colours, image and shadow
 * settings) and changes it in steps that can be undone. A typical setter saves the old value,
 * registers a call to itself with that value, stores the new one and calls changed(). Frame
 * changes go through setFrameBounds or applyFrameBounds, which limit the numbers and register the
 * undo, and then through placeFrameBounds, which stores the frame and tells the view. The view
 * supplies the undo manager and receives the redraws; an object without one has neither.
 * Subclasses build on this through virtual methods such as makeEmpty.
 */
#include "objects/ColorRect.h"

#include "localisation/Language.h"
#include "objects/Group.h"
#include "objects/ObjectHost.h"
#include "platform/DrawingContext.h"
#include "platform/FontPanel.h"
#include "platform/Settings.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

PointF rotated(PointF p, float degrees, PointF centre) {
    return AffineTransform::rotation(degrees, centre).apply(p);
}

}  // namespace

// --- creation and copying --------------------------------------------------------

ColorRect::ColorRect(const RectF& frame)
    : _frameBounds(frame),
      _color_fill(Colour::calibratedWhite(0.7, 0.5)),
      _color_stroke(Colour::black()),
      _fillColor2(Colour::calibratedRGB(1, 0, 0)),
      _shadowColor(Colour::calibratedWhite(0, 0.5)),
      _tintColor(Colour::calibratedRGB(1, 1, 1, 0)),
      _textFrame(frame) {
    // The optional colours were all filled in by the initialisers above, so they can be
    // dereferenced here. Black is set as black ink alone instead of being converted, since a
    // conversion may mix in other inks.
    if (Settings::standard().boolForKey("useCMYK")) {
        _color_stroke = Colour::deviceCMYK(0, 0, 0, 1, 1);
        _color_fill = _color_fill->convertedToGenericCMYK();
        _fillColor2 = _fillColor2->convertedToGenericCMYK();
        _shadowColor = _shadowColor->convertedToGenericCMYK();
        _tintColor = _tintColor->convertedToGenericCMYK();
    }
    // Creating an object, even an empty one or a copy, also changes the selection of the shared
    // font panel.
    FontPanel::shared().setSelectedFont(Font::userFont(12), false);
}

// When set, _group and _mainView must still point to living objects at this moment, because both
// are called here.
ColorRect::~ColorRect() {
    // A group never keeps a member that is gone.
    if (_group) _group->removeObject(this);
    // Undo steps that would call into this object must not outlive it.
    if (UndoManager* um = undoManager()) um->removeAllActionsWithTarget(this);
}

std::unique_ptr<ColorRect> ColorRect::makeEmpty() const { return std::make_unique<ColorRect>(RectF{}); }

// makeEmpty gives an object of the subclass's own type, and the setters then fill it, so values
// derived from others, such as the text frame and the text inset, are set along with them. The
// lock is not passed on. A new attribute that copies should keep has to be added to this list.
std::unique_ptr<ColorRect> ColorRect::copyWithZone() const {
    std::unique_ptr<ColorRect> copy = makeEmpty();
    copy->setFrameBounds(_frameBounds);
    copy->setStrokeColor(_color_stroke);
    copy->setFillColor(_color_fill);
    copy->setStrokeLineWidth(_lineWidth);
    copy->setDrawsFill(_fill);
    copy->setDrawsStroke(_stroke);
    copy->setDrawsShadow(_shadow);
    copy->setXImageOffset(_ximg_offset);
    copy->setYImageOffset(_yimg_offset);
    copy->setXImageScale(_ximg_scale);
    copy->setYImageScale(_yimg_scale);
    copy->setAngle(_angle, false);
    copy->setEdit(_isedit);
    copy->setResizable(_isresizable);
    copy->setScaleWithBox(_isscalewithbox);
    copy->setDrawsImage(_drawsimg);
    copy->setImageOpacity(img_opacity);
    copy->setImageTile(img_tile);
    copy->setFillType(_fillType);
    copy->setFillColor2(_fillColor2);
    copy->setFillAngle(_fillAngle);
    copy->setShadowDistance(_shadowDistance);
    copy->setShadowColor(_shadowColor);
    copy->setShadowAngle(_shadowAngle);
    copy->setShadowBlur(_shadowBlur);
    copy->setLinePattern(_linePattern);
    copy->setFixRatio(_fixRatio);
    copy->setTintImage(_tint);
    copy->setTintImageColor(_tintColor);
    copy->setFlipHor(_flipH);
    copy->setFlipVert(_flipV);
    return copy;
}

UndoManager* ColorRect::undoManager() const { return _mainView ? _mainView->undoManager() : nullptr; }

// --- undo and redraw helpers --------------------------------------------------------

void ColorRect::recordUndo(UndoManager& um, std::function<void()> inverse, std::string_view actionKey) {
    um.registerUndo(this, std::move(inverse));
    // An empty key leaves the name of the step alone. The frame setters rely on this, as their
    // name depends on what changed and is set later in placeFrameBounds.
    if (!actionKey.empty()) um.setActionName(localizedText(actionKey));
}

// Passing null in place of the object asks for the whole canvas, for changes that show outside the
// object's own area. The view is told of a Frame change here whichever attribute was set.
void ColorRect::changed(bool wholeCanvas) {
    if (!_mainView) return;
    _mainView->invalidateGraphic(wholeCanvas ? nullptr : this);
    _mainView->objectChanged(this, ObjectAspect::Frame);
}

RectF ColorRect::knobBox() const {
    return _isedit ? _frameBounds.insetBy(kHandleWidth, kHandleWidth) : _frameBounds;
}

// --- geometry ----------------------------------------------------------------------

namespace {

// Coordinates stay within what a document keeps when it is read again
// (checkBounds): a drag at a small zoom or a run of nudges could take an object
// past it, and the saved file then reopened with the object at 0.
RectF keptWithinLimits(const RectF& r, const RectF& old) {
    // Each number is treated on its own. One that is not finite falls back to the old value and
    // has to be tested first, as clamping does not remove a NaN.
    const auto within = [](double v, double keep) {
        if (!std::isfinite(v)) return keep;
        const double limit = ColorRect::kLargestCoordinate;
        return std::clamp(v, -limit, limit);
    };
    return {within(r.x, old.x), within(r.y, old.y), within(r.width, old.width), within(r.height, old.height)};
}

}  // namespace

// The comparison comes after the limiting, so a request that ends up at the present frame leaves
// no undo step. Undo calls this method again, and that call registers the step for redo.
void ColorRect::setFrameBounds(const RectF& requested) {
    const RectF rect = keptWithinLimits(requested, _frameBounds);
    if (rect == _frameBounds) return;
    const RectF old = _frameBounds;
    registerUndo([this, old] { setFrameBounds(old); }, {});
    placeFrameBounds(rect, true);
}

// Works like setFrameBounds, but with nameStep off the undo name is left to the caller. The flag
// travels with the undo step, so undo and redo treat the name the same way.
void ColorRect::applyFrameBounds(const RectF& requested, bool nameStep) {
    const RectF rect = keptWithinLimits(requested, _frameBounds);
    if (rect == _frameBounds) return;
    const RectF old = _frameBounds;
    registerUndo([this, old, nameStep] { applyFrameBounds(old, nameStep); }, {});
    placeFrameBounds(rect, nameStep);
}

void ColorRect::placeFrameBounds(const RectF& rect, bool nameStep) {
    const RectF old = _frameBounds;
    // The old area has to be marked while the frame still holds the old values; changed() marks
    // the new area at the end.
    if (_mainView) _mainView->invalidateGraphic(this);

    bool moved = rect.x != old.x || rect.y != old.y;
    bool resized = rect.width != old.width || rect.height != old.height;
    // A new x alone counts as an origin change, a new width alone as a size change, and both
    // together as a bounds change.
    const char* key = moved && !resized ? "Change Object Origin" : moved ? "Change Object Bounds" : "Change Object Size";

    _frameBounds = rect;
    // A barcode uses its whole frame for text; other objects leave the handle margin free.
    _textFrame = className() == "ColorBarcode" ? rect : rect.insetBy(kHandleWidth, kHandleWidth);

    if (UndoManager* um = undoManager(); um && nameStep) um->setActionName(localizedText(key));
    changed();
}

// These four give the box the user sees: with _isedit on, the handle margin is taken off on all
// sides. The setters below add it again before they store the frame.
float ColorRect::originX() const { return static_cast<float>(_frameBounds.x + (_isedit ? kHandleWidth : 0)); }
float ColorRect::originY() const { return static_cast<float>(_frameBounds.y + (_isedit ? kHandleWidth : 0)); }
float ColorRect::width() const { return static_cast<float>(_frameBounds.width - (_isedit ? 2 * kHandleWidth : 0)); }
float ColorRect::height() const { return static_cast<float>(_frameBounds.height - (_isedit ? 2 * kHandleWidth : 0)); }

void ColorRect::setOriginX(float x) {
    // The lock is tested here and not in setFrameBounds, so an undo step can still put back the
    // frame of an object that was locked.
    if (_locked) return;
    RectF r = _frameBounds;
    r.x = x - (_isedit ? kHandleWidth : 0);
    setFrameBounds(r);
}

void ColorRect::setOriginY(float y) {
    if (_locked) return;
    RectF r = _frameBounds;
    r.y = y - (_isedit ? kHandleWidth : 0);
    setFrameBounds(r);
}

void ColorRect::setWidth(float w) {
    // Written as a negated comparison so that NaN is refused too. A width equal to the minimum is
    // also refused.
    if (!(w > minSize().width) || _locked || !isResizable()) return;
    RectF r = frameBounds();
    // The ratio is kept for the whole frame, margin included. Without a margin, a frame of 100 by
    // 50 set to width 200 gets height 200 / 100 * 50 = 100.
    double nw = w + (_isedit ? 2 * kHandleWidth : 0);
    double nh = r.height;
    // A box without width has no ratio to keep.
    if (fixRatio() && r.width != 0) nh = nw / r.width * r.height;
    setFrameBounds({r.x, r.y, nw, nh});
}

void ColorRect::setHeight(float h) {
    if (!(h > minSize().height) || _locked || !isResizable()) return;
    RectF r = frameBounds();
    double nh = h + (_isedit ? 2 * kHandleWidth : 0);
    double nw = r.width;
    // As in setWidth, the other side follows the ratio, and a box of height 0 is left out to avoid
    // dividing by zero.
    if (fixRatio() && r.height != 0) nw = r.width * nh / r.height;
    setFrameBounds({r.x, r.y, nw, nh});
}

void ColorRect::setAngle(float a, bool undo) {
    // The lock stops undo calls as well, since they come back through this method.
    if (_locked) return;
    if (undo) {
        float old = _angle;
        registerUndo([this, old] { setAngle(old, true); }, "Change Object Angle");
    }
    // A turned object covers another area, so it is marked both before and after the change. The
    // view gets the Angle aspect here, which is why changed() is not used.
    if (_mainView) _mainView->invalidateGraphic(this);
    // Only exactly 360 becomes 0; other values, such as 720 or -90, are stored as given.
    _angle = a == 360 ? 0 : a;
    if (_mainView) {
        _mainView->invalidateGraphic(this);
        _mainView->objectChanged(this, ObjectAspect::Angle);
    }
}

// Gives the smallest upright box around the turned frame. A box of 100 by 20 at (0, 0) turned by
// 90 degrees gives x = 40, y = -40, width 20 and height 100.
RectF ColorRect::frameBoundsRotated() const {
    if (_angle == 0) return _frameBounds;
    const RectF& r = _frameBounds;
    PointF c = r.center();
    PointF corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (PointF p : corners) {
        PointF q = rotated(p, _angle, c);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform ColorRect::rotationTransform(float a) const {
    // A single mirror reverses the sense of a rotation, so the angle is reversed to make the
    // object turn the same way on the page: 30 becomes 330. With both flips on, the two reversals
    // cancel and the angle stays.
    if (_flipH != _flipV) a = 360 - a;
    if (a == 0) return {};
    return AffineTransform::rotation(a, _frameBounds.center());
}

AffineTransform ColorRect::flipTransform() const {
    if (!_flipH && !_flipV) return {};
    return AffineTransform::mirroring(_flipV, _flipH, _frameBounds.center());
}

void ColorRect::rotateFrame(DrawingContext& ctx, float a) const {
    AffineTransform t = rotationTransform(a);
    if (!t.isIdentity()) ctx.concat(t);
}

void ColorRect::flipFrame(DrawingContext& ctx) const {
    if (_flipH || _flipV) ctx.concat(flipTransform());
}

// Gives nothing at angle 0, so callers have to fall back to the path or box they started with.
// Otherwise it turns a copy of the path point by point about the centre of the frame, not about
// the centre of the path.
std::optional<BezierPath> ColorRect::getRotatedBoundsPath(const BezierPath& path) const {
    if (_angle == 0) return std::nullopt;
    AffineTransform t = AffineTransform::rotation(_angle, _frameBounds.center());
    BezierPath result = path;
    for (std::size_t i = 0; i < result.elementCount(); ++i) {
        std::array<PointF, 3> pts = result.element(i).points;
        for (PointF& p : pts) p = t.apply(p);
        result.setElementPoints(i, pts);
    }
    // The test for an empty path has to come first, because elementCount() - 1 would wrap round at
    // zero.
    if (result.isEmpty() || result.element(result.elementCount() - 1).type != PathElementType::ClosePath)
        result.closePath();
    return result;
}

// Gives the clip path as it is at angle 0, and nothing when the object has no clip path.
std::optional<BezierPath> ColorRect::getRotatedBounds() const {
    std::optional<BezierPath> path = bezierClipPath();
    if (_angle != 0 && path) return getRotatedBoundsPath(*path);
    return path;
}

RectF ColorRect::rulerBounds() const {
    // The margin comes off whether or not _isedit is on, unlike in knobBox.
    RectF r = _frameBounds.insetBy(kHandleWidth, kHandleWidth);
    if (_angle != 0) {
        if (std::optional<BezierPath> p = getRotatedBoundsPath(BezierPath::rect(r))) return p->bounds();
    }
    return r;
}

float ColorRect::getMaxLineWidth() const {
    // The limit is half the shorter side: 20 for a frame of 100 by 40.
    return static_cast<float>(std::min(_frameBounds.width, _frameBounds.height) / 2);
}

void ColorRect::center(PointF p) {
    PointF c = _frameBounds.center();
    moveBy({p.x - c.x, p.y - c.y});
}

RectF ColorRect::rotateRectCenter(const RectF& rect) const {
    // The angle is cut to whole degrees first, so 0.5 and 180.9 leave the rectangle alone. Any
    // other finite angle, 45 included, swaps width and height about the same centre: 100 by 20 at
    // (0, 0) becomes 20 by 100 at (40, -40).
    if (std::fmod(std::trunc(_angle), 180.0f) == 0 || !std::isfinite(_angle)) return rect;
    PointF c = rect.center();
    return {c.x - rect.height / 2, c.y - rect.width / 2, rect.height, rect.width};
}

// --- attributes with undo ---------------------------------------------------------

void ColorRect::setFillColor(std::optional<Colour> c) {
    // The pattern of the setters below: the old value is copied into the undo step, and because
    // undo calls the setter again, redo gets its step as well. Nothing is compared, so setting the
    // value already held still adds a step. The lock is not consulted either.
    auto old = _color_fill;
    registerUndo([this, old] { setFillColor(old); }, "Fill Color Change");
    _color_fill = c;
    changed();
}

void ColorRect::setStrokeColor(std::optional<Colour> c) {
    auto old = _color_stroke;
    registerUndo([this, old] { setStrokeColor(old); }, "Stroke Color Change");
    _color_stroke = c;
    changed();
}

void ColorRect::setScaleWithBox(bool on) {
    bool old = _isscalewithbox;
    registerUndo([this, old] { setScaleWithBox(old); }, "Scale with Box Change");
    // The stored offsets and scales are kept while this is on; the getters replace them, and they
    // count again once it is off.
    _isscalewithbox = on;
    changed();
}

void ColorRect::setCenteredImage(bool on) {
    bool old = _centeredImage;
    registerUndo([this, old] { setCenteredImage(old); }, "Center Image");
    _centeredImage = on;
    changed();
}

void ColorRect::setLocked(bool on) {
    // This works on a locked object too, otherwise it could never be unlocked.
    bool old = _locked;
    registerUndo([this, old] { setLocked(old); }, "Make Object Locked");
    _locked = on;
    changed();
}

void ColorRect::setResizable(bool on) {
    bool old = _isresizable;
    registerUndo([this, old] { setResizable(old); }, "Make Object Resizable");
    _isresizable = on;
    changed();
}

void ColorRect::setDrawsFill(bool on) {
    bool old = _fill;
    registerUndo([this, old] { setDrawsFill(old); }, "Draw Object Fill");
    _fill = on;
    changed();
}

void ColorRect::setDrawsStroke(bool on) {
    bool old = _stroke;
    registerUndo([this, old] { setDrawsStroke(old); }, "Draw Object Stroke");
    _stroke = on;
    changed();
}

void ColorRect::setDrawsShadow(bool on) {
    bool old = _shadow;
    registerUndo([this, old] { setDrawsShadow(old); }, "Draw Object Shadow");
    _shadow = on;
    changed(true);  // the shadow reaches beyond the object's area
}

void ColorRect::setStrokeLineWidth(float w) {
    float old = _lineWidth;
    registerUndo([this, old] { setStrokeLineWidth(old); }, "Stroke Width");
    _lineWidth = w;
    // The text inset follows the stroke width so that text starts inside the stroke. It is derived
    // here again on undo, so it needs no step of its own.
    _textInset = {w, w};
    changed();
}

void ColorRect::setDrawsImage(bool on) {
    bool old = _drawsimg;
    registerUndo([this, old] { setDrawsImage(old); }, "Draw Object Image");
    _drawsimg = on;
    changed();
}

void ColorRect::setXImageOffset(float inches) {
    float old = _ximg_offset;
    registerUndo([this, old] { setXImageOffset(old); }, "X Image Offset");
    _ximg_offset = inches;
    changed();
}

void ColorRect::setYImageOffset(float inches) {
    float old = _yimg_offset;
    registerUndo([this, old] { setYImageOffset(old); }, "Y Image Offset");
    _yimg_offset = inches;
    changed();
}

void ColorRect::setXImageScale(float percent) {
    float old = _ximg_scale;
    registerUndo([this, old] { setXImageScale(old); }, "X Image Scale");
    _ximg_scale = percent;
    changed();
}

void ColorRect::setYImageScale(float percent) {
    float old = _yimg_scale;
    registerUndo([this, old] { setYImageScale(old); }, "Y Image Scale");
    _yimg_scale = percent;
    changed();
}

// An image scaled with the box fills it from the edge, so the offset counts as 0.
float ColorRect::getXImageOffset() const { return _isscalewithbox ? 0 : _ximg_offset; }
float ColorRect::getYImageOffset() const { return _isscalewithbox ? 0 : _yimg_offset; }

float ColorRect::getXImageScale() const {
    if (_isscalewithbox) {
        std::optional<SizeF> size = imageSize();
        // The percentage that makes the image as wide as the knob box: a box of 200 and an image
        // of 50 give 400. Height is worked out separately, so the image may be stretched. Without
        // an image, or with one of no width, the stored scale is used.
        if (size && size->width > 0) return static_cast<float>(100 * knobBox().width / size->width);
    }
    return _ximg_scale;
}

float ColorRect::getYImageScale() const {
    if (_isscalewithbox) {
        std::optional<SizeF> size = imageSize();
        if (size && size->height > 0) return static_cast<float>(100 * knobBox().height / size->height);
    }
    return _yimg_scale;
}

void ColorRect::setImageOpacity(float percent) {
    float old = img_opacity;
    registerUndo([this, old] { setImageOpacity(old); }, "Change Image Opacity");
    img_opacity = percent;
    changed();
}

void ColorRect::setFillType(std::int32_t type) {
    std::int32_t old = _fillType;
    registerUndo([this, old] { setFillType(old); }, "Change Fill Type");
    _fillType = type;
    changed();
}

void ColorRect::setFillColor2(std::optional<Colour> c) {
    auto old = _fillColor2;
    registerUndo([this, old] { setFillColor2(old); }, "Change Gradient Color");
    _fillColor2 = c;
    changed();
}

void ColorRect::setFillAngle(double degrees) {
    double old = _fillAngle;
    registerUndo([this, old] { setFillAngle(old); }, "Change Gradient Angle");
    _fillAngle = degrees;
    changed();
}

void ColorRect::setShadowDistance(double distance) {
    double old = _shadowDistance;
    registerUndo([this, old] { setShadowDistance(old); }, "Change Shadow Distance");
    _shadowDistance = distance;
    // The whole canvas is redrawn, as in setDrawsShadow, since both the old and the new shadow can
    // lie outside the frame.
    changed(true);
}

void ColorRect::setShadowColor(std::optional<Colour> c) {
    auto old = _shadowColor;
    registerUndo([this, old] { setShadowColor(old); }, "Change Shadow Color");
    _shadowColor = c;
    changed();
}

void ColorRect::setShadowAngle(double degrees) {
    double old = _shadowAngle;
    registerUndo([this, old] { setShadowAngle(old); }, "Change Shadow Angle");
    _shadowAngle = degrees;
    changed();
}

void ColorRect::setShadowBlur(std::int32_t blur) {
    std::int32_t old = _shadowBlur;
    registerUndo([this, old] { setShadowBlur(old); }, "Change Shadow Blur");
    _shadowBlur = blur;
    changed();
}

void ColorRect::setLinePattern(std::int32_t pattern) {
    std::int32_t old = _linePattern;
    registerUndo([this, old] { setLinePattern(old); }, "Change Line Pattern");
    _linePattern = pattern;
    changed();
}

void ColorRect::setFixRatio(bool on) {
    bool old = _fixRatio;
    registerUndo([this, old] { setFixRatio(old); }, "Change Fix Ratio");
    _fixRatio = on;
    changed();
}

void ColorRect::setTintImage(bool on) {
    bool old = _tint;
    registerUndo([this, old] { setTintImage(old); }, "Change Image Tint");
    _tint = on;
    // The image has to get the tint before changed() asks for the redraw. Undo comes back through
    // this setter and so updates the image too.
    passTintToImage();
    changed();
}

void ColorRect::setTintImageColor(std::optional<Colour> c) {
    auto old = _tintColor;
    registerUndo([this, old] { setTintImageColor(old); }, "Change Image Tint Color");
    _tintColor = c;
    passTintColorToImage();
    changed();
}

void ColorRect::setFlipHor(bool on) {
    bool old = _flipH;
    registerUndo([this, old] { setFlipHor(old); }, "Flip Vertically");
    _flipH = on;
    changed(true);
}

void ColorRect::setFlipVert(bool on) {
    bool old = _flipV;
    registerUndo([this, old] { setFlipVert(old); }, "Flip Horizontally");
    _flipV = on;
    changed(true);
}

void ColorRect::setImageTile(float tiles) {
    float old = img_tile;
    registerUndo([this, old] { setImageTile(old); }, "Change Image Tile");
    img_tile = tiles;
    passTileToImage();
    changed();
}

// Copies the look of another object by writing the fields directly, so there is no undo step and
// no redraw; a caller that wants them has to see to both. Frame, angle, lock, flips, image offsets
// and image scales stay this object's own. A new style attribute has to be added here as well as
// in copyWithZone.
void ColorRect::syncronizeWith(const ColorRect& o) {
    _color_stroke = o._color_stroke;
    _color_fill = o._color_fill;
    _lineWidth = o._lineWidth;
    _stroke = o._stroke;
    _fill = o._fill;
    _shadow = o._shadow;
    _isscalewithbox = o._isscalewithbox;
    _drawsimg = o._drawsimg;
    img_opacity = o.img_opacity;
    img_tile = o.img_tile;
    _fillType = o._fillType;
    _fillColor2 = o._fillColor2;
    _fillAngle = o._fillAngle;
    _shadowDistance = o._shadowDistance;
    _shadowColor = o._shadowColor;
    _shadowAngle = o._shadowAngle;
    _shadowBlur = o._shadowBlur;
    _linePattern = o._linePattern;
    _fixRatio = o._fixRatio;
    _tint = o._tint;
    _tintColor = o._tintColor;
}
