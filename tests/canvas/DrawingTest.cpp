#include "FakePorts.h"

#include "objects/Group.h"
#include "objects/Knob.h"
#include "platform/DrawingContext.h"

#include <algorithm>
#include <functional>

namespace {

using Op = RecordedOperation;

// Index of the first recorded operation from `from` on that matches, or −1.
long find(const std::vector<Op>& ops, const std::function<bool(const Op&)>& match, long from = 0) {
    for (long i = std::max(0L, from); i < static_cast<long>(ops.size()); ++i)
        if (match(ops[static_cast<std::size_t>(i)])) return i;
    return -1;
}

bool near(const RectF& a, const RectF& b, double tolerance = 1e-6) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.width - b.width) < tolerance && std::fabs(a.height - b.height) < tolerance;
}

// Knob-coloured fills whose centre lies inside `area`.
long knobsIn(const std::vector<Op>& ops, const RectF& area) {
    return std::count_if(ops.begin(), ops.end(), [&](const Op& op) {
        return op.kind == Op::Kind::Fill && op.colour == knobColour() && area.contains(op.path.bounds().center());
    });
}

struct DrawingFixture : CanvasFixture {
    // The whole canvas drawn onto an image the way the window shows it at
    // 100 %: canvas (−50, −50) at the top-left pixel, on `background`.
    std::unique_ptr<DrawingContext> render(const RectF& dirty, Colour background = Colour::white()) {
        auto ctx = DrawingContext::forImage({400, 260}, 72, &background);
        ctx->setOutputMode(OutputMode::Screen);
        ctx->translate(50, 50);
        view->drawRect(*ctx, dirty);
        return ctx;
    }
    static std::array<std::uint8_t, 4> at(DrawingContext& ctx, double canvasX, double canvasY) {
        return ctx.pixelAt(static_cast<int>(canvasX + 50), static_cast<int>(canvasY + 50));
    }
    const RectF everything{-50, -50, 400, 260};
};

TEST_F(DrawingFixture, DrawingOrder) {
    auto back = add({20, 20, 60, 40});
    back->setFillColor(Colour::calibratedRGB(1, 0, 0));
    auto m1 = add({120, 20, 30, 30});
    auto m2 = add({160, 20, 30, 30});
    view->group_({m1, m2}, true);
    view->selectRect(back);
    view->selectRect(m1);
    auto created = std::make_shared<ColorRect>(RectF{20, 90, 30, 30});
    created->setFillColor(Colour::calibratedRGB(0, 1, 0));
    created->setMainView(view.get());
    view->setCreatedObject(created);
    view->setRubberband({200, 80, 40, 30}, std::vector<GraphicPtr>{});
    BezierPath rotation = BezierPath::line({10, 10}, {60, 60});
    view->setRotatePath(rotation);
    add({36, 296, 28, 28});  // below the label: the selection's left edge snaps to it
    view->processGrid({63, 400}, {50, 50});
    ASSERT_TRUE(view->grid().isDraw());

    auto ctx = DrawingContext::forRecording();
    view->drawRect(*ctx, everything);
    const auto& ops = ctx->recording();

    const RectF paper{0, 0, 288, 144};
    const long paperStroke = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Stroke && o.colour == Colour::calibratedWhite(0.5) && near(o.path.bounds(), paper);
    });
    const long paperFill = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Fill && o.colour == Colour::white() && near(o.path.bounds(), paper);
    });
    const long object = find(ops, [&](const Op& o) { return o.colour == Colour::calibratedRGB(1, 0, 0); });
    const long veil = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Fill && o.rule == WindingRule::EvenOdd && o.colour == Colour::deviceWhite(0.85, 0.8);
    });
    const long handles = find(ops, [&](const Op& o) { return o.colour == knobColour(); });
    const long groupFrame = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Stroke && near(o.path.bounds(), view->getGroups()[0]->bounds());
    });
    const long creation = find(ops, [&](const Op& o) { return o.colour == Colour::calibratedRGB(0, 1, 0); });
    const long band = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Stroke && o.colour == knobColour() && near(o.path.bounds(), {200.5, 80.5, 39, 29});
    });
    const long guideOfRotation = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Stroke && o.colour == Colour::calibratedRGB(0, 0, 1) && o.path.dashPattern().empty();
    });
    const long snapGuide = find(ops, [&](const Op& o) {
        return o.kind == Op::Kind::Stroke && o.colour == Colour::calibratedRGB(0, 0, 1) && !o.path.dashPattern().empty();
    });
    const std::vector<long> order{paperStroke, paperFill, object, veil, handles, groupFrame,
                                  creation, band, guideOfRotation, snapGuide};
    for (long i : order) EXPECT_GE(i, 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_EQ(ops[static_cast<std::size_t>(band)].path.lineWidth(), 1);
    EXPECT_EQ(ops[static_cast<std::size_t>(guideOfRotation)].path.lineWidth(), 1);

    // The paper casts its shadow 7 points to the lower right.
    const long shadow = find(ops, [](const Op& o) { return o.kind == Op::Kind::Shadow; });
    ASSERT_GE(shadow, 0);
    EXPECT_NEAR(ops[static_cast<std::size_t>(shadow)].start.x, 4.949747, 1e-6);
    EXPECT_NEAR(ops[static_cast<std::size_t>(shadow)].start.y, 4.949747, 1e-6);

    // A selected group shows its own eight handles, not its members'.
    EXPECT_EQ(knobsIn(ops, {110, 10, 90, 50}), 8);
    EXPECT_EQ(knobsIn(ops, {15, 15, 70, 50}), 8);

    // A label exported as EPS: the objects alone.
    view->setExportingLabelEPS(true);
    ctx->clearRecording();
    view->drawRect(*ctx, everything);
    EXPECT_EQ(find(ctx->recording(), [&](const Op& o) { return o.colour == Colour::white(); }), -1);
    EXPECT_EQ(find(ctx->recording(), [&](const Op& o) { return o.colour == knobColour(); }), -1);
    EXPECT_GE(find(ctx->recording(), [&](const Op& o) { return o.colour == Colour::calibratedRGB(1, 0, 0); }), 0);
}

