// Redrawing part of the canvas: an object's drawn bounds hold every pixel it
// paints (the canvas skips objects whose bounds miss the dirty rectangle), a
// canvas redrawn piece by piece shows what one whole redraw shows, and an
// object drawn again after a change looks exactly like a new object drawn in
// that state (whatever it keeps from its last drawing).

#include "FakePorts.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "objects/ColorLine.h"
#include "objects/ColorOval.h"
#include "objects/DrawingOptions.h"
#include "platform/AttributedText.h"
#include "platform/DrawingContext.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// Shared by the text cases: in a box of 50 × 20 or 120 × 40 at 14 points it cannot fit, so glyphs
// are painted outside the frame.
const AttributedText kLongText("A text far longer than its small box can hold, running on and on past every edge",
                               {.font = Font("Helvetica", 14), .colour = Colour::black()});

// Builds an editable box with its fill switched off, so what shows is the text itself and not a
// filled rectangle behind it.
GraphicPtr textBox(const RectF& frame, const AttributedText& text) {
    auto o = std::make_shared<ColorRect>(frame);
    o->setEdit(true);
    o->setFrameBounds(frame);
    o->setDrawsFill(false);
    o->setText(text);
    return o;
}

// Starts from the barcode's current record and hands back a changed copy, so fields not named here
// keep the values a new barcode has. setBarInfo has to follow the edits, since getBarInfo's result
// is held here in a separate variable.
std::shared_ptr<ColorBarcode> code128(const RectF& frame, const std::string& data) {
    auto b = std::make_shared<ColorBarcode>(frame);
    TBarInfo record = b->getBarInfo();
    record.setData(data);
    record.type = kCode128B;
    record.barH = 0.5;
    b->setBarInfo(record);
    b->setDrawBarcode(true);
    return b;
}

// The angle is the same for every caller, so the sign of the distance picks the side: 14 throws
// the shadow one way, -25 the opposite way. The blur widens the painted area further.
void castShadow(ColorRect& o, double distance, int blur) {
    o.setDrawsShadow(true);
    o.setShadowColor(Colour::deviceRGB(0, 0, 0));
    o.setShadowDistance(distance);
    o.setShadowBlur(blur);
    o.setShadowAngle(30);
}

// Holds a factory instead of an object, so each test and each zoom gets an object with no state
// left from an earlier drawing.
struct Case {
    const char* name;
    std::function<GraphicPtr()> make;
};

// Objects that paint beyond their frame in every way one can: turned,
// mirrored, thick strokes, shadows, text running out, handles.
const std::vector<Case>& cases() {
    // Built once on the first call and returned by reference; the lambdas run later, at each
    // make(), so the shared table holds no graphics.
    static const std::vector<Case> table = {
        {"plain box", [] { return std::make_shared<ColorRect>(RectF{100, 100, 60, 30}); }},
        {"turned box with a thick stroke",
         [] {
             auto o = std::make_shared<ColorRect>(RectF{100, 100, 80, 20});
             o->setDrawsStroke(true);
             o->setStrokeColor(Colour::deviceRGB(1, 0, 0));
             o->setStrokeLineWidth(9);
             o->setAngle(33, false);
             return o;
         }},
        {"shadowed box",
         [] {
             auto o = std::make_shared<ColorRect>(RectF{100, 100, 50, 40});
             castShadow(*o, 14, 12);
             return o;
         }},
        {"turned mirrored shadowed oval",
         [] {
             auto o = std::make_shared<ColorOval>(RectF{100, 100, 90, 30});
             o->setDrawsStroke(true);
             o->setStrokeLineWidth(6);
             o->setAngle(70, false);
             o->setFlipVert(true);
             castShadow(*o, 8, 20);
             return o;
         }},
        {"box shadowed toward the other side",
         [] {
             auto o = std::make_shared<ColorRect>(RectF{100, 100, 40, 40});
             castShadow(*o, -25, 3);
             return o;
         }},
        {"thick turned line",
         [] {
             // The frame has no height, so the whole painted thickness comes from the stroke of
             // 12. Bounds taken from the frame alone would miss it.
             auto o = std::make_shared<ColorLine>(RectF{100, 100, 80, 0});
             o->setStrokeLineWidth(12);
             o->setAngle(20, false);
             return o;
         }},
        {"overflowing text", [] { return textBox({100, 100, 50, 20}, kLongText); }},
        {"turned shadowed text",
         [] {
             auto o = textBox({100, 100, 120, 40}, kLongText);
             o->setAngle(135, false);
             castShadow(*o, 6, 4);
             return o;
         }},
        {"shadowed turned barcode",
         [] {
             auto b = code128({100, 100, 10, 10}, "12345678");
             b->setAngle(45, false);
             castShadow(*b, 10, 8);
             return b;
         }},
        {"barcode with large digits",
         [] {
             // One character of data with digits set at 30 points, so the text under or over the
             // bars can be larger than the bars themselves.
             auto b = code128({100, 100, 10, 10}, "1");
             b->setSFont(Font("Helvetica", 30));
             return b;
         }},
    };
    return table;
}

