#include "tests/lobby/LobbyFixture.h"

#include <chrono>
#include <thread>

#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "lobby/LobbyScenes.h"
#include "shell/WorkerCaches.h"

namespace lobbytest {

namespace {

const char* const kStandInNames[] = {kit::scenes::kOfflineHome, kit::scenes::kChooseRoom, kit::scenes::kFriends,
                                     kit::scenes::kShop,        kit::scenes::kInventory,  kit::scenes::kTable};

// Settings outlive a single test, so these are removed before each one; a name remembered by one
// test would otherwise show up in the next.
const char* const kStoredKeys[] = {"mp.tarv.remember", "mp.tarv.username", "mp.tarv.passwords", "tarv.sfx",
                                   "tarv.mfx",         "key-room-lvl",     "key-tab-room",      "key-money-game"};

}  // namespace

StandIn* StandIn::make(const std::string& name, const std::any& argument) {
    StandIn* scene = engine::createNode<StandIn>();
    scene->name = name;
    scene->argument = argument;
    return scene;
}

void LobbyTest::SetUp() {
    RuntimeFixture::SetUp();
    testsupport::resetEngine();
    // Echoing the key lets tests compare notices without translations: code 306257 reads
    // "<306257>".
    kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
    engine::Settings& settings = engine::Settings::shared();
    for (const char* key : kStoredKeys) settings.remove(key);
    settings.setBool("firsttime_install", false);
    host = std::make_shared<FakeHost>();
    HostBridge::install(host);
    HostBridge::setPoster([](std::function<void()> task) { engine::Director::instance().post(std::move(task)); });
    HostBridge::Handlers handlers;
    handlers.loginFacebook = [](int result, const std::string& token) {
        // A result that arrives while no VornScene is running is dropped, since the cast then
        // gives null.
        if (auto* scene = dynamic_cast<VornScene*>(engine::Director::instance().getRunningScene())) {
            scene->onLoginFacebook(result, token);
        }
    };
    HostBridge::setHandlers(std::move(handlers));
    kit::SceneRegistry::clear();
    lobby::registerLobbyScenes();
    for (const char* name : kStandInNames) {
        // The factory outlives this loop, so it captures its own copy of the name.
        const std::string named = name;
        kit::SceneRegistry::add(named, [named](const std::any& a) -> VornScene* { return StandIn::make(named, a); });
    }
    mReconnectInfo.reset();
    // With the flag false, the top-up button has to ask the server for its options.
    GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
}

void LobbyTest::TearDown() {
    testsupport::resetEngine();
    // A screen may have started a worker that has not reached its connection
    // yet, so a single close could miss it: close again until all have ended.
    auto& workers = shell::WorkerThreads::shared();
    // At most 50 waits of 100 ms, about five seconds; workers that end within the first wait are
    // not closed at all.
    for (int i = 0; i < 50 && !workers.waitIdle(std::chrono::milliseconds(100)); ++i) {
        workers.closeAll(GameInfo::mUserInfo.clients, "kill_by_client");
    }
    kit::SceneRegistry::clear();
    kit::Texts::setLookup({});
    HostBridge::setHandlers({});
    HostBridge::setPoster({});
    HostBridge::install(nullptr);
    RuntimeFixture::TearDown();
    mReconnectInfo.reset();
    mInviteInfo.reset();
    mPlayerInfoMyself.reset();
    mPlayerInfoTop.reset();
}

void LobbyTest::run(VornScene* scene) {
    engine::Director::instance().runWithScene(scene);
    driver.step();
}

void LobbyTest::tap(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Point at = node->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    auto& input = engine::EventDispatcher::instance();
    input.touchDown(1, at);
    input.touchUp(1, at);
    driver.step();
}

// The tap gives the field focus first. The text then takes the typing path, where the field's
// length limit applies, and no frame is stepped after it.
void LobbyTest::type(engine::Node* field, const std::string& text) {
    tap(field);
    engine::EventDispatcher::instance().textInput(text);
}

void LobbyTest::backKey() {
    engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
    driver.step();
}

bool LobbyTest::stepUntil(const std::function<bool()>& done) { return driver.stepUntilWithin(done); }

// The step runs even if the wait failed, so that finished work can reach the screen; the result
// tells only about the wait.
bool LobbyTest::settle() {
    const bool done = workersDone();
    driver.step();
    return done;
}

// A missing box, a hidden one and an empty message all give "", so comparing with "" checks that
// no notice is showing.
std::string LobbyTest::noticeText(const BoxNotice* box) {
    if (box == nullptr || !box->isVisible()) return "";
    return box->messageLabel->getString();
}

}  // namespace lobbytest
