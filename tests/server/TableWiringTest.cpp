// The table role behind the table port of a running server: joins answered
// with 195 first, a shot relayed to every seat and charged in the ledger,
// seat changes pushed to an open table list, and the double-login kick.
#include <thread>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// A small path file in the client's format: two paths that cross the screen.
const char* const kPaths = R"({"rigidBodies":[
  {"name":"map1","shapes":[{"vertices":[{"x":-0.1,"y":0.3},{"x":0.5,"y":0.3},{"x":1.1,"y":0.3}]}]},
  {"name":"map52","shapes":[{"vertices":[{"x":0.5,"y":-0.1},{"x":0.5,"y":0.7}]}]}
]})";

class TableWiring : public ServerFixture {
protected:
    void SetUp() override {
        dir_.write("map-fish", kPaths);
        options_.mapFishPath = dir_.file("map-fish");
        ServerFixture::SetUp();
        ASSERT_NE(app().tables(), nullptr);
        ASSERT_GT(app().tablePort(), 0);
    }
    // The first message of the type, skipping others (fish batches, joins).
    static net::MsgPtr receiveType(ProtocolClient& c, long type) {
        for (int i = 0; i < 50; ++i) {
            net::MsgPtr m = c.receive();
            if (!m || m->msgType == type) return m;
        }
        return nullptr;
    }
    static MpJoinTableMessageRequest joinRequest(const std::string& token, uint8_t table, uint8_t room = 0) {
        MpJoinTableMessageRequest req;
        req.setRoomId(room);
        req.setGameId(0);
        req.setTableId(table);
        req.setGameLevel(0);
        req.setTokenId(token);
        return req;
    }
    // One shot at the seat's table of room `room` of level 0.
    static bool fire(ProtocolClient& seat, const std::string& token, uint8_t table, uint8_t room = 0) {
        MpFireBulletMessageRequest fire;
        fire.setBulletPosition({400, 240});
        fire.setGunLevel(1);
        fire.addTableDefaults(0, 0, table, room, token);
        return seat.send(fire.getMsg());
    }
    // The ledger of the account, which the shots of a test wrote alone.
    std::vector<server::LedgerRow> ledgerOf(const std::string& name) {
        const server::AccountId id = accountOf(name);
        return onLoop([&] { return store().ledger(id); });
    }
    std::unique_ptr<ProtocolClient> join(const std::string& token, uint8_t table, uint8_t room = 0, int port = 0) {
        auto c = std::make_unique<ProtocolClient>(port > 0 ? port : app().tablePort());
        MpJoinTableMessageRequest req = joinRequest(token, table, room);
        net::MsgPtr first = c->exchange(req.getMsg());
        EXPECT_TRUE(first);
        if (first) {
            EXPECT_EQ(first->msgType, 195);  // nothing before the join reply
            EXPECT_EQ(binaryError(first.get()), 0u);
        }
        return c;
    }
};

TEST_F(TableWiring, AShotIsRelayedToEverySeatAndChargedInTheLedger) {
    const std::string ann = newPlayer("Shooter1");
    const std::string bob = newPlayer("Watcher1");
    const std::string eve = newPlayer("Lister2");
    ProtocolClient list(gamePort());
    MpLoadTablesMessageRequest tables;
    tables.setGameLevel(0);
    tables.setGameId(0);
    tables.setRoomId(0);
    tables.setTokenId(eve);
    net::MsgPtr shown = list.exchange(tables.getMsg());
    ASSERT_TRUE(shown);
    EXPECT_EQ(MpLoadTablesMessageResponse(shown.get()).getPort(), app().tablePort());

    auto a = join(ann, 2);
    net::MsgPtr push = receiveType(list, 245);
    ASSERT_TRUE(push);
    const auto changed = MpLoadTablesMessageResponse(push.get()).getTableList();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].tableNumber, 2);
    EXPECT_EQ(changed[0].seatedCount, 1);

    auto b = join(bob, 2);
    ASSERT_TRUE(receiveType(*a, 225));

    ASSERT_TRUE(fire(*a, ann, 2));
    for (ProtocolClient* seat : {a.get(), b.get()}) {
        net::MsgPtr relay = receiveType(*seat, 228);
        ASSERT_TRUE(relay);
        MpFireBulletMessageNotify n(relay.get());
        EXPECT_EQ(n.getUsername(), "Shooter1");
        EXPECT_LT(n.getFireMoney(), kStartBalance);
    }
    const auto rows = ledgerOf("Shooter1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reason, "shot");
    EXPECT_LT(rows[0].delta, 0);
}