// An image of the canvas area `area` at `zoom`, transparent, y down.
struct Picture {
    RectF area;
    double zoom;
    std::unique_ptr<DrawingContext> ctx;
    // The scale is set before the translation, so the shift is in canvas units and the area's top
    // left corner lands on pixel (0, 0). An area 500 × 400 at zoom 3 gives an image of 1500 × 1200
    // pixels.
    Picture(const RectF& a, double z) : area(a), zoom(z) {
        ctx = DrawingContext::forImage({a.width * z, a.height * z}, 72);
        ctx->setOutputMode(OutputMode::Screen);
        ctx->scale(z, z);
        ctx->translate(-a.x, -a.y);
    }
    // The canvas rectangle one pixel covers.
    RectF pixel(int x, int y) const { return {area.x + x / zoom, area.y + y / zoom, 1 / zoom, 1 / zoom}; }
};

using RedrawFixture = CanvasFixture;

// Draws each object alone, with its selection on top, into a transparent picture and looks for
// painted pixels outside drawnBounds. Objects are made anew at each zoom.
TEST_F(RedrawFixture, DrawnBoundsHoldEveryPaintedPixel) {
    for (const double zoom : {0.5, 1.0, 3.0}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + " at zoom " + std::to_string(zoom));
            GraphicPtr o = c.make();
            view->insertGraphic(o, 0);
            DrawingOptions drawing = view->drawingOptions();
            // The view itself is not zoomed: the zoom goes into the options, and the picture gets
            // the same number. Drawing and drawnBounds must both see these options, otherwise the
            // two would describe different scales.
            drawing.zoom = static_cast<float>(zoom);
            Picture picture({-100, -100, 500, 400}, zoom);
            o->drawFrame(*picture.ctx, drawing, picture.area, false);
            o->drawSelect(*picture.ctx, drawing, picture.area);
            const RectF bounds = o->drawnBounds(drawing);
            int painted = 0, outside = 0;
            for (int y = 0; y < picture.ctx->pixelHeight(); ++y)
                for (int x = 0; x < picture.ctx->pixelWidth(); ++x) {
                    // Any alpha above zero counts as painted, so the faintest rim of a blurred
                    // shadow has to lie within the bounds too.
                    if (picture.ctx->pixelAt(x, y)[3] == 0) continue;
                    ++painted;
                    // A pixel that only partly overlaps the bounds still counts as held, because
                    // antialiasing colours a whole pixel for an edge running through it.
                    if (!picture.pixel(x, y).intersects(bounds)) ++outside;
                }
            // Without this an object that painted nothing would pass, as it has no pixel outside
            // its bounds either.
            EXPECT_GT(painted, 0);
            EXPECT_EQ(outside, 0) << "bounds " << bounds.x << ", " << bounds.y << ", " << bounds.width << " x "
                                  << bounds.height;
            // Takes the object out again, so index 0 is free for the next case and the canvas
            // holds one object at a time.
            view->removeGraphicAtIndex(0);
        }
    }
}

// A moved object asks for a redraw of everything it painted where it was and
// paints where it is: its shadow, thick stroke, turn and overflowing text too,
// so no strip of it stays behind.
TEST_F(RedrawFixture, AMovedObjectRedrawsAllItPaintedBeforeAndAfter) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        GraphicPtr o = c.make();
        view->insertGraphic(o, 0);
        // Selected before the first bounds are taken, and the counts are reset afterwards, so only
        // redraw requests made by the move itself are judged.
        view->selectRect(o);
        const RectF before = o->drawnBounds(view->drawingOptions());
        host.resetCounts();
        view->moveSelectedGraphicsByPoint(37, 23);
        const RectF after = o->drawnBounds(view->drawingOptions());
        // If the bounds had not changed, the checks below would compare one place with itself and
        // say nothing about the move.
        ASSERT_NE(before, after);
        // A request to redraw everything covers both places. Otherwise each of the two bounds must
        // fit inside one single requested rectangle, within 0.01; two rectangles covering it
        // between them would not count.
        if (host.invalidatedAll == 0) {
            for (const RectF& painted : {before, after}) {
                bool covered = false;
                for (const RectF& r : host.invalidated)
                    if (r.minX() <= painted.minX() + 0.01 && r.minY() <= painted.minY() + 0.01 &&
                        r.maxX() >= painted.maxX() - 0.01 && r.maxY() >= painted.maxY() - 0.01)
                        covered = true;
                EXPECT_TRUE(covered) << "painted " << painted.x << ", " << painted.y << ", " << painted.width << " x "
                                     << painted.height;
            }
        }
        view->removeGraphicAtIndex(0);
    }
}

