#pragma once
// Geometry of a box turned about a centre, shared by the objects and groups that
// resize themselves in their own turned frame.

#include "platform/AffineTransform.h"
#include "platform/Geometry.h"

inline PointF rotatedAbout(PointF p, double degrees, PointF centre) {
    return AffineTransform::rotation(degrees, centre).apply(p);
}

// The origin that keeps a resized box's fixed side where it is on the canvas:
// the box (x, y, w, h) was worked out unturned about centre; turned by degrees
// it must turn about its own new centre instead.
inline PointF originInTurnedFrame(double x, double y, double w, double h, double degrees, PointF centre) {
    PointF q1 = rotatedAbout({x, y}, degrees, centre);
    PointF q2 = rotatedAbout({x + w, y + h}, degrees, centre);
    PointF newCentre{(q1.x + q2.x) / 2, (q1.y + q2.y) / 2};
    return rotatedAbout(q1, -degrees, newCentre);
}
