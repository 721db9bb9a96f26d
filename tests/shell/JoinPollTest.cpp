/*
 * Drives joins against a scripted table server on the loopback address and checks how they end:
 * with a completed record that can go to the table scene, or with a code in an outcome slot. A
 * test starts a join from a room record, polls until the state leaves Waiting, then takes the
 * record or reads the slot. The side given to start() helps to pick the slot a failure lands in. A
 * worker thread serves the connection meanwhile and can post a code of its own, so the failure
 * tests wait for workersDone() before they read a slot.
 */
#include "shell/JoinPoll.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "kit/VornScene.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"

using shell::JoinPoll;
using shell::JoinSide;
using testsupport::be32;
using testsupport::Bytes;
using testsupport::derMessage;
using testsupport::ScriptedServer;

namespace {

// A join answer as the table server writes it, through the message class.
Bytes joinAnswer(std::uint32_t error, const std::vector<ClientPlayerInfo_s>& players = {},
                 const std::vector<ReadyPlayer_s>& ready = {}, const std::vector<std::uint32_t>& scores = {}) {
    MpJoinTableMessageResponse m;
    m.setErrorCode(error);
    m.setPlayerList(players);
    m.setReadyList(ready);
    m.setScoreList(scores);
    // From here on the values are the same in each answer. The first test compares them with the
    // finished record, so a change here must be repeated there.
    m.setItemList({{200, 3}, {201, 1}});
    m.setFishPriceList({2, 5, 40});
    m.setDefaultBet(150);
    m.setMinimumBet(100);
    m.setGameDuration(180);
    m.setRatioLevel(2);
    m.setBackgroundId(9);
    std::vector<std::uint8_t> out(20480);
    const long n = net::encodeDer(m.getMsg(), out.data(), out.size());
    // A length of zero or below gives an empty answer. Cast unchecked, -1 would become a huge size
    // and make resize() throw.
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Carries no ready mark and no score: the record gets those from the two other lists of the
// answer.
ClientPlayerInfo_s seated(const char* name, std::uint8_t seat, std::uint8_t gun, std::uint32_t money) {
    ClientPlayerInfo_s p;
    p.name = name;
    p.position = seat;
    p.gunId = gun;
    p.money = money;
    return p;
}

// Registers a table scene factory that keeps the record it is given, so that a test can look at
// what the table would receive.
class JoinPollTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        engine::Director::instance().runWithScene(VornScene::create());
        kit::SceneRegistry::add(kit::scenes::kTable, [this](const std::any& argument) -> VornScene* {
            // The pointer form of any_cast yields null for an argument of another type instead of
            // throwing, and the factory then makes no scene.
            const auto* record = std::any_cast<shell::TableRecord>(&argument);
            if (record == nullptr) return nullptr;
            handedOver = *record;
            return VornScene::create();
        });
    }
    void TearDown() override {
        // The poll goes first, while the base fixture is still up. A record that was handed over
        // is no longer the poll's, so its connection is closed separately on the next line.
        poll.cancel();
        if (handedOver) GameInfo::mUserInfo.clients.close(handedOver->client, "kill_by_client");
        handedOver.reset();
        // The registered factory captures this fixture, so it must be gone before the fixture is.
        kit::SceneRegistry::clear();
        testsupport::resetEngine();
        RuntimeFixture::TearDown();
    }
    // The port is the caller's choice, so a case can aim at its own server or at a port where
    // nobody listens.
    std::unique_ptr<roomStruct> record(int port) const {
        auto r = std::make_unique<roomStruct>();
        r->host = "127.0.0.1";
        r->port = port;
        r->level = "2";
        r->roomId = 1;
        r->tableId = 5;
        r->gameId = 0;
        r->seatCount = 4;
        return r;
    }
    // Polls once a frame until the join has an answer, as the screens do.
    JoinPoll::State pollUntilDone() {
        // The predicate does the polling itself, so one frame makes one poll. After 600 frames
        // without an answer the wait goes on by the clock instead.
        driver.stepUntil([this] { return poll.poll() != JoinPoll::State::Waiting; }, 600);
        if (poll.state() == JoinPoll::State::Waiting) {
            // Real time for the worker: frames alone do not make the server answer.
            waitUntil([this] { return poll.poll() != JoinPoll::State::Waiting; });
        }
        return poll.state();
    }