TEST_F(TableWiring, ANewLoginKicksTheOldTableConnectionWith226) {
    const std::string token = newPlayer("Kicked01");
    auto seat = join(token, 0);
    login("Kicked01", "secret-Kicked01");
    net::MsgPtr kick = receiveType(*seat, 226);
    ASSERT_TRUE(kick);
    MpLeftTableMessageNotify n(kick.get());
    EXPECT_EQ(n.getUsername(), "Kicked01");
    EXPECT_EQ(n.getErrorCode(), 0u);
    EXPECT_TRUE(seat->closedByServer());
    // The revoked token no longer joins.
    auto again = std::make_unique<ProtocolClient>(app().tablePort());
    MpJoinTableMessageRequest req = joinRequest(token, 0);
    net::MsgPtr refused = again->exchange(req.getMsg());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->msgType, 195);
    EXPECT_NE(binaryError(refused.get()), 0u);
}

// The client of a seat dies unheard: its table connection stays open and
// silent (it neither reads nor writes, and no FIN comes). A new login of
// the account is sent back to that seat, takes it on a new connection with
// its money as the ledger says, and the silent connection is ended.
TEST_F(TableWiring, ANewLoginAfterASilentDeathIsSentBackToTheHeldSeat) {
    const std::string first = newPlayer("Revenant");
    const std::string other = newPlayer("Neighbor");
    auto neighbour = join(other, 6);
    auto silent = join(first, 6);
    ASSERT_TRUE(fire(*silent, first, 6));
    const server::AccountId id = accountOf("Revenant");
    ASSERT_TRUE(waitFor([&] { return !onLoop([&] { return store().ledger(id); }).empty(); }));

    net::MsgPtr reply = loginReply("Revenant", "secret-Revenant");
    ASSERT_TRUE(reply);
    ASSERT_EQ(legacyError(reply.get()), 0);
    const auto field = [&](long tag) { return net::paramBytes(getParamByTag(reply.get(), tag)); };
    std::string host;
    uint16_t port = 0, gameId = 99;
    uint8_t level = 99, table = 99, room = 99;
    ASSERT_TRUE(net::form::Text::decode(field(net::tag::kHost).data, field(net::tag::kHost).size, host));
    ASSERT_TRUE(net::form::U16::decode(field(net::tag::kPort).data, field(net::tag::kPort).size, port));
    ASSERT_TRUE(net::form::U16::decode(field(net::tag::kGameId).data, field(net::tag::kGameId).size, gameId));
    ASSERT_TRUE(net::form::Byte::decode(field(net::tag::kGameLevel).data, field(net::tag::kGameLevel).size, level));
    ASSERT_TRUE(net::form::Byte::decode(field(net::tag::kTableId).data, field(net::tag::kTableId).size, table));
    ASSERT_TRUE(net::form::Byte::decode(field(net::tag::kRoomId).data, field(net::tag::kRoomId).size, room));
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(port, app().tablePort());
    EXPECT_EQ(gameId, 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(table, 6);
    EXPECT_EQ(room, 0);

    const std::string second = BaseMessage::getStringMsgByTag(reply.get(), net::tag::kTokenId);
    ProtocolClient back(port);
    MpJoinTableMessageRequest req = joinRequest(second, table, room);
    net::MsgPtr answer = back.exchange(req.getMsg());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->msgType, 195);
    ASSERT_EQ(binaryError(answer.get()), 0u);
    const std::vector<ClientPlayerInfo_s> players = MpJoinTableMessageResponse(answer.get()).getPlayerList();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].name, "Revenant");
    EXPECT_EQ(players[0].position, 1);
    const std::vector<server::LedgerRow> rows = onLoop([&] { return store().ledger(id); });
    int64_t money = kStartBalance;
    for (const server::LedgerRow& row : rows) money += row.delta;
    EXPECT_EQ(players[0].money, money);
    EXPECT_LT(money, kStartBalance);
    // The neighbour saw nobody leave, and the new connection plays the seat.
    ASSERT_TRUE(fire(back, second, 6));
    for (int i = 0; i < 50; ++i) {
        net::MsgPtr m = neighbour->receive();
        ASSERT_TRUE(m);
        ASSERT_NE(m->msgType, 226);
        if (m->msgType == 228 && MpFireBulletMessageNotify(m.get()).getUsername() == "Revenant" &&
            MpFireBulletMessageNotify(m.get()).getFireMoney() < money)
            break;
    }
    EXPECT_TRUE(silent->closedByServer());
}

