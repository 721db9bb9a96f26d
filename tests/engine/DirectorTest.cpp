/*
 * Steps the Director by hand and checks when scenes enter, leave and are destroyed, how fades and
 * the clock advance, when tasks and hooks run, and what is drawn. A scene, timer, hook or task is
 * set up first, then driver.step() advances 1/60 s per frame and the results are compared. The
 * Director, clock and release pool are shared by the whole process, so each test starts from a
 * reset engine. LoggingScene writes into a log owned by the fixture, which has to outlive the
 * scenes; the reset in TearDown runs while that log still exists.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/AssetCatalogue.h"
#include "engine/Clock.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;

// Records what a scene sees of its life.
class LoggingScene : public Scene {
public:
    // The log pointer is still null while the node is being created and is set only here, so
    // scenes of this class have to come from make() before they enter, update or die.
    static LoggingScene* make(std::vector<std::string>* log, const std::string& name) {
        auto* s = engine::createNode<LoggingScene>();
        s->log_ = log;
        s->name_ = name;
        return s;
    }
    ~LoggingScene() override { log_->push_back(name_ + " gone"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    // Logs before the base class leaves, the reverse of onEnter, so both entries are written while
    // the scene is in its entered state.
    void onExit() override {
        log_->push_back(name_ + " exit");
        Scene::onExit();
    }
    // Runs only after scheduleUpdate(); tests that leave that call out get logs without update
    // entries. The entry is written before the hook, so whatever the hook logs comes after it.
    void update(float) override {
        log_->push_back(name_ + " update");
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetEngine(); }
    void TearDown() override { testsupport::resetEngine(); }
    std::vector<std::string> log;
    testsupport::FrameDriver driver;
};

TEST_F(Scenes, ReplacementSwapsAfterTheActionsOfTheStepAndFreesTheOldScene) {
    auto* a = LoggingScene::make(&log, "a");
    Director::instance().runWithScene(a);
    a->scheduleUpdate();
    driver.step();
    auto* b = LoggingScene::make(&log, "b");
    Director::instance().replaceScene(b);
    // The request only marks b as next. The swap waits for a step, so a is still running here and
    // its pointer may still be compared.
    EXPECT_EQ(Director::instance().getRunningScene(), a);
    driver.step();
    EXPECT_EQ(Director::instance().getRunningScene(), b);
    // The second "a update" belongs to the step that swaps: a gets its full update first, then
    // leaves, b enters, and a is destroyed last.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a update", "a update", "a exit", "b enter", "a gone"}));
}

TEST_F(Scenes, SceneMayReplaceItselfFromItsOwnUpdate) {
    auto* a = LoggingScene::make(&log, "a");
    Director::instance().runWithScene(a);
    a->scheduleUpdate();
    a->onUpdate = [this, a] {
        Director::instance().replaceScene(LoggingScene::make(&log, "b"));
        a->onUpdate = nullptr;
        log.push_back("a still here");
    };
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a update", "a still here", "a exit", "b enter", "a gone"}));
}

TEST_F(Scenes, FadeKeepsTheOldSceneRunningUntilHalfwayAndEndsAtItsLength) {
    auto* a = LoggingScene::make(&log, "a");
    Director::instance().runWithScene(a);
    // The test holds its own reference, so b.get() stays valid for the comparisons whatever the
    // Director does with the scene.
    RefPtr<LoggingScene> b(LoggingScene::make(&log, "b"));
    Director::instance().replaceScene(b.get(), 0.5f);
    EXPECT_TRUE(Director::instance().isInTransition());
    // 14 frames are 14/60 = 0.233 s, just short of the halfway point at 0.25 s, so the old scene
    // must still be running.
    driver.step(14);
    EXPECT_EQ(Director::instance().getRunningScene(), a);
    driver.step();  // 15 frames = 0.25 s
    EXPECT_EQ(Director::instance().getRunningScene(), b.get());
    EXPECT_TRUE(Director::instance().isInTransition());
    driver.step(14);
    EXPECT_TRUE(Director::instance().isInTransition());
    driver.step();  // 30 frames = 0.5 s
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter", "a gone"}));
}

TEST_F(Scenes, FadeRequestedInsideAStepCountsFromTheNextStep) {
    auto* a = LoggingScene::make(&log, "a");
    Director::instance().runWithScene(a);
    a->scheduleUpdate();
    RefPtr<LoggingScene> b(LoggingScene::make(&log, "b"));
    a->onUpdate = [&] {
        Director::instance().replaceScene(b.get(), 0.5f);
        a->onUpdate = nullptr;
    };
    driver.step();
    // The step that asked for the fade adds nothing to it. After 14 more steps the fade stands at
    // 0.233 s, and the next one brings it to 0.25 s, where the scenes change.
    driver.step(14);
    EXPECT_EQ(Director::instance().getRunningScene(), a);
    driver.step();
    EXPECT_EQ(Director::instance().getRunningScene(), b.get());
}

TEST_F(Scenes, LongFrameIsCappedAndStoppedAnimationFreezesTime) {
    Director::instance().runWithScene(Scene::create());
    Director::instance().step(5.f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep, 1e-6);
    // A step that is not a number or is negative must leave the clock where it was; a NaN added
    // once would spoil each later sum.
    Director::instance().step(std::nanf(""));
    Director::instance().step(-1.f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep, 1e-6);
    Director::instance().stopAnimation();
    Director::instance().step(0.1f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep, 1e-6);
    Director::instance().startAnimation();
    // 0.05 s is below the cap and is added whole. The total is the cap plus 0.05, so the 0.1 s
    // passed in while stopped is not made up afterwards.
    Director::instance().step(0.05f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep + 0.05, 1e-6);
}

TEST_F(Scenes, PausedDirectorHoldsActionsAndTimersButFinishesAFade) {
    Director& director = Director::instance();
    director.runWithScene(Scene::create());
    auto* next = Scene::create();
    engine::Node* mover = engine::Node::create();
    next->addChild(mover);
    mover->runAction(engine::MoveBy::create(1, {60, 0}));
    int ticks = 0;
    mover->schedule("tick", [&](float) { ++ticks; });
    director.pause();
    // A fade of 0.5 s takes 30 steps, exactly what is driven below, so the paused Director must
    // still bring it to its end and enter the new scene.
    director.replaceScene(next, 0.5f);
    driver.step(30);
    EXPECT_EQ(director.getRunningScene(), next);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(mover->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    director.resume();
    driver.step(6);
    // Six steps are 0.1 s of a one-second move over 60 units, which gives 6 units. Nothing from
    // the 30 paused steps is caught up, and the timer likewise ticks once per resumed step.
    EXPECT_NEAR(mover->getPositionX(), 6, 1e-3);
    EXPECT_EQ(ticks, 6);
}

TEST_F(Scenes, ResetFromACallbackOfTheStepWaitsForTheEndOfTheStep) {
    // Each case hands the same callback to a different part of the step. The lambdas capture
    // nothing themselves, which is what lets them convert to plain function pointers.
    struct Case {
        const char* from;
        void (*arrange)(const std::function<void()>& call);
    };
    const Case cases[] = {
        {"end-of-frame hook", [](const std::function<void()>& call) { Director::instance().addEndOfFrameHook(call); }},
        {"posted task", [](const std::function<void()>& call) { Director::instance().post(call); }},
        {"timer",
         [](const std::function<void()>& call) {
             Director::instance().getRunningScene()->scheduleOnce("reset", [call](float) { call(); }, 0);
         }},
        {"action",
         [](const std::function<void()>& call) {
             Director::instance().getRunningScene()->runAction(engine::Call::create(call));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The reset comes before the log is cleared, because destroying nodes can still add
        // entries to it.
        testsupport::resetEngine();
        log.clear();
        Director::instance().runWithScene(LoggingScene::make(&log, "scene"));
        driver.step();
        c.arrange([&] {
            // Made this frame and still used after the reset, as a screen's
            // clean-up would.
            LoggingScene::make(&log, "made");
            Director::instance().reset();
            log.push_back("made used");
        });
        int hookCalls = 0;
        Director::instance().addEndOfFrameHook([&] { ++hookCalls; });
        driver.step();
        EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
        // Gives the position of an entry, or log.size() when it is missing. The comparison with
        // log.size() below therefore proves that the scene really was destroyed, not just that the
        // order held.
        const auto at = [&](const char* entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
        EXPECT_LT(at("made used"), at("made gone"));
        EXPECT_LT(at("scene exit"), at("scene gone"));
        EXPECT_LT(at("scene gone"), static_cast<std::ptrdiff_t>(log.size()));
        // The hook may or may not have run in the step that reset, depending on the case, so only
        // the count from here on is checked: a reset drops the hooks.
        const int hookCallsAtReset = hookCalls;
        driver.step();
        EXPECT_EQ(hookCalls, hookCallsAtReset);
    }
}

TEST_F(Scenes, PostedTasksRunOnTheNextStepInOrder) {
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) Director::instance().post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // The outer task runs in the first step and posts the inner one while tasks are being run. The
    // inner task waits for the second step, so 99 arrives one step after 0, 1 and 2.
    Director::instance().post([&] { Director::instance().post([&] { ran.push_back(99); }); });
    driver.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    driver.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

TEST_F(Scenes, EndOfFrameHooksRunLastAndMayRemoveThemselves) {
    int calls = 0;
    int id = 0;
    // The hook captures id by reference, since its value is known only after addEndOfFrameHook
    // returns. The hook it adds while running is not called in the same step: the count is 1 after
    // the first step and 1 + 10 = 11 after the second.
    id = Director::instance().addEndOfFrameHook([&] {
        ++calls;
        EXPECT_EQ(engine::ReleasePool::instance().size(), 0u);
        Director::instance().removeEndOfFrameHook(id);
        Director::instance().addEndOfFrameHook([&] { calls += 10; });
    });
    // Puts an object into the release pool, so the hook's check for an empty pool shows that the
    // pool was drained before the hooks ran.
    Scene::create();
    driver.step();
    EXPECT_EQ(calls, 1);
    driver.step();
    EXPECT_EQ(calls, 11);
}

TEST_F(Scenes, RenderVisitsVisibleNodesInDrawingOrder) {
    engine::AssetCatalogue::instance().addManifestText("back.png 10 10\nfront.png 10 10\nhidden.png 1 1\n");
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto* layer = engine::ColorLayer::create({0, 0, 0, 200}, 800, 40);
    scene->addChild(layer, 1);
    auto* front = engine::Sprite::create("front.png");
    front->setPosition({50, 60});
    layer->addChild(front, 1);
    layer->addChild(engine::Sprite::create("back.png"), -1);
    auto* hidden = engine::Sprite::create("hidden.png");
    hidden->addChild(engine::Sprite::create("front.png"));
    hidden->setVisible(false);
    layer->addChild(hidden);
    testsupport::RecordingRenderer renderer;
    Director::instance().render(renderer);
    using Kind = testsupport::DrawCall::Kind;
    // Three calls are left: the child with negative order comes before its parent layer, the
    // layer's rectangle next, then the front sprite. The invisible sprite takes its own child with
    // it, so front.png is drawn once.
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[0].name, "back.png");
    EXPECT_EQ(renderer.calls[1].kind, Kind::SolidRect);
    EXPECT_EQ(renderer.calls[1].rect, engine::Rect(0, 0, 800, 40));
    EXPECT_EQ(renderer.calls[1].color.a, 200);
    EXPECT_EQ(renderer.calls[2].name, "front.png");
    // The middle of the 10 x 10 picture, (5, 5), lands on the sprite's position, so a sprite is
    // centred on its position by default.
    EXPECT_EQ(renderer.calls[2].toWorld({5, 5}), engine::Point(50, 60));
}

TEST_F(Scenes, FadeDrawsAVeilThatIsOpaqueAtTheSwitch) {
    Director::instance().runWithScene(Scene::create());
    Director::instance().replaceScene(Scene::create(), 1.0f);
    // 30 steps are 0.5 s, the middle of a one-second fade. Both scenes are empty, so the single
    // draw call is the veil over the whole 800 x 480 area.
    driver.step(30);
    testsupport::RecordingRenderer renderer;
    Director::instance().render(renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].rect, engine::Rect(0, 0, 800, 480));
    EXPECT_EQ(renderer.calls[0].color.a, 255);
}

}  // namespace

namespace {

TEST(DesignResolution, ExactFitStretchesWindowPixelsOntoTheDesignAreaWithYUp) {
    testsupport::resetEngine();
    auto& director = Director::instance();
    director.setDesignResolution({800, 480}, engine::FitPolicy::ExactFit);
    director.setFrameSize({1600, 600});
    // Each axis has its own scale: x by 800/1600 = 0.5 and y by 480/600 = 0.8, then y is flipped.
    // Pixel (400, 150) gives x = 200 and y = 480 - 120 = 360.
    struct Case {
        engine::Point pixel, design;
    } cases[] = {{{0, 0}, {0, 480}}, {{1600, 600}, {800, 0}}, {{800, 300}, {400, 240}}, {{400, 150}, {200, 360}}};
    for (const auto& c : cases) EXPECT_EQ(director.convertFromFramePixels(c.pixel), c.design);
    EXPECT_EQ(director.getWinSize(), engine::Size(800, 480));
    // The Director outlives this test, so the window goes back to the size of the design area and
    // the stretched mapping does not carry over.
    director.setFrameSize({800, 480});
    testsupport::resetEngine();
}

}  // namespace
