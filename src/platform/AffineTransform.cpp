/*
 * Computes affine matrices for rotating and mirroring, and combines, inverts, compares and applies
 * them. Turning and mirroring about a centre are both built from concat, which applies its left
 * operand first.
 */
#include "platform/AffineTransform.h"

#include <numbers>

AffineTransform AffineTransform::rotation(double degrees) {
    // Exact quarter turns keep boxes on whole numbers.
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here, which the
    // exact case below catches.
    if (r < 0) r += 360;
    double s, c;
    if (r == 0) s = 0, c = 1;
    else if (r == 90) s = 1, c = 0;
    else if (r == 180) s = 0, c = -1;
    else if (r == 270) s = -1, c = 0;
    else {
        double rad = degrees * std::numbers::pi / 180.0;
        s = std::sin(rad);
        c = std::cos(rad);
    }
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::rotation(double degrees, PointF centre) {
    return translation(-centre.x, -centre.y).concat(rotation(degrees)).concat(translation(centre.x, centre.y));
}

AffineTransform AffineTransform::mirroring(bool flipX, bool flipY, PointF centre) {
    return translation(-centre.x, -centre.y)
        .concat(scaling(flipX ? -1 : 1, flipY ? -1 : 1))
        .concat(translation(centre.x, centre.y));
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Row-vector form: p' = p·this·o.
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    double det = determinant();
    if (!isInvertible()) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old offset has to go through the inverse too: for scale 2 and tx 10, ia is 0.5 and the
    // new tx is -5, so 3 goes to 16 and back to 3.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

RectF AffineTransform::apply(const RectF& r) const {
    PointF p[4] = {apply(PointF{r.minX(), r.minY()}), apply(PointF{r.maxX(), r.minY()}),
                   apply(PointF{r.minX(), r.maxY()}), apply(PointF{r.maxX(), r.maxY()})};
    // Turning can swap corners, so the extremes of all four are taken: a box 4 wide and 2 high at
    // the origin, turned 90 degrees, gives x from -2 to 0 and y from 0 to 4.
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool AffineTransform::nearlyEquals(const AffineTransform& o, double eps) const {
    return std::fabs(a - o.a) <= eps && std::fabs(b - o.b) <= eps && std::fabs(c - o.c) <= eps &&
           std::fabs(d - o.d) <= eps && std::fabs(tx - o.tx) <= eps && std::fabs(ty - o.ty) <= eps;
}
