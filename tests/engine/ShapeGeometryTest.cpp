/*
 * Checks the triangle lists built for progress indicators and nine-slice pictures by measuring
 * them, not by comparing whole vertex lists. One helper sums the area and the other tests whether
 * a point lies in some triangle, so the progress tests do not depend on how a shape is split up.
 * The nine-slice test also reads chosen vertices by index and therefore relies on the order of
 * patches and corners.
 */
#include "engine/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Point;
using engine::ProgressKind;
using engine::ProgressShape;
using engine::ShapePoint;
using engine::Size;

namespace {
// Adds half the absolute cross product of two edges for every three points. Winding does not
// matter, but overlapping triangles count twice, so a matching total also speaks against overlap.
float area(const std::vector<ShapePoint>& tris) {
    float a = 0.f;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Point p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.f;
    }
    return a;
}
bool covers(const std::vector<ShapePoint>& tris, Point pt) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Point a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
        const float d1 = (b.x - a.x) * (pt.y - a.y) - (b.y - a.y) * (pt.x - a.x);
        const float d2 = (c.x - b.x) * (pt.y - b.y) - (c.y - b.y) * (pt.x - b.x);
        const float d3 = (a.x - c.x) * (pt.y - c.y) - (a.y - c.y) * (pt.x - c.x);
        // The three products tell on which side of each edge the point lies. Mixed signs mean
        // outside; a zero counts for neither side, so points on an edge are covered whichever way
        // the triangle winds.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}
}  // namespace

TEST(ProgressShape, BarGrowsFromItsMidpointAlongChangingAxesOnly) {
    struct Case {
        Point midpoint, rate;
        float percent;
        Point inside, outside;
    } cases[] = {
        {{0, 0}, {1, 0}, 25, {0.2f, 0.9f}, {0.3f, 0.5f}},        // from the left, full height
        {{1, 0}, {1, 0}, 25, {0.8f, 0.1f}, {0.7f, 0.5f}},        // from the right
        {{0.5f, 0.5f}, {1, 1}, 50, {0.5f, 0.5f}, {0.2f, 0.5f}},  // from the centre, both ways
        {{0, 0}, {0, 1}, 10, {0.9f, 0.05f}, {0.5f, 0.2f}},       // from the bottom
    };
    // Points lie in the unit square with y upwards. At 25 percent from the left the bar ends at x
    // = 0.25, between the probes 0.2 and 0.3. At 50 percent from the centre it spans 0.25 to 0.75,
    // leaving 0.2 outside.
    for (const auto& c : cases) {
        ProgressShape s;
        s.midpoint = c.midpoint;
        s.barChangeRate = c.rate;
        s.percentage = c.percent;
        const auto tris = engine::progressTriangles(s);
        EXPECT_TRUE(covers(tris, c.inside)) << c.percent;
        EXPECT_FALSE(covers(tris, c.outside)) << c.percent;
        for (const auto& p : tris) EXPECT_EQ(p.position, p.uv);
    }
    ProgressShape full;
    full.midpoint = {1, 0};
    full.barChangeRate = {1, 0};
    full.percentage = 100;
    EXPECT_NEAR(area(engine::progressTriangles(full)), 1.f, 1e-5f);
    full.percentage = 0;
    EXPECT_TRUE(engine::progressTriangles(full).empty());
}

TEST(ProgressShape, RadialSweepsClockwiseFromTwelveOClock) {
    ProgressShape s;
    s.kind = ProgressKind::Radial;
    struct Case {
        float percent, area;
        Point inside, outside;
    } cases[] = {
        {25, 0.25f, {0.9f, 0.9f}, {0.1f, 0.9f}}, {50, 0.5f, {0.9f, 0.1f}, {0.1f, 0.5f}},
        {75, 0.75f, {0.1f, 0.2f}, {0.1f, 0.9f}}, {12.5f, 0.125f, {0.6f, 0.95f}, {0.95f, 0.6f}},
        {100, 1.f, {0.1f, 0.9f}, {2.f, 2.f}},
    };
    // An eighth of the turn, 12.5 percent, ends on the diagonal to the top-right corner, so (0.6,
    // 0.95) is swept and (0.95, 0.6) is not.
    for (const auto& c : cases) {
        s.percentage = c.percent;
        const auto tris = engine::progressTriangles(s);
        EXPECT_NEAR(area(tris), c.area, 1e-4f) << c.percent;
        EXPECT_TRUE(covers(tris, c.inside)) << c.percent;
        EXPECT_FALSE(covers(tris, c.outside)) << c.percent;
    }
    s.percentage = 25;
    s.reverse = true;
    // The same point lies outside the forward quarter in the first row, so covering it shows that
    // the sweep now runs the other way.
    EXPECT_TRUE(covers(engine::progressTriangles(s), {0.1f, 0.9f}));
}

TEST(NineSlice, CornersKeepTheirSizeAndShrinkTogetherWhenTooBig) {
    const Size picture(30, 30);
    const engine::NineSliceInsets insets{10, 10, 10, 10};
    auto tris = engine::nineSliceTriangles(picture, insets, Size(100, 50));
    // Nine patches of two triangles each, six points per patch. Patch n therefore starts at index
    // n * 6.
    ASSERT_EQ(tris.size(), 9u * 6u);
    EXPECT_NEAR(area(tris), 5000.f, 1e-2f);
    // The bottom-left corner patch: 10 x 10 units showing the first third of the picture.
    EXPECT_EQ(tris[0].position, Point(0, 0));
    EXPECT_EQ(tris[2].position, Point(10, 10));
    EXPECT_NEAR(tris[2].uv.x, 1.f / 3.f, 1e-6f);
    // The top-right corner keeps 10 units too.
    EXPECT_EQ(tris[8 * 6].position, Point(90, 40));
    // Two 10-unit corners need a width of 20 but get 10, so both shrink to 5. The height of 50 has
    // room, so that side keeps its 10.
    tris = engine::nineSliceTriangles(picture, insets, Size(10, 50));
    EXPECT_EQ(tris[2].position, Point(5, 10));
    // Insets below zero or wider than the picture must still give a drawable result, while an
    // empty picture gives no triangles.
    EXPECT_TRUE(engine::nineSliceTriangles(picture, {-5, 99, 0, 0}, Size(40, 40)).size() > 0);
    EXPECT_TRUE(engine::nineSliceTriangles(Size(), insets, Size(40, 40)).empty());
}
