// The whole game in one process, as the desktop host plays it: the app
// library's screens, the production launch with its threads, the desktop
// host bridge and a configuration read from the data folder, against the
// reference server on free ports. Touches go through the dispatcher onto the
// pictures a player sees (found as a script's tap-picture finds them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "app/PictureFinder.h"
#include "app/ScriptRunner.h"
#include "app/SessionTrace.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Settings.h"
#include "kit/BoxNotice.h"
#include "kit/PurchaseReport.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/Loading.h"
#include "kit/VornSupport.h"
#include "lobby/ChooseRoomScene.h"
#include "lobby/MainScene.h"
#include "shell/DesktopHostBridge.h"
#include "shell/GameConfig.h"
#include "shell/GameLaunch.h"
#include "shell/Runtime.h"
#include "shell/WXmlReader.h"
#include "shell/WorkerCaches.h"
#include "table/GameScene.h"
#include "tests/server/ServerFixture.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

constexpr double kStep = 1.0 / 60.0;

// The server tests' fixture, used as a part: the server and its store.
class ReferenceServer : public servertest::ServerFixture {
public:
    void TestBody() override {}
    using ServerFixture::app;
    using ServerFixture::gamePort;
    using ServerFixture::onLoop;
    using ServerFixture::registrationPort;
    using ServerFixture::startServer;
    using ServerFixture::stopServer;
    using ServerFixture::store;
};

