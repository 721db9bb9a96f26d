#include "play/Fish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "kit/VornSupport.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Point;
constexpr float kDt = 1.f / 60.f;
constexpr double kPi = 3.14159265358979323846;

class Fishes : public testsupport::EngineTest {
protected:
    Fish* launch(int type, const Point& start, std::vector<Point> waypoints, const std::string& id = "1") {
        Fish* fish = Fish::createFish("fish%d (%d).png");
        scene()->addChild(fish);
        fish->setType(type);
        fish->setIdText(id);
        fish->setWaypoints(std::move(waypoints));
        fish->setPosition(start);
        fish->startMove();
        fish->setStartPoint(start);
        return fish;
    }
    // Every fish moves once per frame, as the table moves them.
    void swim(const std::vector<Fish*>& fishes, int frames) {
        for (int i = 0; i < frames; ++i) {
            for (Fish* f : fishes) f->move(kDt);
            driver.step();
        }
    }
};

TEST_F(Fishes, StraightPathMovesAtTheTypeSpeedAndKeepsItsRotation) {
    Fish* fish = launch(1, {0, 240}, {{1000, 240}});
    EXPECT_FLOAT_EQ(fish->getRotation(), 0.f);
    swim({fish}, 120);
    // Poses trail the clock by one 0.01 s step: 2 s of playback at 110 units/s.
    EXPECT_NEAR(fish->getPositionX(), 220.f - 1.1f, 1.2f);
    EXPECT_NEAR(fish->getPositionY(), 240.f, 1e-3f);
    EXPECT_NEAR(fish->getRotation(), 0.f, 1e-4f);
}

TEST_F(Fishes, TurningPathCirclesAtTheTurnRadiusThenHeadsForTheNextTarget) {
    const Point second{400, 1240};
    Fish* fish = launch(1, {400, 240}, {second, {500, 240}});
    const float radius = static_cast<float>(110.0 * 180.0 / (40.0 * kPi));
    // The first target is reached (and snapped onto) at 0.91 s; the turn
    // towards the second starts one step later from (501.1, 240) and bends
    // left around a centre one radius above.
    const Point centre{501.1f, 240.f + radius};
    swim({fish}, 60 + 30);  // about 0.6 s into the turn
    const float heading = fish->getRotation() + 90.f;
    EXPECT_LT(heading, 90.f - 10.f);
    EXPECT_GT(heading, 90.f - 40.f);
    EXPECT_NEAR(VornSupport::countDistance(fish->getPosition(), centre), radius, 1.f);
    swim({fish}, 300);
    // Turn complete: the fish points straight at its target.
    const float toTarget = VornSupport::getDirectionByRotate(fish->getPositionX(), fish->getPositionY(), second.x,
                                                             second.y);
    EXPECT_NEAR(VornSupport::absRotation(fish->getRotation() + 90.f), VornSupport::absRotation(toTarget), 0.5f);
    EXPECT_EQ(fish->getWaypoints().size(), 1u);
}

TEST_F(Fishes, BurstsFromTheIdAreAlikeForEveryClientAndAddTheirDistance) {
    // Ids 37 and 1237 both give k = 7: amount 1.7 over 3.375 s.
    Fish* a = launch(1, {0, 100}, {{5000, 100}}, "37");
    Fish* b = launch(1, {0, 200}, {{5000, 200}}, "1237");
    Fish* plain = launch(1, {0, 300}, {{5000, 300}}, "38");
    a->setBurst(1.f);
    b->setBurst(1.f);
    float peak = 0.f;
    for (int i = 0; i < 198; ++i) {  // 3.3 s: inside the first burst
        swim({a, b, plain}, 1);
        peak = std::max(peak, a->getBoostFactor());
        ASSERT_EQ(a->getPositionX(), b->getPositionX());
    }
    EXPECT_NEAR(peak, 1.7f, 0.02f);
    // The extra distance is 110 times the area under the speed factor.
    EXPECT_NEAR(a->getPositionX() - plain->getPositionX(), 315.25f, 3.f);
}