TEST_F(TableWiring, ShotsStampedForAnotherTableOrFloodedPastTheRateAreNotRelayed) {
    const std::string token = newPlayer("Flooder1");
    auto seat = join(token, 4);
    auto shot = [&](uint8_t table, uint16_t x) {
        MpFireBulletMessageRequest fire;
        fire.setBulletPosition({x, 240});
        fire.setGunLevel(1);
        fire.addTableDefaults(0, 0, table, 0, token);
        return seat->send(fire.getMsg());
    };
    ASSERT_TRUE(shot(5, 100));  // stamped for a table this connection did not join
    ASSERT_TRUE(shot(4, 200));
    net::MsgPtr relay = receiveType(*seat, 228);
    ASSERT_TRUE(relay);
    EXPECT_EQ(MpFireBulletMessageNotify(relay.get()).getBulletPosition().x, 200);

    for (int i = 0; i < 200; ++i) ASSERT_TRUE(shot(4, static_cast<uint16_t>(300 + i)));
    ASSERT_TRUE(shot(4, 777));
    int relayed = 0;
    while (net::MsgPtr m = seat->receive(std::chrono::milliseconds(500))) {
        if (m->msgType == 228) ++relayed;
    }
    EXPECT_LT(relayed, 50);  // about ten a second get through
    // Every relayed shot, and nothing else, was charged.
    const server::AccountId id = accountOf("Flooder1");
    const auto rows = onLoop([&] { return store().ledger(id); });
    EXPECT_EQ(static_cast<int>(rows.size()), 1 + relayed);
    EXPECT_FALSE(login("Flooder1", "secret-Flooder1").empty());
}

// Silence closes a table connection within a second after its limit; any
// message it sends counts as activity.
class TableIdle : public TableWiring {
protected:
    void SetUp() override {
        options_.limits.tableIdleSeconds = 1;
        TableWiring::SetUp();
    }
};

TEST_F(TableIdle, ASilentSeatIsClosedSoonAfterItsLimitAndATalkingOneStays) {
    const std::string talker = newPlayer("Talker01");
    auto silent = join(newPlayer("Silent01"), 1);
    auto talking = join(talker, 2);
    const auto opened = std::chrono::steady_clock::now();
    MpGetBalanceMessageRequest ask;
    ask.setTokenId(talker);
    // The talker asks for its balance until the silent seat is closed,
    // waiting for that closing between asks: within the table's two balance
    // replies a second, and as long as the server takes.
    const auto talkUntilClosed = [&](ProtocolClient& quiet) {
        for (int asks = 0; asks < 50; ++asks) {
            if (!talking->send(ask.getMsg()) || !receiveType(*talking, MpGetBalanceMessageResponse::kMsgType))
                return false;
            if (quiet.closedByServer(std::chrono::milliseconds(400))) return true;
        }
        return false;
    };
    ASSERT_TRUE(talkUntilClosed(*silent));
    EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(800));
    // A seat taken after the talker's and left silent: once it is closed, the
    // talker has been at the table for longer than the limit as well.
    auto later = join(newPlayer("Silent02"), 3);
    ASSERT_TRUE(talkUntilClosed(*later));
    ASSERT_TRUE(talking->send(ask.getMsg()));
    EXPECT_TRUE(receiveType(*talking, MpGetBalanceMessageResponse::kMsgType));
}

// With two table loops the lobby names each room's own port; a loop
// refuses a room of the other, and the one that serves it relays, charges
// and kicks as the first does.
class TwoTableLoops : public TableWiring {
protected:
    void SetUp() override {
        options_.tableLoops = 2;
        TableWiring::SetUp();
    }
    int portOfRoom(const std::string& token, uint8_t room) {
        MpLoadTablesMessageRequest tables;
        tables.setGameLevel(0);
        tables.setGameId(0);
        tables.setRoomId(room);
        tables.setTokenId(token);
        ProtocolClient list(gamePort());
        net::MsgPtr shown = list.exchange(tables.getMsg());
        return shown ? MpLoadTablesMessageResponse(shown.get()).getPort() : -1;
    }
};