class NoWindow : public shell::HostView {
public:
    bool exists() const override { return false; }
    void create(const std::string&, const engine::Size&) override {}
};

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::clearAllSlots();
        testsupport::resetEngine();
        server.startServer();
        // The README's way to another server: game.conf in the user's data folder.
        data.write(GameConfig::kUserFile, "server.host = 127.0.0.1\nserver.game_port = " +
                                              std::to_string(server.gamePort()) + "\nserver.registration_port = " +
                                              std::to_string(server.registrationPort()) +
                                              "\nlogin.client_key = " + servertest::kClientKey + "\n");
        const std::string assets = testsupport::projectAssetsDir();
        trace = std::make_unique<app::SessionTrace>(traceText, app::SessionTrace::textKeys(assets));
        config = GameConfig::loadFrom(assets, data.path(), [](const std::string&) { return std::nullopt; });
        GameConfig::install(config);
        WXmlReader::setAssetsFolder(assets);
        engine::Settings::shared().setPath(data.file("settings"));
        HostBridge::install(std::make_shared<DesktopHostBridge>(data.path(), config, DesktopHostHooks{}));
        kit::SceneRegistry::clear();
        app::registerGameScenes();

        // The production launch, with the configuration of this data folder.
        shell::makeGameLaunch(view);
        const shell::Lifecycle::Collaborators c = shell::gameCollaborators(view);
        game = std::make_unique<shell::Lifecycle>(shell::Lifecycle::Collaborators{
            c.director, c.settings, config, c.view, c.clock, c.startThreads, c.pauseScene, c.resumeScene,
            c.firstScene, c.hostHandlers});
        ASSERT_TRUE(game->launch());
    }

    void TearDown() override {
        // What the player saw and what went over the wire, for a failure.
        if (HasFailure()) std::printf("%s", traceText.str().c_str());
        trace.reset();
        game.reset();
        shell::Runtime::shared().stop();
        auto& workers = shell::WorkerThreads::shared();
        for (int i = 0; i < 50 && !workers.waitIdle(100ms); ++i)
            workers.closeAll(GameInfo::mUserInfo.clients, "kill_by_client");
        engine::Settings::shared().flush();
        testsupport::resetEngine();
        for (int i = 0; i < 3 && GameInfo::mUserInfo.clients.size() > 0; ++i) {
            GameInfo::mUserInfo.clients.closeAll("kill_by_client");
            GameInfo::mUserInfo.clients.sweep();
        }
        kit::SceneRegistry::clear();
        kit::Texts::setLookup({});
        kit::PurchaseReport::setSender(nullptr);
        HostBridge::setHandlers({});
        HostBridge::setPoster({});
        shell::setEnginePost(nullptr);
        HostBridge::install(nullptr);
        GameInfo::mUserInfo.online = false;
        GameConfig::install(GameConfig());
        server.stopServer();
        testsupport::clearAllSlots();
        mReconnectInfo.reset();
        mInviteInfo.reset();
    }

    // One frame, then the rest of its 1/60 s: the server's fish and answers
    // live in real time, and so must the game that plays against it.
    void frame() {
        driver.step();
        trace->poll();
        pace.wait();
    }
    // Frames until `done` holds or `limit` of real time has passed.
    bool play(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
        }
        return true;
    }
    void play(double seconds) {
        for (double t = 0.0; t < seconds; t += kStep) frame();
    }
    bool reach(const std::string& scene, std::chrono::milliseconds limit = 10s) {
        const bool reached = play([&] { return kit::SceneRegistry::runningName() == scene; }, limit);
        // What the player waits for anyway: the fade over, the buttons up.
        if (reached) play(1.0);
        return reached;
    }
    static engine::Scene* scene() { return engine::Director::instance().getRunningScene(); }

    void tapAt(const engine::Point& at) {
        engine::EventDispatcher& input = engine::EventDispatcher::instance();
        input.touchDown(0, at);
        input.touchUp(0, at);
        frame();
    }
    // Taps the n-th front-most shown picture of that name once one shows.
    bool tapPicture(const std::string& name, int n = 1) {
        std::optional<engine::Point> at;
        play([&] { return scene() != nullptr && (at = app::findShownPicture(*scene(), name, n)).has_value(); }, 5s);
        if (!at) return false;
        tapAt(*at);
        return true;
    }
    void backKey() {
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        frame();
    }
    // The running scene's notice box when it shows; null otherwise.
    static BoxNotice* shownNotice(engine::Node* node) {
        if (node == nullptr || !node->isVisible()) return nullptr;
        if (auto* box = dynamic_cast<BoxNotice*>(node)) return box;
        for (engine::Node* child : node->getChildren())
            if (BoxNotice* box = shownNotice(child)) return box;
        return nullptr;
    }
    // Accepts the confirmation that shows (its left button).
    bool accept() {
        BoxNotice* box = nullptr;
        play([&] { return (box = shownNotice(scene())) != nullptr; }, 5s);
        if (box == nullptr || !box->leftButton->isVisible()) return false;
        const engine::Size& size = box->leftButton->getContentSize();
        tapAt(box->leftButton->convertToWorldSpace({size.width / 2.f, size.height / 2.f}));
        return true;
    }

    std::optional<server::Account> account() {
        const std::string name = GameInfo::mUserInfo.read().username;
        return server.onLoop([&] { return server.store().accountByName(name); });
    }
    std::vector<server::LedgerRow> ledger(server::AccountId id) {
        return server.onLoop([&] { return server.store().ledger(id); });
    }
    static bool has(const std::vector<server::LedgerRow>& rows, const char* reason) {
        for (const server::LedgerRow& row : rows)
            if (row.reason == reason) return true;
        return false;
    }

    // Shots at the fish the player sees, until the server has paid a catch.
    bool fireUntilACatch(table::GameScene* table, server::AccountId id, std::chrono::milliseconds limit) {
        int frames = 0;
        const char* const caught = server::moneyReasonName(server::MoneyReason::Catch);
        return play(
            [&] {
                if (++frames % 30 == 0 && has(ledger(id), caught)) return true;
                if (frames % 12 != 0) return false;
                engine::Point aim{400, 260};
                for (const auto& fish : table->fishes())
                    if (fish->isVisible() && !fish->isDead() && fish->getPositionX() > 40.f &&
                        fish->getPositionX() < 760.f && fish->getPositionY() > 80.f && fish->getPositionY() < 420.f)
                        aim = fish->getPosition();
                tapAt(aim);
                return false;
            },
            limit);
    }

    std::ostringstream traceText;
    std::unique_ptr<app::SessionTrace> trace;
    testsupport::TempDir data;
    ReferenceServer server;
    GameConfig config;
    NoWindow view;
    std::unique_ptr<shell::Lifecycle> game;
    testsupport::FrameDriver driver;
    app::RealTimePace pace{kStep};
};

