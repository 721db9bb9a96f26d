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
#include "tests/support/FrameDriver.h"

namespace lobbytest {

// Remembers every SMS and purchase the game asks of the host.
class RecordingHost : public HostBridgeBackend {
public:
    struct Ask {
        std::string first;
        std::string second;
    };
    std::string getDeviceID() override { return "dev"; }
    std::string getCPID() override { return "cp"; }
    std::string getRechargeID() override { return "1"; }
    std::string getCountry() override { return "vn"; }
    std::string getPackage() override { return "pkg"; }
    void sendSMS(const std::string& number, const std::string& text) override { sms.push_back({number, text}); }
    void purchaseItem(const std::string& code, const std::string& username) override {
        purchases.push_back({code, username});
    }
    void showTopUp(int, int) override {}
    void showToast(const std::string&) override {}
    void openLink(const std::string&) override {}
    void showDialogQuit() override {}
    std::string loadSecret(const std::string&) override { return ""; }
    void saveSecret(const std::string&, const std::string&) override {}

    std::vector<Ask> sms;
    std::vector<Ask> purchases;
};

class LobbyTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
        host = std::make_shared<RecordingHost>();
        HostBridge::install(host);
        kit::SceneRegistry::clear();
        for (const char* name : {kit::scenes::kMainMenu, kit::scenes::kMainMenuTopUp}) {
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

    template <class Scene>
    Scene* run(Scene* scene) {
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
    bool stepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            driver.step();
            std::this_thread::yield();
        }
        return true;
    }
    // Steps through a scene change's fade.
    void settle() { driver.stepSeconds(1.0); }
    engine::Scene* running() const { return engine::Director::instance().getRunningScene(); }

    testsupport::FrameDriver driver;
    std::shared_ptr<RecordingHost> host;
    std::vector<std::string> opened;  // the registered names built, in order
};

}  // namespace lobbytest
