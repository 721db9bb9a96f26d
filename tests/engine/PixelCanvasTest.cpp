/*
 * Draws small shapes on a software canvas and checks the pixels that result. Several tests draw
 * the same shape twice, once with drawQuad and once as two drawTriangle calls split along the
 * diagonal from the first corner to the third, on canvases with equal background, blending and
 * clip. Along the pixel grid, or with a flat texture, the two pictures must be identical. With
 * turned quads and varied texels, a neighbouring texel is tolerated. Shapes whose borders fall on
 * pixel centres have a table of their own.
 */
#include "engine/PixelCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

using engine::Color4;
using engine::Image;
using engine::PixelCanvas;

namespace {
// Draws an upright rectangle as two triangles with the same winding that share the edge from b to
// d, with the texture spread once across it.
void quad(PixelCanvas& c, float x0, float y0, float x1, float y1, Color4 col, const Image* tex = nullptr) {
    const PixelCanvas::Vertex a{x0, y0, 0, 0, col}, b{x1, y0, 1, 0, col}, d{x0, y1, 0, 1, col}, e{x1, y1, 1, 1, col};
    c.drawTriangle(a, b, d, tex);
    c.drawTriangle(b, e, d, tex);
}
}  // namespace

TEST(PixelCanvas, QuadCoversExactlyItsPixelsWithoutDoubleBlendingTheDiagonal) {
    PixelCanvas c(10, 10);
    c.clear({0, 0, 0, 255});
    // Blended once over black, red 255 at alpha 128 gives 128. A second blend along the shared
    // edge would give about 192.
    quad(c, 2, 2, 6, 5, {255, 0, 0, 128});
    int covered = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (c.image().at(x, y).r != 0) {
                ++covered;
                EXPECT_EQ(c.image().at(x, y).r, 128) << x << "," << y;
            }
    // Columns 2 to 5 and rows 2 to 4: a pixel counts when its centre is inside, so the far borders
    // at 6 and 5 add none.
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
    // Column 1 has its centre at u = 1.5 / 8, in the left texel, and column 5 at 5.5 / 8, in the
    // right one. The tint multiplies each channel, so blue under yellow turns black.
    EXPECT_EQ(c.image().at(1, 1), (Color4{255, 255, 0, 255}));  // white tinted yellow
    EXPECT_EQ(c.image().at(5, 1), (Color4{0, 0, 0, 255}));      // blue tinted yellow
    // The canvas starts out transparent, so alpha 0 means that nothing was drawn here.
    EXPECT_EQ(c.image().at(7, 1).a, 0);                         // outside the clip
    c.clearClip();
    // Walking the full span of this shape pixel by pixel would take far too long, so the cut has
    // to come before the loops.
    quad(c, -100, -100, 1e9f, 1e9f, {0, 255, 0, 255});  // huge shapes are cut to the canvas
    EXPECT_EQ(c.image().at(7, 3), (Color4{0, 255, 0, 255}));
}

namespace {

// A 4 x 2 picture whose texels all differ, the right column half transparent.
Image patterned() {
    Image tex(4, 2);
    for (int i = 0; i < 8; ++i) {
        // Red runs 10, 40, up to 220 while green falls from 245 to 35, so a wrongly chosen texel
        // changes the colour.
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
    // The corners go round the edge, so a to c is the diagonal that the two triangles share. In
    // the half-pixel case the borders at 0.5 and 11.5 run exactly through pixel centres, where the
    // fill rule decides who owns the pixel.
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
        // This quad is a canvas and hides the helper function of the same name.
        PixelCanvas quad(12, 10), triangles(12, 10);
        // Both canvases get the same state, so a difference can come just from the drawing calls.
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
        // Two untouched canvases would match as well; this makes sure that something was drawn.
        EXPECT_GT(drawn, 0) << c.name;
    }
}

TEST(PixelCanvas, TurnedSquareCoversItsDiamondOnly) {
    PixelCanvas c(20, 20);
    c.clear({0, 0, 0, 255});
    const Color4 red{255, 0, 0, 255};
    // With no texture the vertex colour is used alone, so the zero coordinates do not matter. The
    // diamond reaches 8 from (10, 10), measured as |dx| + |dy|: the centre of pixel (10, 3) is at
    // 0.5 + 6.5 = 7, inside, and that of (3, 3) at 6.5 + 6.5 = 13, outside.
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
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the
    // coordinate must be bounded first. NaN also fails every ordered comparison, which a plain
    // clamp can let through; here it has to end at the first texel.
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
        // The centre of this pixel, (2.5, 1.5), lies well inside the triangle, so the fill rule on
        // the edges plays no part.
        EXPECT_EQ(canvas.image().at(2, 1), c.expected) << c.u;
    }
}

