/*
 * Builds, measures and converts paths kept as one flat list of elements, where a line or curve
 * starts at the point the element before it left off. The shape helpers go mostly through moveTo,
 * lineTo, curveTo and closePath, which supply a missing move; the arc and flattening loops push
 * elements directly once a start is in place. _subpathStart holds the point a close returns to,
 * for currentPoint and for the move inserted when drawing goes on after a close. Queries walk the
 * list with their own running point: bounds solves curves for their turning points, while contains
 * flattens them and counts ray crossings.
 */
#include "platform/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Control-point distance of a quarter circle drawn as one cubic.
constexpr double kKappa = 0.55228474983079334;


// Weights the four points with the cubic Bernstein polynomials. At t = 1 the first three weights
// are 0, so the result is p3 itself and a flattened curve ends on its true end point.
PointF cubicAt(PointF p0, PointF p1, PointF p2, PointF p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Parameters in (0, 1) where one coordinate of a cubic has a turning point.
void cubicExtrema(double p0, double p1, double p2, double p3, std::vector<double>& ts) {
    // Derivative / 3: a t² + b t + c.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    // The ends 0 and 1 are left out because bounds() adds the curve's start and end points anyway.
    auto push = [&](double t) {
        if (t > 0 && t < 1) ts.push_back(t);
    };
    // Without a t² term the quadratic formula would divide by zero, so the linear equation is
    // solved instead. Values 0, 1, 1, 0 give a = 0, b = -2, c = 1 and the turning point t = 0.5,
    // where the curve reaches 0.75 although its control points reach 1. If b vanishes too, the
    // slope is constant and there is no turning point.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) push(-c / b);
        return;
    }
    double disc = b * b - 4 * a * c;
    // No real root means that the coordinate runs one way along the whole curve, so its end points
    // already bound it.
    if (disc < 0) return;
    double sq = std::sqrt(disc);
    push((-b + sq) / (2 * a));
    push((-b - sq) / (2 * a));
}

// Starts inside out, with infinite limits, so that the first point added sets all four. If nothing
// was added x0 is still greater than x1, and rect() answers a zero rectangle instead of
// infinities.
struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(PointF p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    RectF rect() const { return x0 > x1 ? RectF{} : RectF{x0, y0, x1 - x0, y1 - y0}; }
};

}  // namespace

BezierPath BezierPath::rect(const RectF& r) {
    BezierPath p;
    p.appendRect(r);
    return p;
}

BezierPath BezierPath::oval(const RectF& r) {
    BezierPath p;
    p.appendOval(r);
    return p;
}

BezierPath BezierPath::roundedRect(const RectF& r, double rx, double ry) {
    BezierPath p;
    p.appendRoundedRect(r, rx, ry);
    return p;
}