TEST_F(TwoTableLoops, EachRoomIsServedOnThePortTheLobbyNamesAndNowhereElse) {
    const std::string ann = newPlayer("Second01");
    const std::string bob = newPlayer("Second02");
    EXPECT_EQ(portOfRoom(ann, 0), app().tablePort());
    const int second = portOfRoom(ann, 1);
    ASSERT_GT(second, 0);
    ASSERT_NE(second, app().tablePort());

    ProtocolClient wrong(app().tablePort());
    MpJoinTableMessageRequest req = joinRequest(ann, 3, 1);
    net::MsgPtr refused = wrong.exchange(req.getMsg());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->msgType, 195);
    EXPECT_NE(binaryError(refused.get()), 0u);

    auto a = join(ann, 3, 1, second);
    auto b = join(bob, 3, 1, second);
    ASSERT_TRUE(fire(*a, ann, 3, 1));
    ASSERT_TRUE(receiveType(*b, 228));
    const auto rows = ledgerOf("Second01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reason, "shot");

    login("Second02", "secret-Second02");
    net::MsgPtr kick = receiveType(*b, 226);
    ASSERT_TRUE(kick);
    EXPECT_EQ(MpLeftTableMessageNotify(kick.get()).getUsername(), "Second02");
    EXPECT_TRUE(b->closedByServer());
}

// The limit of connections per address holds for the server as a whole,
// whichever table loop a connection comes in on.
class TwoTableLoopsLimited : public TwoTableLoops {
protected:
    void SetUp() override {
        options_.limits.maxPerAddress = 6;
        TwoTableLoops::SetUp();
    }
};

TEST_F(TwoTableLoopsLimited, ConnectionsPerAddressAreCountedAcrossTheLoops) {
    const std::vector<int> ports = app().tablePorts();
    ASSERT_EQ(ports.size(), 2u);
    std::vector<std::unique_ptr<ProtocolClient>> held;
    for (int port : ports) {
        for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<ProtocolClient>(port));
    }
    auto refused = [&] { return closedByServerCount(held); };
    EXPECT_TRUE(waitFor([&] { return refused() == 8 - 6; }));
    EXPECT_EQ(refused(), 8 - 6);
}

// A lobby process (game and registration) and a table process on one
// store: each binds only its own ports and says so in its ready line; a
// player logged in at the lobby sits down at the table process with the
// lobby's token, and the shot is charged in the ledger both read.
class LobbyAndTableProcesses : public TableWiring {
protected:
    void SetUp() override {
        dir_.write("map-fish", kPaths);
        options_.mapFishPath = dir_.file("map-fish");
        options_.roles.table = false;
        ServerFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        server::ServerOptions tableOnly = options_;
        tableOnly.roles = {false, false, true};
        tableOnly.dataDir = dir_.path() + "/table-data";
        if (tableOnly.storeUrl.empty()) tableOnly.storeUrl = "sqlite:" + options_.dataDir + "/fishserver.db";
        tableApp_ = std::make_unique<server::ServerApp>(tableOnly);
        std::string error;
        ASSERT_TRUE(tableApp_->start(error)) << error;
        tableLoop_ = std::thread([this] { tableApp_->run(); });
    }
    void TearDown() override {
        if (tableApp_) tableApp_->stop();
        if (tableLoop_.joinable()) tableLoop_.join();
        tableApp_.reset();
        ServerFixture::TearDown();
    }

    std::unique_ptr<server::ServerApp> tableApp_;
    std::thread tableLoop_;
};

TEST_F(LobbyAndTableProcesses, EachServesItsOwnRolesAndAShotAtTheTableProcessIsChargedInTheSharedLedger) {
    const std::string kind = suiteOnPostgres() ? "postgresql" : "sqlite";
    EXPECT_EQ(app().tablePort(), 0);
    EXPECT_EQ(app().readyLine(), "fishserver ready: game 127.0.0.1:" + std::to_string(gamePort()) +
                                     ", registration 127.0.0.1:" + std::to_string(registrationPort()) + ", store " +
                                     kind + ", roles game,registration, data " + options_.dataDir);
    EXPECT_EQ(tableApp_->gamePort(), 0);
    EXPECT_EQ(tableApp_->registrationPort(), 0);
    const int tablePort = tableApp_->tablePort();
    ASSERT_GT(tablePort, 0);
    EXPECT_EQ(tableApp_->readyLine(), "fishserver ready: table 127.0.0.1:" + std::to_string(tablePort) + ", store " +
                                          kind + ", roles table, data " + dir_.path() + "/table-data");

    const std::string ann = newPlayer("Split001");
    auto a = join(ann, 4, 0, tablePort);
    ASSERT_TRUE(fire(*a, ann, 4));
    ASSERT_TRUE(receiveType(*a, 228));
    const auto rows = ledgerOf("Split001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reason, "shot");
    EXPECT_EQ(balance(ann), kStartBalance + rows[0].delta);
}

}  // namespace
}  // namespace servertest