TEST_F(Fishes, OfflineBurstsDrawTheirSizeAndLengthAtRandomAndSmallFishOnlyEveryOtherTime) {
    struct Case {
        int type;
        std::vector<double> draws;
        float amount;  // 0: no burst
        float duration;
    } cases[] = {
        {7, {3, 2}, 0.8f, 2.7f},         // 0.5 + 0.1 * 3, 2.5 + 0.1 * 2
        {3, {0, 7, 4}, 1.2f, 2.9f},      // an even first draw allows it
        {3, {1}, 0.f, 0.f},              // an odd one does not
    };
    for (const Case& c : cases) {
        Fish* fish = launch(c.type, {0, 240}, {{9000, 240}});
        fish->setMode(2);
        fish->setBurst(0.01f);  // due at the first frame
        engine::Random::shared().feed(c.draws);
        float peak = 0.f;
        int frames = 0;
        for (int i = 0; i < 400; ++i) {
            fish->move(kDt);
            if (i == 0) {
                fish->setBurst(1e9f);  // no second burst
                ASSERT_EQ(engine::Random::shared().fedValuesLeft(), 0u) << c.type;
            }
            peak = std::max(peak, fish->getBoostFactor());
            frames += fish->getBoostFactor() > 0.f ? 1 : 0;
        }
        EXPECT_NEAR(peak, c.amount, 0.02f) << c.type;
        EXPECT_NEAR(frames * kDt, c.duration, 0.05f) << c.type;
        fish->removeFromParent();
    }
}

TEST_F(Fishes, StunFreezesForItsTimeAndTheFishResumesWhereItStopped) {
    Fish* fish = launch(2, {0, 240}, {{1000, 240}});
    swim({fish}, 30);
    const Point stopped = fish->getPosition();
    fish->stun(2.f);
    swim({fish}, 119);
    EXPECT_TRUE(fish->isFrozen());
    EXPECT_EQ(fish->getPosition(), stopped);
    swim({fish}, 2);
    EXPECT_FALSE(fish->isFrozen());
    swim({fish}, 30);
    EXPECT_NEAR(fish->getPositionX() - stopped.x, 50.f, 2.f);  // 0.5 s at 100 units/s
}

TEST_F(Fishes, TrapCirclesThePointAndUntrapRestoresTheWaypointsInOrder) {
    const std::vector<Point> path{{900, 100}, {700, 300}, {500, 240}};
    Fish* fish = launch(3, {0, 240}, path);
    fish->trap({200, 240});
    ASSERT_EQ(fish->getWaypoints(), std::vector<Point>({{200, 240}}));
    swim({fish}, 600);
    EXPECT_LT(VornSupport::countDistance(fish->getPosition(), {200, 240}), 120.f);
    fish->unTrap();
    EXPECT_FALSE(fish->isTrapped());
    EXPECT_EQ(fish->getWaypoints(), path);
}

TEST_F(Fishes, FishTrappedWithNothingLeftToFollowStillLeavesAndIsFree) {
    Fish* fish = launch(1, {700, 240}, {{1000, 240}});
    fish->destroy();  // its list is gone
    fish->setVisible(true);
    fish->trap({700, 240});
    swim({fish}, 60);
    fish->unTrap();
    ASSERT_TRUE(driver.stepUntil(
        [&] {
            fish->move(kDt);
            return !fish->isVisible();
        },
        60 * 30));
    EXPECT_TRUE(fish->isDead());
}

TEST_F(Fishes, KillPlaysTheDeathFramesFadesAndFreesTheFishAfterSevenTenths) {
    Fish* fish = launch(1, {400, 240}, {{1000, 240}});
    fish->hit(30.f);
    fish->dead();
    EXPECT_TRUE(fish->isDead());
    EXPECT_TRUE(fish->isFrozen());
    driver.step();
    // Type 1: twelve swim frames, then six death frames.
    EXPECT_TRUE(fish->getBody()->isFrameDisplayed(engine::SpriteFrameCache::instance().getSpriteFrameByName(
        "fish1 (12).png")));
    driver.stepSeconds(0.6);
    EXPECT_TRUE(fish->isVisible());
    EXPECT_LT(fish->getBody()->getOpacity(), 255);
    driver.stepSeconds(0.12);
    EXPECT_FALSE(fish->isVisible());
    EXPECT_TRUE(fish->isDead());
}