namespace {

using V = PixelCanvas::Vertex;

// A picture turned, scaled and moved as a node's transform would: corners
// round the edge, texture coordinates at the corners (flipped if asked).
struct Placement {
    const char* name;
    // The centre in canvas pixels, the size before turning, and the angle.
    float cx, cy, wide, high, degrees;
    // The last flag gives the order in which the corners are listed; it does not change the
    // direction of the turn.
    bool flipX, flipY, clockwise;
    Color4 color;
    bool additive, clipped, textured;
    Color4 background;
};

// Turns each corner's offset about the centre and then moves it into place. Texture coordinates
// belong to the corner, so a flip mirrors the picture and leaves the outline as it was. For a 16 x
// 16 square at 45 degrees the first offset, (-8, -8), becomes about (0, -11.3).
std::array<V, 4> corners(const Placement& p) {
    const float t = p.degrees * 3.14159265f / 180.f, cs = std::cos(t), sn = std::sin(t);
    const float hx = p.wide / 2, hy = p.high / 2;
    const float offsets[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::array<V, 4> v;
    for (int i = 0; i < 4; ++i) {
        const float ox = offsets[i][0], oy = offsets[i][1];
        const float u = p.flipX ? 1 - uvs[i][0] : uvs[i][0], w = p.flipY ? 1 - uvs[i][1] : uvs[i][1];
        v[std::size_t(i)] = {p.cx + ox * cs - oy * sn, p.cy + ox * sn + oy * cs, u, w, p.color};
    }
    // Reverses the winding but keeps corners 0 and 2, and with them the diagonal. Each vertex
    // carries its texture coordinates along, so the picture stays the same.
    if (p.clockwise) std::swap(v[1], v[3]);
    return v;
}

const Color4 kWhite{255, 255, 255, 255};
// Translucent, so a pixel blended twice would stand out.
const Color4 kTint{200, 100, 50, 180};
const Color4 kDark{0, 0, 40, 255};

// No angle is a multiple of 90, so none of these quads lies along the pixel grid. The entries are
// positional: after the degrees come flipX, flipY and clockwise, then the colour, then additive,
// clipped and textured, and last the background.
const Placement kPlacements[] = {
    {"odd angle", 20.3f, 15.7f, 24, 14, 17, false, false, false, kWhite, false, false, true, kDark},
    {"steep angle, flipped across", 21.f, 16.f, 26, 12, 123.4f, true, false, false, kWhite, false, false, true, kDark},
    {"flipped both ways", 19.6f, 17.2f, 18, 20, -61.f, true, true, false, kWhite, false, false, true, kDark},
    {"scaled up", 20.f, 16.f, 36, 26, 33.f, false, false, false, kWhite, false, false, true, kDark},
    {"scaled down", 18.2f, 14.9f, 7, 5, 71.f, false, false, false, kWhite, false, false, true, kDark},
    {"clipped", 20.f, 16.f, 30, 22, 200.f, false, false, false, kWhite, false, true, true, kDark},
    {"off the canvas", 2.f, 1.f, 28, 18, 41.f, false, false, false, kWhite, false, false, true, kDark},
    {"given clockwise", 20.45f, 15.4f, 22, 16, 250.f, false, false, true, kWhite, false, false, true, kDark},
    {"tinted", 19.f, 16.f, 24, 18, 289.f, false, false, false, kTint, false, false, true, kDark},
    {"additive and tinted", 20.f, 16.f, 24, 18, 11.f, false, true, false, kTint, true, false, true, {60, 60, 60, 255}},
    {"onto a translucent target", 20.f, 16.f, 24, 18, 52.f, false, false, false, kWhite, false, false, true,
     {0, 0, 0, 0}},
    {"one colour", 20.f, 16.f, 24, 18, 29.f, false, false, false, kTint, false, true, false, kDark},
};

// Shapes whose diagonal runs through pixel centres and whose texel borders
// fall on them: the cases where rounding decides.
const Placement kOnCentres[] = {
    {"diamond", 20.5f, 16.5f, 16, 16, 45.f, false, false, false, kWhite, false, false, true, kDark},
    {"centred on a pixel, clockwise", 20.5f, 15.5f, 22, 16, 250.f, false, false, true, kWhite, false, false, true,
     kDark},
};

// The loops over the results run to 40 and 32, so they have to change together with this size.
struct Pair {
    PixelCanvas quad{40, 32}, triangles{40, 32};
};

// The same placement drawn as one quad and as its two triangles.
Pair drawBoth(const Placement& p, const Image& tex) {
    Pair out;
    const std::array<V, 4> v = corners(p);
    const engine::PixelView view = tex.view();
    // An untextured placement passes null and is filled with its colour alone.
    const engine::PixelView* t = p.textured ? &view : nullptr;
    for (PixelCanvas* canvas : {&out.quad, &out.triangles}) {
        canvas->clear(p.background);
        canvas->setAdditive(p.additive);
        if (p.clipped) canvas->setClip({9, 6, 19, 15});
    }
    out.quad.drawQuad(v[0], v[1], v[2], v[3], t);
    // Both triangles start at corner 0 and share the edge to corner 2. Another split would put the
    // diagonal elsewhere and change which triangle samples a pixel.
    out.triangles.drawTriangle(v[0], v[1], v[2], t);
    out.triangles.drawTriangle(v[0], v[2], v[3], t);
    return out;
}

}  // namespace

// Where the texture does not vary, a turned quad must show exactly what its
// two triangles show: the same pixels covered, blended the same way.
TEST(PixelCanvas, TurnedQuadsCoverAndBlendExactlyAsTheirTwoTriangles) {
    // With one colour throughout, it cannot matter which texel is read. Alpha 170 makes pixels
    // that are missed or blended twice visible.
    Image tex(8, 4);
    for (std::size_t i = 0; i < tex.pixels.size(); i += 4) {
        tex.pixels[i] = 220;
        tex.pixels[i + 1] = 90;
        tex.pixels[i + 2] = 30;
        tex.pixels[i + 3] = 170;
    }
    for (const Placement& p : kPlacements) {
        const Pair pair = drawBoth(p, tex);
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) {
                // Stops at the first difference, so a misplaced edge does not report up to 1280
                // pixels one by one.
                ASSERT_EQ(pair.quad.image().at(x, y), pair.triangles.image().at(x, y))
                    << p.name << " at " << x << "," << y;
                drawn += pair.quad.image().at(x, y) == p.background ? 0 : 1;
            }
        EXPECT_GT(drawn, 0) << p.name;
    }
}

