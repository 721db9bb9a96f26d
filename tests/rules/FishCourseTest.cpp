#include "rules/FishCourse.h"

#include <gtest/gtest.h>

#include "rules/FishRoute.h"
#include "rules/NetGeometry.h"

namespace {

// A fish swimming straight along y = 240 from x = -100 at 100 units/s.
rules::FishCourse straightCourse() {
    rules::FishCourseSetup setup;
    setup.route.waypoints = {{2000, 240}};
    setup.route.start = {-100, 240};
    setup.speed = 100.f;
    setup.picture = {50, 30};
    return rules::FishCourse(setup);
}

TEST(FishCourse, PositionFollowsTheSpeedOneStepBehindTheClock) {
    rules::FishCourse course = straightCourse();
    EXPECT_EQ(course.positionAt(0.0), (rules::Vec2{-100, 240}));
    // Poses trail the clock by one 0.01 s step.
    EXPECT_NEAR(course.positionAt(3.0).x, 199.f, 1.2f);
    EXPECT_NEAR(course.positionAt(3.0).y, 240.f, 1e-3f);
}

TEST(FishCourse, NetTouchesTheFishOnlyAtTheAgesItWasUnderIt) {
    rules::FishCourse course = straightCourse();
    // A net of 60 x 60 around (300, 240): the fish's box (50 wide) touches
    // it while its centre is within 55 units, between about 3.45 and 4.55 s.
    const rules::Box net = rules::Box::around({300, 240}, 60, 60);
    struct Case {
        double from, to;
        float slack;
        bool touches;
    } cases[] = {
        {3.9, 4.0, 0.f, true},   {2.0, 3.3, 0.f, false}, {4.7, 5.0, 0.f, false},
        // A few units of slack reach a fish just short of it.
        {3.36, 3.4, 0.f, false}, {3.36, 3.4, 10.f, true},
        {-5.0, -1.0, 0.f, false},  // not born yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(course.touches(net, c.slack, c.from, c.to), c.touches) << c.from << ".." << c.to;
    // Far below the net the fish is never under it.
    EXPECT_FALSE(course.touches(rules::Box::around({300, 100}, 60, 60), 0.f, 0.0, 6.0));
}

TEST(FishCourse, FishThatLeftTheFieldIsGoneAndTouchesNothing) {
    rules::FishCourseSetup setup;
    setup.route.waypoints = {{1000, 240}};
    setup.route.start = {700, 240};
    setup.speed = 100.f;
    setup.picture = {50, 30};
    rules::FishCourse course(setup);
    EXPECT_FALSE(course.goneBy(1.0));
    EXPECT_TRUE(course.goneBy(4.0));  // past x = 825 and at the end of its path
    EXPECT_FALSE(course.touches(rules::Box::around({850, 240}, 400, 400), 0.f, 4.0, 4.5));
}

TEST(FishRoute, MirrorBitsFlipTheShapeAndOffsetsPullItTowardsTheStart) {
    const std::vector<rules::Vec2> shape{{-80, 100}, {400, 100}, {880, 100}};
    struct Case {
        int mirror;
        rules::Vec2 firstTarget, start;
    } cases[] = {
        // The first target is the shape's first point; the start lies the
        // offsets further out, and the route moves half-way towards it.
        {0, {880 + 10, 380 + 5}, {880 + 20, 380 + 10}},  // both mirrored: x -> 800 - x, y -> 480 - y
        {3, {-80 - 10, 100 + 5}, {-80 - 20, 100 + 10}},  // neither
        {7, {-80 - 10, 100 + 5}, {-80 - 20, 100 + 10}},  // only bits 1 and 0 count
    };
    for (const Case& c : cases) {
        const rules::FishRoute route = rules::routeFor(shape, static_cast<std::uint8_t>(c.mirror), 20, 10);
        ASSERT_EQ(route.waypoints.size(), 5u);  // three points and two midpoints
        EXPECT_EQ(route.waypoints.back(), c.firstTarget) << c.mirror;
        EXPECT_EQ(route.start, c.start) << c.mirror;
    }
}

}  // namespace
