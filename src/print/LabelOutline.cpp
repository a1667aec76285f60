#include "print/LabelOutline.h"

#include "labelstock/TLabel.h"

namespace {

constexpr int kShapeRounded = 2;
constexpr int kShapeOval = 3;

// The rounded outline is an open path starting on the left edge. Its corners
// are not alike: the handles lie 9/16 of the radius out at the two bottom
// corners, 7/16 at the top-left and one of each at the top-right. The figures
// are kept exactly so that outlines, clips and trim marks stay where saved
// files and earlier prints put them.
BezierPath roundedOutline(float w, float h, float r) {
    const float a = 7.0f * r / 16.0f;
    const float b = 9.0f * r / 16.0f;
    BezierPath path;
    path.moveTo({0, r});
    path.lineTo({0, h - r});
    path.curveTo({r, h}, {0, h - b}, {b, h});
    path.lineTo({w - r, h});
    path.curveTo({w, h - r}, {w - b, h}, {w, h - b});
    path.lineTo({w, r});
    path.curveTo({w - r, 0}, {w, a}, {w - b, 0});
    path.lineTo({r, 0});
    path.curveTo({0, r}, {a, 0}, {0, a});
    return path;
}

BezierPath outlineOfSize(const TLabel& label, float w, float h) {
    switch (label.getshape()) {
    case kShapeOval:
        return BezierPath::oval({0, 0, w, h});
    case kShapeRounded:
        return roundedOutline(w, h, label.getround_param() * 72.0f);
    default:
        return BezierPath::rect({0, 0, w, h});
    }
}

}  // namespace

BezierPath getLabelBoundPath(const TLabel& label) {
    return outlineOfSize(label, label.getwidth() * 72.0f, label.getheight() * 72.0f);
}

BezierPath getLabelBoundPath(const TLabel& label, bool bleeds, float bleed) {
    if (!bleeds) return getLabelBoundPath(label);
    const float b = bleed;
    BezierPath path = outlineOfSize(label, label.getwidth() * 72.0f + 2 * b, label.getheight() * 72.0f + 2 * b);
    path.transform(AffineTransform::translation(-b, -b));
    return path;
}
