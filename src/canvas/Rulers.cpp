/*
 * Keeps the state of the two rulers and turns it into widget drawings. The canvas supplies unit,
 * origin and selection; markers stay in canvas points until a picture is asked for, while
 * temporary lines are stored already scaled. Every conversion goes through the canvas's
 * framePoint, so rulers and canvas agree at each zoom. An echo runs begin, continue, stop and
 * finds its lines again by the rectangles stored in the canvas; a marker drag runs press, drag,
 * release and works on its own copy of the marker.
 */
#include "canvas/Rulers.h"

#include "canvas/RectsView.h"
#include "platform/Bundle.h"

#include <algorithm>
#include <cmath>

namespace {

RulerDisplay& noDisplay() {
    static RulerDisplay none;
    return none;
}

constexpr std::size_t indexOf(RulerOrientation o) { return o == RulerOrientation::Horizontal ? 0 : 1; }

// The edge markers of each ruler, in the order the ruler holds them. The
// anchor is the image's point on the marked edge; across the ruler it is the
// image's pointed end, which faces the canvas.
struct MarkerRow {
    RulerOrientation ruler;
    const char* representedObject;
    const char* imageName;
    PointF anchor;  // screen points from the image's top-left corner
    bool atMaximum; // marks the selection's largest x or y
};

// ruler, represented object, image, anchor, edge
constexpr MarkerRow kMarkerRows[] = {
    {RulerOrientation::Horizontal, "Left Edge", "EdgeMarkerLeft", {0, 8}, false},
    {RulerOrientation::Horizontal, "Right Edge", "EdgeMarkerRight", {8, 8}, true},
    // The canvas is flipped: its bottom edge is the largest y.
    {RulerOrientation::Vertical, "Bottom Edge", "EdgeMarkerBottom", {8, 8}, true},
    {RulerOrientation::Vertical, "Top Edge", "EdgeMarkerTop", {8, 0}, false},
};

// Tick lengths by level, as parts of the rule band.
double tickLength(int level) {
    // With a 16 point rule band the lengths are 16, 8, 6 and 4 points; level 3 and all finer
    // levels share the last.
    static constexpr double kParts[] = {1.0, 0.5, 0.375, 0.25};
    return Rulers::kRuleThickness * kParts[std::min(level, 3)];
}

}  // namespace

Rulers::Rulers(RectsView& canvas) : _canvas(canvas), _display(&noDisplay()) {
    // As the canvas stands now; it keeps them up to date once plugged in.
    const RectF& b = _canvas.bounds();
    setRulerOffsets({-b.x, -b.y});
    updateRulers();
}

Rulers::~Rulers() {
    // A drag still under way is ended before unplugging, so the canvas gets its closing call while
    // these rulers still exist.
    releaseMarker();
    // Unplugs only itself: if another port has been set meanwhile, that one stays.
    if (&_canvas.rulerPort() == this) _canvas.setRulerPort(nullptr);
}

void Rulers::setDisplay(RulerDisplay* display) { _display = display ? display : &noDisplay(); }

const Rulers::Ruler& Rulers::ruler(RulerOrientation o) const { return _rulers[indexOf(o)]; }
Rulers::Ruler& Rulers::rulerFor(RulerOrientation o) { return _rulers[indexOf(o)]; }

double Rulers::markerBand(RulerOrientation o) {
    return o == RulerOrientation::Horizontal ? kHorizontalMarkerBand : kVerticalMarkerBand;
}
// 16 + 8 = 24 points for the horizontal ruler and 16 + 15 = 31 for the vertical, so the overload
// without an argument gives 31.
double Rulers::thickness(RulerOrientation o) { return kRuleThickness + markerBand(o); }
double Rulers::thickness() const {
    return std::max(thickness(RulerOrientation::Horizontal), thickness(RulerOrientation::Vertical));
}

void Rulers::needsDisplay(RulerOrientation o) { _display->rulerNeedsDisplay(o); }

void Rulers::setRulersVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    _display->rulersVisibilityChanged(visible);
}

// --- coordinates -----------------------------------------------------------------------

