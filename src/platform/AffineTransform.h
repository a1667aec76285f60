#pragma once
// Affine transforms of the plane, in the same convention as Cairo's matrices:
//   x' = a·x + c·y + tx
//   y' = b·x + d·y + ty
// Canvas coordinates have y growing downward, so a positive rotation angle turns
// clockwise on screen.
//
// Composition: `t.concat(u)` (and `t * u`) is "apply t, then u". A transform
// built with the chained helpers applies in the order they are called, so
// `AffineTransform().translated(-c).rotated(30).translated(c)` turns about c.

#include "platform/Geometry.h"

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation about the origin; degrees, positive clockwise on a y-down canvas.
    static AffineTransform rotation(double degrees);
    // Rotation about `centre`.
    static AffineTransform rotation(double degrees, PointF centre);
    // Mirror across the vertical (flipX) or horizontal (flipY) line through `centre`.
    static AffineTransform mirroring(bool flipX, bool flipY, PointF centre);

    // "this, then other".
    AffineTransform concat(const AffineTransform& other) const;
    friend AffineTransform operator*(const AffineTransform& first, const AffineTransform& then) {
        return first.concat(then);
    }
    AffineTransform translated(double dx, double dy) const { return concat(translation(dx, dy)); }
    AffineTransform scaled(double sx, double sy) const { return concat(scaling(sx, sy)); }
    AffineTransform rotated(double degrees) const { return concat(rotation(degrees)); }

    double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return std::fabs(determinant()) > 1e-300; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // The inverse; a singular transform returns the identity.
    AffineTransform inverted() const;

    PointF apply(PointF p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes are vectors: the translation does not apply.
    SizeF apply(SizeF s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    PointF applyToVector(PointF v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the transformed rectangle's four corners.
    RectF apply(const RectF& r) const;

    bool nearlyEquals(const AffineTransform& o, double eps = 1e-9) const;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};
