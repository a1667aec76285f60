/*
 * Draws a bar and text outlines into an image and reads pixels back; at 144 dpi the bar from 10 to
 * 12 points covers pixels 20 to 23.
 */
#include "platform/DrawingContext.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

TEST(GraphicsSmoke, DrawsBarsAndTextIntoAnImage) {
    auto ctx = DrawingContext::forImage({100, 50}, 144);
    ASSERT_TRUE(ctx);
    ctx->fillRect({10, 10, 2, 30}, Colour::black());
    Font f("Helvetica", 10);
    BezierPath text = f.pathForString("123", {20, 40});
    EXPECT_FALSE(text.isEmpty());
    ctx->fill(text, Colour::black());
    EXPECT_EQ(ctx->pixelWidth(), 200);
    EXPECT_EQ(ctx->pixelAt(22, 40)[3], 255);
    EXPECT_EQ(ctx->pixelAt(2, 2)[3], 0);
}