// Over a texture whose texels all differ (some transparent, some half so),
// the quad samples the texels its two triangles sample; the two round the
// mapping differently, so a pixel whose centre falls on a texel's border
// may take its neighbour, and no more.
TEST(PixelCanvas, TurnedQuadsSampleTheTexelsOfTheirTwoTriangles) {
    Image tex(24, 12);
    for (int j = 0; j < tex.height; ++j)
        for (int i = 0; i < tex.width; ++i) {
            std::uint8_t* t = &tex.pixels[(std::size_t(j) * tex.width + i) * 4];
            t[0] = static_cast<std::uint8_t>(i * 10);
            t[1] = static_cast<std::uint8_t>(j * 20);
            t[2] = 255;
            // Alpha depends on i + j, so texels side by side in a row or column never have the
            // same alpha, and a slip by one texel shows.
            t[3] = (i + j) % 3 == 0 ? 0 : (i + j) % 3 == 1 ? 128 : 255;
        }
    for (const Placement& p : kPlacements) {
        const Pair pair = drawBoth(p, tex);
        int drawn = 0, differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) {
                const Color4 q = pair.quad.image().at(x, y), t = pair.triangles.image().at(x, y);
                // Counted on the triangles' canvas, the reference. Fully transparent texels leave
                // the background as it was and do not count, which tightens the limit below.
                drawn += t == p.background ? 0 : 1;
                differ += q == t ? 0 : 1;
            }
        EXPECT_GT(drawn, 0) << p.name;
        // At most one in a hundred: with 300 pixels drawn, 3 may differ. Multiplying avoids the
        // rounding of an integer division.
        EXPECT_LE(differ * 100, drawn) << p.name << ": " << differ << " of " << drawn << " pixels differ";
    }
}

