#pragma once
// Rulers: the model of the horizontal and the vertical ruler around the canvas.
// The canvas talks to it as its RulerPort; the two ruler widgets draw what
// picture() gives them and forward presses and drags on markers. It holds no
// document state: the unit, the markers and the origin come from the canvas
// each time updateRulers or setRulerOffsets runs.
//
// Each ruler measures in the canvas's unit with its zero on the canvas origin
// (the label's top-left corner), marks the selection's extent with two edge
// markers, and shows temporary lines that echo a rectangle being dragged.
//
// Coordinates:
//   canvas points   marker locations (as the canvas's geometry).
//   ruler coordinates  screen points from the start of the canvas view along
//                   the ruler: a canvas location x lies at (x + origin offset)
//                   × scale, the scale being the canvas's screen points per
//                   canvas point. Temporary lines and the echoed rectangles
//                   are kept in them, so they stay put when the view scrolls.
//   widget points   ruler coordinates less the widget's scroll position along
//                   the ruler; across the ruler, from its outer edge (the top
//                   of the horizontal ruler, the left side of the vertical).
//
// Layout across a ruler: the marker band at the outer edge, then the rule
// band (16 points) beside the canvas, where the marks grow from the canvas
// side and the labels run along the ruler (on the vertical ruler the widget
// turns them a quarter clockwise).

#include "canvas/CanvasPorts.h"
#include "canvas/RulerMarker.h"
#include "canvas/RulerUnits.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RectsView;

// The widget side, told when to draw again. The default does nothing.
class RulerDisplay {
public:
    virtual ~RulerDisplay() = default;
    virtual void rulerNeedsDisplay(RulerOrientation orientation) { (void)orientation; }
    virtual void rulersVisibilityChanged(bool visible) { (void)visible; }
};

// What one ruler widget draws, in widget points.
struct RulerPicture {
    // A mark from the canvas-side edge inward.
    struct Tick {
        double along = 0;
        double length = 0;
        int level = 0;
    };
    // A label's text occupies [along, along + extent] along the rule band.
    struct Label {
        std::string text;
        double along = 0;
        double extent = 0;
    };
    // A marker's image in this rectangle (x and y of the widget); index into
    // the ruler's markers, for pressMarker.
    struct Marker {
        std::size_t index = 0;
        std::string imageName;
        RectF rect;
    };
    double thickness = 0;   // across the ruler
    double markerBand = 0;  // across: [0, markerBand) markers, the rest the rule band
    std::vector<Tick> ticks;
    std::vector<Label> labels;
    std::vector<Marker> markers;
    std::vector<double> lines;  // temporary lines, across the whole ruler
};

class Rulers : public RulerPort {
public:
    // One ruler's state.
    struct Ruler {
        std::string measurementUnits;  // the unit's display name, as the canvas holds it
        double originOffset = 0;       // canvas points from the view's start to the zero
        std::vector<RulerMarker> markers;
        std::vector<double> lines;     // temporary lines, ruler coordinates
    };

    // Sizes across the rulers, in screen points.
    static constexpr double kRuleThickness = 16;
    static constexpr double kHorizontalMarkerBand = 8;  // as high as the markers
    static constexpr double kVerticalMarkerBand = 15;
    static constexpr SizeF kMarkerImageSize{8, 8};

    // The rulers of this canvas as it stands; they start shown. Plug them in
    // with canvas.setRulerPort(&rulers); they unplug themselves when they go,
    // which must be before the canvas goes.
    explicit Rulers(RectsView& canvas);
    ~Rulers() override;
    Rulers(const Rulers&) = delete;
    Rulers& operator=(const Rulers&) = delete;

    // Null puts back the display that does nothing.
    void setDisplay(RulerDisplay* display);

    // --- the canvas's port
    bool rulersVisible() const override { return _visible; }
    void setRulersVisible(bool visible) override;
    double thickness() const override;  // the thicker of the two
    double horizontalThickness() const override { return thickness(RulerOrientation::Horizontal); }
    double verticalThickness() const override { return thickness(RulerOrientation::Vertical); }
    void setRulerOffsets(PointF originOffset) override;
    // Both rulers take the canvas's unit and the selection's markers.
    void updateRulers() override;
    // Three lines per ruler at the rectangle's minimum, middle and maximum,
    // moved along with it until the echo stops. The rectangles are kept, in
    // ruler coordinates, in the canvas's horizontal- and verticalRulerLineRect.
    void beginEchoingMoveToRulers(const RectF& rect) override;
    void continueEchoingMoveToRulers(const RectF& rect) override;
    void stopEchoingMoveToRulers() override;
    // Two lines per ruler at the rectangle's edges; erasing removes every
    // temporary line of both rulers.
    void drawRulerlinesWithRect(const RectF& rect) override;
    void eraseRulerlinesWithRect(const RectF& rect) override;

    // --- state
    const Ruler& ruler(RulerOrientation orientation) const;
    static double thickness(RulerOrientation orientation);
    static double markerBand(RulerOrientation orientation);
    // A canvas location in ruler coordinates, and back.
    double rulerCoordinate(RulerOrientation orientation, double canvasLocation) const;
    double canvasLocation(RulerOrientation orientation, double rulerCoordinate) const;

    // --- for the widgets
    // Everything the widget shows when it is scrolled to `scroll` (ruler
    // coordinates) and `length` long, its labels measured by labelExtent.
    RulerPicture picture(RulerOrientation orientation, double scroll, double length,
                         const RulerLabelExtent& labelExtent) const;
    // The marker under a point of the widget (the last drawn wins), or nothing.
    std::optional<std::size_t> markerAt(RulerOrientation orientation, PointF widgetPoint, double scroll) const;
    // The marker's image for a screen of this scale (1 or 2), white in the dark
    // appearance (RectsView::imageForRuler); null when it cannot be loaded.
    ImagePtr markerImage(const std::string& imageName, int scale);

    // A drag on a marker: the press at `pointerAlong` (widget points along the
    // ruler), every move, then the release; a cancelled drag ends with a
    // release too. A press is refused (false) when the canvas refuses to move
    // the marker; a press elsewhere on a ruler creates nothing.
    bool pressMarker(RulerOrientation orientation, std::size_t index, double pointerAlong, double scroll);
    void dragMarker(double pointerAlong, double scroll);
    void releaseMarker();
    bool isDraggingMarker() const { return _drag.has_value(); }

private:
    struct Drag {
        RulerOrientation orientation;
        RulerMarker marker;
        double grab = 0;  // ruler coordinates from the marker's location to the pointer
    };

    Ruler& rulerFor(RulerOrientation orientation);
    std::vector<RulerPicture::Marker> markerPictures(RulerOrientation orientation, double scroll) const;
    void rebuild(RulerOrientation orientation);
    RectF toRulerCoordinates(const RectF& rect) const;
    void moveLine(RulerOrientation orientation, std::optional<double> from, std::optional<double> to);
    void needsDisplay(RulerOrientation orientation);
    double scale() const;

    RectsView& _canvas;
    RulerDisplay* _display;
    bool _visible = true;
    std::array<Ruler, 2> _rulers;
    std::optional<Drag> _drag;
    bool _imagesDark = false;
    std::map<std::string, ImagePtr> _images;  // by name and scale
};
