#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/AssetCatalogue.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;

// Records what a scene sees of its life.
class LoggingScene : public Scene {
public:
    static LoggingScene* make(std::vector<std::string>* log, const std::string& name) {
        auto* s = new LoggingScene();
        s->init();
        s->log_ = log;
        s->name_ = name;
        s->autorelease();
        return s;
    }
    ~LoggingScene() override { log_->push_back(name_ + " gone"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Scene::onExit();
    }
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
    EXPECT_EQ(Director::instance().getRunningScene(), a);
    driver.step();
    EXPECT_EQ(Director::instance().getRunningScene(), b);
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
    RefPtr<LoggingScene> b(LoggingScene::make(&log, "b"));
    Director::instance().replaceScene(b.get(), 0.5f);
    EXPECT_TRUE(Director::instance().isInTransition());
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
    driver.step(14);
    EXPECT_EQ(Director::instance().getRunningScene(), a);
    driver.step();
    EXPECT_EQ(Director::instance().getRunningScene(), b.get());
}

TEST_F(Scenes, LongFrameIsCappedAndStoppedAnimationFreezesTime) {
    Director::instance().runWithScene(Scene::create());
    Director::instance().step(5.f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep, 1e-6);
    Director::instance().stopAnimation();
    Director::instance().step(0.1f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep, 1e-6);
    Director::instance().startAnimation();
    Director::instance().step(0.05f);
    EXPECT_NEAR(engine::Clock::instance().frameTime(), Director::kDefaultMaxFrameStep + 0.05, 1e-6);
}

TEST_F(Scenes, PostedTasksRunOnTheNextStepInOrder) {
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) Director::instance().post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    Director::instance().post([&] { Director::instance().post([&] { ran.push_back(99); }); });
    driver.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    driver.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

TEST_F(Scenes, EndOfFrameHooksRunLastAndMayRemoveThemselves) {
    int calls = 0;
    int id = 0;
    id = Director::instance().addEndOfFrameHook([&] {
        ++calls;
        EXPECT_EQ(engine::ReleasePool::instance().size(), 0u);
        Director::instance().removeEndOfFrameHook(id);
        Director::instance().addEndOfFrameHook([&] { calls += 10; });
    });
    Scene::create();
    driver.step();
    EXPECT_EQ(calls, 1);
    driver.step();
    EXPECT_EQ(calls, 11);
}

// Records draw calls as text.
class RecordingRenderer : public engine::Renderer {
public:
    void drawTexturedQuad(const engine::TexturedQuad& q, const engine::Transform&, const engine::Color4&,
                          engine::BlendMode) override {
        calls.push_back("quad");
    }
    void drawPlaceholder(const std::string& name, const engine::Rect&, const engine::Transform& world,
                         const engine::Color4&) override {
        calls.push_back("placeholder " + name);
        lastWorld = world;
    }
    void drawSolidRect(const engine::Rect& r, const engine::Transform&, const engine::Color4& c) override {
        calls.push_back("rect " + std::to_string(static_cast<int>(r.size.width)) + " " + std::to_string(c.a));
    }
    void drawTriangleStrip(const engine::Texture*, const engine::MeshVertex*, std::size_t, const engine::Transform&,
                           const engine::Color4&, engine::BlendMode) override {}
    void pushClip(const engine::Rect&, const engine::Transform&) override {}
    void popClip() override {}
    std::vector<std::string> calls;
    engine::Transform lastWorld;
};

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
    RecordingRenderer renderer;
    Director::instance().render(renderer);
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"placeholder back.png", "rect 800 200", "placeholder front.png"}));
    EXPECT_EQ(renderer.lastWorld.apply({5, 5}), engine::Point(50, 60));
}

TEST_F(Scenes, FadeDrawsAVeilThatIsOpaqueAtTheSwitch) {
    Director::instance().runWithScene(Scene::create());
    Director::instance().replaceScene(Scene::create(), 1.0f);
    driver.step(30);
    RecordingRenderer renderer;
    Director::instance().render(renderer);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"rect 800 255"}));
}

}  // namespace
