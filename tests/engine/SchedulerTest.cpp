/*
 * Drives the scheduler through nodes in a live scene and checks on which frames their callbacks
 * run. The fixture hands out nodes already attached to the running scene, the driver advances
 * fixed frames, and callbacks record what happened in a shared log or in locals captured by
 * reference. Expected frame numbers follow from 60 frames a second, so 0.5 s is frame 30. Those
 * captured locals must outlive every step in which a callback can still fire, which is why
 * stepping stays inside each test body.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Node;

// Only a node drops its schedules when it is destroyed, so only a node may be
// a target: anything else would leave the scheduler a dangling pointer.
template <class T, class = void>
struct CanBeScheduled : std::false_type {};
// Picked when a call with these seven arguments compiles. Otherwise substitution fails without an
// error and the primary template's false stands, so a rejected target type can be tested without
// breaking the build.
template <class T>
struct CanBeScheduled<T, std::void_t<decltype(std::declval<engine::Scheduler&>().schedule(
                             std::declval<T*>(), std::string(), nullptr, 0.f, 0u, 0.f, false))>> : std::true_type {};
static_assert(CanBeScheduled<Node>::value);
static_assert(!CanBeScheduled<engine::Ref>::value);

class Updating : public Node {
public:
    // Must be set before the first update, which dereferences it unchecked; updating() does so. An
    // empty onUpdate is allowed.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void update(float) override {
        log->push_back("update");
        if (onUpdate) onUpdate();
    }
};

class Scheduling : public testsupport::EngineTest {
protected:
    Updating* updating() {
        auto* n = engine::createNode<Updating>();
        n->log = &log;
        scene()->addChild(n);
        return n;
    }
    Node* node() {
        Node* n = Node::create();
        scene()->addChild(n);
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(Scheduling, UpdatesRunBeforeTimersWithinAStep) {
    // The timer is scheduled first on purpose: the expected order then comes from the kind of
    // callback, not from the order of the calls.
    Node* timed = node();
    timed->schedule("tick", [&](float) { log.push_back("timer"); });
    updating()->scheduleUpdate();
    driver.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "update", "timer"}));
}

TEST_F(Scheduling, IntervalWithRepeatAndDelayRunsOnTheRightFramesOnly) {
    Node* n = node();
    std::vector<int> frames;
    // A repeat of 2 means two runs after the first. The delay of 0.5 s ends on frame 30, and 0.1 s
    // is 6 frames, giving 30, 36 and 42. The count from frames() does not yet include the frame in
    // progress, hence the + 1.
    n->schedule(
        "t", [&](float) { frames.push_back(driver.frames() + 1); }, 0.1f, 2, 0.5f);
    driver.step(120);
    EXPECT_EQ(frames, (std::vector<int>{30, 36, 42}));
    EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(Scheduling, OneShotRunsOnceAtItsDelayAndPlainIntervalsKeepTheirPace) {
    Node* n = node();
    std::vector<int> once, every;
    n->scheduleOnce(
        "once", [&](float) { once.push_back(driver.frames() + 1); }, 0.25f);
    n->schedule(
        "every",
        [&](float dt) {
            every.push_back(driver.frames() + 1);
            // A timer with an interval is handed that interval as dt, not the length of the frame.
            EXPECT_FLOAT_EQ(dt, 0.5f);
        },
        0.5f);
    driver.step(90);
    EXPECT_EQ(once, (std::vector<int>{15}));
    EXPECT_EQ(every, (std::vector<int>{30, 60, 90}));
}

TEST_F(Scheduling, SchedulingANameAgainReplacesTheCallback) {
    Node* n = node();
    int first = 0, second = 0;
    n->schedule("x", [&](float) { ++first; });
    n->schedule("x", [&](float) { ++second; });
    driver.step(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
}

TEST_F(Scheduling, CallbacksMayUnscheduleThemselvesOthersAndAddNewOnes) {
    Node* n = node();
    std::vector<std::string> ran;
    // The closure still reads its captures after removing its own entry, so the scheduler has to
    // keep a running callback alive until it returns. "b" is cancelled before its turn in the same
    // frame, and "c" waits for the next one.
    n->schedule("a", [&](float) {
        ran.push_back("a");
        n->unschedule("a");
        n->unschedule("b");
        n->schedule("c", [&](float) { ran.push_back("c"); });
    });
    n->schedule("b", [&](float) { ran.push_back("b"); });
    driver.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    driver.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

TEST_F(Scheduling, UpdateMayUnscheduleEverythingOfItsNode) {
    Updating* n = updating();
    int timer = 0;
    n->schedule("t", [&](float) { ++timer; });
    n->scheduleUpdate();
    n->onUpdate = [n] { n->unscheduleAllCallbacks(); };
    driver.step(3);
    // The first update ends its own schedule, leaving one log entry. The timer never fires, since
    // updates precede timers in the step.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(timer, 0);
}

TEST_F(Scheduling, PausedTargetsSkipTheirCallbacksAndResumeWhereTheyWere) {
    Node* n = node();
    int ticks = 0;
    n->schedule(
        "t", [&](float) { ++ticks; }, 0.1f);
    driver.step(3);
    n->pause();
    // Unpaused, these 30 frames would be 0.5 s and give several ticks. The 3 frames counted before
    // the pause must be kept, so 3 more complete the 6 of one interval.
    driver.step(30);
    EXPECT_EQ(ticks, 0);
    n->resume();
    driver.step(3);  // 0.1 s of running time in total
    EXPECT_EQ(ticks, 1);
}

TEST_F(Scheduling, SchedulesWaitUntilTheNodeEntersARunningScene) {
    // The reference keeps the node alive while it has no parent, both before it is added and after
    // it is removed.
    engine::RefPtr<Node> n(Node::create());
    int ticks = 0;
    n->schedule("t", [&](float) { ++ticks; });
    driver.step(5);
    EXPECT_EQ(ticks, 0);
    scene()->addChild(n.get());
    driver.step(5);
    EXPECT_EQ(ticks, 5);
    // Passing false keeps the schedule but stops it from running, so the count stays at 5.
    n->removeFromParent(false);
    driver.step(5);
    EXPECT_EQ(ticks, 5);
}

TEST_F(Scheduling, CleanupOnRemovalEndsTheSchedulesForGood) {
    Node* n = node();
    engine::RefPtr<Node> keep(n);
    int ticks = 0;
    n->schedule("t", [&](float) { ++ticks; });
    n->removeFromParent(true);
    scene()->addChild(n);
    driver.step(5);
    EXPECT_EQ(ticks, 0);
}

TEST_F(Scheduling, TinyIntervalAfterALongFrameFiresABoundedNumberOfTimes) {
    Node* n = node();
    int ticks = 0;
    n->schedule(
        "t", [&](float) { ++ticks; }, 1e-6f);
    // One frame of a whole second holds about a million intervals of 1e-6 s. Catching up on all of
    // them would stall the frame, so the runs per step are capped.
    engine::Director::instance().step(1.f);
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, 1000);
}

// Counts what reaches it: per-frame updates, a timer and a running move.
class Counted : public Node {
public:
    int updates = 0;
    int timers = 0;
    bool init() override {
        scheduleUpdate();
        schedule("tick", [this](float) { ++timers; });
        // 600 units in 10 s is 60 a second, or one unit per frame, so the x position doubles as a
        // count of frames in which the action ran.
        runAction(engine::MoveBy::create(10, {600, 0}));
        return true;
    }
    void update(float) override { ++updates; }
    void expectRunFrames(int frames, const char* when) const {
        EXPECT_EQ(updates, frames) << when;
        EXPECT_EQ(timers, frames) << when;
        EXPECT_NEAR(getPositionX(), frames, 1e-3) << when;
    }
};

TEST_F(Scheduling, PauseWithOrWithoutChildrenHoldsUpdatesTimersAndActionsOfExactlyThoseNodes) {
    for (const bool withChildren : {false, true}) {
        SCOPED_TRACE(withChildren ? "with children" : "node only");
        // Held: it leaves the scene for a moment.
        engine::RefPtr<Counted> parent(engine::createNode<Counted>());
        auto* child = engine::createNode<Counted>();
        parent->addChild(child);
        scene()->addChild(parent.get());
        driver.step(3);
        withChildren ? parent->pauseRecursive() : parent->pause();
        driver.step(4);
        parent->expectRunFrames(3, "paused");
        // The child gets 3 + 4 = 7 frames when just the parent is paused. The later totals add 2
        // and 5 in the same way, giving 9 and 14, while the parent goes from 3 to 8.
        child->expectRunFrames(withChildren ? 3 : 7, "paused");
        // Leaving and entering the scene again does not lift a pause.
        parent->removeFromParent(false);
        scene()->addChild(parent.get());
        driver.step(2);
        parent->expectRunFrames(3, "re-entered");
        child->expectRunFrames(withChildren ? 3 : 9, "re-entered");
        withChildren ? parent->resumeRecursive() : parent->resume();
        driver.step(5);
        parent->expectRunFrames(8, "resumed");
        child->expectRunFrames(withChildren ? 8 : 14, "resumed");
        parent->removeFromParent();
    }
}

}  // namespace
