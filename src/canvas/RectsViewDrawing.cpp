// The canvas on screen. The window keeps a backing picture and re-renders only
// the rectangles the canvas invalidated, so drawRect must be right for any
// dirty rectangle: it clips to it, and everything it draws (the veil above
// all) is correct inside it whatever lies outside.

#include "canvas/RectsView.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/Knob.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"
#include "print/LabelOutline.h"

#include <algorithm>

namespace {

// The veil over everything outside the label, per appearance.
constexpr double kVeilWhiteLight = 0.85;
constexpr double kVeilWhiteDark = 40.0 / 255.0;
constexpr double kVeilAlpha = 0.8;

// The paper's shadow: 7 points toward the lower right, blurred by 8.
constexpr double kPaperShadowOffset = 4.949747;
constexpr double kPaperShadowBlur = 8;
constexpr double kPaperShadowAlpha = 0.7;

}  // namespace

Colour RectsView::changeColorIfCMYK(const Colour& colour) const {
    return _settings.boolForKey("useCMYK") ? colour.convertedToGenericCMYK() : colour;
}

bool RectsView::drawsToScreen(const DrawingContext& ctx) const {
    // Files and sheet output are not the screen; any other context is (the
    // window may keep its picture in an image).
    const SurfaceKind kind = ctx.kind();
    const bool file = kind == SurfaceKind::PDF || kind == SurfaceKind::PostScript || kind == SurfaceKind::EPS;
    return !file && !_isPrinting;
}

void RectsView::drawLabel(DrawingContext& ctx) { drawPaper(ctx, true); }

void RectsView::drawPaper(DrawingContext& ctx, bool withShadow) {
    if (!hasLabel()) return;
    BezierPath outline = getLabelBoundPath(_tlabel);
    ctx.save();
    const float zoom = getZoom();
    outline.setLineWidth(zoom > 0 ? 1.0 / zoom : 1.0);
    ctx.stroke(outline, changeColorIfCMYK(Colour::calibratedWhite(0.5)));
    // The paper's shadow: the outline's own would lie under it, blurred away.
    // In base space, so that it keeps its size on screen at every zoom.
    if (withShadow) {
        Shadow shadow;
        shadow.offset = {kPaperShadowOffset, kPaperShadowOffset};
        shadow.blurRadius = kPaperShadowBlur;
        shadow.colour = changeColorIfCMYK(Colour::black().withAlpha(kPaperShadowAlpha));
        ctx.setShadow(shadow);
    }
    ctx.fill(outline, changeColorIfCMYK(Colour::white()));
    ctx.restore();
}

