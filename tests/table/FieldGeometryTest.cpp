// The plane tests of the fish field and the way a fish record becomes a path.
#include <gtest/gtest.h>

#include "table/FieldGeometry.h"

namespace {

using engine::Point;

// The second call gives a line whose two points coincide: it has no direction and yields no
// crossing, as parallels do. The last pair, y = x and y = 10 - x, meets at (5, 5).
TEST(FieldGeometry, ParallelLinesDoNotCross) {
    EXPECT_FALSE(table::lineIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}));
    EXPECT_FALSE(table::lineIntersection({0, 0}, {0, 0}, {0, 5}, {10, 5}));
    const auto crossing = table::lineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0});
    ASSERT_TRUE(crossing);
    EXPECT_FLOAT_EQ(crossing->x, 5.f);
    EXPECT_FLOAT_EQ(crossing->y, 5.f);
}

// True means the point is off the segment. (11, 0) lies on the same line but past the end; (5, 1)
// lies beside it.
TEST(FieldGeometry, PointOffSegment) {
    EXPECT_FALSE(table::checkOutLine({0, 0}, {10, 0}, {5, 0}));
    EXPECT_TRUE(table::checkOutLine({0, 0}, {10, 0}, {11, 0}));
    EXPECT_TRUE(table::checkOutLine({0, 0}, {10, 0}, {5, 1}));
}

TEST(FieldGeometry, TurnedRectanglesTouchOnlyWhenTheirEdgesCross) {
    struct Case {
        engine::Rect a, b;
        float angleA, angleB;
        bool rotated, touch;
    };
    // Rectangles are x, y, width, height. The beam spans x -5 to 5 and y -100 to 200; turned about
    // its centre (0, 50) it spans x -150 to 150 and y 45 to 55, and so meets the box at x -50 to
    // -40, y 40 to 50.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 0, 0, false, true},
        {{0, 0, 10, 10}, {20, 0, 10, 10}, 0, 0, false, false},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 0, 0, true, true},
        // A thin beam turned by 90 degrees crosses a box it misses upright.
        {{-50, 40, 10, 10}, {-5, -100, 10, 300}, 0, 0, true, false},
        {{-50, 40, 10, 10}, {-5, -100, 10, 300}, 0, 90, true, true},
        {{100, 100, 10, 10}, {0, 0, 10, 10}, 45, 45, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table::checkRectCollide(c.a, c.b, c.angleA, c.angleB, c.rotated), c.touch)
            << c.a.origin.x << " " << c.angleB;
}

// The diagonals cross at (5, 5). A point 9 away is accepted although it lies outside the square,
// and one 20 away is not. The flat quad has its diagonals on one line, so there is no crossing to
// measure from.
TEST(FieldGeometry, ContainTestUsesTheDiagonalsCrossing) {
    const std::array<Point, 4> quad = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
    EXPECT_TRUE(table::checkContain(quad, {5, 5}));
    EXPECT_TRUE(table::checkContain(quad, {14, 5}));
    EXPECT_FALSE(table::checkContain(quad, {25, 5}));
    const std::array<Point, 4> flat = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
    EXPECT_FALSE(table::checkContain(flat, {0, 0}));
}

// Mirroring takes x to 800 - x and y to 480 - y, so 900 becomes -100 and 100 becomes 380. Without
// an offset the start equals the last waypoint. With offset (40, 20) the waypoints move by (-20,
// 10), but the start by the whole (-40, 20).
TEST(FieldGeometry, RouteMirrorsAndOffsetsThePath) {
    const std::vector<Point> shape = {{-50, 100}, {400, 300}, {900, 100}};
    struct Case {
        std::uint8_t mirror, dx, dy;
        std::vector<Point> waypoints;
        Point start;
    };
    // Walked backwards with midpoints: (900,100) (650,200) (400,300) (175,200) (-50,100).
    const Case cases[] = {
        {3, 0, 0, {{900, 100}, {650, 200}, {400, 300}, {175, 200}, {-50, 100}}, {-50, 100}},
        // Bit 1 clear mirrors x about 400.
        {1, 0, 0, {{-100, 100}, {150, 200}, {400, 300}, {625, 200}, {850, 100}}, {850, 100}},
        // Bit 0 clear mirrors y about 240.
        {2, 0, 0, {{900, 380}, {650, 280}, {400, 180}, {175, 280}, {-50, 380}}, {-50, 380}},
        // Only bits 1 and 0 count: 5 is 1, 7 is 3.
        {5, 0, 0, {{-100, 100}, {150, 200}, {400, 300}, {625, 200}, {850, 100}}, {850, 100}},
        {7, 0, 0, {{900, 100}, {650, 200}, {400, 300}, {175, 200}, {-50, 100}}, {-50, 100}},
        // The last point has x < 0: the offset goes further left; every point moves by half of it.
        {3, 40, 20, {{880, 110}, {630, 210}, {380, 310}, {155, 210}, {-70, 110}}, {-90, 120}},
    };
    ClientFishInfo_s info;
    for (const Case& c : cases) {
        info.mirror = c.mirror;
        info.offsetX = c.dx;
        info.offsetY = c.dy;
        const table::FishRoute route = table::routeFor(shape, info);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(route.waypoints.size(), c.waypoints.size());
        for (std::size_t i = 0; i < c.waypoints.size(); ++i) {
            EXPECT_FLOAT_EQ(route.waypoints[i].x, c.waypoints[i].x) << int(c.mirror) << " #" << i;
            EXPECT_FLOAT_EQ(route.waypoints[i].y, c.waypoints[i].y) << int(c.mirror) << " #" << i;
        }
        EXPECT_FLOAT_EQ(route.start.x, c.start.x) << int(c.mirror);
        EXPECT_FLOAT_EQ(route.start.y, c.start.y) << int(c.mirror);
    }
    // An empty shape has no last point to take a start from and must give an empty route.
    EXPECT_TRUE(table::routeFor({}, info).waypoints.empty());
}

}  // namespace
