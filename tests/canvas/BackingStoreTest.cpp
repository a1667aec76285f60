// The window's picture of the canvas: an invalidated rectangle is drawn again,
// the rest of the picture is kept.

#include "FakePorts.h"

#include "canvas/CanvasBackingStore.h"

#include <cairo.h>

namespace {

// The colour of one device pixel of the picture (0xRRGGBB).
std::uint32_t pixel(const CanvasBackingStore& store, int x, int y) {
    cairo_surface_t* s = store.surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xffffff;
}

struct BackingStore : CanvasFixture, ::testing::WithParamInterface<int> {};

TEST_P(BackingStore, OnlyTheInvalidatedRectangleIsDrawnAgain) {
    const int scale = GetParam();
    auto box = add({20, 20, 100, 60});
    undo.disableUndoRegistration();
    box->setDrawsFill(true);
    box->setFillColor(Colour::deviceRGB(1, 0, 0));
    // 400 × 300 points from the canvas point (0, 0), one point per canvas point.
    CanvasBackingStore store;
    store.setViewport({400, 300}, scale, {0, 0}, 1);
    ASSERT_TRUE(store.needsDisplay());
    store.update(*view);
    ASSERT_FALSE(store.needsDisplay());
    EXPECT_EQ(store.pixelWidth(), 400 * scale);
    EXPECT_EQ(pixel(store, 30 * scale, 50 * scale), 0xff0000u);
    EXPECT_EQ(pixel(store, 110 * scale, 50 * scale), 0xff0000u);

    // The box turns blue, but only its left half is invalidated.
    box->setFillColor(Colour::deviceRGB(0, 0, 1));
    store.invalidate({20, 20, 50, 60});
    ASSERT_EQ(store.dirtyPixels().size(), 1u);
    const RectF dirty = store.dirtyPixels().front();
    // Whole device pixels, one more on each side.
    EXPECT_EQ(dirty, (RectF{20.0 * scale - 1, 20.0 * scale - 1, 50.0 * scale + 2, 60.0 * scale + 2}));
    store.update(*view);
    EXPECT_EQ(pixel(store, 30 * scale, 50 * scale), 0x0000ffu);
    EXPECT_EQ(pixel(store, 110 * scale, 50 * scale), 0xff0000u);  // kept from before

    // A new viewport (scrolled) draws everything.
    store.setViewport({400, 300}, scale, {1, 0}, 1);
    EXPECT_TRUE(store.needsDisplay());
    store.update(*view);
    EXPECT_EQ(pixel(store, 110 * scale, 50 * scale), 0x0000ffu);
    undo.enableUndoRegistration();
}

INSTANTIATE_TEST_SUITE_P(Scales, BackingStore, ::testing::Values(1, 2));

TEST_F(CanvasFixture, BackingStoreClipsAndMergesItsRectangles) {
    CanvasBackingStore store;
    store.setViewport({200, 100}, 1, {0, 0}, 2);
    store.update(*view);
    // Outside the picture: nothing to draw; partly outside: clipped.
    store.invalidate({500, 500, 10, 10});
    store.invalidate({-50, -50, 0, 10});
    EXPECT_FALSE(store.needsDisplay());
    store.invalidate({90, 40, 50, 50});
    ASSERT_EQ(store.dirtyPixels().size(), 1u);
    EXPECT_EQ(store.dirtyPixels().front(), (RectF{179, 79, 21, 21}));
    // Many small changes are merged: a few rectangles that cover them all.
    for (int i = 0; i < 12; ++i) store.invalidate({i * 5.0, 1, 1, 1});
    EXPECT_LE(store.dirtyPixels().size(), 8u);
    RectF all = store.dirtyPixels().front();
    for (const RectF& r : store.dirtyPixels()) all = all.unionWith(r);
    EXPECT_EQ(all.x, 0);
    EXPECT_GE(all.maxX(), 179 + 21);
    // Viewport and canvas points.
    EXPECT_EQ(store.canvasPoint({20, 10}), (PointF{10, 5}));
    EXPECT_EQ(store.viewportRect({1, 2, 3, 4}), (RectF{2, 4, 6, 8}));
}

}  // namespace