    JoinPoll poll;
    // Empty until the table scene factory runs; a test can tell from it whether a handover took
    // place.
    shell::TableRecord handedOver;
    testsupport::FrameDriver driver;
};

// The three lists are matched in different ways. Readiness goes by seat: the entry for seat 0
// marks "cy", the second player. Scores go by place in the list: 33 belongs to "bo", the first
// player, and "cy", with no entry left, gets 0.
TEST_F(JoinPollTest, AnswerCompletesTheRecordAndHandsItToTheTable) {
    // Seats 2 and 0; only seat 0 is in the ready list; one score for two players.
    server.on(206, {derMessage(98, {{288, "welcome"}}),
                    joinAnswer(0, {seated("bo", 2, 0, 500), seated("cy", 0, 104, 70)}, {{0, 1}}, {33})});
    poll.start(record(server.port()), JoinSide::ChooseRoom);
    ASSERT_EQ(pollUntilDone(), JoinPoll::State::Joined);
    std::unique_ptr<roomStruct> done = poll.takeRecord();
    ASSERT_NE(done, nullptr);
    ASSERT_EQ(done->players.size(), 2u);
    EXPECT_EQ(done->players[0].name, "bo");
    EXPECT_FALSE(done->players[0].ready);
    // The answer said gun 0, which the join turns into 101; the other player's 104 is kept as
    // sent.
    EXPECT_EQ(done->players[0].gunId, 101);
    EXPECT_EQ(done->players[0].score, 33u);
    EXPECT_EQ(done->players[0].startMoney, 500u);
    EXPECT_TRUE(done->players[1].ready);
    EXPECT_EQ(done->players[1].gunId, 104);
    EXPECT_EQ(done->players[1].score, 0u);
    EXPECT_EQ(done->betLevels, (std::vector<std::uint32_t>{100, 1000, 2000}));
    EXPECT_EQ(done->defaultBetMoney, 150u);
    EXPECT_EQ(done->gameTime, 180);
    EXPECT_EQ(done->ratioLevel, 2);
    EXPECT_EQ(done->backgroundId, 9);
    // joinAnswer() sets no ready time, so 30 is what the record holds when the answer is built
    // without one.
    EXPECT_EQ(done->readyTime, 30);
    EXPECT_EQ(done->items.size(), 2u);
    EXPECT_EQ(done->fishPrices, (std::vector<std::uint16_t>{2, 5, 40}));
    // Taken over: the supervisor no longer times the table connection out.
    EXPECT_FALSE(GameInfo::mUserInfo.clients.contains(done->client.get()));
    EXPECT_TRUE(done->client->started);
    // The notice that came first is not kept for the table.
    EXPECT_EQ(done->client->getMsgSize(), 0u);

    // Noted before the record is moved away, to prove below that the table gets this same
    // connection and not a new one.
    TcpClient* connection = done->client.get();
    ASSERT_TRUE(shell::handOverToTable(std::move(done), JoinSide::ChooseRoom));
    driver.step();
    ASSERT_NE(handedOver, nullptr);
    // After the frame the fixture must be the sole owner. Another holder would keep the record and
    // its connection alive after the table lets go.
    EXPECT_EQ(handedOver.use_count(), 1);
    EXPECT_EQ(handedOver->client.get(), connection);
    EXPECT_TRUE(handedOver->client->connected);
    // The worker still reads for the table.
    EXPECT_EQ(shell::WorkerThreads::shared().running(), 1);
}