TEST_F(RedrawFixture, PieceByPieceRedrawMatchesWholeRedraw) {
    // The cases on one canvas, a grid of them, half selected, at 200 %, far
    // from the paper. Shadows are left to the test above: a blurred shadow
    // drawn inside a clip differs by a few levels from one drawn whole, and
    // so does the paper's.
    std::size_t placed = 0;
    for (const Case& c : cases()) {
        // Cases are left out by name, so a new case that casts a shadow needs "shadow" in its
        // name. Five of the present ones remain.
        if (std::string(c.name).find("shadow") != std::string::npos) continue;
        GraphicPtr o = c.make();
        RectF frame = o->frameBounds();
        // Three objects to a row, the row number coming from whole-number division. The fourth
        // (placed = 3) moves by 0 × 130 + 340 = 340 across and 1 × 90 + 330 = 420 down.
        frame.x += (placed % 3) * 130.0 + 340;
        frame.y += (placed / 3) * 90.0 + 330;
        o->setFrameBounds(frame);
        view->insertGraphic(o, static_cast<std::int64_t>(placed));
        if (placed % 2 == 0) view->selectRect(o);
        ++placed;
    }
    view->zoomMenuSelect(4);
    const double z = view->zoomValue();
    const RectF area{420, 400, 420, 280};
    const Colour white = Colour::white();
    // Each image covers the whole area, whatever the dirty rectangle, so the same pixel
    // coordinates mean the same canvas spot in the whole redraw and in each piece.
    auto render = [&](const RectF& dirty) {
        auto ctx = DrawingContext::forImage({area.width * z, area.height * z}, 72, &white);
        ctx->setOutputMode(OutputMode::Screen);
        ctx->scale(z, z);
        ctx->translate(-area.x, -area.y);
        view->drawRect(*ctx, dirty);
        return ctx;
    };
    auto whole = render(area);
    // Tiles of whole pixels, small enough that most objects miss most tiles.
    // Translucent veil over antialiased edges rounds a level or three apart
    // inside a clip.
    constexpr double kTile = 35;
    int differing = 0;
    for (double ty = area.y; ty < area.maxY(); ty += kTile)
        for (double tx = area.x; tx < area.maxX(); tx += kTile) {
            const RectF tile{tx, ty, kTile, kTile};
            auto piece = render(tile);

            // Turns the tile's canvas corner into image pixels: at 200 % the second tile across
            // starts at (455 - 420) × 2 = 70. Only pixels inside the tile are compared, since the
            // piece owes nothing elsewhere.
            const int x0 = static_cast<int>((tx - area.x) * z), y0 = static_cast<int>((ty - area.y) * z);
            for (int y = y0; y < y0 + kTile * z && y < piece->pixelHeight(); ++y)
                for (int x = x0; x < x0 + kTile * z && x < piece->pixelWidth(); ++x) {
                    const auto a = whole->pixelAt(x, y), b = piece->pixelAt(x, y);
                    // Leaves at the first channel more than 4 levels apart, so a pixel is counted
                    // once however many channels differ.
                    for (int k = 0; k < 4; ++k)
                        if (std::abs(int(a[k]) - int(b[k])) > 4) {
                            ++differing;
                            break;
                        }
                }
        }
    EXPECT_EQ(differing, 0);
}

// The pixels of one object drawn alone at `drawing`.
std::vector<std::uint8_t> pixelsOf(ColorRect& o, const DrawingOptions& drawing) {
    // The image size follows the zoom in the options, so zoom 2 gives 520 × 320 pixels for the
    // same canvas area.
    Picture picture({60, 60, 260, 160}, drawing.zoom);
    o.drawFrame(*picture.ctx, drawing, picture.area, false);
    const unsigned char* p = picture.ctx->pixels();
    // Copies the bytes, four a pixel, because the pointer belongs to a context that is destroyed
    // with the picture on return. The cast makes the product wider than int.
    return {p, p + static_cast<std::ptrdiff_t>(picture.ctx->pixelHeight()) * picture.ctx->pixelWidth() * 4};
}

