// A lobby screen against a scripted game server on loopback: a clean engine,
// a text lookup that shows keys in angle brackets, the main-menu names
// registered as plain scenes that say when they were opened, a host bridge
// that records what it was asked, touches through the dispatcher and the
// back key. Waiting on a worker steps frames until a condition holds, bounded
// in real time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornScene.h"
#include "shell/HostBridge.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/overlays/RecordingHost.h"
#include "tests/support/FrameDriver.h"

namespace goodstest {

// The bytes of a parameter of a whole message, "" when it is missing.
inline std::string paramOf(const testsupport::Bytes& message, int tag) {
    for (const auto& p : testsupport::derParams(message)) {
        if (p.tag == tag) return p.bytes;
    }
    return "";
}

class GoodsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
        host = std::make_shared<overlaytest::RecordingHost>();
        HostBridge::install(host);
        kit::SceneRegistry::clear();
        for (const char* name : {kit::scenes::kMainMenu, kit::scenes::kMainMenuWithRecharge}) {
            kit::SceneRegistry::add(name, [this, name](const std::any&) -> VornScene* {
                opened.push_back(name);
                return VornScene::create();
            });
        }
    }
    void TearDown() override {
        testsupport::resetEngine();
        kit::SceneRegistry::clear();
        kit::Texts::setLookup({});
        HostBridge::install(nullptr);
        RuntimeFixture::TearDown();
    }

    // Builds the screen only once the one before it has gone: a screen that
    // exits abandons its slots, which would drop the requests a screen of the
    // same kind started while being built.
    template <class Make>
    auto open(Make make) {
        if (running() != nullptr) {
            engine::Director::instance().replaceScene(VornScene::create());
            driver.step();
        }
        auto* scene = make();
        engine::Director::instance().runWithScene(scene);
        driver.step();
        return scene;
    }

    // Down and up at the node's centre, then one step so that clicks run.
    void tap(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        tapAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void tapAt(const engine::Point& p) {
        engine::EventDispatcher::instance().touchDown(1, p);
        engine::EventDispatcher::instance().touchUp(1, p);
        driver.step();
    }
    void back() {
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        driver.step();
    }
    // Steps frames while a worker runs, until `done` holds or five seconds pass.
    bool stepUntil(const std::function<bool()>& done) { return driver.stepUntilWithin(done); }
    // Steps through a scene change's fade.
    void settle() { driver.stepSeconds(1.0); }
    engine::Scene* running() const { return engine::Director::instance().getRunningScene(); }

    testsupport::FrameDriver driver;
    std::shared_ptr<overlaytest::RecordingHost> host;
    std::vector<std::string> opened;  // the registered names built, in order
};

}  // namespace goodstest