// Level 3 and room 4 differ from the values record() fills in, and the fallback of -1 would show a
// key that was not written. The level is text in the record but is read back as a number.
TEST_F(JoinPollTest, LoginSideStoresTheTableAsTheLastOneEntered) {
    server.on(206, {joinAnswer(0)});
    auto r = record(server.port());
    r->level = "3";
    r->roomId = 4;
    poll.start(std::move(r), JoinSide::Login);
    ASSERT_EQ(pollUntilDone(), JoinPoll::State::Joined);
    ASSERT_TRUE(shell::handOverToTable(poll.takeRecord(), JoinSide::Login));
    EXPECT_EQ(engine::Settings::shared().getInt("key-room-lvl", -1), 3);
    EXPECT_EQ(engine::Settings::shared().getInt("key-tab-room", -1), 4);
}

// The server's number arrives as decimal text. The slot depends on the side and not on the number:
// 306257 appears under both sides and lands in two different slots.
TEST_F(JoinPollTest, RefusedJoinReportsTheServersCodeAndClosesQuietly) {
    struct Case {
        std::uint32_t error;
        JoinSide side;
        shell::OutcomeSlot* slot;
        const char* code;
    } cases[] = {
        {306257, JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom, "306257"},
        {306267, JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom, "306267"},
        {314, JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom, "314"},
        {306257, JoinSide::Login, &shell::mErrorCode_HomeScene, "306257"},
    };
    for (const Case& c : cases) {
        ScriptedServer table;
        table.on(206, {joinAnswer(c.error)});
        poll.start(record(table.port()), c.side);
        EXPECT_EQ(pollUntilDone(), JoinPoll::State::Failed) << c.code;
        EXPECT_EQ(poll.takeRecord(), nullptr);
        // The worker has to be finished first; otherwise the checks for empty slots below could
        // pass just before it posts something.
        ASSERT_TRUE(workersDone());
        EXPECT_EQ(c.slot->take().code, c.code);
        // Closed by the client: the worker's end reports nothing more.
        EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
        EXPECT_TRUE(shell::mErrorCode_ReConnect.empty());
    }
}

// Two things choose the slot: the side, and whether a connection was ever made. A connection that
// is lost gives "fail_connect", a port without a server gives "no_connection", and these go to
// separate slots even for the same side.
TEST_F(JoinPollTest, ConnectionThatEndsBeforeTheAnswerFailsWithTheWorkersCode) {
    struct Case {
        const char* what;
        JoinSide side;
        shell::OutcomeSlot* slot;
        const char* code;
    } cases[] = {
        {"drop", JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom1, "fail_connect"},
        {"drop", JoinSide::Login, &shell::mErrorCode_ReConnect, "fail_connect"},
        {"timeout", JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom1, "fail_connect"},
        {"absent", JoinSide::ChooseRoom, &shell::mErrorCode_ChooseRoom, "no_connection"},
        {"absent", JoinSide::Login, &shell::mErrorCode_HomeScene, "no_connection"},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        GameInfo::mUserInfo.clients.sweep();  // drops the earlier cases' closed entries
        ScriptedServer table;
        if (what == "drop") table.on(206, {}, ScriptedServer::After::Close);
        const int port = what == "absent" ? ScriptedServer::unusedPort() : table.port();
        // Set anew for each case, so the limit of 1 used for the timeout does not carry over to
        // the cases after it.
        GameInfo::mUserInfo.clients.setIdleLimit(what == "timeout" ? 1 : shell::ConnectionRegistry::kIdleLimit);
        poll.start(record(port), c.side);
        if (what == "timeout") {
            ASSERT_TRUE(table.waitForRequests(1));
            // The request has arrived and the connection must also be registered, or the sweep
            // would find nothing to time out. The exact count of 1 relies on the sweep at the top
            // of the loop.
            ASSERT_TRUE(waitUntil([] { return GameInfo::mUserInfo.clients.size() == 1; }));
            GameInfo::mUserInfo.clients.sweep();
        }
        EXPECT_EQ(pollUntilDone(), JoinPoll::State::Failed) << what;
        ASSERT_TRUE(workersDone());
        EXPECT_EQ(c.slot->take().code, c.code) << what;
    }
}

