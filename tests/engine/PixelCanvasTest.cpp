#include "engine/PixelCanvas.h"

#include <gtest/gtest.h>

#include <limits>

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

namespace {

// A 4 x 2 picture whose texels all differ, the right column half transparent.
Image patterned() {
    Image tex(4, 2);
    for (int i = 0; i < 8; ++i) {
        const auto v = static_cast<std::uint8_t>(30 * i + 10);
        tex.pixels[std::size_t(i) * 4] = v;
        tex.pixels[std::size_t(i) * 4 + 1] = static_cast<std::uint8_t>(255 - v);
        tex.pixels[std::size_t(i) * 4 + 2] = static_cast<std::uint8_t>(v / 2);
        tex.pixels[std::size_t(i) * 4 + 3] = i % 4 == 3 ? 128 : 255;
    }
    return tex;
}

}  // namespace

// Quads along the pixel grid take a row-copy path; whatever they are, they
// must show exactly what their two triangles show.
TEST(PixelCanvas, QuadsAlongTheGridMatchTheirTwoTriangles) {
    using V = PixelCanvas::Vertex;
    const Color4 white{255, 255, 255, 255}, tint{200, 100, 50, 180};
    struct Case {
        const char* name;
        V a, b, c, d;  // round the edge
        bool additive;
        bool clipped;
        Color4 background;
    } cases[] = {
        {"own size",
         {2, 1, 0, 0, white},
         {6, 1, 1, 0, white},
         {6, 3, 1, 1, white},
         {2, 3, 0, 1, white},
         false,
         false,
         {0, 0, 40, 255}},
        {"stretched, half-pixel edges",
         {0.5f, 0.5f, 0, 0, white},
         {11.5f, 0.5f, 1, 0, white},
         {11.5f, 7.5f, 1, 1, white},
         {0.5f, 7.5f, 0, 1, white},
         false,
         false,
         {0, 0, 40, 255}},
        {"flipped both ways",
         {1, 1, 1, 1, white},
         {9, 1, 0, 1, white},
         {9, 5, 0, 0, white},
         {1, 5, 1, 0, white},
         false,
         false,
         {0, 0, 40, 255}},
        {"quarter turn",
         {2, 1, 0, 1, white},
         {2, 9, 0, 0, white},
         {6, 9, 1, 0, white},
         {6, 1, 1, 1, white},
         false,
         false,
         {0, 0, 40, 255}},
        {"tinted",
         {1, 1, 0, 0, tint},
         {9, 1, 1, 0, tint},
         {9, 5, 1, 1, tint},
         {1, 5, 0, 1, tint},
         false,
         false,
         {0, 0, 40, 255}},
        {"clipped",
         {-3, -2, 0, 0, white},
         {13, -2, 1, 0, white},
         {13, 9, 1, 1, white},
         {-3, 9, 0, 1, white},
         false,
         true,
         {0, 0, 40, 255}},
        {"additive",
         {1, 1, 0, 0, tint},
         {9, 1, 1, 0, tint},
         {9, 5, 1, 1, tint},
         {1, 5, 0, 1, tint},
         true,
         false,
         {60, 60, 60, 255}},
        {"own size onto a translucent target",
         {1, 1, 0, 0, white},
         {5, 1, 1, 0, white},
         {5, 3, 1, 1, white},
         {1, 3, 0, 1, white},
         false,
         false,
         {0, 0, 0, 0}},
    };
    const Image tex = patterned();
    const engine::PixelView view = tex.view();
    for (const auto& c : cases) {
        PixelCanvas quad(12, 10), triangles(12, 10);
        for (PixelCanvas* canvas : {&quad, &triangles}) {
            canvas->clear(c.background);
            canvas->setAdditive(c.additive);
            if (c.clipped) canvas->setClip({2, 1, 7, 6});
        }
        quad.drawQuad(c.a, c.b, c.c, c.d, &view);
        triangles.drawTriangle(c.a, c.b, c.c, &view);
        triangles.drawTriangle(c.a, c.c, c.d, &view);
        int drawn = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                EXPECT_EQ(quad.image().at(x, y), triangles.image().at(x, y)) << c.name << " at " << x << "," << y;
                drawn += quad.image().at(x, y) == c.background ? 0 : 1;
            }
        }
        EXPECT_GT(drawn, 0) << c.name;
    }
}

TEST(PixelCanvas, TurnedSquareCoversItsDiamondOnly) {
    PixelCanvas c(20, 20);
    c.clear({0, 0, 0, 255});
    const Color4 red{255, 0, 0, 255};
    c.drawQuad({10, 2, 0, 0, red}, {18, 10, 0, 0, red}, {10, 18, 0, 0, red}, {2, 10, 0, 0, red}, nullptr);
    EXPECT_EQ(c.image().at(10, 10), red);
    EXPECT_EQ(c.image().at(10, 3), red);
    EXPECT_EQ(c.image().at(3, 3), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(c.image().at(16, 16), (Color4{0, 0, 0, 255}));
}

TEST(PixelCanvas, WildTextureCoordinatesSampleTheEdgeTexels) {
    Image tex(2, 1);
    tex.pixels = {255, 0, 0, 255, 0, 0, 255, 255};  // red then blue
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float u;
        Color4 expected;
    } cases[] = {{nan, {255, 0, 0, 255}}, {-1e30f, {255, 0, 0, 255}}, {1e30f, {0, 0, 255, 255}}};
    for (const auto& c : cases) {
        PixelCanvas canvas(4, 4);
        const Color4 white{255, 255, 255, 255};
        // Every corner at the same wild coordinate, drawn as a turned shape so
        // that the triangle path samples it.
        canvas.drawTriangle({2, 0, c.u, 0, white}, {4, 2, c.u, 0, white}, {0, 2, c.u, 0, white}, &tex);
        EXPECT_EQ(canvas.image().at(2, 1), c.expected) << c.u;
    }
}
