// Snapping the moving selection to the alignment guides. The move loop asks
// processGrid for the pointer position that aligns the selection, moves the
// selection by that position minus the previous one and takes it as the
// next previous position, so each step measures the pointer from where the
// selection snapped.

#include "canvas/RectsView.h"

#include "objects/ColorRect.h"

PointF RectsView::processGrid(PointF P, PointF L) {
    if (!_grid.isConstraining()) return P;
    RectF u;
    for (const GraphicPtr& o : _selectedObjects) u = u.unionWith(TGrid::outline(*o));

    // The selection's box carried with the pointer.
    const PointF o{L.x - u.x, L.y - u.y};
    const double minX = P.x - o.x, minY = P.y - o.y;
    const double maxX = minX + u.width, maxY = minY + u.height;
    const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    _grid.clear();

    // Pointer positions that put a snapped corner or centre where `q` is.
    struct Probe {
        PointF point;
        double dx, dy;  // from q + o back to the pointer
    };
    const Probe top[] = {{{minX, minY}, 0, 0}, {{maxX, minY}, -u.width, 0}, {{midX, midY}, -u.width / 2, -u.height / 2}};
    const Probe bottom[] = {{{minX, maxY}, 0, -u.height},
                            {{maxX, maxY}, -u.width, -u.height},
                            {{midX, midY}, -u.width / 2, -u.height / 2}};

    // First pass: the top corners, then the centre.
    PointF r = P;
    for (const Probe& probe : top) {
        const PointF q = _grid.constrainedPoint(probe.point);
        if (q != probe.point) {
            r = {q.x + o.x + probe.dx, q.y + o.y + probe.dy};
            break;
        }
    }
    const bool gx = _grid.isDraw(), gy = _grid.isDrawY();

    // Second pass: the bottom corners and the centre may add the free axis.
    for (const Probe& probe : bottom) {
        const PointF q = _grid.constrainedPoint(probe.point);
        if (q == probe.point) continue;
        const double x = gx ? r.x : _grid.isDraw() ? q.x + o.x + probe.dx : r.x;
        const double y = gy ? r.y : _grid.isDrawY() ? q.y + o.y + probe.dy : r.y;
        return {x, y};
    }
    return r;
}

void RectsView::snapToGuides() {
    if (_isMouseTracking) return;
    _grid.setConstraining(!_grid.isConstraining());
    invalidateGraphic(nullptr);
}