TEST_F(WholeGame, AGuestPlaysAtAnOnlineTableLeavesLogsOutAndPlaysOffline) {
    // The launch: logo, loading, the offline menu; its online button opens the login.
    ASSERT_TRUE(reach(kit::scenes::kOfflineHome, 30s));
    play(3.0);  // the chest lands and the buttons come up
    ASSERT_TRUE(tapPicture("bt-game-online.png"));
    ASSERT_TRUE(reach(kit::scenes::kLogin));

    ASSERT_TRUE(tapPicture("bt-login-by-guest.png"));
    ASSERT_TRUE(reach(kit::scenes::kMainMenu));
    const std::optional<server::Account> guest = account();
    ASSERT_TRUE(guest && guest->guest);
    const server::AccountId id = guest->id;

    // The first level's rooms, the first table of the list.
    ASSERT_TRUE(tapPicture("normal.png"));
    ASSERT_TRUE(reach(kit::scenes::kChooseRoom));
    ASSERT_TRUE(tapPicture("button-choose-place (1).png"));
    play(2.0);  // the list arrives and slides in
    ASSERT_TRUE(tapPicture("room-sprite.png"));
    ASSERT_TRUE(reach(kit::scenes::kTable));
    auto* table = dynamic_cast<table::GameScene*>(scene());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->mode(), table::GameScene::kNormalRoom);
    ASSERT_TRUE(play([table] { return table->getInfoMyselft() != nullptr; }));

    ASSERT_TRUE(fireUntilACatch(table, id, 60s));
    // Quiet: the last echoes and payments arrive; then the money the table
    // shows is the server's balance, which its ledger accounts for.
    play(2.0);
    const std::optional<server::Account> after = account();
    ASSERT_TRUE(after);
    EXPECT_EQ(static_cast<std::int64_t>(table->money()), after->balance);
    const std::vector<server::LedgerRow> rows = ledger(id);
    std::int64_t sum = after->startBalance;
    for (const server::LedgerRow& row : rows) sum += row.delta;
    EXPECT_EQ(sum, after->balance);
    EXPECT_TRUE(has(rows, server::moneyReasonName(server::MoneyReason::Shot)));
    EXPECT_NE(after->balance, guest->balance);

    // Leave: the table's back button, confirmed, leads to the rooms, which
    // reopen the table list; the back key steps to the levels, then to the menu.
    ASSERT_TRUE(tapPicture("button-back-game.png"));
    ASSERT_TRUE(accept());
    ASSERT_TRUE(reach(kit::scenes::kChooseRoom));
    auto* rooms = dynamic_cast<ChooseRoomScene*>(scene());
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(play([&] { return rooms->getStage() == 1 && !rooms->getLoading()->isVisible(); }));
    backKey();
    EXPECT_EQ(rooms->getStage(), 0);
    play(0.5);  // the levels slide back in
    backKey();
    ASSERT_TRUE(reach(kit::scenes::kMainMenu));
    auto* menu = dynamic_cast<MainScene*>(scene());
    ASSERT_NE(menu, nullptr);
    const std::int64_t balance = account()->balance;
    EXPECT_TRUE(play([&] {
        return menu->balanceLabel->getString() ==
               VornSupport::addDotMoney(balance) + " " + WXmlReader::getString("money_unit");
    })) << menu->balanceLabel->getString()
        << " shown, " << balance << " on the server";

    // Logout: the menu's back key, confirmed, leads to the login screen.
    backKey();
    ASSERT_TRUE(accept());
    ASSERT_TRUE(reach(kit::scenes::kLogin));

    // Offline from the login screen: the offline table, which needs no server.
    ASSERT_TRUE(tapPicture("new_playoffline.png"));
    ASSERT_TRUE(reach(kit::scenes::kTable));
    table = dynamic_cast<table::GameScene*>(scene());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mode(), table::GameScene::kOffline);
}

