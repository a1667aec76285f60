// Drawing of a drawing object: its outlines and the drawing passes for the
// screen, for export and for each printed label.
//
// One pass draws, in this order: the fill (solid or gradient, with the shadow),
// the image, the stroke (dashed by the line pattern) and the text. The object
// is mirrored and turned about its box centre first, except while its text is
// being edited. Shadows of fill, stroke and text scale with the canvas zoom;
// the image's own shadow does not.

#include "objects/ColorRect.h"

#include "objects/CDashArray.h"
#include "objects/Gradient.h"
#include "objects/DrawingOptions.h"
#include "objects/ObjectHost.h"
#include "objects/specImage.h"
#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Padding the text container keeps on both sides of its lines.
constexpr double kLineFragmentPadding = 5;

// The part of a text that is laid out: all of it up to ColorRect::kMaxDrawnTextBytes,
// else its first characters within that many bytes.
const AttributedText& drawnPart(const AttributedText& text, std::optional<AttributedText>& cut) {
    const std::string& s = text.string();
    if (s.size() <= ColorRect::kMaxDrawnTextBytes) return text;
    const std::size_t bytes = utf8SafeCut(s, ColorRect::kMaxDrawnTextBytes);
    const auto characters = static_cast<std::size_t>(
        std::count_if(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(bytes), [](char c) { return (c & 0xC0) != 0x80; }));
    cut = text.substring({0, characters});
    return *cut;
}

// The shadow a pass installs: `d` points toward the shadow angle (0 right,
// positive clockwise on screen), blurred by `blur`; none without a colour.
Shadow objectShadow(double d, double angleDegrees, double blur, const std::optional<Colour>& colour) {
    std::optional<Colour> c = createCGColorFromNSColor(colour);
    if (!c) return Shadow{};
    // The angle passes through single precision, as stored.
    return Shadow::atAngle(d, static_cast<float>(angleDegrees), blur, *c);
}

// Swaps a merge value into an object's text for the length of one drawing
// call and puts the stored text back afterwards.
class TextSwap {
public:
    TextSwap(AttributedText& text, const std::string& value) : _text(text), _kept(text) {
        // The value takes the attributes of the text's first character (none
        // when the text is empty).
        AttributedText replacement = text.empty() ? AttributedText(value) : text;
        if (!text.empty()) replacement.setString(value);
        _text = replacement;
    }
    ~TextSwap() { _text = _kept; }
    TextSwap(const TextSwap&) = delete;
    TextSwap& operator=(const TextSwap&) = delete;

private:
    AttributedText& _text;
    AttributedText _kept;
};

}  // namespace

Shadow ColorRect::shadowAtZoom(float zoom) const {
    return objectShadow(static_cast<float>(_shadowDistance * zoom), _shadowAngle, _shadowBlur * zoom, _shadowColor);
}

RectF ColorRect::unturnedDrawnBounds(const DrawingOptions& drawing) const {
    const double z = drawing.handleZoom();
    RectF r = _frameBounds.standardized();
    // A box's stroke lies inside it, but a line's and an oval's is centred on
    // the outline and a line's ends are capped: a whole width covers them all.
    if (drawsStroke() && std::isfinite(_lineWidth) && _lineWidth > 0) r = r.insetBy(-_lineWidth, -_lineWidth);
    // Handles lie on or inside the frame and keep their screen size; one more
    // screen point for their shadow.
    const double handles = (kHandleWidth + 1) / z;
    r = r.insetBy(-handles, -handles);
    // An oval's selection cross reaches 15 points from its centre.
    const PointF c = r.center();
    r = r.unionWith(RectF{c.x - 16, c.y - 16, 32, 32});
    // An image turned by its own quarter turns about its centre stays within
    // the circle round the box.
    if (_image) {
        const double radius = std::hypot(_frameBounds.width, _frameBounds.height) / 2;
        r = r.unionWith(RectF{c.x - radius, c.y - radius, 2 * radius, 2 * radius});
    }
    return r;
}

