#pragma once
// An edge marker of a ruler: it shows where the selection begins or ends, and
// dragging it resizes the selection from that edge (RectsView, RectsViewRulers.cpp).

#include "platform/Geometry.h"

#include <string>

enum class RulerOrientation { Horizontal, Vertical };

struct RulerMarker {
    std::string representedObject;  // "Left Edge", "Right Edge", "Top Edge", "Bottom Edge"
    std::string imageName;          // "EdgeMarkerLeft", ... (resources/images)
    double location = 0;            // canvas points along the ruler
    // The point of the image, in screen points from its top-left corner, that
    // lies on the marked edge (resources/images/README.md).
    PointF anchor{};
    SizeF imageSize{};
    // The ruler would let it be dragged off; the canvas refuses, so it stays.
    bool removable = true;
    friend bool operator==(const RulerMarker&, const RulerMarker&) = default;
};