TEST_F(RedrawFixture, AnObjectDrawnAgainAfterAChangeLooksNew) {
    // A change may act on the object, on the options it is drawn with, or on a global setting.
    struct Change {
        const char* name;
        std::function<GraphicPtr()> make;
        std::function<void(ColorRect&, DrawingOptions&)> change;
    };
    // The visible text agrees with the counter's prefix and value, so the text starts out as what
    // the counter stands for before the record changes.
    auto numberedText = [] {
        auto o = textBox({100, 100, 140, 40}, AttributedText("Lot 1", {.font = Font("Helvetica", 12)}));
        Sequence& counter = o->getSequence();
        counter.setIsPresent(true);
        counter.setPrefix("Lot ");
        counter.setCounter("1");
        counter.setIncrement("7");
        return o;
    };
    auto text = [] { return textBox({100, 100, 140, 40}, AttributedText("Hello", {.font = Font("Helvetica", 12)})); };
    auto barcode = [] { return code128({100, 100, 10, 10}, "12345678"); };
    // "zoom" and "record" touch only the drawing options, so the object gets no call telling it
    // that something changed. Anything it keeps has to be checked against the options at the next
    // drawing.
    const std::vector<Change> changes = {
        {"text", text, [](ColorRect& o, DrawingOptions&) { o.setContents("Goodbye"); }},
        {"font", text,
         [](ColorRect& o, DrawingOptions&) { o.textStorage().setFont(Font("Times", 20), {0, o.textStorage().length()}); }},
        {"colour", text,
         [](ColorRect& o, DrawingOptions&) { o.textStorage().setColour(Colour::deviceRGB(1, 0, 0), {0, 5}); }},
        {"width", text,
         [](ColorRect& o, DrawingOptions&) {
             // Origin and height stay as they were; only the width drops from 140 to 30, so the
             // text must be laid out for the new width.
             o.setFrameBounds({100, 100, 30, 40});
         }},
        {"zoom", text, [](ColorRect&, DrawingOptions& d) { d.zoom = 2; }},
        {"record", numberedText, [](ColorRect&, DrawingOptions& d) { d.record = 3; }},
        {"barcode data", barcode,
         [](ColorRect& o, DrawingOptions&) {
             // The cast holds because the entry's make is the barcode factory; pairing this change
             // with a text factory would make it undefined.
             auto& b = static_cast<ColorBarcode&>(o);
             TBarInfo record = b.getBarInfo();
             // The new data has eight characters like the old, so comparing lengths would not
             // reveal the change.
             record.setData("87654321");
             b.setBarInfo(record);
         }},
        {"barcode font", barcode,
         [](ColorRect& o, DrawingOptions&) { static_cast<ColorBarcode&>(o).setSFont(Font("Times", 14)); }},
        {"barcode text hidden", barcode,
         [](ColorRect& o, DrawingOptions&) {
             auto& b = static_cast<ColorBarcode&>(o);
             TBarInfo record = b.getBarInfo();
             record.HRT = 0;
             b.setBarInfo(record);
         }},
        {"barcode bar width", barcode,
         [](ColorRect& o, DrawingOptions&) {
             auto& b = static_cast<ColorBarcode&>(o);
             TBarInfo record = b.getBarInfo();
             // Absolute: a barcode given a record makes its widths the
             // defaults of the next new one.
             record.barW = record.spaceW = 27;
             b.setBarInfo(record);
         }},
        {"barcode text above", barcode,
         [](ColorRect&, DrawingOptions&) { Settings::standard().setInteger(1, "Code_128_HRT_above"); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        GraphicPtr drawnBefore = c.make();
        DrawingOptions drawing = view->drawingOptions();
        drawing.onCanvas = true;
        // The first drawing gives the object the chance to keep results from its old state;
        // without it the second drawing would be that of a new object.
        const std::vector<std::uint8_t> before = pixelsOf(*drawnBefore, drawing);
        c.change(*drawnBefore, drawing);
        const std::vector<std::uint8_t> again = pixelsOf(*drawnBefore, drawing);
        EXPECT_NE(before, again) << "the change shows";

        GraphicPtr fresh = c.make();
        // The change is applied to a copy of the options, as `drawing` already carries it from the
        // first object. Both final pictures are thus drawn with the same options.
        DrawingOptions unused = drawing;
        c.change(*fresh, unused);
        EXPECT_EQ(again, pixelsOf(*fresh, drawing));

        // The setting is global, so it must last until the fresh object is drawn and be gone
        // before the next case starts.
        Settings::standard().removeObjectForKey("Code_128_HRT_above");
    }
}

}  // namespace
