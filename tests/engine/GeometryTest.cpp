/*
 * Pins the closed borders of rectangles: a point on the border counts as inside, and two
 * rectangles that share just an edge intersect.
 */
#include "engine/Geometry.h"

#include <gtest/gtest.h>

using engine::Point;
using engine::Rect;

TEST(Geometry, RectContainsItsEdgesAndNothingOutside) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {{{10, 20}, true},    {{40, 60}, true},     {{25, 40}, true},
                 {{9.9f, 20}, false}, {{40.1f, 60}, false}, {{25, 60.1f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, RectsTouchingAtAnEdgeIntersect) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersects(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(a.intersects(Rect(2, 2, 1, 1)));
    // The gap here is half a unit; in the next line the other rectangle ends at y = -1.
    EXPECT_FALSE(a.intersects(Rect(10.5f, 0, 5, 5)));
    EXPECT_FALSE(a.intersects(Rect(0, -6, 5, 5)));
}
