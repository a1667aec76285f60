#pragma once
// A vector path of move, line, cubic curve and close elements with the stroke
// settings that go with it (line width, cap, join, miter limit, dash pattern)
// and the fill rule. Coordinates are canvas points, y growing downward.
//
// Angles of arcs are degrees measured from the +x axis toward +y, i.e.
// clockwise on screen. `appendArc(..., clockwise = false)` runs with growing
// angles (clockwise on a y-down screen); `clockwise = true` runs with falling
// angles — the same sense as the platform's path, whose "clockwise" refers to a
// y-up space.

#include "platform/AffineTransform.h"
#include "platform/Geometry.h"

#include <array>
#include <cstddef>
#include <vector>

enum class PathElementType : unsigned char { MoveTo, LineTo, CurveTo, ClosePath };
enum class WindingRule : unsigned char { NonZero, EvenOdd };
enum class LineCap : unsigned char { Butt, Round, Square };
enum class LineJoin : unsigned char { Miter, Round, Bevel };

struct PathElement {
    PathElementType type = PathElementType::MoveTo;
    // MoveTo/LineTo use points[0]; CurveTo uses control 1, control 2, end point
    // (in that order, as the drawing libraries store them); ClosePath none.
    std::array<PointF, 3> points{};
    int pointCount() const { return type == PathElementType::CurveTo ? 3 : type == PathElementType::ClosePath ? 0 : 1; }
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

class BezierPath {
public:
    BezierPath() = default;

    static BezierPath rect(const RectF& r);
    static BezierPath oval(const RectF& r);
    static BezierPath roundedRect(const RectF& r, double radiusX, double radiusY);
    static BezierPath line(PointF from, PointF to);

    // --- construction
    void moveTo(PointF p);
    void lineTo(PointF p);
    // Cubic Bézier to `end` with the two control points.
    void curveTo(PointF end, PointF control1, PointF control2);
    void closePath();
    // Relative forms (from the current point).
    void relativeMoveTo(PointF d);
    void relativeLineTo(PointF d);

    void appendRect(const RectF& r);
    void appendOval(const RectF& r);
    void appendRoundedRect(const RectF& r, double radiusX, double radiusY);
    // Arc of a circle; joins the current point with a line first if there is
    // one, starts a new subpath otherwise.
    void appendArc(PointF centre, double radius, double startDegrees, double endDegrees, bool clockwise = false);
    // The platform's tangent arc: a line toward `corner` then an arc of `radius`
    // tangent to (current → corner) and (corner → to).
    void appendArcFromPoint(PointF corner, PointF to, double radius);
    void appendPath(const BezierPath& other);
    void appendPoints(const std::vector<PointF>& polygon, bool close);
    void removeAllPoints();
    // Room for `elements` more elements, for paths built of many small parts.
    void reserve(std::size_t elements) { _elements.reserve(_elements.size() + elements); }

    // --- queries
    bool isEmpty() const { return _elements.empty(); }
    std::size_t elementCount() const { return _elements.size(); }
    const PathElement& element(std::size_t index) const { return _elements.at(index); }
    const std::vector<PathElement>& elements() const { return _elements; }
    // Replaces the points of one element (its type stays); the Parts rotate
    // paths point by point this way.
    void setElementPoints(std::size_t index, const std::array<PointF, 3>& points);
    void setElementPoint(std::size_t index, int which, PointF p);
    bool hasCurrentPoint() const;
    PointF currentPoint() const;

    // Tight bounds of the geometry (curves by their extrema; stroke width not
    // included). Empty path: a zero rect.
    RectF bounds() const;
    // Bounds of every point, control points included.
    RectF controlPointBounds() const;

    // Inside test with the path's winding rule (or an explicit one). Open
    // subpaths are treated as closed, as filling does.
    bool contains(PointF p) const { return contains(p, _windingRule); }
    bool contains(PointF p, WindingRule rule) const;

    // --- changing the whole path
    void transform(const AffineTransform& t);
    BezierPath transformed(const AffineTransform& t) const;
    // Same outline, every subpath traversed backwards.
    BezierPath reversed() const;
    // Curves replaced by line segments within `tolerance` points.
    BezierPath flattened(double tolerance = 0.05) const;

    // --- stroke and fill settings
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double w) { _lineWidth = w; }
    LineCap lineCap() const { return _lineCap; }
    void setLineCap(LineCap c) { _lineCap = c; }
    LineJoin lineJoin() const { return _lineJoin; }
    void setLineJoin(LineJoin j) { _lineJoin = j; }
    double miterLimit() const { return _miterLimit; }
    void setMiterLimit(double m) { _miterLimit = m; }
    WindingRule windingRule() const { return _windingRule; }
    void setWindingRule(WindingRule r) { _windingRule = r; }
    // Dash lengths in points, alternating on/off, starting `phase` points into
    // the pattern. An empty pattern draws solid.
    const std::vector<double>& dashPattern() const { return _dash; }
    double dashPhase() const { return _dashPhase; }
    void setLineDash(std::vector<double> pattern, double phase = 0);

    friend bool operator==(const BezierPath&, const BezierPath&) = default;

private:
    std::vector<PathElement> _elements;
    PointF _subpathStart{};
    double _lineWidth = 1;
    LineCap _lineCap = LineCap::Butt;
    LineJoin _lineJoin = LineJoin::Miter;
    double _miterLimit = 10;
    WindingRule _windingRule = WindingRule::NonZero;
    std::vector<double> _dash;
    double _dashPhase = 0;
};