TEST_F(Fishes, ReusedFishKeepsNothingOfItsEarlierLife) {
    Fish* fish = launch(4, {0, 240}, {{900, 100}, {500, 240}}, "77");
    fish->setBurst(2.f);
    fish->hit(3.f);
    fish->scaleSpeed(1.f, 2.f);
    fish->trap({100, 100});
    fish->stun(1.f);
    fish->destroy();

    fish->reset();
    ASSERT_TRUE(fish->setType(5));
    EXPECT_TRUE(fish->getIdText().empty());
    EXPECT_EQ(fish->getHitValue(), 0.f);
    EXPECT_FALSE(fish->hasPath());
    EXPECT_FALSE(fish->isTrapped());
    EXPECT_FALSE(fish->isDead());
    EXPECT_EQ(fish->getBoostFactor(), 0.f);
    // Neither the old stun's end nor an untrap brings old waypoints back.
    fish->unTrap();
    EXPECT_TRUE(fish->getWaypoints().empty());
    fish->stun(5.f);
    fish->reset();
    driver.stepSeconds(1.5);
    EXPECT_FALSE(fish->isFrozen());
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
}

TEST_F(Fishes, UnknownTypeOrMissingPathDropsTheFishToThePool) {
    for (int type : {0, 21, -3, 255}) {
        Fish* fish = Fish::createFish("fish%d (%d).png");
        scene()->addChild(fish);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fish->setType(type));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("unknown type"), std::string::npos);
        EXPECT_TRUE(fish->isDead());
        EXPECT_FALSE(fish->isVisible());
    }
    Fish* fish = launch(1, {0, 0}, {});
    EXPECT_TRUE(fish->isDead());
    EXPECT_FALSE(fish->isVisible());
}

TEST_F(Fishes, HugeOrDamagedFrameTimesDoNotRunAway) {
    Fish* fish = launch(1, {0, 240}, {{100000, 240}});
    for (float dt : {std::nanf(""), INFINITY, -1.f, 1e30f}) fish->move(dt);
    // Only the capped step was generated.
    EXPECT_LE(fish->getPath().time, Fish::kMaxMoveSeconds + 0.03f);
}

// Hash of every pose of 20 fish, one of each type, over fixed paths: the
// paths, turns, bursts and playback must not change from one build to the next.
std::uint64_t mix(std::uint64_t h, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    return h;
}

TEST_F(Fishes, TwentyFishOverFixedPathsGiveTheStoredPoseHash) {
    engine::Random::shared().seed(20261225);
    std::vector<Fish*> fishes;
    for (int type = 1; type <= 20; ++type) {
        const float y = 24.f * type;
        // A zig-zag with a sharp turn: skipped waypoints, turns both ways.
        std::vector<Point> path{{1000, 480 - y}, {600, y + 60}, {420, 480 - y}, {250, y}};
        Fish* fish = launch(type, {-60, y}, path, std::to_string(100 + type));
        if (type < 6) fish->setBurst(3.f);
        fish->setMode(type % 2 == 0 ? 2 : 0);
        fishes.push_back(fish);
    }
    fishes[6]->trap({400, 240});
    std::uint64_t h = 1469598103934665603ull;
    for (int frame = 0; frame < 900; ++frame) {
        if (frame == 400) fishes[6]->unTrap();
        swim(fishes, 1);
        for (Fish* f : fishes) h = mix(mix(mix(h, f->getPositionX()), f->getPositionY()), f->getRotation());
    }
    int travelled = 0;
    for (Fish* f : fishes) travelled += f->getPositionX() > 150.f ? 1 : 0;
    EXPECT_EQ(travelled, 20);  // the hash covers real journeys, not fish standing still
    EXPECT_EQ(h, 0x79aa728725768223ull) << std::hex << h;
}

}  // namespace

namespace {

class FishCulling : public testsupport::EngineTest {};

TEST_F(FishCulling, BodyIsDrawnOnlyWhileTheFishIsOnScreen) {
    Fish* fish = Fish::createFish("fish%d (%d).png");
    scene()->addChild(fish);
    fish->setType(1);  // 50 units wide: outside once its centre is 25 beyond the edge
    fish->setWaypoints({{1000, 240}});
    fish->setPosition({-60, 240});
    fish->startMove();
    fish->setStartPoint({-60, 240});
    fish->move(kDt);
    EXPECT_FALSE(fish->getBody()->isVisible());
    EXPECT_TRUE(fish->isVisible());  // still swimming, only not drawn
    for (int i = 0; i < 30; ++i) fish->move(kDt);
    EXPECT_TRUE(fish->getBody()->isVisible());
}

}  // namespace

