/*
 * Runs the workers that join a table, list tables and leave a table against scripted servers on
 * this machine. Each test starts a worker, which hands back its client at once, then lets the
 * server, the screen or the supervisor end the connection. workersDone() comes before an outcome
 * slot is read, because a worker may still write to it until then. The slots and the connection
 * registry in GameInfo::mUserInfo are global; JoinSide decides which slot a failed join writes to.
 */
#include "shell/TableWorkers.h"

#include <gtest/gtest.h>

#include "net/TcpClient.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"
#include "tests/shell/RuntimeFixture.h"

using shell::ClientRef;
using shell::JoinSide;
using shell::TableTarget;
using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::derMessage;
using testsupport::derParams;
using testsupport::ScriptedServer;

namespace {

class TableWorkers : public testsupport::RuntimeFixture {
protected:
    TableTarget target() const {
        // Room 3, game 1, table 7 and level 2 all differ, so two fields swapped in the request
        // show up in the byte checks.
        TableTarget t;
        t.host = "127.0.0.1";
        t.port = server.port();
        t.roomId = 3;
        t.gameId = 1;
        t.tableId = 7;
        t.gameLevel = 2;
        return t;
    }
    // The engine thread's side: takes queued messages while the worker reads.
    static bool takeType(TcpClient& client, int type) {
        // Each poll takes at most one message off the queue. A message of another type is dropped
        // and the polling goes on, so waiting for 195 also discards whatever was queued before it.
        return waitUntil([&] {
            MsgHeader* raw = nullptr;
            if (!client.getMsgAutoResponse(raw)) return false;
            net::MsgPtr m(raw);
            return m->msgType == type;
        });
    }
};

}  // namespace

TEST_F(TableWorkers, JoinSendsTheTableFieldsAndQueuesWhatTheServerSends) {
    // One join request gets two replies, 98 and then 195, and both must reach the client's queue
    // in that order.
    server.on(206, {derMessage(98, {{288, "hello"}}), derMessage(195, {{417, be32(0)}})});
    ClientRef client = shell::startJoinTable(target(), JoinSide::ChooseRoom);
    ASSERT_TRUE(takeType(*client, 98));
    ASSERT_TRUE(takeType(*client, 195));
    // The order of the parameters is part of the check: room as one byte, game as two, table and
    // level as one byte each, then a text that target() does not supply.
    const auto sent = derParams(server.received().at(0).bytes);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].tag, 301);
    EXPECT_EQ(sent[0].bytes, byte1(3));
    EXPECT_EQ(sent[1].bytes, be16(1));
    EXPECT_EQ(sent[2].bytes, byte1(7));
    EXPECT_EQ(sent[3].bytes, byte1(2));
    EXPECT_EQ(sent[4].bytes, "tok-1");
    EXPECT_EQ(client->savedHost, "127.0.0.1");
    // The screen takes the connection over: no longer timed out.
    GameInfo::mUserInfo.clients.makePersistent(client);
    // makePersistent() takes the client out of the registry, so a later sweep cannot end it. It
    // can still be closed through the registry's close(), as the next line does.
    EXPECT_FALSE(GameInfo::mUserInfo.clients.contains(client.get()));
    GameInfo::mUserInfo.clients.close(client, "kill_by_client");
    ASSERT_TRUE(workersDone());
    // A connection closed with "kill_by_client" was ended by the player's side, so the worker
    // leaves no failure for the screen.
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
}

