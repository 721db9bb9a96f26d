#include "engine/PixelCanvas.h"

#include <gtest/gtest.h>

using engine::Color4;
using engine::Image;
using engine::PixelCanvas;

namespace {
void quad(PixelCanvas& c, float x0, float y0, float x1, float y1, Color4 col, const Image* tex = nullptr) {
    const PixelCanvas::Vertex a{x0, y0, 0, 0, col}, b{x1, y0, 1, 0, col}, d{x0, y1, 0, 1, col}, e{x1, y1, 1, 1, col};
    c.drawTriangle(a, b, d, tex);
    c.drawTriangle(b, e, d, tex);
}
}  // namespace

TEST(PixelCanvas, QuadCoversExactlyItsPixelsWithoutDoubleBlendingTheDiagonal) {
    PixelCanvas c(10, 10);
    c.clear({0, 0, 0, 255});
    quad(c, 2, 2, 6, 5, {255, 0, 0, 128});
    int covered = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (c.image().at(x, y).r != 0) {
                ++covered;
                EXPECT_EQ(c.image().at(x, y).r, 128) << x << "," << y;
            }
    EXPECT_EQ(covered, 4 * 3);
    EXPECT_EQ(c.image().at(2, 2).r, 128);
    EXPECT_EQ(c.image().at(6, 2).r, 0);
}

TEST(PixelCanvas, TextureIsSampledAndTintedAndClipLimitsDrawing) {
    Image tex(2, 1);
    tex.pixels = {255, 255, 255, 255, 0, 0, 255, 255};  // white then blue
    PixelCanvas c(8, 4);
    c.setClip({0, 0, 6, 4});
    quad(c, 0, 0, 8, 4, {255, 255, 0, 255}, &tex);
    EXPECT_EQ(c.image().at(1, 1), (Color4{255, 255, 0, 255}));  // white tinted yellow
    EXPECT_EQ(c.image().at(5, 1), (Color4{0, 0, 0, 255}));      // blue tinted yellow
    EXPECT_EQ(c.image().at(7, 1).a, 0);                         // outside the clip
    c.clearClip();
    quad(c, -100, -100, 1e9f, 1e9f, {0, 255, 0, 255});  // huge shapes are cut to the canvas
    EXPECT_EQ(c.image().at(7, 3), (Color4{0, 255, 0, 255}));
}