#include "play/JsonParser.h"
#include "rules/FishCourse.h"
#include "rules/FishRoute.h"

namespace {

class SharedMotion : public testsupport::EngineTest {};

// The server checks catches against rules::FishCourse: it must show every
// online fish exactly where the table's Fish shows it, frame by frame.
TEST_F(SharedMotion, CourseOfEveryRecordMatchesTheTablesFishAtEveryFrameOfAMinute) {
    ASSERT_TRUE(JsonParser::getInstance().parseJsonFile("map-fish"));
    struct Record {
        int type, path, mirror, offsetX, offsetY, burst, id;
    } records[] = {
        {1, 1, 0, 0, 0, 3, 7},   {3, 5, 1, 40, 10, 5, 23}, {5, 12, 2, 80, 80, 2, 99}, {7, 20, 3, 15, 60, 0, 4},
        {12, 30, 0, 5, 5, 0, 130}, {17, 55, 1, 70, 0, 0, 201}, {20, 70, 2, 0, 33, 0, 255}, {2, 61, 3, 22, 44, 9, 18},
    };
    std::vector<Fish*> fishes;
    std::vector<rules::FishCourse> courses;
    for (const Record& r : records) {
        const auto shape = JsonParser::getInstance().bodyLineFormJson({800, 480}, {0, 0}, "map" + std::to_string(r.path));
        ASSERT_FALSE(shape.empty()) << r.path;
        std::vector<rules::Vec2> points;
        for (const Point& p : shape) points.push_back({p.x, p.y});
        rules::FishCourseSetup setup;
        setup.route = rules::routeFor(points, static_cast<std::uint8_t>(r.mirror), static_cast<std::uint8_t>(r.offsetX),
                                     static_cast<std::uint8_t>(r.offsetY));
        setup.speed = play::FishData::shared().type(r.type)->speed;
        setup.burstPeriod = static_cast<float>(r.burst);
        setup.id = r.id;

        Fish* fish = Fish::createFish("fish%d (%d).png");
        scene()->addChild(fish);
        fish->setType(r.type);
        fish->setIdText(std::to_string(r.id));
        if (r.burst) fish->setBurst(static_cast<float>(r.burst));
        std::vector<Point> waypoints;
        for (const rules::Vec2& p : setup.route.waypoints) waypoints.push_back({p.x, p.y});
        fish->setWaypoints(std::move(waypoints));
        const Point start{setup.route.start.x, setup.route.start.y};
        fish->setPosition(start);
        fish->startMove();
        fish->setStartPoint(start);
        const engine::Size body = fish->getBody()->getContentSize();
        setup.picture = {body.width, body.height};
        fishes.push_back(fish);
        courses.emplace_back(setup);
    }
    int compared = 0;
    rules::Vec2 atOneSecond;
    for (int frame = 1; frame <= 3600; ++frame) {
        for (Fish* f : fishes)
            if (!f->isDead()) f->move(kDt);
        driver.step();
        for (std::size_t i = 0; i < fishes.size(); ++i) {
            const double age = frame * static_cast<double>(rules::FishCourse::kFrame);
            if (fishes[i]->isDead()) {
                ASSERT_TRUE(courses[i].goneBy(age)) << "fish " << i << " frame " << frame;
                continue;
            }
            const rules::Vec2 p = courses[i].positionAt(age);
            if (i == 0 && frame == 60) atOneSecond = p;
            ASSERT_EQ(p.x, fishes[i]->getPositionX()) << "fish " << i << " frame " << frame;
            ASSERT_EQ(p.y, fishes[i]->getPositionY()) << "fish " << i << " frame " << frame;
            ++compared;
        }
    }
    EXPECT_GT(compared, 3600 * 2);  // most of the fish swam for a good part of the minute
    // Asked for an earlier age, the course starts again and finds the same place.
    EXPECT_EQ(courses[0].positionAt(1.0), atOneSecond);
}

}  // namespace