TEST_F(DrawingFixture, RubberBandShowsWhatReleasingWouldToggle) {
    auto selected = add({20, 20, 40, 40});
    auto other = add({100, 20, 40, 40});
    view->selectRect(selected);
    view->setRubberband({10, 10, 200, 60}, std::vector<GraphicPtr>{selected, other});
    auto ctx = DrawingContext::forRecording();
    view->drawRect(*ctx, everything);
    EXPECT_EQ(knobsIn(ctx->recording(), {15, 15, 50, 50}), 0);
    EXPECT_EQ(knobsIn(ctx->recording(), {95, 15, 50, 50}), 8);
}

TEST_F(DrawingFixture, PaperIsWhiteAndEverythingOutsideIsVeiled) {
    auto sticking = add({-30, 50, 60, 40});  // reaches out of the label on the left
    sticking->setFillColor(Colour::calibratedRGB(1, 0, 0));
    struct Case {
        bool dark;
        int veiled;  // grey over the white background
    };
    // 0.85 (or 40/255) at alpha 0.8 over white.
    const Case cases[] = {{false, 224}, {true, 83}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        host.dark = c.dark;
        auto ctx = render(everything);
        EXPECT_EQ(at(*ctx, 200, 100), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));  // paper
        const auto far = at(*ctx, -40, -40);
        EXPECT_NEAR(far[0], c.veiled, 1);
        EXPECT_NEAR(far[1], c.veiled, 1);
        // The red object outside the label is veiled, inside it is not.
        const auto outside = at(*ctx, -20, 70);
        const auto inside = at(*ctx, 20, 70);
        EXPECT_EQ(inside[0], 255);
        EXPECT_EQ(inside[1], 0);
        EXPECT_NEAR(outside[1], c.veiled - 51, 2);  // green: veil only, no object under it
        // The paper's shadow darkens the lower right, not the upper left.
        const auto lowerRight = at(*ctx, 291, 147);
        const auto upperLeft = at(*ctx, -4, -4);
        EXPECT_LT(lowerRight[0] + 10, far[0]);
        EXPECT_NEAR(upperLeft[0], far[0], 2);
    }
}

TEST_F(DrawingFixture, DirtyRectangleInsideTheLabelTouchesNothingElse) {
    // Whatever lay outside D stays; the paper inside D stays white, though the
    // veil's even-odd path covers the label around D.
    const RectF dirty{100, 40, 50, 50};
    auto ctx = render(dirty, Colour::calibratedRGB(1, 0, 1));
    EXPECT_EQ(at(*ctx, 120, 60), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(*ctx, 149, 89), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    for (PointF p : {PointF{99, 60}, PointF{151, 60}, PointF{120, 39}, PointF{120, 91}, PointF{20, 20}, PointF{-40, -40}})
        EXPECT_EQ(at(*ctx, p.x, p.y), (std::array<std::uint8_t, 4>{255, 0, 255, 255})) << p.x << ", " << p.y;
}

}  // namespace