double Rulers::scale() const {
    // The canvas's screen points per canvas point, as its view is laid out.
    const PointF a = _canvas.framePoint({0, 0}), b = _canvas.framePoint({1, 1});
    // The difference of two mapped points cancels the bounds' origin and leaves the pure scale. x
    // alone is enough, as framePoint scales both axes alike. The fallback of 1 keeps
    // canvasLocation from dividing by zero.
    const double s = b.x - a.x;
    return s > 0 && std::isfinite(s) ? s : 1;
}

double Rulers::rulerCoordinate(RulerOrientation o, double location) const {
    // With an origin offset of 20 and a scale of 2, location 30 lies at (30 + 20) × 2 = 100;
    // canvasLocation undoes it as 100 / 2 - 20 = 30.
    return (location + ruler(o).originOffset) * scale();
}

double Rulers::canvasLocation(RulerOrientation o, double coordinate) const {
    return coordinate / scale() - ruler(o).originOffset;
}

RectF Rulers::toRulerCoordinates(const RectF& r) const {
    const RectF s = r.standardized();
    // framePoint subtracts the bounds' origin, and the canvas passes that origin negated as the
    // ruler offset, so these results lie in the same coordinates as rulerCoordinate gives.
    const PointF a = _canvas.framePoint(s.origin());
    const PointF b = _canvas.framePoint({s.maxX(), s.maxY()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void Rulers::setRulerOffsets(PointF originOffset) {
    // The markers need no rebuild here: their locations are canvas points, and the offset enters
    // only when they are drawn or hit.
    rulerFor(RulerOrientation::Horizontal).originOffset = originOffset.x;
    rulerFor(RulerOrientation::Vertical).originOffset = originOffset.y;
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

// --- unit and markers ------------------------------------------------------------------

void Rulers::updateRulers() {
    const bool dark = _canvas.isDarkMode();
    if (dark != _imagesDark) {
        // The cached images are already coloured for one appearance and their key does not name
        // it, so a change of appearance must empty the cache.
        _images.clear();
        _imagesDark = dark;
    }
    rebuild(RulerOrientation::Horizontal);
    rebuild(RulerOrientation::Vertical);
}

void Rulers::rebuild(RulerOrientation o) {
    Ruler& r = rulerFor(o);
    r.measurementUnits = _canvas.measure();
    // Built afresh each time, so an empty selection leaves no markers. A running drag is not
    // disturbed, as it holds its own copy.
    r.markers.clear();
    if (!_canvas.selectedObjects().empty()) {
        const RectF b = _canvas.rulerBoundsForSelection();
        for (const MarkerRow& row : kMarkerRows) {
            if (row.ruler != o) continue;
            const bool horizontal = o == RulerOrientation::Horizontal;
            // A selection from x = 10 with width 30 puts the left marker at 10 and the right one
            // at 40.
            const double location = horizontal ? (row.atMaximum ? b.maxX() : b.minX())
                                                : (row.atMaximum ? b.maxY() : b.minY());
            r.markers.push_back({row.representedObject, row.imageName, location, row.anchor, kMarkerImageSize, true});
        }
    }
    needsDisplay(o);
}

ImagePtr Rulers::markerImage(const std::string& name, int scale) {
    const std::string key = name + "@" + std::to_string(scale);
    if (auto it = _images.find(key); it != _images.end()) return it->second;
    ImagePtr image;
    if (std::optional<ImageResource> found = Bundle::main().imageResource(name, false, scale)) {
        if (ImageResult loaded = loadImageFile(found->path.string())) {
            image = loaded.image;
            image->setSize(kMarkerImageSize);
        }
    }
    image = _canvas.imageForRuler(image);
    // A null result is stored as well, so an image that failed to load is not looked up again
    // until the cache is emptied.
    _images[key] = image;
    return image;
}

// --- temporary lines ---------------------------------------------------------------------

void Rulers::moveLine(RulerOrientation o, std::optional<double> from, std::optional<double> to) {
    std::vector<double>& lines = rulerFor(o).lines;
    if (from) {
        // Exact comparison works because callers recompute the old position from the stored
        // rectangle with the same arithmetic that produced the line. Just one match is erased, so
        // where two lines coincide the other survives.
        auto it = std::find(lines.begin(), lines.end(), *from);
        if (it != lines.end()) lines.erase(it);
    }
    if (to && std::isfinite(*to)) lines.push_back(*to);
}

void Rulers::beginEchoingMoveToRulers(const RectF& rect) {
    const RectF r = toRulerCoordinates(rect);
    // These rectangles are the only record of which lines belong to the echo; they must change
    // together with the lines.
    _canvas.horizontalRulerLineRect() = r;
    _canvas.verticalRulerLineRect() = r;
    for (double x : {r.minX(), r.minX() + r.width / 2, r.maxX()}) moveLine(RulerOrientation::Horizontal, {}, x);
    for (double y : {r.minY(), r.minY() + r.height / 2, r.maxY()}) moveLine(RulerOrientation::Vertical, {}, y);
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

void Rulers::continueEchoingMoveToRulers(const RectF& rect) {
    const RectF r = toRulerCoordinates(rect);
    // Copies of the old rectangles, needed until all six moves are done. New and old positions may
    // coincide: moving 0, 10, 20 by 10 erases 0 and adds 10, erases one 10 and adds 20, erases one
    // 20 and adds 30, leaving 10, 20, 30.
    const RectF h = _canvas.horizontalRulerLineRect(), v = _canvas.verticalRulerLineRect();
    moveLine(RulerOrientation::Horizontal, h.minX(), r.minX());
    moveLine(RulerOrientation::Horizontal, h.minX() + h.width / 2, r.minX() + r.width / 2);
    moveLine(RulerOrientation::Horizontal, h.maxX(), r.maxX());
    moveLine(RulerOrientation::Vertical, v.minY(), r.minY());
    moveLine(RulerOrientation::Vertical, v.minY() + v.height / 2, r.minY() + r.height / 2);
    moveLine(RulerOrientation::Vertical, v.maxY(), r.maxY());
    _canvas.horizontalRulerLineRect() = r;
    _canvas.verticalRulerLineRect() = r;
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

void Rulers::stopEchoingMoveToRulers() {
    const RectF h = _canvas.horizontalRulerLineRect(), v = _canvas.verticalRulerLineRect();
    // Takes away just the echo's own three lines per ruler; lines from drawRulerlinesWithRect at
    // other positions stay.
    for (double x : {h.minX(), h.minX() + h.width / 2, h.maxX()}) moveLine(RulerOrientation::Horizontal, x, {});
    for (double y : {v.minY(), v.minY() + v.height / 2, v.maxY()}) moveLine(RulerOrientation::Vertical, y, {});
    _canvas.horizontalRulerLineRect() = {};
    _canvas.verticalRulerLineRect() = {};
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

void Rulers::drawRulerlinesWithRect(const RectF& rect) {
    const RectF r = toRulerCoordinates(rect);
    // These lines are not recorded in the canvas's rectangles, so stopping an echo does not look
    // for them.
    moveLine(RulerOrientation::Horizontal, {}, r.minX());
    moveLine(RulerOrientation::Horizontal, {}, r.maxX());
    moveLine(RulerOrientation::Vertical, {}, r.minY());
    moveLine(RulerOrientation::Vertical, {}, r.maxY());
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

void Rulers::eraseRulerlinesWithRect(const RectF& rect) {
    (void)rect;
    // Echo lines go too. A later continue then finds nothing to erase, which moveLine accepts, and
    // adds its three lines again.
    for (Ruler& r : _rulers) r.lines.clear();
    needsDisplay(RulerOrientation::Horizontal);
    needsDisplay(RulerOrientation::Vertical);
}

// --- what the widgets draw -----------------------------------------------------------------

RulerPicture Rulers::picture(RulerOrientation o, double scroll, double length,
                             const RulerLabelExtent& labelExtent) const {
    const Ruler& r = ruler(o);
    RulerPicture p;
    p.thickness = thickness(o);
    p.markerBand = markerBand(o);
    // Without a measure, labels count 7 points a character.
    const RulerLabelExtent extent =
        labelExtent ? labelExtent : [](std::string_view label) { return 7.0 * static_cast<double>(label.size()); };
    const RulerTickLayout layout =
        layoutRulerTicks(rulerUnitNamed(r.measurementUnits).kind, scale(), r.originOffset, scroll, length, extent);
    for (const RulerTick& t : layout.ticks) {
        // The layout works in ruler coordinates; subtracting the scroll gives widget points. The
        // label mark before the visible stretch gets a negative position, so that its text can
        // still reach into view.
        p.ticks.push_back({t.position - scroll, tickLength(t.level), t.level});
        // A label mark at 144 with a scroll of 100 puts its text at 144 - 100 + 2 = 46. The extent
        // comes from the same function the layout spaced the labels with.
        if (!t.label.empty()) p.labels.push_back({t.label, t.position - scroll + kRulerLabelInset, extent(t.label)});
    }
    p.markers = markerPictures(o, scroll);
    for (double line : r.lines) p.lines.push_back(line - scroll);
    return p;
}

std::vector<RulerPicture::Marker> Rulers::markerPictures(RulerOrientation o, double scroll) const {
    const Ruler& r = ruler(o);
    const double band = markerBand(o);
    std::vector<RulerPicture::Marker> pictures;
    for (std::size_t i = 0; i < r.markers.size(); ++i) {
        const RulerMarker& m = r.markers[i];
        const double along = rulerCoordinate(o, m.location) - scroll;
        const SizeF size = m.imageSize;
        // The anchor lands on the edge along the ruler and on the end of the marker band across
        // it. A right marker at 50 covers 42 to 50 along and 0 to 8 across; a bottom marker covers
        // 7 to 15 across.
        const RectF rect = o == RulerOrientation::Horizontal
                               ? RectF{along - m.anchor.x, band - m.anchor.y, size.width, size.height}
                               : RectF{band - m.anchor.x, along - m.anchor.y, size.width, size.height};
        pictures.push_back({i, m.imageName, rect});
    }
    return pictures;
}

std::optional<std::size_t> Rulers::markerAt(RulerOrientation o, PointF point, double scroll) const {
    const std::vector<RulerPicture::Marker> markers = markerPictures(o, scroll);
    // Backwards, because the images of a narrow selection overlap and the later one is drawn on
    // top.
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        // Closed on every side: a marker is only 8 points wide.
        const RectF& r = it->rect;
        if (point.x >= r.minX() && point.x <= r.maxX() && point.y >= r.minY() && point.y <= r.maxY()) return it->index;
    }
    return std::nullopt;
}

// --- marker drags ------------------------------------------------------------------------------

bool Rulers::pressMarker(RulerOrientation o, std::size_t index, double pointerAlong, double scroll) {
    // A press without a preceding release closes the old drag first, so the canvas is told of its
    // end.
    if (_drag) releaseMarker();
    const Ruler& r = ruler(o);
    if (index >= r.markers.size()) return false;
    // A copy, since rebuild clears the ruler's list and a reference into it would dangle.
    const RulerMarker marker = r.markers[index];
    if (!_canvas.rulerViewShouldMoveMarker(marker)) return false;
    // The grab distance keeps the marker from jumping to the pointer: pressed at 53 with the
    // marker at 50, it is 3, and a pointer at 63 then means 60.
    _drag = Drag{o, marker, pointerAlong + scroll - rulerCoordinate(o, marker.location)};
    return true;
}

void Rulers::dragMarker(double pointerAlong, double scroll) {
    if (!_drag) return;
    const double location = canvasLocation(_drag->orientation, pointerAlong + scroll - _drag->grab);
    // The canvas decides the final location, and only the drag's copy takes it; the ruler's own
    // marker changes when rebuild runs. The grab stays as it was, so each move is worked out from
    // the pointer and not from the previous answer.
    _drag->marker.location = _canvas.rulerViewWillMoveMarker(_drag->marker, location);
}

void Rulers::releaseMarker() {
    if (!_drag) return;
    const RulerMarker marker = _drag->marker;
    // Cleared before the canvas is called, so a nested release returns at once and
    // isDraggingMarker is already false there.
    _drag.reset();
    _canvas.rulerViewDidMoveMarker(marker);
}