// Here the server answers and closes at once, so a good answer is waiting but its connection is
// dead. The join must fail, since the table would get a connection it cannot use.
TEST_F(JoinPollTest, AnswerOnAConnectionAlreadyGoneIsALostJoin) {
    struct Case {
        JoinSide side;
        shell::OutcomeSlot* slot;
        const char* code;
    } cases[] = {
        {JoinSide::ChooseRoom, &shell::mErrorCode_JoinRoom1, "msg_null"},
        {JoinSide::Login, &shell::mErrorCode_ReConnect, "fail_reconnect"},
    };
    for (const Case& c : cases) {
        ScriptedServer table;
        table.on(206, {joinAnswer(0)}, ScriptedServer::After::Close);
        poll.start(record(table.port()), c.side);
        // The answer is queued and the connection gone before the next frame.
        ASSERT_TRUE(workersDone());
        EXPECT_EQ(poll.poll(), JoinPoll::State::Failed);
        // The worker reports the server's close as well; both lead to the same notice.
        std::vector<std::string> codes{c.slot->take().code, c.slot->take().code};
        // The two codes can arrive in either order, so they are sorted before comparing.
        // "fail_connect" sorts ahead of both "msg_null" and "fail_reconnect", which lets one
        // expected list serve both cases.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<std::string>{"fail_connect", c.code}));
        EXPECT_EQ(handedOver, nullptr);
    }
}

// A screen that forgets its join (a skipped invitation, a screen that goes
// away) must not take the connection from under its reader.
TEST_F(JoinPollTest, CancelledJoinEndsItsWorkerQuietly) {
    poll.start(record(server.port()), JoinSide::ChooseRoom);
    // Makes sure the cancel meets a join that has sent its request and is waiting for the answer.
    ASSERT_TRUE(server.waitForRequests(1));
    poll.cancel();
    EXPECT_EQ(poll.state(), JoinPoll::State::Idle);
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
    {
        // Leaving the block without cancel() must have the same effect, through the destructor.
        // The server's request count runs on, hence the 2.
        JoinPoll scoped;
        scoped.start(record(server.port()), JoinSide::Login);
        ASSERT_TRUE(server.waitForRequests(2));
    }
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_ReConnect.empty());
}

// Given up before its worker has connected: the worker must not go on to
// join a table that nobody reads (nor wait there for ever).
TEST_F(JoinPollTest, JoinCancelledWhileConnectingEndsOnceItConnects) {
    // How far the worker has got when cancel() comes varies from run to run, so twenty rounds give
    // different timings a chance.
    for (int i = 0; i < 20; ++i) {
        poll.start(record(server.port()), JoinSide::ChooseRoom);
        poll.cancel();
        ASSERT_TRUE(workersDone()) << i;
    }
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
    EXPECT_TRUE(shell::mErrorCode_ChooseRoom.empty());
}

// The join itself succeeds and the failure comes at the handover: without a factory there is no
// scene to take the record, so the caller gets false and the slot a code.
TEST_F(JoinPollTest, HandOverWithoutATableSceneReportsALostJoin) {
    kit::SceneRegistry::remove(kit::scenes::kTable);
    server.on(206, {joinAnswer(0)});
    poll.start(record(server.port()), JoinSide::ChooseRoom);
    ASSERT_EQ(pollUntilDone(), JoinPoll::State::Joined);
    EXPECT_FALSE(shell::handOverToTable(poll.takeRecord(), JoinSide::ChooseRoom));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_JoinRoom1.take().code, "msg_null");
    // One lost join gives one code; the end of the worker must not add a second.
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
}

}  // namespace