// Opaque texels that name their own place: where the quad and its triangles
// sample differently, they sample neighbours.
TEST(PixelCanvas, TurnedQuadsSampleAtMostANeighbouringTexel) {
    Image tex(24, 12);
    for (int j = 0; j < tex.height; ++j)
        for (int i = 0; i < tex.width; ++i) {
            std::uint8_t* t = &tex.pixels[(std::size_t(j) * tex.width + i) * 4];
            // Red holds ten times the column and green twenty times the row. The largest values,
            // 230 and 220, still fit a byte.
            t[0] = static_cast<std::uint8_t>(i * 10);
            t[1] = static_cast<std::uint8_t>(j * 20);
            t[2] = 255;
            t[3] = 255;
        }
    std::vector<Placement> all(std::begin(kPlacements), std::end(kPlacements));
    all.insert(all.end(), std::begin(kOnCentres), std::end(kOnCentres));
    for (Placement p : all) {
        // A texel's place can be read back just where its colour reaches the canvas unchanged, so
        // tinted, additive, untextured and translucent-background placements are left out. Clipped
        // ones can stay.
        if (!p.textured || p.additive || !(p.color == kWhite) || p.background.a != 255) continue;
        // The loop works on a copy, so the shared table keeps its colours. With no blue in the
        // background, blue is 255 where the shape was drawn and 0 elsewhere.
        p.background = {0, 0, 0, 255};
        const Pair pair = drawBoth(p, tex);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) {
                const Color4 q = pair.quad.image().at(x, y), t = pair.triangles.image().at(x, y);
                // Coverage comes first: the places compared below mean something just where both
                // canvases were drawn on.
                ASSERT_EQ(q.b, t.b) << p.name << ": covered differently at " << x << "," << y;
                // Dividing gives the column back: red 170 against 180 is column 17 against 18, one
                // apart, which is allowed.
                EXPECT_LE(std::abs(q.r / 10 - t.r / 10), 1) << p.name << " at " << x << "," << y;
                EXPECT_LE(std::abs(q.g / 20 - t.g / 20), 1) << p.name << " at " << x << "," << y;
            }
    }
}

// A diagonal through pixel centres: each is blended once, not by both
// triangles, and the outline still owns only its top and left centres.
TEST(PixelCanvas, TurnedQuadThroughPixelCentresBlendsEachPixelOnce) {
    Image tex(4, 4);
    for (std::size_t i = 0; i < tex.pixels.size(); i += 4) {
        tex.pixels[i] = 250;
        // At alpha 100 over a background without red, one blend gives a red of about 98 and two
        // give about 158.
        tex.pixels[i + 3] = 100;
    }
    for (const Placement& p : kOnCentres) {
        const Pair pair = drawBoth(p, tex);
        // The cast drops the fraction, so (20.5, 16.5) reads pixel (20, 16), whose centre is the
        // middle of the shape and lies on the diagonal. Were it blended twice, the pixels off the
        // diagonal would fail the comparison with it.
        const Color4 once = pair.quad.image().at(static_cast<int>(p.cx), static_cast<int>(p.cy));
        ASSERT_FALSE(once == p.background) << p.name;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) {
                const Color4 q = pair.quad.image().at(x, y);
                // The triangles decide which pixels belong to the shape; the quad must change
                // those and no others.
                const bool byTriangles = !(pair.triangles.image().at(x, y) == p.background);
                EXPECT_EQ(!(q == p.background), byTriangles) << p.name << ": covered differently at " << x << "," << y;
                if (byTriangles) {
                    // The texture is flat, so each covered pixel, on the diagonal or off it, must
                    // have the reference colour.
                    EXPECT_EQ(q, once) << p.name << " at " << x << "," << y;
                }
            }
    }
}
