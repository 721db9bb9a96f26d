/*
 * Runs tests on a freshly reset engine and plays scripts on it in fixed steps. The registry is
 * filled before the first scene is run, because that scene is created by name through it. One
 * trace is made on the first play and serves later plays too, so its text runs on through a test.
 */
#include "tests/app/RunnerFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/SceneRegistry.h"
#include "kit/VornScene.h"
#include "tests/support/FrameDriver.h"

namespace apptest {

void RunnerTest::SetUp() {
    testsupport::resetEngine();
    kit::SceneRegistry::clear();
    for (const char* name : {"first", "second"})
        kit::SceneRegistry::add(name, [](const std::any&) -> VornScene* { return VornScene::create(); });
    engine::Director::instance().runWithScene(kit::SceneRegistry::create("first"));
}

void RunnerTest::TearDown() {
    trace.reset();
    kit::SceneRegistry::clear();
    testsupport::resetEngine();
}

engine::Scene& RunnerTest::scene() const {
    return *engine::Director::instance().getRunningScene();
}

std::unique_ptr<app::ScriptRunner> RunnerTest::play(const std::string& text, double pictureWait) {
    const app::Script script = app::parseScript(text);
    // A fatal assertion cannot stand in a function that returns a value, so play goes on after a
    // parse error; front() is evaluated only on failure, when the list is not empty.
    EXPECT_TRUE(script.errors.empty()) << script.errors.front().message;
    if (!trace) trace = std::make_unique<app::SessionTrace>(traceText, texts);
    app::RunSettings settings;
    settings.pictureWait = pictureWait;
    auto runner = std::make_unique<app::ScriptRunner>(script.steps, settings, trace.get());
    app::playAtFixedSteps(*runner, kStep);
    return runner;
}

engine::Sprite* RunnerTest::button(const std::string& picture, const engine::Point& where, int z, bool listening,
                                   const std::string& label, engine::Node* parent) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setPosition(where);
    (parent != nullptr ? *parent : static_cast<engine::Node&>(scene())).addChild(sprite, z);
    if (!listening) return sprite;
    engine::TouchListener l;
    l.swallowTouches = true;
    // The test works in the sprite's own space, so it follows position, scale and parents; the
    // edges count as inside.
    l.onBegan = [sprite](const engine::Touch& t) {
        const engine::Point p = sprite->convertToNodeSpace(t.location);
        const engine::Size& size = sprite->getContentSize();
        return p.x >= 0.f && p.y >= 0.f && p.x <= size.width && p.y <= size.height;
    };
    l.onEnded = [this, label](const engine::Touch&) { tapped.push_back(label); };
    engine::EventDispatcher::instance().addTouchListener(std::move(l), sprite);
    return sprite;
}

}  // namespace apptest
