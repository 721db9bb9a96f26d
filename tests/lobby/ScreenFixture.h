// A lobby screen against a scripted game server on loopback: the runtime
// pointed at the server, a clean engine with the screen running, test texts
// (each key in angle brackets, a few with a value marker), the screens the
// lobby opens by name registered as markers, and touches fed through the
// dispatcher. Frames step with real time in between, so that workers can
// answer, until a condition holds or a bounded time has passed.
#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornScene.h"
#include "shell/JoinPoll.h"
#include "shell/WorkerCaches.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"

namespace screentest {

class ScreenTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        kit::Texts::setLookup([](const std::string& key) {
            if (key == "content_invite") return std::string("%s invites you");
            if (key == "text_page") return std::string("Page %d/%d");
            return "<" + key + ">";
        });
        engine::Settings::shared().setInt("key-room-lvl", -1);
        engine::Settings::shared().setInt("key-tab-room", 0);
        for (const char* name : {kit::scenes::kLogin, kit::scenes::kMainMenu, kit::scenes::kMainMenuWithRecharge,
                                 kit::scenes::kChooseRoom}) {
            kit::SceneRegistry::add(name, [this, name](const std::any&) -> VornScene* {
                opened = name;
                return VornScene::create();
            });
        }
        kit::SceneRegistry::add(kit::scenes::kTable, [this](const std::any& argument) -> VornScene* {
            const auto* record = std::any_cast<shell::TableRecord>(&argument);
            if (record == nullptr) return nullptr;
            opened = kit::scenes::kTable;
            table = *record;
            return VornScene::create();
        });
    }
    void TearDown() override {
        if (table) GameInfo::mUserInfo.clients.close(table->client, "kill_by_client");
        table.reset();
        // The screen goes first, closing what it holds open.
        testsupport::resetEngine();
        kit::SceneRegistry::clear();
        kit::Texts::setLookup({});
        mInviteInfo.reset();
        mCacheFriend.clear();
        RuntimeFixture::TearDown();
    }
    void run(VornScene* screen) { engine::Director::instance().runWithScene(screen); }

    // Down and up, then one step so that the click runs.
    void tap(const engine::Point& p) {
        engine::EventDispatcher::instance().touchDown(1, p);
        engine::EventDispatcher::instance().touchUp(1, p);
        driver.step();
    }
    void tap(engine::Node* node) { tap(centreOf(node)); }
    static engine::Point centreOf(engine::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    void backKey() {
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        driver.step();
    }
    // Frames until `done` holds, with the other threads let run in between;
    // false when five seconds passed first.
    bool stepUntil(const std::function<bool()>& done) { return driver.stepUntilWithin(done); }

    testsupport::FrameDriver driver;
    std::string opened;
    shell::TableRecord table;
};

}  // namespace screentest