RectF ColorRect::drawnBounds(const DrawingOptions& drawing) const {
    RectF r = unturnedDrawnBounds(drawing);
    // Mirrored and turned about the frame's centre; a box under editing is
    // drawn upright, so the upright box stays in.
    if (_angle != 0 || _flipH || _flipV) {
        BezierPath turned = BezierPath::rect(r);
        turned.transform(rotationTransform(_angle));
        turned.transform(flipTransform());
        BezierPath other = BezierPath::rect(r);
        other.transform(flipTransform());
        other.transform(rotationTransform(_angle));
        r = r.unionWith(turned.bounds()).unionWith(other.bounds());
    }
    if (_shadow && _shadowColor) {
        // The shadows of fill, stroke and text scale with the zoom, the
        // image's does not: in canvas points the larger of the two. The
        // blurred mask reaches 1.5 blur radii and a pixel beyond the shape.
        const double z = drawing.handleZoom();
        const double coefficient = drawing.zoomCoeff > 0 ? drawing.zoomCoeff : 1;
        const double scale = std::max({1.0, 1 / coefficient, 1 / (z * coefficient)});
        const double d = _shadowDistance * scale;
        const double a = static_cast<float>(_shadowAngle) * std::numbers::pi / 180;
        const double blur = (std::max(0, _shadowBlur) * 1.5 + 2) * scale;
        RectF cast = r.offsetBy(d * std::cos(a), d * std::sin(a)).insetBy(-blur, -blur);
        r = r.unionWith(cast);
    }
    // Antialiasing touches the pixels around every edge.
    const double pixel = 2 / drawing.handleZoom();
    return r.insetBy(-pixel, -pixel);
}

BezierPath ColorRect::bezierPath() const {
    RectF box = knobBox();
    if (drawsStroke() && canStroke()) box = box.insetBy(_lineWidth / 2, _lineWidth / 2);
    BezierPath path = BezierPath::rect(box);
    path.setLineWidth(_lineWidth);
    return path;
}

std::optional<BezierPath> ColorRect::bezierClipPath() const { return BezierPath::rect(_frameBounds); }

void ColorRect::drawFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, bool selected) {
    (void)aRect, (void)selected;
    const float zoom = drawing.zoom;

    // 1. The outline, and the outline without the stroke inset.
    BezierPath p = bezierPath();
    float keptWidth = _lineWidth;
    _lineWidth = 0;
    BezierPath p0 = bezierPath();
    _lineWidth = keptWidth;

    // 2. CMYK output while the setting is on.
    ctx.save();
    const bool keptCMYK = ctx.useCMYK();
    if (drawing.cmyk) ctx.setUseCMYK(true);

    // 3. Mirror and turn with the object, unless its text is being edited.
    if (!_editable) {
        flipFrame(ctx);
        rotateFrame(ctx, _angle);
    }

    const Shadow zoomedShadow = shadowAtZoom(zoom);
    const bool fills = canFill() && drawsFill();

    // 4.1 Fill.
    if (fills) {
        ctx.save();
        if (_shadow) ctx.setShadow(zoomedShadow);
        if (_fillType == FillRadialGradient || _fillType == FillAxialGradient) {
            RectF r = p.bounds();
            if (_shadow && zoomedShadow.isVisible()) {
                // Only the shape's shadow shows: the shape is filled white
                // everywhere but inside itself, where the gradient goes.
                ctx.save();
                ctx.clipOutside(p0);
                ctx.fill(p, changeColorIfCMYK(Colour::white(), drawing.cmyk));
                ctx.restore();
            }
            ctx.clearShadow();
            ctx.clip(p);
            Colour c1 = _color_fill.value_or(Colour::clear());
            Colour c2 = _fillColor2.value_or(Colour::clear());
            if (_fillType == FillRadialGradient) drawRadialGradientInRect(ctx, c1, c2, r);
            else drawLinearGradientInRect(ctx, c1, c2, _fillAngle * std::numbers::pi / 180, r);
        } else if (_color_fill) {
            ctx.fill(p, *_color_fill);
        }
        ctx.restore();
    }

    // 4.2 Image. Unless it fills the box, it is clipped to the outline, and the
    // clip stays for the stroke and the text.
    if (canDrawsImage() && drawsImage()) {
        if (!_isscalewithbox) ctx.clip(p);
        drawImage(ctx, drawing);
    }

    // 4.3 Stroke.
    if (canStroke() && drawsStroke() && _lineWidth > 0) {
        ctx.save();
        if (_shadow && !fills) ctx.setShadow(zoomedShadow);
        if (_linePattern > 0) p.setLineDash(CDashArray::dashLengths(_linePattern, _lineWidth), 0);
        if (_color_stroke) ctx.stroke(p, *_color_stroke);
        ctx.restore();
    }

    // 5. Text.
    if (_isedit && !_editable && className() != "ColorBarcode") {
        std::optional<TextSwap> swap;
        if (isSeqActive() && _export == OutputScreen && drawing.onCanvas && !drawing.printCommand) {
            if (std::optional<std::string> value = makeSeqData(drawing.record)) swap.emplace(_text, *value);
        }
        ctx.save();
        if (_shadow) ctx.setShadow(zoomedShadow);
        if (!_text.empty()) {
            const double w = std::trunc(_lineWidth);
            const double width = _textFrame.width - 2 * w;
            std::optional<AttributedText> cut;
            const TextLayout& layout = _textLayout.layout(drawnPart(_text, cut), width, kLineFragmentPadding);
            if (layout.hasGlyphs()) {
                ctx.save();
                ctx.clipToRect(_frameBounds.insetBy(kHandleWidth, kHandleWidth));
                layout.draw(ctx, {_textFrame.x + w, _textFrame.y + w});
                ctx.restore();
            }
        }
        ctx.restore();
    }

    ctx.setUseCMYK(keptCMYK);
    ctx.restore();
}

