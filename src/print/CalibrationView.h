#pragma once
// The preview of the calibration panel: the current label's picture with its
// outline, crop marks, bleed and two small rulers. The user drags the picture
// or moves it with the arrow keys, one point per drag event or key press, and
// reads the distance moved off the rulers, which stay where the label started.
//
// The view's own coordinates have y growing upward from its bottom-left
// corner. The offset (ox, oy) places the label's top-left corner ox points
// from the view's left edge and oy points down from its top edge; (ox0, oy0)
// is where the picture was set. A widget hands its y-down pointer positions
// and its size; drawRect applies the flip itself.

#include "labelstock/TLabel.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

#include <functional>
#include <optional>

class DrawingContext;

class CalibrationView {
public:
    // Margin of the label picture around the label, in points.
    static constexpr double kPictureMargin = 36;
    // A drag or a key press moves the picture this far from where it was set,
    // at most (one inch), as the offset fields allow.
    static constexpr double kMaxMove = 72;

    // What the panel's controls say about the drawing.
    struct Appearance {
        bool centimeters = false;  // the unit pop-up's item 1
        float bleed = 0;           // points
        bool crop = false;
        bool trim = false;
        bool dark = false;
    };

    CalibrationView() = default;

    // The widget's size in points.
    void setBounds(SizeF size) { _bounds = size; }
    SizeF bounds() const { return _bounds; }

    // The label picture (the label with a 36-point margin, see
    // PrintingPanel::createObjectImage; null when it could not be made) and
    // the format whose outline it shows. The offset starts at the band width
    // of the last drawing on both axes, centred when the view has room.
    void setPreview(const ImagePtr& picture, const TLabel& label);
    const ImagePtr& preview() const { return _image; }
    void clear();

    // Moved distance from where the picture was set, in points; positive x
    // right, positive y down.
    double offsetX() const { return _offset.x - _offsetOriginal.x; }
    double offsetY() const { return _offset.y - _offsetOriginal.y; }
    void setOffsetX(double points);
    void setOffsetY(double points);

    // Pointer press and drag in the widget's y-down coordinates.
    void mouseDown(PointF widgetPoint);
    void mouseDragged(PointF widgetPoint);
    // The arrow keys.
    void moveRight() { moveBy(1, 0); }
    void moveLeft() { moveBy(-1, 0); }
    void moveUp() { moveBy(0, -1); }
    void moveDown() { moveBy(0, 1); }

    // Told after every move with offsetX and offsetY (points).
    std::function<void(double dx, double dy)> onMove;
    // Told whenever the view must be drawn again.
    std::function<void()> setNeedsDisplay;

    // The curved flags: an oval, or corners rounder than a quarter of the
    // label's width (horizontal) or height (vertical).
    bool curvedH() const { return _curvedH; }
    bool curvedV() const { return _curvedV; }
    // The band width g of the last drawing: 36 points for inches, 1.5 cm for
    // centimetres; 30 before the first drawing. A new picture starts g points
    // in from the top-left corner.
    double bandWidth() const { return _bandWidth; }
    // Where the label's top-left corner is drawn (ox, oy) and where it started.
    PointF labelOffset() const { return _offset; }
    PointF originalOffset() const { return _offsetOriginal; }

    // Draws into a context whose user space is the widget (y down).
    void drawRect(DrawingContext& ctx, const Appearance& appearance);

    // The rulers of the drawing as paths in the view's y-up coordinates.
    BezierPath horizontalRuler(bool centimeters) const;
    BezierPath verticalRuler(bool centimeters) const;

private:
    SizeF labelSize() const;
    void moveBy(double dx, double dy);
    void redraw() const {
        if (setNeedsDisplay) setNeedsDisplay();
    }

    SizeF _bounds{};
    ImagePtr _image;
    std::optional<TLabel> _label;
    BezierPath _outline;
    PointF _offset{};
    PointF _offsetOriginal{};
    PointF _point{};  // the last pointer position (y up)
    bool _curvedH = false;
    bool _curvedV = false;
    double _bandWidth = 30;
};