BezierPath BezierPath::line(PointF from, PointF to) {
    BezierPath p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

void BezierPath::moveTo(PointF p) {
    _elements.push_back({PathElementType::MoveTo, {p, {}, {}}});
    _subpathStart = p;
}

// On an empty path the line becomes a plain move and no line is stored. After a close, a move to
// the old subpath's start is stored first, so every subpath continued this way has its own MoveTo,
// which reversed() and contains() use to find where it begins.
void BezierPath::lineTo(PointF p) {
    if (!hasCurrentPoint()) return moveTo(p);
    if (!_elements.empty() && _elements.back().type == PathElementType::ClosePath) moveTo(_subpathStart);
    _elements.push_back({PathElementType::LineTo, {p, {}, {}}});
}

// Unlike lineTo, an empty path still gets its curve: the move goes to `end`, so the curve leaves
// from and returns to that point. That move also guarantees an element for the back() call that
// follows.
void BezierPath::curveTo(PointF end, PointF c1, PointF c2) {
    if (!hasCurrentPoint()) moveTo(end);
    if (_elements.back().type == PathElementType::ClosePath) moveTo(_subpathStart);
    _elements.push_back({PathElementType::CurveTo, {c1, c2, end}});
}

// Closing an empty path or closing twice does nothing, so these calls never store two closes in a
// row.
void BezierPath::closePath() {
    if (_elements.empty() || _elements.back().type == PathElementType::ClosePath) return;
    _elements.push_back({PathElementType::ClosePath, {}});
}

// On an empty path currentPoint() is the origin, so the offset is then taken as an absolute
// position. After a close it counts from the start of the closed subpath.
void BezierPath::relativeMoveTo(PointF d) {
    PointF c = currentPoint();
    moveTo({c.x + d.x, c.y + d.y});
}

void BezierPath::relativeLineTo(PointF d) {
    PointF c = currentPoint();
    lineTo({c.x + d.x, c.y + d.y});
}

// Takes the sizes as they are: a negative width or height runs the outline from the same corner in
// the other direction, which matters to the non-zero winding rule.
void BezierPath::appendRect(const RectF& r) {
    moveTo({r.x, r.y});
    lineTo({r.x + r.width, r.y});
    lineTo({r.x + r.width, r.y + r.height});
    lineTo({r.x, r.y + r.height});
    closePath();
}

// Four quarter curves, each control point kKappa of a half axis away from its end point. For a 100
// by 50 box at the origin the path starts at (100, 25), and the first curve runs to (50, 50) with
// controls near (100, 38.8) and (77.6, 50).
void BezierPath::appendOval(const RectF& r) {
    double cx = r.midX(), cy = r.midY(), hx = r.width / 2, hy = r.height / 2;
    double kx = hx * kKappa, ky = hy * kKappa;
    // From the right end of the horizontal axis, with growing angles.
    moveTo({cx + hx, cy});
    curveTo({cx, cy + hy}, {cx + hx, cy + ky}, {cx + kx, cy + hy});
    curveTo({cx - hx, cy}, {cx - kx, cy + hy}, {cx - hx, cy + ky});
    curveTo({cx, cy - hy}, {cx - hx, cy - ky}, {cx - kx, cy - hy});
    curveTo({cx + hx, cy}, {cx + kx, cy - hy}, {cx + hx, cy - ky});
    closePath();
}

void BezierPath::appendRoundedRect(const RectF& rIn, double rx, double ry) {
    RectF r = rIn.standardized();
    // Radii stop at half a side, so opposite corners meet at most in the middle. The limits come
    // from the standardized rectangle because std::clamp is undefined when its upper limit is
    // below its lower one, as a negative width would make it.
    rx = std::clamp(rx, 0.0, r.width / 2);
    ry = std::clamp(ry, 0.0, r.height / 2);
    if (rx <= 0 || ry <= 0) return appendRect(rIn);
    double x0 = r.x, y0 = r.y, x1 = r.maxX(), y1 = r.maxY();
    // Measured from the corner, not from the arc's end, hence 1 - kKappa: with a radius of 10 the
    // control point lies about 4.48 from the corner and 5.52 from the end of the arc.
    double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    moveTo({x0 + rx, y0});
    lineTo({x1 - rx, y0});
    curveTo({x1, y0 + ry}, {x1 - kx, y0}, {x1, y0 + ky});
    lineTo({x1, y1 - ry});
    curveTo({x1 - rx, y1}, {x1, y1 - ky}, {x1 - kx, y1});
    lineTo({x0 + rx, y1});
    curveTo({x0, y1 - ry}, {x0 + kx, y1}, {x0, y1 - ky});
    lineTo({x0, y0 + ry});
    curveTo({x0 + rx, y0}, {x0, y0 + ky}, {x0 + kx, y0});
    closePath();
}

void BezierPath::appendArc(PointF c, double radius, double startDeg, double endDeg, bool clockwise) {
    // With growing angles unless `clockwise`; the sweep is less than one turn
    // unless the angles span more, as the platform draws it.
    double sweep = endDeg - startDeg;
    // Full turns are added until the sweep has the sign of the requested direction: from 350 to 10
    // degrees the difference is -340, which becomes 20 with growing angles and stays -340 with
    // falling ones. Exactly 360 is kept and draws a whole circle, while 450 is reduced to 90.
    if (!clockwise) {
        while (sweep < 0) sweep += 360;
        if (sweep > 360) sweep = std::fmod(sweep, 360.0);
    } else {
        while (sweep > 0) sweep -= 360;
        if (sweep < -360) sweep = std::fmod(sweep, 360.0);
    }
    double a0 = startDeg * std::numbers::pi / 180;
    PointF start{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    // After a close the arc begins a new subpath at its own start, whereas a call to lineTo would
    // draw a line there from the closed subpath's start.
    if (hasCurrentPoint() && _elements.back().type != PathElementType::ClosePath) lineTo(start);
    else moveTo(start);
    if (sweep == 0 || radius == 0) return;
    // One cubic covers at most 90 degrees, so 100 degrees take two pieces of 50. The small
    // subtraction keeps rounding noise just above a multiple of 90 from adding a piece, and the
    // minimum of 1 avoids dividing a tiny sweep by zero.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90 - 1e-9)));
    double step = sweep / segments * std::numbers::pi / 180;
    // Distance of the control points along the tangents; for a 90 degree step the factor is about
    // 0.5523, the same as kKappa. It takes the sign of the step, so falling angles turn both
    // tangents round without separate code.
    double h = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double a = a0;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        PointF p0{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        PointF p3{c.x + radius * std::cos(b), c.y + radius * std::sin(b)};
        PointF c1{p0.x - h * std::sin(a), p0.y + h * std::cos(a)};
        PointF c2{p3.x + h * std::sin(b), p3.y - h * std::cos(b)};
        _elements.push_back({PathElementType::CurveTo, {c1, c2, p3}});
        a = b;
    }
}

void BezierPath::appendArcFromPoint(PointF corner, PointF to, double radius) {
    if (!hasCurrentPoint()) moveTo(corner);
    PointF p0 = currentPoint();
    double v1x = p0.x - corner.x, v1y = p0.y - corner.y, v2x = to.x - corner.x, v2y = to.y - corner.y;
    double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    double cross = v1x * v2y - v1y * v2x;
    // The cross product is l1 · l2 times the sine of the angle, so the test does not depend on the
    // lengths. With a sine near zero the sides are parallel: the tangent distance would grow
    // without limit or the bisector would have no length, so a plain line to the corner is drawn.
    if (l1 == 0 || l2 == 0 || radius <= 0 || std::fabs(cross) < 1e-12 * l1 * l2) {
        lineTo(corner);
        return;
    }
    v1x /= l1, v1y /= l1, v2x /= l2, v2y /= l2;
    double cosTheta = std::clamp(v1x * v2x + v1y * v2y, -1.0, 1.0);
    double theta = std::acos(cosTheta);  // angle at the corner
    // From (0, 0) round the corner (100, 0) to (100, 100) with radius 10, theta is 90 degrees and
    // dist is 10: the arc touches at (90, 0) and (100, 10). The centre lies on the bisector, 14.14
    // from the corner, at (90, 10).
    double dist = radius / std::tan(theta / 2);
    PointF t1{corner.x + v1x * dist, corner.y + v1y * dist};
    PointF t2{corner.x + v2x * dist, corner.y + v2y * dist};
    double bx = v1x + v2x, by = v1y + v2y, bl = std::hypot(bx, by);
    double cd = radius / std::sin(theta / 2);
    PointF centre{corner.x + bx / bl * cd, corner.y + by / bl * cd};
    double a1 = std::atan2(t1.y - centre.y, t1.x - centre.x) * 180 / std::numbers::pi;
    double a2 = std::atan2(t2.y - centre.y, t2.x - centre.x) * 180 / std::numbers::pi;
    // The two atan2 angles can differ by nearly a full turn, so the difference is brought within
    // ±180 to take the short way round: 170 to -170 gives -340 and then 20. Its sign chooses the
    // direction, and appendArc then leaves the sweep as it is and adds the line to the first
    // tangent point.
    double sweep = a2 - a1;
    while (sweep > 180) sweep -= 360;
    while (sweep < -180) sweep += 360;
    appendArc(centre, radius, a1, a1 + sweep, sweep < 0);
}

// Elements are copied as they stand, with no joining line, and the other path's stroke and fill
// settings are not taken over. _subpathStart follows the copied moves so that a later close
// returns to the right point.
void BezierPath::appendPath(const BezierPath& other) {
    for (const auto& e : other._elements) {
        if (e.type == PathElementType::MoveTo) _subpathStart = e.points[0];
        _elements.push_back(e);
    }
}

void BezierPath::appendPoints(const std::vector<PointF>& polygon, bool close) {
    if (polygon.empty()) return;
    moveTo(polygon[0]);
    for (std::size_t i = 1; i < polygon.size(); ++i) lineTo(polygon[i]);
    if (close) closePath();
}

// Line width, dash and the other drawing settings stay.
void BezierPath::removeAllPoints() {
    _elements.clear();
    _subpathStart = {};
}

void BezierPath::setElementPoints(std::size_t index, const std::array<PointF, 3>& points) {
    auto& e = _elements.at(index);
    e.points = points;
    if (e.type == PathElementType::MoveTo && index + 1 == _elements.size()) _subpathStart = points[0];
}

// `which` is clamped to 0..2, where 0 and 1 are a curve's controls and 2 its end, but a bad index
// throws std::out_of_range from at().
void BezierPath::setElementPoint(std::size_t index, int which, PointF p) {
    auto pts = _elements.at(index).points;
    pts[static_cast<std::size_t>(std::clamp(which, 0, 2))] = p;
    setElementPoints(index, pts);
}

bool BezierPath::hasCurrentPoint() const { return !_elements.empty(); }

PointF BezierPath::currentPoint() const {
    if (_elements.empty()) return {};
    const auto& e = _elements.back();
    switch (e.type) {
    case PathElementType::MoveTo:
    case PathElementType::LineTo: return e.points[0];
    case PathElementType::CurveTo: return e.points[2];
    case PathElementType::ClosePath: return _subpathStart;
    }
    return {};
}

RectF BezierPath::bounds() const {
    Box box;
    PointF cur{}, start{};
    bool pendingMove = false;
    PointF pendingPoint{};
    std::vector<double> ts;
    for (const auto& e : _elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            // A lone move with nothing drawn after it still counts, as the platform does.
            if (pendingMove) box.add(pendingPoint);
            cur = start = e.points[0];
            pendingMove = true;
            pendingPoint = cur;
            break;
        case PathElementType::LineTo:
            if (pendingMove) box.add(pendingPoint), pendingMove = false;
            box.add(e.points[0]);
            cur = e.points[0];
            break;
        case PathElementType::CurveTo: {
            if (pendingMove) box.add(pendingPoint), pendingMove = false;
            const PointF &p1 = e.points[0], &p2 = e.points[1], &p3 = e.points[2];
            // The curve's start is already in the box from the element before. Each parameter
            // found for x or y is evaluated as a whole point on the curve, so the box grows only
            // to places the curve really reaches.
            box.add(p3);
            ts.clear();
            cubicExtrema(cur.x, p1.x, p2.x, p3.x, ts);
            cubicExtrema(cur.y, p1.y, p2.y, p3.y, ts);
            for (double t : ts) box.add(cubicAt(cur, p1, p2, p3, t));
            cur = p3;
            break;
        }
        // The closing line joins two points already in the box, so only the running point changes,
        // for whatever is drawn next.
        case PathElementType::ClosePath:
            cur = start;
            break;
        }
    }
    if (pendingMove) box.add(pendingPoint);
    return box.rect();
}

RectF BezierPath::controlPointBounds() const {
    Box box;
    for (const auto& e : _elements)
        for (int i = 0; i < e.pointCount(); ++i) box.add(e.points[static_cast<std::size_t>(i)]);
    return box.rect();
}

BezierPath BezierPath::flattened(double tolerance) const {
    // Copying the whole path first carries the stroke and fill settings over; only the elements
    // are rebuilt.
    BezierPath out = *this;
    out._elements.clear();
    tolerance = std::max(tolerance, 1e-6);
    PointF cur{};
    for (const auto& e : _elements) {
        switch (e.type) {
        case PathElementType::MoveTo: out.moveTo(e.points[0]); cur = e.points[0]; break;
        case PathElementType::LineTo: out._elements.push_back(e); cur = e.points[0]; break;
        case PathElementType::CurveTo: {
            const PointF &p1 = e.points[0], &p2 = e.points[1], &p3 = e.points[2];
            // The larger second difference of the control points measures how far the curve bends.
            // With dd = 10 and a tolerance of 0.05, n is the root of 150 rounded up, 13. Evenly
            // spaced points on a straight line give 0, which is raised to 1 so the end point is
            // still stored; above 1000 pieces the limit wins over the tolerance.
            double dd = std::max(std::hypot(cur.x - 2 * p1.x + p2.x, cur.y - 2 * p1.y + p2.y),
                                 std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
            // Uniform subdivision error is at most 3·dd / (4·n²).
            int n = static_cast<int>(std::ceil(std::sqrt(3 * dd / (4 * tolerance))));
            n = std::clamp(n, 1, 1000);
            for (int i = 1; i <= n; ++i)
                out._elements.push_back({PathElementType::LineTo, {cubicAt(cur, p1, p2, p3, double(i) / n), {}, {}}});
            cur = p3;
            break;
        }
        case PathElementType::ClosePath: out._elements.push_back(e); cur = out._subpathStart; break;
        }
    }
    return out;
}

bool BezierPath::contains(PointF p, WindingRule rule) const {
    BezierPath flat = flattened(0.01);
    int winding = 0;
    int crossings = 0;
    PointF start{}, cur{};
    bool open = false;
    // An edge counts when exactly one end has y at or above the point's level on screen, so a
    // vertex shared by two downward edges counts once. Horizontal edges never pass, which also
    // keeps the division from meeting zero. As x must be strictly greater, a point on a
    // rectangle's left side is inside and one on its right side is outside.
    auto edge = [&](PointF a, PointF b) {
        // Ray toward +x; half-open in y so vertices count once.
        if ((a.y <= p.y) != (b.y <= p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    };
    for (const auto& e : flat._elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            // A subpath left open gets its missing edge back to the start here, or after the loop
            // if it is the last one.
            if (open) edge(cur, start);
            start = cur = e.points[0];
            open = true;
            break;
        case PathElementType::LineTo:
            edge(cur, e.points[0]);
            cur = e.points[0];
            break;
        case PathElementType::CurveTo: break;  // none after flattening
        case PathElementType::ClosePath:
            edge(cur, start);
            cur = start;
            open = false;
            break;
        }
    }
    if (open) edge(cur, start);
    return rule == WindingRule::EvenOdd ? (crossings & 1) != 0 : winding != 0;
}

void BezierPath::transform(const AffineTransform& t) {
    for (auto& e : _elements)
        for (int i = 0; i < e.pointCount(); ++i) e.points[static_cast<std::size_t>(i)] = t.apply(e.points[static_cast<std::size_t>(i)]);
    // Moved with the elements, or currentPoint() after a close and the move inserted by the next
    // line would still use the old position. Line width and dash lengths are not scaled.
    _subpathStart = t.apply(_subpathStart);
}

BezierPath BezierPath::transformed(const AffineTransform& t) const {
    BezierPath p = *this;
    p.transform(t);
    return p;
}

// Subpaths keep their order and each is walked from its end: move A, line B, line C, close becomes
// move C, line B, line A, close. A closed subpath therefore starts at its former last point, and
// its closing edge runs from A to C.
BezierPath BezierPath::reversed() const {
    BezierPath out = *this;
    out._elements.clear();
    std::size_t i = 0;
    while (i < _elements.size()) {
        // One subpath: a move, its drawing elements, maybe a close.
        std::size_t begin = i;
        PointF start = _elements[i].type == PathElementType::MoveTo ? _elements[i].points[0] : PointF{};
        if (_elements[i].type == PathElementType::MoveTo) ++i;
        std::size_t firstDraw = i;
        while (i < _elements.size() && (_elements[i].type == PathElementType::LineTo ||
                                        _elements[i].type == PathElementType::CurveTo))
            ++i;
        std::size_t endDraw = i;
        bool closed = i < _elements.size() && _elements[i].type == PathElementType::ClosePath;
        if (closed) ++i;
        if (i == begin) {  // a stray close
            ++i;
            continue;
        }
        // Start points of every drawing element.
        std::vector<PointF> from;
        PointF cur = start;
        for (std::size_t k = firstDraw; k < endDraw; ++k) {
            from.push_back(cur);
            cur = _elements[k].type == PathElementType::CurveTo ? _elements[k].points[2] : _elements[k].points[0];
        }
        out.moveTo(cur);
        for (std::size_t k = endDraw; k-- > firstDraw;) {
            const auto& e = _elements[k];
            PointF to = from[k - firstDraw];
            // Travelled backwards, a curve meets its second control point first, so the two are
            // swapped.
            if (e.type == PathElementType::CurveTo) out.curveTo(to, e.points[1], e.points[0]);
            else out.lineTo(to);
        }
        if (closed) out.closePath();
    }
    return out;
}

void BezierPath::setLineDash(std::vector<double> pattern, double phase) {
    // A pattern of zeros or negatives would loop forever in a renderer: draw solid.
    double total = 0;
    // Bad entries become 0 instead of being removed, because removal would swap the dashes and
    // gaps that follow.
    for (double& d : pattern) {
        if (!std::isfinite(d) || d < 0) d = 0;
        total += d;
    }
    if (total <= 0) pattern.clear();
    _dash = std::move(pattern);
    _dashPhase = std::isfinite(phase) ? phase : 0;
}