TEST_F(TableWorkers, ConnectionEndedByTheServerOrTheSupervisorReportsItsFailure) {
    // Two cases have the server drop the connection, one for each side, and the third has the
    // sweep end it. All three must give the same code, but a join from the login reports in
    // mErrorCode_ReConnect instead of mErrorCode_JoinRoom1.
    struct Case {
        JoinSide side;
        bool timeOut;
        shell::OutcomeSlot* slot;
        const char* expected;
    } cases[] = {
        {JoinSide::ChooseRoom, false, &shell::mErrorCode_JoinRoom1, "fail_connect"},
        {JoinSide::Login, false, &shell::mErrorCode_ReConnect, "fail_connect"},
        {JoinSide::ChooseRoom, true, &shell::mErrorCode_JoinRoom1, "fail_connect"},
    };
    for (const auto& c : cases) {
        ScriptedServer table;
        // In the time-out case the server has no script for 206, so the join stays unanswered and
        // only the sweep can end it.
        if (!c.timeOut) table.on(206, {}, ScriptedServer::After::Close);
        TableTarget t = target();
        t.port = table.port();
        // The registry is shared by all the cases, so each one sets the limit it needs: 1 to be
        // swept at once, otherwise the normal limit.
        GameInfo::mUserInfo.clients.setIdleLimit(c.timeOut ? 1 : shell::ConnectionRegistry::kIdleLimit);
        ClientRef client = shell::startJoinTable(t, c.side);
        ASSERT_TRUE(table.waitForRequests(1));
        if (c.timeOut) {
            // A sweep can only end a connection the registry already holds. The request reaching
            // the server does not prove that, so the test waits for the entry itself.
            ASSERT_TRUE(waitUntil([&] { return GameInfo::mUserInfo.clients.contains(client.get()); }));
            GameInfo::mUserInfo.clients.sweep();
        }
        ASSERT_TRUE(workersDone());
        EXPECT_EQ(c.slot->take().code, c.expected);
        EXPECT_FALSE(client->connected);
    }
}

TEST_F(TableWorkers, TableThatFallsSilentAfterTheJoinIsLost) {
    shell::ServerEndpoints at = shell::serverEndpoints();
    // A short silence limit keeps the test quick. It is set before the join starts so that the
    // worker runs with it.
    at.tableSilence = std::chrono::milliseconds(200);
    shell::setServerEndpoints(at);
    server.on(206, {derMessage(195, {{417, be32(0)}})});
    ClientRef client = shell::startJoinTable(target(), JoinSide::ChooseRoom);
    ASSERT_TRUE(takeType(*client, 195));
    // Once persistent, the client is outside the idle sweep, so the silence limit is what must end
    // this connection.
    GameInfo::mUserInfo.clients.makePersistent(client);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_JoinRoom1.take().code, "fail_connect");
    EXPECT_FALSE(client->connected);
}

// The screen left one table (closing its connection) and joins the next: the
// server dropping the new connection must still reach the room screen, which
// would otherwise wait for ever.
TEST_F(TableWorkers, JoinAfterALeftTableStillReportsTheServerDroppingIt) {
    ScriptedServer table;
    // Connections are counted from zero, so number 1 is the second join. The first join gets no
    // reply and stays open until the test closes it.
    table.onConnection(1, 206, {}, ScriptedServer::After::Close);
    TableTarget t = target();
    t.port = table.port();
    ClientRef first = shell::startJoinTable(t, JoinSide::ChooseRoom);
    ASSERT_TRUE(table.waitForRequests(1));
    GameInfo::mUserInfo.clients.close(first, "kill_by_client");
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
    ClientRef second = shell::startJoinTable(t, JoinSide::ChooseRoom);
    // The second join has a client of its own, and the reason stored in the first one must not
    // change when the second is dropped.
    EXPECT_NE(second, first);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_JoinRoom1.take().code, "fail_connect");
    EXPECT_EQ(first->getReasonKill(), "kill_by_client");
}

TEST_F(TableWorkers, JoinWithoutATableServerReportsNoConnectionOnItsSide) {
    TableTarget t = target();
    t.port = ScriptedServer::unusedPort();
    // Both sides fail at the same time, and each must write to its own slot. These are the slots
    // of the screens the joins start from, not the ones used when a connection is lost after the
    // request was sent.
    shell::startJoinTable(t, JoinSide::Login);
    shell::startJoinTable(t, JoinSide::ChooseRoom);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_HomeScene.take().code, "no_connection");
    EXPECT_EQ(shell::mErrorCode_ChooseRoom.take().code, "no_connection");
}