// A table connection of the test's own, under the game's device: the
// same guest account as the game's guest login.
struct EarlierClient {
    std::string token;
    std::unique_ptr<servertest::ProtocolClient> table;
};

EarlierClient seatEarlierClient(ReferenceServer& server, const std::string& device, uint8_t tableId) {
    EarlierClient out;
    servertest::ProtocolClient lobby(server.gamePort());
    LoginMessageRequest login;
    login.initLogin("", "", device, "desktop", servertest::kClientKey);
    net::MsgPtr reply = lobby.exchange(login.getMsg());
    if (!reply || servertest::legacyError(reply.get()) != 0) return out;
    out.token = BaseMessage::getStringMsgByTag(reply.get(), net::tag::kTokenId);
    out.table = std::make_unique<servertest::ProtocolClient>(server.app().tablePort());
    MpJoinTableMessageRequest join;
    join.setRoomId(0);
    join.setGameId(0);
    join.setTableId(tableId);
    join.setGameLevel(0);
    join.setTokenId(out.token);
    net::MsgPtr answer = out.table->exchange(join.getMsg());
    if (!answer || answer->msgType != 195 || servertest::binaryError(answer.get()) != 0) out.table.reset();
    return out;
}

// The game's process died unheard at a table (its connection open and
// silent, as when its packets were dropped before it was killed): the next
// guest login of the same device goes back to that table and seat, with the
// money the ledger gives, and the dead connection is ended.
TEST_F(WholeGame, AGuestWhoseEarlierClientDiedUnheardAtATableLogsInBackToItsSeat) {
    ASSERT_TRUE(reach(kit::scenes::kOfflineHome, 30s));
    play(3.0);
    ASSERT_TRUE(tapPicture("bt-game-online.png"));
    ASSERT_TRUE(reach(kit::scenes::kLogin));

    constexpr uint8_t kTableId = 3;
    EarlierClient neighbour = seatEarlierClient(server, "another-device", kTableId);
    ASSERT_TRUE(neighbour.table);
    EarlierClient dead = seatEarlierClient(server, HostBridge::getDeviceID(), kTableId);
    ASSERT_TRUE(dead.table);
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition({400, 240});
    fire.setGunLevel(1);
    fire.addTableDefaults(0, 0, kTableId, 0, dead.token);
    ASSERT_TRUE(dead.table->send(fire.getMsg()));
    const std::optional<server::Account> before = server.onLoop([&] {
        const std::optional<server::AccountId> id = server.store().sessionAccount(dead.token);
        return id ? server.store().accountById(*id) : std::nullopt;
    });
    ASSERT_TRUE(before);
    ASSERT_TRUE(play([&] { return !ledger(before->id).empty(); }));

    ASSERT_TRUE(tapPicture("bt-login-by-guest.png"));
    ASSERT_TRUE(reach(kit::scenes::kTable, 15s));
    auto* table = dynamic_cast<table::GameScene*>(scene());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mode(), table::GameScene::kNormalRoom);
    EXPECT_EQ(table->tableInfo().tableId, kTableId);
    ASSERT_TRUE(play([table] { return table->getInfoMyselft() != nullptr; }));
    EXPECT_EQ(table->getInfoMyselft()->position, 1);
    const std::optional<server::Account> after = account();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, before->id);
    std::int64_t sum = after->startBalance;
    for (const server::LedgerRow& row : ledger(after->id)) sum += row.delta;
    EXPECT_EQ(sum, after->balance);
    EXPECT_LT(after->balance, after->startBalance);
    EXPECT_EQ(static_cast<std::int64_t>(table->money()), after->balance);
    EXPECT_TRUE(dead.table->closedByServer());
}

}  // namespace
