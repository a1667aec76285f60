// Drawing of a drawing object: its outlines and the drawing passes for the
// screen, for export and for each printed label.

#include "objects/ColorRect.h"

#include "objects/RectsViewServices.h"
#include "platform/DrawingContext.h"

BezierPath ColorRect::bezierPath() const {
    RectF box = knobBox();
    if (drawsStroke() && canStroke()) box = box.insetBy(_lineWidth / 2, _lineWidth / 2);
    BezierPath path = BezierPath::rect(box);
    path.setLineWidth(_lineWidth);
    return path;
}

std::optional<BezierPath> ColorRect::bezierClipPath() const { return BezierPath::rect(_frameBounds); }

void ColorRect::drawFrame(DrawingContext& ctx, RectsViewServices* view, const RectF& aRect, bool selected) {
    (void)ctx, (void)view, (void)aRect, (void)selected;
}

void ColorRect::printFrame(DrawingContext& ctx, RectsViewServices* view, const RectF& aRect, std::int32_t label_num) {
    (void)label_num;
    drawFrame(ctx, view, aRect, false);
}

void ColorRect::drawSelect(DrawingContext& ctx, RectsViewServices* view, const RectF& aRect) {
    (void)aRect;
    if (_group || _editable) return;
    ctx.save();
    flipFrame(ctx);
    rotateFrame(ctx, _angle);
    drawHandlesInView(ctx, view);
    ctx.restore();
}

void ColorRect::drawImage(DrawingContext& ctx, RectsViewServices* view) { (void)ctx, (void)view; }