TEST_F(TableWorkers, TableListLostByTheServerReportsIt) {
    server.on(204, {derMessage(205, {{417, be32(0)}, {294, "t"}})}, ScriptedServer::After::Close);
    ClientRef client = shell::startLoadTable(2, 1, 0);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_JoinRoom1.take().code, "kill_by_sever");
    // The reply that came before the server closed stays in the queue, so the screen can still
    // read the list although the worker reported the loss.
    EXPECT_EQ(client->getMsgSize(), 1u);
    EXPECT_EQ(server.receivedTypes(), std::vector<int>{204});
}

// A newer table list replaces the older one, which the screen closes; the
// older worker's end then reports nothing.
TEST_F(TableWorkers, ReplacedTableListReportsNothingWhenItEnds) {
    ClientRef older = shell::startLoadTable(2, 1, 0);
    // Waiting for each request fixes the order: the older list is surely under way before the
    // newer one replaces it.
    ASSERT_TRUE(server.waitForRequests(1));
    ClientRef newer = shell::startLoadTable(2, 1, 1);
    ASSERT_TRUE(server.waitForRequests(2));
    // "kill_by_sever" is the code a lost table list reports in the test above. Here the slot must
    // stay empty all the same, because a newer list has taken the older one's place.
    GameInfo::mUserInfo.clients.close(older, "kill_by_sever");
    GameInfo::mUserInfo.clients.close(newer, "kill_by_client");
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
}

TEST_F(TableWorkers, LeavingSendsTheLeaveRequestThenClosesQuietly) {
    ClientRef client = shell::startJoinTable(target(), JoinSide::ChooseRoom);
    // Without this wait the leave could start before the join was sent, and the order 206, 208
    // checked below would not be certain.
    ASSERT_TRUE(server.waitForRequests(1));
    GameInfo::mUserInfo.clients.makePersistent(client);
    shell::startLeaveTable(client);
    ASSERT_TRUE(workersDone());
    // The worker can be done before the server has read its last bytes, so the server is given
    // time to record the second request.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{206, 208}));
    EXPECT_EQ(client->getReasonKill(), "kill_by_client");
    EXPECT_TRUE(shell::mErrorCode_JoinRoom1.empty());
}

// The login names an unfinished game; the screen takes that outcome and
// rejoins the table with the record it brought.
TEST_F(TableWorkers, LoginThatNamesATableLeadsToAJoinOfThatTable) {
    // Two servers are needed: the fixture's one answers the login, and its reply carries the
    // address and port of this one, where the join must arrive.
    ScriptedServer table;
    table.on(206, {derMessage(195, {{417, be32(0)}})});
    server.on(2, {derMessage(3, {{417, "0"},
                                 {294, "127.0.0.1"},
                                 {295, be16(static_cast<std::uint16_t>(table.port()))},
                                 {299, be16(1)},
                                 {300, byte1(4)},
                                 {314, byte1(6)},
                                 {301, byte1(2)}})});
    shell::WorkerArgs login;
    login.username = "alice1";
    login.password = "pw";
    shell::startWorker(shell::WorkerId::Login, login);
    ASSERT_TRUE(workersDone());
    // Taking the outcome is what puts the record into mReconnectInfo, so this must come before the
    // pointer is looked at.
    ASSERT_EQ(shell::takeOutcome(shell::mErrorCode_HomeScene), "RECONECT");
    ASSERT_NE(mReconnectInfo, nullptr);
    mReconnectInfo->client = shell::startJoinTable(shell::tableTargetOf(*mReconnectInfo), JoinSide::Login);
    ClientRef client = mReconnectInfo->client;
    ASSERT_TRUE(takeType(*client, 195));
    const auto sent = derParams(table.received().at(0).bytes);
    // The join repeats the login's values: 299 gave game 1, 314 gave table 6 and 300 gave level 4.
    EXPECT_EQ(sent.at(1).bytes, be16(1));
    EXPECT_EQ(sent.at(2).bytes, byte1(6));
    EXPECT_EQ(sent.at(3).bytes, byte1(4));
    GameInfo::mUserInfo.clients.close(client, "kill_by_client");
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_ReConnect.empty());
    // The record is global and holds a reference to the client, so it is dropped here and does not
    // reach the next test.
    mReconnectInfo.reset();
}
