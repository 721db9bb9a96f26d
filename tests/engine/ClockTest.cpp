/*
 * Checks the game clock against frames driven at 1/60 s, its fixed values for tests, and the frame
 * driver itself. Game time stands still under a pause while the frame count goes on. Fixed clock
 * values hold until a reset returns to real time.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Clock;

class GameClock : public testsupport::EngineTest {};

TEST_F(GameClock, FrameClockAdvancesWithEachUnpausedStepOnly) {
    driver.step(30);
    // 30 frames at 1/60 s make 0.5 s; the three frames after the pause add 0.05.
    EXPECT_NEAR(Clock::instance().frameTime(), 0.5, 1e-6);
    EXPECT_EQ(Clock::instance().frameCount(), 30u);
    engine::Director::instance().pause();
    driver.step(3);
    // Paused game time stands still (fish poses follow it), frames still count.
    EXPECT_NEAR(Clock::instance().frameTime(), 0.5, 1e-6);
    EXPECT_EQ(Clock::instance().frameCount(), 33u);
    engine::Director::instance().resume();
    driver.step(3);
    EXPECT_NEAR(Clock::instance().frameTime(), 0.55, 1e-6);
}

TEST_F(GameClock, FixedClocksReturnTheirValuesUntilReset) {
    auto& clock = Clock::instance();
    clock.fixMonotonicMillis(1000);
    clock.advanceMonotonicMillis(250);
    clock.fixSecondsSinceEpoch(1700000000);
    clock.fixToday({2026, 12, 24});
    EXPECT_EQ(clock.monotonicMillis(), 1250);
    EXPECT_EQ(clock.secondsSinceEpoch(), 1700000000);
    EXPECT_EQ(clock.today(), (engine::Date{2026, 12, 24}));
    clock.reset();
    EXPECT_GT(clock.secondsSinceEpoch(), 1700000000);
    EXPECT_GE(clock.today().year, 2024);
    const auto a = clock.monotonicMillis();
    // Two readings can fall into the same millisecond, so equal values are allowed.
    EXPECT_GE(clock.monotonicMillis(), a);
}

}  // namespace

namespace {

class Driver : public testsupport::EngineTest {};

TEST_F(Driver, StepUntilStopsWhenTheConditionHoldsOrAtItsBound) {
    int ticks = 0;
    scene()->schedule("t", [&](float) { ++ticks; });
    EXPECT_TRUE(driver.stepUntil([&] { return ticks == 5; }, 100));
    EXPECT_EQ(driver.frames(), 5);
    // An unmet condition uses up its bound of 7 frames, so the total goes from 5 to 12; half a
    // second then adds 30.
    EXPECT_FALSE(driver.stepUntil([] { return false; }, 7));
    EXPECT_EQ(driver.frames(), 12);
    driver.stepSeconds(0.5);
    EXPECT_EQ(driver.frames(), 42);
}

}  // namespace