void RectsView::drawRect(DrawingContext& ctx, const RectF& dirty) {
    // 1. Sheets for print and files.
    if (!drawsToScreen(ctx) && !_exportingLabelEPS) {
        drawPrinting(ctx, dirty);
        return;
    }
    ctx.save();
    ctx.clipToRect(dirty);

    // 2, 3. The paper, then every object back to front. The paper's shadow
    // cannot show where the paper covers the whole dirty rectangle (label
    // outlines are convex).
    if (!_exportingLabelEPS) {
        const BezierPath outline = getLabelBoundPath(_tlabel);
        const RectF inner = dirty.insetBy(-1, -1);
        const bool covered = hasLabel() && outline.contains(inner.origin()) &&
                             outline.contains({inner.maxX(), inner.minY()}) &&
                             outline.contains({inner.minX(), inner.maxY()}) &&
                             outline.contains({inner.maxX(), inner.maxY()});
        drawPaper(ctx, !covered);
        // Edits of merged barcodes (and their undoing) are followed here, before
        // any object draws: the objects' drawing changes nothing.
        if (!_isPrint) fitBarcodesToShownRecord();
    }
    // One value for the whole pass: every object draws in the same mode.
    // Objects that draw nothing inside the dirty rectangle are skipped; their
    // frames are final here (merged barcodes were fitted above).
    const DrawingOptions drawing = drawingOptions();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const GraphicPtr& o = rects[i];
        if (!o->drawnBounds(drawing).intersects(dirty)) continue;
        o->drawFrame(ctx, drawing, dirty, false);
    }

    // 4. A label exported as EPS ends with its objects.
    if (_exportingLabelEPS) {
        ctx.restore();
        return;
    }

    // 5. The veil: the dirty rectangle with the label outline cut out (even-odd),
    // over objects that reach outside the label too.
    BezierPath veil = BezierPath::rect(dirty);
    if (hasLabel()) veil.appendPath(getLabelBoundPath(_tlabel));
    veil.setWindingRule(WindingRule::EvenOdd);
    ctx.save();
    ctx.clip(veil);
    const double white = isDarkMode() ? kVeilWhiteDark : kVeilWhiteLight;
    ctx.fill(veil, changeColorIfCMYK(Colour::deviceWhite(white, kVeilAlpha)), WindingRule::EvenOdd);
    ctx.restore();

    // 6. Handles of the selected objects outside groups; a rubber band being
    // dragged shows what releasing it would toggle.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const GraphicPtr& o = rects[i];
        bool selected = isSelected(o.get());
        if (_rubberbandGraphics &&
            std::find(_rubberbandGraphics->begin(), _rubberbandGraphics->end(), o) != _rubberbandGraphics->end())
            selected = !selected;
        if (selected && !o->getGroup() && o->drawnBounds(drawing).intersects(dirty)) o->drawSelect(ctx, drawing, dirty);
    }

    // 7. The frame and handles of selected groups.
    for (const GroupPtr& g : groups)
        if (isSelectedGroup(*g)) g->drawSelect(ctx, drawing);

    // 8. The object being dragged open.
    if (_createdObject && _createdObject->drawnBounds(drawing).intersects(dirty))
        _createdObject->drawFrame(ctx, drawing, dirty, false);

    // 9. The rubber band: a one-point frame inside its rectangle.
    if (_rubberbandRect != RectF{}) {
        BezierPath band = BezierPath::rect(_rubberbandRect.standardized().insetBy(0.5, 0.5));
        band.setLineWidth(1);
        ctx.stroke(band, knobColour());
    }

    // 10. The rotation guide.
    if (_rotatePath) {
        BezierPath guide = *_rotatePath;
        guide.setLineWidth(1);
        ctx.stroke(guide, Colour::calibratedRGB(0, 0, 1));
    }

    // 11. The alignment guides.
    _grid.drawRect(ctx);
    ctx.restore();

    // 12. A symbol that could not be made says so, once the drawing is over.
    if (_symbolAlertsQueued || !_host->runsTasks()) return;
    const bool raised = std::any_of(rects.begin(), rects.end(), [](const GraphicPtr& o) {
        const auto* barcode = dynamic_cast<const ColorBarcode*>(o.get());
        return barcode && barcode->alertSheet();
    });
    if (!raised) return;
    _symbolAlertsQueued = true;
    _host->runOnMainThread([this, alive = std::weak_ptr<bool>(_symbolAlertsAlive)] {
        if (alive.lock()) showSymbolAlerts();
    });
}

void RectsView::showSymbolAlerts() {
    _symbolAlertsQueued = false;
    for (const GraphicPtr& o : rects)
        if (auto* barcode = dynamic_cast<ColorBarcode*>(o.get()))
            if (const std::optional<ColorBarcode::Alert> alert = barcode->takeAlertSheet())
                _dialogs->alert(localizedText(alert->message), localizedText(alert->detail));
}

void RectsView::reportSymbolFailures(const SymbolFailures& failures) {
    const std::string report = symbolFailuresReport(failures);
    if (report.empty()) return;
    for (const GraphicPtr& o : rects)
        if (auto* barcode = dynamic_cast<ColorBarcode*>(o.get())) barcode->takeAlertSheet();
    _dialogs->alert(localizedText(kSymbolFailuresTitle), report);
}