void ColorRect::printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect) {
    if (_editable) {
        // Output never shows a box as being edited.
        _editable = false;
        drawFrame(ctx, drawing, aRect, false);
        _editable = true;
        return;
    }
    drawFrame(ctx, drawing, aRect, false);
}

void ColorRect::printFrame(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect, std::int32_t label_num) {
    std::optional<std::string> value = makeSeqData(label_num);
    if (!value) return printFrame(ctx, drawing, aRect);
    TextSwap swap(_text, *value);
    printFrame(ctx, drawing, aRect);
}

void ColorRect::drawSelect(DrawingContext& ctx, const DrawingOptions& drawing, const RectF& aRect) {
    (void)aRect;
    if (_group) return;  // the group draws the selection of its members
    ctx.save();
    if (!_editable) {
        flipFrame(ctx);
        rotateFrame(ctx, _angle);
        drawHandlesInView(ctx, drawing);
    } else if (!drawing.printing) {
        // An empty box under editing keeps a hairline outline on screen.
        bool invisibleStroke = !canStroke() || _lineWidth <= 0;
        if (drawsStroke() && invisibleStroke && !drawsFill() && canFill() && !drawsImage() && canDrawsImage()) {
            const float zoom = drawing.zoom;
            BezierPath p = bezierPath();
            p.setLineWidth(0.2 / (zoom > 0 ? zoom : 1));
            ctx.stroke(p, _color_stroke.value_or(Colour::black()));
        }
    }
    ctx.restore();
}

void ColorRect::drawImage(DrawingContext& ctx, const DrawingOptions& drawing) {
    (void)drawing;
    if (!hasValidImage()) return;
    ImagePtr prepared = _image->prepareImage();
    if (!prepared) return;

    RectF b = knobBox();
    ctx.save();
    SizeF is = _image->size();
    float fx, fy;
    if (_isscalewithbox) {
        fx = static_cast<float>(b.width / is.width);
        fy = static_cast<float>(b.height / is.height);
    } else {
        fx = getXImageScale() / 100;
        fy = getYImageScale() / 100;
    }
    SizeF drawn{is.width * fx, is.height * fy};
    PointF corner{b.x + Length::fromInches(getXImageOffset()).points(), b.y + Length::fromInches(getYImageOffset()).points()};
    if (_centeredImage && !_isscalewithbox) {
        corner.x += (b.width - drawn.width) / 2;
        corner.y += (b.height - drawn.height) / 2;
    }
    RectF dest{corner.x, corner.y, drawn.width, drawn.height};

    // The image's own rotation, clockwise on screen about its drawn centre.
    if (std::int32_t r = _image->getRotation(); r != 0) ctx.concat(AffineTransform::rotation(r, dest.center()));

    // The image's shadow keeps its stored size at every zoom.
    if (_shadow) ctx.setShadow(objectShadow(_shadowDistance, _shadowAngle, _shadowBlur, _shadowColor));

    ctx.setCompositeOperation(CompositeOperation::SourceOver);
    ctx.drawImage(prepared, dest, img_opacity / 100.0);
    ctx.restore();
}

void ColorRect::print() {
    if (_mainView) _mainView->print();
}
